/*
 * Answers HTTP requests for each simulated device and keeps their web logins. A connection carries
 * one request: its bytes gather in a buffer until readHttpMessage has a whole message, answer()
 * picks the handler by path, and the socket closes after the reply. A login takes two requests, a
 * challenge and then its Digest answer, and yields the cookie and token that apiRequest checks.
 * The device data comes from WorldControl, where handlers also journal what happened. Sessions and
 * nonces sit in one Shared object behind a mutex, because the servers run on their own thread
 * while the public calls may come from another.
 */
#include "sim_web_server.h"

#include "http_auth.h"
#include "http_message.h"
#include "world_control.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace kxsimweb {

namespace {

// Sent in the challenge and compared again in checkDigest; it also enters the hash, so both sides
// must use the same text.
constexpr char kRealm[] = "kxsim-web";
// Time a connection may stay without new bytes; each arrival starts it again.
constexpr int kIdleMs = 15000;
// Counted per device, while the nonce limit below counts over all devices together.
constexpr int kMaxSessions = 64;
constexpr int kMaxNonces = 256;

// Two hexadecimal digits per random byte: randomHex(16) gives 32 characters, which need no quoting
// in a cookie or header.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

QByteArray jsonBody(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The value of one cookie in a Cookie header ("a=1; b=2").
QByteArray cookieValue(const QByteArray &header, const QByteArray &name)
{
    // For "a=1; session=ab" the second part is " session=ab"; trimming takes the space off, and
    // the match includes the '=' so that "session2=x" is not taken for "session".
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        if (part.startsWith(name + '='))
            return part.mid(name.size() + 1);
    }
    return QByteArray();
}

}  // namespace

// One web login, stored under its cookie value. A request must also repeat the token in
// X-csrftoken. The expiry is fixed at login in epoch milliseconds, and later requests do not
// extend it.
struct WebSession {
    QByteArray token;
    qint64 expiresMs = 0;
};

// State shared by the servers (on their thread) and the test calls (on any thread).
struct Shared {
    // Guards all the fields below. It is held just for the lookups and changes, not while a device
    // is read or a reply is built.
    std::mutex mutex;
    // Read at each login, so a change leaves the expiry of existing sessions as it was.
    int lifetimeMs = 10 * 60 * 1000;
    QHash<QString, QHash<QByteArray, WebSession>> sessions;  // device -> cookie value -> session
    QHash<QByteArray, qint64> nonces;                        // Digest nonces handed out
};

// The server of one device. It lives on the service's thread, and its sockets are its children, so
// deleting it closes them too.
class DeviceServer : public QTcpServer {
public:
    DeviceServer(const QString &deviceId, Shared *shared) : m_deviceId(deviceId), m_shared(shared) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        // Nothing is connected to the socket yet, so it can be deleted directly here instead of
        // through deleteLater.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // As a child of the socket the timer goes away with it and cannot fire for a deleted
        // connection.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(kIdleMs);
        // abort drops the connection at once without waiting for unsent data; the disconnected
        // signal that follows schedules the deletion.
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
            idle->start(kIdleMs);
            // A request may arrive in several pieces, so the bytes are kept per socket; the first
            // piece creates the entry.
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            kxsoap::HttpMessage request;
            const kxsoap::HttpRead r = kxsoap::readHttpMessage(buffer, true, false, &request);
            if (r == kxsoap::HttpRead::NeedMore)
                return;
            // The message is complete or unusable, so its bytes are no longer needed. The
            // reference `buffer` is dead from here on.
            m_buffers.remove(socket);
            if (r == kxsoap::HttpRead::Bad) {
                socket->write(
                    kxsoap::httpResponse(400, "text/plain", "bad request", {{"Connection", "close"}}));
                socket->disconnectFromHost();
                return;
            }
            socket->write(answer(request));
            // Closes after the written reply has gone out, unlike the abort of the idle timer.
            socket->disconnectFromHost();
        });
        // Covers clients that leave in the middle of a request, whose entry would otherwise stay
        // under a dead pointer.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }

