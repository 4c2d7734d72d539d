/*
 * Runs one HTTPS request at a time that trades an identifier for a new one, and reports the
 * outcome by signal. start() picks the service and its trusted authorities, sends the request and
 * arms a deadline; the body then gathers in m_body while checkSize() watches its length. The
 * exchange ends in onFinished(), abandon() or cancel(), and each of them clears m_reply first, so
 * a late event of a dropped reply finds nothing to act on. The simulated world's service is
 * process-wide state that start() reads afresh each time.
 */
#include "users/p2p_id_exchange.h"

#include "app/model_app_config.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

const char P2PIdExchange::kServiceKey[] = "Login/P2PExchangeService";
const char P2PIdExchange::kAuthorityKey[] = "Login/P2PExchangeAuthorityFile";
const char P2PIdExchange::kDefaultService[] = "https://127.0.0.1:8443";

namespace {

struct WorldService {
    QString baseUrl;
    QList<QSslCertificate> authorities;
};

WorldService &worldService()
{
    static WorldService service;
    return service;
}
}  // namespace

void P2PIdExchange::useWorldService(const QString &baseUrl, const QByteArray &authorityPem)
{
    WorldService &w = worldService();
    w.baseUrl = baseUrl;
    // An empty address drops the authorities as well, so no trust outlives the service it belonged
    // to.
    w.authorities =
        baseUrl.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromData(authorityPem, QSsl::Pem);
}

P2PIdExchange::P2PIdExchange(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { abandon(QStringLiteral("no answer in time")); });
}

P2PIdExchange::~P2PIdExchange()
{
    cancel();
}

bool P2PIdExchange::validIdentifier(const QString &id)
{
    static const QRegularExpression kPattern(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    return kPattern.match(id).hasMatch();
}

QString P2PIdExchange::requestUrl(const QString &serviceBase, const QString &id)
{
    if (!validIdentifier(id))
        return QString();
    // Trailing slashes are cut so that a base ending in "/" or "//" still gives a single slash
    // before "v1".
    QString base = serviceBase;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/v1/exchange?uid=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString P2PIdExchange::newIdFromBody(const QByteArray &body, const QString &askedId)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QString();
    const QJsonObject o = doc.object();
    // The new identifier is "id". A service that also names the identifier asked for ("uid") must
    // name ours: an answer for another identifier (mixed up or replayed) is not ours.
    if (o.contains(QStringLiteral("uid")) && o.value(QStringLiteral("uid")).toString() != askedId)
        return QString();
    // A missing or non-text "id" reads as an empty string, which validIdentifier() rejects like
    // any malformed one.
    const QString id = o.value(QStringLiteral("id")).toString();
    return validIdentifier(id) ? id : QString();
}

bool P2PIdExchange::start(const QString &id)
{
    // An exchange still running is dropped without a signal, even when this call then returns
    // false.
    cancel();
    const QString configured = Model_AppConfig::readSettingString(QLatin1String(kServiceKey), QString());
    const WorldService &world = worldService();
    const bool onWorld = configured.isEmpty() && !world.baseUrl.isEmpty();
    // The configured address wins, then the simulated world's, then the built-in default.
    const QString base = !configured.isEmpty() ? configured
                         : onWorld             ? world.baseUrl
                                               : QString::fromLatin1(kDefaultService);
    // An invalid identifier makes requestUrl() return an empty text, which is an invalid QUrl, so
    // the check below catches it together with malformed and non-HTTPS addresses.
    const QUrl url(requestUrl(base, id), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    QNetworkRequest request(url);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString authorityFile = Model_AppConfig::readSettingString(QLatin1String(kAuthorityKey), QString());
    if (!authorityFile.isEmpty()) {
        // Only the configured authorities are trusted then.
        ssl.setCaCertificates(QSslCertificate::fromPath(authorityFile, QSsl::Pem));
    } else if (onWorld) {
        // The simulated world's authority is trusted for its own service only.
        ssl.setCaCertificates(world.authorities);
    }
    request.setSslConfiguration(ssl);
    // This timeout starts over whenever bytes move, so a slow trickle could keep the request
    // alive; the m_deadline timer bounds the total time.
    request.setTransferTimeout(m_deadlineMs);
    m_askedId = id;
    m_reply = m_network->get(request);
    // The answer is taken out of the reply as it comes (the reply buffers at most the cap), so its
    // size is known at every step.
    m_body.clear();
    // The extra byte tells an answer of exactly the cap, 65536 bytes, from a longer one.
    m_reply->setReadBufferSize(kMaxAnswerBytes + 1);
    connect(m_reply.data(), &QNetworkReply::finished, this, &P2PIdExchange::onFinished);
    connect(m_reply.data(), &QNetworkReply::readyRead, this, [this] {
        if (!m_reply)
            return;
        // Reads only what still fits: with 65000 bytes held, at most 537 more, so m_body stops at
        // 65537 and checkSize() then fails the exchange.
        m_body += m_reply->read(kMaxAnswerBytes + 1 - m_body.size());
        checkSize(m_body.size(), 0);
    });
    // The total is -1 while the length is unknown, which never exceeds the cap.
    connect(m_reply.data(), &QNetworkReply::downloadProgress, this, &P2PIdExchange::checkSize);
    // An announced Content-Length above the cap fails the exchange before its body is read; a
    // missing header counts as 0.
    connect(m_reply.data(), &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply)
            checkSize(0, m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    m_deadline->start(m_deadlineMs);
    return true;
}

void P2PIdExchange::checkSize(qint64 received, qint64 total)
{
    if (received > kMaxAnswerBytes || total > kMaxAnswerBytes)
        abandon(QStringLiteral("answer larger than %1 bytes").arg(kMaxAnswerBytes));
}

void P2PIdExchange::abandon(const QString &reason)
{
    if (!m_reply)
        return;
    // Copied because a slot connected to failed() may call start(), which overwrites m_askedId.
    // Cancelling before the signal lets such a slot find isRunning() false.
    const QString asked = m_askedId;
    cancel();
    qWarning().noquote() << "P2P identifier exchange:" << reason;
    emit failed(asked, reason);
}

void P2PIdExchange::cancel()
{
    m_deadline->stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply.data();
    // abort() emits finished() at once, so the pointer is cleared and the signals are disconnected
    // before it. deleteLater() is needed because this can run inside one of the reply's own
    // signals.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void P2PIdExchange::onFinished()
{
    QNetworkReply *reply = m_reply.data();
    // Ignores a finish that does not come from the current reply.
    if (!reply || sender() != reply)
        return;
    m_reply = nullptr;
    m_deadline->stop();
    reply->deleteLater();
    const QString asked = m_askedId;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status such as 204 is no network error, yet carries no usable answer, so only 200 passes.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        emit failed(asked, reply->errorString());
        return;
    }
    // Picks up bytes that readyRead had not yet handed over, again up to one past the cap.
    const QByteArray body = m_body + reply->read(kMaxAnswerBytes + 1 - m_body.size());
    m_body.clear();
    if (body.size() > kMaxAnswerBytes) {
        emit failed(asked, QStringLiteral("answer larger than %1 bytes").arg(kMaxAnswerBytes));
        return;
    }
    const QString newId = newIdFromBody(body, asked);
    if (newId.isEmpty()) {
        emit failed(asked, QStringLiteral("unusable answer"));
        return;
    }
    emit exchanged(asked, newId);
}
