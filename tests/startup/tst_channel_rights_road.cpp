// Each channel right of the account dialog alone, as the user who holds it meets the roads that use
// a channel right: the administrator records a clip and saves pictures of a recorder's first channel,
// then users are made who hold one channel right alone on it, and each, after a switch through the
// title bar and at the next start, takes every road. A road of his right works; every other road
// refuses with a warning that says why.
#include "client_run.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "rights_road_steps.h"
#include "switch_user_steps.h"

#include "widgets/kx_calendar.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

void kx_shell_page_register_1();
void kx_shell_page_register_2();
void kx_shell_page_register_4();

namespace channelrightsroad {

using namespace rightsroadsteps;
using linkageroad::channelOf;
using switchuser::hideNotice;
using switchuser::noticeNow;

const QString kPassword = QStringLiteral("Right-Pw1");

// The user who holds the right alone.
QString userOf(int right)
{
    static const char *const names[KXChannelRight::Count] = {"live",     "ptz",      "capture", "record",
                                                             "playback", "download", "remote",  "localplay"};
    return QStringLiteral("only-") + QLatin1String(names[right]);
}

// One road: the right it needs, and what it does, answering whether it worked and, with the notice
// shown then, why not.
struct Road {
    const char *name;
    int right;
    std::function<bool(MainWindow *, kxChannelData *, QString *)> take;
    // Whether its refusal names the channel.
    bool named = false;
};

// The channel double-clicked in the live page's tree; whether the pane then shows its picture.
bool liveFromTree(MainWindow *window, kxChannelData *channel, QString *notice)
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
// recordings. The channel is unticked again.
bool playbackSearch(MainWindow *window, kxChannelData *channel, QString *notice)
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
    const bool drawn = rowsWithRecords(page) > 0;
    *notice = noticeNow();
    (void)tickPlaybackChannel(page, channel);
    return drawn;
}

// The channel ticked on the local playback page and searched today; whether the first pane plays
// what was found. The channel is unticked again.
bool localPlayback(MainWindow *window, kxChannelData *channel, QString *notice)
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
// lists files.
bool filesListed(MainWindow *window, kxChannelData *channel, int tab, QString *notice)
{
    auto *page = roadtest::openFromHome<Widget_FileManagement>(window, 4);
    const bool listed = page && chooseFileChannel(page, channel) && !searchTab(page, tab).isEmpty();
    *notice = noticeNow();
    return listed;
}

const QList<Road> &roads()
{
    static const QList<Road> all{
        {"live: the tree", KXChannelRight::LiveView, &liveFromTree},
        {"playback: the page's search", KXChannelRight::Playback, &playbackSearch},
        {"local playback: the page", KXChannelRight::LocalPlayBack, &localPlayback, true},
        {"files: pictures listed", KXChannelRight::Capture,
         [](MainWindow *w, kxChannelData *c, QString *n) { return filesListed(w, c, 0, n); }},
        {"files: recordings listed", KXChannelRight::LocalPlayBack,
         [](MainWindow *w, kxChannelData *c, QString *n) { return filesListed(w, c, 1, n); }},
    };
    return all;
}

// The refusal each road shows.
QString refusalOf(const Road &road, const QString &channelName)
{
    const Text::Id text = road.right == KXChannelRight::Playback ? Text::YouDoNotHaveThePlayback
                                                                 : Text::YouDoNotHavePermissionFor;
    return (road.named ? channelName + QLatin1Char(' ') : QString()) + textById(text) +
           QStringLiteral(" (warning)");
}

