// Video that moves to another window keeps reaching the screen, as a person sees it: the live page
// dragged out of the title bar into a window of its own while a pane plays, the remote playback
// grid switched to full screen with its button and back with Escape while a pane plays, and the
// playing playback page dragged out too. Each time the X server's pixels of the pane are read: a
// player that kept drawing into a window the move left behind shows a black area there.
#include "playback/playback_support.h"
#include "client_run.h"
#include "mouse_drag.h"
#include "playback_fixture.h"
#include "shown_picture.h"
#include "window_pixels.h"

#include "playback/widget_playback.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "liveview/page/kx_preview.h"
#include "shell/kx_wind_base.h"
#include "shell/title_bar.h"

#include <QStackedWidget>
#include <QScrollArea>
#include <QScrollBar>

void kx_shell_page_register_1();

namespace detachedroad {

constexpr int kRoadBoundMs = 300000;
const QString kRecorder = QStringLiteral("Lobby NVR");

// True once the screen shows moving pictures in the widget: many colours, and a picture unlike the
// one before within a few seconds.
bool screenShowsMovingPictures(QWidget *w, int timeoutMs = 15000)
{
    QImage first;
    if (!QTest::qWaitFor(
            [&] {
                first = kxtest::windowPixels(w);
                return !first.isNull() && kxtest::distinctColours(first) > 8;
            },
            timeoutMs))
        return false;
    return QTest::qWaitFor([&] { return kxtest::windowPixels(w) != first; }, timeoutMs);
}

// Drags the page's tab out of the main window; the window that then holds the page, or null.
KXWindBase *detachPage(MainWindow *window, QWidget *page)
{
    TitleBar *bar = window->titleBar();
    KXTab *tab = nullptr;
    for (int i = 0; i < bar->tabCount(); ++i) {
        if (bar->tabData(i).value<QObject *>() == page)
            tab = bar->tabAt(i);
    }
    if (!tab)
        return nullptr;
    userstest::click(tab);
    // Let go over the page, where no tab strip takes it: a new window receives the page.
    if (!mousedrag::dragTabTo(tab, window->pageStack(), window->pageStack()->rect().center()))
        return nullptr;
    KXWindBase *holder = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (const QPointer<KXWindBase> &w : window->detachedWindows()) {
                if (w && w->currentPage() == page && w->isVisible())
                    holder = w.data();
            }
            return holder != nullptr;
        },
        10000);
    return holder && QTest::qWaitForWindowExposed(holder) ? holder : nullptr;
}

