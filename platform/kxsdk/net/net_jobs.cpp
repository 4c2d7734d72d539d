// Jobs of the network library beside the media streams: face alarm reports and the face
// parameter channel, the P2P tunnel (a local TCP port serving the device's web pages) and the
// HTTP client.

#include "net_engine.h"
#include "net_records.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace kxnetimpl {

using kxsim::WorldControl;

namespace {

// The background colour follows the input, so pictures differ by channel and score: channel 3
// gives red 120 + 111 = 231, and score 85 gives blue 185. The oval face is painted only under a
// QGuiApplication; other programs get the plain background.
QByteArray jobFacePicture(int channel, int score)
{
    QImage img(96, 112, QImage::Format_RGB32);
    img.fill(QColor(120 + (channel * 37) % 120, 110, 100 + score % 100));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QPainter p(&img);
        p.setBrush(QColor(230, 200, 170));
        p.drawEllipse(QRect(18, 14, 60, 78));
    }
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return jpeg;
}

// A snapshot report with one face item, in the layout the wrapper parses.
QByteArray jobSnapshotReport(int channel, int score, uint32_t snapId)
{
    // The picture is encoded first because the item must state its size in bytes.
    const QByteArray picture = jobFacePicture(channel, score);
    constexpr int kHeader = 16;
    constexpr int kItem = 72;
    QByteArray b(kHeader + kItem, '\0');
    putU32(b, 0, kHeader);
    putU32(b, 4, 1);
    putU16(b, 8, 4);
    putU8(b, 10, 0);
    const int i = kHeader;
    putU32(b, i + 0, kItem);
    putU32(b, i + 4, uint32_t(channel));
    putU32(b, i + 8, uint32_t(picture.size()));
    putU32(b, i + 16, snapId);
    // The device's clock: the wall-clock time of the machine's zone.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(kxsim::wallClockMs(), Qt::UTC);
    // Both time fields hold the same moment, as a 16-bit year counted from 2000 followed by one
    // byte each for month, day, hour, minute and second. The year 2025 is stored as 25.
    for (int at : {36, 44}) {
        putU16(b, i + at, uint16_t(now.date().year() - 2000));
        putU8(b, i + at + 2, uint8_t(now.date().month()));
        putU8(b, i + at + 3, uint8_t(now.date().day()));
        putU8(b, i + at + 4, uint8_t(now.time().hour()));
        putU8(b, i + at + 5, uint8_t(now.time().minute()));
        putU8(b, i + at + 6, uint8_t(now.time().second()));
    }
    putU8(b, i + 54, 0);
    putU8(b, i + 56, uint8_t(score));
    // The JPEG starts directly behind the 16-byte header and 72-byte item, at offset 88.
    return b + picture;
}

// A recognition report (report type 1): the face the channel saw now with the library face it
// matched, or a stranger, as {"FaceInfo": [...]} JSON text.
QByteArray jobRecognitionReport(const QString &deviceId, int channel, int score, qint64 person,
                                uint32_t snapId)
{
    const qint64 now = kxsim::wallClockMs() / 1000;
    // These defaults describe a face without a match. A stranger keeps nearly all of them, while a
    // library match overwrites the identity, score and attributes below.
    QJsonObject face{{"SnapId", qint64(snapId)},
                     {"Chn", channel},
                     {"StartTime", now - 2},
                     {"EndTime", now},
                     {"Id", kxsim::faceIdJson(-1)},
                     {"GrpId", -1},
                     {"Similarity", 0},
                     {"fAttrAge", -1},
                     {"MouthMask", 0},
                     {"GlassesType", -1}};
    bool known = true;
    WorldControl::instance().withDevice(deviceId, [&](const kxsim::Device &d) {
        // Person -1 means a stranger: only the group id and a generated picture are filled in.
        // Without a group named Stranger, GrpId stays -1.
        if (person == -1) {
            for (const kxsim::FaceGroup &g : d.faces.groups)
                if (g.name == QLatin1String("Stranger"))
                    face.insert("GrpId", g.id);
            face.insert("Image2", QString::fromLatin1(jobFacePicture(channel, score).toBase64()));
            return;
        }
        // The person may no longer be in the library when this runs, since the report is built
        // later on the worker. The empty result then tells the caller to send nothing.
        const kxsim::FacePerson *p = d.faces.person(person);
        if (!p) {
            known = false;
            return;
        }
        face.insert("Id", kxsim::faceIdJson(p->id));
        face.insert("GrpId", p->group);
        face.insert("Similarity", score);
        face.insert("Name", p->fields.value("Name").toString());
        face.insert("Gender", p->fields.value("Sex").toInt());
        face.insert("fAttrAge", p->fields.value("Age").toInt(-1));
        // A match has no separate captured picture, so the library picture serves as both images.
        face.insert("Image1", QString::fromLatin1(p->picture.toBase64()));
        face.insert("Image2", QString::fromLatin1(p->picture.toBase64()));
    });
    if (!known)
        return QByteArray();
    return kxsim::faceJsonText(QJsonObject{{"FaceInfo", QJsonArray{face}}});
}

