#pragma once

#include "device/events/kx_result_event.h"

#include <QEvent>
#include <QList>
#include <QtAlgorithms>

class KXLogBaseClass;
class QObject;

// The records of one log query, newest first, for the page that asked. The records were made on the
// SQL thread and belong to the event until the receiver takes them (takeLogs, or moving them out of
// logs); records left in it go with it, so an event that is never delivered (its receiver went
// first) frees them.
class QlogEvent : public QEvent {
public:
    QlogEvent(int type, const QList<KXLogBaseClass *> &logs, QObject *receiver)
        : QEvent(QEvent::Type(type)), logs(logs), receiver(receiver)
    {
    }
    ~QlogEvent() override { qDeleteAll(logs); }

    QList<KXLogBaseClass *> takeLogs()
    {
        QList<KXLogBaseClass *> taken;
        taken.swap(logs);
        return taken;
    }

    QList<KXLogBaseClass *> logs;
    QObject *receiver = nullptr;

private:
    Q_DISABLE_COPY(QlogEvent)
};
