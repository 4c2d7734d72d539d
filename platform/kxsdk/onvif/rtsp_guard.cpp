#include "rtsp_guard.h"

#include "http_auth.h"
#include "rtsp_description.h"

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kxonvif {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// Bytes waiting for the slower side before the guard stops reading the other.
constexpr size_t kMaxPending = 256 * 1024;
// How long the camera is given to take libavformat's last words (TEARDOWN) and answer them.
constexpr int kFarewellMs = 400;

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool startsWithNoCase(const std::string &text, const char *prefix)
{
    const size_t n = strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// One transport of a Transport header with the camera named as the source of its packets: RTP and
// RTCP over UDP are exchanged with the source the answer names, else with the host libavformat
// was given, which is the guard's loopback address. A source the camera names itself is replaced:
// the packets go nowhere but to the camera the guard connected to.
std::string transportFromCamera(const std::string &transport, const std::string &address)
{
    std::vector<std::string> params;
    size_t from = 0;
    for (;;) {
        const size_t semicolon = transport.find(';', from);
        params.push_back(
            transport.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
        if (semicolon == std::string::npos)
            break;
        from = semicolon + 1;
    }
    const auto trimmed = [](const std::string &text) {
        const size_t first = text.find_first_not_of(" \t");
        const size_t last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    // Interleaved packets travel in the RTSP connection, multicast ones to their group.
    if (strcasestr(trimmed(params.front()).c_str(), "/TCP") != nullptr)
        return transport;
    for (const std::string &param : params) {
        const std::string p = trimmed(param);
        if (strcasecmp(p.c_str(), "multicast") == 0 || startsWithNoCase(p, "interleaved"))
            return transport;
    }
    std::string result = params.front();
    for (size_t i = 1; i < params.size(); ++i) {
        const std::string p = trimmed(params[i]);
        if (p.empty() || strcasecmp(p.c_str(), "source") == 0 || startsWithNoCase(p, "source="))
            continue;
        result += ';' + params[i];
    }
    return result + ";source=" + address;
}

// The head of an answer with each UDP transport's source set to the camera's address.
std::string withCameraSource(const std::string &head, const std::string &address)
{
    if (address.empty() || !startsWithNoCase(head, "RTSP/"))
        return head;
    std::string result;
    size_t from = 0;
    while (from < head.size()) {
        size_t end = head.find('\n', from);
        end = end == std::string::npos ? head.size() : end + 1;
        std::string line = head.substr(from, end - from);
        from = end;
        if (!startsWithNoCase(line, "transport:")) {
            result += line;
            continue;
        }
        size_t valueEnd = line.size();
        while (valueEnd > 0 && (line[valueEnd - 1] == '\n' || line[valueEnd - 1] == '\r'))
            --valueEnd;
        const std::string ending = line.substr(valueEnd);
        const std::string value = line.substr(10, valueEnd - 10);
        std::string rewritten;
        size_t at = 0;
        for (;;) {
            const size_t comma = value.find(',', at);
            rewritten += transportFromCamera(
                value.substr(at, comma == std::string::npos ? std::string::npos : comma - at), address);
            if (comma == std::string::npos)
                break;
            rewritten += ',';
            at = comma + 1;
        }
        result += line.substr(0, 10) + rewritten + ending;
    }
    return result;
}

std::string withoutLineEnd(const std::string &line, std::string *ending)
{
    size_t valueEnd = line.size();
    while (valueEnd > 0 && (line[valueEnd - 1] == '\n' || line[valueEnd - 1] == '\r'))
        --valueEnd;
    *ending = line.substr(valueEnd);
    return line.substr(0, valueEnd);
}

// The Digest challenge libavformat was last shown, with the values as the camera wrote them (read
// as HTTP quoted strings), and the credentials made for it so far. libavformat writes the values
// back in quotes without escaping them, so a realm, nonce or opaque value holding a quote or a
// backslash cannot be read back from its credentials: the guard makes them from the challenge.
struct CameraChallenge {
    bool offered = false;
    kxsoap::AuthChallenge digest;
    quint32 count = 0;  // credentials made since the challenge (libavformat counts afresh at each)
};

// The MD5 Digest challenge of a challenge value, the one libavformat answers; false when none.
bool md5DigestOf(const QList<kxsoap::AuthChallenge> &challenges, kxsoap::AuthChallenge *digest)
{
    for (const kxsoap::AuthChallenge &c : challenges) {
        if (c.scheme == "digest" && c.algorithm == "MD5") {
            *digest = c;
            return true;
        }
    }
    return false;
}

// A challenge value offering several schemes, Digest among them, as its MD5 Digest alone (the one
// libavformat can answer); empty when the value stays as it is. The Digest libavformat is shown is
// kept in `shown` (libavformat answers the last Digest challenge of an answer).
std::string digestAloneOf(const std::string &value, CameraChallenge *shown)
{
    const QList<kxsoap::AuthChallenge> challenges = kxsoap::parseChallenges(QByteArray::fromStdString(value));
    kxsoap::AuthChallenge c;
    if (!md5DigestOf(challenges, &c))
        return std::string();
    shown->offered = true;
    shown->digest = c;
    shown->count = 0;
    if (challenges.size() < 2)
        return std::string();
    QByteArray d =
        "Digest realm=" + kxsoap::quotedString(c.realm) + ", nonce=" + kxsoap::quotedString(c.nonce);
    if (!c.opaque.isEmpty())
        d += ", opaque=" + kxsoap::quotedString(c.opaque);
    d += ", algorithm=MD5";
    if (c.qopAuth)
        d += ", qop=\"auth\"";
    if (c.stale)
        d += ", stale=true";
    return d.toStdString();
}

// The head of an answer whose challenge lines offer libavformat only what it may answer.
std::string withDigestAlone(const std::string &head, CameraChallenge *shown)
{
    if (!startsWithNoCase(head, "RTSP/"))
        return head;
    std::string result;
    size_t from = 0;
    while (from < head.size()) {
        size_t end = head.find('\n', from);
        end = end == std::string::npos ? head.size() : end + 1;
        const std::string line = head.substr(from, end - from);
        from = end;
        static const char kName[] = "www-authenticate:";
        std::string ending;
        const std::string digest =
            startsWithNoCase(line, kName)
                ? digestAloneOf(withoutLineEnd(line, &ending).substr(sizeof kName - 1), shown)
                : std::string();
        result += digest.empty() ? line : "WWW-Authenticate: " + digest + ending;
    }
    return result;
}

// Where libavformat's requests go and where they should: "rtsp://127.0.0.1:<guard port>" and the
// camera's own address, with the account to make Digest credentials for the camera's address.
struct RequestAddresses {
    std::string guard;
    std::string camera;
    QString user;
    QString password;
    CameraChallenge *challenge = nullptr;  // the camera's answers keep it, the requests use it
};

// The address of a request at the guard's, rewritten to the camera's; empty when it names another.
std::string cameraAddressOf(const std::string &uri, const RequestAddresses &a)
{
    if (a.camera.empty() || !startsWithNoCase(uri, a.guard.c_str()))
        return std::string();
    const std::string rest = uri.substr(a.guard.size());
    if (!rest.empty() && rest[0] != '/' && rest[0] != '?')
        return std::string();  // another port that starts with the same digits
    return a.camera + rest;
}

// A request head of libavformat addressed to the camera: its request line, and the Digest
// credentials made for the guard's address made again for the camera's, from the challenge the
// camera last sent.
std::string requestToCamera(const std::string &head, const RequestAddresses &a)
{
    if (a.camera.empty())
        return head;
    std::string result;
    std::string method;
    std::string cameraUri;  // the request's address at the camera; empty when it names another
    size_t from = 0;
    bool first = true;
    while (from < head.size()) {
        size_t end = head.find('\n', from);
        end = end == std::string::npos ? head.size() : end + 1;
        std::string line = head.substr(from, end - from);
        from = end;
        std::string ending;
        const std::string text = withoutLineEnd(line, &ending);
        if (first && !text.empty()) {
            first = false;
            const size_t space = text.find(' ');
            const size_t second = space == std::string::npos ? std::string::npos : text.find(' ', space + 1);
            if (second != std::string::npos) {
                method = text.substr(0, space);
                cameraUri = cameraAddressOf(text.substr(space + 1, second - space - 1), a);
                if (!cameraUri.empty())
                    line = method + ' ' + cameraUri + text.substr(second) + ending;
            }
        } else if (startsWithNoCase(text, "authorization:") && !cameraUri.empty() && a.challenge &&
                   a.challenge->offered) {
            // libavformat's Digest credentials made again for the camera's address, from the
            // challenge as the camera wrote it (Basic ones never get here: the check refuses them).
            const size_t value = text.find_first_not_of(" \t", 14);
            if (value != std::string::npos && startsWithNoCase(text.substr(value), "digest ")) {
                line = "Authorization: " +
                       kxsoap::digestCredentials(a.challenge->digest, QByteArray::fromStdString(method),
                                                 QByteArray::fromStdString(cameraUri), a.user, a.password,
                                                 ++a.challenge->count)
                           .toStdString() +
                       ending;
            }
        }
        result += line;
    }
    return result;
}

// Reads what one side sends message by message, as libavformat reads it: a message's head is
// lines up to an empty one (a line ends at '\n'; '\r' is dropped), its body as long as its last
// Content-Length says; between messages an interleaved packet is '$', a channel byte, a 16-bit
// length and that many bytes. What is within bounds moves on whole heads at a time. The camera's
// answers are checked for their bounds and redirections; libavformat's requests for Basic
// credentials, which it would send after a camera's Basic challenge and which carry the password
// readable.
class AnswerCheck {
public:
    // cameraAddress: the numeric address of the camera the guard is connected to (answers only).
    // challenge: where the Digest challenge libavformat is shown is kept.
    AnswerCheck(std::string cameraAddress, CameraChallenge *challenge)
        : m_cameraAddress(std::move(cameraAddress)), m_challenge(challenge)
    {
    }
    // The requests of libavformat, sent on to the camera at its own address.
    explicit AnswerCheck(RequestAddresses addresses) : m_addresses(std::move(addresses)), m_requests(true) {}

    // Takes what it can from `in` (the taken bytes are erased) and appends the checked bytes to
    // `out`; false with the reason when a message is out of bounds.
    bool take(std::string &in, std::string &out, QString *why)
    {
        size_t at = 0;
        bool ok = true;
        while (at < in.size()) {
            if (m_passing > 0) {
                const size_t n = std::min<size_t>(m_passing, in.size() - at);
                out.append(in, at, n);
                at += n;
                m_passing -= n;
                continue;
            }
            const char first = in[at];
            if (first == '\r') {
                out.push_back(first);
                ++at;
                continue;
            }
            if (first == '$') {
                if (in.size() - at < 4)
                    break;
                m_passing = 4 + ((size_t(uint8_t(in[at + 2])) << 8) | uint8_t(in[at + 3]));
                continue;
            }
            size_t headLength = 0;
            int64_t body = 0;
            const int rc = readHead(in, at, m_requests, &headLength, &body, why);
            if (rc < 0) {
                ok = false;
                break;
            }
            if (rc == 0)
                break;
            if (m_requests)
                out += requestToCamera(in.substr(at, headLength), m_addresses);
            else
                out += withDigestAlone(withCameraSource(in.substr(at, headLength), m_cameraAddress),
                                       m_challenge);
            at += headLength;
            m_passing = size_t(body);
        }
        in.erase(0, at);
        return ok;
    }

private:
    // 1: a whole head of `*length` bytes at `at` with a body of `*body` bytes; 0: not whole yet;
    // -1: out of bounds.
    static int readHead(const std::string &in, size_t at, bool request, size_t *length, int64_t *body,
                        QString *why)
    {
        int64_t contentLength = 0;
        int lineCount = 0;
        size_t lineStart = at;
        for (size_t i = at; i < in.size(); ++i) {
            if (i - at >= size_t(kMaxRtspHeadBytes)) {
                *why =
                    QStringLiteral("the camera's answer head is longer than %1 bytes").arg(kMaxRtspHeadBytes);
                return -1;
            }
            if (in[i] != '\n')
                continue;
            std::string line;
            for (size_t k = lineStart; k < i; ++k)
                if (in[k] != '\r')
                    line.push_back(in[k]);
            lineStart = i + 1;
            if (line.empty()) {
                *length = i + 1 - at;
                *body = std::max<int64_t>(0, contentLength);
                return 1;
            }
            // A packet inside a head: libavformat would take the head as ended there.
            if (line[0] == '$') {
                *why = QStringLiteral("the camera's answer is not an RTSP message");
                return -1;
            }
            if (lineCount++ == 0) {
                // A reply (not a request of the camera) that sends the client elsewhere.
                const QByteArray first = QByteArray::fromStdString(line);
                const QList<QByteArray> words = first.simplified().split(' ');
                const int status = words.value(0).startsWith("RTSP/") ? words.value(1).toInt() : 0;
                if (status >= 300 && status < 400) {
                    *why = QStringLiteral("the camera redirected the stream (%1)").arg(status);
                    return -1;
                }
                continue;
            }
            if (request && startsWithNoCase(line, "authorization:")) {
                const size_t value = line.find_first_not_of(" \t", 14);
                if (value != std::string::npos && startsWithNoCase(line.substr(value), "basic")) {
                    *why = rtspClearPasswordRefusal();
                    return -1;
                }
            }
            static const char kLength[] = "content-length:";
            if (line.size() >= sizeof kLength - 1 &&
                strncasecmp(line.c_str(), kLength, sizeof kLength - 1) == 0) {
                // Read as strtol reads it: spaces, a sign, digits (and no further).
                const char *p = line.c_str() + sizeof kLength - 1;
                while (*p == ' ' || *p == '\t')
                    ++p;
                const bool negative = *p == '-';
                if (*p == '-' || *p == '+')
                    ++p;
                int64_t value = 0;
                for (; *p >= '0' && *p <= '9'; ++p)
                    value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(INT_MAX) + 1);
                contentLength = negative ? -value : value;
                if (contentLength > kMaxRtspBodyBytes) {
                    *why = QStringLiteral("the camera's answer of %1 bytes is too large (at most %2)")
                               .arg(contentLength)
                               .arg(kMaxRtspBodyBytes);
                    return -1;
                }
            }
        }
        return 0;
    }

    size_t m_passing = 0;
    std::string m_cameraAddress;
    CameraChallenge *m_challenge = nullptr;
    RequestAddresses m_addresses;
    bool m_requests = false;
};

// A connection to the camera within the time limit; -1 when none (a stop wakes it at once).
int connectCamera(const QString &host, int port, int timeoutMs, int wake)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray name = host.toUtf8();
    if (getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found) != 0 || !found)
        return -1;
    const int64_t deadline = steadyMs() + timeoutMs;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        bool connected = false;
        if (errno == EINPROGRESS) {
            for (;;) {
                const int64_t left = deadline - steadyMs();
                if (left <= 0)
                    break;
                pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
                if (::poll(p, 2, int(std::min<int64_t>(left, 1000))) < 0 && errno != EINTR)
                    break;
                if (p[1].revents)
                    break;
                if (p[0].revents) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                    break;
                }
            }
        }
        if (!connected)
            closeFd(fd);
    }
    freeaddrinfo(found);
    return fd;
}

