// The channel rights whose roads start from a pane, a search, an alarm or a file, as the users who
// hold them meet those roads: the administrator saves pictures and clips of a recorder's first
// channel, has its motion recorded and popped up, and puts it on an e-map and in a tour; then users
// are made who hold live view with one more channel right (PTZ control and instant playback start
// from a live pane), and one who holds playback with download (a download starts from a search).
// Each, after a switch through the title bar and at a start of his own, takes every road he can
// reach: the alarm pop-up, the e-map's camera window, the tour, PTZ from the panel, instant playback
// from the pane's bar, the download of the searched records, the alarm panel's recording, and a
// recording or a picture of the file page played, copied and deleted. A road of his rights works;
// every other one refuses.
#include "alarm_linkage_steps.h"
#include "channel_rights_roads.h"
#include "live_window_steps.h"
#include "picture_panel_steps.h"
#include "tour_plan_steps.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/alarm_tablemodel.h"
#include "alarms/video/alarm_linkage.h"
#include "liveview/panes/instant_playback.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "liveview/page/cruise_setting.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "ptz/ptz_control_widget.h"
#include "ptz/ptz_push_button.h"
#include "shell/alarm_panel_dock.h"
#include "tree/dev_msg_distributor.h"
#include "widgets/kx_file_dialog.h"

#include <QFileDialog>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

void kx_shell_page_register_1();
void kx_shell_page_register_2();
void kx_shell_page_register_4();
void kx_shell_page_register_7();
void kx_shell_page_register_8();
void kx_shell_page_register_9();
void kx_shell_page_register_13();

namespace channelrightpairs {

using namespace channelrightsroads;
using linkageroad::channelOf;

constexpr int kLive = KXChannelRight::LiveView;
constexpr int kPlayback = KXChannelRight::Playback;

// The PTZ panel of the live page moves the camera of the pane that shows the channel; whether the
// recorder was sent the move.
bool ptzFromThePanel(MainWindow *window, kxChannelData *channel, QString *notice)
{
    if (!liveFromTree(window, channel, notice))
        return false;
    KXPreview *live = roadtest::showLivePage(window);
    PTZControlWidget *panel = live->ptzControl();
    if (!panel->isVisible())
        userstest::click(live->findChild<QPushButton *>(QStringLiteral("m_pBtnPTZ")));
    if (!QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000)) {
        *notice = QStringLiteral("no PTZ panel");
        return false;
    }
    const int sent = kxsim::WorldControl::instance().journal(QStringLiteral("ptz")).size();
    QTest::mousePress(panel->disc(), Qt::LeftButton, {}, QPoint(72, 22));
    QTest::mouseRelease(panel->disc(), Qt::LeftButton, {}, QPoint(72, 22));
    const bool moved = QTest::qWaitFor(
        [sent] { return kxsim::WorldControl::instance().journal(QStringLiteral("ptz")).size() > sent; },
        3000);
    *notice = noticeNow();
    return moved;
}

const QString kNoInstantPlayback = QStringLiteral("the pane's bar offers no instant playback");

// The instant playback button of the pane's bar, under the pointer over the pane that shows the
// channel; whether the pane then plays the channel's last minutes. Its return button gives live
// video back.
bool instantPlaybackFromThePane(MainWindow *window, kxChannelData *channel, QString *notice)
{
    if (!liveFromTree(window, channel, notice))
        return false;
    KXVideoScreen *grid = roadtest::showLivePage(window)->grid();
    VideoControlBarManager *bar = grid->controlBarManager();
    if (!picturepanel::overPane(grid, grid->selectedFrame())) {
        *notice = QStringLiteral("no bar over the pane");
        return false;
    }
    if (!bar->playbackButton()->isVisible() || !bar->playbackButton()->isEnabled()) {
        *notice = kNoInstantPlayback;
        return false;
    }
    userstest::click(bar->playbackButton());
    simpPlayback *playback = nullptr;
    const bool plays = QTest::qWaitFor(
        [&] {
            playback = PreviewVideoFrame::instantPlayback();
            return playback && playback->playbackSession() != 0 && !playback->segments().isEmpty();
        },
        20000);
    *notice = noticeNow();
    if (playback)
        userstest::click(playback->returnButton());
    return plays;
}

