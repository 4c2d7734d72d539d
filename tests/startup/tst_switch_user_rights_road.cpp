// The roads of a user with few rights after a switch of the user, as a person takes them: the
// administrator saves snapshots and a clip of a recorder's first channel, lets its motion alarms pop
// up and has the pop-up playing, plays the clip on the local playback page, opens the channel's
// camera window on an e-map, and switches, through the title bar, to a viewer who may only watch
// the recorder's second channel (and open e-maps). The switch asks and ends the pop-up's, the local
// playback's and the camera window's video; the viewer's file management page lists, plays, copies and
// deletes nothing of the first channel, and his remote playback page neither marks nor draws its recordings;
// each refusal is a warning. Switched back, the administrator finds his files and recordings again.
#include "alarm_linkage_steps.h"
#include "client_run.h"
#include "live_window_steps.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "rights_road_steps.h"
#include "switch_user_steps.h"

#include "files/page/file_management_work.h"
#include "files/page/kx_picture_view.h"
#include "files/page/widget_file_management.h"
#include "files/page/widget_file_search.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QTabWidget>
#include <QTemporaryDir>

// These are declared by hand, not through a header, so a change of name or parameters in their
// definitions shows up when the test is linked, not when it is compiled.
void kx_shell_page_register_1();
void kx_shell_page_register_2();
void kx_shell_page_register_4();
void kx_shell_page_register_13();

namespace switchrightsroad {

using namespace linkageroad;
using namespace rightsroadsteps;
using namespace livewindows;
using switchuser::hideNotice;
using switchuser::noticeNow;

}  // namespace switchrightsroad

using namespace switchrightsroad;
using namespace roadtest;

