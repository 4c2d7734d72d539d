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
    QMap<QString, int> namedStreamPorts;  // device -> the port its media services name

    // WS-Discovery message order: a new instance at each start.
    quint32 instanceId = quint32(QDateTime::currentSecsSinceEpoch());
    quint32 messageNumber = 0;

    // All on the thread.
    bool open(QString *error);
    void accept(Served *s, const QString &id);
    void serve(QTcpSocket *socket, OnvifService *service, const QString &id, QByteArray *buffer);
    void respond(QTcpSocket *socket, const QByteArray &answer, bool keepOpen);
    void waitForEvents(QTcpSocket *socket, OnvifService *service, const QString &id,
                       const OnvifService::Reply &waiting, bool keepOpen, QByteArray *buffer);
    void answerProbes();
    void pushNotifications();
    int notifying = 0;  // Notify messages on their way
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
        s.service.reset(new OnvifService(
            p.first, OnvifEndpoints{s.httpPort, namedStreamPorts.value(p.first, s.rtspPort)}));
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
    auto *notify = new QTimer(root);
    QObject::connect(notify, &QTimer::timeout, root, [this] { pushNotifications(); });
    notify->start(200);
    return true;
}

// The events of base-notification subscriptions go to their consumers (on this machine: the
// service takes no other address), one POST each; an answer or 5 s end the exchange.
void OnvifServers::Private::pushNotifications()
{
    constexpr int kMaxNotifying = 32;
    for (auto &p : served) {
        if (!WorldControl::instance().deviceOnline(p.first))
            continue;
        for (const OnvifService::Notification &n : p.second.service->takeNotifications()) {
            if (notifying >= kMaxNotifying)
                return;  // the rest waits in the subscriptions for the next round
            ++notifying;
            auto *socket = new QTcpSocket(root);
            QByteArray target = n.consumer.path(QUrl::FullyEncoded).toUtf8();
            if (n.consumer.hasQuery())
                target += '?' + n.consumer.query(QUrl::FullyEncoded).toUtf8();
            const QByteArray request = kxsoap::httpRequest(
                "POST", target.isEmpty() ? QByteArray("/") : target,
                QStringLiteral("%1:%2").arg(n.consumer.host()).arg(n.consumer.port()).toUtf8(),
                {{"Content-Type", "application/soap+xml; charset=utf-8"}}, n.body);
            QObject::connect(socket, &QTcpSocket::connected, socket,
                             [socket, request] { socket->write(request); });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, root, [this] { --notifying; });
            QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            socket->connectToHost(QHostAddress(n.consumer.host()), quint16(n.consumer.port()));
        }
    }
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
        // A connection that sends no whole request in time (after its last answer) is dropped; a
        // waiting pull gets longer.
        auto *idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("idle"));
        idle->setSingleShot(true);
        QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start(kConnectionTimeoutMs);
    }
}

// Requests of a connection are answered in the order they came, as HTTP/1.1 wants: the connection
// stays open after an answer unless the client asked to close it, and requests sent back to back
// (pipelined) wait in the buffer for the one before them, a waiting pull included. A client that
// waits for "100 Continue" before sending its body gets it once the head is in.
void OnvifServers::Private::serve(QTcpSocket *socket, OnvifService *service, const QString &id,
                                  QByteArray *buffer)
{
    buffer->append(socket->readAll());
    if (!WorldControl::instance().deviceOnline(id) || buffer->size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    while (!socket->property("answering").toBool() && socket->state() == QAbstractSocket::ConnectedState) {
        kxsoap::HttpMessage request;
        const kxsoap::HttpRead r = kxsoap::readHttpMessage(*buffer, true, false, &request);
        if (r == kxsoap::HttpRead::NeedMore) {
            const int headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd >= 0 && !socket->property("continued").toBool() &&
                kxsoap::expectsContinue(buffer->left(headEnd))) {
                socket->setProperty("continued", true);
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        socket->setProperty("continued", false);
        if (r == kxsoap::HttpRead::Bad) {
            buffer->clear();
            respond(socket, kxsoap::httpResponse(400, "text/plain", "bad request"), false);
            return;
        }
        buffer->remove(0, request.consumed);
        const bool keepOpen = kxsoap::requestKeepsOpen(request);
        const OnvifService::Reply reply = service->handle(request);
        if (reply.waitMs > 0) {
            socket->setProperty("answering", true);
            waitForEvents(socket, service, id, reply, keepOpen, buffer);
            return;
        }
        respond(socket,
                kxsoap::httpResponse(reply.status, reply.contentType, reply.body, reply.headers, keepOpen),
                keepOpen);
    }
}

void OnvifServers::Private::respond(QTcpSocket *socket, const QByteArray &answer, bool keepOpen)
{
    socket->write(answer);
    if (!keepOpen) {
        socket->setProperty("answering", true);  // nothing more is read
        socket->disconnectFromHost();
        return;
    }
    socket->setProperty("answering", false);
    // An open connection that stays idle is closed after a while, as one that never sent anything.
    if (auto *idle = socket->findChild<QTimer *>(QStringLiteral("idle")))
        idle->start(kConnectionTimeoutMs);
}

// A pull with nothing to deliver yet: asked again every 100 ms until an event comes, the wait is
// over, the client leaves or the camera goes off line. Requests that came behind it on the same
// connection are answered after it.
void OnvifServers::Private::waitForEvents(QTcpSocket *socket, OnvifService *service, const QString &id,
                                          const OnvifService::Reply &waiting, bool keepOpen,
                                          QByteArray *buffer)
{
    if (auto *idle = socket->findChild<QTimer *>(QStringLiteral("idle")))
        idle->start(waiting.waitMs + kConnectionTimeoutMs);
    auto *poll = new QTimer(socket);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, socket,
                     [this, socket, service, id, waiting, clock, poll, keepOpen, buffer] {
                         if (!WorldControl::instance().deviceOnline(id)) {
                             socket->abort();
                             return;
                         }
                         OnvifService::Reply answer;
                         if (!service->resumePull(waiting, clock->elapsed() >= waiting.waitMs, &answer))
                             return;
                         poll->stop();
                         poll->deleteLater();
                         respond(socket,
                                 kxsoap::httpResponse(answer.status, answer.contentType, answer.body,
                                                      answer.headers, keepOpen),
                                 keepOpen);
                         if (keepOpen)
                             serve(socket, service, id, buffer);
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
            // A camera set not to be discovered keeps quiet.
            if (!WorldControl::instance().deviceOnline(p.first) || !p.second.service->discoverable())
                continue;
            const QStringList scopes = p.second.service->announcedScopes();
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

void OnvifServers::nameStreamPort(const QString &deviceId, int port)
{
    d->namedStreamPorts.insert(deviceId, port);
}

int OnvifServers::rtspPort(const QString &deviceId) const
{
    auto it = d->served.find(deviceId);
    return it == d->served.end() ? 0 : it->second.rtspPort;
}

int OnvifServers::rtspTeardowns(const QString &deviceId) const
{
    return d->rtsp.teardowns(deviceId);
}

int OnvifServers::rtspSessions(const QString &deviceId) const
{
    return d->rtsp.sessions(deviceId);
}

int OnvifServers::discoveryPort() const
{
    return d->discoveryPort;
}

}  // namespace kxsim