const QString kNoDownload = QStringLiteral("the Download button is disabled");

// The Download button of the remote playback page under the searched channel's pane; whether the
// download dialog then lists its records (it is closed again).
bool downloadTheRecords(MainWindow *window, kxChannelData *channel, QString *notice)
{
    return playbackSearch(window, channel, notice, [](Widget_Playback *page, QString *notice) {
        Widget_Playback_Video *pane = page->panes().value(0);
        if (!pane)
            return false;
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        SSToolButton *download = page->button("m_pBtnDownload");
        if (!download->isEnabled()) {
            *notice = kNoDownload;
            return false;
        }
        auto listed = std::make_shared<int>(-1);
        auto waiting = std::make_shared<bool>(true);
        userstest::whenModal<Widget_Playback_DownloadRecord_File>(
            [listed, waiting](Widget_Playback_DownloadRecord_File *dialog) {
                if (!*waiting)
                    return;
                *listed = dialog->model()->rowCount();
                if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
                    frame->reject();
            });
        userstest::click(download);
        (void)QTest::qWaitFor([listed] { return *listed >= 0; }, 10000);
        *waiting = false;
        *notice = noticeNow();
        return *listed > 0;
    });
}

// The motion of the channel raised in the world and ended again; whether its alarm pop-up played
// meanwhile (it is put away with Escape). The pop-up is live video that comes by itself: refused, the
// alarm's row and sound come without it and no notice.
bool alarmPopup(MainWindow *, kxChannelData *channel, QString *notice)
{
    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    kxsim::WorldControl &world = kxsim::WorldControl::instance();
    if (!alarms || !QTest::qWaitFor([&] { return !alarms->isOpen(channel->m_nId, 0); }, 15000)) {
        *notice = QStringLiteral("the last motion did not end");
        return false;
    }
    world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, true);
    bool plays = false;
    if (QTest::qWaitFor([&] { return alarms->isOpen(channel->m_nId, 0); }, 15000))
        plays = QTest::qWaitFor(&livewindows::popupPlays, 10000);
    else
        *notice = QStringLiteral("no alarm row");
    world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, false);
    if (notice->isEmpty())
        *notice = noticeNow();
    if (AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
        linkage && linkage->popupDialog()->isVisible())
        QTest::keyClick(linkage->popupDialog(), Qt::Key_Escape);
    return plays;
}

// A double click on the channel's camera on the e-map "Lobby" in preview mode; whether its camera
// window plays (it is closed again).
bool cameraWindow(MainWindow *window, kxChannelData *, QString *notice)
{
    KXConfigEmapWidget *map = livewindows::openMap(window, QStringLiteral("Lobby"));
    if (!map) {
        *notice = QStringLiteral("no map");
        return false;
    }
    KXEditEmapWidget *canvas = map->canvas();
    if (!map->previewButton()->isChecked())
        userstest::click(map->previewButton());
    if (canvas->objectWidgets().isEmpty()) {
        *notice = QStringLiteral("no camera on the map");
        return false;
    }
    QWidget *icon = canvas->objectWidgets().first()->iconArea();
    QTest::mouseDClick(icon, Qt::LeftButton, {}, icon->rect().center());
    (void)QTest::qWaitFor(
        [&] { return !canvas->liveDialogs().isEmpty() || noticeNow() != QLatin1String("none"); }, 15000);
    const bool plays = !canvas->liveDialogs().isEmpty() &&
                       QTest::qWaitFor([&] { return livewindows::cameraWindowPlays(canvas); }, 20000);
    *notice = noticeNow();
    for (Dialog_Base *dialog : canvas->liveDialogs())
        dialog->closeDialog();
    return plays;
}

const QString kTour = QStringLiteral("Lobby tour");

