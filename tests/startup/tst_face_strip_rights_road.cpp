// The players of the face pages play recordings, so they follow the playback right of their channel:
// the administrator adds the AI recorder and sets its face alarms, then a user who holds live view
// and playback on its first channel and one who holds live view alone, after a switch through the
// title bar and at a start of their own, choose "Remote playback" on the face strip's card of a face
// the recorder reports there, play a hit of the face search page (small and full screen), and play
// a person's appearance on the attendance page (its small player and full screen).
#include "attendance_steps.h"
#include "channel_rights_roads.h"
#include "face_search_steps.h"
#include "face_strip_steps.h"

#include "face/strip/kx_face_playback_widget.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/widget_playback_video.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"

void kx_shell_page_register_5();
void kx_shell_page_register_7();
void kx_shell_page_register_9();
void kx_shell_page_register_16();

namespace facestriprights {

using namespace channelrightsroads;
using namespace facestrip;

const QString kFaceRecorder = QStringLiteral("Reception AI");
const QString kFaceRecorderId = QStringLiteral("nvr-ai");

kxChannelData *firstFaceChannel()
{
    const QList<kxChannelData *> channels = roadtest::channelsOf(kFaceRecorder);
    return channels.isEmpty() ? nullptr : channels.first();
}

// The strip opened beside the live grid, a stranger seen by the channel's camera, and "Remote
// playback" chosen on the stranger's card; whether the card's player then plays (it is closed).
bool faceCardPlayback(MainWindow *window, kxChannelData *, QString *notice)
{
    KXPreview *page = roadtest::showLivePage(window);
    QToolButton *button = page ? faceButton(page) : nullptr;
    if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, 10000)) {
        *notice = QStringLiteral("no face-alarm strip");
        return false;
    }
    KXFaceAlarmReport *strip = page->grid()->faceStrip();
    PreViewFaceList *list = strip->faceList();
    if (!strip->isVisible())
        userstest::click(button);
    if (!QTest::qWaitFor([strip] { return strip->isVisible(); }, 5000)) {
        *notice = QStringLiteral("the strip did not open");
        return false;
    }
    const int before = list->count();
    kxsim::WorldControl::instance().raiseFaceMatch(kFaceRecorderId, 0, -1);
    if (!QTest::qWaitFor([&] { return list->count() > before; }, 30000)) {
        *notice = QStringLiteral("no card came");
        return false;
    }
    hideNotice();
    chooseInMenuWhenShown(textById(Text::RemotePlayback));
    rightClickCard(list, 0);
    const bool plays = QTest::qWaitFor(
                           [list] {
                               return (list->openPlayerFrame() && list->openPlayerFrame()->isVisible() &&
                                       list->openPlayer() && list->openPlayer()->isPlaying()) ||
                                      noticeNow() != QLatin1String("none");
                           },
                           30000) &&
                       list->openPlayer() && list->openPlayer()->isPlaying();
    *notice = noticeNow();
    if (list->openPlayerFrame())
        list->openPlayerFrame()->close();
    return plays;
}

// The face search page's search of the channel, its first hit picked and played; whether the hit
// player plays. With `large`, the player's full-screen button then decides, whether the full-screen
// player plays (its window is closed again).
bool faceSearchHit(MainWindow *window, QString *notice, bool large)
{
    KXFaceID *page = facesearch::searchFirstChannelSinceYesterday(window);
    if (!page || !QTest::qWaitFor([page] { return !page->resultGrid()->cards().isEmpty(); }, 60000)) {
        *notice = QStringLiteral("no hits");
        return false;
    }
    hideNotice();
    KXFacePlaybackWidget *player = facesearch::playFirstHit(page);
    const auto playsOrRefused = [](KXFacePlaybackWidget *p) {
        return (p && p->isPlaying()) || noticeNow() != QLatin1String("none");
    };
    (void)QTest::qWaitFor([&] { return playsOrRefused(player); }, 30000);
    bool plays = player->isPlaying();
    *notice = noticeNow();
    if (large) {
        hideNotice();
        userstest::click(player->fullScreenButton());
        (void)QTest::qWaitFor([&] { return playsOrRefused(page->fullScreenPlayer()); }, 30000);
        plays = page->fullScreenPlayer() && page->fullScreenPlayer()->isPlaying();
        *notice = noticeNow();
        if (auto *frame = qobject_cast<Dialog_Base *>(page->fullScreenWindow()))
            userstest::click(frame->titleBar()->closeButton());
        (void)QTest::qWaitFor([&] { return !page->fullScreenWindow(); }, 10000);
    }
    if (player->isPlaying())
        userstest::click(player->stopButton());
    return plays;
}

