// Recorded sound through the client's own start-up, heard on a private audio server. The gate camera
// (whose microphone hears a 500 Hz tone) is recorded from a live pane: the clip keeps the camera's
// sound. The clip is then played with its sound on the local playback page and in the record-file
// player, and the camera's own recording on the remote playback page: at the normal speed the tone
// is heard, played faster nothing is.
#include "playback/playback_support.h"
#include "client_run.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "private_pulse.h"
#include "record_file_check.h"
#include "rights_road_steps.h"
#include "sound_road.h"

#include "tree/kx_tree_view.h"

#include "files/page/kx_picture_view.h"
#include "files/page/widget_file_management.h"
#include "files/page/widget_file_search.h"
#include "files/page/widget_menu_open_video.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_video.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_volume_widget.h"

#include <QTabBar>
#include <QTabWidget>

void kx_shell_page_register_1();
void kx_shell_page_register_2();
void kx_shell_page_register_4();

namespace playbacksoundroad {

constexpr int kRoadBoundMs = 280000;
const QString kCamera = QStringLiteral("Gate camera");
constexpr int kCameraTone = 500;  // the camera's first channel
constexpr int kMicrophoneTone = 700;
// The recorded clip's length. Its sound is listened for only after the player shows it plays, the
// silence before the sound is on is heard out and the volume panel's switch is clicked: a few seconds
// of the clip go by before the listening starts, and on a busy machine many. A clip of five seconds
// was over by then and nothing was heard.
constexpr int kClipMs = 20000;

// The tone is heard, then gone once `faster` was clicked; what went wrong, or empty.
QString heardAtNormalSpeedOnly(const kxtest::PrivatePulse &pulse, QAbstractButton *faster,
                               const QString &where)
{
    if (!pulse.waitForTone(kCameraTone))
        return QStringLiteral("%1: the recording's %2 Hz was not heard (heard %3 Hz)")
            .arg(where)
            .arg(kCameraTone)
            .arg(pulse.heardTone());
    userstest::click(faster);
    if (!QTest::qWaitFor([&] { return pulse.heardTone() == 0.0; }, 15000))
        return QStringLiteral("%1: sound was still heard played faster").arg(where);
    return QString();
}

// Turns a volume panel's sound on with its switch, the panel opened by `opener` when closed.
bool soundOn(QAbstractButton *opener, KxVolumeWidget *panel)
{
    if (!panel)
        return false;
    if (!panel->isVisible())
        userstest::click(opener);
    if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000))
        return false;
    if (!panel->isSoundOn())
        userstest::click(panel->soundButton());
    return panel->isSoundOn();
}

// Records a few seconds of the camera's live pane; the clip's path, or empty.
QString recordLive(MainWindow *window, const kxtest::PrivatePulse &pulse)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (!live || !roadtest::openFirstChannel(live, kCamera))
        return QString();
    PreviewVideo *pane = roadtest::paneAt(live, 0);
    if (!QTest::qWaitFor([pane] { return pane && pane->isFirstFrameShown(); }, 30000))
        return QString();
    // The live pane's sound stays off: the recording keeps the sound whether it is heard or not.
    if (pulse.heardTone() != 0.0)
        return QString();
    return roadtest::recordFromPane(pane, kClipMs);
}

// The clip on the local playback page, played with its sound; what went wrong, or empty.
QString localPlayback(MainWindow *window, const QString &clip, const kxtest::PrivatePulse &pulse)
{
    QString failure;
    Widget_LocalPlayback *page = lpbroadsteps::playClipToday(window, kCamera, clip, &failure);
    if (!page)
        return failure;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    if (!lpbsteps::playsOn(pane))
        return QStringLiteral("the clip did not play");
    if (pulse.heardTone() != 0.0)
        return QStringLiteral("local playback: sound was heard before it was turned on");
    if (!soundOn(page->button(QStringLiteral("m_pBtnSound")), page->volumeWidget()))
        return QStringLiteral("local playback: the volume panel did not turn the sound on");
    failure = heardAtNormalSpeedOnly(pulse, page->button(QStringLiteral("m_pBtnFaster")),
                                     QStringLiteral("local playback"));
    userstest::click(page->button(QStringLiteral("m_pBtnStop")));
    return failure;
}