// Serves one of two channels on a connection, chosen by m_report: pushing face events to the
// client, or answering JSON requests passed to send(). Both post their work to m_worker, so
// callbacks and the two counters stay on that thread and callers do not wait for the work.
class AlarmInfo : public Job {
public:
    AlarmInfo(const std::shared_ptr<Connection> &c, const KXNetAlarmInfoParam &p, bool report)
        : Job(c, report ? "kxnet-facealarm" : "kxnet-faceparam"), m_param(p), m_report(report)
    {
        // An answer that the world delays comes back through this function and is posted to
        // m_worker, so it runs on the same thread as a prompt one.
        m_answers = std::make_shared<kxsim::AnswerTarget>(
            [this](std::function<void()> send) { m_worker.post(std::move(send)); });
    }
    ~AlarmInfo() override
    {
        // The answer target holds a function that uses this object and its worker, so it is closed
        // before the worker is stopped and the members go away.
        m_answers->close();
        stop();
    }

    void onDeviceEvent(const kxsim::DeviceEvent &ev) override
    {
        if (!m_report || ev.kind != kxsim::DeviceEvent::Face)
            return;
        // The values are copied because ev is only a reference and the posted work runs after this
        // call has returned.
        const int channel = ev.channel;
        const int score = ev.score;
        if (ev.recognised) {
            const qint64 person = ev.person;
            m_worker.post([this, channel, score, person] {
                if (stopped() || !m_param.dataCallback.report)
                    return;
                // The snapshot id is raised before the report is built, so a person missing from
                // the library still uses up a number.
                const QByteArray data = jobRecognitionReport(m_deviceId, channel, score, person, ++m_snapId);
                if (data.isEmpty())
                    return;
                // The first info byte tells the receiver how to read the data: 1 for recognition
                // JSON, 0 for the binary snapshot. Data and info are locals, so the callback must
                // copy what it wants to keep.
                const uint8_t info[2] = {1, 4};
                m_param.dataCallback.report(data.constData(), data.size(), info, m_param.context);
            });
            return;
        }
        m_worker.post([this, channel, score] {
            if (stopped() || !m_param.dataCallback.report)
                return;
            const QByteArray data = jobSnapshotReport(channel, score, ++m_snapId);
            const uint8_t info[2] = {0, 4};
            m_param.dataCallback.report(data.constData(), data.size(), info, m_param.context);
        });
    }

