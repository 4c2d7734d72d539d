#include "kx_test.h"

#include "params/c_param_base.h"
#include "params/param_fields.h"

#include <cstring>

using namespace kxparam;

namespace {

// A record layout of the kind the parameter pages describe: size, channel word, numbers of every
// width, a text, an address and arrays.
constexpr uint32_t kFieldsRecordSize = 96;
const FieldDesc kFieldsTable[] = {
    fU32("Size", 0, FieldConv::UInt, FieldRule::ReadOnly),
    fU32("ChnWord", 4, FieldConv::UInt, FieldRule::ReadOnly),
    fU8("Enable", 8),
    fS8("Offset", 9),
    fU16("Port", 10),
    fS16("Delta", 12),
    fU32("Mask", 16, FieldConv::UInt),
    fS32("Level", 20),
    fText("Name", 24, 36),
    fIpv4("Ip", 60),
    fArrU8("Days", 64, 7),
    fArrU16("Slots", 72, 4),
    fArrU32("Words", 80, 2),
    fArrS32("Signed", 88, 2),
};

QByteArray fieldsSampleRecord()
{
    uint8_t p[kFieldsRecordSize] = {};
    writeU32(p, kFieldsRecordSize);
    writeU32(p + 4, channelWord(3));
    p[8] = 1;
    p[9] = 0xFE;  // -2
    p[10] = 0x90;
    p[11] = 0x1F;  // 8080
    p[12] = 0xFF;
    p[13] = 0xFF;  // -1
    writeU32(p + 16, 0xFFFFFFF0u);
    writeU32(p + 20, uint32_t(-7));
    std::memcpy(p + 24, "Front door", 10);
    p[60] = 192;
    p[61] = 168;
    p[62] = 1;
    p[63] = 64;
    for (int i = 0; i < 7; ++i)
        p[64 + i] = uint8_t(i * 3);
    p[72] = 1;
    p[74] = 2;
    p[76] = 3;
    p[78] = 0xFF;
    p[79] = 0xFF;
    writeU32(p + 80, 0x80000000u);
    writeU32(p + 84, 5);
    writeU32(p + 88, uint32_t(-1));
    writeU32(p + 92, 9);
    return QByteArray(reinterpret_cast<const char *>(p), int(sizeof p));
}

}  // namespace

class TstParamFields : public QObject {
    Q_OBJECT
private slots:
    void tableFitsItsRecord()
    {
        std::string problem;
        QVERIFY2(tableFits(kFieldsTable, std::size(kFieldsTable), kFieldsRecordSize, &problem),
                 problem.c_str());
        QVERIFY(!tableFits(kFieldsTable, std::size(kFieldsTable), kFieldsRecordSize - 1, &problem));
        QCOMPARE(QByteArray(problem.c_str()), QByteArray("Signed"));
        const FieldDesc wrongWidth[] = {{"X", 0, 3, 1, FieldKind::U32, FieldRule::Always, FieldConv::UInt}};
        QVERIFY(!tableFits(wrongWidth, 1, 16));
    }

    void recordToJsonToRecordIsByteIdentical()
    {
        const QByteArray record = fieldsSampleRecord();
        Json::Value json;
        recordToJson(kFieldsTable, reinterpret_cast<const uint8_t *>(record.constData()), record.size(),
                     json);
        // A record that starts from zeros except what the table does not write back.
        QByteArray rebuilt(kFieldsRecordSize, '\0');
        std::memcpy(rebuilt.data(), record.constData(), 8);
        jsonToRecord(kFieldsTable, json, reinterpret_cast<uint8_t *>(rebuilt.data()), rebuilt.size());
        QCOMPARE(rebuilt.toHex(), record.toHex());
    }

    void goldenJson()
    {
        const QByteArray record = fieldsSampleRecord();
        Json::Value json;
        recordToJson(kFieldsTable, reinterpret_cast<const uint8_t *>(record.constData()), record.size(),
                     json);
        const std::string text = CParamBase::fastWrite(json);
        QCOMPARE(
            QByteArray(text.c_str()),
            QByteArray("{\"ChnWord\":8,\"Days\":[0,3,6,9,12,15,18],\"Delta\":-1,\"Enable\":1,"
                       "\"Ip\":\"192.168.1.64\",\"Level\":-7,\"Mask\":4294967280,\"Name\":\"Front door\","
                       "\"Offset\":-2,\"Port\":8080,\"Signed\":[-1,9],\"Size\":96,\"Slots\":[1,2,3,65535],"
                       "\"Words\":[2147483648,5]}\n"));
    }