// The numeric address of the connected peer (the camera the guard reached), or empty.
std::string peerAddress(int fd)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    char host[NI_MAXHOST] = {};
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 ||
        ::getnameinfo(reinterpret_cast<sockaddr *>(&peer), length, host, sizeof host, nullptr, 0,
                      NI_NUMERICHOST) != 0)
        return std::string();
    return host;
}

bool pending(const std::string &buffer, size_t sent)
{
    return sent < buffer.size();
}

// Sends what it can; false when the peer is gone.
bool sendSome(int fd, std::string &buffer, size_t &sent)
{
    const ssize_t n = ::send(fd, buffer.data() + sent, buffer.size() - sent, MSG_NOSIGNAL);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    sent += size_t(n);
    if (sent == buffer.size()) {
        buffer.clear();
        sent = 0;
    } else if (sent > kMaxPending) {
        buffer.erase(0, sent);
        sent = 0;
    }
    return true;
}

}  // namespace

// Sends what waits for the camera, half-closes, and reads (and drops) what the camera still sends
// until it closes too: closing with its data unread would reset the connection, and a reset can
// discard the TEARDOWN before the camera read it. Bounded in time; a stop ends it at once.
void RtspGuard::farewell(int camera, std::string &toCamera, size_t &sentToCamera)
{
    const int64_t deadline = steadyMs() + kFarewellMs;
    bool halfClosed = false;
    char sink[4096];
    for (;;) {
        const int64_t left = deadline - steadyMs();
        if (left <= 0)
            return;
        if (!halfClosed && !pending(toCamera, sentToCamera)) {
            ::shutdown(camera, SHUT_WR);
            halfClosed = true;
        }
        pollfd p[2] = {{camera, short(POLLIN | (halfClosed ? 0 : POLLOUT)), 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, int(left)) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        if ((p[0].revents & POLLOUT) && !sendSome(camera, toCamera, sentToCamera))
            return;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(camera, sink, sizeof sink, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return;  // the camera took it and closed
        }
    }
}

RtspGuard::~RtspGuard()
{
    stop();
}

bool RtspGuard::start(const QString &host, int port, int connectTimeoutMs, QString *error,
                      const RtspGuardCamera &camera)
{
    stop();
    m_camera = camera;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refusal.clear();
    }
    m_fromCamera = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = false;
    }
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = QStringLiteral("no stream guard (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 1) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        *error = QStringLiteral("no stream guard (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
        stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, host, port, connectTimeoutMs] {
        run(host, port, connectTimeoutMs);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_endedChanged.notify_all();
    });
    return true;
}

