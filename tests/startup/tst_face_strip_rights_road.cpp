// The face-alarm strip's card menu "Remote playback" plays the recording around the alarm, so it
// follows the playback right of the card's channel: the administrator adds the AI recorder and sets
// its face alarms, then a user who holds live view and playback on its first channel and one who
// holds live view alone open the strip, after a switch through the title bar and at a start of their
// own, and choose "Remote playback" on the card of a face the recorder reports there.
#include "channel_rights_roads.h"
#include "face_search_steps.h"
#include "face_strip_steps.h"

#include "face/strip/kx_face_playback_widget.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"

void kx_shell_page_register_5();
void kx_shell_page_register_7();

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

const QList<Road> &faceStripRoads()
{
    static const QList<Road> all{
        {"face strip: the card's remote playback", KXChannelRight::Playback, &faceCardPlayback},
        {"face search: a hit played", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *, QString *n) { return faceSearchHit(w, n, false); }},
        {"face search: a hit played full screen", KXChannelRight::Playback,
         [](MainWindow *w, kxChannelData *, QString *n) { return faceSearchHit(w, n, true); }}};
    return all;
}

const QList<QList<int>> kFaceStripUsers{{KXChannelRight::LiveView, KXChannelRight::Playback},
                                        {KXChannelRight::LiveView}};

void registerFaceStripPages()
{
    kx_shell_page_register_5();
    kx_shell_page_register_7();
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
                for (const QList<int> &rights : kFaceStripUsers)
                    if (!first || !switchuser::addUserWithChannelRights(
                                      userOf(rights), kPassword, {qint64(first->m_nId)}, rights, false, true))
                        return QStringLiteral("the users could not be made");
                return QString();
            },
            &registerFaceStripPages);
        QVERIFY2(!run.stuck, qPrintable(run.stuckAt));
        QCOMPARE(run.result, 0);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    }

    void eachUser_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("switched");
        for (bool switched : {true, false})
            for (const QList<int> &rights : kFaceStripUsers)
                QTest::addRow("%s, %s", qPrintable(userOf(rights)),
                              switched ? "after a switch" : "at a start")
                    << rights << switched;
    }
    void eachUser()
    {
        QFETCH(QList<int>, rights);
        QFETCH(bool, switched);
        const QString user = userOf(rights);
        QStringList met;
        QVERIFY(prepareProcess(m_paths, true));
        userstest::whenModal<Widget_UserLogin>([user, switched](Widget_UserLogin *login) {
            if (switched)
                loginWith(login, QStringLiteral("admin"), kAdminPassword);
            else
                loginWith(login, user, kPassword);
        });
        RunGuard guard(kRunBoundMs);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("the recorder online with its face alarms"));
            if (!QTest::qWaitFor(
                    [] {
                        DeviceIteminfo *d = deviceNamed(kFaceRecorder);
                        return d && d->loggedIn && d->faceAlarmSession != 0 && firstFaceChannel();
                    },
                    60000)) {
                met << QStringLiteral("the recorder did not come online");
            } else {
                if (switched) {
                    guard.step(QStringLiteral("switching to ") + user);
                    (void)switchuser::switchThroughTitleBar(window, user, kPassword);
                }
                if (Model_ServiceLocator::currentUser()->Name == user)
                    met << takeRoads(faceStripRoads(), window, rights, firstFaceChannel(), guard);
                else
                    met << user + QStringLiteral(": not logged in");
            }
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runSessionWith(&registerFaceStripPages);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        for (const QString &line : qAsConst(met))
            qInfo("met: %s", qPrintable(line));
        QCOMPARE(met, expectedFor(faceStripRoads(), {rights}, QString()));
    }
};

KX_TEST(TstFaceStripRightsRoad)
#include "tst_face_strip_rights_road.moc"
