#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QTimer;
#include <QNetworkReply>

// Exchanges a short peer-to-peer identifier for a new one at the identifier service over HTTPS
// (GET <service>/v1/exchange?uid=<id>). The service's certificate must verify (against the
// configured authority file when one is set, else the system's) and the answer must name the
// identifier that was asked for. The answer may hold at most kMaxAnswerBytes and the whole
// exchange (connection, handshake, answer) must end within its deadline; else it fails and the
// connection is dropped. One request at a time; cancel() or destruction aborts it.
class P2PIdExchange : public QObject {
    Q_OBJECT
public:
    // Settings: the service's base address and an optional PEM file of trusted authorities.
    static const char kServiceKey[];
    static const char kAuthorityKey[];
    static const char kDefaultService[];
    // The largest answer read (a sound answer is well under 1 KiB).
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;
    // The time the whole exchange may take, and the longest silence within it.
    static constexpr int kDeadlineMs = 20000;

    // The identifier service of the simulated device world the client runs on and the authority
    // (PEM) that signed its certificate: used, and that authority alone trusted, while the settings
    // name no service. An empty address forgets it.
    static void useWorldService(const QString &baseUrl, const QByteArray &authorityPem);

    explicit P2PIdExchange(QObject *parent = nullptr);
    ~P2PIdExchange() override;

    // Identifiers are 1..64 ASCII letters and digits.
    static bool validIdentifier(const QString &id);
    // The request address for an identifier, or an empty one for an invalid identifier.
    static QString requestUrl(const QString &serviceBase, const QString &id);
    // The new identifier of an answer body, or an empty text when the answer is unreadable, names
    // another identifier or carries an invalid one.
    static QString newIdFromBody(const QByteArray &body, const QString &askedId);

    // False when the identifier is invalid (nothing is sent).
    bool start(const QString &id);
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }
    // Shortens the whole exchange's deadline of the next start (tests).
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }

signals:
    // Exactly one of the two per started request, unless it was cancelled.
    void exchanged(const QString &askedId, const QString &newId);
    void failed(const QString &askedId, const QString &reason);

private:
    void onFinished();
    // Fails the running exchange and drops its connection.
    void abandon(const QString &reason);
    void checkSize(qint64 received, qint64 total);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QString m_askedId;
    // The answer read so far (at most one byte past the cap).
    QByteArray m_body;
    QTimer *m_deadline;
    int m_deadlineMs = kDeadlineMs;
};
