#include "remoteconfig/kx_http.h"

#include "http_auth.h"

#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QUrl>

namespace {

// A stale nonce (the account was right) is answered once more; anything else once.
constexpr int kMaxAnswers = 2;

}  // namespace

KXHttp::KXHttp(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // No handler of the manager's authenticationRequired: its authenticator would answer a Basic
    // challenge over plain HTTP with the password. A 401 ends the reply and is answered here.
    connect(m_manager, &QNetworkAccessManager::finished, this, &KXHttp::networkResp);
}

void KXHttp::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

void KXHttp::post(QNetworkRequest request, const QString &url, const QByteArray &body)
{
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setUrl(QUrl(url, QUrl::TolerantMode));
    m_request = request;
    m_body = body;
    m_answered = 0;
    m_failure = Failure::None;
    send(QByteArray());
}

void KXHttp::send(const QByteArray &authorization)
{
    QNetworkRequest request = m_request;
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    if (m_manager)
        m_reply = m_manager->post(request, m_body);
}

QByteArray KXHttp::answerChallenge(QNetworkReply *reply)
{
    const QList<kxsoap::AuthChallenge> challenges =
        kxsoap::parseChallenges(reply->rawHeader("WWW-Authenticate"));
    const bool overTls = m_request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const kxsoap::AuthChallenge *digest = nullptr;
    const kxsoap::AuthChallenge *basic = nullptr;
    for (const kxsoap::AuthChallenge &challenge : challenges) {
        if (challenge.scheme == "digest" && !digest)
            digest = &challenge;
        else if (challenge.scheme == "basic" && !basic)
            basic = &challenge;
    }
    // A second refusal is the account's, unless the device only let the nonce run out.
    const bool again = m_answered > 0 && !(digest && digest->stale);
    if (again || m_answered >= kMaxAnswers) {
        m_failure = Failure::Refused;
        return QByteArray();
    }
    QUrl target = m_request.url();
    QByteArray uri = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (uri.isEmpty())
        uri = "/";
    if (digest)
        return kxsoap::digestCredentials(*digest, "POST", uri, m_user, m_password, 1);
    if (basic && overTls)
        return kxsoap::basicCredentials(m_user, m_password);
    m_failure = basic ? Failure::BasicOverPlainHttp : Failure::Refused;
    if (basic)
        qWarning() << "upgrade: the device asks for Basic authentication over plain HTTP; nothing sent";
    return QByteArray();
}

void KXHttp::networkResp(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray data = reply->readAll();
    qDebug() << "err:" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)
             << "data:" << data.left(256);
    if (error == QNetworkReply::AuthenticationRequiredError) {
        const QByteArray authorization = answerChallenge(reply);
        if (authorization.isEmpty()) {
            finish(error, m_failure);
            return;
        }
        ++m_answered;
        send(authorization);
        return;
    }
    finish(error, error == QNetworkReply::NoError ? Failure::None : Failure::Network);
}

void KXHttp::finish(QNetworkReply::NetworkError error, Failure failure)
{
    m_lastError = error;
    m_failure = failure;
    m_body.clear();
    emit httpRespSig(error == QNetworkReply::NoError ? 1 : 0);
}
