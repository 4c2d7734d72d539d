// Sound through the client's own start-up, heard on a private audio server: a person adds the
// gate camera (whose microphone hears a 500 Hz tone), opens it live, turns the sound on in the
// volume panel and hears the camera; then talks to the camera from the pane's bar, and the camera
// hears this computer's microphone (the server's 700 Hz sine).
#include "client_run.h"
#include "road_run_steps.h"

#include "liveview/panes/video_control_bar.h"
#include "private_pulse.h"
#include "sound_road.h"
#include "widgets/kx_volume_widget.h"

#include <QApplication>

namespace livesoundroad {

constexpr int kRoadBoundMs = 240000;
const QString kCamera = QStringLiteral("Gate camera");
constexpr int kCameraTone = 500;  // the camera's first channel
constexpr int kMicrophoneTone = 700;

// The steps in the running client; what went wrong, or empty.
QString hearAndTalk(MainWindow *window, roadtest::RunGuard &guard, const kxtest::PrivatePulse &pulse)
{
    guard.step(QStringLiteral("adding the camera"));
    if (!roadtest::addDeviceFromHome(window, kCamera, QStringLiteral("192.168.1.65")))
        return QStringLiteral("no device page");
    if (!QTest::qWaitFor([] { return roadtest::deviceOnline(kCamera); }, 30000))
        return QStringLiteral("the camera did not log in");

    KXPreview *page = nullptr;
    PreviewVideo *pane = nullptr;
    const QString failed = soundroad::hearLive(window, guard, pulse, kCamera, kCameraTone, &page, &pane);
    if (!failed.isEmpty())
        return failed;

    guard.step(QStringLiteral("talk from the pane's bar"));
    PreviewVideoFrame *frame = page->grid()->frames().at(0);
    VideoControlBarManager *bar = page->grid()->controlBarManager();
    if (!roadtest::barOverPane(page, frame))
        return QStringLiteral("no control bar over the pane");
    if (!bar->talkButton()->isVisible() || !bar->talkButton()->isEnabled())
        return QStringLiteral("the bar offers no talk with the camera");
    kxsim::WorldControl::instance().clearJournal();
    userstest::click(bar->talkButton());
    if (!QTest::qWaitFor([pane] { return pane->isTalkOn(); }, 5000))
        return QStringLiteral("the talk did not start");
    // Two seconds of talk, then the bar's button again ends it.
    QTest::qWait(2000);
    if (!roadtest::barOverPane(page, frame))
        return QStringLiteral("no control bar over the pane to end the talk");
    userstest::click(bar->talkButton());
    if (!QTest::qWaitFor([pane] { return !pane->isTalkOn(); }, 5000))
        return QStringLiteral("the talk did not end");
    QVector<kxsim::JournalEntry> talks;
    if (!QTest::qWaitFor([&] { return !(talks = kxsim::WorldControl::instance().journal("talk")).isEmpty(); },
                         10000))
        return QStringLiteral("the camera kept no talk");
    const double heard = talks.first().detail.value("tone from client").toDouble();
    if (std::abs(heard - kMicrophoneTone) > 10)
        return QStringLiteral("the camera heard %1 Hz, not the microphone's %2 Hz")
            .arg(heard)
            .arg(kMicrophoneTone);
    return QString();
}

}  // namespace livesoundroad

class TstLiveSoundRoad : public roadtest::RoadTest {
    Q_OBJECT
    std::unique_ptr<kxtest::PrivatePulse> m_pulse;

private slots:
    void initTestCase()
    {
        roadtest::RoadTest::initTestCase();
        KX_REQUIRE_PULSEAUDIO();
        m_pulse = std::make_unique<kxtest::PrivatePulse>(livesoundroad::kMicrophoneTone);
        QString why;
        QVERIFY2(m_pulse->start(&why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        m_pulse.reset();
        roadtest::RoadTest::cleanupTestCase();
    }

    void hearsTheCameraAndTalksToIt()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        const roadtest::RoadRun run = roadtest::runRoad(
            livesoundroad::kRoadBoundMs, [&](MainWindow *window, roadtest::RunGuard &guard) {
                return livesoundroad::hearAndTalk(window, guard, *m_pulse);
            });
        KX_VERIFY_ROAD_RUN(run);
    }
};

KX_TEST(TstLiveSoundRoad)
#include "tst_live_sound_road.moc"
