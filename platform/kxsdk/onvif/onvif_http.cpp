#include "onvif_http.h"

#include "base/base64.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>

namespace kxonvif {

namespace {

constexpr int kWaitSliceMs = 100;

bool cancelled(const HttpRequestSpec &spec)
{
    return spec.cancel && spec.cancel->load();
}

// The value of one parameter of a challenge (realm="x", qop="auth,auth-int", ...).
QByteArray challengeValue(const QByteArray &challenge, const QByteArray &name)
{
    int pos = 0;
    while ((pos = challenge.indexOf(name + '=', pos)) >= 0) {
        if (pos == 0 || challenge[pos - 1] == ' ' || challenge[pos - 1] == ',') {
            int start = pos + name.size() + 1;
            if (start < challenge.size() && challenge[start] == '"') {
                const int end = challenge.indexOf('"', start + 1);
                return end < 0 ? QByteArray() : challenge.mid(start + 1, end - start - 1);
            }
            const int end = challenge.indexOf(',', start);
            return challenge.mid(start, end < 0 ? -1 : end - start).trimmed();
        }
        pos += name.size();
    }
    return QByteArray();
}

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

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
        socket.waitForReadyRead(kWaitSliceMs);
        buffer += socket.readAll();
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
    if (r.status == 401)
        r.contentType = answer.header("www-authenticate");  // the challenge, for the retry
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

QByteArray authorizationFor(const QByteArray &challenge, const QByteArray &method, const QByteArray &path,
                            const QString &user, const QString &password)
{
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    if (challenge.startsWith("Basic")) {
        const QByteArray pair = u + ':' + p;
        return "Basic " + QByteArray::fromStdString(kxbase::base64Encode(
                              reinterpret_cast<const uint8_t *>(pair.constData()), size_t(pair.size())));
    }
    if (!challenge.startsWith("Digest"))
        return QByteArray();
    const QByteArray realm = challengeValue(challenge, "realm");
    const QByteArray nonce = challengeValue(challenge, "nonce");
    const QByteArray opaque = challengeValue(challenge, "opaque");
    const bool qopAuth = challengeValue(challenge, "qop").split(',').contains("auth");
    const QByteArray ha1 = md5Hex(u + ':' + realm + ':' + p);
    const QByteArray ha2 = md5Hex(method + ':' + path);
    const QByteArray cnonce = QUuid::createUuid().toRfc4122().toHex().left(16);
    QByteArray a = "Digest username=\"" + u + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" +
                   path + "\", ";
    if (qopAuth)
        a += "qop=auth, nc=00000001, cnonce=\"" + cnonce + "\", response=\"" +
             md5Hex(ha1 + ':' + nonce + ":00000001:" + cnonce + ":auth:" + ha2) + '"';
    else
        a += "response=\"" + md5Hex(ha1 + ':' + nonce + ':' + ha2) + '"';
    if (!opaque.isEmpty())
        a += ", opaque=\"" + opaque + '"';
    return a;
}

HttpResult httpExchange(const HttpTarget &target, const HttpRequestSpec &spec)
{
    HttpResult r = exchangeOnce(target, spec, QByteArray());
    if (r.transportOk && r.status == 401 && !spec.user.isEmpty()) {
        const QByteArray auth =
            authorizationFor(r.contentType, spec.method, target.path, spec.user, spec.password);
        if (!auth.isEmpty())
            r = exchangeOnce(target, spec, auth);
    }
    return r;
}

}  // namespace kxonvif
