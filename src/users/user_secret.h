#pragma once

#include <QByteArray>
#include <QString>

// Stored forms of client secrets. Account passwords and security answers are kept as salted slow
// hashes ("pbkdf2-sha256$<iterations>$<salt>$<hash>", PBKDF2-HMAC-SHA256, Base64 parts); older
// databases hold the 44-character cipher form, which is accepted once and then replaced.
namespace usersecret {

// Longest secret (UTF-8 bytes) the dialogs accept; longer ones are refused, never stored empty.
constexpr int kMaxSecretBytes = 32;
constexpr int kDefaultIterations = 120000;

// A new stored form with a fresh random salt; empty for an empty or over-long secret.
QString hashSecret(const QString &secret, int iterations = kDefaultIterations);
// Whether the secret gives the stored form. Works for the hash form and for the old cipher form;
// an empty stored form or an empty or over-long secret never matches.
bool verifySecret(const QString &secret, const QString &stored);
bool isHashForm(const QString &stored);
// The 44-character Base64 cipher form of older databases.
bool isLegacyCipherForm(const QString &stored);
// Whether the secret's UTF-8 form is 1..kMaxSecretBytes bytes long.
bool acceptableSecret(const QString &secret);

// Random bytes from the system's generator, as lower-case hex.
QString randomToken(int bytes = 32);
// SHA-256 of the text's UTF-8 form as lower-case hex.
QString sha256Hex(const QString &text);
// Comparison whose time does not depend on where the texts differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

}  // namespace usersecret
