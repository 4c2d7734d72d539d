// Dragging a tab out of the main window into a window of its own and back again.
#include "app_context_fixture.h"
#include "shell_test_support.h"

#include "shell/kx_tab.h"
#include "shell/main_window.h"
#include "shell/title_bar.h"

#include <QScrollBar>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStackedWidget>

#include <memory>

namespace {

// Delivers what a drop of another program on the title bar delivers (no test can start such a drag).
Qt::DropAction dropOn(TitleBar *bar, const QMimeData *mime, const QPoint &pos)
{
    QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QDropEvent drop(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drop);
    return drop.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction;
}

}  // namespace

class TstTabDrag : public QObject {
    Q_OBJECT

    // Owned here so the notice window goes before the application does.
    Model_MsgHelper m_notices;
    std::unique_ptr<MainWindow> m_window;

    KXWindBase *onlyDetachedWindow() const
    {
        QList<KXWindBase *> windows;
        for (const QPointer<KXWindBase> &w : m_window->detachedWindows()) {
            if (w)
                windows << w.data();
        }
        return windows.size() == 1 ? windows.first() : nullptr;
    }

private slots:
    void initTestCase() { shelltest::setNames(); }
    void init()
    {
        Model_AppConfig::settings().clear();
        m_window.reset(new MainWindow(kxtest::appContext(), nullptr));
        showMainWindows(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void tabDraggedOutBecomesWindowAndComesBack()
    {
        m_window->openSubWindow(6);
        QWidget *page = m_window->findPage("Device_Management");
        QVERIFY(page);
        QCOMPARE(m_window->titleBar()->tabCount(), 2);

        // Let go over the page, where no tab strip takes it: a new window receives the page.
        QWidget *ground = m_window->pageStack();
        KXTab *tab = m_window->titleBar()->tabAt(m_window->titleBar()->currentIndex());
        QVERIFY(mousedrag::dragTabTo(tab, ground, ground->rect().center()));
        QVERIFY(QTest::qWaitFor([&] { return onlyDetachedWindow() != nullptr; }, 5000));
        KXWindBase *detached = onlyDetachedWindow();
        QVERIFY(detached->isDetached());
        QCOMPARE(detached->currentPage(), page);
        QCOMPARE(detached->titleBar()->tabCount(), 1);
        QCOMPARE(detached->size(), QSize(800, 600));
        QCOMPARE(m_window->titleBar()->tabCount(), 1);
        QCOMPARE(KXWindBase::openPages().count(page), 1);
        QVERIFY(QTest::qWaitForWindowExposed(detached));
        // A page that fits shows whole once the window is laid out: no scroll bar over it or the title bar.
        const auto barShown = [detached] {
            for (QScrollBar *bar : detached->findChildren<QScrollBar *>())
                if (bar->isVisible())
                    return true;
            return false;
        };
        QVERIFY(QTest::qWaitFor([&] { return !barShown(); }, 5000));
        shelltest::screenshot(detached, QStringLiteral("detached-window.png"));

        // The page is still found: the home tile selects it in its own window.
        m_window->openSubWindow(6);
        QCOMPARE(m_window->titleBar()->tabCount(), 1);

        // Dropped on the main window's tab strip, right of the home tab: it comes back.
        TitleBar *mainBar = m_window->titleBar();
        const QRect home = mainBar->tabAt(0)->geometry();
        QPointer<KXWindBase> watched = detached;
        QVERIFY(mousedrag::dragTabTo(detached->titleBar()->tabAt(detached->titleBar()->currentIndex()),
                                     mainBar, QPoint(home.right() + 20, home.center().y())));
        QVERIFY(QTest::qWaitFor([&] { return m_window->titleBar()->tabCount() == 2; }, 5000));
        QCOMPARE(m_window->currentPage(), page);
        QCOMPARE(m_window->titleBar()->currentIndex(), 1);
        QVERIFY(QTest::qWaitFor([&] { return watched.isNull() || !watched->isVisible(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return onlyDetachedWindow() == nullptr; }, 5000));
    }

    void homeTabNeverLeaves()
    {
        QWidget *ground = m_window->pageStack();
        QVERIFY(!mousedrag::dragTabTo(m_window->titleBar()->tabAt(0), ground, ground->rect().center(), 1000));
        QCOMPARE(m_window->titleBar()->tabCount(), 1);
        QVERIFY(m_window->detachedWindows().isEmpty());
    }

    void foreignDropIsIgnored()
    {
        m_window->openSubWindow(6);
        // A drop of another program carries plain MIME data, never a running drag of ours.
        QMimeData foreign;
        QByteArray payload(8, '\0');
        payload[0] = 1;
        foreign.setData("tab-drag-data", payload);
        dropOn(m_window->titleBar(), &foreign, QPoint(300, 20));
        QCOMPARE(m_window->titleBar()->tabCount(), 2);
        QCOMPARE(KXWindBase::openPages().size(), 1);
    }
};

KX_TEST(TstTabDrag)
#include "tst_tab_drag.moc"
