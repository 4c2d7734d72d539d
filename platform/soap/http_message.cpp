#include "http_message.h"

namespace kxsoap {

namespace {

// A chunked body from `from`; NeedMore until the last chunk and its trailer arrived.
HttpRead readChunked(const QByteArray &b, int from, HttpMessage *out)
{
    int pos = from;
    QByteArray body;
    for (int chunks = 0; chunks < 100000; ++chunks) {
        const int eol = b.indexOf("\r\n", pos);
        if (eol < 0)
            return b.size() - pos > 32 ? HttpRead::Bad : HttpRead::NeedMore;
        bool ok = false;
        const QByteArray sizeText = b.mid(pos, eol - pos).split(';').value(0).trimmed();
        const qlonglong size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0 || sizeText.size() > 8 || body.size() + size > kMaxBodyBytes)
            return HttpRead::Bad;
        pos = eol + 2;
        if (size == 0) {
            const int end = b.indexOf("\r\n", pos);  // trailers are not used; skip to the empty line
            if (end < 0)
                return HttpRead::NeedMore;
            out->body = body;
            out->consumed = end + 2;
            return HttpRead::Done;
        }
        if (b.size() < pos + size + 2)
            return HttpRead::NeedMore;
        body += b.mid(pos, int(size));
        pos += int(size);
        if (b.mid(pos, 2) != "\r\n")
            return HttpRead::Bad;
        pos += 2;
    }
    return HttpRead::Bad;
}

}  // namespace

QByteArray HttpMessage::header(const QByteArray &lowerName) const
{
    for (const auto &h : headers)
        if (h.first == lowerName)
            return h.second;
    return QByteArray();
}

HttpRead readHttpMessage(const QByteArray &buffer, bool isRequest, bool closed, HttpMessage *out)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > kMaxHeadBytes ? HttpRead::Bad : HttpRead::NeedMore;
    if (headEnd > kMaxHeadBytes)
        return HttpRead::Bad;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    if (lines.size() > 100)
        return HttpRead::Bad;
    HttpMessage m;
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    if (first.size() < 2)
        return HttpRead::Bad;
    if (isRequest) {
        m.method = first[0];
        m.target = first[1];
        if (first.size() < 3 || !first[2].startsWith("HTTP/1."))
            return HttpRead::Bad;
        m.version = first[2];
    } else {
        bool ok = false;
        m.status = first[1].toInt(&ok);
        if (!first[0].startsWith("HTTP/1.") || !ok || m.status < 100 || m.status > 599)
            return HttpRead::Bad;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            return HttpRead::Bad;
        m.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    const int bodyStart = headEnd + 4;
    if (m.header("transfer-encoding").toLower().contains("chunked")) {
        const HttpRead r = readChunked(buffer, bodyStart, &m);
        if (r == HttpRead::Done)
            *out = m;
        return r;
    }
    const QByteArray lengthText = m.header("content-length");
    if (lengthText.isEmpty()) {
        // A request without length has no body; a response runs to the end of the connection.
        if (!isRequest && !closed)
            return buffer.size() - bodyStart > kMaxBodyBytes ? HttpRead::Bad : HttpRead::NeedMore;
        m.body = isRequest ? QByteArray() : buffer.mid(bodyStart);
        m.consumed = isRequest ? bodyStart : buffer.size();
        *out = m;
        return HttpRead::Done;
    }
    bool ok = false;
    const qlonglong length = lengthText.toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBodyBytes)
        return HttpRead::Bad;
    if (buffer.size() - bodyStart < length)
        return closed ? HttpRead::Bad : HttpRead::NeedMore;
    m.body = buffer.mid(bodyStart, int(length));
    m.consumed = bodyStart + int(length);
    *out = m;
    return HttpRead::Done;
}

QByteArray httpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                       const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    QByteArray r = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &h : headers)
        r += h.first + ": " + h.second + "\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

QByteArray httpResponse(int status, const QByteArray &contentType, const QByteArray &body,
                        const QList<QPair<QByteArray, QByteArray>> &headers, bool keepOpen)
{
    QByteArray reason = status == 100   ? "Continue"
                        : status == 200 ? "OK"
                        : status == 400 ? "Bad Request"
                        : status == 401 ? "Unauthorized"
                        : status == 403 ? "Forbidden"
                        : status == 404 ? "Not Found"
                        : status == 405 ? "Method Not Allowed"
                        : status == 417 ? "Expectation Failed"
                        : status == 503 ? "Service Unavailable"
                                        : "Internal Server Error";
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto &h : headers)
        r += h.first + ": " + h.second + "\r\n";
    if (!contentType.isEmpty())
        r += "Content-Type: " + contentType + "\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!keepOpen)
        r += "Connection: close\r\n";
    return r + "\r\n" + body;
}

bool requestKeepsOpen(const HttpMessage &request)
{
    const QList<QByteArray> options = request.header("connection").toLower().split(',');
    auto says = [&](const char *word) {
        for (const QByteArray &o : options)
            if (o.trimmed() == word)
                return true;
        return false;
    };
    if (says("close"))
        return false;
    return request.version == "HTTP/1.1" || says("keep-alive");
}

bool expectsContinue(const QByteArray &head)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "expect")
            return line.mid(colon + 1).trimmed().toLower() == "100-continue";
    }
    return false;
}

QList<QByteArray> headerValues(const HttpMessage &m, const QByteArray &lowerName)
{
    QList<QByteArray> out;
    for (const auto &h : m.headers)
        if (h.first == lowerName)
            out.append(h.second);
    return out;
}

}  // namespace kxsoap