    // Queues one request and returns at once. The worker picks the reply in a fixed order: a
    // planned refusal, the face library, the pictures, then the stored JSON pages. Each request is
    // journalled, whichever source replies.
    void send(const QByteArray &json)
    {
        m_worker.post([this, json] {
            if (stopped())
                return;
            QJsonObject pages;
            WorldControl &wc = WorldControl::instance();
            // The pages are copied out so that the JSON answer further down can be worked out
            // outside the device callback.
            wc.withDevice(m_deviceId, [&](const kxsim::Device &d) { pages = d.faceLibrary; });
            QJsonObject changed;
            bool isSet = false;
            // An AI device answers face requests from its face library, picture queries from its pictures;
            // other messages from its pages.
            QJsonObject faceReply;
            const QJsonObject request = QJsonDocument::fromJson(json).object();
            // The planned failure is a countdown in requests. Armed with 3, the first request arms
            // it again with 2, the second with 1, and the third is refused.
            const int failIn = wc.takeFailure(kxsim::Call::FaceParam);
            if (failIn != WorldControl::kNoFailure && failIn > 1)
                wc.failNext(kxsim::Call::FaceParam, failIn - 1);
            else if (failIn != WorldControl::kNoFailure) {
                // A refused request: its type and message id come back with "status": "fail".
                const QJsonObject data{{"MsgId", request.value("data").toObject().value("MsgId")}};
                faceReply =
                    QJsonObject{{"msgType", request.value("msgType")}, {"status", "fail"}, {"data", data}};
            }
            // The library and picture answers run inside modifyDevice because they are given a
            // device they may change. A refusal set above returns first, so a refused request
            // never reaches them.
            wc.modifyDevice(m_deviceId, [&](kxsim::Device &d) {
                if (!faceReply.isEmpty())
                    return;
                faceReply = d.faces.answer(request);
                if (faceReply.isEmpty())
                    faceReply = d.pictures.answer(request, d.channels.size(), QDate::currentDate());
            });
            // An empty faceReply means neither source knew the message. Only then does
            // jsonChannelAnswer run, and only it can set isSet and fill changed.
            const QByteArray answer = !faceReply.isEmpty() ? kxsim::faceJsonText(faceReply)
                                                           : jsonChannelAnswer(pages, json, &changed, &isSet);
            // The journal keeps the request twice: parsed for reading and as the raw bytes. Text
            // that is not a JSON object leaves detail empty.
            kxsim::JournalEntry e;
            e.device = m_deviceId;
            e.kind = QStringLiteral("face param");
            e.detail = QJsonDocument::fromJson(json).object();
            e.data = json;
            wc.record(e);
            // A set request replaces the device's whole page object with the edited copy.
            if (isSet)
                wc.modifyDevice(m_deviceId, [&](kxsim::Device &d) { d.faceLibrary = changed; });
            // The world may hold the answer back (it comes late, on this worker) or drop it.
            auto deliver = [this, answer] {
                // The stop test is repeated because a delayed answer may run much later. The
                // request number rises only for answers that are really handed over, so dropped
                // ones leave no gap.
                if (!answer.isEmpty() && m_param.dataCallback.param && !stopped())
                    m_param.dataCallback.param(answer.constData(), answer.size(), m_param.context,
                                               int32_t(++m_request));
            };
            if (wc.passAnswer(kxsim::Call::FaceParam, m_answers, deliver))
                deliver();
        });
    }

private:
    KXNetAlarmInfoParam m_param;
    bool m_report;
    std::shared_ptr<kxsim::AnswerTarget> m_answers;
    uint32_t m_snapId = 0;
    uint32_t m_request = 0;
};

// ---- tunnel

void jobServeHttp(int fd, const QString &deviceId)
{
    // Reading ends at the blank line after the headers, at 16384 bytes or more, after one second
    // of silence, or when the peer closes. The reply is sent in each of these cases, and a request
    // body is not looked at.
    QByteArray request;
    char buf[2048];
    while (request.size() < 16384 && !request.contains("\r\n\r\n")) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            break;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, int(n));
    }
    // For "GET /index.html HTTP/1.0" the second word is the path. A first line with fewer than two
    // words counts as a request for the root page.
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = firstLine.size() >= 2 ? QString::fromLatin1(firstLine[1]) : QStringLiteral("/");
    QString name, model, firmware;
    WorldControl::instance().withDevice(deviceId, [&](const kxsim::Device &d) {
        name = d.name;
        model = d.model;
        firmware = d.firmware;
    });
    QByteArray body;
    QByteArray type;
    // The root and index paths get an HTML page; other paths get JSON that echoes the path, also
    // with status 200.
    if (path == QLatin1String("/") || path.startsWith(QLatin1String("/index"))) {
        type = "text/html; charset=utf-8";
        // The values are HTML-escaped so that a device name containing < cannot break the markup.
        // Passing all three to one arg() call keeps a %2 inside a name from being taken as a
        // placeholder.
        body = QStringLiteral(
                   "<!DOCTYPE html><html><head><title>%1</title></head><body><h1>%1</h1>"
                   "<p>%2 %3</p></body></html>")
                   .arg(name.toHtmlEscaped(), model.toHtmlEscaped(), firmware.toHtmlEscaped())
                   .toUtf8();
    } else {
        type = "application/json";
        body = QJsonDocument(
                   QJsonObject{{"device", name}, {"model", model}, {"firmware", firmware}, {"path", path}})
                   .toJson(QJsonDocument::Compact);
    }
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " + type +
                            "\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nConnection: close\r\n\r\n";
    const QByteArray out = head + body;
    ssize_t off = 0;
    // send() may accept only part of the data, so the loop continues from the offset reached.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process.
    while (off < out.size()) {
        const ssize_t n = send(fd, out.constData() + off, size_t(out.size() - off), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        off += n;
    }
}

