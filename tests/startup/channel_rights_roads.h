// What the roads of the channel rights share: a road as a user meets it (the right it checks, the
// rights he needs to reach it, what it does), the roads of live from the tree, remote playback
// Search, local playback and the file lists, the lines that tell what each user met on every road he
// can reach, against what he must meet, and one user's run of his roads in a client of his own.
#pragma once

#include "client_run.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "rights_road_steps.h"
#include "switch_user_steps.h"

#include "widgets/kx_calendar.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <functional>

namespace channelrightsroads {

using namespace rightsroadsteps;
using switchuser::hideNotice;
using switchuser::noticeNow;

const QString kPassword = QStringLiteral("Right-Pw1");

// The names of the channel rights in user names.
inline QString rightName(int right)
{
    static const char *const names[KXChannelRight::Count] = {"live",     "ptz",      "capture", "record",
                                                             "playback", "download", "remote",  "localplay"};
    return QLatin1String(names[right]);
}

// The user who holds exactly these channel rights: "only<right>", or "<right>and<right>..." (the
// account dialogs take letters and digits alone in a name).
inline QString userOf(const QList<int> &rights)
{
    if (rights.size() == 1)
        return QStringLiteral("only") + rightName(rights.first());
    QStringList names;
    for (int right : rights)
        names << rightName(right);
    return names.join(QStringLiteral("and"));
}

// One road: the right it checks, and what it does, answering whether it worked and, with the notice
// shown then, why not. Only a user who holds every right of `reach` gets to it (a PTZ control
// needs a pane that shows the channel first).
struct Road {
    const char *name;
    int right;
    std::function<bool(MainWindow *, kxChannelData *, QString *)> take;
    // Whether its refusal names the channel.
    bool named = false;
    QList<int> reach = {};
    // What its refusal says when it is no notice of the rights' texts (a button the road does not
    // offer).
    QString refusal = {};
};

// The channel double-clicked in the live page's tree; whether the pane then shows its picture.
inline bool liveFromTree(MainWindow *window, kxChannelData *channel, QString *notice)
{
    KXPreview *live = roadtest::showLivePage(window);
    auto *view = live ? live->findChild<QTreeView *>(QStringLiteral("m_pGroupTree")) : nullptr;
    QModelIndex row;
    if (!view ||
        !QTest::qWaitFor(
            [&] { return (row = roadtest::firstChannelRow(view, switchuser::kLobby)).isValid(); }, 30000))
        return false;
    const auto shown = [&] {
        PreviewVideoFrame *selected = live->grid()->selectedFrame();
        LiveChannel *on = selected ? selected->pane()->channel() : nullptr;
        return on && on->id() == qint64(channel->m_nId) && selected->pane()->isFirstFrameShown();
    };
    // A row still opening takes no clicks: clicked again until the pane shows it or a notice says no.
    (void)QTest::qWaitFor(
        [&] {
            if (!shown() && noticeNow() == QLatin1String("none") && view->visualRect(row).isValid())
                roadtest::doubleClick(view->viewport(), view->visualRect(row).center());
            return noticeNow() != QLatin1String("none") || QTest::qWaitFor(shown, 1000);
        },
        30000);
    *notice = noticeNow();
    return shown();
}

// The channel ticked on the remote playback page and searched; whether the time line draws its
// recordings. With `then`, what it does on the page while they are drawn decides instead. The
// channel is unticked again.
inline bool playbackSearch(MainWindow *window, kxChannelData *channel, QString *notice,
                           const std::function<bool(Widget_Playback *, QString *)> &then = nullptr)
{
    auto *page = roadtest::openFromHome<Widget_Playback>(window, 1);
    if (!page || !tickPlaybackChannel(page, channel))
        return false;
    // The days with recordings marked, or a notice says why not.
    (void)QTest::qWaitFor(
        [page] {
            return !page->waitingDialog() &&
                   (page->calendar()->hasRecordMarks() || noticeNow() != QLatin1String("none"));
        },
        30000);
    userstest::click(page->searchButton());
    (void)QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000);
    bool works = rowsWithRecords(page) > 0;
    *notice = noticeNow();
    if (works && then) {
        hideNotice();
        works = then(page, notice);
    }
    (void)tickPlaybackChannel(page, channel);
    return works;
}

