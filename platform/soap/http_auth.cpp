/*
 * Parses and writes the HTTP authentication headers and computes the Digest hashes. Small readers
 * advance a shared index through the text; readOne builds on them to take one scheme with its
 * parameters, and both public parsers call it. digestCredentials answers a parsed challenge
 * through digestResponse, which a server can call with the received values to compare results. The
 * functions keep no state, so the caller has to track nonces and their counts.
 */
#include "http_auth.h"

#include "base/base64.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kxsoap {

namespace {

// Together with kMaxParams this bounds the work and memory a long header can cost.
constexpr int kMaxChallenges = 8;
constexpr int kMaxParams = 32;

// The characters HTTP allows in a token. Space, comma, '=' and the quote are not among them, so a
// token ends at each separator.
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

void skipSpace(const QByteArray &t, int *i)
{
    while (*i < t.size() && (t[*i] == ' ' || t[*i] == '\t'))
        ++*i;
}

// Returns an empty token and leaves *i in place when no token character stands there; callers test
// for that.
QByteArray token(const QByteArray &t, int *i)
{
    const int start = *i;
    while (*i < t.size() && isTokenChar(t[*i]))
        ++*i;
    return t.mid(start, *i - start);
}

// A quoted string from the opening quote at *i, without its quotes and escapes; false when unclosed.
bool quoted(const QByteArray &t, int *i, QByteArray *out)
{
    out->clear();
    // The first step skips the opening quote. On success *i stands just behind the closing one.
    for (++*i; *i < t.size(); ++*i) {
        // An escaped character is taken literally, so \" adds a quote without ending the string. A
        // backslash as the very last byte is kept, but the string is then unclosed and fails.
        if (t[*i] == '\\' && *i + 1 < t.size()) {
            out->append(t[++*i]);
        } else if (t[*i] == '"') {
            ++*i;
            return true;
        } else {
            out->append(t[*i]);
        }
    }
    return false;
}

// Reads "name=value" at *i; false when what stands there is not a parameter (the next scheme).
bool param(const QByteArray &t, int *i, QByteArray *name, QByteArray *value)
{
    // Works on a copy, so *i moves only on success. In "Basic realm=x" the word "Basic" is
    // followed by 'r' instead of '=', which marks it as a scheme and not a parameter.
    int j = *i;
    *name = token(t, &j).toLower();
    skipSpace(t, &j);
    if (name->isEmpty() || j >= t.size() || t[j] != '=')
        return false;
    ++j;
    skipSpace(t, &j);
    if (j < t.size() && t[j] == '"') {
        if (!quoted(t, &j, value))
            return false;
    } else {
        *value = token(t, &j);
    }
    *i = j;
    return true;
}

// One challenge or credentials from *i: the scheme and its parameters up to the next scheme.
bool readOne(const QByteArray &t, int *i, QByteArray *scheme, QMap<QByteArray, QByteArray> *params)
{
    params->clear();
    skipSpace(t, i);
    // Skips the comma between two challenges as well as empty list elements.
    while (*i < t.size() && t[*i] == ',') {
        ++*i;
        skipSpace(t, i);
    }
    *scheme = token(t, i).toLower();
    if (scheme->isEmpty())
        return false;
    skipSpace(t, i);
    while (*i < t.size()) {
        QByteArray name, value;
        const int at = *i;
        if (!param(t, i, &name, &value)) {
            *i = at;
            return true;  // the next challenge starts here
        }
        // A further parameter after 32 makes the whole element fail instead of being dropped
        // silently.
        if (params->size() >= kMaxParams)
            return false;
        // If a name appears twice, the later value replaces the earlier one.
        params->insert(name, value);
        skipSpace(t, i);
        if (*i < t.size() && t[*i] == ',') {
            ++*i;
            skipSpace(t, i);
        } else if (*i < t.size()) {
            return false;  // garbage after a parameter
        }
    }
    return true;
}

}  // namespace

bool parseAuthParams(const QByteArray &header, QByteArray *scheme, QMap<QByteArray, QByteArray> *params)
{
    int i = 0;
    if (!readOne(header, &i, scheme, params))
        return false;
    skipSpace(header, &i);
    // The whole text must be used up. A second challenge or an unclosed quote leaves a rest and
    // gives false.
    return i >= header.size();
}

