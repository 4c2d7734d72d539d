#include "rtsp_description.h"

#include "http_auth.h"
#include "onvif_http.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QUrl>

namespace kxonvif {

namespace {

constexpr int kDescribeSliceMs = 50;

struct DescribeReply {
    int status = 0;
    QList<QByteArray> challenges;
    QByteArray body;
};

bool describeLate(int64_t deadlineMs, const std::atomic<bool> *cancel)
{
    return (cancel && cancel->load()) || QDateTime::currentMSecsSinceEpoch() > deadlineMs;
}

// Reads one answer; false with the reason.
bool readDescribeReply(QTcpSocket &s, int64_t deadlineMs, const std::atomic<bool> *cancel, DescribeReply *out,
                       QString *error)
{
    QByteArray buffer;
    int headEnd = -1;
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        if (buffer.size() > kMaxRtspHeadBytes) {
            *error = QStringLiteral("answer head too long");
            return false;
        }
        if (describeLate(deadlineMs, cancel)) {
            *error = QStringLiteral("no answer in time");
            return false;
        }
        if (!s.waitForReadyRead(kDescribeSliceMs) && s.state() != QAbstractSocket::ConnectedState) {
            *error = QStringLiteral("connection closed");
            return false;
        }
        buffer += s.read(kMaxRtspHeadBytes + 4 - buffer.size() + 1);
    }
    if (headEnd > kMaxRtspHeadBytes) {
        *error = QStringLiteral("answer head too long");
        return false;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    bool ok = false;
    out->status = first.value(1).toInt(&ok);
    if (!first.value(0).startsWith("RTSP/1.") || !ok) {
        *error = QStringLiteral("not an RTSP answer");
        return false;
    }
    qint64 length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong(&ok);
        else if (name == "www-authenticate" && out->challenges.size() < 8)
            out->challenges.append(value);
    }
    if (length < 0 || length > kMaxDescriptionBytes) {
        *error = QStringLiteral("session description too long");
        return false;
    }
    out->body = buffer.mid(headEnd + 4);
    while (out->body.size() < length) {
        if (describeLate(deadlineMs, cancel)) {
            *error = QStringLiteral("no session description in time");
            return false;
        }
        if (!s.waitForReadyRead(kDescribeSliceMs) && s.state() != QAbstractSocket::ConnectedState) {
            *error = QStringLiteral("connection closed");
            return false;
        }
        out->body += s.read(length - out->body.size());
    }
    out->body.truncate(int(length));
    return true;
}

// The credentials for the challenges of a 401: Digest only (Basic would send the password readable);
// empty when none is offered, with `basicOffered` telling whether Basic was.
QByteArray describeCredentials(const QList<QByteArray> &headers, const QByteArray &uri, const QString &user,
                               const QString &password, bool *basicOffered)
{
    kxsoap::AuthChallenge best;
    if (!chooseDigestChallenge(headers, &best, basicOffered))
        return QByteArray();
    return kxsoap::digestCredentials(best, "DESCRIBE", uri, user, password, 1);
}

}  // namespace

QString rtspClearPasswordRefusal()
{
    return QStringLiteral(
        "the camera asks for the password in clear (RTSP Basic without encryption); it was not sent");
}

bool checkDescription(const QString &url, const QString &user, const QString &password, int64_t deadlineMs,
                      const std::atomic<bool> *cancel, QString *error)
{
    const QUrl u(url);
    QTcpSocket s;
    s.connectToHost(u.host(), quint16(u.port(554)));
    while (s.state() != QAbstractSocket::ConnectedState) {
        if (describeLate(deadlineMs, cancel)) {
            *error = QStringLiteral("no connection in time");
            return false;
        }
        if (!s.waitForConnected(kDescribeSliceMs) && s.state() == QAbstractSocket::UnconnectedState) {
            *error = QStringLiteral("connection refused");
            return false;
        }
    }
    const QByteArray uri = u.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toUtf8();
    QByteArray authorization;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QByteArray request = "DESCRIBE " + uri + " RTSP/1.0\r\nCSeq: " + QByteArray::number(attempt) +
                             "\r\nAccept: application/sdp\r\nUser-Agent: kxvms\r\n";
        if (!authorization.isEmpty())
            request += "Authorization: " + authorization + "\r\n";
        s.write(request + "\r\n");
        DescribeReply reply;
        if (!readDescribeReply(s, deadlineMs, cancel, &reply, error))
            return false;
        if (reply.status == 401 && attempt == 1 && !user.isEmpty()) {
            bool basicOffered = false;
            authorization = describeCredentials(reply.challenges, uri, user, password, &basicOffered);
            if (!authorization.isEmpty())
                continue;
            if (basicOffered) {
                *error = rtspClearPasswordRefusal();
                return false;
            }
        }
        if (reply.status != 200) {
            *error = QStringLiteral("the camera answered %1").arg(reply.status);
            return false;
        }
        if (reply.body.count("\nm=") + (reply.body.startsWith("m=") ? 1 : 0) > kMaxMediaSections) {
            *error = QStringLiteral("too many streams in the session description");
            return false;
        }
        return true;
    }
    *error = QStringLiteral("the camera refused the account");
    return false;
}

}  // namespace kxonvif
