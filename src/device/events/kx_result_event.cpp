#include "device/events/kx_result_event.h"

#include "device/events/thread_check.h"

#include <QCoreApplication>

void postResultEvent(QObject *receiver, QEvent *event)
{
    if (!event)
        return;
    if (!receiver) {
        delete event;
        return;
    }
    kxthreadcheck::handOverRelease(event);
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}