private:
    QByteArray answer(const kxsoap::HttpMessage &request)
    {
        // The query is cut off for choosing the handler: "/upgrade?x=1" is served as "/upgrade".
        // The Digest check still uses the full target.
        const QByteArray path = request.target.split('?').value(0);
        if (request.method != "POST")
            return kxsoap::httpResponse(405, "text/plain", "POST only", {{"Connection", "close"}});
        // Login and logout also begin with "/API/", so they must be compared before the prefix
        // test below, which would demand a session from them.
        if (path == "/API/Web/Login")
            return login(request);
        if (path == "/API/Web/Logout")
            return logout(request);
        if (path == "/upgrade")
            return upgrade(request);
        if (path.startsWith("/API/"))
            return apiRequest(request, path);
        return kxsoap::httpResponse(404, "text/plain", "not found", {{"Connection", "close"}});
    }

    QByteArray challenge()
    {
        const QByteArray nonce = kxsoap::newDigestNonce();
        {
            // The nonce is registered before the reply is built, so the client's answer always
            // comes after it. The lock ends before the response is put together.
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            // At 256 entries the whole set is emptied. A client still holding an older nonce fails
            // the check and simply gets a new challenge.
            if (m_shared->nonces.size() >= kMaxNonces)
                m_shared->nonces.clear();
            m_shared->nonces.insert(nonce, QDateTime::currentMSecsSinceEpoch());
        }
        return kxsoap::httpResponse(
            401, "text/plain", "authorization required",
            {{"WWW-Authenticate", QByteArray("Digest realm=\"") + kRealm +
                                      "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"'},
             {"Connection", "close"}});
    }

    // The account of a Digest answer, when it is right; empty otherwise.
    QString checkDigest(const kxsoap::HttpMessage &request)
    {
        QByteArray scheme;
        QMap<QByteArray, QByteArray> p;
        const QByteArray authorization = request.header("authorization");
        // parseAuthParams returns the scheme and the names in lower case, so "Digest" and "digest"
        // both match.
        if (authorization.isEmpty() || !kxsoap::parseAuthParams(authorization, &scheme, &p) ||
            scheme != "digest")
            return QString();
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            // Accepts just nonces that challenge() handed out and that are still in the set.
            if (!m_shared->nonces.contains(p.value("nonce")))
                return QString();
        }
        const QString user = QString::fromUtf8(p.value("username"));
        QString password;
        // Kept apart from the password, because an account may have an empty one.
        bool known = false;
        kxsim::WorldControl::instance().withDevice(m_deviceId, [&](const kxsim::Device &d) {
            for (const kxsim::Account &a : d.accounts)
                if (a.user == user && a.enabled) {
                    password = a.password;
                    known = true;
                }
        });
        // The uri must equal the target of this very request, query included, so credentials made
        // for one path do not fit another.
        if (!known || p.value("realm") != kRealm || p.value("uri") != request.target)
            return QString();
        // Recomputes the hash from the stored password and the received nonce, nc and cnonce. The
        // qop is fixed to "auth", the one the challenge offers; an answer computed without qop
        // gives another hash and is refused.
        const QByteArray expected = kxsoap::digestResponse(
            "MD5", p.value("username"), kRealm, password.toUtf8(), request.method, request.target,
            p.value("nonce"), p.value("nc"), p.value("cnonce"), "auth");
        return expected == p.value("response").toLower() ? user : QString();
    }

    void journal(const QString &kind, const QJsonObject &detail, const QByteArray &data = QByteArray())
    {
        kxsim::JournalEntry e;
        e.device = m_deviceId;
        e.kind = kind;
        e.detail = detail;
        e.data = data;
        kxsim::WorldControl::instance().record(e);
    }

    // The first request normally has no Authorization header and gets a challenge without a
    // journal entry. A wrong answer is journaled and challenged again; a right one opens a
    // session.
    QByteArray login(const kxsoap::HttpMessage &request)
    {
        if (request.header("authorization").isEmpty())
            return challenge();
        const QString user = checkDigest(request);
        if (user.isEmpty()) {
            journal(QStringLiteral("web login"), QJsonObject{{"accepted", false}});
            return challenge();
        }
        const QByteArray cookie = randomHex(16);
        const QByteArray token = randomHex(16);
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            auto &sessions = m_shared->sessions[m_deviceId];
            // A device that already has 64 sessions loses them all before the new one goes in;
            // their holders then get "expired" and must log in again.
            if (sessions.size() >= kMaxSessions)
                sessions.clear();
            sessions.insert(cookie,
                            WebSession{token, QDateTime::currentMSecsSinceEpoch() + m_shared->lifetimeMs});
        }
        journal(QStringLiteral("web login"), QJsonObject{{"accepted", true}, {"user", user}});
        // The cookie name must stay "session", since logout and apiRequest look it up by that
        // name. The token travels in a header, separately from the cookie.
        return kxsoap::httpResponse(200, "application/json", jsonBody(QJsonObject{{"result", "success"}}),
                                    {{"Set-Cookie", "session=" + cookie + "; path=/; HttpOnly"},
                                     {"X-csrftoken", token},
                                     {"Connection", "close"}});
    }

    QByteArray logout(const kxsoap::HttpMessage &request)
    {
        const QByteArray cookie = cookieValue(request.header("cookie"), "session");
        bool ended = false;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            // remove returns how many entries it took out, so `ended` is false for a missing,
            // unknown or already ended cookie. The reply is "success" either way; the journal
            // alone shows the difference.
            ended = !cookie.isEmpty() && m_shared->sessions[m_deviceId].remove(cookie) > 0;
        }
        journal(QStringLiteral("web logout"), QJsonObject{{"ended", ended}});
        return kxsoap::httpResponse(200, "application/json", jsonBody(QJsonObject{{"result", "success"}}),
                                    {{"Connection", "close"}});
    }

    // API errors come with HTTP status 200, so a client has to read "result" and "error_code" to
    // notice them.
    QByteArray failed(const QString &code)
    {
        return kxsoap::httpResponse(200, "application/json",
                                    jsonBody(QJsonObject{{"result", "failed"}, {"error_code", code}}),
                                    {{"Connection", "close"}});
    }

    // Checks run in the order session, token, body, and each has its own error code. A request is
    // journaled after passing them all, even when its path is not supported.
    QByteArray apiRequest(const kxsoap::HttpMessage &request, const QByteArray &path)
    {
        const QByteArray cookie = cookieValue(request.header("cookie"), "session");
        // A copy made under the lock, so the token can be compared after the lock is released,
        // even if another thread changes the sessions meanwhile.
        WebSession session;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(m_shared->mutex);
            auto &sessions = m_shared->sessions[m_deviceId];
            // A request without the cookie searches for an empty key, which login never stores,
            // and so counts as not found.
            auto it = sessions.find(cookie);
            if (it != sessions.end()) {
                if (it->expiresMs > QDateTime::currentMSecsSinceEpoch()) {
                    session = *it;
                    found = true;
                } else {
                    // Expired sessions are removed when someone presents their cookie; no timer
                    // sweeps them.
                    sessions.erase(it);
                }
            }
        }
        if (!found)
            return failed(QStringLiteral("expired"));
        // A wrong token leaves the session in place, so the same cookie works again with the right
        // token.
        if (request.header("x-csrftoken") != session.token)
            return failed(QStringLiteral("token_error"));
        // An empty body is allowed; anything else must parse as JSON, though its content is not
        // used here beyond the journal.
        if (!request.body.isEmpty()) {
            QJsonParseError error;
            QJsonDocument::fromJson(request.body, &error);
            if (error.error != QJsonParseError::NoError)
                return failed(QStringLiteral("bad_request"));
        }
        journal(QStringLiteral("web api"), QJsonObject{{"path", QString::fromLatin1(path)}}, request.body);
        if (path == "/API/Login/DeviceInfo/Get") {
            QJsonObject data;
            // Copies the values inside the callback, so the reply is built after withDevice has
            // returned.
            kxsim::WorldControl::instance().withDevice(m_deviceId, [&](const kxsim::Device &d) {
                data = QJsonObject{{"device_name", d.name},
                                   {"model", d.model},
                                   {"firmware", d.firmware},
                                   {"mac", d.mac},
                                   {"serial", d.serial},
                                   {"channel_num", d.channels.size()},
                                   {"address", d.address},
                                   {"web_port", d.webPort},
                                   {"support_face_config", d.faces.enabled}};
            });
            return kxsoap::httpResponse(200, "application/json",
                                        jsonBody(QJsonObject{{"result", "success"}, {"data", data}}),
                                        {{"Connection", "close"}});
        }
        return failed(QStringLiteral("not_supported"));
    }

    QByteArray upgrade(const kxsoap::HttpMessage &request)
    {
        // Stays false unless the device is found to speak ONVIF. Others answer 404 before any
        // authentication, as if the path did not exist.
        bool onvif = false;
        kxsim::WorldControl::instance().withDevice(
            m_deviceId, [&](const kxsim::Device &d) { onvif = d.protocol == kxsim::Protocol::Onvif; });
        if (!onvif)
            return kxsoap::httpResponse(404, "text/plain", "not found", {{"Connection", "close"}});
        if (request.header("authorization").isEmpty())
            return challenge();
        const QString user = checkDigest(request);
        if (user.isEmpty()) {
            journal(QStringLiteral("firmware upload"),
                    QJsonObject{{"accepted", false}, {"reason", "account"}});
            return challenge();
        }
        const QByteArray &body = request.body;
        const int eol = body.indexOf('\n');
        // The prefix takes 5 bytes, so a newline at 6 or later leaves at least one for the
        // version, and 64 allows 59. A missing newline gives -1 and is refused too. "KXFW 2.1\n"
        // has it at 8, and mid(5, 3) yields "2.1".
        if (!body.startsWith("KXFW ") || eol < 6 || eol > 64) {
            journal(QStringLiteral("firmware upload"), QJsonObject{{"accepted", false}, {"reason", "image"}});
            return kxsoap::httpResponse(400, "text/plain", "not a firmware image", {{"Connection", "close"}});
        }
        const QString version = QString::fromUtf8(body.mid(5, eol - 5)).trimmed();
        // The new version goes into the world's device, so a later DeviceInfo request reports it.
        // The bytes after the first line are only counted.
        kxsim::WorldControl::instance().modifyDevice(m_deviceId,
                                                     [&](kxsim::Device &d) { d.firmware = version; });
        journal(QStringLiteral("firmware upload"),
                QJsonObject{{"accepted", true}, {"version", version}, {"bytes", body.size()}});
        return kxsoap::httpResponse(200, "text/plain", "OK", {{"Connection", "close"}});
    }

    QString m_deviceId;
    // Not owned: it belongs to DeviceWebService::Private, which deletes the servers before it
    // goes.
    Shared *m_shared;
    // Used on the server's thread alone, hence outside the mutex.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Builds an image that upgrade() accepts if the version has 1 to 59 bytes in UTF-8. The payload is
