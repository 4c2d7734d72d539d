#pragma once

// One HTTP exchange with a device, blocking on the calling thread with a time limit: used by the
// SOAP calls and the snapshot download. A 401 answer is retried once with the account in HTTP
// Digest; Basic is never answered (over plain HTTP the password would travel readable to whoever
// answers on the device's address): a device offering only Basic gets nothing, and the result says
// so. The Digest nonce is kept per device and account, so later requests carry their credentials
// at once instead of taking a 401 first.

#include "http_auth.h"
#include "http_message.h"

#include <QByteArray>
#include <QList>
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
    QList<QByteArray> challenges;  // WWW-Authenticate values of a 401
    // A 401 that offers Basic and nothing this client answers: the account was not sent.
    bool clearPasswordAsked = false;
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

// The Digest challenge to answer among the WWW-Authenticate values of a 401 (SHA-256 before MD5);
// false when none is offered. `basicOffered` (may be null) tells whether Basic was.
bool chooseDigestChallenge(const QList<QByteArray> &headers, kxsoap::AuthChallenge *out, bool *basicOffered);
// The Authorization value answering the challenges of a 401 (the first request with nonce count
// 1): Digest when offered; empty otherwise (Basic included).
QByteArray authorizationFor(const QList<QByteArray> &challenges, const QByteArray &method,
                            const QByteArray &path, const QString &user, const QString &password);
// Forgets the kept Digest nonces (tests).
void forgetDigestNonces();

}  // namespace kxonvif
