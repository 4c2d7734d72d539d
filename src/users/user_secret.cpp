/*
 * Turns a client secret into a salted, iterated hash for storage and later checks a typed secret
 * against what was stored. hashSecret draws a salt, derives the hash and joins tag, iteration
 * count, salt and hash with '$'; verifySecret splits that text and repeats the derivation with the
 * count and salt found in it, so rows made with different counts can still be checked. A failing
 * OpenSSL call surfaces as an empty value, which the callers treat as failure or as no match.
 * Nothing is kept between calls.
 */
#include "users/user_secret.h"

#include "database/password_cipher.h"

#include <QCryptographicHash>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace usersecret {

namespace {

const char kHashTag[] = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QByteArray &secret, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(
        secret.constData(), secret.size(), reinterpret_cast<const unsigned char *>(salt.constData()),
        salt.size(), iterations, EVP_sha256(), out.size(), reinterpret_cast<unsigned char *>(out.data()));
    return ok == 1 ? out : QByteArray();
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        return QByteArray();
    return bytes;
}

}  // namespace

bool acceptableSecret(const QString &secret)
{
    // The limit counts UTF-8 bytes, not characters: eleven three-byte characters make 33 bytes and
    // are refused, while 32 ASCII letters just fit.
    const int bytes = secret.toUtf8().size();
    return bytes > 0 && bytes <= kMaxSecretBytes;
}

QString hashSecret(const QString &secret, int iterations)
{
    if (!acceptableSecret(secret) || iterations < 1)
        return QString();
    const QByteArray salt = randomBytes(kSaltBytes);
    // Without a salt there is no stored form: a failed generator ends here instead of hashing with
    // a fixed value.
    if (salt.isEmpty())
        return QString();
    const QByteArray hash = derive(secret.toUtf8(), salt, iterations);
    if (hash.isEmpty())
        return QString();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashTag))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isHashForm(const QString &stored)
{
    // Exactly three separators mean that a split yields four parts, so verifySecret can read parts
    // 1 to 3 without checking the list's length. The Base64 alphabet has no '$' that could add
    // one.
    return stored.startsWith(QLatin1String(kHashTag) + QLatin1Char('$')) &&
           stored.count(QLatin1Char('$')) == 3;
}

bool isLegacyCipherForm(const QString &stored)
{
    // 32 bytes are ten groups of three and two left over: 40 characters, then three more and one
    // '='. A text of 44 characters ending in "==" passes here too but decodes to 31 bytes and
    // fails the size test below.
    if (stored.size() != 44 || !stored.endsWith(QLatin1Char('=')))
        return false;
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return raw.size() == 32;
}

bool verifySecret(const QString &secret, const QString &stored)
{
    if (!acceptableSecret(secret) || stored.isEmpty())
        return false;
    if (isHashForm(stored)) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        bool ok = false;
        const int iterations = parts.at(1).toInt(&ok);
        // A bound on the work a stored form can ask for: a damaged row must not hang the login.
        if (!ok || iterations < 1 || iterations > 10000000)
            return false;
        const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
        const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
        if (salt.isEmpty() || expected.size() != kHashBytes)
            return false;
        // A failed derivation is an empty array, whose size differs from the 32 expected bytes, so
        // it counts as no match.
        return constantTimeEquals(derive(secret.toUtf8(), salt, iterations), expected);
    }
    if (isLegacyCipherForm(stored)) {
        // The stored cipher is not decrypted: the typed secret is encrypted and the two texts
        // compared, which needs encryptPassword to give the same text for the same secret each
        // time.
        const QString cipher = encryptPassword(secret);
        return !cipher.isEmpty() && constantTimeEquals(cipher.toLatin1(), stored.toLatin1());
    }
    return false;
}

QString randomToken(int bytes)
{
    // Each byte becomes two digits, so the default 32 bytes give 64 characters; a failed generator
    // gives an empty string that the caller has to check for.
    return QString::fromLatin1(randomBytes(bytes).toHex());
}

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differences are gathered with OR and the loop has no early exit, so equally long inputs take
    // the same number of steps wherever they differ.
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

}  // namespace usersecret