// A tour plan of one view, the channel alone, made on the tour settings page; whether the plan holds
// it.
bool addTourOf(MainWindow *window, kxChannelData *channel)
{
    auto *tours = roadtest::openFromHome<CruiseSetting>(window, 8);
    if (!tours)
        return false;
    tourplan::answerName(kTour);
    userstest::click(tours->addButton());
    KXCruisePlanList *list = tours->planList();
    KXCruisePlanListItem *row = nullptr;
    for (int r = 0; r < list->count() && !row; ++r)
        if (list->itemWidgetAt(r)->name() == kTour)
            row = list->itemWidgetAt(r);
    if (!row)
        return false;
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    tourplan::answerTask(QStringLiteral("Lobby"), 0, {qint64(channel->m_nId)});
    QTest::mouseClick(tours->taskArea()->addTile(), Qt::LeftButton);
    auto *plans = Model_ServiceLocator::service<KXCruisePlans>();
    for (KXCruisePlan *plan : plans ? plans->plans : QList<KXCruisePlan *>())
        if (plan->name == kTour)
            return plan->views.size() == 1;
    return false;
}

// The live page's tour of that plan, from an empty grid; whether its first pane shows the channel.
// The tour is stopped again. A view skips what the user may not watch, without a word.
bool tourOfTheChannel(MainWindow *window, kxChannelData *channel, QString *notice)
{
    KXPreview *live = roadtest::showLivePage(window);
    auto *plans = live ? live->findChild<QComboBox *>(QStringLiteral("m_pComSwitch")) : nullptr;
    auto *start = live ? live->findChild<QToolButton *>(QStringLiteral("m_pBtnAutoSwitchScreen")) : nullptr;
    if (!plans || !start || plans->findText(kTour) < 0) {
        *notice = QStringLiteral("no tour plan");
        return false;
    }
    userstest::click(live->findChild<QToolButton *>(QStringLiteral("m_pBtnStopAll")));
    plans->setCurrentIndex(plans->findText(kTour));
    hideNotice();
    userstest::click(start);
    const auto shown = [&] {
        PreviewVideo *pane = roadtest::paneAt(live, 0);
        return pane && pane->channel() && pane->channel()->id() == qint64(channel->m_nId) &&
               pane->isFirstFrameShown();
    };
    const bool running = live->tourRunning();
    const bool works = running && QTest::qWaitFor(shown, running ? 20000 : 0);
    *notice = running ? noticeNow() : QStringLiteral("the tour did not start, ") + noticeNow();
    if (live->tourRunning())
        userstest::click(start);
    return works;
}

const QString kNoClip = QStringLiteral("the clip button is disabled");

// The clip button of the remote playback page while the searched channel's pane plays, which marks
// the clip, and again, which opens the clip's download dialog; whether it opened (it is closed).
bool clipTheRecords(MainWindow *window, kxChannelData *channel, QString *notice)
{
    return playbackSearch(window, channel, notice, [](Widget_Playback *page, QString *notice) {
        Widget_Playback_Video *pane = page->panes().value(0);
        if (!pane)
            return false;
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        SSToolButton *clip = page->button("m_pBtnClipVideo");
        if (!clip->isEnabled()) {
            *notice = kNoClip;
            return false;
        }
        userstest::click(page->button("m_pBtnPlay"));
        if (!QTest::qWaitFor([pane] { return pane->isPlaying(); }, 20000)) {
            *notice = QStringLiteral("the pane does not play");
            return false;
        }
        userstest::click(clip);
        if (!page->timeLine()->isClipMode()) {
            *notice = QStringLiteral("no clip marks, ") + noticeNow();
            return false;
        }
        auto opened = std::make_shared<bool>(false);
        auto waiting = std::make_shared<bool>(true);
        userstest::whenModal<Widget_Playback_DownloadRecord_Cut>(
            [opened, waiting](Widget_Playback_DownloadRecord_Cut *dialog) {
                if (!*waiting)
                    return;
                *opened = true;
                if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
                    frame->reject();
            });
        userstest::click(clip);
        (void)QTest::qWaitFor([opened] { return *opened; }, 10000);
        *waiting = false;
        *notice = noticeNow();
        userstest::click(page->button("m_pBtnStop"));
        return *opened;
    });
}