// a repeatable pattern, 7, 38, 69 and so on modulo 256; with version "2.1" and 4096 payload bytes
// the size is 9 + 4096 = 4105.
QByteArray firmwareImage(const QString &version, int payloadBytes)
{
    QByteArray image = "KXFW " + version.toUtf8() + "\n";
    image.reserve(image.size() + payloadBytes);
    for (int i = 0; i < payloadBytes; ++i)
        image.append(char(i * 31 + 7));
    return image;
}

struct DeviceWebService::Private {
    QThread thread;
    QObject *home = nullptr;  // lives on the thread; parent of the servers
    Shared shared;
    // Filled in the constructor and unchanged afterwards, like allListening, so reading them needs
    // no lock.
    QHash<QString, int> ports;
    bool allListening = false;
};

// Loads the world, starts the thread, creates the servers on it, and publishes their ports once
// all have been tried.
DeviceWebService::DeviceWebService(QObject *parent) : QObject(parent), d(new Private)
{
    kxsim::WorldControl &wc = kxsim::WorldControl::instance();
    wc.ensureLoaded();
    d->thread.setObjectName(QStringLiteral("sim-web"));
    d->home = new QObject;
    // Servers and sockets must live on the thread whose event loop drives them; a parentless
    // object moved there gives the servers a parent on that thread.
    d->home->moveToThread(&d->thread);
    d->thread.start();
    bool all = true;
    QHash<QString, int> ports;
    Shared *shared = &d->shared;
    QObject *home = d->home;
    // Blocks until the servers exist, which is why the lambda may capture the locals by reference.
    // The thread must already be running, or the call would wait forever.
    QMetaObject::invokeMethod(
        d->home,
        [&] {
            for (const QString &id : kxsim::WorldControl::instance().deviceIds()) {
                auto *server = new DeviceServer(id, shared);
                server->setParent(home);
                if (!server->listen(QHostAddress::LocalHost, 0)) {
                    all = false;
                    // One failed server does not stop the rest: the device has no port, and
                    // isListening turns false.
                    delete server;
                    continue;
                }
                ports.insert(id, int(server->serverPort()));
            }
        },
        Qt::BlockingQueuedConnection);
    d->ports = ports;
    // A world without devices counts as not listening.
    d->allListening = all && !ports.isEmpty();
    for (auto it = ports.cbegin(); it != ports.cend(); ++it)
        wc.setLocalWebPort(it.key(), it.value());
}