// The one slot drives a single client run and notes what it sees as text rows; the rows are judged
// after the run is over, in the order they were noted. m_pictures belongs to the test object, so
// the plan written there stays on disk through both switches and goes with the object.
class TstSwitchUserRightsRoad : public roadtest::RoadTest {
    Q_OBJECT
    QTemporaryDir m_pictures;

private slots:
    // The road has three parts in one process: the administrator sets everything going, the viewer
    // meets what was left behind and then tries for himself, and the administrator looks again. A
    // QVERIFY or QCOMPARE inside the lambda leaves the lambda alone, not this slot, so the rows
    // noted up to then still exist when the slot goes on after the run.
    void fewRightsAfterASwitch()
    {
        QVERIFY(prepareProcess(m_paths, true));
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        // The simulated world's name of the recorder, which raiseAlarm takes; the steps that work
        // on the client's side name the recorder by switchuser::kLobby.
        const QString recorder = QStringLiteral("nvr-lobby");
        // One row per road: what the person met there.
        QStringList met;
        QString failure;
        // The second lambda holds the locals by reference and fills met, so the run has to be over
        // when this call returns. The time bound is three times the usual one, as two switches and
        // many waits share this run.
        const roadtest::RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 3,
            [] {
                // The pages are registered before the body runs. The numbers 7, 4 and 1 are also
                // the ones openFromHome gets below for the alarm settings, file management and
                // playback pages.
                kx_shell_page_register_13();
                kx_shell_page_register_7();
                kx_shell_page_register_4();
                kx_shell_page_register_1();
                kx_shell_page_register_2();
            },
            [&](MainWindow *window, roadtest::RunGuard &guard) {
                // Both records are fetched once and used up to the last step, so the road relies
                // on the channel records staying the same objects across both switches. The first
                // channel is the one the viewer is refused, the second the one he is granted.
                kxChannelData *first = channelOf(switchuser::kLobby, 0);
                kxChannelData *second = channelOf(switchuser::kLobby, 1);
                QVERIFY(first && second);

                guard.step(QStringLiteral("snapshots and a clip of the first channel"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live && openFirstChannel(live, switchuser::kLobby));
                PreviewVideo *pane = paneAt(live, 0);
                // The snapshots and the local recording both take the pane's video, so they wait
                // until a picture is there; without it there might be nothing to save.
                QVERIFY(QTest::qWaitFor([&] { return pane && pane->isFirstFrameShown(); }, 30000));
                // Two snapshots are what the later row "pictures listed: 2" counts.
                for (int i = 0; i < 2; ++i) {
                    // Each snapshot waits for the clock to pass into a new second, so the two
                    // never share one: begun at 10.9 s, the first is taken just after 11 and the
                    // second just after 12. Inside the loop this name is a time and hides the
                    // channel record.
                    const qint64 second = QDateTime::currentSecsSinceEpoch();
                    (void)QTest::qWaitFor([second] { return QDateTime::currentSecsSinceEpoch() > second; },
                                          3000);
                    pane->capturePicture();
                }
                // This call starts the recording and the same call further down stops it, so the
                // two must stay paired.
                pane->toggleLocalRecord();
                (void)QTest::qWaitFor(
                    [&] {
                        // The path is empty until the recording has a file, and a file that has
                        // just been opened holds no video worth playing, so the wait asks for more
                        // than 100000 bytes before the recording may be stopped.
                        const QString file = pane->recordFilePath();
                        return !file.isEmpty() && QFileInfo(file).size() > 100000;
                    },
                    30000);
                // The path is read while the recording still runs; after the stop the pane need
                // not name this file any longer.
                const QString clip = pane->recordFilePath();
                pane->toggleLocalRecord();

                guard.step(QStringLiteral("the clip on the local playback page"));
                // On failure the row below carries this text in place of "yes", so the comparison
                // shows the reason and not just a "no". The page is held in a QPointer because it
                // is looked at again after the switch: were it deleted by then, the pointer would
                // be null and the row would read "no".
                QString localFailure;
                QPointer<Widget_LocalPlayback> local =
                    lpbroadsteps::playClipToday(window, switchuser::kLobby, clip, &localFailure);
                met << QStringLiteral("administrator: the clip plays locally: %1")
                           .arg(local && lpbsteps::playsOn(local->pane(0)) ? "yes" : localFailure);

                guard.step(QStringLiteral("the pop-up of the first channel, playing"));
                auto *config = openFromHome<Widget_AlarmConfig>(window, 7);
                QVERIFY(config);
                // The linkage is saved on top of the channel's alarm configuration, so that has to
                // have arrived first.
                QVERIFY(QTest::qWaitFor([&] { return kxChannelAlarm::config(first->m_nId, 0); }, 15000));
                QVERIFY(savePopupLinkage(config, first));
                // Pop-ups may already be enabled, so the button is clicked only if they are not.
                if (!DevMsgDistributor::shared()->popupEnabled())
                    userstest::click(window->statusBar()->popupButton());
                // The alarm is raised here and stays on until the viewer's part is over, so a
                // pop-up that is gone after the switch is not gone because its alarm ended.
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, true);
                met << QStringLiteral("administrator: the pop-up plays: %1")
                           .arg(QTest::qWaitFor(&popupPlays, 20000) ? "yes" : "no");

                guard.step(QStringLiteral("the camera window of the first channel on an e-map"));
                const QString plan = writePlan(m_pictures.path());
                QVERIFY(!plan.isEmpty());
                // Held in a QPointer for the same reason as the local playback page: the rows
                // after the switch must cope with a canvas that has been deleted.
                QPointer<KXEditEmapWidget> canvas = openCameraWindow(window, first, plan);
                met << QStringLiteral("administrator: the camera window plays: %1")
                           .arg(QTest::qWaitFor([&] { return cameraWindowPlays(canvas); }, 20000) ? "yes"
                                                                                                  : "no");

                guard.step(QStringLiteral("the administrator's files and recordings"));
                auto *files = openFromHome<Widget_FileManagement>(window, 4);
                QVERIFY(files && chooseFileChannel(files, first));
                // Tab 0 of the page holds the pictures and tab 1 the recordings.
                met << QStringLiteral("administrator: pictures listed: %1").arg(searchTab(files, 0).size());
                // This is the administrator's last search on the page. Its one recording stays in
                // the grid over the switch, and the viewer's part starts from it.
                met << QStringLiteral("administrator: recordings listed: %1").arg(searchTab(files, 1).size());

                guard.step(QStringLiteral("the administrator's recordings on the remote playback page"));
                auto *playback = openFromHome<Widget_Playback>(window, 1);
                // The tick is left on deliberately: after the switch a row reads m_nPlaybackCheck
                // to see that the administrator's tick did not pass to the viewer.
                QVERIFY(playback && tickPlaybackChannel(playback, first));
                (void)QTest::qWaitFor([playback] { return playback->calendar()->hasRecordMarks(); }, 30000);
                userstest::click(playback->searchButton());
                (void)QTest::qWaitFor([playback] { return !playback->waitingDialog(); }, 30000);
                met << QStringLiteral("administrator: Search, rows drawn: %1").arg(rowsWithRecords(playback));

                guard.step(QStringLiteral("switching to the viewer"));
                // The viewer is created while the administrator is still logged in and gets the
                // second channel alone, so whatever concerns the first channel must be refused to
                // him.
                QVERIFY(switchuser::addLiveOnlyViewer({qint64(second->m_nId)}, true, false));
                const bool asked = switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                                     switchuser::kViewerPassword);
                // If the login had failed, the rows below would describe the administrator, so the
                // road stops here unless the viewer really is the current user.
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, switchuser::kViewer);
                met << QStringLiteral("switch: asked: %1").arg(asked ? "yes" : "no");
                AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
                // Playing and shown are noted apart: a window left open with its video stopped
                // would read "no, shown: yes", which differs from the expected row. These rows are
                // read without a wait, so the switch must have ended the video by the time it
                // returns.
                met << QStringLiteral("switch: the pop-up plays: %1, shown: %2")
                           .arg(popupPlays() ? "yes" : "no")
                           .arg(linkage->popupDialog()->isVisible() ? "yes" : "no");
                met << QStringLiteral("switch: the clip plays locally: %1")
                           .arg(local && local->pane(0)->isPlaying() ? "yes" : "no");
                // The null test comes first, since the canvas may not have survived the switch; a
                // deleted canvas counts as not open.
                met << QStringLiteral("switch: the camera window plays: %1, open: %2")
                           .arg(cameraWindowPlays(canvas) ? "yes" : "no")
                           .arg(canvas && !canvas->liveDialogs().isEmpty() ? "yes" : "no");