// A click in the recording column of the channel's alarm row of the alarm panel; whether the local
// player then shows the recording (it is closed again).
bool alarmRecording(MainWindow *window, kxChannelData *channel, QString *notice)
{
    auto *table = roadtest::findIn<alarm_tableview>(window, QStringLiteral("alarmTable"));
    if (!table)
        return false;
    // The channel's motion, recorded by its linkage until the recording is over, and ended.
    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    AlarmLinkageEngine *linkage = AlarmLinkageEngine::instance();
    kxsim::WorldControl &world = kxsim::WorldControl::instance();
    if (!alarms || !linkage || !QTest::qWaitFor([&] { return !alarms->isOpen(channel->m_nId, 0); }, 15000)) {
        *notice = QStringLiteral("the last motion did not end");
        return false;
    }
    world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, true);
    const bool recorded = QTest::qWaitFor(
        [&] {
            const QString file = linkage->recordPath(channel->m_nId);
            return !file.isEmpty() && QFileInfo(file).size() > 0;
        },
        20000);
    (void)QTest::qWaitFor([&] { return !linkage->isRecording(channel->m_nId); }, 20000);
    world.raiseAlarm(QStringLiteral("nvr-lobby"), 0, kxsim::AlarmKind::Motion, false);
    if (!recorded) {
        *notice = QStringLiteral("the alarm was not recorded");
        return false;
    }
    if (!table->isVisible())
        userstest::click(window->statusBar()->hideButton());
    if (!QTest::qWaitFor([table] { return table->isVisible(); }, 10000)) {
        *notice = QStringLiteral("the alarm panel does not open");
        return false;
    }
    // The row of the alarm's start, which holds its recording.
    QModelIndex cell;
    for (int r = 0; r < table->model()->rowCount() && !cell.isValid(); ++r) {
        const QModelIndex first = table->model()->index(r, 0);
        const alarm_modelitem *record =
            alarms ? alarms->recordBySerial(first.data(alarm_tablemodel::kRecordRole).toULongLong())
                   : nullptr;
        if (record && record->channelId == channel->m_nId && !record->recordPath.isEmpty())
            cell = first.sibling(r, 5);
    }
    if (!cell.isValid()) {
        *notice = QStringLiteral("no recorded alarm row");
        return false;
    }
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    const bool shown = QTest::qWaitFor(
        [window] { return window->localPlayerWindow() && window->localPlayerWindow()->isVisible(); }, 5000);
    *notice = noticeNow();
    if (window->localPlayerWindow())
        window->localPlayerWindow()->closeDialog();
    userstest::click(window->statusBar()->hideButton());
    return shown;
}

// The first file of the listed tab, chosen with a click.
QString chooseFirst(Widget_FileSearch *panel)
{
    KXPictureView *grid = panel->pictureView();
    const QString first = grid->pictures().value(0);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());
    return first;
}

// A double click on the first file; whether the local player shows it.
bool playFirstFile(MainWindow *window, Widget_FileSearch *panel, QString *notice)
{
    KXPictureView *grid = panel->pictureView();
    QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());
    const bool shown = QTest::qWaitFor(
        [window] { return window->localPlayerWindow() && window->localPlayerWindow()->isVisible(); }, 5000);
    *notice = noticeNow();
    if (window->localPlayerWindow())
        window->localPlayerWindow()->closeDialog();
    return shown;
}

// Save As with the first file chosen; whether it asks where to (the question is turned down).
bool copyFirstFile(Widget_FileManagement *page, Widget_FileSearch *panel, QString *notice)
{
    (void)chooseFirst(panel);
    bool asked = false;
    KXFileDialog::answerHook() = [&asked](QFileDialog *dialog) {
        asked = true;
        static_cast<QDialog *>(dialog)->reject();
    };
    userstest::click(page->saveAsButton());
    KXFileDialog::answerHook() = nullptr;
    *notice = noticeNow();
    return asked;
}

// Delete with the first file chosen; whether the file is gone.
bool deleteFirstFile(Widget_FileManagement *page, Widget_FileSearch *panel, QString *notice)
{
    const QString file = chooseFirst(panel);
    userstest::click(page->deleteButton());
    (void)QTest::qWaitFor([page] { return !page->work()->isBusy(); }, 20000);
    *notice = noticeNow();
    return !file.isEmpty() && !QFileInfo::exists(file);
}

