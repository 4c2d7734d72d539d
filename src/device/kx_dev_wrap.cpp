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
    m_worker->moveToThread(&m_thread);
    // Listeners stay for the whole run; the relay may not, so the listener finds it anew.
    KxReceivers::addWithdrawListener([](ReceiverId id) {
        if (kxDevWrap *relay = relayInstance().load()) {
            std::lock_guard<std::mutex> lock(relay->m_mutex);
            relay->m_receivers.remove(id);
        }
    });
    // The relay thread's last act, taken over after waiting for it (the join happens inside Qt).
    QThread *thread = &m_thread;
    connect(
        thread, &QThread::finished, thread, [thread] { kxthreadcheck::handOverRelease(thread); },
        Qt::DirectConnection);
    m_thread.start(QThread::InheritPriority);
}

kxDevWrap::~kxDevWrap()
{
    m_thread.quit();
    m_thread.wait();
    kxthreadcheck::handOverAcquire(&m_thread);
    // The relay thread has ended: nothing of the worker runs any more. Requests still queued for it
    // are deleted with it.
    delete m_worker;
}

void kxDevWrap::enqueue(void *session, QObject *receiver, KxRelayRequest *request)
{
    request->receiver = KxReceivers::idOf(receiver);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receivers.insert(request->receiver, true);
        request->number = ++m_lastNumber;
        m_pending.insert(request->number, Pending{session, false});
    }
    kxthreadcheck::handOverRelease(request);
    QCoreApplication::postEvent(m_worker, request, Qt::NormalEventPriority);
}

void kxDevWrap::sendMsg(int kind, void *session, int code, const QString &request, QObject *receiver)
{
    auto *r = new KxRelayRequest(KxRelayRequest::getType());
    r->kind = kind;
    r->code = code;
    r->request = request.toUtf8();
    enqueue(session, receiver, r);
}

void kxDevWrap::sendSetMsg(int kind, void *session, int code, const QString &request, const QString &data,
                           QObject *receiver)
{
    auto *r = new KxRelayRequest(KxRelayRequest::setType());
    r->kind = kind;
    r->code = code;
    r->request = request.toUtf8();
    r->data = data.toUtf8();
    enqueue(session, receiver, r);
}

void kxDevWrap::sendSimpleMsg(int kind, void *session, int code, int parameter, QObject *receiver)
{
    auto *r = new KxRelayRequest(KxRelayRequest::simpleType());
    r->kind = kind;
    r->code = code == 0 ? kDefaultSimpleCommand : code;
    r->parameter = parameter;
    enqueue(session, receiver, r);
}

void kxDevWrap::sendSetSimpleMsg(int kind, void *session, int code, int parameter, const void *data,
                                 int length, QObject *receiver)
{
    auto *r = new KxRelayRequest(KxRelayRequest::setSimpleType());
    r->kind = kind;
    r->code = code;
    r->parameter = parameter;
    if (data && length > 0)
        r->data = QByteArray(static_cast<const char *>(data), length);
    enqueue(session, receiver, r);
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

bool kxDevWrap::beginRequest(quint64 request, void *&session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(request);
    if (it == m_pending.end())
        return false;
    it->running = true;
    session = it->session;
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

namespace {

// The four request types, registered with Qt together on first use.
QEvent::Type relayEventType(int which)
{
    static const QEvent::Type types[4] = {
        QEvent::Type(QEvent::registerEventType()), QEvent::Type(QEvent::registerEventType()),
        QEvent::Type(QEvent::registerEventType()), QEvent::Type(QEvent::registerEventType())};
    return types[which];
}

}  // namespace

QEvent::Type KxRelayRequest::getType()
{
    return relayEventType(0);
}
QEvent::Type KxRelayRequest::setType()
{
    return relayEventType(1);
}
QEvent::Type KxRelayRequest::simpleType()
{
    return relayEventType(2);
}
QEvent::Type KxRelayRequest::setSimpleType()
{
    return relayEventType(3);
}

bool kxMsgWrap::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool get = type == KxRelayRequest::getType();
    const bool set = type == KxRelayRequest::setType();
    if (!get && !set && type != KxRelayRequest::simpleType() && type != KxRelayRequest::setSimpleType())
        return QObject::event(event);
    const auto &r = static_cast<const KxRelayRequest &>(*event);
    void *session = nullptr;
    if (!m_relay->beginRequest(r.number, session))
        return true;
    QEvent *answer = get ? runGet(r, session) : set ? runSet(r, session) : runSimple(r, session);
    m_relay->finishRequest(r.number, r.receiver, answer);
    return true;
}

QEvent *kxMsgWrap::runGet(const KxRelayRequest &r, void *session)
{
    std::vector<char> answer(kAnswerBufferSize, 0);
    const int result =
        vendorParamRequest(r.kind, session, r.request.constData(), answer.data(), int(answer.size()));
    auto *event = new QDevDataEvent(KxEventType::ParameterGet, r.code, result, answer.data(), nullptr);
    // Answers may hold the device's user records with their passwords: never the text itself.
    qDebug() << "kxMsgWrap: parameter get"
             << "msgID:" << r.code << "result:" << result << "length:" << event->length;
    return event;
}

QEvent *kxMsgWrap::runSet(const KxRelayRequest &r, void *session)
{
    const int result = vendorParamSet(r.kind, session, r.request.constData(), r.data.constData());
    return new QDevDataEvent(KxEventType::ParameterSet, r.code, result, nullptr, nullptr);
}

// The plain command and the one with data: both answer 1029 with the command's parameter, the
// latter with its data too.
QEvent *kxMsgWrap::runSimple(const KxRelayRequest &r, void *session)
{
    QByteArray data = r.data;
    VendorSimpleCommand command;
    command.code = r.code;
    command.parameter = r.parameter;
    command.data = data.isEmpty() ? nullptr : data.data();
    command.length = data.size();
    const int result = vendorSimpleCommand(r.kind, session, command);
    return new QDevDataEvent(KxEventType::SimpleCommand, r.parameter, result,
                             data.isEmpty() ? nullptr : data.constData(), nullptr);
}
