// The local playback page's time line reached through the client's own start-up in the shipped
// edition: the recorder added on the device page, a minute of its first channel recorded today, the
// page opened from its home tile, the channel searched and played, and a click of the mouse on the
// time line before the day's first recording: the pane plays from that recording's start.

#include "client_run.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "users_fixture.h"
#include "window_pixels.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace lpbseekroad {

constexpr int kRoadBoundMs = 240000;
const QString kRecorder = QStringLiteral("Lobby NVR");

// Whether the screen shows the widget's picture change (within 20 s).
bool pictureMoves(QWidget *surface)
{
    const QImage first = kxtest::windowPixels(surface);
    return QTest::qWaitFor([&] { return kxtest::windowPixels(surface) != first; }, 20000);
}

// The steps on the page; what went wrong, or empty.
QString seekBeforeTheFirstRecording(MainWindow *window, const QString &folder)
{
    // A minute from 00:05 today: the day's first recording.
    QString failure;
    Widget_LocalPlayback *page =
        lpbroadsteps::playRecordingToday(window, kRecorder, folder, QStringLiteral("seek"), &failure);
    if (!page)
        return failure;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    // Played on past the recording's first seconds, so that a move back to its start shows.
    const QDate today = QDate::currentDate();
    const QDateTime begin(today, QTime(0, 5));
    if (!QTest::qWaitFor([&] { return pane->playedTime() >= begin.addSecs(12); }, 30000))
        return QStringLiteral("the pane did not play on: ") + pane->timeLabel()->text();
    Widget_LocalPlayback_TimeCtrl *line = page->timeLine();
    const int x = line->xOfTime(QTime(0, 1));
    const int y = line->rowCentre(0);
    if (y < 0 || !line->timeAtX(x).isValid() || line->timeAtX(x) >= begin.time())
        return QStringLiteral("the time line shows no moment before the recording");
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseMove(line, QPoint(x, y));
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(x, y));
    // The pane's title bar shows the recording's first seconds again, and its picture moves.
    const auto shown = [pane] {
        return QDateTime::fromString(pane->timeLabel()->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    if (!QTest::qWaitFor([&] { return shown() >= begin && shown() < begin.addSecs(6); }, 15000))
        return QStringLiteral("the pane does not play from the recording's start: ") +
               pane->timeLabel()->text();
    if (!pane->isPlaying() || !lpbsteps::playsOn(pane))
        return QStringLiteral("the pane does not play on after the click");
    QWidget *surface = pane->findChild<QWidget *>(QStringLiteral("video"));
    if (!surface || !pictureMoves(surface))
        return QStringLiteral("the pane's picture does not move on the screen");
    return QString();
}

}  // namespace lpbseekroad

class TstLocalPlaybackSeekRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void aClickBeforeTheFirstRecordingPlaysFromIt()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QTemporaryDir recordings;
        QVERIFY(recordings.isValid());
        const roadtest::RoadRun run = lpbroadsteps::runWithRecorder(
            lpbseekroad::kRoadBoundMs, lpbseekroad::kRecorder,
            QStringLiteral("the local playback page's time line"), [&](MainWindow *window) {
                return lpbseekroad::seekBeforeTheFirstRecording(window, recordings.path());
            });
        KX_VERIFY_ROAD_RUN(run);
    }
};

KX_TEST(TstLocalPlaybackSeekRoad)
#include "tst_local_playback_seek_road.moc"