                guard.step(QStringLiteral("the viewer's file management page, as the administrator left it"));
                files = openFromHome<Widget_FileManagement>(window, 4);
                QVERIFY(files);
                KXPictureView *grid = files->videoPanel()->pictureView();
                // The list is copied before the viewer searches for anything, so it holds what the
                // administrator's search left, and the path stays at hand for the check after the
                // deletion even if the grid changes.
                const QStringList left = grid->pictures();
                met << QStringLiteral("viewer: recordings left in the grid: %1").arg(left.size());
                // With an empty grid there would be no cell to click and no first path to check.
                // The three rows are then missing, and the comparison at the end fails.
                if (!left.isEmpty()) {
                    bool played = false;
                    // The notice is hidden before each attempt, so that noticeNow() reports the
                    // warning of that attempt and not one left from the step before.
                    hideNotice();
                    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());
                    played = window->localPlayerWindow() && window->localPlayerWindow()->isVisible();
                    met << QStringLiteral("viewer: the left recording plays: %1, %2")
                               .arg(played ? "yes" : "no")
                               .arg(noticeNow());
                    // Had the player opened after all, it would lie in the way of the clicks that
                    // follow, so it is closed.
                    if (window->localPlayerWindow())
                        window->localPlayerWindow()->closeDialog();
                    // A single click picks the recording that the copy and the deletion below are
                    // tried on.
                    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());
                    bool asked = false;
                    // If the client does ask for a folder, the hook notes it and cancels the
                    // dialog, so nothing is copied and the run does not hang in a modal dialog.
                    KXFileDialog::answerHook() = [&asked](QFileDialog *dialog) {
                        asked = true;
                        static_cast<QDialog *>(dialog)->reject();
                    };
                    hideNotice();
                    userstest::click(files->saveAsButton());
                    // The hook refers to the local variable asked, which ends with this block, so
                    // it must be taken out before then.
                    KXFileDialog::answerHook() = nullptr;
                    met << QStringLiteral("viewer: copying it asks where to: %1, %2")
                               .arg(asked ? "yes" : "no")
                               .arg(noticeNow());
                    hideNotice();
                    userstest::click(files->deleteButton());
                    (void)QTest::qWaitFor([files] { return !files->work()->isBusy(); }, 20000);
                    // The file itself is looked for on the disk, once the page's work is no longer
                    // busy; an entry gone from the grid would not tell whether the file was
                    // deleted.
                    met << QStringLiteral("viewer: deleting it leaves the file: %1, %2")
                               .arg(QFileInfo::exists(left.first()) ? "yes" : "no")
                               .arg(noticeNow());
                }
                // The viewer now searches for himself, with the same channel and tabs as the
                // administrator, so the counts can be set side by side: 2 and 1 for the one, 0 and
                // 0 for the other.
                QVERIFY(chooseFileChannel(files, first));
                QStringList listed = searchTab(files, 0);
                met << QStringLiteral("viewer: pictures listed: %1, %2").arg(listed.size()).arg(noticeNow());
                listed = searchTab(files, 1);
                met << QStringLiteral("viewer: recordings listed: %1, %2")
                           .arg(listed.size())
                           .arg(noticeNow());

                guard.step(QStringLiteral("the viewer's remote playback page"));
                playback = openFromHome<Widget_Playback>(window, 1);
                QVERIFY(playback);
                // Noted before the viewer touches the page: the drawn rows, the marked days and
                // the tick are what the administrator left, and none of them may still be there.
                met << QStringLiteral(
                           "viewer: the administrator's search: rows drawn: %1, days marked: %2, ticked: %3")
                           .arg(rowsWithRecords(playback))
                           .arg(playback->calendar()->hasRecordMarks() ? "yes" : "no")
                           .arg(first->m_nPlaybackCheck == Qt::Checked ? "yes" : "no");
                hideNotice();
                // The step of ticking has to succeed even for the viewer; the refusal shows in the
                // calendar without marks and in the warning.
                QVERIFY(tickPlaybackChannel(playback, first));
                (void)QTest::qWaitFor([playback] { return !playback->waitingDialog(); }, 30000);
                met << QStringLiteral("viewer: ticked, days marked: %1, %2")
                           .arg(playback->calendar()->hasRecordMarks() ? "yes" : "no")
                           .arg(noticeNow());
                // The tick has just brought a warning of its own with the same text, so without
                // this the row for Search could pass on the old notice.
                hideNotice();
                userstest::click(playback->searchButton());
                (void)QTest::qWaitFor([playback] { return !playback->waitingDialog(); }, 30000);
                met << QStringLiteral("viewer: Search, rows drawn: %1, %2")
                           .arg(rowsWithRecords(playback))
                           .arg(noticeNow());
                QVERIFY(tickPlaybackChannel(playback, first));

                guard.step(QStringLiteral("back to the administrator"));
                // Lowers the alarm while the viewer is still logged in, so the administrator does
                // not come back to one that is still on.
                world.raiseAlarm(recorder, 0, kxsim::AlarmKind::Motion, false);
                (void)switchuser::switchThroughTitleBar(window, QStringLiteral("admin"),
                                                        roadtest::kAdminPassword);
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, QStringLiteral("admin"));
                files = openFromHome<Widget_FileManagement>(window, 4);
                QVERIFY(files && chooseFileChannel(files, first));
                // The same two pictures have to be listed again, which shows that the viewer's
                // empty lists came from his rights and not from files that were lost.
                met << QStringLiteral("administrator again: pictures listed: %1")
                           .arg(searchTab(files, 0).size());
                playback = openFromHome<Widget_Playback>(window, 1);
                QVERIFY(playback && tickPlaybackChannel(playback, first));
                met << QStringLiteral("administrator again: ticked, days marked: %1")
                           .arg(QTest::qWaitFor([playback] { return playback->calendar()->hasRecordMarks(); },
                                                30000)
                                    ? "yes"
                                    : "no");
                userstest::click(playback->searchButton());
                (void)QTest::qWaitFor([playback] { return !playback->waitingDialog(); }, 30000);
                met << QStringLiteral("administrator again: Search, rows drawn: %1")
                           .arg(rowsWithRecords(playback));
            });
        // The run is judged before its rows, so a run that broke off is reported as such and not
        // as a difference between two lists.
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The two refusals are built from the client's own texts by their ids, so the rows do not
        // depend on the wording. The ending has to match the way noticeNow() writes the kind of a
        // notice.
        const QString files = textById(Text::YouDoNotHavePermissionFor) + QStringLiteral(" (warning)");
        const QString playback = textById(Text::YouDoNotHaveThePlayback) + QStringLiteral(" (warning)");
        // The rows stand in the order the road notes them, and the comparison covers their number
        // and order too, so a new row in the body needs its line at the same place here.
        const QStringList expected{
            QStringLiteral("administrator: the clip plays locally: yes"),
            QStringLiteral("administrator: the pop-up plays: yes"),
            QStringLiteral("administrator: the camera window plays: yes"),
            QStringLiteral("administrator: pictures listed: 2"),
            QStringLiteral("administrator: recordings listed: 1"),
            QStringLiteral("administrator: Search, rows drawn: 1"),
            QStringLiteral("switch: asked: yes"),
            QStringLiteral("switch: the pop-up plays: no, shown: no"),
            QStringLiteral("switch: the clip plays locally: no"),
            QStringLiteral("switch: the camera window plays: no, open: no"),
            QStringLiteral("viewer: recordings left in the grid: 1"),
            QStringLiteral("viewer: the left recording plays: no, ") + files,
            QStringLiteral("viewer: copying it asks where to: no, ") + files,
            QStringLiteral("viewer: deleting it leaves the file: yes, ") + files,
            QStringLiteral("viewer: pictures listed: 0, ") + files,
            QStringLiteral("viewer: recordings listed: 0, ") + files,
            QStringLiteral("viewer: the administrator's search: rows drawn: 0, days marked: no, ticked: no"),
            QStringLiteral("viewer: ticked, days marked: no, ") + playback,
            QStringLiteral("viewer: Search, rows drawn: 0, ") + playback,
            QStringLiteral("administrator again: pictures listed: 2"),
            QStringLiteral("administrator again: ticked, days marked: yes"),
            QStringLiteral("administrator again: Search, rows drawn: 1"),
        };
        // Written out before the comparison, which names just the first difference; the log then
        // shows the whole road.
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expected);
    }
};

KX_TEST(TstSwitchUserRightsRoad)
#include "tst_switch_user_rights_road.moc"
