// Keeps the window system's own pointer events (enter, leave, moves) away from a widget under test.
// Every test process shares the pointer of one virtual X server, and other tests move it over any
// window; a test that drives hovering sends its events itself (they are not spontaneous) and installs
// this filter on the widget, which then sees only those.
#pragma once

#include <QEvent>
#include <QObject>

namespace kxtest {

class RealInputBlocker : public QObject {
public:
    using QObject::QObject;
    // Installed last, it runs before the widget's own filters.
    static void install(QObject *target) { target->installEventFilter(new RealInputBlocker(target)); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
            case QEvent::Enter:
            case QEvent::Leave:
            case QEvent::MouseMove:
            case QEvent::HoverEnter:
            case QEvent::HoverLeave:
            case QEvent::HoverMove:
                return event->spontaneous();
            default:
                return false;
        }
    }
};

}  // namespace kxtest
