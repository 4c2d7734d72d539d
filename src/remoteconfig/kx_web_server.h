#pragma once

// The local picture server of the embedded configuration page: a minimal HTTP server on 127.0.0.1
// that streams one live channel to the page as "multipart/x-mixed-replace" JPEG parts. It serves
// one client at a time (the newest request with the token wins; a connection is a candidate until
// then, and the stream of the current client goes on), answers only loopback peers whose request
// carries the token the page was given, and reads at most one bounded request line. No other origin is let in
// (no CORS header).
//
// Use (the page object owns both, on the GUI thread):
//   auto *server = new kxWebServer(this);
//   auto *feed = new kxWebPictureFeed(server, deviceItem, this);
//   page script loads an <img> from server->streamUrl(channel, streamType)
// The feed opens the live channel with pictures when the request arrives and stops it when the
// client goes away or the feed is destroyed.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

class kxWebServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRequestBytes = 8 * 1024;
    // Connections whose request has not come yet; the oldest goes when one more arrives.
    static constexpr int kMaxCandidates = 10;
    static constexpr char kBoundary[] = "ThisRandomString";

    explicit kxWebServer(QObject *parent = nullptr);

    // The port the server listens on (0 when listening failed) and the token a request must carry
    // as one of its fields ("token=<value>", after the fourth).
    int listenPort() const { return m_listenPort; }
    QString token() const { return m_token; }
    // The path the page asks for the stream of a channel, and the whole address.
    QString streamPath(int channel, int streamType) const;
    // The same path with "%CH%" and "%TYPE%" where the page puts the channel and stream type.
    QString streamPathPattern() const;
    QUrl streamUrl(int channel, int streamType) const;

    void sendHead();
    void sendPicture(const char *bytes, unsigned count);
    bool hasClient() const { return m_client != nullptr; }
    int maxWidth() const { return m_maxWidth; }
    int maxHeight() const { return m_maxHeight; }

    QPixmap lastPicture;

signals:
    // A client with the token asked for the stream of a channel.
    void startStream(int channel, int streamType);
    // The client went away (or was replaced): the stream has nobody to go to.
    void clientGone();

public slots:
    void newConnectSlot();
    void getMessage();
    void socketClose();

private:
    void dropClient();
    void dropCandidate(QTcpSocket *socket);

    QTcpServer *m_server;
    QPointer<QTcpSocket> m_client;
    QList<QPointer<QTcpSocket>> m_candidates;
    QHash<QTcpSocket *, QByteArray> m_requests;  // each connection's request line so far
    int m_maxWidth = 352;
    int m_maxHeight = 288;
    int m_listenPort = 0;
    QString m_token;
};

class DeviceIteminfo;

// What the page object does for its server: when the page asks for a stream, it opens that live
// channel of the device with pictures, writes the stream head and hands the server every picture.
class kxWebPictureFeed : public QObject {
    Q_OBJECT
public:
    kxWebPictureFeed(kxWebServer *server, DeviceIteminfo *item, QObject *parent = nullptr);
    ~kxWebPictureFeed() override;
    void start(int channel, int streamType);
    void stop();
    quint64 session() const { return m_session; }
    // The stream a page's stream type asks for: 0 main, 1 sub, 2 mobile; anything else the sub stream.
    static QString streamName(int streamType);

signals:
    // A picture of the stream went to the server's client: the time of its frame, microseconds since
    // the epoch (0 when the stream did not say).
    void pictureSent(qint64 timeUs);

protected:
    void customEvent(QEvent *event) override;

private:
    QPointer<kxWebServer> m_server;
    QPointer<DeviceIteminfo> m_item;
    quint64 m_session = 0;
};
