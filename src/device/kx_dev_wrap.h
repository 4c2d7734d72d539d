// The message relay: device parameter requests and simple commands block in the SDK until the
// device answers, so they run one after another on a thread of their own and come back as events
// 1027 (parameter get), 1028 (parameter set) and 1029 (simple command). kxDevWrap queues on the
// caller's side and keeps the books; kxMsgWrap makes the SDK calls on the relay thread. Requests
// travel as our own posted events (KxRelayRequest) that own copies of their texts and data and
// name the session by request number only: the session stays in the relay's books, so a withdrawn
// request never reaches it.
#pragma once

#include "device/events/kx_receivers.h"

#include <QByteArray>
#include <QEvent>
#include <QMap>
#include <QObject>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>

class kxMsgWrap;
class KxRelayRequest;

class kxDevWrap : public QObject {
    Q_OBJECT
public:
    // The relay, created on first use; null once it was destroyed at process exit.
    static kxDevWrap *instance();
    // The relay when it exists; never creates it (any thread).
    static kxDevWrap *existing();
    ~kxDevWrap() override;

    void sendMsg(int kind, void *session, int code, const QString &request, QObject *receiver);
    void sendSetMsg(int kind, void *session, int code, const QString &request, const QString &data,
                    QObject *receiver);
    // A command code of 0 sends 890.
    void sendSimpleMsg(int kind, void *session, int code, int parameter, QObject *receiver);
    // The data is copied at once: the caller's buffer may go when the call returns.
    void sendSetSimpleMsg(int kind, void *session, int code, int parameter, const void *data, int length,
                          QObject *receiver);
    void removeReceiver(QObject *receiver);
    // Withdraws every queued request of the session (a running one finishes).
    void removeSession(void *session);
    // True while a request of the session runs on the relay thread.
    bool isSessionBusy(void *session);
    // Returns once no request of the session runs; the session object may then be destroyed.
    void waitSessionIdle(void *session);

    // The message relay thread.
    QThread *relayThread() { return &m_thread; }

    // ---- for the relay thread ----------------------------------------------------------------------
    // Marks the request as running and gives its session; false when it was withdrawn.
    bool beginRequest(quint64 request, void *&session);
    // Posts the answer when the receiver is still live (else deletes it), then ends the request.
    void finishRequest(quint64 request, ReceiverId receiver, QEvent *answer);

    // Every request carries its own number: a withdrawn one can never take the place of a later
    // request of the same session.
    struct Pending {
        void *session = nullptr;
        bool running = false;
    };

signals:
    // After every request; the device list continues deferred work on it.
    void CompleteQueryDevInfo();

private:
    kxDevWrap();
    // Books the request (receiver live, one more waiting request of the session) and posts it to
    // the relay thread; the event is then Qt's.
    void enqueue(void *session, QObject *receiver, KxRelayRequest *request);

    QThread m_thread;
    kxMsgWrap *m_worker = nullptr;
    // Standard locks, not Qt's: the waits and hand-overs happen in our own code, where the thread
    // checker sees them.
    std::mutex m_mutex;
    std::condition_variable m_idle;
    QMap<ReceiverId, bool> m_receivers;
    QMap<quint64, Pending> m_pending;
    quint64 m_lastNumber = 0;
};

// One request on its way to the relay thread. The four requests have event types of their own
// (registered with Qt once); everything the request needs is an owned copy.
class KxRelayRequest : public QEvent {
public:
    static QEvent::Type getType();        // parameter get, answered by 1027
    static QEvent::Type setType();        // parameter set, answered by 1028
    static QEvent::Type simpleType();     // simple command, answered by 1029
    static QEvent::Type setSimpleType();  // simple command with data, answered by 1029

    explicit KxRelayRequest(QEvent::Type type) : QEvent(type) {}

    qint32 kind = 0;
    qint32 code = 0;
    qint32 parameter = 0;
    QByteArray request;  // UTF-8 request text (get and set)
    QByteArray data;     // set body, or the command's data
    ReceiverId receiver = 0;
    quint64 number = 0;  // the request's entry in the relay's books
};

// Lives on the relay thread and makes the SDK calls through the vendor switch.
class kxMsgWrap : public QObject {
    Q_OBJECT
public:
    explicit kxMsgWrap(kxDevWrap *relay) : m_relay(relay) {}

protected:
    bool event(QEvent *event) override;

private:
    QEvent *runGet(const KxRelayRequest &r, void *session);
    QEvent *runSet(const KxRelayRequest &r, void *session);
    QEvent *runSimple(const KxRelayRequest &r, void *session);

    kxDevWrap *m_relay;
};