// The channel ticked on the local playback page and searched today; whether the first pane plays
// what was found. The channel is unticked again.
inline bool localPlayback(MainWindow *window, kxChannelData *channel, QString *notice)
{
    auto *page = roadtest::openFromHome<Widget_LocalPlayback>(window, 2);
    auto *proxy = page ? qobject_cast<QSortFilterProxyModel *>(page->treeView()->model()) : nullptr;
    if (!proxy)
        return false;
    page->treeView()->expandAll();
    const QModelIndex row = proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel));
    roadtest::clickCheckBox(page->treeView(), row);
    // Today is marked for the clip, or a notice says why not.
    (void)QTest::qWaitFor(
        [page] { return page->calendar()->selectedDateHasRecords() || noticeNow() != QLatin1String("none"); },
        20000);
    bool plays = false;
    QSignalSpy found(page, &Widget_LocalPlayback::searchFinished);
    if (page->calendar()->selectedDateHasRecords()) {
        userstest::click(page->searchButton());
        (void)(!found.isEmpty() || found.wait(20000));
    }
    if (!found.isEmpty() && found.first().at(0).toInt() == 1) {
        Widget_LocalPlayback_Video *pane = page->pane(0);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
        plays = lpbsteps::playsOn(pane);
    }
    // Days marked for a channel he may not play back tell of its recordings.
    *notice = (!plays && page->calendar()->hasRecordMarks() ? QStringLiteral("days marked, ") : QString()) +
              noticeNow();
    roadtest::clickCheckBox(page->treeView(), row);
    return plays;
}

// The file management page's tab (0 pictures, 1 recordings) searched for the channel; whether it
// lists files. With `then`, what it does with the listed files decides instead.
inline bool filesListed(
    MainWindow *window, kxChannelData *channel, int tab, QString *notice,
    const std::function<bool(Widget_FileManagement *, Widget_FileSearch *, QString *)> &then = nullptr)
{
    auto *page = roadtest::openFromHome<Widget_FileManagement>(window, 4);
    bool works = page && chooseFileChannel(page, channel) && !searchTab(page, tab).isEmpty();
    *notice = noticeNow();
    if (works && then) {
        hideNotice();
        Widget_FileSearch *panel = tab == 0 ? static_cast<Widget_FileSearch *>(page->picturePanel())
                                            : static_cast<Widget_FileSearch *>(page->videoPanel());
        works = then(page, panel, notice);
    }
    return works;
}

// The roads of live, remote playback, local playback and the file lists.
inline const QList<Road> &pageRoads()
{
    static const QList<Road> all{
        {"live: the tree", KXChannelRight::LiveView, &liveFromTree},
        {"playback: the page's search", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *c, QString *n) { return playbackSearch(w, c, n); }},
        {"local playback: the page", KXChannelRight::LocalPlayBack, &localPlayback, true},
        {"files: pictures listed", KXChannelRight::Capture,
         [](MainWindow *w, kxChannelData *c, QString *n) { return filesListed(w, c, 0, n); }},
        {"files: recordings listed", KXChannelRight::LocalPlayBack,
         [](MainWindow *w, kxChannelData *c, QString *n) { return filesListed(w, c, 1, n); }},
    };
    return all;
}

// The refusal each road shows.
inline QString refusalOf(const Road &road, const QString &channelName)
{
    if (!road.refusal.isEmpty())
        return road.refusal;
    const Text::Id text = road.right == KXChannelRight::Playback ? Text::YouDoNotHaveThePlayback
                                                                 : Text::YouDoNotHavePermissionFor;
    return (road.named ? channelName + QLatin1Char(' ') : QString()) + textById(text) +
           QStringLiteral(" (warning)");
}

