// A drag with the mouse as a person makes it, through the window's own mouse input, so that Qt's own
// drag loop runs: the source starts the drag from its press and move, and the target gets the drop
// with its real source and data.
#pragma once

#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace mousedrag {

inline QPoint inWindow(QWindow *window, QWidget *widget, const QPoint &at)
{
    return window->mapFromGlobal(widget->mapToGlobal(at));
}

// Press on the source, a move past the drag distance (the drag's own loop runs from there on), moves
// over the target and the release on it; both in one top-level window. False when the drag never
// started.
inline bool dragWithMouse(QWidget *from, const QPoint &fromAt, QWidget *to, const QPoint &toAt)
{
    QWindow *window = from->window()->windowHandle();
    // A press soon after the last release would be the second click of a double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(window, from, fromAt));
    QTest::mouseMove(window, inWindow(window, from, fromAt + QPoint(2, 0)));
    // The move past the drag distance runs the drag's loop until the release, which this timer
    // sends from within it; without a drag the timer still releases.
    bool moved = false;
    bool inLoop = false;
    QTimer::singleShot(100, [&] {
        inLoop = !moved;
        QTest::mouseMove(window, inWindow(window, to, toAt - QPoint(8, 8)));
        QTest::mouseMove(window, inWindow(window, to, toAt));
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(window, to, toAt));
        moved = true;
    });
    QTest::mouseMove(window, inWindow(window, from, fromAt + QPoint(30, 4)));
    const bool started = inLoop;
    (void)QTest::qWaitFor([&] { return moved; }, 5000);
    QTest::qWait(50);
    return started;
}

// Presses a tab and pulls it down out of its bar with the left button held, as a person starts a
// drag-out.
inline void pullTabOut(QWidget *tab)
{
    const QPoint centre = tab->rect().center();
    QTest::mousePress(tab, Qt::LeftButton, Qt::NoModifier, centre);
    for (const QPoint &step : {QPoint(4, 0), QPoint(4, 40), QPoint(4, 300)}) {
        const QPoint at = centre + step;
        QMouseEvent move(QEvent::MouseMove, at, tab->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(tab, &move);
    }
}

// Pulls the tab out of its bar and lets it go at the point of the target widget, as a person drags a
// tab out: the tab's window starts Qt's own drag loop a turn later, and the moves and the release
// come from within it, delivered to the target's window. False when no drag of the tab's window ran
// within waitMs; the button is then let go where it was pressed.
inline bool dragTabTo(QWidget *tab, QWidget *target, const QPoint &at, int waitMs = 5000)
{
    QObject *source = tab->window();
    QWindow *window = target->window()->windowHandle();
    bool released = false;
    bool inLoop = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The drag is a child of the tab's window while it runs.
        if (!source->findChild<QDrag *>())
            return;
        poll.stop();
        inLoop = true;
        QTest::mouseMove(window, inWindow(window, target, at - QPoint(8, 8)));
        QTest::mouseMove(window, inWindow(window, target, at));
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(window, target, at));
        released = true;
    });
    poll.start();
    pullTabOut(tab);
    (void)QTest::qWaitFor([&] { return released; }, waitMs);
    poll.stop();
    if (!released)
        QTest::mouseRelease(tab, Qt::LeftButton, Qt::NoModifier, tab->rect().center());
    QTest::qWait(50);
    return inLoop;
}

}  // namespace mousedrag
