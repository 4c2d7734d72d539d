#include "client_run.h"
#include "switch_user_steps.h"

#include "widgets/widget_confirm_box.h"

namespace switchrestart {

using namespace switchuser;

// The recorder serves as many live streams as the administrator's panes show: a stream the client
// does not give back is a picture it refuses.
const QString kLobbyWorld = QStringLiteral("nvr-lobby");
constexpr int kLobbyStreams = 4;

// What the first four panes show on the screen (the pixels the server holds, the player's video
// included).
QStringList paneStates(KXPreview *live)
{
    return switchuser::paneStates(live, &panetest::screenShot);
}

QStringList playing(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << QStringLiteral("%1:moving").arg(id);
    while (out.size() < 4)
        out << QStringLiteral("-");
    return out;
}

int lobbyStreams()
{
    return kxsim::WorldControl::instance().previewCount(kLobbyWorld);
}

// Switches the user through the title bar; with `asked`, the question about the live video is
// answered yes and noted.
void switchTo(MainWindow *window, const QString &name, const QString &password, bool *asked)
{
    userstest::whenModal<Widget_UserLogin>([=](Widget_UserLogin *login) {
        if (asked) {
            userstest::whenModal<Widget_ConfirmBox>([=](Widget_ConfirmBox *box) {
                *asked = true;
                userstest::click(box->yesButton());
            });
        }
        roadtest::loginWith(login, name, password);
    });
    (void)switchuser::chooseSwitchUser(window);
    (void)QTest::qWaitFor(
        [=] {
            const KXUser *user = Model_ServiceLocator::currentUser();
            return user && user->Name == name;
        },
        20000);
}

void openIn(KXPreview *live, int pane, qint64 id)
{
    live->grid()->setSelectedVideo(live->grid()->frames().at(pane));
    kxChannelData *record = kxTreeModel::instance()->channelById(quint64(id));
    live->grid()->openChannel(LiveChannel::of(record, roadtest::deviceNamed(kLobby)));
}

}  // namespace switchrestart

using namespace roadtest;

