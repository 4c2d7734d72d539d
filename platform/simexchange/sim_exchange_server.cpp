/*
 * Serves identifier lookups over TLS on the loopback address and feeds them from the simulated
 * world. The bytes of each connection collect in m_buffers until the request head is complete,
 * then one JSON answer goes out and the connection closes. WorldExchangeService makes the
 * certificates, owns the server and installs a lookup that reads WorldControl at each request;
 * without certificates it has no server and reports that it is not listening.
 */
#include "sim_exchange_server.h"

#include "sim_exchange_authority.h"
#include "world_control.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QUrl>
#include <QUrlQuery>

namespace kxsimexchange {

namespace {
constexpr int kMaxRequestBytes = 8192;
}

// With an unreadable certificate or key the server never listens, so isListening() is the test for
// success.
ExchangeServer::ExchangeServer(const QByteArray &certPem, const QByteArray &keyPem, quint16 port,
                               QObject *parent)
    : QTcpServer(parent), m_cert(certPem, QSsl::Pem), m_key(keyPem, QSsl::Ec, QSsl::Pem)
{
    if (!m_cert.isNull() && !m_key.isNull())
        listen(QHostAddress::LocalHost, port);
}

QString ExchangeServer::baseUrl() const
{
    // The host is the address the server certificate names; a client that checks names would
    // refuse localhost.
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void ExchangeServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_cert);
    socket->setPrivateKey(m_key);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(socket); });
    connect(socket, &QSslSocket::disconnected, socket, [this, socket] {
        // Buffers are keyed by socket address, which a later socket could reuse, so the entry goes
        // with the connection.
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
            [socket](const QList<QSslError> &) { socket->abort(); });
    socket->startServerEncryption();
}

void ExchangeServer::answer(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The limit counts everything received: 8192 bytes pass, 8193 abort the connection even if the
    // head is complete.
    if (buffer.size() > kMaxRequestBytes) {
        m_buffers.remove(socket);
        socket->abort();
        return;
    }
    if (!buffer.contains("\r\n\r\n"))
        return;
    // Copied first, since removing the entry invalidates the buffer reference.
    const QByteArray request = buffer;
    m_buffers.remove(socket);
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QUrl url(QString::fromLatin1(line.value(1)));
    const QString uid = QUrlQuery(url).queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded);
    // Noted before method and path are checked, so requests answered 404 are listed too, with an
    // empty string where uid was absent.
    asked.append(uid);
    QByteArray status = "404 Not Found";
    QByteArray body = "{}";
    // A table entry wins even when its value is empty: that gives 404 without asking the lookup.
    const QString newId = newIds.contains(uid) ? newIds.value(uid) : (lookup ? lookup(uid) : QString());
    if (line.value(0) == "GET" && url.path() == QLatin1String("/v1/exchange") && !newId.isEmpty()) {
        status = "200 OK";
        body = QJsonDocument(QJsonObject{{"uid", answerFor.isEmpty() ? uid : answerFor}, {"id", newId}})
                   .toJson(QJsonDocument::Compact);
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Qt sends the bytes still waiting before it closes the connection.
    socket->disconnectFromHost();
}

WorldExchangeService::WorldExchangeService(QObject *parent) : QObject(parent)
{
    const Authority authority = makeAuthority(QStringLiteral("Simulated identifier service"));
    if (!authority.ok())
        return;
    m_caPem = authority.caPem;
    m_server = new ExchangeServer(authority.serverCertPem, authority.serverKeyPem, 0, this);
    // The world as it is when asked: tests and scripts may load another one meanwhile.
    m_server->lookup = [](const QString &uid) {
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        world.ensureLoaded();
        QString found;
        for (const QString &id : world.deviceIds()) {
            world.withDevice(id, [&](const kxsim::Device &d) {
                // The first device with a non-empty p2pId wins; an empty uid must not match
                // devices that have no short identifier.
                if (found.isEmpty() && !uid.isEmpty() && d.shortP2pId == uid)
                    found = d.p2pId;
            });
        }
        return found;
    };
}

WorldExchangeService::~WorldExchangeService() = default;

bool WorldExchangeService::isListening() const
{
    return m_server && m_server->isListening();
}

QString WorldExchangeService::baseUrl() const
{
    return m_server ? m_server->baseUrl() : QString();
}

QByteArray WorldExchangeService::authorityPem() const
{
    return m_caPem;
}

}  // namespace kxsimexchange
