#include "client_run.h"
#include "switch_user_steps.h"

#include "widgets/widget_confirm_box.h"

namespace switchliveroad {

using namespace switchuser;

// Waits until the first count panes hold a channel (the saved view comes back once the devices are
// on line).
void waitForChannels(KXPreview *live, int count)
{
    (void)QTest::qWaitFor(
        [&] {
            for (int i = 0; i < count; ++i) {
                PreviewVideo *pane = roadtest::paneAt(live, i);
                if (!pane || !pane->channel())
                    return false;
            }
            return true;
        },
        30000);
}

}  // namespace switchliveroad

using namespace roadtest;
using namespace switchliveroad;

// The live view across a user switch and a restart: the administrator watches two recorders, the
// client starts again and he switches, from the home page, to a user who may watch only one of them.
// The outgoing user's video, held by the hidden live page, is asked about and let go: none of it
// starts again for the new user. The new user's own channels play, and play again for the
// administrator at the next start.
class TstSwitchUserLiveRoad : public RoadTest {
    Q_OBJECT

private slots:
    void livePanesAcrossSwitchAndRestart()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QList<qint64> shown;
        QStringList firstStates;
        RunGuard first(kRunBoundMs);
        first.step(QStringLiteral("first start: two recorders in four panes"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            QVERIFY(addDeviceFromHome(window, kLobby, QStringLiteral("192.168.1.64")));
            auto *devices = findIn<widget_device_table>(window);
            addDevice(devices, kShop, false, QStringLiteral("192.168.1.70"));
            QVERIFY(QTest::qWaitFor(
                [] {
                    return deviceOnline(kLobby) && deviceOnline(kShop) && channelIds(kLobby, 8).size() == 8 &&
                           channelIds(kShop, 4).size() == 4;
                },
                60000));
            QVERIFY(addViewer(channelIds(kLobby, 8)));
            shown = channelIds(kLobby, 2) + channelIds(kShop, 2);
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            for (int i = 0; i < shown.size(); ++i) {
                live->grid()->setSelectedVideo(live->grid()->frames().at(i));
                kxChannelData *record = kxTreeModel::instance()->channelById(quint64(shown.at(i)));
                live->grid()->openChannel(
                    LiveChannel::of(record, i < 2 ? deviceNamed(kLobby) : deviceNamed(kShop)));
            }
            firstStates = paneStates(live);
            first.step(QStringLiteral("first start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!first.fired(), qPrintable(first.report()));

        // The second start: the administrator's panes come back; he switches to the viewer.
        QVERIFY(startAgainAsAdmin(m_paths));
        QStringList restoredStates;
        QStringList afterSwitch;
        QStringList viewerStates;
        QString viewerName;
        bool asked = false;
        RunGuard second(kRunBoundMs * 2);
        second.step(QStringLiteral("second start: the restored panes"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            (void)QTest::qWaitFor([&] { return deviceOnline(kLobby) && deviceOnline(kShop); }, 60000);
            waitForChannels(live, 4);
            restoredStates = paneStates(live);
            // The switch from the home page, the live page hidden behind it.
            userstest::click(window->titleBar()->tabAt(0));
            second.step(QStringLiteral("second start: switching to the viewer"));
            userstest::whenModal<Widget_UserLogin>([&](Widget_UserLogin *login) {
                userstest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
                    asked = true;
                    userstest::click(box->yesButton());
                });
                loginWith(login, kViewer, kViewerPassword);
            });
            (void)switchuser::chooseSwitchUser(window);
            (void)QTest::qWaitFor(
                [] {
                    const KXUser *user = Model_ServiceLocator::currentUser();
                    return user && user->Name == kViewer;
                },
                20000);
            if (const KXUser *user = Model_ServiceLocator::currentUser())
                viewerName = user->Name;
            // Back on the live page, the viewer finds none of the outgoing user's video.
            showLivePage(window);
            afterSwitch = paneStates(live);
            // He opens the recorder's channels he may watch.
            second.step(QStringLiteral("second start: the viewer's channels"));
            for (int i = 0; i < 2; ++i) {
                live->grid()->setSelectedVideo(live->grid()->frames().at(i));
                kxChannelData *record = kxTreeModel::instance()->channelById(quint64(shown.at(i)));
                live->grid()->openChannel(LiveChannel::of(record, deviceNamed(kLobby)));
            }
            viewerStates = paneStates(live);
            second.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!second.fired(), qPrintable(second.report()));

        // The third start: the administrator again.
        QVERIFY(startAgainAsAdmin(m_paths));
        QStringList thirdStates;
        RunGuard third(kRunBoundMs);
        third.step(QStringLiteral("third start: the restored panes"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            (void)QTest::qWaitFor([&] { return deviceOnline(kLobby) && deviceOnline(kShop); }, 60000);
            waitForChannels(live, 2);
            thirdStates = paneStates(live);
            third.step(QStringLiteral("third start: quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!third.fired(), qPrintable(third.report()));

        QCOMPARE(shown.size(), 4);
        QStringList playing;
        for (qint64 id : qAsConst(shown))
            playing << QStringLiteral("%1:moving").arg(id);
        const QStringList lobbyOnly{playing.at(0), playing.at(1), QStringLiteral("-"), QStringLiteral("-")};
        QCOMPARE(firstStates, playing);
        QCOMPARE(restoredStates, playing);
        QCOMPARE(viewerName, kViewer);
        QVERIFY2(asked, "the switch did not ask, though the live page held the outgoing user's video");
        QCOMPARE(afterSwitch, (QStringList{"-", "-", "-", "-"}));
        QCOMPARE(viewerStates, lobbyOnly);
        // The administrator's next start shows what the viewer left, playing.
        QCOMPARE(thirdStates, lobbyOnly);
    }
};

KX_TEST(TstSwitchUserLiveRoad)
#include "tst_switch_user_live_road.moc"
