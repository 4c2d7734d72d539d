#pragma once

// One HTTP exchange with a device, blocking on the calling thread with a time limit: used by the
// SOAP calls and the snapshot download. Answers with HTTP Digest or Basic authentication are
// retried once with the account.

#include "http_message.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace kxonvif {

struct HttpTarget {
    QString host;
    int port = 80;
    QByteArray path = "/";
};

// Splits "http://host:port/path"; false for another scheme or a bad port.
bool parseHttpUrl(const QString &url, HttpTarget *target);

struct HttpResult {
    bool transportOk = false;  // false: no connection, timeout or unreadable answer
    QString error;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

struct HttpRequestSpec {
    QByteArray method = "POST";
    QByteArray contentType = "application/soap+xml; charset=utf-8";
    QByteArray body;
    QString user;  // for HTTP authentication when the device asks for it
    QString password;
    int timeoutMs = 5000;
    const std::atomic<bool> *cancel = nullptr;  // checked while waiting
};

HttpResult httpExchange(const HttpTarget &target, const HttpRequestSpec &spec);

// The Authorization header answering a challenge ("Digest ..." or "Basic ..."); empty when the
// challenge is of another kind.
QByteArray authorizationFor(const QByteArray &challenge, const QByteArray &method, const QByteArray &path,
                            const QString &user, const QString &password);

}  // namespace kxonvif
