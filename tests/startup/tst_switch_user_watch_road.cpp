// What the outgoing user has going outside the live panes ends with a switch of the user, as the
// switch's question promises: the administrator plays a pane's instant playback, switches through the
// title bar to a viewer who may only watch the recorder's second channel, and finds the question
// asked and the playback ended, with no Return left that would give the viewer the first channel's
// live video. Back as the administrator he plays a clip of the first channel in the record-file
// player and talks to the recorder from the live tree's device menu; the next switch asks, closes the
// player with its file list and ends the talk.
#include "client_run.h"
#include "picture_panel_steps.h"
#include "rights_road_steps.h"
#include "switch_user_steps.h"

#include "files/page/widget_menu_open_video.h"
#include "liveview/page/live_switches.h"
#include "liveview/panes/instant_playback.h"
#include "liveview/panes/preview_tree.h"
#include "widgets/dialog_base.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

// Declared by hand for the run's registration step; the same number 4 is given to openFromHome for
// the file management page.
void kx_shell_page_register_4();

namespace switchwatchroad {

using namespace rightsroadsteps;
using switchuser::hideNotice;
using switchuser::noticeNow;

// The pane's bar under the pointer and its instant playback button clicked; whether the playback
// then plays the channel's last minutes.
bool instantPlaybackFromTheBar(KXPreview *live)
{
    // The button can be clicked only while the bar shows over the pane, so the pointer is brought
    // there first. If that fails or the button is hidden, the result is false without a wait.
    KXVideoScreen *grid = live->grid();
    VideoControlBarManager *bar = grid->controlBarManager();
    if (!picturepanel::overPane(grid, grid->selectedFrame()) || !bar->playbackButton()->isVisible())
        return false;
    userstest::click(bar->playbackButton());
    return QTest::qWaitFor(
        [] {
            // A session alone does not prove that there is anything to play, so the wait also asks
            // for at least one recorded segment. The widget may not exist before its first use,
            // hence the null test at each look.
            simpPlayback *playback = PreviewVideoFrame::instantPlayback();
            return playback && playback->playbackSession() != 0 && !playback->segments().isEmpty();
        },
        20000);
}

// Uses isHidden() and not isVisible(): a widget that was not hidden itself counts as shown here
// even while the page around it is not in front, so changing pages cannot pass for a closed
// playback.
bool instantPlaybackShown()
{
    simpPlayback *playback = PreviewVideoFrame::instantPlayback();
    return playback && !playback->isHidden();
}

// Unlike the function that starts the playback, this one does not wait; it tells the state at the
// moment of the call.
bool instantPlaybackPlays()
{
    simpPlayback *playback = PreviewVideoFrame::instantPlayback();
    return playback && playback->isActiveFor(nullptr) && playback->playbackSession() != 0;
}

// Null when the client has no player window, and also when the window's content is some other
// widget, so callers have to test the result.
Widget_Menu_OpenVideo *recordPlayer(MainWindow *window)
{
    Dialog_Base *frame = window->localPlayerWindow();
    return frame ? qobject_cast<Widget_Menu_OpenVideo *>(frame->contentWidget()) : nullptr;
}

// The entry of the live tree's menu of the device, chosen once the menu shows after a right click on
// the device's row; whether it was there to choose.
bool chooseDeviceMenuEntry(KXPreview *live, const QString &device, const QString &text)
{
    // The device's row is found as the parent of its first channel's row, so a device whose
    // channels are not in the tree gives false.
    PreviewTree *tree = live->groupTree();
    const QModelIndex row = roadtest::firstChannelRow(tree, device).parent();
    if (!row.isValid())
        return false;
    // The menu may run an event loop of its own and hold up the lines below until it closes, so a
    // timer answers it from outside. The flags are shared with the timer's lambda and not captured
    // by reference, so they stay valid even if this function has already returned.
    auto chosen = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, text, chosen, done, tries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // A tick without a menu just waits for the next one. With 25 ms between ticks the 200th
        // comes after about 5 seconds and gives up, which is well inside the 10 seconds waited for
        // done below.
        if (!menu && ++*tries < 200)
            return;
        // Stopped before the key is sent: choosing an entry can run further events, and another
        // tick would then answer a second time. The timer is deleted later because its own signal
        // is still being handled.
        timer->stop();
        timer->deleteLater();
        if (menu) {
            for (QAction *a : menu->actions()) {
                // The text has to match exactly, and an entry that is hidden or greyed out does
                // not count, as a person could not choose it either.
                if (a->text() == text && a->isVisible() && a->isEnabled()) {
                    menu->setActiveAction(a);
                    *chosen = true;
                }
            }
            // Return triggers the active entry. Without a match, Escape closes the menu, which
            // would otherwise stay open and might keep the function from going on.
            QTest::keyClick(menu, *chosen ? Qt::Key_Return : Qt::Key_Escape);
        }
        *done = true;
    });
    // Has to start before the right click, since the menu may not give control back until it is
    // answered.
    timer->start(25);
    const QPoint at = tree->visualRect(row).center();
    // The left click makes the device's row the current one before its menu is asked for.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    // Mouse events sent by QTest do not bring a context menu event with them, so it is sent
    // separately, with the position in the viewport and on the screen.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &menu);
    (void)QTest::qWaitFor([done] { return *done; }, 10000);
    // True means the entry was there and Return was sent to it; whether its action worked is for
    // the caller to check.
    return *chosen;
}

}  // namespace switchwatchroad

