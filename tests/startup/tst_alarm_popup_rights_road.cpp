#include "alarm_linkage_steps.h"
#include "client_run.h"
#include "switch_user_steps.h"

#include "alarms/alarm_tablemodel.h"
#include "alarms/video/alarm_linkage.h"
#include "alarms/video/alarm_video_screen.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "tree/dev_msg_distributor.h"

using namespace linkageroad;

// The alarm pop-up across a user switch: the administrator gives two channels of a recorder their
// pop-up and switches to a user who may watch only one of them.
class TstAlarmPopupRightsRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(loadDefaultWorldWithoutSchedule(&error), qPrintable(error));
    }
    void cleanupTestCase() { deleteMessageHelpers(); }

    // The pop-up plays live video, so it follows the live view right: a user who may watch only
    // the recorder's second channel gets both channels' alarms and the second one's pop-up, never
    // the first one's picture.
    void popupPlaysOnlyWhatTheUserMayWatch()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        const QString recorder = QStringLiteral("nvr-lobby");
        bool configured = false;
        QString user;
        bool firstRaised = false;
        bool secondShown = false;
        QList<quint64> paneChannels;
        quint64 firstId = 0;
        quint64 secondId = 0;
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            [&] {
                guard.step(QStringLiteral("adding the recorder"));
                QVERIFY(addDeviceFromHome(window, switchuser::kLobby, QStringLiteral("192.168.1.64")));
                QVERIFY(QTest::qWaitFor(
                    [] {
                        return deviceOnline(switchuser::kLobby) &&
                               switchuser::channelIds(switchuser::kLobby, 2).size() == 2;
                    },
                    30000));
                kxChannelData *first = channelOf(switchuser::kLobby, 0);
                kxChannelData *second = channelOf(switchuser::kLobby, 1);
                QVERIFY(first && second);
                firstId = first->m_nId;
                secondId = second->m_nId;

                guard.step(QStringLiteral("the pop-up linkage of both channels"));
                userstest::click(window->homePage()->tile(7));
                auto *page = findIn<Widget_AlarmConfig>(window);
                QVERIFY(page);
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        return page->isVisible() && kxChannelAlarm::config(firstId, 0) &&
                               kxChannelAlarm::config(secondId, 0);
                    },
                    15000));
                configured = savePopupLinkage(page, first) && savePopupLinkage(page, second);
                QVERIFY(configured);
                if (!DevMsgDistributor::shared()->popupEnabled())
                    userstest::click(window->statusBar()->popupButton());
                QVERIFY(DevMsgDistributor::shared()->popupEnabled());
                QVERIFY(switchuser::addViewer({qint64(secondId)}));

                guard.step(QStringLiteral("switching to the viewer"));
                userstest::click(window->titleBar()->tabAt(0));
                userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
                    loginWith(login, switchuser::kViewer, switchuser::kViewerPassword);
                });
                window->titleBar()->switchUserAction()->trigger();
                (void)QTest::qWaitFor(
                    [] {
                        const KXUser *current = Model_ServiceLocator::currentUser();
                        return current && current->Name == switchuser::kViewer;
                    },
                    20000);
                if (const KXUser *current = Model_ServiceLocator::currentUser())
                    user = current->Name;
                QCOMPARE(user, switchuser::kViewer);
                QVERIFY(DevMsgDistributor::shared()->popupEnabled());

                guard.step(QStringLiteral("the alarms of both channels"));
                alarm_tablemodel *alarms = alarm_tablemodel::instance();
                QVERIFY(alarms);
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, true);
                firstRaised = QTest::qWaitFor([&] { return alarms->isOpen(firstId, 0); }, 15000);
                world.raiseAlarm(recorder, 1, kxsim::AlarmKind::Motion, true);
                AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
                QVERIFY(linkage);
                AlarmVideoScreen *screen = linkage->popupScreen();
                // The alarms come in order: once the second channel plays, the first one had its turn.
                secondShown = QTest::qWaitFor(
                    [&] {
                        for (KXPreviewVideoForEmap *pane : screen->panes())
                            if (pane->channelId() == secondId && pane->livePane()->isPlaying())
                                return true;
                        return false;
                    },
                    20000);
                for (KXPreviewVideoForEmap *pane : screen->panes())
                    if (pane->channelId() != 0)
                        paneChannels << pane->channelId();
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, false);
                world.raiseAlarm(recorder, 1, kxsim::AlarmKind::Motion, false);
                if (linkage->popupDialog()->isVisible())
                    QTest::keyClick(linkage->popupDialog(), Qt::Key_Escape);
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runClientWithAlarmPage(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(configured, "the pop-up linkage was not saved");
        QVERIFY2(firstRaised, "the first channel's alarm did not reach the viewer's list");
        QVERIFY2(secondShown, "the pop-up does not play the channel the viewer may watch");
        QVERIFY2(!paneChannels.contains(firstId), "the pop-up plays a channel the viewer may not watch");
        QCOMPARE(paneChannels, (QList<quint64>{secondId}));
    }
};

KX_TEST(TstAlarmPopupRightsRoad)
#include "tst_alarm_popup_rights_road.moc"
