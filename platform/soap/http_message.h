#pragma once

// HTTP/1.1 messages as the ONVIF services carry them: one request or response read from a
// growing buffer, with Content-Length or chunked bodies, within fixed bounds.

#include <QByteArray>
#include <QList>
#include <QPair>

namespace kxsoap {

constexpr int kMaxHeadBytes = 16 * 1024;
constexpr int kMaxBodyBytes = 4 * 1024 * 1024;  // snapshots included

struct HttpMessage {
    // Request: method and target; response: status code and reason.
    QByteArray method;
    QByteArray target;
    QByteArray version;  // "HTTP/1.0" or "HTTP/1.1"
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;
    int consumed = 0;  // bytes of the buffer this message took
    QByteArray header(const QByteArray &lowerName) const;
};

enum class HttpRead { NeedMore, Done, Bad };

// Reads one message from the start of `buffer`. A response without length ends with the
// connection: pass `closed` true once the peer has closed it.
HttpRead readHttpMessage(const QByteArray &buffer, bool isRequest, bool closed, HttpMessage *out);

QByteArray httpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                       const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body);
// A response that closes the connection after it, or (`keepOpen`) one after which the connection
// stays open for the next request.
QByteArray httpResponse(int status, const QByteArray &contentType, const QByteArray &body,
                        const QList<QPair<QByteArray, QByteArray>> &headers = {}, bool keepOpen = false);
// Whether the client of this request keeps its connection open after the answer (HTTP/1.1 unless
// it says "close"; HTTP/1.0 only when it says "keep-alive").
bool requestKeepsOpen(const HttpMessage &request);
// Whether the request waits for "100 Continue" before it sends its body.
bool expectsContinue(const QByteArray &head);
// The values of every header of that name, in the order they came (e.g. several WWW-Authenticate).
QList<QByteArray> headerValues(const HttpMessage &m, const QByteArray &lowerName);

}  // namespace kxsoap
