#include "remoteconfig/kx_web_server.h"

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_pic_data_event.h"
#include "device/kx_dev.h"
#include "bounded_picture.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Equal texts, compared without an early end.
bool sameToken(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

kxWebServer::kxWebServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    QByteArray raw(16, '\0');
    for (int i = 0; i < raw.size(); ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    m_token = QString::fromLatin1(raw.toHex());
    // Only this machine: the pictures are for the program's own page.
    if (m_server->listen(QHostAddress::LocalHost, 0))
        m_listenPort = m_server->serverPort();
    qDebug() << "listen port:" << m_listenPort;
    m_server->setMaxPendingConnections(10);
    connect(m_server, &QTcpServer::newConnection, this, &kxWebServer::newConnectSlot);
}

QUrl kxWebServer::streamUrl(int channel, int streamType) const
{
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(m_listenPort).arg(streamPath(channel, streamType)));
}

QString kxWebServer::streamPath(int channel, int streamType) const
{
    return QStringLiteral("/action?ch=%1,streamType=%2,w=300,h=250,t=%3,token=%4,end")
        .arg(channel)
        .arg(streamType)
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(m_token);
}

QString kxWebServer::streamPathPattern() const
{
    return QStringLiteral("/action?ch=%CH%,streamType=%TYPE%,w=%1,h=%2,t=0,token=%3,end")
        .arg(m_maxWidth)
        .arg(m_maxHeight)
        .arg(m_token);
}

void kxWebServer::dropClient()
{
    if (!m_client)
        return;
    qDebug() << "close socket:" << m_client.data();
    QTcpSocket *client = m_client;
    m_client = nullptr;
    m_requests.remove(client);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
    emit clientGone();
}

void kxWebServer::dropCandidate(QTcpSocket *socket)
{
    m_candidates.removeAll(socket);
    m_requests.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void kxWebServer::newConnectSlot()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A connection is only a candidate until its request shows the page's token: the stream
        // the page is watching goes on until then.
        m_candidates.removeAll(nullptr);
        while (m_candidates.size() >= kMaxCandidates)
            dropCandidate(m_candidates.first());
        m_candidates.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, &kxWebServer::getMessage);
        connect(socket, &QTcpSocket::disconnected, this, &kxWebServer::socketClose);
        qDebug() << "create http socket:" << socket;
    }
}

void kxWebServer::getMessage()
{
    QTcpSocket *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket)
        socket = m_client;
    if (!socket || (socket != m_client && !m_candidates.contains(socket)))
        return;
    QByteArray &request = m_requests[socket];
    request += socket->read(kMaxRequestBytes - request.size() + 1);
    const int end = request.indexOf("\r\n");
    if (end < 0) {
        if (request.size() > kMaxRequestBytes) {
            if (socket == m_client)
                dropClient();
            else
                dropCandidate(socket);
        }
        return;
    }
    const QByteArray line = request.left(end);
    request.clear();
    // The token stays out of the log.
    qDebug() << "kxWebServer message:" << line.left(line.indexOf(",token="));
    if (!line.contains("action?") || !line.contains(",end"))
        return;
    const QList<QByteArray> fields = line.left(line.indexOf(",end")).split(',');
    QByteArray token;
    for (int i = 4; i < fields.size(); ++i)
        if (fields[i].startsWith("token="))
            token = fields[i].mid(6);
    if (!sameToken(token, m_token.toLatin1())) {
        socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The newest page request with the token wins.
    if (socket != m_client) {
        dropClient();
        m_candidates.removeAll(socket);
        m_client = socket;
    }
    // The first four fields by position; the piece after "=" counts, anything else reads as 0.
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < fields.size(); ++i) {
        const int eq = fields[i].indexOf('=');
        values[i] = eq < 0 ? 0 : fields[i].mid(eq + 1).toInt();
    }
    if (values[2] > 0)
        m_maxWidth = values[2];
    if (values[3] > 0)
        m_maxHeight = values[3];
    qDebug() << "ch:" << values[0] << "type:" << values[1];
    emit startStream(values[0], values[1]);
}

void kxWebServer::socketClose()
{
    QTcpSocket *socket = qobject_cast<QTcpSocket *>(sender());
    if (socket && socket != m_client) {
        if (m_candidates.contains(socket))
            dropCandidate(socket);
        return;
    }
    dropClient();
}

void kxWebServer::sendHead()
{
    if (!m_client)
        return;
    const QByteArray head = QByteArrayLiteral(
                                "HTTP/1.1 200 OK\r\n"
                                "Connection: Keep-Alive\r\n"
                                "Cache-Control: no-store\r\n"
                                "Content-Type: multipart/x-mixed-replace; boundary=") +
                            kBoundary + "\r\n\r\n";
    qDebug() << "send head:" << head;
    m_client->write(head);
}

void kxWebServer::sendPicture(const char *bytes, unsigned count)
{
    if (!m_client || !bytes || count == 0 || count > 64u * 1024 * 1024)
        return;
    kxmedia::PictureLimits limits;
    limits.maxBytes = 64 * 1024 * 1024;
    QImage picture = kxmedia::decodePicture(bytes, qint64(count), limits);
    if (picture.isNull())
        return;
    if (picture.width() > m_maxWidth || picture.height() > m_maxHeight)
        picture = picture.scaled(m_maxWidth, m_maxHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        return;
    const QByteArray head =
        QByteArrayLiteral("--") + kBoundary +
        "\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(jpeg.size()) + "\r\n\r\n";
    if (m_client) {
        m_client->write(head);
        m_client->write(jpeg);
        m_client->write("\r\n");
    }
    lastPicture = QPixmap::fromImage(picture);
}

kxWebPictureFeed::kxWebPictureFeed(kxWebServer *server, DeviceIteminfo *item, QObject *parent)
    : QObject(parent), m_server(server), m_item(item)
{
    connect(server, &kxWebServer::startStream, this, &kxWebPictureFeed::start);
    connect(server, &kxWebServer::clientGone, this, &kxWebPictureFeed::stop);
}

kxWebPictureFeed::~kxWebPictureFeed()
{
    stop();
}

void kxWebPictureFeed::start(int channel, int streamType)
{
    stop();
    if (!m_server || !m_item || !m_item->device())
        return;
    m_server->sendHead();
    m_server->lastPicture = QPixmap();
    const QJsonObject request{
        {"channel", channel}, {"stream type", streamName(streamType)}, {"auto connect", true}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    StreamRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    r.wantPictures = true;
    m_session = m_item->device()->startPreview(r);
}

QString kxWebPictureFeed::streamName(int streamType)
{
    switch (streamType) {
        case 0:
            return QStringLiteral("main stream");
        case 2:
            return QStringLiteral("mobile stream");
        default:
            return QStringLiteral("sub stream");
    }
}

void kxWebPictureFeed::stop()
{
    if (m_session && m_item && m_item->device())
        m_item->device()->stopPreview(m_session);
    m_session = 0;
    if (m_server)
        m_server->lastPicture = QPixmap();
}

// The device layer's stream thread posts the live pictures of the session.
void kxWebPictureFeed::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::LivePicture || !m_session || !m_server)
        return;
    auto *e = static_cast<QPicDataEvent *>(event);
    if (e->length > 0) {
        m_server->sendPicture(e->data, unsigned(e->length));
        emit pictureSent(e->timeUs);
    }
}
