// What the roads of the attendance page share: the page opened from its home tile with an AI
// recorder's channels ticked, and the first appearance of a person on the day time line clicked,
// which plays its recording in the page's small player.
#pragma once

#include "client_run.h"
#include "switch_user_steps.h"

#include "attendance/attendance_cards.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance.h"
#include "attendance/kx_attendance_timeline.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

namespace attendancesteps {

// The attendance page opened from its home tile with the recorder's channels ticked in its tree,
// once the recorder's face groups have come; the page, or null with why in `failure`.
inline KXAttendance *openWithRecorder(MainWindow *window, DeviceIteminfo *device, QString *failure)
{
    auto *page = roadtest::openFromHome<KXAttendance>(window, 16);
    if (!page || !device) {
        *failure = QStringLiteral("the page did not open");
        return nullptr;
    }
    if (page->currentDevice() != device) {
        const QModelIndex row = roadtest::deviceRowIn(page->treeView(), device);
        if (!row.isValid()) {
            *failure = QStringLiteral("the recorder has no channel in the page's tree");
            return nullptr;
        }
        (void)roadtest::tickUntil(page->treeView(), row, [&] { return page->currentDevice() == device; });
    }
    if (page->currentDevice() != device ||
        !QTest::qWaitFor([device] { return device->faceGroupsLoaded; }, 20000)) {
        *failure = QStringLiteral("the recorder was not chosen");
        return nullptr;
    }
    return page;
}

// The page of openWithRecorder with every face group and every person chosen and the week before
// today searched; the page once its table lists persons, or null with why in `failure`. A page that
// lists them already is kept.
inline KXAttendance *searchedLastWeek(MainWindow *window, DeviceIteminfo *device, QString *failure)
{
    KXAttendance *page = openWithRecorder(window, device, failure);
    if (!page)
        return nullptr;
    if (page->tableView()->model()->rowCount() > 0)
        return page;
    userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSelGroup")));
    QListWidget *groups = page->groupList();
    if (groups->count() < 2) {
        *failure = QStringLiteral("no face groups listed");
        return nullptr;
    }
    groups->item(0)->setCheckState(Qt::Checked);
    if (!QTest::qWaitFor([&] { return page->cards()->cardCount() > 0; }, 20000)) {
        *failure = QStringLiteral("no face cards");
        return nullptr;
    }
    page->groupPopup()->hide();
    auto *everyone = page->findChild<QCheckBox *>(QStringLiteral("m_pCheckAll"));
    if (everyone && !everyone->isChecked())
        userstest::click(everyone);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    page->options()->setRange(yesterday.addDays(-6), yesterday);
    userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
    if (!QTest::qWaitFor([&] { return !page->isSearching() && page->tableView()->model()->rowCount() > 0; },
                         60000)) {
        *failure = QStringLiteral("the search found nobody, ") + switchuser::noticeNow();
        return nullptr;
    }
    return page;
}

// The first person of the table clicked, and on his day time line his first appearance of the week
// that ends with lastDay, on `channel` when one is given (the channel number on the device: which
// camera saw him on a day changes with the day); whether there was one to click.
inline bool clickFirstAppearance(KXAttendance *page, const QDate &lastDay, int channel = -1)
{
    QTableView *table = page->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 1)).center());
    KXAttendanceScroll *chart = page->chart();
    if (!QTest::qWaitFor([&] { return !chart->timeLine()->isEmpty(); }, 10000))
        return false;
    KXAttendanceTimeLine *line = chart->timeLine();
    for (int back = 0; back < 7; ++back) {
        const QDate day = lastDay.addDays(-back);
        for (const KXAttendanceObj::HumanType &record : line->records(day)) {
            if (channel >= 0 && record.channel != channel)
                continue;
            const QRect bar = line->markRect(day, record);
            chart->scrollArea()->ensureVisible(0, bar.center().y());
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(bar.left() - 1, bar.top() + 5));
            return true;
        }
    }
    return false;
}

}  // namespace attendancesteps