void RtspGuard::finish(int waitMs)
{
    if (m_thread.joinable()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_endedChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_ended; });
    }
    stop();
}

void RtspGuard::stop()
{
    if (m_thread.joinable()) {
        const char byte = 1;
        (void)!::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    closeFd(m_listen);
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
    m_port = 0;
}

QString RtspGuard::refusal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refusal;
}

void RtspGuard::refuse(const QString &why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_refusal.isEmpty())
        m_refusal = why;
}

void RtspGuard::run(QString host, int port, int connectTimeoutMs)
{
    // The one connection of libavformat; a later one finds no listener.
    int client = -1;
    while (client < 0) {
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        if (p[1].revents)
            return;
        if (p[0].revents)
            client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    }
    closeFd(m_listen);
    int camera = connectCamera(host, port, connectTimeoutMs, m_wake[0]);
    if (camera < 0) {
        refuse(QStringLiteral("no connection to the camera"));
        closeFd(client);
        return;
    }
    std::string fromClient, toCamera, fromCamera, toClient;
    size_t sentToCamera = 0, sentToClient = 0;
    CameraChallenge challenge;
    AnswerCheck check(peerAddress(camera), &challenge);
    AnswerCheck requests(RequestAddresses{"rtsp://127.0.0.1:" + std::to_string(m_port),
                                          m_camera.address.toStdString(), m_camera.user, m_camera.password,
                                          &challenge});
    std::string chunk(kReadChunk, '\0');
    bool cameraOpen = true;
    for (;;) {
        pollfd p[3] = {{client, 0, 0}, {camera, 0, 0}, {m_wake[0], POLLIN, 0}};
        if (toCamera.size() - sentToCamera < kMaxPending)
            p[0].events |= POLLIN;
        if (pending(toClient, sentToClient))
            p[0].events |= POLLOUT;
        if (cameraOpen && toClient.size() - sentToClient < kMaxPending)
            p[1].events |= POLLIN;
        if (cameraOpen && pending(toCamera, sentToCamera))
            p[1].events |= POLLOUT;
        if (::poll(p, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[2].revents)
            break;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, &chunk[0], chunk.size(), 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                // libavformat closed the stream: its last words still go to the camera.
                if (cameraOpen)
                    farewell(camera, toCamera, sentToCamera);
                break;
            }
            if (n > 0) {
                fromClient.append(chunk, 0, size_t(n));
                QString why;
                if (!requests.take(fromClient, toCamera, &why)) {
                    refuse(why);
                    break;
                }
            }
        }
        if (cameraOpen && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::recv(camera, &chunk[0], chunk.size(), 0);
            if (n > 0) {
                m_fromCamera += n;
                fromCamera.append(chunk, 0, size_t(n));
                QString why;
                if (!check.take(fromCamera, toClient, &why)) {
                    refuse(why);
                    break;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                cameraOpen = false;
            }
        }
        if ((p[0].revents & POLLOUT) && !sendSome(client, toClient, sentToClient))
            break;
        if (cameraOpen && (p[1].revents & POLLOUT) && !sendSome(camera, toCamera, sentToCamera))
            cameraOpen = false;
        // The camera ended: what it sent still reaches libavformat, then the connection ends.
        if (!cameraOpen && !pending(toClient, sentToClient))
            break;
    }
    closeFd(camera);
    closeFd(client);
}

}  // namespace kxonvif
