#include "device/events/kx_receivers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <vector>

namespace {

struct ReceiverTable {
    QMutex mutex;
    QHash<ReceiverId, QObject *> byId;
    QHash<const QObject *, ReceiverId> byObject;
    ReceiverId lastId = 0;
    std::vector<std::function<void(ReceiverId)>> listeners;
};

ReceiverTable &receiverTable()
{
    static ReceiverTable t;
    return t;
}

// Context of the destruction watches; never deleted, so a watch outlives every receiver.
QObject *receiverWatchContext()
{
    static QObject *context = new QObject;
    return context;
}

// Removes the object; answers its id (0 when it was not registered).
ReceiverId removeReceiverObject(const QObject *receiver)
{
    ReceiverTable &t = receiverTable();
    QMutexLocker lock(&t.mutex);
    const ReceiverId id = t.byObject.take(receiver);
    if (id)
        t.byId.remove(id);
    return id;
}

void notifyReceiverWithdrawn(ReceiverId id)
{
    if (!id)
        return;
    std::vector<std::function<void(ReceiverId)>> listeners;
    {
        ReceiverTable &t = receiverTable();
        QMutexLocker lock(&t.mutex);
        listeners = t.listeners;
    }
    for (const auto &listener : listeners)
        listener(id);
}

}  // namespace

namespace KxReceivers {

ReceiverId idOf(QObject *receiver)
{
    if (!receiver)
        return 0;
    ReceiverTable &t = receiverTable();
    ReceiverId id = 0;
    {
        QMutexLocker lock(&t.mutex);
        id = t.byObject.value(receiver);
        if (id)
            return id;
        id = ++t.lastId;
        t.byObject.insert(receiver, id);
        t.byId.insert(id, receiver);
    }
    // Runs in ~QObject before Qt drops the object's queued events, so nothing can be queued for it
    // afterwards.
    QObject::connect(
        receiver, &QObject::destroyed, receiverWatchContext(),
        [receiver]() { notifyReceiverWithdrawn(removeReceiverObject(receiver)); }, Qt::DirectConnection);
    return id;
}

ReceiverId findId(const QObject *receiver)
{
    ReceiverTable &t = receiverTable();
    QMutexLocker lock(&t.mutex);
    return t.byObject.value(receiver);
}

void withdraw(QObject *receiver)
{
    if (receiver)
        notifyReceiverWithdrawn(removeReceiverObject(receiver));
}

bool isLive(ReceiverId id)
{
    ReceiverTable &t = receiverTable();
    QMutexLocker lock(&t.mutex);
    return t.byId.contains(id);
}

bool post(ReceiverId id, QEvent *event)
{
    if (!event)
        return false;
    {
        ReceiverTable &t = receiverTable();
        QMutexLocker lock(&t.mutex);
        // Posting under the mutex: the receiver cannot finish its destruction meanwhile, and Qt
        // removes whatever is queued for it once it does.
        if (QObject *receiver = t.byId.value(id)) {
            QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
            return true;
        }
    }
    delete event;
    return false;
}

void addWithdrawListener(std::function<void(ReceiverId)> listener)
{
    ReceiverTable &t = receiverTable();
    QMutexLocker lock(&t.mutex);
    t.listeners.push_back(std::move(listener));
}

}  // namespace KxReceivers
