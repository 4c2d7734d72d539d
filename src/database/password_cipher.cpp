#include "database/password_cipher.h"

#include "base/base64.h"

#include <cstring>

namespace {

// S-box and inverse, computed once from the field inverse and the affine map of the standard.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inv[256];
    AesTables()
    {
        uint8_t p = 1, q = 1;
        // Walk the multiplicative group with generator 3; q tracks the inverse of p.
        do {
            p = static_cast<uint8_t>(p ^ (p << 1) ^ (p & 0x80 ? 0x1B : 0));
            q ^= static_cast<uint8_t>(q << 1);
            q ^= static_cast<uint8_t>(q << 2);
            q ^= static_cast<uint8_t>(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            const auto rotl = [](uint8_t x, int s) {
                return static_cast<uint8_t>((x << s) | (x >> (8 - s)));
            };
            const uint8_t x = static_cast<uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4));
            sbox[p] = x ^ 0x63;
        } while (p != 1);
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            inv[sbox[i]] = static_cast<uint8_t>(i);
    }
};

const AesTables &aesTables()
{
    static const AesTables tables;
    return tables;
}

inline uint8_t xtime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

inline uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

const uint8_t kBuiltInKey[16] = {0x4b, 0x78, 0x51, 0x9e, 0x27, 0xd3, 0x6a, 0x05,
                                 0xb1, 0x8c, 0x3f, 0xe4, 0x72, 0x19, 0xc6, 0x5d};

Aes128 &programCipher()
{
    // Prepared by static initialisation so the first password call does no key expansion.
    static Aes128 cipher(kBuiltInKey);
    return cipher;
}
const bool kProgramCipherReady = (programCipher(), true);

}  // namespace

Aes128::Aes128(const uint8_t key[16])
{
    const AesTables &t = aesTables();
    std::memcpy(m_roundKeys, key, 16);
    uint8_t rcon = 1;
    for (int i = 16; i < 176; i += 4) {
        uint8_t w[4];
        std::memcpy(w, m_roundKeys + i - 4, 4);
        if (i % 16 == 0) {
            const uint8_t first = w[0];
            w[0] = static_cast<uint8_t>(t.sbox[w[1]] ^ rcon);
            w[1] = t.sbox[w[2]];
            w[2] = t.sbox[w[3]];
            w[3] = t.sbox[first];
            rcon = xtime(rcon);
        }
        for (int j = 0; j < 4; ++j)
            m_roundKeys[i + j] = m_roundKeys[i - 16 + j] ^ w[j];
    }
}

void Aes128::encryptBlock(uint8_t s[16]) const
{
    const AesTables &t = aesTables();
    for (int i = 0; i < 16; ++i)
        s[i] ^= m_roundKeys[i];
    for (int round = 1; round <= 10; ++round) {
        uint8_t n[16];
        // SubBytes and ShiftRows together: column c of the result takes row r from column c + r.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                n[c * 4 + r] = t.sbox[s[((c + r) % 4) * 4 + r]];
        if (round != 10) {
            for (int c = 0; c < 4; ++c) {
                uint8_t *col = n + c * 4;
                const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                const uint8_t all = a0 ^ a1 ^ a2 ^ a3;
                col[0] ^= all ^ xtime(a0 ^ a1);
                col[1] ^= all ^ xtime(a1 ^ a2);
                col[2] ^= all ^ xtime(a2 ^ a3);
                col[3] ^= all ^ xtime(a3 ^ a0);
            }
        }
        for (int i = 0; i < 16; ++i)
            s[i] = n[i] ^ m_roundKeys[round * 16 + i];
    }
}

void Aes128::decryptBlock(uint8_t s[16]) const
{
    const AesTables &t = aesTables();
    for (int i = 0; i < 16; ++i)
        s[i] ^= m_roundKeys[160 + i];
    for (int round = 9; round >= 0; --round) {
        uint8_t n[16];
        // Inverse ShiftRows and SubBytes: row r of column c came from column c - r.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                n[((c + r) % 4) * 4 + r] = t.inv[s[c * 4 + r]];
        for (int i = 0; i < 16; ++i)
            n[i] ^= m_roundKeys[round * 16 + i];
        if (round != 0) {
            for (int c = 0; c < 4; ++c) {
                uint8_t *col = n + c * 4;
                const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                col[0] = gmul(a0, 14) ^ gmul(a1, 11) ^ gmul(a2, 13) ^ gmul(a3, 9);
                col[1] = gmul(a0, 9) ^ gmul(a1, 14) ^ gmul(a2, 11) ^ gmul(a3, 13);
                col[2] = gmul(a0, 13) ^ gmul(a1, 9) ^ gmul(a2, 14) ^ gmul(a3, 11);
                col[3] = gmul(a0, 11) ^ gmul(a1, 13) ^ gmul(a2, 9) ^ gmul(a3, 14);
            }
        }
        std::memcpy(s, n, 16);
    }
}