// The widget stands whole in the window's visible area (no scroll bar covers it, nothing of it lies
// outside) and the screen shows it (more than one colour there); what is wrong, or empty.
QString wholeOnScreen(KXWindBase *window, QWidget *widget, const char *name)
{
    if (!widget || !widget->isVisible())
        return QStringLiteral("%1 is not shown").arg(QLatin1String(name));
    auto *scroll = window->findChild<QScrollArea *>();
    const QWidget *viewport = scroll ? scroll->viewport() : window;
    const QRect visible(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    const QRect at(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!visible.contains(at))
        return QStringLiteral("%1 at (%2, %3) %4 x %5 is cut: the window shows (%6, %7) %8 x %9")
            .arg(QLatin1String(name))
            .arg(at.x())
            .arg(at.y())
            .arg(at.width())
            .arg(at.height())
            .arg(visible.x())
            .arg(visible.y())
            .arg(visible.width())
            .arg(visible.height());
    if (kxtest::distinctColours(kxtest::windowPixels(window).copy(at), 2) < 2)
        return QStringLiteral("the screen shows nothing of %1").arg(QLatin1String(name));
    return QString();
}

// The live page fits its 800 x 600 window: no scroll bar shows, and the title bar's clock and window
// buttons and the page's bottom bar stand whole on the screen; what is wrong, or empty.
QString liveFitsItsWindow(KXWindBase *window, KXPreview *live)
{
    if (window->size() != QSize(800, 600))
        return QStringLiteral("the new window is %1 x %2, not 800 x 600")
            .arg(window->width())
            .arg(window->height());
    QString bars;
    const bool noBars = QTest::qWaitFor(
        [&] {
            bars.clear();
            for (QScrollBar *bar : window->findChildren<QScrollBar *>()) {
                if (bar->isVisible() && qobject_cast<QScrollArea *>(bar->parentWidget()->parentWidget()) ==
                                            window->findChild<QScrollArea *>())
                    bars += bar->orientation() == Qt::Horizontal ? QStringLiteral(" across")
                                                                 : QStringLiteral(" down");
            }
            return bars.isEmpty();
        },
        5000);
    if (!noBars)
        return QStringLiteral("the window shows a scroll bar:") + bars;
    TitleBar *title = window->titleBar();
    const QList<QPair<QWidget *, const char *>> parts = {
        {title->findChild<QWidget *>(QStringLiteral("m_pLbTime")), "the title bar's clock"},
        {title->findChild<QWidget *>(QStringLiteral("m_pLbDate")), "the title bar's date"},
        {title->findChild<QWidget *>(QStringLiteral("CloseButton")), "the window's close button"},
        {live->findChild<QWidget *>(QStringLiteral("m_pBtnFullScreen")), "the bar's full screen button"},
        {live->findChild<QWidget *>(QStringLiteral("m_pBtnStopAll")), "the bar's stop all button"},
        {live->findChild<QWidget *>(QStringLiteral("m_pComSwitch")), "the bar's tour list"}};
    for (const auto &part : parts) {
        const QString wrong = wholeOnScreen(window, part.first, part.second);
        if (!wrong.isEmpty())
            return wrong;
    }
    return QString();
}

// The live page's road; what went wrong, or empty.
QString liveVideoInADetachedWindow(MainWindow *window)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (!live || !roadtest::openFirstChannel(live, kRecorder))
        return QStringLiteral("the recorder's first channel did not open in a pane");
    PreviewVideo *pane = live->grid()->selectedFrame()->pane();
    if (!screenShowsMovingPictures(pane, 30000))
        return QStringLiteral("the live pane shows no moving pictures in the main window");
    KXWindBase *detached = detachPage(window, live);
    if (!detached)
        return QStringLiteral("the live page did not go into a window of its own");
    if (!pane->isPlaying())
        return QStringLiteral("the live pane stopped when its page went into its own window");
    if (!screenShowsMovingPictures(pane))
        return QStringLiteral("the live pane shows no moving pictures in its own window");
    const QString cut = liveFitsItsWindow(detached, live);
    if (!cut.isEmpty())
        return QStringLiteral("in its own window: ") + cut;
    userstest::saveShot(detached, QStringLiteral("road-live-detached.png"));
    return QString();
}

// Ticks the recorder's first channel on the playback page, searches today and plays it in the first
// pane; the pane, or null with the reason.
Widget_Playback_Video *playToday(Widget_Playback *page, QString *failure)
{
    page->channelTree()->expandAll();
    const QList<kxChannelData *> channels = roadtest::channelsOf(kRecorder);
    if (channels.isEmpty() || !pbtest::tickChannel(page->channelTree(), channels.first())) {
        *failure = QStringLiteral("the recorder's first channel could not be ticked");
        return nullptr;
    }
    KxCalendar *calendar = page->calendar();
    if (!QTest::qWaitFor([calendar] { return calendar->hasRecordMarks(); }, 20000)) {
        *failure = QStringLiteral("the calendar marks no day");
        return nullptr;
    }
    KxCalendarButton *today = pbtest::dayCell(calendar, QDate::currentDate());
    if (!today) {
        *failure = QStringLiteral("today is not on the calendar");
        return nullptr;
    }
    QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
    if (!QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000)) {
        *failure = QStringLiteral("the day's search did not end");
        return nullptr;
    }
    Widget_Playback_Video *pane = page->panes().value(0);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
    userstest::click(page->button("m_pBtnPlay"));
    if (!QTest::qWaitFor([pane] { return pane->isPlaying() && !pane->timeText().isEmpty(); }, 30000)) {
        *failure = QStringLiteral("the recording did not play");
        return nullptr;
    }
    return pane;
}