    void textFields_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("short, terminated") << QByteArray("abc") << QByteArray("abc").leftJustified(36, '\0');
        QTest::newRow("exactly the width, no zero") << QByteArray(36, 'x') << QByteArray(36, 'x');
        QTest::newRow("longer, cut") << QByteArray(40, 'y') << QByteArray(36, 'y');
        QTest::newRow("empty") << QByteArray() << QByteArray(36, '\0');
    }
    void textFields()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        QByteArray record(kFieldsRecordSize, '\x55');
        Json::Value json(Json::objectValue);
        json["Name"] = text.toStdString();
        const FieldDesc name[] = {fText("Name", 24, 36)};
        jsonToRecord(name, json, reinterpret_cast<uint8_t *>(record.data()), record.size());
        QCOMPARE(record.mid(24, 36).toHex(), stored.toHex());
        QCOMPARE(record.at(23), '\x55');
        QCOMPARE(record.at(60), '\x55');
        // A field filled to its width reads back without running past it.
        Json::Value back;
        recordToJson(name, reinterpret_cast<const uint8_t *>(record.constData()), record.size(), back);
        QCOMPARE(QByteArray(back["Name"].asCString()), text.left(36));
    }

    // Values of the wrong kind read as 0 instead of throwing; IfPresent keeps what the get left.
    void wrongTypesAndRules()
    {
        const FieldDesc table[] = {
            fU8("A", 0),
            fU32("B", 4, FieldConv::Int),
            fU32("C", 8, FieldConv::UInt, FieldRule::IfPresent),
            fArrU8("D", 12, 3),
            fText("E", 16, 4),
        };
        QByteArray record(20, '\x11');
        Json::Value json;
        const std::string text = R"({"A":"seven","B":3000000000,"D":[1,"x"],"E":5})";
        QVERIFY(CParamBase::readJson(text, json));
        jsonToRecord(table, json, reinterpret_cast<uint8_t *>(record.data()), record.size());
        QCOMPARE(uint8_t(record.at(0)), uint8_t(0));
        // The integer conversion does not accept a value above 2147483647.
        QCOMPARE(readU32(reinterpret_cast<const uint8_t *>(record.constData()) + 4), 0u);
        QCOMPARE(readU32(reinterpret_cast<const uint8_t *>(record.constData()) + 8), 0x11111111u);
        QCOMPARE(record.mid(12, 3).toHex(), QByteArray("010000"));
        QCOMPARE(record.mid(16, 4).toHex(), QByteArray("00000000"));
        // A root that is not an object changes only the Always fields, to zero, and never throws.
        QByteArray other(20, '\x22');
        jsonToRecord(table, Json::Value(Json::arrayValue), reinterpret_cast<uint8_t *>(other.data()),
                     other.size());
        QCOMPARE(uint8_t(other.at(0)), uint8_t(0));
        QCOMPARE(uint8_t(other.at(8)), uint8_t(0x22));
    }

    void fieldsOutsideTheRecordAreNeverTouched()
    {
        const FieldDesc table[] = {fU32("Far", 30), fText("Long", 28, 8), fU8("Near", 0)};
        QByteArray record(32, '\0');
        QByteArray guarded = record + QByteArray(16, '\x77');
        Json::Value json(Json::objectValue);
        json["Far"] = 1;
        json["Long"] = "abcdefgh";
        json["Near"] = 9;
        jsonToRecord(table, json, reinterpret_cast<uint8_t *>(guarded.data()), 32);
        QCOMPARE(guarded.mid(32), QByteArray(16, '\x77'));
        QCOMPARE(int(guarded.at(0)), 9);
        Json::Value out;
        recordToJson(table, reinterpret_cast<const uint8_t *>(guarded.constData()), 32, out);
        QVERIFY(!out.isMember("Far"));
        QVERIFY(!out.isMember("Long"));
    }

    void channelWords_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<uint>("word");
        QTest::newRow("0") << 0 << 1u;
        QTest::newRow("31") << 31 << 0x80000000u;
        QTest::newRow("32") << 32 << 0xFFFF0020u;
        QTest::newRow("255") << 255 << 0xFFFF00FFu;
    }
    void channelWords()
    {
        QFETCH(int, channel);
        QFETCH(uint, word);
        QCOMPARE(channelWord(channel), word);
        QVERIFY(channelWordMatches(word, channel));
        // A high channel's word must not be read as bits of the low channels.
        if (channel >= 32) {
            QVERIFY(!channelWordMatches(word, 5));
            QVERIFY(!channelWordMatches(word, channel - 32));
        }
    }

    // One-line answers with sorted keys, \u escapes for non-ASCII text, a final line feed.
    void fastWriteForm()
    {
        Json::Value v(Json::objectValue);
        v["Sensitivity"] = 3;
        v["AlarmOut"] = 1;
        v["Name"] = "caf\xc3\xa9";
        QCOMPARE(QByteArray(CParamBase::fastWrite(v).c_str()),
                 QByteArray("{\"AlarmOut\":1,\"Name\":\"caf\\u00e9\",\"Sensitivity\":3}\n"));
        QCOMPARE(QByteArray(CParamBase::fastWrite(Json::Value(Json::arrayValue)).c_str()),
                 QByteArray("[]\n"));
    }
};

KX_TEST(TstParamFields)
#include "tst_param_fields.moc"