QByteArray builtInPasswordKey()
{
    return QByteArray(reinterpret_cast<const char *>(kBuiltInKey), 16);
}

QString builtInPasswordKeyHex()
{
    return QString::fromLatin1(builtInPasswordKey().toHex());
}

bool setPasswordKey(const QByteArray &key)
{
    if (key.size() != 16)
        return false;
    programCipher() = Aes128(reinterpret_cast<const uint8_t *>(key.constData()));
    return true;
}

bool setPasswordKeyHex(const QString &hex)
{
    const QString text = hex.trimmed();
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return setPasswordKey(QByteArray::fromHex(text.toLatin1()));
}

char *aesEncrypt(char *buffer, int length)
{
    if (length == 0)
        length = static_cast<int>(std::strlen(buffer)) + 1;
    if (length < 0)
        return buffer;
    const Aes128 &cipher = programCipher();
    for (int offset = 0; offset < length; offset += 16)
        cipher.encryptBlock(reinterpret_cast<uint8_t *>(buffer + offset));
    return buffer;
}

char *aesDecrypt(char *buffer, int length)
{
    if (length <= 0)
        return buffer;
    const Aes128 &cipher = programCipher();
    for (int offset = 0; offset < length; offset += 16)
        cipher.decryptBlock(reinterpret_cast<uint8_t *>(buffer + offset));
    return buffer;
}

void base64Encode(char *output, const unsigned char *input, int length)
{
    output[length > 0 ? kxbase::base64Encode(input, size_t(length), output) : 0] = '\0';
}

int base64Decode(unsigned char *output, const char *text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    if (p[0] == '+' && p[1] == ' ')
        p += 2;
    if (p[0] == '\r')
        return 0;
    int written = 0;
    for (;;) {
        // A NUL inside a group is outside the alphabet, so no read goes past the terminator.
        const int a = kxbase::base64Value(p[0]);
        if (a < 0)
            return -1;
        const int b = kxbase::base64Value(p[1]);
        if (b < 0)
            return -1;
        const bool thirdPad = p[2] == '=';
        const int c = thirdPad ? 0 : kxbase::base64Value(p[2]);
        if (c < 0)
            return -1;
        const bool fourthPad = p[3] == '=';
        const int d = fourthPad ? 0 : kxbase::base64Value(p[3]);
        if (d < 0)
            return -1;
        const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
        output[written++] = static_cast<unsigned char>(v >> 16);
        if (!thirdPad)
            output[written++] = static_cast<unsigned char>(v >> 8);
        if (!thirdPad && !fourthPad)
            output[written++] = static_cast<unsigned char>(v);
        p += 4;
        if (fourthPad || p[0] == '\0' || p[0] == '\r')
            return written;
    }
}

QString encryptPassword(const QString &plain)
{
    const QByteArray utf8 = plain.toUtf8();
    if (utf8.isEmpty() || utf8.size() > 32)
        return QString();
    char block[32] = {};
    std::memcpy(block, utf8.constData(), static_cast<size_t>(utf8.size()));
    aesEncrypt(block, 32);
    char text[64] = {};
    base64Encode(text, reinterpret_cast<const unsigned char *>(block), 32);
    return QString::fromLatin1(text);
}

QString decryptPassword(const QString &stored)
{
    const QByteArray utf8 = stored.toUtf8();
    if (utf8.size() != kStoredPasswordLength)
        return QString();
    unsigned char buffer[64] = {};
    // A stored form is exactly the 44 characters that two cipher blocks encode to. The decoder would
    // also read a prefix, a tail after the padding or other spellings of the same bits; those are
    // no stored form and would decipher to something a caller could take for the password.
    if (base64Decode(buffer, utf8.constData()) != 32)
        return QString();
    char canonical[kStoredPasswordLength + 1] = {};
    base64Encode(canonical, buffer, 32);
    if (utf8 != QByteArray(canonical, kStoredPasswordLength))
        return QString();
    aesDecrypt(reinterpret_cast<char *>(buffer), 32);
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer),
                             static_cast<int>(qstrnlen(reinterpret_cast<const char *>(buffer), 32)));
}
