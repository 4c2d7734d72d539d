// The steps of the road tests on the local playback page: the run of the client that registers the
// page, a recorder's first channel in the shared tree, a minute of its recording written today, the
// page opened from the home page's tile with that channel ticked and today's recordings searched.
#pragma once

#include "client_run.h"
#include "files_fixture.h"
#include "local_playback_steps.h"
#include "road_run_steps.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <functional>

void kx_shell_page_register_2();

namespace lpbroadsteps {

// One run of the client with the local playback page registered (runAnsweredRoad: the test has
// answered the start's questions).
inline roadtest::RoadRun runPageRoad(int boundMs,
                                     const std::function<QString(MainWindow *, roadtest::RunGuard &)> &road)
{
    return roadtest::runAnsweredRoad(boundMs, road, [] { kx_shell_page_register_2(); });
}

// The recorder added on the device management page, opened from its home tile, and on line: what
// went wrong, or empty.
inline QString addRecorderFromHome(MainWindow *window, const QString &name)
{
    userstest::click(window->homePage()->tile(6));
    auto *devices = roadtest::findIn<widget_device_table>(window);
    if (!devices)
        return QStringLiteral("no device page");
    roadtest::addDevice(devices, name, false, QStringLiteral("192.168.1.64"));
    if (!QTest::qWaitFor([&] { return roadtest::deviceOnline(name); }, 30000))
        return QStringLiteral("the recorder did not log in");
    return QString();
}

// One run of the client through the wizard and the login for a road on the local playback page: the
// recorder added from the home page until it is on line, then `onPage` under the guard's step `step`
// (what went wrong, or empty), and the quit through the title bar.
inline roadtest::RoadRun runWithRecorder(int boundMs, const QString &recorder, const QString &step,
                                         const std::function<QString(MainWindow *)> &onPage)
{
    roadtest::answerWizardAndLogin();
    return runPageRoad(boundMs, [&](MainWindow *window, roadtest::RunGuard &guard) {
        guard.step(QStringLiteral("adding the recorder"));
        const QString failure = addRecorderFromHome(window, recorder);
        if (!failure.isEmpty())
            return failure;
        guard.step(step);
        return onPage(window);
    });
}

// The device's first channel as the shared tree holds it, once the tree has its channels.
inline kxChannelData *firstChannel(const QString &deviceName)
{
    const QList<kxChannelData *> channels = roadtest::channelsOf(deviceName);
    return channels.isEmpty() ? nullptr : channels.first();
}

// A minute of the channel's recording from 00:05 today, with its index row, as the local recording
// leaves it; tag names the file and is the text its pictures show.
inline bool recordToday(const QString &folder, qint64 channel, const QString &tag)
{
    const QDateTime begin(QDate::currentDate(), QTime(0, 5));
    // Files lie in day folders, whose name gives the index table of the day.
    const QString path = folder + QStringLiteral("/%1/%2_%3_000500.rf")
                                      .arg(begin.date().toString(QStringLiteral("yyyyMMdd")))
                                      .arg(channel)
                                      .arg(tag);
    if (!filestest::writeRecordFile(path, begin, 60, tag))
        return false;
    KXLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.filePath = path;
    row.StartTime = begin;
    row.EndTime = begin.addSecs(60);
    row.SaveStartTime = row.StartTime;
    row.SaveTime = row.EndTime;
    return KXLocalRecordFileInfoTable().insertFileInfo(&row);
}

// The page from the home page's tile, the channel ticked in its tree, today marked as a day with
// recordings and the search found the channel's. The page, or null with what went wrong in failure.
inline Widget_LocalPlayback *searchChannelToday(MainWindow *window, kxChannelData *channel, QString *failure)
{
    userstest::click(window->titleBar()->tabAt(0));
    HomeToolButton *tile = window->homePage()->tile(2);
    if (!tile) {
        *failure = QStringLiteral("the home page has no local playback tile");
        return nullptr;
    }
    userstest::click(tile);
    auto *page = qobject_cast<Widget_LocalPlayback *>(window->findPage(QStringLiteral("Local_PlayBack")));
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000)) {
        *failure = QStringLiteral("the local playback page did not open");
        return nullptr;
    }
    KxTreeView *tree = page->treeView();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    if (!proxy) {
        *failure = QStringLiteral("the page's tree has no channels");
        return nullptr;
    }
    tree->expandAll();
    roadtest::clickCheckBox(tree, proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel)));
    if (kxTreeModel::instance()->localPlaybackSelection().size() != 1) {
        *failure = QStringLiteral("the channel did not get ticked");
        return nullptr;
    }
    if (!QTest::qWaitFor([page] { return page->calendar()->selectedDateHasRecords(); }, 20000)) {
        *failure = QStringLiteral("today is not marked as a day with recordings");
        return nullptr;
    }
    QSignalSpy found(page, &Widget_LocalPlayback::searchFinished);
    userstest::click(page->searchButton());
    if (!found.wait(20000) || found.first().at(0).toInt() != 1) {
        *failure = QStringLiteral("the search did not find the channel's recording");
        return nullptr;
    }
    return page;
}

// The recorder's first channel, once the tree holds it (a moment after the login), with a minute of
// its recording from 00:05 today (recordToday, tag), searched on the page and played in the first
// pane until its played time moves on. The page, or null with what went wrong in failure.
inline Widget_LocalPlayback *playRecordingToday(MainWindow *window, const QString &recorder,
                                                const QString &folder, const QString &tag, QString *failure)
{
    kxChannelData *channel = nullptr;
    if (!QTest::qWaitFor([&] { return (channel = firstChannel(recorder)) != nullptr; }, 30000)) {
        *failure = QStringLiteral("the recorder's channels are not in the tree");
        return nullptr;
    }
    if (!recordToday(folder, qint64(channel->m_nId), tag)) {
        *failure = QStringLiteral("the recording could not be written");
        return nullptr;
    }
    Widget_LocalPlayback *page = searchChannelToday(window, channel, failure);
    if (!page)
        return nullptr;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    if (!lpbsteps::playsOn(pane)) {
        *failure = QStringLiteral("the pane did not play");
        return nullptr;
    }
    return page;
}

// The device's first channel searched today on the page, the clip among the first pane's files, and
// the pane played. The page, or null with what went wrong in failure.
inline Widget_LocalPlayback *playClipToday(MainWindow *window, const QString &deviceName, const QString &clip,
                                           QString *failure)
{
    kxChannelData *channel = firstChannel(deviceName);
    if (!channel) {
        *failure = QStringLiteral("the device's channel is not in the tree");
        return nullptr;
    }
    Widget_LocalPlayback *page = searchChannelToday(window, channel, failure);
    if (!page)
        return nullptr;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    bool listed = false;
    for (const KXLocalRecordFileInfo *row : qAsConst(*pane->fileList()))
        listed = listed || QFileInfo(row->filePath) == QFileInfo(clip);
    if (!listed) {
        *failure = QStringLiteral("the pane does not hold the live clip");
        return nullptr;
    }
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    return page;
}

}  // namespace lpbroadsteps