// What the user met on every road, one line each: "<user> <road>: works" or "...: refused, <notice>".
QStringList takeRoads(MainWindow *window, const QString &user, kxChannelData *channel,
                      roadtest::RunGuard &guard)
{
    QStringList met;
    for (const Road &road : roads()) {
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

// What every user must meet: his right's roads work, the others refuse.
QStringList expectedFor(const QList<int> &rights, const QString &channelName)
{
    QStringList lines;
    for (int right : rights)
        for (const Road &road : roads())
            lines << userOf(right) + QLatin1Char(' ') + QLatin1String(road.name) +
                         (road.right == right ? QStringLiteral(": works")
                                              : QStringLiteral(": refused, ") + refusalOf(road, channelName));
    return lines;
}

QList<int> allRights()
{
    QList<int> rights;
    for (int right = 0; right < KXChannelRight::Count; ++right)
        rights << right;
    return rights;
}

const QList<int> kRestartRights{KXChannelRight::LiveView, KXChannelRight::Capture, KXChannelRight::Playback,
                                KXChannelRight::LocalPlayBack, KXChannelRight::PTZControl};

void registerPages()
{
    kx_shell_page_register_4();
    kx_shell_page_register_1();
    kx_shell_page_register_2();
}

}  // namespace channelrightsroad

using namespace channelrightsroad;
using namespace roadtest;

class TstChannelRightsRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void eachRightAloneAfterASwitch()
    {
        QVERIFY(prepareProcess(m_paths, true));
        QStringList met;
        QString channelName;
        const roadtest::RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 4, &registerPages, [&](MainWindow *window, roadtest::RunGuard &guard) {
                kxChannelData *first = channelOf(switchuser::kLobby, 0);
                QVERIFY(first);
                channelName = first->name();

                guard.step(QStringLiteral("pictures and a clip of the first channel"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live && openFirstChannel(live, switchuser::kLobby));
                PreviewVideo *pane = paneAt(live, 0);
                QVERIFY(QTest::qWaitFor([&] { return pane && pane->isFirstFrameShown(); }, 30000));
                pane->capturePicture();
                QVERIFY(!recordFromPane(pane, 3000).isEmpty());

                for (int right : allRights())
                    QVERIFY(switchuser::addUserWithChannelRight(userOf(right), kPassword,
                                                                {qint64(first->m_nId)}, right, false, false));
                // The administrator takes every road.
                for (const QString &line : takeRoads(window, QStringLiteral("admin"), first, guard))
                    if (!line.endsWith(QLatin1String(": works")))
                        met << line;

                for (int right : allRights()) {
                    guard.step(QStringLiteral("switching to ") + userOf(right));
                    (void)switchuser::switchThroughTitleBar(window, userOf(right), kPassword);
                    QCOMPARE(Model_ServiceLocator::currentUser()->Name, userOf(right));
                    met << takeRoads(window, userOf(right), first, guard);
                }
            });
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expectedFor(allRights(), channelName));
    }

    // The users of the test before whose right a road uses, and one whose right none uses, each
    // logging in at a start of his own.
    void eachRightAloneAfterARestart()
    {
        QStringList met;
        QString channelName;
        for (int right : kRestartRights) {
            QVERIFY(prepareProcess(m_paths, true));
            const QString user = userOf(right);
            userstest::whenModal<Widget_UserLogin>(
                [user](Widget_UserLogin *login) { loginWith(login, user, kPassword); });
            RunGuard guard(kRunBoundMs);
            whenReady(mainWindowReady, [&] {
                MainWindow *window = MainWindow::firstMainWindow();
                guard.step(user + QStringLiteral(": the recorder online"));
                kxChannelData *first = nullptr;
                if (QTest::qWaitFor(
                        [&] {
                            return deviceOnline(switchuser::kLobby) &&
                                   (first = channelOf(switchuser::kLobby, 0)) != nullptr;
                        },
                        30000) &&
                    Model_ServiceLocator::currentUser()->Name == user) {
                    channelName = first->name();
                    met << takeRoads(window, user, first, guard);
                } else {
                    met << user + QStringLiteral(": not logged in with the recorder online");
                }
                guard.step(QStringLiteral("quitting"));
                quitThroughTitleBar(window);
            });
            const int result = runSessionWith(&registerPages);
            QVERIFY2(!guard.fired(), qPrintable(guard.report()));
            QCOMPARE(result, 0);
        }
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expectedFor(kRestartRights, channelName));
    }
};

KX_TEST(TstChannelRightsRoad)
#include "tst_channel_rights_road.moc"
