#include "kx_test.h"

#include "database/password_cipher.h"

#include <cstring>

class TstPasswordCipher : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setPasswordKey(builtInPasswordKey()); }

    void fipsVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("appendix B") << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
                                    << QByteArray::fromHex("3243f6a8885a308d313198a2e0370734")
                                    << QByteArray::fromHex("3925841d02dc09fbdc118597196a0b32");
        QTest::newRow("appendix C.1") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                                      << QByteArray::fromHex("00112233445566778899aabbccddeeff")
                                      << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    }
    void fipsVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        const Aes128 aes(reinterpret_cast<const uint8_t *>(key.constData()));
        QByteArray block = plain;
        aes.encryptBlock(reinterpret_cast<uint8_t *>(block.data()));
        QCOMPARE(block.toHex(), cipher.toHex());
        aes.decryptBlock(reinterpret_cast<uint8_t *>(block.data()));
        QCOMPARE(block.toHex(), plain.toHex());

        // The buffer functions run the same transformation under the program key.
        QVERIFY(setPasswordKey(key));
        QByteArray buffer = plain;
        aesEncrypt(buffer.data(), 16);
        QCOMPARE(buffer.toHex(), cipher.toHex());
        aesDecrypt(buffer.data(), 16);
        QCOMPARE(buffer.toHex(), plain.toHex());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("one byte") << QStringLiteral("a");
        QTest::newRow("ascii") << QStringLiteral("admin123");
        QTest::newRow("sixteen bytes") << QStringLiteral("0123456789abcdef");
        QTest::newRow("thirty-two bytes") << QString(32, QLatin1Char('x'));
        QTest::newRow("utf-8") << QString::fromUtf8("pässwörd-密码");
        QTest::newRow("utf-8 thirty-two bytes") << QString::fromUtf8("密码密码密码密码密码ab");  // 30 + 2
        QTest::newRow("quotes and blanks") << QStringLiteral("it's a \"pass\" word");
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        QVERIFY(plain.toUtf8().size() <= 32);
        const QString stored = encryptPassword(plain);
        QCOMPARE(stored.size(), 44);
        QVERIFY(stored.endsWith(QLatin1Char('=')) && !stored.endsWith(QLatin1String("==")));
        QCOMPARE(decryptPassword(stored), plain);
        QCOMPARE(encryptPassword(plain), stored);  // no salt: equal passwords, equal stored forms
    }

    void rejected_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        QTest::newRow("33 bytes") << QString(33, QLatin1Char('y'));
        QTest::newRow("33 utf-8 bytes") << QString::fromUtf8("密码密码密码密码密码abc");
    }
    void rejected()
    {
        QFETCH(QString, plain);
        QVERIFY(encryptPassword(plain).isNull());
    }

    void badStoredForms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("65 bytes") << QString(65, QLatin1Char('A'));
        QTest::newRow("not base64") << QStringLiteral("!!!!not-base64-at-all!!!!!!!!!!!!!!!!!!!!!!=");
        QTest::newRow("too short") << QStringLiteral("QUJD");
    }
    void badStoredForms()
    {
        QFETCH(QString, stored);
        QVERIFY(decryptPassword(stored).isNull());
    }

    // Only the exact 44-character form deciphers: the decoder's tolerance for a prefix, a tail or a
    // line end must not let a longer or altered text pass for a stored password.
    void onlyTheExactStoredFormDeciphers_data()
    {
        const QString stored = encryptPassword(QStringLiteral("secret"));
        QTest::addColumn<QString>("text");
        QTest::newRow("prefix the decoder skips") << "+ " + stored;
        QTest::newRow("tail after the padding") << stored + "QUJD";
        QTest::newRow("line end and tail") << stored.left(43) + "=\rxyz";
        QTest::newRow("space before") << " " + stored;
        QTest::newRow("space after") << stored + " ";
        QTest::newRow("padding dropped") << stored.left(43);
        QTest::newRow("twice") << stored + stored;
        // The last character carries two unused bits; another letter spells the same bytes.
        QString altered = stored;
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        const int last = alphabet.indexOf(stored.at(42));
        altered[42] = alphabet.at(last ^ 1);
        QTest::newRow("non-canonical last character") << altered;
    }
    void onlyTheExactStoredFormDeciphers()
    {
        QFETCH(QString, text);
        QVERIFY(decryptPassword(text).isNull());
        QCOMPARE(decryptPassword(encryptPassword(QStringLiteral("secret"))), QStringLiteral("secret"));
    }

    void keyIsASetting()
    {
        const QString stored = encryptPassword(QStringLiteral("secret"));
        QCOMPARE(builtInPasswordKeyHex().size(), 32);
        QVERIFY(!setPasswordKeyHex(QStringLiteral("not hex")));
        QVERIFY(!setPasswordKeyHex(QStringLiteral("00112233")));
        QCOMPARE(encryptPassword(QStringLiteral("secret")), stored);  // refused keys change nothing
        QVERIFY(setPasswordKeyHex(QStringLiteral("000102030405060708090A0B0C0D0E0F")));
        const QString other = encryptPassword(QStringLiteral("secret"));
        QVERIFY(other != stored);
        QCOMPARE(decryptPassword(other), QStringLiteral("secret"));
        QVERIFY(setPasswordKeyHex(builtInPasswordKeyHex()));
        QCOMPARE(decryptPassword(stored), QStringLiteral("secret"));
    }

    void encryptLengthZeroUsesTheTerminator_data()
    {
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("blocks");
        QTest::newRow("15 characters") << 15 << 1;
        QTest::newRow("16 characters") << 16 << 2;
    }
    void encryptLengthZeroUsesTheTerminator()
    {
        QFETCH(int, textLength);
        QFETCH(int, blocks);
        char buffer[48] = {};
        std::memset(buffer, 'k', static_cast<size_t>(textLength));
        char original[48];
        std::memcpy(original, buffer, sizeof buffer);
        aesEncrypt(buffer, 0);
        for (int b = 0; b < 3; ++b) {
            const bool changed = std::memcmp(buffer + b * 16, original + b * 16, 16) != 0;
            QCOMPARE(changed, b < blocks);
        }
        aesDecrypt(buffer, blocks * 16);
        QVERIFY(std::memcmp(buffer, original, sizeof buffer) == 0);
        char untouched[16] = {1, 2, 3};
        aesEncrypt(untouched, -1);
        QCOMPARE(int(untouched[0]), 1);
    }

    void base64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("rfc f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("rfc fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("rfc foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("rfc foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
        QTest::newRow("high bytes") << QByteArray::fromHex("fbff00") << QByteArray("+/8A");
    }
    void base64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        char out[64];
        base64Encode(out, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
        QCOMPARE(QByteArray(out), text);
        unsigned char back[64] = {};
        QCOMPARE(base64Decode(back, text.constData()), bytes.size());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(back), bytes.size()), bytes);
    }

    void base64DecodeEdges_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("carriage return first") << QByteArray("\rZm9v") << 0;
        QTest::newRow("plus blank prefix skipped") << QByteArray("+ Zm9v") << 3;
        QTest::newRow("length not a multiple of four") << QByteArray("Zm9vY") << -1;
        QTest::newRow("stops at carriage return") << QByteArray("Zm9v\rZm9v") << 3;
        QTest::newRow("byte above 127") << QByteArray("Zm\xc3\xa9") << -1;
        QTest::newRow("pad in second place") << QByteArray("Z===") << -1;
    }
    void base64DecodeEdges()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        unsigned char out[64] = {};
        QCOMPARE(base64Decode(out, text.constData()), result);
    }
};

KX_TEST(TstPasswordCipher)
#include "tst_password_cipher.moc"
