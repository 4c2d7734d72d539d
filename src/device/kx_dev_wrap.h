// The message relay: device parameter requests and simple commands block in the SDK until the
// device answers, so they run one after another on a thread of their own and come back as events
// 1027 (parameter get), 1028 (parameter set) and 1029 (simple command). kxDevWrap queues on the
// caller's side and keeps the books; kxMsgWrap makes the SDK calls on the relay thread. Requests
// (KxRelayRequest) own copies of their texts and data and name the session by request number only:
// the session stays in the relay's books, so a withdrawn request never reaches it. The queue is the
// relay's own (a standard mutex and condition variable), not a Qt event queue, so the thread checker
// sees every hand-over from a caller to the relay thread.
#pragma once

#include "device/events/kx_receivers.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QDevDataEvent;
class QEvent;

// One request on its way to the relay thread; everything it needs is an owned copy.
struct KxRelayRequest {
    enum Kind {
        Get,        // parameter get, answered by 1027
        Set,        // parameter set, answered by 1028
        Simple,     // simple command, answered by 1029
        SetSimple,  // simple command with data, answered by 1029
    };
    Kind type = Get;
    qint32 kind = 0;  // the device kind (vendor switch row)
    qint32 code = 0;
    qint32 parameter = 0;
    QByteArray request;  // UTF-8 request text (get and set)
    QByteArray data;     // set body, or the command's data
    ReceiverId receiver = 0;
    quint64 number = 0;  // the request's entry in the relay's books
};

// Makes the SDK calls of one request through the vendor switch (on the relay thread).
class kxMsgWrap {
public:
    static QDevDataEvent *run(const KxRelayRequest &r, void *session);

private:
    static QDevDataEvent *runGet(const KxRelayRequest &r, void *session);
    static QDevDataEvent *runSet(const KxRelayRequest &r, void *session);
    static QDevDataEvent *runSimple(const KxRelayRequest &r, void *session);
};

class kxDevWrap : public QObject {
    Q_OBJECT
public:
    // The relay, created on first use; null once it was destroyed at process exit.
    static kxDevWrap *instance();
    // The relay when it exists; never creates it (any thread).
    static kxDevWrap *existing();
    ~kxDevWrap() override;

    // Each returns the request's number, which its answer event carries (QDevDataEvent::request):
    // a receiver that keeps the numbers it waits for never takes a late answer for a later request.
    quint64 sendMsg(int kind, void *session, int code, const QString &request, QObject *receiver);
    quint64 sendSetMsg(int kind, void *session, int code, const QString &request, const QString &data,
                       QObject *receiver);
    // A command code of 0 sends 890.
    quint64 sendSimpleMsg(int kind, void *session, int code, int parameter, QObject *receiver);
    // The data is copied at once: the caller's buffer may go when the call returns.
    quint64 sendSetSimpleMsg(int kind, void *session, int code, int parameter, const void *data, int length,
                             QObject *receiver);
    // Withdraws a request still queued (a running one finishes; its answer names it all the same).
    void withdraw(quint64 request);
    void removeReceiver(QObject *receiver);
    // Withdraws every queued request of the session (a running one finishes).
    void removeSession(void *session);
    // True while a request of the session runs on the relay thread.
    bool isSessionBusy(void *session);
    // Returns once no request of the session runs; the session object may then be destroyed.
    void waitSessionIdle(void *session);
    // Runs the task on the relay thread after everything queued before it (the tests hold the
    // relay with it). A task still queued when the relay is destroyed is dropped.
    void runOnRelay(std::function<void()> task);

    // Every request carries its own number: a withdrawn one can never take the place of a later
    // request of the same session.
    struct Pending {
        void *session = nullptr;
        bool running = false;
    };

signals:
    // After every request (emitted on the relay thread); the device list continues deferred work
    // on it.
    void CompleteQueryDevInfo();

private:
    // A request, or a task of runOnRelay.
    struct Job {
        std::unique_ptr<KxRelayRequest> request;
        std::function<void()> task;
    };

    kxDevWrap();
    // Books the request (receiver live, one more waiting request of the session) and queues it.
    quint64 enqueue(void *session, QObject *receiver, std::unique_ptr<KxRelayRequest> request);
    void push(Job job);
    // The relay thread: takes the jobs one by one until the relay is destroyed.
    void relayLoop();
    void runRequest(const KxRelayRequest &r);
    // Marks the request as running and gives its session; false when it was withdrawn.
    bool beginRequest(quint64 request, void *&session);
    // Posts the answer when the receiver is still live (else deletes it), then ends the request.
    void finishRequest(quint64 request, ReceiverId receiver, QDevDataEvent *answer);

    // Standard locks, not Qt's: the waits and hand-overs happen in our own code, where the thread
    // checker sees them. m_mutex guards the books and the queue.
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    QMap<ReceiverId, bool> m_receivers;
    QMap<quint64, Pending> m_pending;
    quint64 m_lastNumber = 0;
    std::thread m_thread;  // last: started once everything above exists
};