// Withdraws the ports first so that nobody is sent to a closing server, then deletes the servers,
// and stops the thread last.
DeviceWebService::~DeviceWebService()
{
    for (auto it = d->ports.cbegin(); it != d->ports.cend(); ++it)
        kxsim::WorldControl::instance().setLocalWebPort(it.key(), 0);
    QObject *home = d->home;
    // Deletes the servers on their own thread, as their sockets and timers require. This must come
    // before quit(), because the blocking call needs a running event loop.
    QMetaObject::invokeMethod(
        home, [home] { delete home; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

bool DeviceWebService::isListening() const
{
    return d->allListening;
}

int DeviceWebService::port(const QString &deviceId) const
{
    return d->ports.value(deviceId, 0);
}

void DeviceWebService::setSessionLifetimeMs(int ms)
{
    std::lock_guard<std::mutex> lock(d->shared.mutex);
    d->shared.lifetimeMs = ms;
}

void DeviceWebService::expireSessions(const QString &deviceId)
{
    // API requests with the old cookies then get "expired", the same answer as after a real
    // timeout.
    std::lock_guard<std::mutex> lock(d->shared.mutex);
    d->shared.sessions.remove(deviceId);
}

void DeviceWebService::replaceTokens(const QString &deviceId)
{
    std::lock_guard<std::mutex> lock(d->shared.mutex);
    // Cookies and expiry times stay, so clients get "token_error" rather than "expired" until they
    // log in again. Each session receives its own token.
    for (WebSession &s : d->shared.sessions[deviceId])
        s.token = randomHex(16);
}

}  // namespace kxsimweb