// The attendance page's search of the recorder's last week and the first appearance of its first
// person on the user's channel clicked; whether the page's small player then plays it where the
// screen shows it moving. With `large`, its full-screen button then decides, whether the record
// window plays it moving (it is closed again).
bool attendancePlayback(MainWindow *window, QString *notice, bool large)
{
    KXAttendance *page =
        attendancesteps::searchedLastWeek(window, roadtest::deviceNamed(kFaceRecorder), notice);
    if (!page)
        return false;
    hideNotice();
    KXFacePlaybackWidget *player = page->player();
    kxChannelData *channel = firstFaceChannel();
    if (!channel || !attendancesteps::clickFirstAppearance(page, QDate::currentDate().addDays(-1),
                                                           int(channel->m_nChNo))) {
        *notice = QStringLiteral("no appearance");
        return false;
    }
    (void)QTest::qWaitFor([&] { return player->isPlaying() || noticeNow() != QLatin1String("none"); }, 30000);
    QImage seen;
    bool plays = player->isPlaying() && panetest::waitForMovingVideo(player->videoSurface(), &seen, QImage(),
                                                                     15000, &panetest::screenShot);
    *notice = noticeNow();
    if (plays && large) {
        hideNotice();
        userstest::click(player->fullScreenButton());
        (void)QTest::qWaitFor(
            [&] {
                return (page->playerWindow() && page->playerWindow()->isVisible()) ||
                       noticeNow() != QLatin1String("none");
            },
            30000);
        auto *record = page->playerWindow()
                           ? page->playerWindow()->findChild<Widget_Playback_Fisheye *>("m_pFullScreenPlayer")
                           : nullptr;
        plays = record && QTest::qWaitFor([&] { return record->pane()->isPlaying(); }, 30000) &&
                panetest::waitForMovingVideo(record->pane()->videoSurface(), &seen, QImage(), 15000,
                                             &panetest::screenShot);
        *notice = noticeNow();
        if (page->playerWindow())
            page->playerWindow()->close();
        (void)QTest::qWaitFor([&] { return !page->playerWindow(); }, 10000);
    }
    if (player->isPlaying())
        userstest::click(player->stopButton());
    return plays;
}

const QList<Road> &faceStripRoads()
{
    static const QList<Road> all{
        {"face strip: the card's remote playback", KXChannelRight::Playback, &faceCardPlayback},
        {"face search: a hit played", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *, QString *n) { return faceSearchHit(w, n, false); }},
        {"face search: a hit played full screen", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *, QString *n) { return faceSearchHit(w, n, true); }},
        {"attendance: an appearance played", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *, QString *n) { return attendancePlayback(w, n, false); }},
        {"attendance: an appearance played full screen", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *, QString *n) { return attendancePlayback(w, n, true); }}};
    return all;
}

const QList<QList<int>> kFaceStripUsers{{KXChannelRight::LiveView, KXChannelRight::Playback},
                                        {KXChannelRight::LiveView}};

void registerFaceStripPages()
{
    kx_shell_page_register_5();
    kx_shell_page_register_7();
    kx_shell_page_register_9();
    kx_shell_page_register_16();
}

}  // namespace facestriprights

using namespace facestriprights;
using namespace roadtest;

class TstFaceStripRightsRoad : public RoadTest {
    Q_OBJECT

private slots:
    // The administrator's first start: the AI recorder, its face alarms, the users.
    void administratorSetsTheFaceAlarms()
    {
        QVERIFY(prepareProcess(m_paths, true));
        const RoadRun run = runRoad(
            kRunBoundMs * 2,
            [](MainWindow *window, RunGuard &guard) {
                guard.step(QStringLiteral("adding the AI recorder"));
                QString failure = addFaceRecorder(window, kFaceRecorder, QStringLiteral("192.168.1.80"));
                if (!failure.isEmpty())
                    return failure;
                guard.step(QStringLiteral("face alarms for two channels"));
                if (!saveFaceAlarmsOfTwoChannels(window, kFaceRecorder, kFaceRecorderId))
                    return QStringLiteral("the face alarms could not be saved");
                kxChannelData *first = firstFaceChannel();
                if (!first)
                    return QStringLiteral("no channel of the AI recorder");
                // The second user is given his rights by Modify User.
                guard.step(QStringLiteral("the users made on the account page"));
                for (int i = 0; i < kFaceStripUsers.size(); ++i) {
                    const QString made = switchuser::addUserWithChannelRights(
                        window, userOf(kFaceStripUsers.at(i)), kPassword, {qint64(first->m_nId)},
                        kFaceStripUsers.at(i), false, true,
                        i % 2 ? switchuser::GivenBy::ModifyUser : switchuser::GivenBy::AddUser);
                    if (!made.isEmpty())
                        return made;
                }
                return QString();
            },
            &registerFaceStripPages);
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    }

    // Each user, once switched to through the title bar from the administrator, and once logging in
    // at a start of his own; two runs to a test function, so that it stays well inside the time a
    // test function may take.
    void eachUserAfterASwitch_data() { userRows(); }
    void eachUserAfterASwitch() { takeRoadsAs(true); }
    void eachUserAtAStart_data() { userRows(); }
    void eachUserAtAStart() { takeRoadsAs(false); }

private:
    static void userRows()
    {
        QTest::addColumn<QList<int>>("rights");
        for (const QList<int> &rights : kFaceStripUsers)
            QTest::newRow(qPrintable(userOf(rights))) << rights;
    }

    void takeRoadsAs(bool switched)
    {
        QFETCH(QList<int>, rights);
        QVERIFY(prepareProcess(m_paths, true));
        // The attendance search of a week takes its time besides the face pages' roads.
        const UserRun run = runUserRoads(
            faceStripRoads(), rights, switched, kRunBoundMs * 2,
            [] {
                DeviceIteminfo *d = deviceNamed(kFaceRecorder);
                return d && d->loggedIn && d->faceAlarmSession != 0 ? firstFaceChannel() : nullptr;
            },
            &registerFaceStripPages);
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QCOMPARE(run.met, expectedFor(faceStripRoads(), {rights}, QString()));
    }
};

KX_TEST(TstFaceStripRightsRoad)
#include "tst_face_strip_rights_road.moc"
