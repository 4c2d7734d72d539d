/*
 * Runs an HTTP request over a new TCP connection and, when a 401 offers Digest, repeats it once
 * with credentials. httpExchange first asks DigestNonces for a challenge kept for the device and
 * account, sends through exchangeOnce, and then keeps or forgets the challenge according to the
 * answer. That store is shared by all threads of the process and has its own lock; everything else
 * lives on the caller's stack. Every exchangeOnce has its own clock, so an exchange with a retry
 * can take about twice timeoutMs.
 */
#include "onvif_http.h"

#include "http_auth.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrl>
#include <QHash>

#include <mutex>

namespace kxonvif {

namespace {

// The longest single wait on the socket before the loops look again at the cancel flag and the
// clock.
constexpr int kWaitSliceMs = 100;

bool cancelled(const HttpRequestSpec &spec)
{
    return spec.cancel && spec.cancel->load();
}

// The Digest challenges answered so far, per device address and account, with the nonce count
// last used: a request carries its credentials at once. Bounded; a device that stops accepting a
// nonce answers 401 with a new one, which replaces it.
class DigestNonces {
public:
    static DigestNonces &instance()
    {
        static DigestNonces n;
        return n;
    }
    // Raises the count under the lock, so two threads sharing a nonce never send the same count.
    // keep() stores 1 for the request its caller is about to send, so the first next() after it
    // returns 2.
    bool next(const QString &key, kxsoap::AuthChallenge *challenge, quint32 *count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_kept.find(key);
        if (it == m_kept.end())
            return false;
        *challenge = it->challenge;
        *count = ++it->count;
        return true;
    }
    void keep(const QString &key, const kxsoap::AuthChallenge &challenge)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A new key arriving at 256 entries empties the whole store; replacing a known key does
        // not. A dropped device only costs one more 401 round trip.
        if (m_kept.size() >= 256 && !m_kept.contains(key))
            m_kept.clear();
        m_kept.insert(key, Kept{challenge, 1});
    }
    void forget(const QString &key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.remove(key);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.clear();
    }

private:
    struct Kept {
        kxsoap::AuthChallenge challenge;
        quint32 count = 1;
    };
    std::mutex m_mutex;
    QHash<QString, Kept> m_kept;
};

}  // namespace

// Ranks SHA-256 Digest 2, any other Digest 1 and the rest 0. With Basic, MD5 Digest and SHA-256
// Digest offered in that order, `best` goes 0, 1, 2 and the last is taken. The strict comparison
// keeps the first of equals, and `out` is not written when the result is false.
bool chooseDigestChallenge(const QList<QByteArray> &headers, kxsoap::AuthChallenge *out, bool *basicOffered)
{
    int best = 0;
    if (basicOffered)
        *basicOffered = false;
    for (const QByteArray &h : headers)
        for (const kxsoap::AuthChallenge &c : kxsoap::parseChallenges(h)) {
            if (c.scheme == "basic" && basicOffered)
                *basicOffered = true;
            const int rank = c.scheme == "digest" ? (c.algorithm == "SHA-256" ? 2 : 1) : 0;
            if (rank > best) {
                best = rank;
                *out = c;
            }
        }
    return best > 0;
}