using namespace switchwatchroad;
using namespace roadtest;

// One slot goes through two switches from the administrator to the viewer in a single client run,
// each with something different left going, and compares the rows noted on the way after the run
// has ended.
class TstSwitchUserWatchRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    // The instant playback has a switch to itself, and the player and the talk share the second
    // one, so each time the question can be traced to what was going. The administrator's return
    // in between gives the second part a session of its own.
    void aSwitchEndsWhatTheOutgoingUserHadGoing()
    {
        QVERIFY(prepareProcess(m_paths, true));
        QStringList met;
        const roadtest::RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 3, [] { kx_shell_page_register_4(); },
            [&](MainWindow *window, roadtest::RunGuard &guard) {
                kxChannelData *first = linkageroad::channelOf(switchuser::kLobby, 0);
                kxChannelData *second = linkageroad::channelOf(switchuser::kLobby, 1);
                QVERIFY(first && second);
                // Added once, while the administrator is logged in, and used for both switches.
                // The first channel is not among his rights, so its video in his session would be
                // wrong.
                QVERIFY(switchuser::addLiveOnlyViewer({qint64(second->m_nId)}, false, false));

                guard.step(QStringLiteral("the administrator's instant playback"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live && openFirstChannel(live, switchuser::kLobby));
                // The pane is kept from before the switch, because a Return in the viewer's
                // session would bring the live video back in this very pane.
                PreviewVideoFrame *frame = live->grid()->selectedFrame();
                QVERIFY(QTest::qWaitFor([&] { return frame->pane()->isFirstFrameShown(); }, 30000));
                met << QStringLiteral("administrator: instant playback plays: %1")
                           .arg(instantPlaybackFromTheBar(live) ? "yes" : "no");

                guard.step(QStringLiteral("switching to the viewer during the instant playback"));
                bool asked = switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                               switchuser::kViewerPassword);
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, switchuser::kViewer);
                met << QStringLiteral("switch: asked: %1").arg(asked ? "yes" : "no");
                // Read straight after the switch with no wait, so the playback has to be over and
                // out of sight when the switch returns.
                met << QStringLiteral("switch: instant playback plays: %1, shown: %2")
                           .arg(instantPlaybackPlays() ? "yes" : "no")
                           .arg(instantPlaybackShown() ? "yes" : "no");

                guard.step(QStringLiteral("the viewer on the live page"));
                live = showLivePage(window);
                simpPlayback *playback = PreviewVideoFrame::instantPlayback();
                // A playback that was never made counts as no button shown.
                const bool returnShown = playback && playback->returnButton()->isVisible();
                met << QStringLiteral("viewer: Return shown: %1").arg(returnShown ? "yes" : "no");
                // Expected not to happen. If the button is there, it is clicked and one more row
                // is noted; that row is not in the expected list, so the comparison fails and the
                // log tells what the button did.
                if (returnShown) {
                    hideNotice();
                    userstest::click(playback->returnButton());
                    const bool plays =
                        QTest::qWaitFor([frame] { return frame->pane()->isFirstFrameShown(); }, 10000);
                    met << QStringLiteral("viewer: Return plays the first channel live: %1, %2")
                               .arg(plays ? "yes" : "no")
                               .arg(noticeNow());
                }
                // Looked at whether or not the button was there, since the channel could be live
                // by another way. The road takes a preview status of 2 as live video playing.
                met << QStringLiteral("viewer: the first channel plays live: %1")
                           .arg(first->m_nPreviewStatus == 2 ? "yes" : "no");

                guard.step(QStringLiteral("back to the administrator"));
                (void)switchuser::switchThroughTitleBar(window, QStringLiteral("admin"),
                                                        roadtest::kAdminPassword);
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, QStringLiteral("admin"));

                guard.step(QStringLiteral("a clip of the first channel"));
                // The live video stops, so that only the player and the talk are left going.
                const QString clip = recordFirstChannelClip(window, switchuser::kLobby, &live);
                // In spite of its name the text is not a path: it is empty when the clip was made
                // and otherwise says what went wrong.
                QVERIFY2(clip.isEmpty(), qPrintable(clip));
                // Live video would make the switch ask on its own, and the question would then
                // prove nothing about the player and the talk.
                QVERIFY(QTest::qWaitFor([first] { return first->m_nPreviewStatus != 2; }, 10000));

                guard.step(QStringLiteral("the talk from the device menu"));
                DeviceIteminfo *lobby = deviceNamed(switchuser::kLobby);
                // The menu entry is matched by the client's own text for it. The row below then
                // waits for a talk session on the device, since a chosen entry does not yet mean
                // that the talk began.
                const bool talkChosen =
                    chooseDeviceMenuEntry(live, switchuser::kLobby, textById(Text::StartTalk));
                met << QStringLiteral("administrator: talk started: %1")
                           .arg(talkChosen &&
                                        QTest::qWaitFor([lobby] { return lobby->talkSession != 0; }, 10000)
                                    ? "yes"
                                    : "no");

                guard.step(QStringLiteral("the clip in the record-file player"));
                auto *files = openFromHome<Widget_FileManagement>(window, 4);
                QVERIFY(files && chooseFileChannel(files, first));
                // Exactly one recording may be listed, so that the double click on cell 0 surely
                // opens the clip just made.
                QVERIFY(searchTab(files, 1).size() == 1);
                KXPictureView *grid = files->videoPanel()->pictureView();
                QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());
                Widget_Menu_OpenVideo *player = recordPlayer(window);
                // Without a player the row reads "no" at once; otherwise a play id other than 0
                // within 15 seconds counts as playing.
                met << QStringLiteral("administrator: the record-file player plays: %1")
                           .arg(player && QTest::qWaitFor([player] { return player->playId() != 0; }, 15000)
                                    ? "yes"
                                    : "no");

                guard.step(QStringLiteral("switching to the viewer during the player and the talk"));
                asked = switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                          switchuser::kViewerPassword);
                QCOMPARE(Model_ServiceLocator::currentUser()->Name, switchuser::kViewer);
                met << QStringLiteral("switch: asked: %1").arg(asked ? "yes" : "no");
                // The player and its window are read after the switch closed them, so closing may
                // hide them but not delete them. A file count of -1 would mean that there was no
                // player at all, while the expected 0 means that its list was emptied.
                met << QStringLiteral("switch: the record-file player plays: %1, open: %2, files listed: %3")
                           .arg(player && player->playId() != 0 ? "yes" : "no")
                           .arg(window->localPlayerWindow()->isVisible() ? "yes" : "no")
                           .arg(player ? player->fileList()->count() : -1);
                // The same device record as before the switch is read, and its session has to be
                // back at 0.
                met << QStringLiteral("switch: talk on: %1").arg(lobby->talkSession != 0 ? "yes" : "no");
            });
        KX_VERIFY_ROAD_RUN(run);
        // The row about the question stands here twice, once for each switch, so its place tells
        // which of them did not ask.
        const QStringList expected{
            QStringLiteral("administrator: instant playback plays: yes"),
            QStringLiteral("switch: asked: yes"),
            QStringLiteral("switch: instant playback plays: no, shown: no"),
            QStringLiteral("viewer: Return shown: no"),
            QStringLiteral("viewer: the first channel plays live: no"),
            QStringLiteral("administrator: talk started: yes"),
            QStringLiteral("administrator: the record-file player plays: yes"),
            QStringLiteral("switch: asked: yes"),
            QStringLiteral("switch: the record-file player plays: no, open: no, files listed: 0"),
            QStringLiteral("switch: talk on: no"),
        };
        // The log gets every row before the comparison can end the slot.
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expected);
    }
};

KX_TEST(TstSwitchUserWatchRoad)
#include "tst_switch_user_watch_road.moc"
