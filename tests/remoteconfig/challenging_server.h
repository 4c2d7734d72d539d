#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// An HTTP server on 127.0.0.1 that answers every request with 401 and one challenge (or with the
// status line and headers it is given), and keeps the head of each request it was sent.
class ChallengingServer : public QTcpServer {
public:
    explicit ChallengingServer(const QByteArray &challenge)
        : ChallengingServer("401 Unauthorized", "WWW-Authenticate: " + challenge)
    {
    }
    ChallengingServer(const QByteArray &status, const QByteArray &headers)
        : m_status(status), m_headers(headers)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || buffer->isEmpty())
                return;
            // The whole body is read before the answer, as a server does.
            qint64 length = 0;
            for (const QByteArray &line : buffer->left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer->size() < end + 4 + length)
                return;
            requests << buffer->left(end + 2);
            buffer->clear();
            socket->write("HTTP/1.1 " + m_status + "\r\n" + m_headers +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
    }
    QByteArray m_status;
    QByteArray m_headers;
};
