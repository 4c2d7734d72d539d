#include "onvif_servers.h"

#include "http_message.h"
#include "sim_onvif_service.h"
#include "sim_rtsp_server.h"
#include "world_control.h"
#include "ws_discovery.h"

#include "device/events/thread_check.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>

#include <functional>
#include <future>
#include <map>
#include <memory>

namespace kxsim {

namespace {

constexpr int kConnectionTimeoutMs = 5000;
constexpr int kMaxRequestBytes = kxsoap::kMaxHeadBytes + kxsoap::kMaxBodyBytes;

QString endpointOf(const QString &deviceId)
{
    return QStringLiteral("urn:uuid:") +
           QUuid::createUuidV5(QUuid(), QStringLiteral("kx-sim-onvif/") + deviceId)
               .toString(QUuid::WithoutBraces);
}

// A call for the servers' thread; its end is told through a standard promise.
class CallEvent : public QEvent {
public:
    static QEvent::Type callType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    CallEvent(std::function<void()> call, std::shared_ptr<std::promise<void>> done)
        : QEvent(callType()), m_call(std::move(call)), m_done(std::move(done))
    {
    }
    void run()
    {
        m_call();
        m_done->set_value();
    }

private:
    std::function<void()> m_call;
    std::shared_ptr<std::promise<void>> m_done;
};

// The parent of every Qt object of the servers' thread; runs the calls posted to it.
class ThreadRoot : public QObject {
protected:
    bool event(QEvent *event) override
    {
        if (event->type() != CallEvent::callType())
            return QObject::event(event);
        static_cast<CallEvent *>(event)->run();
        return true;
    }
};

// Runs the call on the thread of root and waits for it (the call may delete root). The call
// travels as our own event through Qt's queue, which the thread checker cannot see: the event is
// marked for it and taken over by the event delivery hook of the device events library. The way
// back is a standard promise.
void callOnThread(QObject *root, std::function<void()> call)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    auto *event = new CallEvent(std::move(call), std::move(done));
    kxthreadcheck::handOverRelease(event);
    QCoreApplication::postEvent(root, event);
    finished.wait();
}

}  // namespace

struct OnvifServers::Private {
    struct Served {
        QTcpServer *server = nullptr;  // lives on the thread
        std::unique_ptr<OnvifService> service;
        int httpPort = 0;
        int rtspPort = 0;
    };
    QThread thread;
    QObject *root = nullptr;  // parent of every Qt object of the thread
    QUdpSocket *discovery = nullptr;
    std::map<QString, Served> served;
    int discoveryPort = 0;
    RtspServers rtsp;

    // WS-Discovery message order: a new instance at each start.
    quint32 instanceId = quint32(QDateTime::currentSecsSinceEpoch());
    quint32 messageNumber = 0;

    // All on the thread.
    bool open(QString *error);
    void accept(Served *s, const QString &id);
    void serve(QTcpSocket *socket, OnvifService *service, const QString &id, QByteArray *buffer);
    void finish(QTcpSocket *socket, const QByteArray &answer);
    void waitForEvents(QTcpSocket *socket, OnvifService *service, const QString &id,
                       const OnvifService::Reply &waiting);
    void answerProbes();
};

bool OnvifServers::Private::open(QString *error)
{
    for (auto &p : served) {
        Served &s = p.second;
        s.server = new QTcpServer(root);
        if (!s.server->listen(QHostAddress::LocalHost, 0)) {
            *error = QStringLiteral("ONVIF port of %1: %2").arg(p.first, s.server->errorString());
            return false;
        }
        s.httpPort = s.server->serverPort();
        s.service.reset(new OnvifService(p.first, OnvifEndpoints{s.httpPort, s.rtspPort}));
        const QString id = p.first;
        Served *ps = &s;
        QObject::connect(s.server, &QTcpServer::newConnection, root, [this, ps, id] { accept(ps, id); });
    }
    discovery = new QUdpSocket(root);
    if (!discovery->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        *error = QStringLiteral("discovery port: %1").arg(discovery->errorString());
        return false;
    }
    discoveryPort = discovery->localPort();
    QObject::connect(discovery, &QUdpSocket::readyRead, root, [this] { answerProbes(); });
    return true;
}

void OnvifServers::Private::accept(Served *s, const QString &id)
{
    while (QTcpSocket *socket = s->server->nextPendingConnection()) {
        if (!WorldControl::instance().deviceOnline(id)) {
            socket->abort();  // an off-line camera answers nothing
            socket->deleteLater();
            continue;
        }
        auto *buffer = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, root, [buffer] { delete buffer; });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket, s, id, buffer] { serve(socket, s->service.get(), id, buffer); });
        // A connection that sends no whole request in time is dropped; a waiting pull gets longer.
        auto *idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("idle"));
        idle->setSingleShot(true);
        QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(kConnectionTimeoutMs);
    }
}

