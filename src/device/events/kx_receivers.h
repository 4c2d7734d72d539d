#pragma once

#include <QtGlobal>

#include <functional>

class QEvent;
class QObject;

// The one road from a library thread to an object on the GUI thread. A receiver is named by an id
// that is never reused; the registry maps it to the object while the object lives. Posting looks
// the id up under the registry mutex, so an event for an object that is gone is deleted instead of
// delivered, and an address that a new object happens to reuse is never reached by an old id.
using ReceiverId = quint64;

namespace KxReceivers {

// The receiver's id, registering it on first use (watched through QObject::destroyed); 0 for null.
// Call it on the receiver's own thread, before handing the id to a library thread.
ReceiverId idOf(QObject *receiver);
// The id of an object already registered; 0 when it is not (never registers).
ReceiverId findId(const QObject *receiver);
// Drops the receiver at once (also done by its destruction): later posts to its id are dropped.
void withdraw(QObject *receiver);
bool isLive(ReceiverId id);

// The trampoline every callback uses: hands the heap-made event to the receiver's queue when the
// id is still registered (the event then belongs to Qt), else deletes it. True when posted.
bool post(ReceiverId id, QEvent *event);

// Called with the id of each receiver that goes away, on the thread that destroys it, with no lock
// held. Owners of pending requests use it to stop what the receiver had asked for. Listeners are
// process-wide and stay for the whole run.
void addWithdrawListener(std::function<void(ReceiverId)> listener);

}  // namespace KxReceivers
