#include "device/kx_dev_wrap.h"

#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/events/thread_check.h"
#include "device/vendor_switch.h"

#include <QCoreApplication>
#include <QDebug>

#include <atomic>
#include <vector>

namespace {

constexpr int kAnswerBufferSize = 0x400000;
constexpr int kDefaultSimpleCommand = 890;

std::atomic<kxDevWrap *> &relayInstance()
{
    static std::atomic<kxDevWrap *> relay{nullptr};
    return relay;
}

bool &relayGone()
{
    static bool gone = false;
    return gone;
}

void destroyRelay()
{
    relayGone() = true;
    delete relayInstance().exchange(nullptr);
}

}  // namespace

kxDevWrap *kxDevWrap::instance()
{
    // Created on the GUI thread (the first request comes from a page); gone after the application.
    if (!relayInstance().load() && !relayGone() && QCoreApplication::instance()) {
        relayInstance().store(new kxDevWrap);
        qAddPostRoutine(&destroyRelay);
    }
    return relayInstance().load();
}

kxDevWrap *kxDevWrap::existing()
{
    return relayInstance().load();
}

kxDevWrap::kxDevWrap() : m_worker(new kxMsgWrap(this))
{
    m_thread.setObjectName(QStringLiteral("message relay"));
    connect(this, &kxDevWrap::postMsg, m_worker, &kxMsgWrap::recvMsg);
    connect(this, &kxDevWrap::postSetMsg, m_worker, &kxMsgWrap::recvSetMsg);
    connect(this, &kxDevWrap::postSimpleMsg, m_worker, &kxMsgWrap::recvSimpleMsg);
    connect(this, &kxDevWrap::postSetSimpleMsg, m_worker, &kxMsgWrap::recvSetSimpleMsg);
    m_worker->moveToThread(&m_thread);
    // Listeners stay for the whole run; the relay may not, so the listener finds it anew.
    KxReceivers::addWithdrawListener([](ReceiverId id) {
        if (kxDevWrap *relay = relayInstance().load()) {
            std::lock_guard<std::mutex> lock(relay->m_mutex);
            relay->m_receivers.remove(id);
        }
    });
    m_thread.start(QThread::InheritPriority);
}

kxDevWrap::~kxDevWrap()
{
    m_thread.quit();
    m_thread.wait();
    // The relay thread has ended: nothing of the worker runs any more.
    delete m_worker;
}

ReceiverId kxDevWrap::enqueue(void *session, QObject *receiver, quint64 &number)
{
    const ReceiverId id = KxReceivers::idOf(receiver);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receivers.insert(id, true);
    number = ++m_lastNumber;
    m_pending.insert(number, Pending{session, false});
    return id;
}

void kxDevWrap::sendMsg(int kind, void *session, int code, const QString &request, QObject *receiver)
{
    quint64 number = 0;
    const ReceiverId id = enqueue(session, receiver, number);
    kxthreadcheck::handOverRelease(m_worker);
    emit postMsg(kind, session, code, request, id, number);
}

void kxDevWrap::sendSetMsg(int kind, void *session, int code, const QString &request, const QString &data,
                           QObject *receiver)
{
    quint64 number = 0;
    const ReceiverId id = enqueue(session, receiver, number);
    kxthreadcheck::handOverRelease(m_worker);
    emit postSetMsg(kind, session, code, request, data, id, number);
}

void kxDevWrap::sendSimpleMsg(int kind, void *session, int code, int parameter, QObject *receiver)
{
    quint64 number = 0;
    const ReceiverId id = enqueue(session, receiver, number);
    kxthreadcheck::handOverRelease(m_worker);
    emit postSimpleMsg(kind, session, code == 0 ? kDefaultSimpleCommand : code, parameter, id, number);
}

void kxDevWrap::sendSetSimpleMsg(int kind, void *session, int code, int parameter, const void *data,
                                 int length, QObject *receiver)
{
    const QByteArray copy =
        data && length > 0 ? QByteArray(static_cast<const char *>(data), length) : QByteArray();
    quint64 number = 0;
    const ReceiverId id = enqueue(session, receiver, number);
    kxthreadcheck::handOverRelease(m_worker);
    emit postSetSimpleMsg(kind, session, code, parameter, copy, id, number);
}