// Passes one connection through to the device's own web server on this machine, in both
// directions, until either side closes, the tunnel stops or nothing moved for 60 s.
void jobRelayHttp(int fd, int webPort, const std::atomic<bool> &stopping)
{
    // This function owns the server socket only; fd belongs to the accept loop, which closes it
    // after the return. If the web server cannot be reached, the client's connection simply closes
    // without a reply.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(webPort));
    if (::connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(server);
        return;
    }
    char buf[16384];
    int idleMs = 0;
    while (!stopping && idleMs < 60000) {
        pollfd p[2] = {{fd, POLLIN, 0}, {server, POLLIN, 0}};
        // The short wait lets the loop notice a stop within about 100 ms. Each wait without data
        // adds 100 to idleMs, so 600 in a row reach the 60-second limit, and traffic in either
        // direction resets it.
        const int n = poll(p, 2, 100);
        if (n <= 0) {
            idleMs += 100;
            continue;
        }
        idleMs = 0;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            // Hang-ups and errors are let through as well, because the recv() below then returns 0
            // or less and ends the relay.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::recv(p[i].fd, buf, sizeof buf, 0);
            if (got <= 0) {
                closed = true;
                break;
            }
            // Index 0 is the client and 1 the web server, so data read from one goes to the other.
            // All of it is written before the buffer is used again.
            const int to = i == 0 ? server : fd;
            ssize_t off = 0;
            while (off < got) {
                const ssize_t sent = ::send(to, buf + off, size_t(got - off), MSG_NOSIGNAL);
                if (sent <= 0) {
                    closed = true;
                    break;
                }
                off += sent;
            }
        }
        if (closed)
            break;
    }
    ::close(server);
}

// Opens a listening port on the loopback address and serves the device's web pages through it. The
// worker runs open(), which looks up the device and starts a second thread that accepts
// connections. Progress and failure reach the client through the status callback, not through a
// return value.
class Tunnel : public Object {
public:
    // Types 0 and 23 mean that the address is a network address; other types make it a P2P
    // identifier. strnlen bounds the read at 256 bytes, so an unterminated field is not overrun.
    explicit Tunnel(const KXNetTunnelParam &p)
        : m_worker("kxnet-tunnel"),
          m_callback(p.statusCallback),
          m_context(p.context),
          m_address(QString::fromUtf8(p.address, int(strnlen(p.address, 256)))),
          m_port(p.mediaPort),
          m_byId(p.p2pType != 0 && p.p2pType != 23)
    {
    }
    ~Tunnel() override { stop(); }