// The camera's channel chosen on the file management page, its recordings of the last hour searched
// and the first opened in the record-file player, played with its sound; what went wrong, or empty.
QString recordFilePlayer(MainWindow *window, const kxtest::PrivatePulse &pulse)
{
    userstest::click(window->titleBar()->tabAt(0));
    userstest::click(window->homePage()->tile(4));
    auto *page = roadtest::findIn<Widget_FileManagement>(window);
    if (!page || !QTest::qWaitFor([&] { return page->isVisible(); }, 10000))
        return QStringLiteral("the file management page did not open");
    KxTreeView *view = page->treeView();
    kxChannelData *channel = lpbroadsteps::firstChannel(kCamera);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    if (!channel || !proxy)
        return QStringLiteral("the file management page has no channel tree");
    const QModelIndex row = proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel));
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        view->expand(up);
    view->scrollTo(row);
    QTabWidget *tabs = page->tabWidget();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    Widget_FileSearch *clipsTab = page->videoPanel();
    const QString unchosen = clipsTab->channelLabel()->text();
    // An opening row animates and takes no clicks until it is done: clicked until chosen.
    (void)QTest::qWaitFor(
        [&] {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
            return clipsTab->channelLabel()->text() != unchosen;
        },
        10000);
    clipsTab->startEdit()->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
    userstest::click(clipsTab->searchButton());
    KXPictureView *clipGrid = clipsTab->pictureView();
    if (!QTest::qWaitFor([&] { return !clipGrid->pictures().isEmpty(); }, 30000))
        return QStringLiteral("the file management page did not find the clip");
    QTest::mouseDClick(clipGrid, Qt::LeftButton, {}, clipGrid->cellRect(0).center());
    Dialog_Base *frame = window->localPlayerWindow();
    auto *player = frame ? qobject_cast<Widget_Menu_OpenVideo *>(frame->contentWidget()) : nullptr;
    if (!player || !frame->isVisible() || player->playId() == 0 ||
        !QTest::qWaitFor([&] { return !player->playedTime().isEmpty(); }, 20000))
        return QStringLiteral("the record-file player did not play the clip");
    QString failure;
    if (!soundOn(player->button(QStringLiteral("soundBtn")), player->volumeWidget()))
        failure = QStringLiteral("record-file player: the volume panel did not turn the sound on");
    else
        failure = heardAtNormalSpeedOnly(pulse, player->button(QStringLiteral("fastBtn")),
                                         QStringLiteral("record-file player"));
    frame->closeDialog();
    return failure;
}

// The camera's recording of today on the remote playback page, played with its sound; what went
// wrong, or empty.
QString remotePlayback(MainWindow *window, const kxtest::PrivatePulse &pulse)
{
    auto *page = roadtest::openFromHome<Widget_Playback>(window, 1);
    if (!page)
        return QStringLiteral("the remote playback page did not open");
    kxChannelData *channel = lpbroadsteps::firstChannel(kCamera);
    if (!channel || !qobject_cast<QAbstractProxyModel *>(page->channelTree()->model()))
        return QStringLiteral("the remote playback page has no channel tree");
    if (!rightsroadsteps::tickPlaybackChannel(page, channel))
        return QStringLiteral("the camera's channel did not get ticked");
    KxCalendar *calendar = page->calendar();
    KxCalendarButton *today = nullptr;
    for (int i = 0; i < 42 && !today; ++i) {
        if (calendar->cell(i) && calendar->cell(i)->date == QDate::currentDate())
            today = calendar->cell(i);
    }
    if (!today)
        return QStringLiteral("the calendar does not show today");
    QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
    if (!QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000))
        return QStringLiteral("the day's search did not end");
    userstest::click(page->button("m_pBtnPlay"));
    Widget_Playback_Video *pane = page->panes().value(0);
    if (!pane || !QTest::qWaitFor([pane] { return pane->isPlaying() && !pane->timeText().isEmpty(); }, 30000))
        return QStringLiteral("the camera's recording did not play");
    if (pulse.heardTone() != 0.0)
        return QStringLiteral("remote playback: sound was heard before it was turned on");
    if (!soundOn(page->button("m_pBtnSound"), page->volumeWidget()))
        return QStringLiteral("remote playback: the volume panel did not turn the sound on");
    QString failure =
        heardAtNormalSpeedOnly(pulse, page->button("m_pBtnFaster"), QStringLiteral("remote playback"));
    userstest::click(page->button("m_pBtnStop"));
    return failure;
}

}  // namespace playbacksoundroad

