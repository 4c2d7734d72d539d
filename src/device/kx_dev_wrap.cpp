#include "device/kx_dev_wrap.h"

#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/vendor_switch.h"

#include <QCoreApplication>
#include <QDebug>

#include <pthread.h>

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

kxDevWrap::kxDevWrap()
{
    // Listeners stay for the whole run; the relay may not, so the listener finds it anew.
    KxReceivers::addWithdrawListener([](ReceiverId id) {
        if (kxDevWrap *relay = relayInstance().load()) {
            std::lock_guard<std::mutex> lock(relay->m_mutex);
            relay->m_receivers.remove(id);
        }
    });
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "message relay");
        relayLoop();
    });
}

kxDevWrap::~kxDevWrap()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A running request ends first; the ones still queued go with the queue.
    m_thread.join();
}

void kxDevWrap::relayLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (job.request)
            runRequest(*job.request);
        else if (job.task)
            job.task();
    }
}

void kxDevWrap::push(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void kxDevWrap::runOnRelay(std::function<void()> task)
{
    Job job;
    job.task = std::move(task);
    push(std::move(job));
}

quint64 kxDevWrap::enqueue(void *session, QObject *receiver, std::unique_ptr<KxRelayRequest> request)
{
    request->receiver = KxReceivers::idOf(receiver);
    Job job;
    quint64 number = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receivers.insert(request->receiver, true);
        number = request->number = ++m_lastNumber;
        m_pending.insert(request->number, Pending{session, false});
    }
    job.request = std::move(request);
    push(std::move(job));
    return number;
}

void kxDevWrap::withdraw(quint64 request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(request);
    if (it != m_pending.end() && !it->running)
        m_pending.erase(it);
}

quint64 kxDevWrap::sendMsg(int kind, void *session, int code, const QString &request, QObject *receiver)
{
    auto r = std::make_unique<KxRelayRequest>();
    r->type = KxRelayRequest::Get;
    r->kind = kind;
    r->code = code;
    r->request = request.toUtf8();
    return enqueue(session, receiver, std::move(r));
}

quint64 kxDevWrap::sendSetMsg(int kind, void *session, int code, const QString &request, const QString &data,
                              QObject *receiver)
{
    auto r = std::make_unique<KxRelayRequest>();
    r->type = KxRelayRequest::Set;
    r->kind = kind;
    r->code = code;
    r->request = request.toUtf8();
    r->data = data.toUtf8();
    return enqueue(session, receiver, std::move(r));
}

quint64 kxDevWrap::sendSimpleMsg(int kind, void *session, int code, int parameter, QObject *receiver)
{
    auto r = std::make_unique<KxRelayRequest>();
    r->type = KxRelayRequest::Simple;
    r->kind = kind;
    r->code = code == 0 ? kDefaultSimpleCommand : code;
    r->parameter = parameter;
    return enqueue(session, receiver, std::move(r));
}

quint64 kxDevWrap::sendSetSimpleMsg(int kind, void *session, int code, int parameter, const void *data,
                                    int length, QObject *receiver)
{
    auto r = std::make_unique<KxRelayRequest>();
    r->type = KxRelayRequest::SetSimple;
    r->kind = kind;
    r->code = code;
    r->parameter = parameter;
    if (data && length > 0)
        r->data = QByteArray(static_cast<const char *>(data), length);
    return enqueue(session, receiver, std::move(r));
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

void kxDevWrap::finishRequest(quint64 request, ReceiverId receiver, QDevDataEvent *answer)
{
    answer->request = request;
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

void kxDevWrap::runRequest(const KxRelayRequest &r)
{
    void *session = nullptr;
    if (!beginRequest(r.number, session))
        return;
    finishRequest(r.number, r.receiver, kxMsgWrap::run(r, session));
}

QDevDataEvent *kxMsgWrap::run(const KxRelayRequest &r, void *session)
{
    switch (r.type) {
        case KxRelayRequest::Get:
            return runGet(r, session);
        case KxRelayRequest::Set:
            return runSet(r, session);
        case KxRelayRequest::Simple:
        case KxRelayRequest::SetSimple:
            break;
    }
    return runSimple(r, session);
}

QDevDataEvent *kxMsgWrap::runGet(const KxRelayRequest &r, void *session)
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

QDevDataEvent *kxMsgWrap::runSet(const KxRelayRequest &r, void *session)
{
    const int result = vendorParamSet(r.kind, session, r.request.constData(), r.data.constData());
    return new QDevDataEvent(KxEventType::ParameterSet, r.code, result, nullptr, nullptr);
}

// The plain command and the one with data: both answer 1029 with the command's parameter, the
// latter with its data too.
QDevDataEvent *kxMsgWrap::runSimple(const KxRelayRequest &r, void *session)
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
