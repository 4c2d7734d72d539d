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

void kx_shell_page_register_2();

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
    kxChannelData *channel = nullptr;
    if (!QTest::qWaitFor([&] { return (channel = lpbroadsteps::firstChannel(kRecorder)) != nullptr; }, 30000))
        return QStringLiteral("the recorder's channels are not in the tree");
    // A minute from 00:05 today: the day's first recording.
    if (!lpbroadsteps::recordToday(folder, qint64(channel->m_nId), QStringLiteral("seek")))
        return QStringLiteral("the recording could not be written");
    QString failure;
    Widget_LocalPlayback *page = lpbroadsteps::searchChannelToday(window, channel, &failure);
    if (!page)
        return failure;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    if (!lpbsteps::playsOn(pane))
        return QStringLiteral("the pane did not play");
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

class TstLocalPlaybackSeekRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }

    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void aClickBeforeTheFirstRecordingPlaysFromIt()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QTemporaryDir recordings;
        QVERIFY(recordings.isValid());
        roadtest::answerWizardAndLogin();
        QString failure;
        roadtest::RunGuard guard(lpbseekroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            failure = lpbroadsteps::addRecorderFromHome(window, lpbseekroad::kRecorder);
            if (failure.isEmpty()) {
                guard.step(QStringLiteral("the local playback page's time line"));
                failure = lpbseekroad::seekBeforeTheFirstRecording(window, recordings.path());
            }
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runSessionWith([] { kx_shell_page_register_2(); });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

KX_TEST(TstLocalPlaybackSeekRoad)
#include "tst_local_playback_seek_road.moc"
