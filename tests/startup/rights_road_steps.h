// The steps the rights roads share on the file management and remote playback pages (the playback
// sound road ticks its channel with them too): a clip recorded for the file list, a channel chosen in
// their trees, a tab of files searched, and the recordings the time line draws.
#pragma once

#include "alarm_linkage_steps.h"
#include "switch_user_steps.h"

#include "files/page/file_management_work.h"
#include "files/page/kx_picture_view.h"
#include "files/page/widget_file_management.h"
#include "files/page/widget_file_search.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_date_time_edit.h"

#include <QFileInfo>
#include <QTabWidget>

namespace rightsroadsteps {

using linkageroad::rowOf;
using switchuser::hideNotice;

// A clip of the device's first channel recorded on the live page: the channel opened from the tree,
// the pane's recording on until its file holds more than 100 kB, then off, and the pane's live video
// stopped from the grid's menu. Empty when all went so, else the step that did not; page: the live
// page.
inline QString recordFirstChannelClip(MainWindow *window, const QString &deviceName,
                                      KXPreview **page = nullptr)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (page)
        *page = live;
    if (!live || !roadtest::openFirstChannel(live, deviceName))
        return QStringLiteral("the first channel did not open on the live page");
    PreviewVideoFrame *frame = live->grid()->selectedFrame();
    if (!QTest::qWaitFor([&] { return frame->pane()->isFirstFrameShown(); }, 30000))
        return QStringLiteral("the first channel showed no picture");
    frame->pane()->toggleLocalRecord();
    (void)QTest::qWaitFor(
        [&] {
            const QString file = frame->pane()->recordFilePath();
            return !file.isEmpty() && QFileInfo(file).size() > 100000;
        },
        30000);
    frame->pane()->toggleLocalRecord();
    QAction *stop = roadtest::gridMenuEntry(live->grid(), frame, Text::Stop);
    if (!stop)
        return QStringLiteral("the grid's menu has no Stop");
    stop->trigger();
    return QString();
}

// Clicks the channel's row in the file page's tree until both tabs have taken it.
inline bool chooseFileChannel(Widget_FileManagement *page, kxChannelData *channel)
{
    const QModelIndex row = rowOf(page->treeView(), channel);
    if (!row.isValid())
        return false;
    return QTest::qWaitFor(
        [&] {
            QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                              page->treeView()->visualRect(row).center());
            return page->picturePanel()->channelItem() == channel &&
                   page->videoPanel()->channelItem() == channel;
        },
        10000);
}

// Searches the tab over the last hour; the files its grid lists then.
inline QStringList searchTab(Widget_FileManagement *page, int tab)
{
    QTabWidget *tabs = page->tabWidget();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    Widget_FileSearch *panel = tab == 0 ? static_cast<Widget_FileSearch *>(page->picturePanel())
                                        : static_cast<Widget_FileSearch *>(page->videoPanel());
    panel->startEdit()->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
    panel->endEdit()->setDateTime(QDateTime::currentDateTime().addSecs(3600));
    hideNotice();
    userstest::click(panel->searchButton());
    (void)QTest::qWaitFor([page] { return !page->work()->isBusy(); }, 20000);
    return panel->pictureView()->pictures();
}

// Ticks the channel's box in the playback page's tree (a second click unticks it).
inline bool tickPlaybackChannel(Widget_Playback *page, kxChannelData *channel)
{
    KxTreeView *view = page->channelTree();
    view->expandAll();
    const QModelIndex row = rowOf(view, channel);
    if (!row.isValid())
        return false;
    const quint16 before = channel->m_nPlaybackCheck;
    (void)QTest::qWaitFor(
        [&] {
            const QRect r = view->visualRect(row);
            for (int x = r.left() + 2; x < r.left() + 48 && channel->m_nPlaybackCheck == before; x += 3)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
            return channel->m_nPlaybackCheck != before;
        },
        10000);
    return channel->m_nPlaybackCheck != before;
}

// The time line's rows that show recordings.
inline int rowsWithRecords(Widget_Playback *page)
{
    int rows = 0;
    for (int window = 0; window < 4; ++window)
        rows += page->timeLine()->recordCount(window) > 0 ? 1 : 0;
    return rows;
}

}  // namespace rightsroadsteps
