#pragma once

#include "device/events/kx_result_event.h"

#include <QEvent>
#include <QList>

class KXLogBaseClass;
class QObject;

// The records of one log query, newest first, for the page that asked. The records were made on the
// SQL thread and belong to the receiver once the event is posted.
class QlogEvent : public QEvent {
public:
    QlogEvent(int type, const QList<KXLogBaseClass *> &logs, QObject *receiver)
        : QEvent(QEvent::Type(type)), logs(logs), receiver(receiver)
    {
    }

    QList<KXLogBaseClass *> logs;
    QObject *receiver = nullptr;

private:
    Q_DISABLE_COPY(QlogEvent)
};
