#pragma once

// The firmware upload of the maintenance page: one HTTP POST of the whole file, answering the
// server's authentication challenge with the device account.

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkRequest;

class KXHttp : public QObject {
    Q_OBJECT
public:
    explicit KXHttp(QObject *parent = nullptr);
    void setCredentials(const QString &user, const QString &password);
    void post(QNetworkRequest request, const QString &url, const QByteArray &body);
    // The error of the last finished reply (NoError after a success).
    QNetworkReply::NetworkError lastError() const { return m_lastError; }

signals:
    // 1 when the reply ended without a network error, else 0.
    void httpRespSig(int ok);

public slots:
    void authenticationReq(QNetworkReply *reply, QAuthenticator *authenticator);
    void networkResp(QNetworkReply *reply);

private:
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_user;
    QString m_password;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
};
