// The live pane's bar as a person meets it when the pane changes size under the pointer: the AI
// recorder's first channel enlarged to the whole grid, the face-alarm strip opened over the grid's
// right edge, so the pane's bar has no room there and does not show; pinning the strip docks it beside
// the grid and narrows the pane, which makes room, and the bar shows again without the pointer moving;
// unpinning widens the pane under the strip and the bar goes. What the X server shows is read at each
// step. The edition the client ships, nothing set by hand.
#include "face_strip_steps.h"
#include "window_pixels.h"

#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/preview_face_list_item.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeView>

#include <cstdlib>

namespace panebarroom {

constexpr int kRoadBoundMs = 240000;
const QString kRecorder = QStringLiteral("Reception AI");

// What the X server shows in a rectangle of the screen.
QImage onTheScreen(const QRect &r)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The mean difference of two pictures of one size, per colour channel (255 when they do not compare).
double difference(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

// The screen shows the bar over the pane, as the bar draws itself.
bool barShown(VideoControlBarManager *bar, PreviewVideoFrame *frame)
{
    QWidget *own = bar->bar();
    return own->isVisible() && bar->currentFrame() == frame &&
           difference(onTheScreen(own->geometry()), kxtest::windowPixels(own)) < 4;
}

// The screen shows nothing over the bottom of the pane, where the bar lies when shown: there it shows
// what the main window draws.
bool barGone(VideoControlBarManager *bar, PreviewVideoFrame *frame)
{
    if (!bar->bar()->isHidden())
        return false;
    const QRect band(frame->mapToGlobal(QPoint(1, frame->height() - 31)), QSize(frame->width() - 2, 30));
    QWidget *window = frame->window();
    const QImage own =
        kxtest::windowPixels(window).copy(QRect(window->mapFromGlobal(band.topLeft()), band.size()));
    return difference(onTheScreen(band), own) < 1;
}

// What each step saw, for the report.
struct Seen {
    bool enlarged = false;
    bool stripOverThePane = false;
    bool goneUnderTheStrip = false;
    bool shownWhenPinned = false;
    bool goneWhenUnpinned = false;
    bool shownWhenPinnedAgain = false;
};

}  // namespace panebarroom

class TstPaneBarRoomRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void barComesBackWhenAResizeMakesRoom()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        panebarroom::Seen seen;
        roadtest::RunGuard guard(panebarroom::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            window->resize(1500, 960);
            [&] {
                guard.step(QStringLiteral("adding the AI recorder"));
                failure = facestrip::addFaceRecorder(window, panebarroom::kRecorder,
                                                     QStringLiteral("192.168.1.80"));
                if (!failure.isEmpty())
                    return;

                guard.step(QStringLiteral("its first channel on the live page, enlarged"));
                KXPreview *page = roadtest::showLivePage(window);
                QToolButton *faceButton = page ? facestrip::faceButton(page) : nullptr;
                if (!page || !roadtest::openFirstChannel(page, panebarroom::kRecorder)) {
                    failure = QStringLiteral("the first channel did not open");
                    return;
                }
                KXVideoScreen *grid = page->grid();
                PreviewVideoFrame *frame = grid->selectedFrame();
                if (!QTest::qWaitFor([frame] { return frame->pane()->isPlaying(); }, 30000)) {
                    failure = QStringLiteral("the pane does not play");
                    return;
                }
                roadtest::doubleClick(frame, QPoint(60, 60));
                seen.enlarged = QTest::qWaitFor([&] { return frame->width() > grid->width() - 10; }, 5000);
                if (!seen.enlarged) {
                    failure = QStringLiteral("the pane was not enlarged");
                    return;
                }

                guard.step(QStringLiteral("the face-alarm strip over the pane"));
                // The pointer leaves the grid for the channel tree, wherever it rested before, and the
                // bar that may have shown goes with it.
                VideoControlBarManager *bar = grid->controlBarManager();
                auto *tree = page->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
                if (!tree) {
                    failure = QStringLiteral("the live page has no channel tree");
                    return;
                }
                QTest::mouseMove(tree->viewport(), tree->viewport()->rect().center());
                if (!QTest::qWaitFor([bar] { return bar->bar()->isHidden(); }, 5000)) {
                    failure = QStringLiteral("the bar stays with the pointer over the channel tree");
                    return;
                }
                if (!faceButton ||
                    !QTest::qWaitFor([faceButton] { return faceButton->isVisible(); }, 10000)) {
                    failure = QStringLiteral("the live page offers no face-alarm strip");
                    return;
                }
                userstest::click(faceButton);
                KXFaceAlarmReport *strip = grid->faceStrip();
                if (!QTest::qWaitFor([strip] { return strip->isVisible(); }, 5000)) {
                    failure = QStringLiteral("the strip did not open");
                    return;
                }
                seen.stripOverThePane =
                    !strip->isFixed() &&
                    frame->mapToGlobal(QPoint(frame->width(), 0)).x() > strip->mapToGlobal(QPoint(0, 0)).x();

                // The pointer rests near the pane's top left corner, which stays inside it at every
                // size; the pane takes it in as it does when the pointer enters.
                QTest::mouseMove(frame, QPoint(60, 60));
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(frame, &enter);
                seen.goneUnderTheStrip =
                    QTest::qWaitFor([&] { return bar->currentFrame() == frame; }, 5000) &&
                    QTest::qWaitFor([&] { return panebarroom::barGone(bar, frame); }, 10000);

                guard.step(QStringLiteral("the strip pinned beside the grid"));
                const int wide = frame->width();
                QTest::mouseClick(strip->pinButton(), Qt::LeftButton);
                seen.shownWhenPinned = QTest::qWaitFor(
                    [&] {
                        return strip->isFixed() && frame->width() < wide && panebarroom::barShown(bar, frame);
                    },
                    10000);

                guard.step(QStringLiteral("the strip unpinned"));
                QTest::mouseClick(strip->pinButton(), Qt::LeftButton);
                seen.goneWhenUnpinned = QTest::qWaitFor(
                    [&] {
                        return !strip->isFixed() && frame->width() == wide &&
                               panebarroom::barGone(bar, frame);
                    },
                    10000);

                guard.step(QStringLiteral("the strip pinned again"));
                QTest::mouseClick(strip->pinButton(), Qt::LeftButton);
                seen.shownWhenPinnedAgain = QTest::qWaitFor(
                    [&] {
                        return strip->isFixed() && frame->width() < wide && panebarroom::barShown(bar, frame);
                    },
                    10000);
                QTest::mouseClick(strip->pinButton(), Qt::LeftButton);
                userstest::click(faceButton);
            }();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runClient();
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(seen.enlarged);
        QVERIFY(seen.stripOverThePane);
        QVERIFY(seen.goneUnderTheStrip);
        QVERIFY(seen.shownWhenPinned);
        QVERIFY(seen.goneWhenUnpinned);
        QVERIFY(seen.shownWhenPinnedAgain);
    }
};

KX_TEST(TstPaneBarRoomRoad)
#include "tst_pane_bar_room_road.moc"
