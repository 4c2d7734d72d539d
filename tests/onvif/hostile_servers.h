#pragma once

// Small servers of the ONVIF client tests that play cameras on 127.0.0.1, well-behaved or not:
// each connection's bytes go to a handler on the test thread, and the process's memory is read
// from the kernel for the bounds the tests assert.

#include "http_auth.h"
#include "http_message.h"
#include "soap_xml.h"

#include <QFile>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace hostiletest {

// A server whose connections are served by one handler: (socket, all bytes received so far).
class ScriptedServer : public QObject {
public:
    using Handler = std::function<void(QTcpSocket *, QByteArray *)>;
    explicit ScriptedServer(Handler handler) : m_handler(std::move(handler))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++connections;
                auto *buffer = new QByteArray;
                connect(s, &QObject::destroyed, this, [buffer] { delete buffer; });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    m_handler(s, buffer);
                });
            }
        });
    }
    int port() const { return m_server.serverPort(); }
    int connections = 0;

private:
    QTcpServer m_server;
    Handler m_handler;
};

// Takes one whole HTTP request off the front of the buffer; false while it is incomplete.
inline bool takeRequest(QByteArray *buffer, kxsoap::HttpMessage *request)
{
    if (kxsoap::readHttpMessage(*buffer, true, false, request) != kxsoap::HttpRead::Done)
        return false;
    buffer->remove(0, request->consumed);
    return true;
}

inline QByteArray soapAnswer(const QString &body)
{
    return kxsoap::httpResponse(200, "application/soap+xml; charset=utf-8", kxsoap::envelope(body));
}

// The operation a SOAP request asks for (its body's first element).
inline QString operationOf(const kxsoap::HttpMessage &request)
{
    const kxsoap::SoapMessage m = kxsoap::readMessage(request.body);
    return m.ok ? m.payload.localName() : QString();
}

// A value of /proc/self/status in kB ("VmRSS", "VmHWM").
inline qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new measure of the peak memory; false when the kernel does not allow it.
inline bool resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

}  // namespace hostiletest
