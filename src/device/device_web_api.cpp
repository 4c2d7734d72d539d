#include "device/device_web_api.h"

#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/device_web_endpoint.h"
#include "device/events/q_dev_data_event.h"
#include "device/http_challenge.h"
#include "device/kx_dev.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// An answer larger than this is not a web API answer; the request is given up.
constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

const char kKindProperty[] = "kxWebKind";
const char kRequestProperty[] = "kxWebRequest";
const char kPathProperty[] = "kxWebPath";
const char kBodyProperty[] = "kxWebBody";
const char kWithSessionProperty[] = "kxWebWithSession";
const char kAnsweredProperty[] = "kxWebAnswered";

QJsonObject errorAnswer(const QString &text, int index)
{
    return QJsonObject{{"error", text}, {"currentIndex", index}};
}

QString refusalText(devweb::ChallengeRefusal refusal)
{
    if (refusal == devweb::ChallengeRefusal::BasicOverPlainHttp)
        return QStringLiteral("the device asks for the password in clear over plain HTTP; it was not sent");
    return QStringLiteral("the device refused the user name or password");
}

QString networkErrorText(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::AuthenticationRequiredError)
        return refusalText(devweb::ChallengeRefusal::Refused);
    return QStringLiteral("the device's web server did not answer (%1)").arg(reply->errorString());
}

}  // namespace

httpObj::httpObj(QObject *parent, DeviceIteminfo *item)
    : QObject(parent),
      m_item(item),
      m_network(new QNetworkAccessManager(this)),
      m_tunnelTimer(new QTimer(this))
{
    m_tunnelTimer->setSingleShot(true);
    m_tunnelTimer->setInterval(kTunnelRetryMs);
    connect(m_tunnelTimer, &QTimer::timeout, this, &httpObj::onp2pTimeout);
    connect(m_network, &QNetworkAccessManager::finished, this, &httpObj::networkResp);
    // No handler of the manager's authenticationRequired: its authenticator would answer a Basic
    // challenge over plain HTTP with the password. A 401 ends the reply and is answered here.
}

httpObj::~httpObj()
{
    m_tunnelTimer->stop();
    // Replies still running end without reaching this object.
    m_network->disconnect(this);
}

bool httpObj::reachedByTunnel() const
{
    return m_item && m_item->isP2PConnection();
}

QUrl httpObj::baseUrl() const
{
    if (!m_item)
        return QUrl();
    if (reachedByTunnel()) {
        if (m_item->TunnelPort == 0)
            return QUrl();
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_item->TunnelPort));
    }
    return devweb::baseUrl(*m_item);
}

QNetworkReply *httpObj::post(const QString &path, const QByteArray &body, bool withSession, Kind kind,
                             const QByteArray &authorization, int answered)
{
    const QUrl base = baseUrl();
    if (!base.isValid() || base.isEmpty())
        return nullptr;
    QUrl url = base;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (kind == JsonRequest)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (withSession) {
        request.setRawHeader("X-csrftoken", m_csrfToken.toLatin1());
        request.setRawHeader("Cookie", m_cookie.toLatin1());
    }
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    QNetworkReply *reply = m_network->post(request, body);
    reply->setProperty(kKindProperty, int(kind));
    // What sending it again with the answer to a challenge takes.
    reply->setProperty(kPathProperty, path);
    reply->setProperty(kBodyProperty, body);
    reply->setProperty(kWithSessionProperty, withSession);
    reply->setProperty(kAnsweredProperty, answered);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes)
            reply->abort();
    });
    return reply;
}

void httpObj::postJson(const QString &path, const QJsonObject &body, int index)
{
    m_currentIndex = index;
    const quint64 id = m_nextId++;
    Request request;
    request.id = id;
    request.path = path;
    request.body = body;
    request.index = index;
    request.timer = new QTimer(this);
    request.timer->setSingleShot(true);
    connect(request.timer, &QTimer::timeout, this, [this, id] {
        finish(id, QJsonObject{{"timeout", "Timeout"}});
    });
    request.timer->start(kRequestTimeoutMs);
    m_requests.insert(id, request);
    if (!path.startsWith(QLatin1Char('/'))) {
        finish(id, errorAnswer(QStringLiteral("the API path must begin with \"/\""), index));
        return;
    }
    if (loggedIn()) {
        send(m_requests[id]);
        return;
    }
    if (m_waiting.size() >= kMaxWaiting) {
        finish(id, errorAnswer(QStringLiteral("too many requests wait for the login"), index));
        return;
    }
    m_waiting.append(id);
    login();
}

