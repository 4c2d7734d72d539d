#pragma once

// The answer to a device's HTTP authentication challenge, shared by every client of a device's web
// server (the web API, the firmware upload). It is answered here, not by the network stack's own
// authenticator, which would answer any scheme: Digest is answered on any connection, Basic (the
// password itself, only Base64-coded) only over TLS. A device that asks for Basic over plain HTTP
// gets nothing.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace devweb {

enum class ChallengeRefusal {
    None,
    // The device refused the account (a second challenge), or asked for no scheme answered here.
    Refused,
    // The device asked for the password in clear over a plain connection; nothing is sent.
    BasicOverPlainHttp,
};

struct ChallengeAnswer {
    // The Authorization value to send the request again with; empty when refused.
    QByteArray authorization;
    ChallengeRefusal refusal = ChallengeRefusal::None;
};

// Answers the WWW-Authenticate value of a 401 to `method` on `url`. `answered` is how many
// challenges of this request were answered already: a second refusal is the account's, unless the
// device only let the Digest nonce run out (then it is answered once more).
ChallengeAnswer answerChallenge(const QByteArray &wwwAuthenticate, const QUrl &url, const QByteArray &method,
                                const QString &user, const QString &password, int answered);

}  // namespace devweb