// The live view's saved panes across a restart and a user switch, on a recorder that serves only as
// many live streams as the administrator watches. The administrator's panes are brought back at
// start once the recorder is on line; when he switches to a user who may watch some of them before
// that, they are not brought back in the new user's session. Every stream a user's pane held is
// given back at the switch, so the administrator finds all his pictures moving after the next start.
class TstSwitchUserRestartRoad : public RoadTest {
    Q_OBJECT

private slots:
    void savedPanesStayWithTheirUser()
    {
        namespace sr = switchrestart;
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QList<qint64> lobby;
        QStringList firstStates;
        RunGuard first(kRunBoundMs);
        first.step(QStringLiteral("first start: the recorder's channels in four panes"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            QVERIFY(addDeviceFromHome(window, sr::kLobby, QStringLiteral("192.168.1.64")));
            auto *devices = findIn<widget_device_table>(window);
            addDevice(devices, sr::kShop, false, QStringLiteral("192.168.1.70"));
            QVERIFY(QTest::qWaitFor(
                [] {
                    return deviceOnline(sr::kLobby) && deviceOnline(sr::kShop) &&
                           sr::channelIds(sr::kLobby, 8).size() == 8;
                },
                60000));
            QVERIFY(world.modifyDevice(sr::kLobbyWorld,
                                       [](kxsim::Device &d) { d.maxPreviews = sr::kLobbyStreams; }));
            lobby = sr::channelIds(sr::kLobby, sr::kLobbyStreams);
            QVERIFY(sr::addViewer(lobby.mid(0, 2)));
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            for (int i = 0; i < lobby.size(); ++i)
                sr::openIn(live, i, lobby.at(i));
            firstStates = sr::paneStates(live);
            first.step(QStringLiteral("first start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!first.fired(), qPrintable(first.report()));
        QCOMPARE(lobby.size(), sr::kLobbyStreams);
        QCOMPARE(firstStates, sr::playing(lobby));

        // The second start with the recorder off line: the administrator switches to the viewer
        // before his panes come back (nothing plays, so nothing is asked); then the recorder is back.
        world.setDeviceOnline(sr::kLobbyWorld, false);
        QVERIFY(startAgainAsAdmin(m_paths));
        QStringList waiting;
        QStringList viewerAfterReturn;
        int viewerStreams = -1;
        QStringList viewerStates;
        QStringList adminStates;
        bool asked = false;
        bool restoreEnded = false;
        RunGuard second(kRunBoundMs * 2);
        second.step(QStringLiteral("second start: the recorder off line"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            QVERIFY(QTest::qWaitFor([&] { return live->grid()->isRestoring(); }, 10000));
            waiting = sr::paneStates(live);
            second.step(QStringLiteral("second start: switching to the viewer"));
            sr::switchTo(window, sr::kViewer, sr::kViewerPassword, nullptr);
            const KXUser *user = Model_ServiceLocator::currentUser();
            QVERIFY(user && user->Name == sr::kViewer);
            // The administrator's restore ends with his session.
            restoreEnded = QTest::qWaitFor([&] { return !live->grid()->isRestoring(); }, 10000);
            second.step(QStringLiteral("second start: the recorder back"));
            world.setDeviceOnline(sr::kLobbyWorld, true);
            QVERIFY(QTest::qWaitFor([] { return deviceOnline(sr::kLobby); }, 60000));
            // The restore would have opened the administrator's panes the viewer may watch by now
            // (it tries every 600 ms while a saved channel is off line).
            (void)QTest::qWaitFor([&] { return !live->grid()->isEmptyScreen(); }, 5000);
            viewerAfterReturn = sr::paneStates(live);
            viewerStreams = sr::lobbyStreams();
            // He opens the channels he may watch.
            second.step(QStringLiteral("second start: the viewer's channels"));
            for (int i = 0; i < 2; ++i)
                sr::openIn(live, i, lobby.at(i));
            viewerStates = sr::paneStates(live);
            // Back to the administrator, who opens all four again: the recorder serves them only
            // if every stream of the viewer's panes was given back.
            second.step(QStringLiteral("second start: back to the administrator"));
            sr::switchTo(window, QStringLiteral("admin"), kAdminPassword, &asked);
            for (int i = 0; i < lobby.size(); ++i)
                sr::openIn(live, i, lobby.at(i));
            adminStates = sr::paneStates(live);
            second.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!second.fired(), qPrintable(second.report()));

        // The third start: the administrator's four panes, each picture moving.
        QVERIFY(startAgainAsAdmin(m_paths));
        QStringList thirdStates;
        int thirdStreams = -1;
        RunGuard third(kRunBoundMs);
        third.step(QStringLiteral("third start: the restored panes"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            QVERIFY(QTest::qWaitFor([] { return deviceOnline(sr::kLobby); }, 60000));
            (void)QTest::qWaitFor(
                [&] {
                    for (int i = 0; i < sr::kLobbyStreams; ++i) {
                        PreviewVideo *pane = paneAt(live, i);
                        if (!pane || !pane->channel())
                            return false;
                    }
                    return true;
                },
                30000);
            thirdStates = sr::paneStates(live);
            thirdStreams = sr::lobbyStreams();
            third.step(QStringLiteral("third start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!third.fired(), qPrintable(third.report()));

        QCOMPARE(waiting, sr::playing({}));
        QVERIFY2(restoreEnded, "the administrator's restore went on in the viewer's session");
        // None of the administrator's saved panes opened in the viewer's session.
        QCOMPARE(viewerAfterReturn, sr::playing({}));
        QCOMPARE(viewerStreams, 0);
        QCOMPARE(viewerStates, sr::playing(lobby.mid(0, 2)));
        QVERIFY2(asked, "the switch back did not ask, though the viewer's video played");
        QCOMPARE(adminStates, sr::playing(lobby));
        QCOMPARE(thirdStates, sr::playing(lobby));
        QCOMPARE(thirdStreams, sr::kLobbyStreams);
    }
};

KX_TEST(TstSwitchUserRestartRoad)
#include "tst_switch_user_restart_road.moc"