QList<AuthChallenge> parseChallenges(const QByteArray &header)
{
    QList<AuthChallenge> out;
    int i = 0;
    while (i < header.size() && out.size() < kMaxChallenges) {
        QByteArray scheme;
        QMap<QByteArray, QByteArray> p;
        const int before = i;
        // A malformed element ends the reading, but the challenges already collected are still
        // returned.
        if (!readOne(header, &i, &scheme, &p) || i == before)
            break;
        AuthChallenge c;
        c.scheme = scheme;
        c.realm = p.value("realm");
        c.nonce = p.value("nonce");
        c.opaque = p.value("opaque");
        c.algorithm = p.value("algorithm", "MD5").toUpper();
        c.stale = p.value("stale").toLower() == "true";
        // The server may offer a list: "auth-int, auth" sets the flag, "auth-int" alone does not.
        for (const QByteArray &q : p.value("qop").split(','))
            c.qopAuth = c.qopAuth || q.trimmed().toLower() == "auth";
        // Applies to Digest alone; Basic has neither nonce nor algorithm and is kept.
        if (scheme == "digest" && (c.nonce.isEmpty() || (c.algorithm != "MD5" && c.algorithm != "SHA-256")))
            continue;  // a Digest we cannot answer
        out.append(c);
    }
    return out;
}

QByteArray quotedString(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size() + 2);
    out += '"';
    for (char ch : value) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    out += '"';
    return out;
}

QByteArray digestHash(const QByteArray &algorithm, const QByteArray &text)
{
    const auto kind = algorithm.toUpper() == "SHA-256" ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    return QCryptographicHash::hash(text, kind).toHex();
}

QByteArray digestResponse(const QByteArray &algorithm, const QByteArray &user, const QByteArray &realm,
                          const QByteArray &password, const QByteArray &method, const QByteArray &uri,
                          const QByteArray &nonce, const QByteArray &nc, const QByteArray &cnonce,
                          const QByteArray &qop)
{
    // Uses the plain user and realm, without the escapes that quotedString adds for the header.
    const QByteArray ha1 = digestHash(algorithm, user + ':' + realm + ':' + password);
    const QByteArray ha2 = digestHash(algorithm, method + ':' + uri);
    // The older form without qop leaves nc and cnonce out of the hash, so callers may pass them
    // empty.
    if (qop.isEmpty())
        return digestHash(algorithm, ha1 + ':' + nonce + ':' + ha2);
    return digestHash(algorithm, ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ':' + qop + ':' + ha2);
}

// For one nonce the caller must raise `nc` with each request; the function does not count.
QByteArray digestCredentials(const AuthChallenge &c, const QByteArray &method, const QByteArray &uri,
                             const QString &user, const QString &password, quint32 nc)
{
    const QByteArray u = user.toUtf8();
    QByteArray cnonce(8, '\0');
    for (char &ch : cnonce)
        ch = char(QRandomGenerator::system()->bounded(256));
    cnonce = cnonce.toHex();
    // Eight hexadecimal digits: 10 becomes "0000000a". The same text must go into the header and
    // the hash, or the server computes another response.
    const QByteArray ncText = QByteArray::number(nc, 16).rightJustified(8, '0');
    QByteArray a = "Digest username=" + quotedString(u) + ", realm=" + quotedString(c.realm) +
                   ", nonce=" + quotedString(c.nonce) + ", uri=" + quotedString(uri) +
                   ", algorithm=" + c.algorithm + ", ";
    if (c.qopAuth)
        a += "qop=auth, nc=" + ncText + ", cnonce=\"" + cnonce + "\", response=\"" +
             digestResponse(c.algorithm, u, c.realm, password.toUtf8(), method, uri, c.nonce, ncText, cnonce,
                            "auth") +
             '"';
    else
        a += "response=\"" +
             digestResponse(c.algorithm, u, c.realm, password.toUtf8(), method, uri, c.nonce, {}, {}, {}) +
             '"';
    // Handed back to the server unchanged and not part of the hash.
    if (!c.opaque.isEmpty())
        a += ", opaque=" + quotedString(c.opaque);
    return a;
}

QByteArray basicCredentials(const QString &user, const QString &password)
{
    // User "a" with password "b" gives "a:b", encoded as "YTpi".
    const QByteArray pair = user.toUtf8() + ':' + password.toUtf8();
    return "Basic " + QByteArray::fromStdString(kxbase::base64Encode(
                          reinterpret_cast<const uint8_t *>(pair.constData()), size_t(pair.size())));
}

QByteArray newDigestNonce()
{
    // 16 random bytes become 32 hexadecimal characters, which can stand in a quoted string without
    // escaping.
    QByteArray n(16, '\0');
    for (char &ch : n)
        ch = char(QRandomGenerator::system()->bounded(256));
    return n.toHex();
}

}  // namespace kxsoap
