/*
 * Checks kxbase's Base64 coder against Qt's own and its little-endian helpers against fixed byte
 * patterns. Qt Test runs a slot once for each row its _data partner adds, and QFETCH finds a
 * column by name and type, so both must agree between the two. The Base64 decoder must undo the
 * encoder and refuse malformed text.
 */
#include "kx_test.h"

#include "base64_cases.h"

#include "base/base64.h"
#include "base/byte_order.h"

class TstBase64 : public QObject {
    Q_OBJECT
private slots:
    void encodeDecode_data() { kxtest::addBase64Cases(); }
    void encodeDecode()
    {
        QFETCH(QByteArray, input);
        const auto *bytes = reinterpret_cast<const uint8_t *>(input.constData());
        const std::string text = kxbase::base64Encode(bytes, size_t(input.size()));
        QCOMPARE(QByteArray::fromStdString(text), input.toBase64());
        // The computed length counts the padding: 4 input bytes give 8 characters.
        QCOMPARE(text.size(), kxbase::base64Length(size_t(input.size())));
        std::vector<uint8_t> back;
        QVERIFY(kxbase::base64Decode(text.data(), text.size(), back));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(back.data()), int(back.size())), input);
    }

    void strictDecoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("length not a multiple of 4") << QByteArray("Zm9vY");
        QTest::newRow("character outside the alphabet") << QByteArray("Zm9v*mFy");
        QTest::newRow("blank") << QByteArray("Zm9v YmFy");
        QTest::newRow("padding inside") << QByteArray("Zg==Zm9v");
        QTest::newRow("padding before a character") << QByteArray("Zm=v");
        QTest::newRow("three pads") << QByteArray("Z===");
        QTest::newRow("line break") << QByteArray("Zm9v\r\n");
    }
    void strictDecoding()
    {
        QFETCH(QByteArray, text);
        // Starts filled, so the empty check below proves that a refused text clears the output.
        std::vector<uint8_t> out{1, 2, 3};
        QVERIFY(!kxbase::base64Decode(text.constData(), size_t(text.size()), out));
        QVERIFY(out.empty());
    }

    void littleEndian()
    {
        uint8_t b[8] = {};
        kxbase::writeLe64(b, 0x0807060504030201ull);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(b), 8), QByteArray::fromHex("0102030405060708"));
        QCOMPARE(kxbase::readLe16(b), uint16_t(0x0201));
        // Bytes 05 06 07 08 start at offset 4; the lowest address holds the lowest byte.
        QCOMPARE(kxbase::readLe32(b + 4), 0x08070605u);
        QCOMPARE(kxbase::readLe64(b), 0x0807060504030201ull);
        // Stores FE FF FF FF, which the signed read takes as -2.
        kxbase::writeLe32(b, 0xFFFFFFFEu);
        QCOMPARE(kxbase::readLeS32(b), -2);
        kxbase::writeLe16(b, 0xBEEF);
        QCOMPARE(b[0], uint8_t(0xEF));
        QCOMPARE(b[1], uint8_t(0xBE));
    }
};

KX_TEST(TstBase64)
#include "tst_base64.moc"