// The file page's tab (0 pictures, 1 recordings) searched for the channel and the action taken on
// its first file.
Road fileRoad(const char *name, int tab, int action)
{
    const int right = tab == 0 ? KXChannelRight::Capture : KXChannelRight::LocalPlayBack;
    return {name, right, [tab, action](MainWindow *w, kxChannelData *c, QString *n) {
                return filesListed(
                    w, c, tab, n,
                    [w, action](Widget_FileManagement *page, Widget_FileSearch *panel, QString *notice) {
                        switch (action) {
                            case 0:
                                return playFirstFile(w, panel, notice);
                            case 1:
                                return copyFirstFile(page, panel, notice);
                            default:
                                return deleteFirstFile(page, panel, notice);
                        }
                    });
            }};
}

// Every road of these rights.
const QList<Road> &roads()
{
    static const QList<Road> all = [] {
        QList<Road> all{
            {"live: the alarm pop-up", kLive, &alarmPopup, false, {}, QStringLiteral("none")},
            {"live: the e-map's camera window", kLive, &cameraWindow},
            {"live: the tour", kLive, &tourOfTheChannel, false, {}, QStringLiteral("none")},
            {"live: PTZ from the panel", KXChannelRight::PTZControl, &ptzFromThePanel, false, {kLive}},
            {"playback: instant playback from the pane's bar",
             kPlayback,
             &instantPlaybackFromThePane,
             false,
             {kLive},
             kNoInstantPlayback},
            {"download: a clip of the searched records",
             KXChannelRight::DownloadRecord,
             &clipTheRecords,
             false,
             {kPlayback},
             kNoClip},
            {"download: the searched records",
             KXChannelRight::DownloadRecord,
             &downloadTheRecords,
             false,
             {kPlayback},
             kNoDownload},
        };
        all << Road{"alarm: the panel's recording", KXChannelRight::LocalPlayBack, &alarmRecording};
        all << fileRoad("files: a recording played", 1, 0) << fileRoad("files: a recording copied", 1, 1)
            << fileRoad("files: a picture copied", 0, 1) << fileRoad("files: a recording deleted", 1, 2)
            << fileRoad("files: a picture deleted", 0, 2);
        return all;
    }();
    return all;
}

// Live view with each other channel right, and playback with download.
const QList<QList<int>> kUsers{{kLive},
                               {kLive, KXChannelRight::PTZControl},
                               {kLive, kPlayback},
                               {kLive, KXChannelRight::Capture},
                               {kLive, KXChannelRight::LocalPlayBack},
                               {kPlayback, KXChannelRight::DownloadRecord}};

void registerPairPages()
{
    kx_shell_page_register_13();
    kx_shell_page_register_9();
    kx_shell_page_register_8();
    kx_shell_page_register_7();
    kx_shell_page_register_4();
    kx_shell_page_register_1();
    kx_shell_page_register_2();
}

}  // namespace channelrightpairs

using namespace channelrightpairs;
using namespace roadtest;

class TstChannelRightPairsRoad : public roadtest::RoadTest {
    Q_OBJECT

    AlarmLinkageEngine::Timings m_savedTimings;

private slots:
    void initTestCase()
    {
        RoadTest::initTestCase();
        // The alarm's recording is over soon.
        m_savedTimings = AlarmLinkageEngine::timings();
        AlarmLinkageEngine::timings().recordMs = 4000;
    }
    void cleanupTestCase()
    {
        AlarmLinkageEngine::timings() = m_savedTimings;
        RoadTest::cleanupTestCase();
    }

