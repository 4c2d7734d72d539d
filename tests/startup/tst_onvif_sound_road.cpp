// Sound of an ONVIF camera through the client's own start-up, heard on a private audio server: a
// person adds the world's ONVIF camera (whose "Street" channel sends a 500 Hz tone as u-law over
// RTSP), opens it live, turns the sound on in the volume panel and hears the camera; a clip recorded
// from the pane keeps the camera's sound.
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "road_run_steps.h"
#include "device_table_widgets.h"

#include "devicemgmt/widget_device_add.h"
#include "onvif_servers.h"
#include "private_pulse.h"
#include "sound_road.h"
#include "record_file_check.h"
#include "widgets/kx_volume_widget.h"

namespace onvifsoundroad {

constexpr int kRoadBoundMs = 240000;
const QString kCamera = QStringLiteral("Street camera");
constexpr int kCameraTone = 500;  // the camera's first channel
constexpr int kMicrophoneTone = 700;

// The steps in the running client; what went wrong, or empty. `clip` is the recorded clip's path.
QString hearAndRecord(MainWindow *window, roadtest::RunGuard &guard, const kxtest::PrivatePulse &pulse,
                      int port, QString *clip)
{
    const QString added = roadtest::addOnlineOnvifCamera(window, guard, kCamera, port);
    if (!added.isEmpty())
        return added;

    KXPreview *page = nullptr;
    PreviewVideo *pane = nullptr;
    const QString failed = soundroad::hearLive(window, guard, pulse, kCamera, kCameraTone, &page, &pane);
    if (!failed.isEmpty())
        return failed;

    guard.step(QStringLiteral("recording from the live pane"));
    // The camera's sound comes over RTSP a moment after its pictures: six seconds keep four of sound.
    *clip = roadtest::recordFromPane(pane, 6000);
    if (clip->isEmpty())
        return QStringLiteral("no clip was recorded from the live pane");
    return QString();
}

}  // namespace onvifsoundroad

class TstOnvifSoundRoad : public roadtest::OnvifRoadTest {
    Q_OBJECT
    std::unique_ptr<kxtest::PrivatePulse> m_pulse;

private slots:
    void initTestCase()
    {
        roadtest::RoadTest::initTestCase();
        KX_REQUIRE_PULSEAUDIO();
        m_pulse = std::make_unique<kxtest::PrivatePulse>(onvifsoundroad::kMicrophoneTone);
        QString why;
        QVERIFY2(m_pulse->start(&why), qPrintable(why));
        startOnvifServers();
    }

    void cleanupTestCase()
    {
        roadtest::OnvifRoadTest::cleanupTestCase();
        m_pulse.reset();
    }

    void hearsTheOnvifCameraAndRecordsItsSound()
    {
        QString clip;
        KX_VERIFY_ROAD_RUN(runOnCamera(
            onvifsoundroad::kRoadBoundMs, [&](MainWindow *window, roadtest::RunGuard &guard, int port) {
                return onvifsoundroad::hearAndRecord(window, guard, *m_pulse, port, &clip);
            }));
        // The camera sends u-law at 8 kHz; five seconds recorded, all of it with its sound.
        soundroad::verifyClipSound(recordtest::checkRecordFile(clip), kxmedia::Codec::G711U,
                                   onvifsoundroad::kCameraTone);
    }
};

KX_TEST(TstOnvifSoundRoad)
#include "tst_onvif_sound_road.moc"
