#include "remoteconfig/kx_http.h"

#include "device/http_challenge.h"

#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QUrl>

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
    const devweb::ChallengeAnswer answer = devweb::answerChallenge(
        reply->rawHeader("WWW-Authenticate"), m_request.url(), "POST", m_user, m_password, m_answered);
    switch (answer.refusal) {
        case devweb::ChallengeRefusal::None:
            break;
        case devweb::ChallengeRefusal::Refused:
            m_failure = Failure::Refused;
            break;
        case devweb::ChallengeRefusal::BasicOverPlainHttp:
            m_failure = Failure::BasicOverPlainHttp;
            break;
    }
    return answer.authorization;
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
    // Only a success is an upload the device took. A redirection is not followed (the file would go
    // to an address the user never chose) and, like any other answer, is a failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error == QNetworkReply::NoError && (status < 200 || status > 299)) {
        qDebug() << "upload answered with HTTP" << status;
        finish(QNetworkReply::ProtocolFailure, Failure::Network);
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
