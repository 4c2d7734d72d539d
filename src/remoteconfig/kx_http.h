#pragma once

// The firmware upload of the maintenance page: one HTTP POST of the whole file, answering the
// server's authentication challenge with the device account as every client of a device's web server
// does (`devweb::answerChallenge`: Digest on any connection, Basic only over TLS). A device that asks
// for Basic over plain HTTP gets nothing and the upload ends with that reason.

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

class KXHttp : public QObject {
    Q_OBJECT
public:
    // Why the last upload failed.
    enum class Failure {
        None,
        // No answer, or an answer that is not a success.
        Network,
        // The device refused the account (or asked for no scheme this client answers).
        Refused,
        // The device asked for the password in clear over a plain connection; nothing was sent.
        BasicOverPlainHttp,
    };

    explicit KXHttp(QObject *parent = nullptr);
    void setCredentials(const QString &user, const QString &password);
    void post(QNetworkRequest request, const QString &url, const QByteArray &body);
    // The error of the last finished reply (NoError after a success).
    QNetworkReply::NetworkError lastError() const { return m_lastError; }
    Failure lastFailure() const { return m_failure; }

signals:
    // 1 when the device answered the upload with a success (2xx), else 0.
    void httpRespSig(int ok);

public slots:
    void networkResp(QNetworkReply *reply);

private:
    void send(const QByteArray &authorization);
    void finish(QNetworkReply::NetworkError error, Failure failure);
    // The Authorization value answering the reply's challenges, or empty (m_failure then says why).
    QByteArray answerChallenge(QNetworkReply *reply);

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QNetworkRequest m_request;
    QByteArray m_body;
    // Challenges answered for the present upload: a second refusal ends it (a stale nonce excepted).
    int m_answered = 0;
    QString m_user;
    QString m_password;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
    Failure m_failure = Failure::None;
};