    // The administrator's first start: the recorder, pictures and clips of its first channel, the
    // channel's motion recorded and popped up, an e-map and a tour of it, and the users.
    void administratorPreparesTheChannel()
    {
        QVERIFY(prepareProcess(m_paths, true));
        const roadtest::RoadRun run = switchuser::runWithLobby(
            kRunBoundMs * 2, &registerPairPages, [&](MainWindow *window, roadtest::RunGuard &guard) {
                kxChannelData *first = channelOf(switchuser::kLobby, 0);
                QVERIFY(first);

                guard.step(QStringLiteral("pictures and clips of the first channel"));
                KXPreview *live = showLivePage(window);
                QVERIFY(live && openFirstChannel(live, switchuser::kLobby));
                PreviewVideo *pane = paneAt(live, 0);
                QVERIFY(QTest::qWaitFor([&] { return pane && pane->isFirstFrameShown(); }, 30000));
                // Each user who may delete them deletes one picture and one clip at each start.
                for (int i = 0; i < 3; ++i) {
                    const qint64 second = QDateTime::currentSecsSinceEpoch();
                    (void)QTest::qWaitFor([second] { return QDateTime::currentSecsSinceEpoch() > second; },
                                          3000);
                    pane->capturePicture();
                    QVERIFY(!recordFromPane(pane, 1500).isEmpty());
                }

                guard.step(QStringLiteral("the first channel's motion recorded and popped up"));
                auto *config = openFromHome<Widget_AlarmConfig>(window, 7);
                QVERIFY(config);
                QVERIFY(QTest::qWaitFor([&] { return kxChannelAlarm::config(first->m_nId, 0); }, 15000));
                QVERIFY(linkageroad::saveLinkage(config, first, Widget_AlarmConfig::Record));
                QVERIFY(linkageroad::saveLinkage(config, first, Widget_AlarmConfig::Popup));
                if (!DevMsgDistributor::shared()->popupEnabled())
                    userstest::click(window->statusBar()->popupButton());
                QVERIFY(DevMsgDistributor::shared()->popupEnabled());

                guard.step(QStringLiteral("the e-map of the first channel"));
                QTemporaryDir pictures;
                const QString plan = livewindows::writePlan(pictures.path());
                QVERIFY(!plan.isEmpty());
                QVERIFY(livewindows::addMapWithCamera(window, first, plan));
                guard.step(QStringLiteral("a tour of the first channel"));
                QVERIFY(addTourOf(window, first));

                // Every user may open the e-maps; every second one is given his rights by Modify
                // User.
                guard.step(QStringLiteral("the users made on the account page"));
                for (int i = 0; i < kUsers.size(); ++i) {
                    const QString made = switchuser::addUserWithChannelRights(
                        window, userOf(kUsers.at(i)), kPassword, {qint64(first->m_nId)}, kUsers.at(i), true,
                        false, i % 2 ? switchuser::GivenBy::ModifyUser : switchuser::GivenBy::AddUser);
                    QVERIFY2(made.isEmpty(), qPrintable(made));
                }
            });
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    }

    // Each user, once switched to through the title bar from the administrator, and once logging in
    // at a start of his own; three users to a test function, so that a function that starts the
    // client for each of its users stays well inside the time a test function may take.
    void firstUsersAfterASwitch_data() { userRows(0, 3); }
    void firstUsersAfterASwitch() { takeRoadsAs(true); }
    void lastUsersAfterASwitch_data() { userRows(3, 6); }
    void lastUsersAfterASwitch() { takeRoadsAs(true); }
    void firstUsersAtAStart_data() { userRows(0, 3); }
    void firstUsersAtAStart() { takeRoadsAs(false); }
    void lastUsersAtAStart_data() { userRows(3, 6); }
    void lastUsersAtAStart() { takeRoadsAs(false); }

private:
    static void userRows(int from, int to)
    {
        QTest::addColumn<QList<int>>("rights");
        for (int i = from; i < to && i < kUsers.size(); ++i)
            QTest::newRow(qPrintable(userOf(kUsers.at(i)))) << kUsers.at(i);
    }

    // The row's user takes every road he reaches, switched to from the administrator or logged in at
    // the start.
    void takeRoadsAs(bool switched)
    {
        QFETCH(QList<int>, rights);
        QVERIFY(prepareProcess(m_paths, true));
        // A user takes up to a dozen roads in one run (about 25 s on a quiet machine).
        const UserRun run = runUserRoads(
            roads(), rights, switched, kRunBoundMs * 5 / 2,
            [] { return deviceOnline(switchuser::kLobby) ? channelOf(switchuser::kLobby, 0) : nullptr; },
            &registerPairPages);
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QCOMPARE(run.met, expectedFor(roads(), {rights}, run.channelName));
    }
};

KX_TEST(TstChannelRightPairsRoad)
#include "tst_channel_right_pairs_road.moc"
