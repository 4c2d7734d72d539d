// The face-alarm strip on the live grid as the operator uses it: floating over the right edge of the
// panes, docked beside them while pinned (the panes 256 pixels narrower), and in full screen sliding
// in when the mouse touches the right edge.
#include "kx_test.h"
#include "real_input_blocker.h"

#include "app/model_app_config.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_alarm_report.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

// Each test gets a new window and grid from init(), while the two conditions for the strip,
// faceEnabled and faceAlarmDeviceOnline(), are global and last from test to test. A test that
// changes them has to put them back.
class TstGridFaceStrip : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    // Owns the stack and the grid as child widgets. m_stack and m_grid are plain pointers into it,
    // valid only from init() until cleanup() resets the window.
    std::unique_ptr<QWidget> m_window;
    QStackedWidget *m_stack = nullptr;
    KXVideoScreen *m_grid = nullptr;

    KXFaceAlarmReport *strip() const { return m_grid->faceStrip(); }
    // Width of the panes shown: from the left edge of the first to the right edge of the last.
    int panesWidth() const
    {
        // With no pane visible the result is a large negative number, which matches no expected
        // width.
        int left = INT_MAX;
        int right = 0;
        for (PreviewVideoFrame *f : m_grid->frames()) {
            if (f->isVisible()) {
                left = qMin(left, f->geometry().left());
                right = qMax(right, f->geometry().right());
            }
        }
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: panes from 0 to
        // 499 and from 500 to 999 give 999 - 0 + 1 = 1000.
        return right - left + 1;
    }
    // Polls while events are processed, because the panes get their new geometry from the event
    // loop and not necessarily within the click. Gives false after 5 seconds.
    bool waitForPanesWidth(int width) const
    {
        return QTest::qWaitFor([&] { return panesWidth() == width; }, 5000);
    }
    // The mouse moves to x pixels from the grid's right edge, half way down. The move goes to the grid
    // itself: the pointer of the shared X server is moved by other tests running at the same time.
    void moveToEdge(int fromRight)
    {
        // 1 is the last pixel column of the grid: at a width of 1000 it gives x = 999.
        const QPoint at(m_grid->width() - fromRight, m_grid->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, m_grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent() returns after the grid has handled the move, so callers may check the strip
        // on the next line.
        QApplication::sendEvent(m_grid, &move);
    }

private slots:
    void initTestCase()
    {
        Model_AppConfig::instance().faceEnabled = true;
        faceAlarmDeviceOnline() = true;
    }

    void cleanupTestCase()
    {
        Model_AppConfig::instance().faceEnabled = true;
        faceAlarmDeviceOnline() = false;
    }

    void init()
    {
        m_window.reset(new QWidget);
        auto *column = new QVBoxLayout(m_window.get());
        // Without margins the grid fills the window, so its right edge is the window's edge.
        column->setContentsMargins(0, 0, 0, 0);
        m_stack = new QStackedWidget(m_window.get());
        column->addWidget(m_stack);
        m_grid = new KXVideoScreen(panetest::context(), panetest::layouts(), m_stack);
        m_stack->addWidget(m_grid);
        kxtest::RealInputBlocker::install(m_grid);
        m_grid->setScreenLayout(KXVideoScreenLayoutManager::instance()->layoutAt(1));
        m_window->resize(1000, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // A test may end in full screen, so the grid leaves it before the window that owns it is
        // deleted.
        if (m_grid->isFullScreen())
            m_grid->dofullOrRestoreScreen();
        m_window.reset();
    }

    void floatsOverTheRightEdge()
    {
        QVERIFY(strip()->isHidden());
        // A hidden strip reports 0; a shown one reports the screen position of its left edge,
        // checked below.
        QCOMPARE(m_grid->faceStripLeft(), 0);
        const int full = panesWidth();
        m_grid->showFaceStrip(true);
        QVERIFY(strip()->isVisible());
        // The strip is 256 wide and leaves one pixel free above and below: in a grid 600 high it
        // covers rows 1 to 598.
        QCOMPARE(strip()->geometry(), QRect(m_grid->width() - 256, 1, 256, m_grid->height() - 2));
        QCOMPARE(m_grid->faceStripLeft(), m_grid->mapToGlobal(QPoint(m_grid->width() - 256, 0)).x());
        // Floating covers the panes and takes no room from them.
        QCOMPARE(panesWidth(), full);
        m_window->resize(900, 500);
        // The grid follows the window's new size through the event loop, so the expected rectangle
        // is worked out again on each poll.
        QVERIFY(QTest::qWaitFor(
            [&] { return strip()->geometry() == QRect(m_grid->width() - 256, 1, 256, m_grid->height() - 2); },
            5000));
        m_grid->showFaceStrip(false);
        QVERIFY(strip()->isHidden());
    }

    void pinDocksAndUnpinFloats()
    {
        const int full = panesWidth();
        m_grid->showFaceStrip(true);
        QTest::mouseClick(strip()->pinButton(), Qt::LeftButton);
        QVERIFY(waitForPanesWidth(full - 256));
        // Docked, the strip stands one pixel further left than when floating: 743 instead of 744
        // in a grid 1000 wide.
        QCOMPARE(strip()->geometry().left(), m_grid->width() - 1 - 256);
        // A page change keeps it docked.
        m_grid->gotoScreenPage(0);
        QVERIFY(waitForPanesWidth(full - 256));
        QTest::mouseClick(strip()->pinButton(), Qt::LeftButton);
        QVERIFY(waitForPanesWidth(full));
        QCOMPARE(strip()->geometry(), QRect(m_grid->width() - 256, 1, 256, m_grid->height() - 2));
        QVERIFY(strip()->isVisible());
    }

    void edgeSlidesItInOnlyInFullScreen_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("fromRight");
        QTest::addColumn<bool>("shown");
        // The only row that meets the four conditions at once; the rows after it each break a
        // single one.
        QTest::newRow("full screen, at the edge") << true << true << true << 1 << true;
        QTest::newRow("full screen, off the edge") << true << true << true << 40 << false;
        QTest::newRow("docked view") << false << true << true << 1 << false;
        QTest::newRow("edition without face functions") << true << false << true << 1 << false;
        QTest::newRow("no face device online") << true << true << false << 1 << false;
    }

    void edgeSlidesItInOnlyInFullScreen()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, flag);
        QFETCH(bool, online);
        QFETCH(int, fromRight);
        QFETCH(bool, shown);
        Model_AppConfig::instance().faceEnabled = flag;
        faceAlarmDeviceOnline() = online;
        if (fullScreen) {
            m_grid->dofullOrRestoreScreen();
            QVERIFY(QTest::qWaitForWindowExposed(m_grid));
        }
        moveToEdge(fromRight);
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the changed values to later tests. The strip has already reacted to the move by
        // then.
        Model_AppConfig::instance().faceEnabled = true;
        faceAlarmDeviceOnline() = true;
        QCOMPARE(strip()->isVisible(), shown);
        if (shown)
            QCOMPARE(strip()->geometry().left(), m_grid->width() - 256);
    }

    void fullScreenHidesWhenAskedAndReportsOnLeaving()
    {
        m_grid->dofullOrRestoreScreen();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid));
        moveToEdge(1);
        QVERIFY(strip()->isVisible());
        // The test emits the strip's own signal in its place; in full screen the grid answers by
        // hiding it.
        emit strip()->HideFaceReport();
        QVERIFY(strip()->isHidden());
        // Created only now, so that it counts just what leaving full screen sends: one signal,
        // with true as its argument.
        QSignalSpy icon(m_grid, &KXVideoScreen::UpdataStrip);
        m_grid->dofullOrRestoreScreen();
        QCOMPARE(icon.count(), 1);
        QCOMPARE(icon.at(0).at(0).toBool(), true);
        // Outside full screen the strip's request changes nothing.
        m_grid->showFaceStrip(true);
        emit strip()->HideFaceReport();
        QVERIFY(strip()->isVisible());
    }
};

KX_TEST(TstGridFaceStrip)
#include "tst_grid_face_strip.moc"