namespace {

// Connecting, sending and reading share one clock, so timeoutMs limits their sum. Each early
// return leaves transportOk false with a text in `error`; any complete answer, a 500 too, counts
// as transport success.
HttpResult exchangeOnce(const HttpTarget &target, const HttpRequestSpec &spec,
                        const QByteArray &authorization)
{
    HttpResult r;
    QElapsedTimer clock;
    clock.start();
    QTcpSocket socket;
    socket.connectToHost(target.host, quint16(target.port));
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (cancelled(spec) || clock.elapsed() > spec.timeoutMs) {
            r.error = QStringLiteral("no connection");
            return r;
        }
        if (!socket.waitForConnected(kWaitSliceMs) && socket.state() == QAbstractSocket::UnconnectedState) {
            r.error = socket.errorString();
            return r;
        }
    }
    QList<QPair<QByteArray, QByteArray>> headers;
    // A GET without a body, such as a download, carries no Content-Type.
    if (!spec.body.isEmpty() || spec.method == "POST")
        headers.append({"Content-Type", spec.contentType});
    if (!authorization.isEmpty())
        headers.append({"Authorization", authorization});
    const QByteArray host = target.host.toUtf8() + ':' + QByteArray::number(target.port);
    socket.write(kxsoap::httpRequest(spec.method, target.path, host, headers, spec.body));
    QByteArray buffer;
    kxsoap::HttpMessage answer;
    for (;;) {
        if (cancelled(spec) || clock.elapsed() > spec.timeoutMs) {
            r.error = QStringLiteral("no answer in time");
            return r;
        }
        // The result is not needed: after a wait that brought nothing, readAll() adds nothing and
        // the loop goes round to its checks.
        socket.waitForReadyRead(kWaitSliceMs);
        buffer += socket.readAll();
        // The reader gets all bytes so far on each pass, along with whether the connection has
        // ended. NeedMore on an open socket means another round; once closed, no more can come, so
        // it becomes an error.
        const bool closed = socket.state() == QAbstractSocket::UnconnectedState;
        const kxsoap::HttpRead read = kxsoap::readHttpMessage(buffer, false, closed, &answer);
        if (read == kxsoap::HttpRead::Done)
            break;
        if (read == kxsoap::HttpRead::Bad || (closed && read == kxsoap::HttpRead::NeedMore)) {
            r.error = closed && buffer.isEmpty() ? QStringLiteral("connection closed")
                                                 : QStringLiteral("bad answer");
            return r;
        }
    }
    r.transportOk = true;
    r.status = answer.status;
    r.contentType = answer.header("content-type");
    r.body = answer.body;
    // At most eight header values are kept, which bounds the work a device can cause with its
    // challenges.
    if (r.status == 401)
        r.challenges = kxsoap::headerValues(answer, "www-authenticate").mid(0, 8);
    return r;
}

}  // namespace

bool parseHttpUrl(const QString &url, HttpTarget *target)
{
    const QUrl u(url);
    if (!u.isValid() || u.scheme() != QLatin1String("http") || u.host().isEmpty())
        return false;
    const int port = u.port(80);
    if (port <= 0 || port > 65535)
        return false;
    target->host = u.host();
    target->port = port;
    QByteArray path = u.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (u.hasQuery())
        path += '?' + u.query(QUrl::FullyEncoded).toUtf8();
    target->path = path;
    return true;
}

// Works on the given challenges alone: the kept nonces are neither read nor changed.
QByteArray authorizationFor(const QList<QByteArray> &challenges, const QByteArray &method,
                            const QByteArray &path, const QString &user, const QString &password)
{
    kxsoap::AuthChallenge c;
    if (!chooseDigestChallenge(challenges, &c, nullptr))
        return QByteArray();
    return kxsoap::digestCredentials(c, method, path, user, password, 1);
}

void forgetDigestNonces()
{
    DigestNonces::instance().clear();
}

HttpResult httpExchange(const HttpTarget &target, const HttpRequestSpec &spec)
{
    // The path is left out, so one nonce serves all services of a device. The password is not
    // needed in the key, as only the challenge is kept and the credentials are computed anew for
    // each request.
    const QString key = QStringLiteral("%1:%2/%3").arg(target.host).arg(target.port).arg(spec.user);
    QByteArray auth;
    kxsoap::AuthChallenge kept;
    quint32 count = 0;
    if (!spec.user.isEmpty() && DigestNonces::instance().next(key, &kept, &count))
        auth = kxsoap::digestCredentials(kept, spec.method, target.path, spec.user, spec.password, count);
    HttpResult r = exchangeOnce(target, spec, auth);
    // Without an account a 401 goes back to the caller as it is, challenges included.
    if (!r.transportOk || r.status != 401 || spec.user.isEmpty())
        return r;
    // Refused or out of date: answer the new challenge once. Basic is never answered: over plain
    // HTTP it hands the password to whoever answers on the device's address.
    kxsoap::AuthChallenge c;
    bool basicOffered = false;
    if (!chooseDigestChallenge(r.challenges, &c, &basicOffered)) {
        DigestNonces::instance().forget(key);
        r.clearPasswordAsked = basicOffered;
        return r;
    }
    // Kept before the retry is sent: the retry uses count 1, and a request from another thread
    // meanwhile goes on with 2.
    DigestNonces::instance().keep(key, c);
    auth = kxsoap::digestCredentials(c, spec.method, target.path, spec.user, spec.password, 1);
    r = exchangeOnce(target, spec, auth);
    if (r.transportOk && r.status == 401)
        DigestNonces::instance().forget(key);  // the account itself is refused
    return r;
}

}  // namespace kxonvif