void httpObj::send(Request &request)
{
    // The path only: bodies may carry the device's secrets.
    qDebug() << "device web API request:" << request.path;
    QNetworkReply *reply =
        post(request.path, QJsonDocument(request.body).toJson(QJsonDocument::Compact), true, JsonRequest);
    if (!reply) {
        finish(request.id,
               errorAnswer(QStringLiteral("the device's web server has no address"), request.index));
        return;
    }
    reply->setProperty(kRequestProperty, request.id);
    request.reply = reply;
}

void httpObj::finish(quint64 id, const QJsonObject &answer)
{
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return;
    const Request request = it.value();
    m_requests.erase(it);
    m_waiting.removeAll(id);
    if (request.timer) {
        request.timer->stop();
        request.timer->deleteLater();
    }
    if (request.reply && request.reply->isRunning())
        request.reply->abort();
    emit HttpResp(request.index, answer);
}

void httpObj::failWaiting(const QString &error)
{
    const QList<quint64> waiting = m_waiting;
    m_waiting.clear();
    for (quint64 id : waiting) {
        const auto it = m_requests.constFind(id);
        if (it != m_requests.constEnd())
            finish(id, errorAnswer(error, it->index));
    }
}

void httpObj::sendWaiting()
{
    const QList<quint64> waiting = m_waiting;
    m_waiting.clear();
    for (quint64 id : waiting) {
        auto it = m_requests.find(id);
        if (it != m_requests.end())
            send(it.value());
    }
}

void httpObj::login()
{
    if (!m_item)
        return;
    if (reachedByTunnel() && m_item->TunnelPort == 0) {
        if (!m_tunnelHandle)
            openTunnel();
        return;
    }
    if (m_loginReply)
        return;
    // No cache to clear for a changed password: the manager holds no account (a challenge is
    // answered here, from the item's account at the time). Clearing its caches would also end the
    // manager's network thread and wait for it, on the GUI thread, at every login.
    m_loginReply = post(QStringLiteral("/API/Web/Login"), QByteArray(), false, LoginRequest);
    if (!m_loginReply)
        failWaiting(QStringLiteral("the device's web server has no address"));
}

void httpObj::logout()
{
    if (!baseUrl().isValid() || baseUrl().isEmpty())
        return;
    // The session goes along, so that the device can end it.
    post(QStringLiteral("/API/Web/Logout"), QByteArray(), loggedIn(), LogoutRequest);
    m_cookie.clear();
    m_csrfToken.clear();
}

void httpObj::stopSession()
{
    m_tunnelTimer->stop();
    logout();
    if (m_tunnelHandle && m_item && m_item->device())
        m_item->device()->stopP2PTunnel(m_tunnelHandle);
    m_tunnelHandle = 0;
    m_tunnelUp = false;
    if (m_item)
        m_item->TunnelPort = 0;
}

bool httpObj::answerChallenge(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::AuthenticationRequiredError || !m_item)
        return false;
    const int answered = reply->property(kAnsweredProperty).toInt();
    const devweb::ChallengeAnswer answer = devweb::answerChallenge(
        reply->rawHeader("WWW-Authenticate"), reply->url(), "POST", m_item->User, m_item->Password, answered);
    const Kind kind = Kind(reply->property(kKindProperty).toInt());
    const quint64 id = reply->property(kRequestProperty).toULongLong();
    if (answer.authorization.isEmpty()) {
        if (kind == LoginRequest && m_loginReply == reply) {
            m_loginReply = nullptr;
            failWaiting(refusalText(answer.refusal));
        } else if (kind == JsonRequest) {
            const auto it = m_requests.constFind(id);
            if (it != m_requests.cend())
                finish(id, errorAnswer(refusalText(answer.refusal), it->index));
        }
        return true;
    }
    if (kind == JsonRequest && !m_requests.contains(id))
        return true;  // answered already (timed out)
    if (kind == LoginRequest && m_loginReply != reply)
        return true;  // a login given up since
    QNetworkReply *again =
        post(reply->property(kPathProperty).toString(), reply->property(kBodyProperty).toByteArray(),
             reply->property(kWithSessionProperty).toBool(), kind, answer.authorization, answered + 1);
    if (kind == LoginRequest) {
        m_loginReply = again;
        if (!again)
            failWaiting(QStringLiteral("the device's web server has no address"));
    } else if (kind == JsonRequest) {
        auto it = m_requests.find(id);
        if (!again) {
            finish(id, errorAnswer(QStringLiteral("the device's web server has no address"), it->index));
        } else {
            again->setProperty(kRequestProperty, id);
            it->reply = again;
        }
    }
    return true;
}

void httpObj::networkResp(QNetworkReply *reply)
{
    reply->deleteLater();
    // A challenge is answered by sending the request again; the answer to that one comes here later.
    if (answerChallenge(reply))
        return;
    switch (reply->property(kKindProperty).toInt()) {
        case LoginRequest:
            onLoginReply(reply);
            break;
        case JsonRequest:
            onJsonReply(reply, reply->property(kRequestProperty).toULongLong());
            break;
        case LogoutRequest:
            break;
        default:
            break;
    }
}

