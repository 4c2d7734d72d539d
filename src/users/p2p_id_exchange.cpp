#include "users/p2p_id_exchange.h"

#include "app/model_app_config.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

const char P2PIdExchange::kServiceKey[] = "Login/P2PExchangeService";
const char P2PIdExchange::kAuthorityKey[] = "Login/P2PExchangeAuthorityFile";
const char P2PIdExchange::kDefaultService[] = "https://127.0.0.1:8443";

namespace {
constexpr int kTimeoutMs = 20000;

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
    w.authorities =
        baseUrl.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromData(authorityPem, QSsl::Pem);
}

P2PIdExchange::P2PIdExchange(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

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
    // An answer for another identifier (a mixed-up or replayed answer) is not ours.
    if (o.value(QStringLiteral("uid")).toString() != askedId)
        return QString();
    const QString id = o.value(QStringLiteral("id")).toString();
    return validIdentifier(id) ? id : QString();
}

bool P2PIdExchange::start(const QString &id)
{
    cancel();
    const QString configured = Model_AppConfig::readSettingString(QLatin1String(kServiceKey), QString());
    const WorldService &world = worldService();
    const bool onWorld = configured.isEmpty() && !world.baseUrl.isEmpty();
    const QString base = !configured.isEmpty() ? configured
                         : onWorld             ? world.baseUrl
                                               : QString::fromLatin1(kDefaultService);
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
    request.setTransferTimeout(kTimeoutMs);
    m_askedId = id;
    m_reply = m_network->get(request);
    connect(m_reply.data(), &QNetworkReply::finished, this, &P2PIdExchange::onFinished);
    return true;
}

void P2PIdExchange::cancel()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply.data();
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void P2PIdExchange::onFinished()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply || sender() != reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const QString asked = m_askedId;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        emit failed(asked, reply->errorString());
        return;
    }
    const QString newId = newIdFromBody(reply->readAll(), asked);
    if (newId.isEmpty()) {
        emit failed(asked, QStringLiteral("unusable answer"));
        return;
    }
    emit exchanged(asked, newId);
}
