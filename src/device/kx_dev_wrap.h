// The message relay: device parameter requests and simple commands block in the SDK until the
// device answers, so they run one after another on a thread of their own and come back as events
// 1027 (parameter get), 1028 (parameter set) and 1029 (simple command). kxDevWrap queues on the
// caller's side and keeps the books; kxMsgWrap makes the SDK calls on the relay thread.
#pragma once

#include "device/events/kx_receivers.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>

class kxMsgWrap;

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
    // Marks the request as running; false when it was withdrawn.
    bool beginRequest(quint64 request);
    // Posts the answer when the receiver is still live (else deletes it), then ends the request.
    void finishRequest(quint64 request, ReceiverId receiver, QEvent *answer);

    // Every request carries its own number: a withdrawn one can never take the place of a later
    // request of the same session.
    struct Pending {
        void *session = nullptr;
        bool running = false;
    };

signals:
    void postMsg(qint32 kind, void *session, qint32 code, const QString &request, quint64 receiver,
                 quint64 number);
    void postSetMsg(qint32 kind, void *session, qint32 code, const QString &request, const QString &data,
                    quint64 receiver, quint64 number);
    void postSimpleMsg(qint32 kind, void *session, qint32 code, qint32 parameter, quint64 receiver,
                       quint64 number);
    void postSetSimpleMsg(qint32 kind, void *session, qint32 code, qint32 parameter, const QByteArray &data,
                          quint64 receiver, quint64 number);
    // After every request; the device list continues deferred work on it.
    void CompleteQueryDevInfo();

private:
    kxDevWrap();
    // The receiver live, one more waiting request of the session; its number goes to out.
    ReceiverId enqueue(void *session, QObject *receiver, quint64 &number);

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

// Lives on the relay thread and makes the SDK calls through the vendor switch.
class kxMsgWrap : public QObject {
    Q_OBJECT
public:
    explicit kxMsgWrap(kxDevWrap *relay) : m_relay(relay) {}

public slots:
    void recvMsg(qint32 kind, void *session, qint32 code, const QString &request, quint64 receiver,
                 quint64 number);
    void recvSetMsg(qint32 kind, void *session, qint32 code, const QString &request, const QString &data,
                    quint64 receiver, quint64 number);
    void recvSimpleMsg(qint32 kind, void *session, qint32 code, qint32 parameter, quint64 receiver,
                       quint64 number);
    void recvSetSimpleMsg(qint32 kind, void *session, qint32 code, qint32 parameter, const QByteArray &data,
                          quint64 receiver, quint64 number);

private:
    kxDevWrap *m_relay;
};
