// An identifier service that misbehaves on purpose, for the exchange's bounds: HTTPS on 127.0.0.1
// with a test authority's certificate, answering every request with an endless body, a body it
// declares far too large, or a few bytes at a time. Everything it sends is bounded in bytes and time.
#pragma once

#include "https_exchange_server.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace userstest {

class HostileExchangeServer : public QTcpServer {
public:
    enum class Mode { Endless, DeclaredHuge, Trickle };
    // The most the server sends on one connection, and for how long it keeps a connection.
    static constexpr qint64 kMaxSentBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxConnectionMs = 60000;

    HostileExchangeServer(const TestAuthority &authority, Mode mode)
        : m_cert(authority.pems().serverCertPem, QSsl::Pem),
          m_key(authority.pems().serverKeyPem, QSsl::Ec, QSsl::Pem),
          m_mode(mode)
    {
        listen(QHostAddress::LocalHost, 0);
    }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

    // Bytes of body written to the socket so far (all connections), and whether the client has hung up.
    qint64 sentBytes = 0;
    bool clientClosed = false;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_cert);
        socket->setPrivateKey(m_key);
        auto *clock = new QElapsedTimer;
        clock->start();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll();
            if (!m_request.contains("\r\n\r\n") || m_answered)
                return;
            m_answered = true;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            if (m_mode == Mode::DeclaredHuge)
                head += "Content-Length: 300000000\r\n";
            else if (m_mode == Mode::Trickle)
                head += "Content-Length: 400\r\n";
            head += "Connection: close\r\n\r\n";
            socket->write(head);
            feed(socket);
        });
        connect(socket, &QSslSocket::bytesWritten, socket, [this, socket] {
            if (m_mode != Mode::Trickle)
                feed(socket);
        });
        connect(socket, &QSslSocket::disconnected, socket, [this, socket, clock] {
            clientClosed = true;
            delete clock;
            socket->deleteLater();
        });
        auto *trickle = new QTimer(socket);
        connect(trickle, &QTimer::timeout, socket, [this, socket, clock] {
            if (clock->elapsed() > kMaxConnectionMs) {
                socket->abort();
                return;
            }
            if (m_mode == Mode::Trickle && m_answered)
                feed(socket);
        });
        trickle->start(200);
        socket->startServerEncryption();
    }

private:
    // Endless and declared-huge bodies go out as fast as the client takes them, a JSON text that
    // never ends; a trickle sends one byte per tick.
    void feed(QSslSocket *socket)
    {
        if (sentBytes >= kMaxSentBytes || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (m_mode == Mode::Trickle) {
            socket->write(sentBytes == 0 ? "{" : " ");
            sentBytes += 1;
            return;
        }
        if (socket->encryptedBytesToWrite() + socket->bytesToWrite() > 256 * 1024)
            return;
        const QByteArray chunk(64 * 1024, ' ');
        socket->write(sentBytes == 0 ? "{\"uid\": \"" + chunk : chunk);
        sentBytes += chunk.size();
    }

    QSslCertificate m_cert;
    QSslKey m_key;
    Mode m_mode;
    QByteArray m_request;
    bool m_answered = false;
};

}  // namespace userstest
