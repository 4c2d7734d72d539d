#pragma once

// HTTP authentication as cameras offer it: Digest (MD5 or SHA-256, qop "auth") and Basic. Reading
// the challenges of a 401 answer (several headers, or several challenges in one), writing the
// credentials of a request, and checking received Digest credentials on the device side.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace kxsoap {

struct AuthChallenge {
    QByteArray scheme;  // lower case: "digest", "basic", ...
    QByteArray realm;
    QByteArray nonce;
    QByteArray opaque;
    QByteArray algorithm;  // "MD5" (also when absent) or "SHA-256"
    bool qopAuth = false;  // the server accepts qop "auth"
    bool stale = false;    // the nonce ran out, the account was right
};

// The challenges of one WWW-Authenticate value, in their order; at most 8, unusable ones left out.
QList<AuthChallenge> parseChallenges(const QByteArray &header);
// The parameters of credentials or of a single challenge ("Digest username=\"a\", nc=00000001"):
// names in lower case, quotes and escapes removed; false when the text is not of that form.
bool parseAuthParams(const QByteArray &header, QByteArray *scheme, QMap<QByteArray, QByteArray> *params);

// The value as an HTTP quoted-string: in quotes, each quote or backslash inside escaped by a
// backslash. The hashes are made of the value itself; the peer reads it back without the escapes.
QByteArray quotedString(const QByteArray &value);
// The hash of the Digest algorithm in lower-case hexadecimal; MD5 for anything but SHA-256.
QByteArray digestHash(const QByteArray &algorithm, const QByteArray &text);
// The Digest "response" value: with qop "auth" when `qop` is not empty.
QByteArray digestResponse(const QByteArray &algorithm, const QByteArray &user, const QByteArray &realm,
                          const QByteArray &password, const QByteArray &method, const QByteArray &uri,
                          const QByteArray &nonce, const QByteArray &nc, const QByteArray &cnonce,
                          const QByteArray &qop);
// The Authorization value answering a Digest challenge with nonce count `nc` (1 for a fresh nonce).
QByteArray digestCredentials(const AuthChallenge &challenge, const QByteArray &method, const QByteArray &uri,
                             const QString &user, const QString &password, quint32 nc);
QByteArray basicCredentials(const QString &user, const QString &password);

// Device side: a fresh nonce for a challenge (received credentials are read with parseAuthParams
// and checked with digestResponse).
QByteArray newDigestNonce();

}  // namespace kxsoap