    void start()
    {
        m_worker.post([this] { open(); });
    }
    void stop() override
    {
        // Both stop() and the destructor may come here, and call_once keeps the shutdown from
        // running twice. The flag is set first so the accept and relay loops end. The worker is
        // stopped before the join because open() is what sets m_server and m_fd, and the socket is
        // closed only after the thread polling it has ended.
        std::call_once(m_once, [this] {
            m_stopping = true;
            m_worker.stop();
            if (m_server.joinable())
                m_server.join();
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = -1;
        });
    }

private:
    // Nothing is reported once stopping has begun, so a deliberate stop sends no close status. The
    // status struct is a local and is valid only during the callback.
    void status(int32_t code, int32_t port)
    {
        if (!m_callback || m_stopping)
            return;
        KXNetTunnelStatus s{};
        s.status = code;
        s.localPort = port;
        s.context = m_context;
        m_callback(&s);
    }
    void open()
    {
        WorldControl &wc = WorldControl::instance();
        status(KXNET_TUNNEL_CONNECTING, 0);
        // A planned failure is reported with its own code as the status, before a device is looked
        // up or a socket opened.
        const int forced = wc.takeFailure(kxsim::Call::Tunnel);
        if (forced != WorldControl::kNoFailure) {
            status(forced, 0);
            return;
        }
        m_deviceId = wc.findDevice(m_address, m_byId ? 0 : m_port, m_byId, kxsim::Protocol::Kx);
        if (m_deviceId.isEmpty())
            m_deviceId = wc.findDevice(m_address, 0, !m_byId, kxsim::Protocol::Kx);
        if (m_deviceId.isEmpty() || !wc.deviceOnline(m_deviceId)) {
            status(KXNET_TUNNEL_CLOSE, 0);
            return;
        }
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, and getsockname() then tells which one it
        // was. Binding to loopback keeps the tunnel out of reach of other machines.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(m_fd, 8) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
            // The socket is not closed here; stop() does that through m_fd, which is still -1 if
            // the socket was never created.
            status(KXNET_TUNNEL_CLOSE, 0);
            return;
        }
        const int port = ntohs(addr.sin_port);
        const int fd = m_fd;
        const QString id = m_deviceId;
        // Connections are served one after another on this thread, and further clients wait in the
        // listen queue. The web port is asked for anew on each connection, so a change in the
        // world takes effect without restarting the tunnel.
        m_server = std::thread([this, fd, id] {
            while (!m_stopping) {
                pollfd p{fd, POLLIN, 0};
                // Waiting at most 100 ms before looking at m_stopping keeps the join in stop()
                // short while no client is connected.
                if (poll(&p, 1, 100) <= 0)
                    continue;
                const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                // The device's own web server when the world serves one, else its plain page.
                if (const int webPort = WorldControl::instance().localWebPort(id))
                    jobRelayHttp(client, webPort, m_stopping);
                else
                    jobServeHttp(client, id);
                ::close(client);
            }
        });
        // Success is reported after listen(), so a client may connect from within the callback;
        // its connection waits in the queue until the thread accepts it.
        status(KXNET_TUNNEL_SUCCESS, port);
    }

    kxsim::Worker m_worker;
    KXNetTunnelStatusCallback m_callback;
    void *m_context;
    QString m_address;
    int m_port;
    bool m_byId;
    QString m_deviceId;
    int m_fd = -1;
    std::thread m_server;
    // Atomic because the stopping thread writes it while the worker and the accept thread read it.
    std::atomic<bool> m_stopping{false};
    std::once_flag m_once;
};

// ---- HTTP client