inline bool reaches(const QList<int> &rights, const Road &road)
{
    for (int right : road.reach)
        if (!rights.contains(right))
            return false;
    return true;
}

// What the user met on every road he reaches, one line each: "<user> <road>: works" or
// "...: refused, <notice>".
inline QStringList takeRoads(const QList<Road> &roads, MainWindow *window, const QList<int> &rights,
                             kxChannelData *channel, roadtest::RunGuard &guard)
{
    const QString user = userOf(rights);
    QStringList met;
    for (const Road &road : roads) {
        // A stuck run is ended by its guard: the roads after it are not taken, so the run reports
        // where it got stuck instead of waiting out each road's bound.
        if (guard.fired())
            break;
        if (!reaches(rights, road))
            continue;
        guard.step(user + QLatin1Char(' ') + QLatin1String(road.name));
        hideNotice();
        QString notice;
        const bool works = road.take(window, channel, &notice);
        met << user + QLatin1Char(' ') + QLatin1String(road.name) +
                   (works ? QStringLiteral(": works") : QStringLiteral(": refused, ") + notice);
        hideNotice();
    }
    return met;
}

// What every user must meet: the roads of his rights work, the others refuse.
inline QStringList expectedFor(const QList<Road> &roads, const QList<QList<int>> &users,
                               const QString &channelName)
{
    QStringList lines;
    for (const QList<int> &rights : users)
        for (const Road &road : roads)
            if (reaches(rights, road))
                lines << userOf(rights) + QLatin1Char(' ') + QLatin1String(road.name) +
                             (rights.contains(road.right)
                                  ? QStringLiteral(": works")
                                  : QStringLiteral(": refused, ") + refusalOf(road, channelName));
    return lines;
}

// What one user met on his roads in a run of the client of his own.
struct UserRun {
    QStringList met;
    // The name of the channel his roads took.
    QString channelName;
    bool stuck = false;
    QString stuckAt;
    int result = -1;
};

// One user's run: the client started with the administrator's login and switched to the user
// through the title bar (`switched`), or with the user's own login; once `channel` gives the channel
// of the roads (null until its recorder is ready), every road of `roads` he reaches taken on it, and
// the quit. The installation is prepared by the caller.
inline UserRun runUserRoads(const QList<Road> &roads, const QList<int> &rights, bool switched, int boundMs,
                            const std::function<kxChannelData *()> &channel,
                            const std::function<void()> &registerPages)
{
    const QString user = userOf(rights);
    UserRun run;
    userstest::whenModal<Widget_UserLogin>([user, switched](Widget_UserLogin *login) {
        if (switched)
            roadtest::loginWith(login, QStringLiteral("admin"), roadtest::kAdminPassword);
        else
            roadtest::loginWith(login, user, kPassword);
    });
    roadtest::RunGuard guard(boundMs);
    roadtest::whenReady(roadtest::mainWindowReady, [&] {
        MainWindow *window = MainWindow::firstMainWindow();
        guard.step(QStringLiteral("the recorder online"));
        kxChannelData *on = nullptr;
        if (!QTest::qWaitFor([&] { return (on = channel()) != nullptr; }, 60000)) {
            run.met << QStringLiteral("the recorder did not come online");
        } else {
            if (switched) {
                guard.step(QStringLiteral("switching to ") + user);
                (void)switchuser::switchThroughTitleBar(window, user, kPassword);
            }
            if (Model_ServiceLocator::currentUser()->Name == user) {
                run.channelName = on->name();
                run.met << takeRoads(roads, window, rights, on, guard);
            } else {
                run.met << user + QStringLiteral(": not logged in");
            }
        }
        guard.step(QStringLiteral("quitting"));
        roadtest::quitThroughTitleBar(window);
    });
    run.result = roadtest::runSessionWith(registerPages);
    run.stuck = guard.fired();
    run.stuckAt = guard.report();
    for (const QString &line : qAsConst(run.met))
        qInfo("met: %s", qPrintable(line));
    return run;
}

}  // namespace channelrightsroads