// The playback page's road; what went wrong, or empty.
QString playbackInFullScreenAndDetached(MainWindow *window)
{
    // The main window's tabs slide into place after the live tab left: the home tab is clicked until
    // its page shows.
    if (!QTest::qWaitFor(
            [window] {
                if (window->currentPage() != window->homePage())
                    userstest::click(window->titleBar()->tabAt(0));
                return window->currentPage() == window->homePage();
            },
            10000))
        return QStringLiteral("the main window's home tab does not show the home page");
    userstest::click(window->homePage()->tile(1));
    Widget_Playback *page = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *open : KXWindBase::openPages()) {
                if (open && open->objectName() == QLatin1String("Remote_PlayBack"))
                    page = qobject_cast<Widget_Playback *>(open);
            }
            return page != nullptr;
        },
        10000);
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
        return QStringLiteral("the remote playback page did not open (%1, in the main window %2)")
            .arg(page != nullptr)
            .arg(page && page->window() == window);
    QString failure;
    Widget_Playback_Video *pane = playToday(page, &failure);
    if (!pane)
        return failure;
    if (!screenShowsMovingPictures(pane))
        return QStringLiteral("the playback pane shows no moving pictures on its page");

    Widget_Playback_Videos *grid = page->grid();
    userstest::click(page->button("m_pBtnFullScreen"));
    if (!QTest::qWaitFor([grid] { return grid->isFullScreen() && grid->isWindow() && grid->isVisible(); },
                         10000) ||
        !QTest::qWaitForWindowExposed(grid))
        return QStringLiteral("the playback grid did not go full screen");
    if (!pane->isPlaying() || !screenShowsMovingPictures(pane))
        return QStringLiteral("the playback pane shows no moving pictures in full screen");
    userstest::saveShot(grid, QStringLiteral("road-playback-full-screen.png"));
    QTest::keyClick(grid, Qt::Key_Escape);
    if (!QTest::qWaitFor(
            [grid, page] { return !grid->isFullScreen() && !grid->isWindow() && page->isVisible(); }, 10000))
        return QStringLiteral("Escape did not bring the grid back to its page");
    if (!pane->isPlaying() || !screenShowsMovingPictures(pane))
        return QStringLiteral("the playback pane shows no moving pictures back on its page");

    KXWindBase *detached = detachPage(window, page);
    if (!detached)
        return QStringLiteral("the playback page did not go into a window of its own");
    if (!pane->isPlaying() || !screenShowsMovingPictures(pane))
        return QStringLiteral("the playback pane shows no moving pictures in its own window");
    userstest::click(page->button("m_pBtnStop"));
    return QString();
}

}  // namespace detachedroad

class TstDetachedVideoRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

    void runRoad(std::function<QString(MainWindow *)> road)
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure = QStringLiteral("the main window did not show");
        roadtest::RunGuard guard(detachedroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            if (!roadtest::addDeviceFromHome(window, detachedroad::kRecorder,
                                             QStringLiteral("192.168.1.64")) ||
                !QTest::qWaitFor([] { return roadtest::deviceOnline(detachedroad::kRecorder); }, 60000)) {
                failure = QStringLiteral("the recorder did not log in");
            } else {
                guard.step(QStringLiteral("the road"));
                failure = road(window);
            }
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runSessionWith([] {
            kx_shell_page_register_13();
            kx_shell_page_register_1();
        });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
        // Today's recordings are there whole, whatever the hour the test runs.
        pbpage::stopRecordingClockAt(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }
    void cleanupTestCase()
    {
        pbpage::stopRecordingClockAt(QDateTime());
        roadtest::deleteMessageHelpers();
    }

    // One start of the client takes both roads: the live page goes into its own window, then the
    // playback page of the main window plays in full screen and in a window of its own.
    void playingPagesInOtherWindowsKeepTheirVideo()
    {
        runRoad([](MainWindow *window) {
            QString failure = detachedroad::liveVideoInADetachedWindow(window);
            if (failure.isEmpty())
                failure = detachedroad::playbackInFullScreenAndDetached(window);
            return failure;
        });
    }
};

KX_TEST(TstDetachedVideoRoad)
#include "tst_detached_video_road.moc"
