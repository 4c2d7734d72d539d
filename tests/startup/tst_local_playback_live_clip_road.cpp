// A clip recorded from a live pane is found again by local playback, through the client's own
// start-up: the recorder added, its first channel opened live and recorded for a few seconds, then
// the local playback page from the home tile marks today, finds the clip for the channel and plays it.
#include "client_run.h"
#include "local_playback_road.h"
#include "local_playback_steps.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>

void kx_shell_page_register_2();

namespace liveclipsroad {

constexpr int kRoadBoundMs = 240000;
const QString kRecorder = QStringLiteral("Lobby NVR");

// Records a few seconds of the channel in the first live pane; the clip's path, or empty.
QString recordLive(MainWindow *window)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (!live || !roadtest::openFirstChannel(live, kRecorder) ||
        !QTest::qWaitFor(
            [&] { return roadtest::paneAt(live, 0) && roadtest::paneAt(live, 0)->isFirstFrameShown(); },
            30000))
        return QString();
    PreviewVideo *pane = roadtest::paneAt(live, 0);
    return roadtest::recordFromPane(pane, 3000);
}

// The steps on the local playback page; what went wrong, or empty.
QString findAndPlay(MainWindow *window, const QString &clip)
{
    QString failure;
    Widget_LocalPlayback *page = lpbroadsteps::playClipToday(window, kRecorder, clip, &failure);
    if (!page)
        return failure;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    const bool moves = lpbsteps::playsOn(pane);
    if (!moves)
        return QStringLiteral("the live clip did not play");
    userstest::click(page->button(QStringLiteral("m_pBtnStop")));
    return QString();
}

}  // namespace liveclipsroad

class TstLocalPlaybackLiveClipRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void findsAClipRecordedLive()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        QString clip;
        roadtest::RunGuard guard(liveclipsroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devices = roadtest::findIn<widget_device_table>(window);
            if (!devices) {
                failure = QStringLiteral("no device page");
            } else {
                roadtest::addDevice(devices, liveclipsroad::kRecorder, false, QStringLiteral("192.168.1.64"));
                if (!QTest::qWaitFor([] { return roadtest::deviceOnline(liveclipsroad::kRecorder); }, 30000))
                    failure = QStringLiteral("the recorder did not log in");
            }
            if (failure.isEmpty()) {
                guard.step(QStringLiteral("recording from a live pane"));
                clip = liveclipsroad::recordLive(window);
                if (clip.isEmpty())
                    failure = QStringLiteral("no clip was recorded from the live pane");
            }
            if (failure.isEmpty()) {
                guard.step(QStringLiteral("the local playback page"));
                failure = liveclipsroad::findAndPlay(window, clip);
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

KX_TEST(TstLocalPlaybackLiveClipRoad)
#include "tst_local_playback_live_clip_road.moc"