class HttpClient : public Object {
public:
    // The URL and body are copied, so the caller's buffers may go once this returns. Reading stops
    // at the first zero byte, or at 8192 bytes for the URL and 1 MiB for the body.
    explicit HttpClient(const KXNetHttpClientParam &p)
        : m_worker("kxnet-http"),
          m_callback(p.responseCallback),
          m_context(p.context),
          m_url(QString::fromUtf8(p.url, int(strnlen(p.url, 8192)))),
          m_post(p.postData ? QByteArray(p.postData, int(strnlen(p.postData, 1 << 20))) : QByteArray()),
          m_isPost(p.method != 0)
    {
    }
    ~HttpClient() override { stop(); }
    void start()
    {
        m_worker.post([this] { run(); });
    }
    void stop() override
    {
        // Setting the flag first suppresses the answer and ends the receive loop. A recv() already
        // waiting is not interrupted and may last until its 3-second timeout.
        m_stopping = true;
        m_worker.stop();
    }

private:
    // Status 0 means that no usable HTTP response came back. The text pointer refers to the
    // caller's byte array, so it must not be kept after the callback.
    void answer(int32_t status, const QByteArray &text)
    {
        if (!m_callback || m_stopping)
            return;
        KXNetHttpResponse r{};
        r.text = text.constData();
        r.context = m_context;
        m_callback(&r, status, text.size());
    }
    void run()
    {
        // A planned failure value goes out in place of the HTTP status, with an empty body and no
        // connection made.
        const int forced = WorldControl::instance().takeFailure(kxsim::Call::Http);
        if (forced != WorldControl::kNoFailure) {
            answer(forced, QByteArray());
            return;
        }
        const QUrl url(m_url);
        const QString host = url.host();
        // Traffic stays on this machine: other hosts are answered as unreachable.
        if (url.scheme() != QLatin1String("http") ||
            (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost"))) {
            answer(0, QByteArray());
            return;
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            answer(0, QByteArray());
            return;
        }
        // The limit applies to each single call, so a server that keeps sending small pieces can
        // take longer than 3 seconds in all.
        timeval tv{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A URL without a port uses 80. The host is not resolved: both accepted names connect to
        // the IPv4 loopback address.
        addr.sin_port = htons(uint16_t(url.port(80)));
        QByteArray response;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
            const QByteArray path =
                url.path(QUrl::FullyEncoded).toLatin1() +
                (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
            // HTTP/1.0 without keep-alive makes the server close the connection after its
            // response, and the receive loop relies on that to find the end. An empty path is sent
            // as "/".
            QByteArray req = (m_isPost ? "POST " : "GET ") + (path.isEmpty() ? QByteArray("/") : path) +
                             " HTTP/1.0\r\nHost: " + host.toLatin1() + "\r\n";
            if (m_isPost)
                req +=
                    "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(m_post.size()) +
                    "\r\n";
            req += "\r\n" + (m_isPost ? m_post : QByteArray());
            ::send(fd, req.constData(), size_t(req.size()), MSG_NOSIGNAL);
            char buf[4096];
            // The response is limited to about 8 MiB. A timeout or error also ends the loop, and
            // what has arrived by then is still evaluated.
            while (!m_stopping && response.size() < (8 << 20)) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                response.append(buf, int(n));
            }
        }
        ::close(fd);
        // Without the blank line that ends the headers there is no complete response, so the
        // result is 0. This also covers a failed connection, where response stays empty.
        const int split = response.indexOf("\r\n\r\n");
        if (split < 0) {
            answer(0, QByteArray());
            return;
        }
        // "HTTP/1.1 404 Not Found" gives 404, and the body starts four bytes after the split.
        // Redirects are handed on as they are, not followed.
        const QList<QByteArray> status = response.left(response.indexOf("\r\n")).split(' ');
        answer(status.size() >= 2 ? status[1].toInt() : 0, response.mid(split + 4));
    }

    kxsim::Worker m_worker;
    KXNetHttpResponseCallback m_callback;
    void *m_context;
    QString m_url;
    QByteArray m_post;
    bool m_isPost;
    std::atomic<bool> m_stopping{false};
};

}  // namespace

// Returns null unless the connection is logged in. The job is added as a child of the connection
// as well as returned to the caller.
std::shared_ptr<Object> startAlarmInfo(const std::shared_ptr<Connection> &c, const KXNetAlarmInfoParam &p,
                                       bool report)
{
    if (!c || !c->loggedIn())
        return nullptr;
    auto job = std::make_shared<AlarmInfo>(c, p, report);
    c->addChild(job);
    return job;
}

// True means only that the request was queued; the answer comes later through the callback, or not
// at all if the world drops it. A handle that yields no AlarmInfo gives false.
bool sendAlarmParam(KXNetHandle handle, const QByteArray &json)
{
    auto job = Handles::instance().get<AlarmInfo>(handle);
    if (!job || json.isEmpty())
        return false;
    job->send(json);
    return true;
}

// Null covers just a missing address and a refused start. An unknown or offline device is found
// later on the worker and reported through the status callback.
std::shared_ptr<Object> startTunnel(const KXNetTunnelParam &p)
{
    if (!p.address || !p.address[0])
        return nullptr;
    if (startRefused(kxsim::Call::Tunnel))
        return nullptr;
    auto t = std::make_shared<Tunnel>(p);
    t->start();
    return t;
}

std::shared_ptr<Object> startHttpClient(const KXNetHttpClientParam &p)
{
    if (!p.url || !p.url[0])
        return nullptr;
    if (startRefused(kxsim::Call::Http))
        return nullptr;
    // start() is a separate step, so the object is fully built and owned before the worker can use
    // it.
    auto h = std::make_shared<HttpClient>(p);
    h->start();
    return h;
}

}  // namespace kxnetimpl
