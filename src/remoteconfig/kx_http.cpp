#include "remoteconfig/kx_http.h"

#include <QAuthenticator>
#include <QDebug>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

KXHttp::KXHttp(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &KXHttp::networkResp);
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this, &KXHttp::authenticationReq);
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
    if (m_manager)
        m_reply = m_manager->post(request, body);
}

void KXHttp::authenticationReq(QNetworkReply *, QAuthenticator *authenticator)
{
    // The stack keeps asking only while the answer changes: wrong credentials end the reply with an
    // authentication error.
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
    qDebug() << "set upgrade usr:" << m_user;
}

void KXHttp::networkResp(QNetworkReply *reply)
{
    m_lastError = reply->error();
    const QByteArray data = reply->readAll();
    qDebug() << "err:" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(m_lastError)
             << "data:" << data.left(256);
    reply->deleteLater();
    emit httpRespSig(m_lastError == QNetworkReply::NoError ? 1 : 0);
}
