#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// AES-128 (FIPS-197) block cipher with a fixed key schedule. Used in ECB mode for stored passwords:
// every 16-byte block on its own, so equal passwords give equal stored texts.
class Aes128 {
public:
    explicit Aes128(const uint8_t key[16]);
    void encryptBlock(uint8_t block[16]) const;
    void decryptBlock(uint8_t block[16]) const;

private:
    uint8_t m_roundKeys[176];
};

// The built-in program key. Installations that exchange device lists must share the key, so it is
// the default of the setting "security/ProgramKey" (32 hex digits) rather than a per-installation value.
QByteArray builtInPasswordKey();
QString builtInPasswordKeyHex();
// Replaces the key of the password functions; false (and nothing changed) unless it is 16 bytes.
// Called once at start-up, before any worker thread exists.
bool setPasswordKey(const QByteArray &key);
// Parses 32 hex digits; false when the text is anything else.
bool setPasswordKeyHex(const QString &hex);

// Enciphers ceil(length/16) blocks in place; length 0 means strlen(buffer) + 1, negative does nothing.
// The caller zero-fills the buffer up to the next multiple of 16.
char *aesEncrypt(char *buffer, int length);
// Deciphers ceil(length/16) blocks in place; length 0 or less does nothing.
char *aesDecrypt(char *buffer, int length);
// RFC 4648 Base64 with "=" padding, NUL-terminated; output holds 4*ceil(length/3)+1 bytes.
void base64Encode(char *output, const unsigned char *input, int length);
// Decodes NUL-terminated text; the number of bytes written or -1 on a character outside the alphabet.
// The output must hold 3/4 of the text's length.
int base64Decode(unsigned char *output, const char *text);

constexpr int kStoredPasswordLength = 44;

// Plain password (1..32 UTF-8 bytes) -> 44-character stored form; a null QString otherwise.
QString encryptPassword(const QString &plain);
// Stored form -> plain password; a null QString for any text that is not exactly a 44-character
// stored form (nothing before or after it, no other spelling of the same bytes).
QString decryptPassword(const QString &stored);