void httpObj::onLoginReply(QNetworkReply *reply)
{
    if (m_loginReply == reply)
        m_loginReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        failWaiting(networkErrorText(reply));
        return;
    }
    QJsonParseError error;
    QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        failWaiting(QStringLiteral("the device's login answer is not JSON"));
        return;
    }
    // The session cookie is the part before the first ";" of the first cookie the device set.
    const QByteArray setCookie = reply->rawHeader("Set-Cookie").split('\n').value(0);
    const QString cookie = QString::fromLatin1(setCookie.split(';').value(0)).trimmed();
    const QString token = QString::fromLatin1(reply->rawHeader("X-csrftoken")).trimmed();
    if (cookie.isEmpty() || token.isEmpty()) {
        // No loop of logins: the requests waiting for it end here.
        failWaiting(QStringLiteral("the device's login gave no session"));
        return;
    }
    m_cookie = cookie;
    m_csrfToken = token;
    sendWaiting();
}

void httpObj::onJsonReply(QNetworkReply *reply, quint64 id)
{
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return;  // answered already (timed out)
    it->reply = nullptr;
    const QByteArray body = reply->readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (reply->error() != QNetworkReply::NoError)
            finish(id, errorAnswer(networkErrorText(reply), it->index));
        else
            finish(id, errorAnswer(QStringLiteral("the device's answer is not JSON"), it->index));
        return;
    }
    QJsonObject answer = document.object();
    if (answer.value("error_code").toVariant().toString() == QLatin1String("expired") && !it->renewed) {
        // The login expired: log in again once and send this request again.
        it->renewed = true;
        m_cookie.clear();
        m_csrfToken.clear();
        m_waiting.append(id);
        login();
        return;
    }
    answer.insert("currentIndex", it->index);
    finish(id, answer);
}

void httpObj::openTunnel()
{
    if (!m_item || !m_item->device())
        return;
    QJsonObject request{{"ip or id", m_item->P2PID},
                        {"media port", int(m_item->WebPort)},
                        {"ddns id server addr", m_item->ddnsServerAddress}};
    const QStringList &types = DeviceIteminfo::p2pTypeNames();
    request.insert("p2p type", m_item->LoginType >= 0 && m_item->LoginType < types.size()
                                   ? types.at(m_item->LoginType)
                                   : types.first());
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    TunnelRequest r;
    r.receiver = this;
    r.context = this;
    r.requestType = kTunnelResultEvent;
    r.json = json.constData();
    m_tunnelHandle = m_item->device()->startP2PTunnel(r);
    if (!m_tunnelHandle) {
        m_tunnelUp = false;
        m_reportTunnelTimeout = m_item->TunnelPort == 0;
        if (!m_tunnelTimer->isActive())
            m_tunnelTimer->start();
        // Answered from the event loop: the caller may still be inside postJson.
        const QList<quint64> waiting = m_waiting;
        m_waiting.clear();
        for (quint64 id : waiting)
            QTimer::singleShot(0, this, [this, id] {
                finish(id, QJsonObject{{"tunneltimeout", "TunnelTimeout"}});
            });
    }
}

void httpObj::onTunnelResult(const QJsonObject &result)
{
    const QString status = result.value("status").toString();
    if (status == QLatin1String("connecting"))
        return;
    if (status == QLatin1String("success")) {
        if (m_item)
            m_item->TunnelPort = quint16(result.value("port").toInt());
        m_tunnelUp = true;
        qDebug() << "device web API tunnel port:" << (m_item ? m_item->TunnelPort : 0);
        m_tunnelTimer->stop();
        login();
        return;
    }
    m_tunnelUp = false;
    if (!m_tunnelTimer->isActive())
        m_tunnelTimer->start();
    m_reportTunnelTimeout = !m_item || m_item->TunnelPort == 0;
    if (m_reportTunnelTimeout) {
        const QList<quint64> waiting = m_waiting;
        m_waiting.clear();
        for (quint64 id : waiting)
            finish(id, QJsonObject{{"tunneltimeout", "TunnelTimeout"}});
    }
}

void httpObj::onp2pTimeout()
{
    if (m_tunnelUp)
        return;
    if (m_tunnelHandle && m_item && m_item->device()) {
        m_item->device()->stopP2PTunnel(m_tunnelHandle);
        m_tunnelHandle = 0;
    }
    m_tunnelHandle = 0;
    openTunnel();
}

void httpObj::customEvent(QEvent *event)
{
    if (int(event->type()) != kTunnelResultEvent)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(e->data ? e->data : ""));
    onTunnelResult(document.object());
}
