#pragma once

// The identifier-exchange service as an HTTPS server on 127.0.0.1: GET /v1/exchange?uid=<id>
// answers {"uid": <id>, "id": <new>} from its table, 404 otherwise. One request per connection,
// bounded in size; a client that fails the handshake is dropped.

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QSslSocket;

namespace kxsimexchange {

struct Authority;

class ExchangeServer : public QTcpServer {
    Q_OBJECT
public:
    // Listens on 127.0.0.1 at the port (0: any free one) with the certificate and key (PEM).
    ExchangeServer(const QByteArray &certPem, const QByteArray &keyPem, quint16 port = 0,
                   QObject *parent = nullptr);
    QString baseUrl() const;

    // Short identifier -> new identifier, from the table, else from the lookup when one is set.
    QHash<QString, QString> newIds;
    std::function<QString(const QString &)> lookup;
    // When set, every answer names this identifier instead of the one asked for.
    QString answerFor;
    // The identifiers asked for, in order.
    QStringList asked;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QSslSocket *socket);

    QSslCertificate m_cert;
    QSslKey m_key;
    QHash<QSslSocket *, QByteArray> m_buffers;
};

// The service of the simulated world the client runs on: a fresh authority, the table of the
// world's devices that have a short identifier, and the server.
class WorldExchangeService : public QObject {
    Q_OBJECT
public:
    explicit WorldExchangeService(QObject *parent = nullptr);
    ~WorldExchangeService() override;

    bool isListening() const;
    QString baseUrl() const;
    // The authority that signed the server's certificate (PEM).
    QByteArray authorityPem() const;
    ExchangeServer *server() const { return m_server; }

private:
    QByteArray m_caPem;
    ExchangeServer *m_server = nullptr;
};

}  // namespace kxsimexchange