void OnvifServers::Private::serve(QTcpSocket *socket, OnvifService *service, const QString &id,
                                  QByteArray *buffer)
{
    buffer->append(socket->readAll());
    if (!WorldControl::instance().deviceOnline(id) || buffer->size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    if (socket->property("answering").toBool())
        return;  // one request per connection
    kxsoap::HttpMessage request;
    const kxsoap::HttpRead r = kxsoap::readHttpMessage(*buffer, true, false, &request);
    if (r == kxsoap::HttpRead::NeedMore)
        return;
    socket->setProperty("answering", true);
    buffer->clear();
    if (r == kxsoap::HttpRead::Bad) {
        finish(socket, kxsoap::httpResponse(400, "text/plain", "bad request"));
        return;
    }
    const OnvifService::Reply reply = service->handle(request);
    if (reply.waitMs > 0) {
        waitForEvents(socket, service, id, reply);
        return;
    }
    finish(socket, kxsoap::httpResponse(reply.status, reply.contentType, reply.body, reply.headers));
}

void OnvifServers::Private::finish(QTcpSocket *socket, const QByteArray &answer)
{
    socket->write(answer);
    socket->disconnectFromHost();
}

// A pull with nothing to deliver yet: asked again every 100 ms until an event comes, the wait is
// over, the client leaves or the camera goes off line.
void OnvifServers::Private::waitForEvents(QTcpSocket *socket, OnvifService *service, const QString &id,
                                          const OnvifService::Reply &waiting)
{
    if (auto *idle = socket->findChild<QTimer *>(QStringLiteral("idle")))
        idle->start(waiting.waitMs + kConnectionTimeoutMs);
    auto *poll = new QTimer(socket);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, socket, [this, socket, service, id, waiting, clock, poll] {
        if (!WorldControl::instance().deviceOnline(id)) {
            socket->abort();
            return;
        }
        OnvifService::Reply answer;
        if (!service->resumePull(waiting, clock->elapsed() >= waiting.waitMs, &answer))
            return;
        poll->stop();
        finish(socket, kxsoap::httpResponse(answer.status, answer.contentType, answer.body, answer.headers));
    });
    poll->start(100);
}

void OnvifServers::Private::answerProbes()
{
    for (int i = 0; i < 64 && discovery->hasPendingDatagrams(); ++i) {
        const QNetworkDatagram dg = discovery->receiveDatagram(65536);
        QString messageId;
        QStringList types;
        // Answers go back to this machine only.
        if (!dg.senderAddress().isLoopback() || !kxsoap::readProbe(dg.data(), &messageId, &types) ||
            !kxsoap::probeWantsDevice(types))
            continue;
        for (const auto &p : served) {
            QStringList scopes;
            bool online = false;
            WorldControl::instance().withDevice(p.first, [&](const Device &d) {
                online = d.online;
                scopes = OnvifService::scopesOf(d);
            });
            if (!online)
                continue;
            const QString xaddr =
                QStringLiteral("http://127.0.0.1:%1%2").arg(p.second.httpPort).arg(OnvifService::kDevicePath);
            discovery->writeDatagram(
                kxsoap::probeMatchMessage(messageId, endpointOf(p.first), scopes, xaddr,
                                          kxsoap::AppSequence{instanceId, ++messageNumber}),
                dg.senderAddress(), quint16(dg.senderPort()));
        }
    }
}

OnvifServers::OnvifServers() : d(new Private) {}

OnvifServers::~OnvifServers()
{
    stop();
}

bool OnvifServers::start(QString *error)
{
    stop();
    QString err;
    WorldControl &wc = WorldControl::instance();
    wc.ensureLoaded();
    QStringList ids;
    wc.forEachDevice([&](const Device &dev) {
        if (dev.protocol == Protocol::Onvif)
            ids << dev.id;
    });
    bool ok = d->rtsp.start(ids, &err);
    for (const QString &id : ids)
        d->served[id].rtspPort = d->rtsp.port(id);
    if (ok) {
        d->root = new ThreadRoot;
        d->root->moveToThread(&d->thread);
        d->thread.setObjectName(QStringLiteral("sim-onvif"));
        d->thread.start();
        callOnThread(d->root, [&] { ok = d->open(&err); });
    }
    if (!ok) {
        if (error)
            *error = err;
        stop();
    }
    return ok;
}

void OnvifServers::stop()
{
    if (d->root) {
        QObject *root = d->root;
        // The Qt objects end on their own thread, before it stops.
        callOnThread(root, [this, root] {
            for (auto &p : d->served)
                p.second.service.reset();
            delete root;
        });
        d->root = nullptr;
        d->discovery = nullptr;
        d->thread.quit();
        d->thread.wait();
    }
    d->served.clear();
    d->discoveryPort = 0;
    d->rtsp.stop();
}

int OnvifServers::servicePort(const QString &deviceId) const
{
    auto it = d->served.find(deviceId);
    return it == d->served.end() ? 0 : it->second.httpPort;
}

int OnvifServers::rtspPort(const QString &deviceId) const
{
    auto it = d->served.find(deviceId);
    return it == d->served.end() ? 0 : it->second.rtspPort;
}

int OnvifServers::discoveryPort() const
{
    return d->discoveryPort;
}

}  // namespace kxsim
