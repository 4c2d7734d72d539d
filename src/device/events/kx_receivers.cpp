#include "device/events/kx_receivers.h"

#include "device/events/thread_check.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>

#include <mutex>
#include <vector>

namespace {

#ifdef KX_THREAD_CHECK
// Every event Qt delivers, in any thread, is taken over from the thread that posted it, and so is
// what was handed to its receiver for a queued call (see thread_check.h). The event is not read
// here: Qt made a queued call's event itself.
bool takeOverDeliveredEvent(void **data)
{
    kxthreadcheck::handOverAcquire(data[1]);
    kxthreadcheck::handOverAcquire(data[0]);
    return false;
}

void installDeliveryHook()
{
    QInternal::registerCallback(QInternal::EventNotifyCallback, &takeOverDeliveredEvent);
}
Q_COREAPP_STARTUP_FUNCTION(installDeliveryHook)
#endif

struct ReceiverTable {
    std::mutex mutex;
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
    std::lock_guard<std::mutex> lock(t.mutex);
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
        std::lock_guard<std::mutex> lock(t.mutex);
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
        std::lock_guard<std::mutex> lock(t.mutex);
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
    std::lock_guard<std::mutex> lock(t.mutex);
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
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.byId.contains(id);
}

bool post(ReceiverId id, QEvent *event)
{
    if (!event)
        return false;
    {
        ReceiverTable &t = receiverTable();
        std::lock_guard<std::mutex> lock(t.mutex);
        // Posting under the mutex: the receiver cannot finish its destruction meanwhile, and Qt
        // removes whatever is queued for it once it does.
        if (QObject *receiver = t.byId.value(id)) {
            kxthreadcheck::handOverRelease(event);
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
    std::lock_guard<std::mutex> lock(t.mutex);
    t.listeners.push_back(std::move(listener));
}

}  // namespace KxReceivers
