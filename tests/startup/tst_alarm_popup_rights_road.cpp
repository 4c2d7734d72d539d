/*
 * Drives one run of the client in which an administrator saves the pop-up linkage of two channels
 * of the lobby recorder, adds a viewer who is given only the second one, and switches to that
 * user. A motion alarm is then raised on each channel in turn, and the channels held by the
 * pop-up's panes are noted. The steps run in a callback during the session and write to locals of
 * the test method, which judges them once the run is over.
 */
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
class TstAlarmPopupRightsRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    // The pop-up plays live video, so it follows the live view right: a user who may watch only
    // the recorder's second channel gets both channels' alarms and the second one's pop-up, never
    // the first one's picture.
    void popupPlaysOnlyWhatTheUserMayWatch()
    {
        QVERIFY(prepareProcess(m_paths, true));
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        const QString recorder = QStringLiteral("nvr-lobby");
        bool configured = false;
        QString user;
        bool firstRaised = false;
        bool secondShown = false;
        QList<quint64> paneChannels;
        quint64 firstId = 0;
        quint64 secondId = 0;
        // A QVERIFY inside this callback leaves the callback alone, not the test method. What the
        // steps find is therefore kept in the locals above, captured by reference, and checked
        // again after the run.
        const roadtest::RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 2, [] { kx_shell_page_register_7(); },
            [&](MainWindow *window, roadtest::RunGuard &guard) {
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
                // The button is clicked only while the pop-up is off, and the check after it makes
                // sure the click took effect.
                if (!DevMsgDistributor::shared()->popupEnabled())
                    userstest::click(window->statusBar()->popupButton());
                QVERIFY(DevMsgDistributor::shared()->popupEnabled());
                // Both channels got the same linkage, so this list, which holds the second id
                // alone, is the difference the final checks rest on.
                QVERIFY(switchuser::addViewer({qint64(secondId)}));

                guard.step(QStringLiteral("switching to the viewer"));
                // Nothing plays yet, so the switch has nothing to ask.
                const bool asked = switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                                     switchuser::kViewerPassword);
                QVERIFY(!asked);
                if (const KXUser *current = Model_ServiceLocator::currentUser())
                    user = current->Name;
                QCOMPARE(user, switchuser::kViewer);
                // Asked again because the switch must leave the pop-up on. With it off, a missing
                // first channel would prove nothing about rights.
                QVERIFY(DevMsgDistributor::shared()->popupEnabled());

                guard.step(QStringLiteral("the alarms of both channels"));
                alarm_tablemodel *alarms = alarm_tablemodel::instance();
                QVERIFY(alarms);
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, true);
                // Waiting for the first alarm in the list before raising the second keeps their
                // order. It also shows that the alarm arrived, so its absence from the pop-up
                // cannot be put down to a lost alarm.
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
                // Panes with channel id 0 hold no channel and are left out. The list is filled
                // before the alarms are taken back below, so nothing that follows can change it.
                for (KXPreviewVideoForEmap *pane : screen->panes())
                    if (pane->channelId() != 0)
                        paneChannels << pane->channelId();
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, false);
                world.raiseAlarm(recorder, 1, kxsim::AlarmKind::Motion, false);
                if (linkage->popupDialog()->isVisible())
                    QTest::keyClick(linkage->popupDialog(), Qt::Key_Escape);
            });
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY2(configured, "the pop-up linkage was not saved");
        QVERIFY2(firstRaised, "the first channel's alarm did not reach the viewer's list");
        QVERIFY2(secondShown, "the pop-up does not play the channel the viewer may watch");
        QVERIFY2(!paneChannels.contains(firstId), "the pop-up plays a channel the viewer may not watch");
        // The exact list is compared, so a second pane with the same channel fails here too, as
        // would a third channel.
        QCOMPARE(paneChannels, (QList<quint64>{secondId}));
    }
};

KX_TEST(TstAlarmPopupRightsRoad)
#include "tst_alarm_popup_rights_road.moc"