using namespace playbacksoundroad;

class TstPlaybackSoundRoad : public roadtest::RoadTest {
    Q_OBJECT
    std::unique_ptr<kxtest::PrivatePulse> m_pulse;

    // Starts the client, adds the camera and runs the steps; what went wrong, or empty.
    QString run(std::function<QString(MainWindow *, roadtest::RunGuard &)> steps)
    {
        if (!roadtest::prepareProcess(m_paths, true))
            return QStringLiteral("the installation failed");
        roadtest::answerWizardAndLogin();
        QString failure;
        roadtest::RunGuard guard(kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the camera"));
            if (!roadtest::addDeviceFromHome(window, kCamera, QStringLiteral("192.168.1.65")))
                failure = QStringLiteral("no device page");
            else if (!QTest::qWaitFor([] { return roadtest::deviceOnline(kCamera); }, 30000))
                failure = QStringLiteral("the camera did not log in");
            if (failure.isEmpty())
                failure = steps(window, guard);
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runSessionWith([] {
            kx_shell_page_register_1();
            kx_shell_page_register_2();
            kx_shell_page_register_4();
        });
        if (guard.fired())
            return guard.report();
        if (result != 0)
            return QStringLiteral("the client ended with %1").arg(result);
        return failure;
    }

private slots:
    void initTestCase()
    {
        roadtest::RoadTest::initTestCase();
        KX_REQUIRE_PULSEAUDIO();
        // Today's recordings are drawn whole, whatever the hour the test runs (the simulated devices'
        // clock stands at the day's end in the tests).
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        m_pulse = std::make_unique<kxtest::PrivatePulse>(kMicrophoneTone);
        QString why;
        QVERIFY2(m_pulse->start(&why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_pulse.reset();
        roadtest::RoadTest::cleanupTestCase();
    }

    // A clip recorded from the live pane keeps the camera's sound; the local playback page and the
    // record-file player play it, and the remote playback page the camera's own recording, with
    // their sound at the normal speed only.
    void recordedSoundIsHeardAtNormalSpeedOnly()
    {
        recordtest::FileCheck check;
        const QString failure = run([&](MainWindow *window, roadtest::RunGuard &guard) {
            guard.step(QStringLiteral("recording from the live pane"));
            const QString clip = recordLive(window, *m_pulse);
            if (clip.isEmpty())
                return QStringLiteral("no clip was recorded from the live pane");
            check = recordtest::checkRecordFile(clip);
            guard.step(QStringLiteral("the clip on the local playback page"));
            QString failed = localPlayback(window, clip, *m_pulse);
            if (failed.isEmpty()) {
                guard.step(QStringLiteral("the clip in the record-file player"));
                failed = recordFilePlayer(window, *m_pulse);
            }
            if (failed.isEmpty()) {
                guard.step(QStringLiteral("the remote playback page"));
                failed = remotePlayback(window, *m_pulse);
            }
            return failed;
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The camera sends A-law at 8 kHz; the clip recorded, all of it with its sound.
        soundroad::verifyClipSound(check, kxmedia::Codec::G711A, kCameraTone);
    }
};

KX_TEST(TstPlaybackSoundRoad)
#include "tst_playback_sound_road.moc"