void kxDevWrap::removeReceiver(QObject *receiver)
{
    const ReceiverId id = KxReceivers::findId(receiver);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receivers.remove(id);
}

void kxDevWrap::removeSession(void *session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running request keeps its entry until it ends; the waiting ones go.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->session == session && !it->running)
            it = m_pending.erase(it);
        else
            ++it;
    }
}

bool kxDevWrap::isSessionBusy(void *session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Pending &p : qAsConst(m_pending)) {
        if (p.session == session && p.running)
            return true;
    }
    return false;
}

void kxDevWrap::waitSessionIdle(void *session)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [&] {
        for (const Pending &p : qAsConst(m_pending)) {
            if (p.session == session && p.running)
                return false;
        }
        return true;
    });
}

bool kxDevWrap::beginRequest(quint64 request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(request);
    if (it == m_pending.end())
        return false;
    it->running = true;
    return true;
}

void kxDevWrap::finishRequest(quint64 request, ReceiverId receiver, QEvent *answer)
{
    bool live = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        live = m_receivers.contains(receiver);
    }
    if (live)
        KxReceivers::post(receiver, answer);
    else
        delete answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.remove(request);
    }
    m_idle.notify_all();
    emit CompleteQueryDevInfo();
}

void kxMsgWrap::recvMsg(qint32 kind, void *session, qint32 code, const QString &request, quint64 receiver,
                        quint64 number)
{
    if (!m_relay->beginRequest(number))
        return;
    std::vector<char> answer(kAnswerBufferSize, 0);
    const QByteArray req = request.toUtf8();
    const int result = vendorParamRequest(kind, session, req.constData(), answer.data(), int(answer.size()));
    auto *event = new QDevDataEvent(KxEventType::ParameterGet, code, result, answer.data(), nullptr);
    // Answers may hold the device's user records with their passwords: never the text itself.
    qDebug() << "kxMsgWrap::recvMsg"
             << "msgID:" << code << "result:" << result << "length:" << event->length;
    m_relay->finishRequest(number, receiver, event);
}

void kxMsgWrap::recvSetMsg(qint32 kind, void *session, qint32 code, const QString &request,
                           const QString &data, quint64 receiver, quint64 number)
{
    if (!m_relay->beginRequest(number))
        return;
    const QByteArray req = request.toUtf8();
    const QByteArray body = data.toUtf8();
    const int result = vendorParamSet(kind, session, req.constData(), body.constData());
    m_relay->finishRequest(number, receiver,
                           new QDevDataEvent(KxEventType::ParameterSet, code, result, nullptr, nullptr));
}

void kxMsgWrap::recvSimpleMsg(qint32 kind, void *session, qint32 code, qint32 parameter, quint64 receiver,
                              quint64 number)
{
    if (!m_relay->beginRequest(number))
        return;
    VendorSimpleCommand command;
    command.code = code;
    command.parameter = parameter;
    const int result = vendorSimpleCommand(kind, session, command);
    m_relay->finishRequest(
        number, receiver, new QDevDataEvent(KxEventType::SimpleCommand, parameter, result, nullptr, nullptr));
}

void kxMsgWrap::recvSetSimpleMsg(qint32 kind, void *session, qint32 code, qint32 parameter,
                                 const QByteArray &data, quint64 receiver, quint64 number)
{
    if (!m_relay->beginRequest(number))
        return;
    QByteArray copy = data;
    VendorSimpleCommand command;
    command.code = code;
    command.parameter = parameter;
    command.data = copy.isEmpty() ? nullptr : copy.data();
    command.length = copy.size();
    const int result = vendorSimpleCommand(kind, session, command);
    m_relay->finishRequest(number, receiver,
                           new QDevDataEvent(KxEventType::SimpleCommand, parameter, result,
                                             copy.isEmpty() ? nullptr : copy.constData(), nullptr));
}
