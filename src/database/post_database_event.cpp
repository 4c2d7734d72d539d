#include "database/post_database_event.h"

#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"

#include <QString>

void postDatabaseEvent(int type, int op, int value, QObject *receiver, const char *text)
{
    if (!receiver)
        return;
    QDataBaseEvent *event = text ? new QDataBaseEvent(type, op, value != 0, QString::fromUtf8(text), receiver)
                                 : new QDataBaseEvent(type, op, value != 0, receiver);
    postResultEvent(receiver, event);
}
