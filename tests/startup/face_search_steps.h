// The face search page as a person searches it: opened from its home tile, the first channel of the
// first face device ticked in its tree and the day before today and today searched; a hit picked in
// the result grid and played.
#pragma once

#include "client_run.h"

#include "face/search/kx_face_id.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "widgets/kx_date_time_edit.h"

#include <QPushButton>
#include <QTreeWidget>

namespace facesearch {

// The page from its home tile, once its tree holds the face devices, with the first channel ticked
// and the search of the day before today and today started; null when the page did not open.
inline KXFaceID *searchFirstChannelSinceYesterday(MainWindow *window)
{
    roadtest::clickHomeTile(window, 5);
    auto *page = roadtest::findIn<KXFaceID>(window);
    if (!page ||
        !QTest::qWaitFor([&] { return page->isVisible() && page->channelTree()->topLevelItemCount() > 0; },
                         10000))
        return nullptr;
    QTreeWidgetItem *first = page->channelTree()->topLevelItem(0)->child(0);
    QTreeWidget *tree = page->channelTree();
    const QRect box = tree->visualItemRect(first);
    // The check box sits at the row's start.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    if (first->checkState(0) != Qt::Checked)
        first->setCheckState(0, Qt::Checked);
    // The recorder holds the 24 hours up to now: yesterday is searched too.
    page->startEdit()->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
    return page;
}

// The first hit of the result grid picked and the hit player's Play pressed; the player.
inline KXFacePlaybackWidget *playFirstHit(KXFaceID *page)
{
    KXFacePicCard *hit = page->resultGrid()->cards().first();
    QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(10, 10));
    KXFacePlaybackWidget *player = page->hitPlayer();
    userstest::click(player->playButton());
    return player;
}

}  // namespace facesearch
