#pragma once

// The HTTP client of one device's own web API ("/API/..."). It logs in with the device account (HTTP
// authentication answered by `devweb::answerChallenge`: Digest, Basic only over HTTPS; the device
// hands out a session cookie and an "X-csrftoken"), posts JSON requests
// with both, logs in again once when the device says the login expired, and logs out. A device
// reached through P2P is addressed through a tunnel the device object opens on this machine.
//
// Every request ends with exactly one HttpResp(index, reply) carrying the caller's index, where reply
// is one of:
//   - the device's JSON answer, with "currentIndex" set to the index;
//   - {"timeout": "Timeout"}: no complete answer within kRequestTimeoutMs of the call;
//   - {"tunneltimeout": "TunnelTimeout"}: the tunnel to a P2P device could not be opened;
//   - {"error": <text>, "currentIndex": index}: the request could not be answered (the device
//     refused the account, the connection failed, the answer was not JSON, ...).
// Each request keeps its own index and time-out, so answers to requests that overlap are never
// mixed up. GUI thread only.
//
// Typical use (the device item owns one, see DeviceIteminfo::webApi()):
//   connect(item, &DeviceIteminfo::sendHttpObjsig, this, &Page::onAnswer);
//   item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 7);

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class DeviceIteminfo;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class httpObj : public QObject {
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 30000;
    static constexpr int kTunnelRetryMs = 60000;
    // Requests waiting for a login at most; further ones are answered with an error at once.
    static constexpr int kMaxWaiting = 64;
    // Event type of the tunnel result the device object posts.
    static constexpr int kTunnelResultEvent = 1051;

    // Request kinds.
    enum Kind { LoginRequest = 10, JsonRequest = 11, LogoutRequest = 12 };

    httpObj(QObject *parent, DeviceIteminfo *item);
    ~httpObj() override;

    // Sends one JSON request to an API path (it begins with "/"); the answer comes later through
    // HttpResp with the same index. Logs in first when there is no login.
    void postJson(const QString &path, const QJsonObject &body, int index);
    // Ends the web login of a device that logs out (the logout request, the tunnel closed).
    void stopSession();
    void login();
    void logout();

    // True while the client holds a session cookie and a token.
    bool loggedIn() const { return !m_cookie.isEmpty() && !m_csrfToken.isEmpty(); }
    // The index of the latest request.
    int currentIndex() const { return m_currentIndex; }
    // The base address requests go to ("http://host:port"); empty while a tunnel is not up.
    QUrl baseUrl() const;
    // Requests sent or waiting that have not been answered yet.
    int pendingCount() const { return m_requests.size(); }

    // The tunnel steps (a device reached through P2P).
    void openTunnel();
    void onTunnelResult(const QJsonObject &result);
    bool tunnelUp() const { return m_tunnelUp; }

signals:
    void HttpResp(int index, QJsonObject reply);

public slots:
    void networkResp(QNetworkReply *reply);
    void onp2pTimeout();

protected:
    // The SDK's callback thread posts the answer of a request sent through the device's tunnel.
    void customEvent(QEvent *event) override;

private:
    struct Request {
        quint64 id = 0;
        QString path;
        QJsonObject body;
        int index = 0;
        bool renewed = false;  // a login was renewed for it once already
        QTimer *timer = nullptr;
        QPointer<QNetworkReply> reply;
    };

    void send(Request &request);
    void finish(quint64 id, const QJsonObject &reply);
    void failWaiting(const QString &error);
    void sendWaiting();
    void onLoginReply(QNetworkReply *reply);
    void onJsonReply(QNetworkReply *reply, quint64 id);
    QNetworkReply *post(const QString &path, const QByteArray &body, bool withSession, Kind kind,
                        const QByteArray &authorization = QByteArray(), int answered = 0);
    // Sends the request of a reply that ended with a challenge again with its answer (or ends it
    // with the refusal); false when the reply was not a challenge.
    bool answerChallenge(QNetworkReply *reply);
    bool reachedByTunnel() const;

    QPointer<DeviceIteminfo> m_item;
    QNetworkAccessManager *m_network = nullptr;
    QTimer *m_tunnelTimer = nullptr;
    QHash<quint64, Request> m_requests;
    QList<quint64> m_waiting;  // requests that wait for the login, in order
    QPointer<QNetworkReply> m_loginReply;
    quint64 m_nextId = 1;
    int m_currentIndex = 0;
    quint64 m_tunnelHandle = 0;
    bool m_tunnelUp = false;
    bool m_reportTunnelTimeout = false;
    QString m_cookie;
    QString m_csrfToken;
};
