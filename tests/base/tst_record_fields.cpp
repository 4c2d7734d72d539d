/*
 * Checks the conversion between packed records and JSON that a FieldDesc table drives, for bit
 * fields sharing one byte. recordToJson() yields a bit field as the byte shifted right and then
 * masked, jsonToRecord() puts it back the same way, and tableFits() tells whether a table suits a
 * record's size. The tests share kFlagFields, where low takes bit 0, mode bits 2 and 3, high bits
 * 4 to 7, and bit 1 stays free.
 */
#include "kx_test.h"

#include "base/record_fields.h"

#include <memory>

using namespace kxparam;

namespace {

// Two fields sharing one byte with a plain byte beside them.
const FieldDesc kFlagFields[] = {
    fBits("low", 0, 0x1, 0),
    fBits("mode", 0, 0x3, 2),
    fBits("high", 0, 0xF, 4, FieldRule::IfPresent),
    fU8("next", 1),
};

}  // namespace

class TstRecordFields : public QObject {
    Q_OBJECT
private slots:
    void bitsRead_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<uint>("low");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("high");
        QTest::newRow("zero") << 0x00 << 0u << 0u << 0u;
        QTest::newRow("all set") << 0xFF << 1u << 3u << 15u;
        // 0x08 shifted right by 2 is 2, and the mask 0x3 keeps it.
        QTest::newRow("mode only") << 0x08 << 0u << 2u << 0u;
        QTest::newRow("bit 1 belongs to no field") << 0x02 << 0u << 0u << 0u;
        QTest::newRow("high nibble") << 0xA1 << 1u << 0u << 10u;
    }
    void bitsRead()
    {
        QFETCH(int, byte);
        QFETCH(uint, low);
        QFETCH(uint, mode);
        QFETCH(uint, high);
        const uint8_t record[2] = {uint8_t(byte), 7};
        Json::Value out;
        recordToJson(kFlagFields, record, sizeof record, out);
        QCOMPARE(out["low"].asUInt(), low);
        QCOMPARE(out["mode"].asUInt(), mode);
        QCOMPARE(out["high"].asUInt(), high);
        QCOMPARE(out["next"].asUInt(), 7u);
    }

    // Writing a field changes its own bits only; a value wider than the field is cut to it.
    void bitsWrite_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("after");
        // Bit 1 has no field and high is IfPresent with no key, so 0xF2 keeps both and only gains
        // bit 0.
        QTest::newRow("set low, keep bit 1 and high") << 0xF2 << QByteArray("{\"low\":1,\"mode\":0}") << 0xF3;
        // 7 & 0x3 is 3, which shifted left by 2 gives 0x0C.
        QTest::newRow("mode cut to two bits") << 0x00 << QByteArray("{\"low\":0,\"mode\":7}") << 0x0C;
        // low and mode lack the IfPresent rule, so a missing key clears them: 0x0D had both set.
        QTest::newRow("absent keys write zero") << 0x0D << QByteArray("{}") << 0x00;
        QTest::newRow("high written when present") << 0x00 << QByteArray("{\"high\":9}") << 0x90;
        QTest::newRow("high kept when absent") << 0x90 << QByteArray("{\"low\":1}") << 0x91;
    }
    void bitsWrite()
    {
        QFETCH(int, before);
        QFETCH(QByteArray, json);
        QFETCH(int, after);
        Json::Value in;
        std::string errors;
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        QVERIFY(reader->parse(json.constData(), json.constData() + json.size(), &in, &errors));
        uint8_t record[2] = {uint8_t(before), 0};
        jsonToRecord(kFlagFields, in, record, sizeof record);
        QCOMPARE(int(record[0]), after);
    }

    void bitsFieldChecked()
    {
        const FieldDesc noMask[] = {fBits("x", 0, 0, 0)};
        const FieldDesc badShift[] = {fBits("x", 0, 1, 8)};
        // Offset 2 lies past a two-byte record, whose offsets are 0 and 1.
        const FieldDesc outside[] = {fBits("x", 2, 1, 0)};
        QVERIFY(tableFits(kFlagFields, std::size(kFlagFields), 2));
        QVERIFY(!tableFits(noMask, 1, 2));
        QVERIFY(!tableFits(badShift, 1, 2));
        QVERIFY(!tableFits(outside, 1, 2));
    }
};

KX_TEST(TstRecordFields)
#include "tst_record_fields.moc"
