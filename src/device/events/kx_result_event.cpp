#include "device/events/kx_result_event.h"

#include <QCoreApplication>

void postResultEvent(QObject *receiver, QEvent *event)
{
    if (!event)
        return;
    if (!receiver) {
        delete event;
        return;
    }
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}
