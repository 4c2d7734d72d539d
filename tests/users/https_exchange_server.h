// The identifier-exchange service for tests: an HTTPS server on 127.0.0.1 whose certificate is
// signed by a certificate authority made with openssl at test time.
#pragma once

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace userstest {

// A certificate authority and a server certificate for 127.0.0.1 signed by it, as PEM files.
class TestAuthority {
public:
    explicit TestAuthority(const QString &name) : m_name(name)
    {
        const QString ext = m_dir.filePath(QStringLiteral("ext.cnf"));
        QFile f(ext);
        if (f.open(QIODevice::WriteOnly))
            f.write("subjectAltName=IP:127.0.0.1\n");
        f.close();
        m_ok =
            run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", path("ca.key"), "-out", path("ca.pem"), "-days", "1", "-subj", "/CN=" + name}) &&
            run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1"}) &&
            run({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                 "-CAcreateserial", "-out", path("server.pem"), "-days", "1", "-extfile", ext});
    }
    bool ok() const { return m_ok; }
    QString path(const QString &file) const { return m_dir.filePath(file); }
    QString caFile() const { return path(QStringLiteral("ca.pem")); }

private:
    bool run(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            qWarning() << "openssl" << args << p.readAll();
            return false;
        }
        return true;
    }
    QTemporaryDir m_dir;
    QString m_name;
    bool m_ok = false;
};

// Answers GET /v1/exchange?uid=<id> with {"uid": <id>, "id": <new>} from its table, 404 otherwise.
class HttpsExchangeServer : public QTcpServer {
public:
    explicit HttpsExchangeServer(const TestAuthority &authority)
    {
        QFile cert(authority.path(QStringLiteral("server.pem")));
        QFile key(authority.path(QStringLiteral("server.key")));
        if (cert.open(QIODevice::ReadOnly))
            m_cert = QSslCertificate(&cert, QSsl::Pem);
        if (key.open(QIODevice::ReadOnly))
            m_key = QSslKey(&key, QSsl::Ec, QSsl::Pem);
        listen(QHostAddress::LocalHost, 0);
    }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

    QHash<QString, QString> newIds;
    // When set, every answer names this identifier instead of the one asked for.
    QString answerFor;
    QStringList asked;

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
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(socket); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
                [socket](const QList<QSslError> &) { socket->abort(); });
        socket->startServerEncryption();
    }

private:
    void answer(QSslSocket *socket)
    {
        m_buffers[socket] += socket->readAll();
        const QByteArray request = m_buffers.value(socket);
        if (!request.contains("\r\n\r\n"))
            return;
        m_buffers.remove(socket);
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QUrl url(QString::fromLatin1(line.value(1)));
        const QString uid = QUrlQuery(url).queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded);
        asked.append(uid);
        QByteArray status = "404 Not Found";
        QByteArray body = "{}";
        if (url.path() == QLatin1String("/v1/exchange") && newIds.contains(uid)) {
            status = "200 OK";
            body = QJsonDocument(
                       QJsonObject{{"uid", answerFor.isEmpty() ? uid : answerFor}, {"id", newIds.value(uid)}})
                       .toJson(QJsonDocument::Compact);
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QSslCertificate m_cert;
    QSslKey m_key;
    QHash<QSslSocket *, QByteArray> m_buffers;
};

}  // namespace userstest
