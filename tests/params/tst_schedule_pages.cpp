#include "kx_test.h"

#include "param_fixture.h"

using namespace paramtest;

namespace scheduletest {

constexpr int kPlanSize = 2268;
constexpr int kSlotBytes = 348;
constexpr int kSlotWords = 732;

// A schedule record with every slot byte and slot word holding the given values.
QByteArray planRecord(int channel, uint8_t slotByte, uint32_t slotWord, uint8_t smart = 0, uint8_t mode = 0)
{
    QByteArray r = patterned(kPlanSize, channel, channel);
    for (int s = 0; s < 7 * 48; ++s) {
        r[kSlotBytes + s] = char(slotByte);
        putU32(r, kSlotWords + 4 * s, slotWord);
    }
    r[136] = char(smart);
    r[137] = char(mode);
    return r;
}

// Day values of the plan: 7 objects {"item": v}.
Json::Value items(int v)
{
    Json::Value out(Json::arrayValue);
    for (int d = 0; d < 7; ++d) {
        Json::Value o(Json::objectValue);
        o["item"] = v;
        out.append(o);
    }
    return out;
}

}  // namespace scheduletest

using namespace scheduletest;

// Weekly schedules (48 half-hour slots a day), the recording settings and the recording status.
class TstSchedulePages : public ParamTestCase {
    Q_OBJECT
private slots:
    // One slot's bits are answered in the day masks of their kinds.
    void slotBitsAnswerTheirMasks_data()
    {
        QTest::addColumn<int>("slotByte");
        QTest::addColumn<uint32_t>("slotWord");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint32_t>("lo");
        QTest::addColumn<uint32_t>("hi");
        QTest::newRow("normal of 0x05") << 0x05 << 0u << 0 << "Normal" << 1u << 0u;
        QTest::newRow("alarm of 0x05") << 0x05 << 0u << 0 << "Alarm" << 1u << 0u;
        QTest::newRow("motion of 0x05") << 0x05 << 0u << 0 << "Motion" << 0u << 0u;
        QTest::newRow("pir") << 0x80 << 0u << 31 << "Pir" << 0x80000000u << 0u;
        QTest::newRow("intelligent in the word") << 0x08 << 1u << 47 << "Intelligent" << 0u << 32768u;
        QTest::newRow("slot 32") << 0x01 << 0u << 32 << "Normal" << 0u << 1u;
    }
    void slotBitsAnswerTheirMasks()
    {
        QFETCH(int, slotByte);
        QFETCH(uint32_t, slotWord);
        QFETCH(int, slot);
        QFETCH(QString, key);
        QFETCH(uint32_t, lo);
        QFETCH(uint32_t, hi);
        QByteArray r = planRecord(0, 0, 0);
        r[kSlotBytes + slot] = char(slotByte);
        putU32(r, kSlotWords + 4 * slot, slotWord);
        setPage("dev1", 520, QByteArray(), {r});
        const Answer a = get(dev1(), 520, 1000);
        const Json::Value &day = a.json[0][key.toStdString()][0];
        QCOMPARE(day[(key + "Lo").toStdString()].asUInt(), lo);
        QCOMPARE(day[(key + "Hi").toStdString()].asUInt(), hi);
    }

    // A set of a day: low key as a 64-bit integer, high key as a number, both cut to 32 bits;
    // slot s takes bit s of (high << 32) | low. Only the mask's own bit of a slot changes.
    void daySetsTheirSlots_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QByteArray>("day0");
        QTest::newRow("all") << 4294967295.0 << 65535.0 << QByteArray(48, '\x07');
        QTest::newRow("high beyond 16 bits") << 0.0 << 65536.0 << QByteArray(48, '\x06');
        QTest::newRow("slot 47") << 0.0 << 32768.0 << QByteArray(47, '\x06') + QByteArray(1, '\x07');
        QTest::newRow("low beyond 32 bits")
            << 4294967297.0 << 0.0 << QByteArray(1, '\x07') + QByteArray(47, '\x06');
    }
    void daySetsTheirSlots()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QByteArray, day0);
        setPage("dev1", 520, QByteArray(), {planRecord(0, 0x06, 0x0E)});
        Answer a = get(dev1(), 520, 1000);
        a.json[0]["Normal"][0]["NormalLo"] = lo;
        a.json[0]["Normal"][0]["NormalHi"] = hi;
        QCOMPARE(set(dev1(), 520, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, kPlanSize);
        QCOMPARE(sent.mid(kSlotBytes, 48).toHex(), day0.toHex());
        QCOMPARE(sent.mid(kSlotBytes + 48, 288), QByteArray(288, '\x06'));
        QCOMPARE(sent.mid(kSlotWords, 1344), planRecord(0, 0x06, 0x0E).mid(kSlotWords, 1344));
    }

    // The smart settings travel only with a record whose own byte says the device keeps them.
    void smartSettingsBelongToTheirRecord()
    {
        setPage("dev1", 520, QByteArray(), {planRecord(0, 0, 0, 1, 1), planRecord(1, 0, 0, 0, 1)});
        Answer a = get(dev1(), 520, 1000);
        QVERIFY(a.json[0].isMember("SmartNormalHour"));
        QVERIFY(!a.json[1].isMember("SmartNormalHour"));
        for (Json::ArrayIndex j = 0; j < 2; ++j) {
            a.json[j]["SmartNormalHour"] = items(9);
            a.json[j]["SmartAlarmResolution"] = items(3);
            a.json[j]["SubNormalHour"] = items(5);
        }
        QCOMPARE(set(dev1(), 520, 2000, a.json), 0);
        const QByteArray smart = sentRecord(0, kPlanSize);
        const QByteArray plain = sentRecord(1, kPlanSize);
        QCOMPARE(int(smart[136]), 1);
        QCOMPARE(u32At(smart, 156 + 4 * 6), 9u);
        QCOMPARE(int(smart[148]), 3);
        QCOMPARE(int(plain[136]), 0);
        QCOMPARE(plain.mid(140, 80), planRecord(1, 0, 0).mid(140, 80));
        QCOMPARE(u32At(plain, 220), 5u);
        // Another device's plain records get no smart settings from the first device's records.
        setPage("dev2", 520, QByteArray(), {planRecord(0, 0, 0, 0, 1)});
        Answer b = get(session(kDev2), 520, 1000);
        b.json[0]["SmartNormalHour"] = items(9);
        QCOMPARE(set(session(kDev2), 520, 2000, b.json), 0);
        QCOMPARE(int(sentRecord(0, kPlanSize)[136]), 0);
        QCOMPARE(u32At(sentRecord(0, kPlanSize), 156), u32At(planRecord(0, 0, 0), 156));
    }

    // The camera's schedule view changes only its own bits; the analytics schedules survive.
    void cameraScheduleChangesOnlyItsBits()
    {
        setPage("dev1", 520, QByteArray(), {planRecord(0, 0xFF, 0x4F)});
        const Answer a = get(dev1(), 160825, 1000);
        QCOMPARE(a.json[0]["Sound"][0]["SoundLo"].asUInt(), 4294967295u);
        QVERIFY(!a.json[0].isMember("Intelligent"));
        Json::Value element(Json::objectValue);
        element["NormalLo"] = parse("[1, 0, 0, 0, 0, 0, 0]");
        element["NormalHi"] = parse("[0, 0, 0, 0, 0, 0, 0]");
        element["SoundLo"] = parse("[2]");
        Json::Value text(Json::arrayValue);
        text.append(element);
        QCOMPARE(set(dev1(), 160825, 2000, text), 0);
        const QByteArray sent = sentRecord(0, kPlanSize);
        // Normal on in slot 0 only, motion, alarm and PIR off; bits 3 to 6 of the byte stay.
        QCOMPARE(uint8_t(sent[kSlotBytes]), uint8_t(0x79));
        QCOMPARE(uint8_t(sent[kSlotBytes + 1]), uint8_t(0x78));
        // Sound on in slot 1 only; the analytics bits 0 to 3 of the word stay.
        QCOMPARE(u32At(sent, kSlotWords), 0x0Fu);
        QCOMPARE(u32At(sent, kSlotWords + 4), 0x4Fu);
        QCOMPARE(sent.mid(136, 144), planRecord(0, 0xFF, 0x4F).mid(136, 144));
        // A day half with more than 7 days is refused.
        text[0]["PirHi"] = parse("[0, 0, 0, 0, 0, 0, 0, 0]");
        QVERIFY(set(dev1(), 160825, 2000, text) != 0);
    }

    void smartScheduleSlotsAreWrittenWhole()
    {
        QByteArray r = patterned(392, 0, 0);
        for (int s = 8; s < 344; ++s)
            r[s] = char(0x02);
        setPage("dev1", 585, QByteArray(), {r});
        Answer a = get(dev1(), 585, 1000);
        QCOMPARE(a.json[0]["Smart"][0]["SmartLo"].asUInt(), 0u);
        a.json[0]["Smart"][0]["SmartLo"] = 1;
        QCOMPARE(set(dev1(), 585, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, 392);
        QCOMPARE(uint8_t(sent[8]), uint8_t(0x3F));
        QCOMPARE(sent.mid(9, 335), QByteArray(335, '\0'));
        QCOMPARE(get(dev1(), 585, 1000).json[0]["Smart"][0]["SmartLo"].asUInt(), 1u);
    }

    // Where the general analytics bit lies depends on the device; cameras have no AI schedules.
    void analyticsScheduleFollowsTheDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inByte");
        QTest::addColumn<bool>("ai");
        QTest::newRow("hybrid, generation 1") << "dev4" << kDev4 << true << true;
        QTest::newRow("hybrid, generation 4") << "dev5" << kDev5 << false << true;
        QTest::newRow("recorder") << "dev1" << kDev1 << false << true;
        QTest::newRow("camera") << "dev3" << kDev3 << false << false;
    }
    void analyticsScheduleFollowsTheDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, address);
        QFETCH(bool, inByte);
        QFETCH(bool, ai);
        const QByteArray stored = planRecord(0, 0x41, 0x0E);
        setPage(qPrintable(device), 520, QByteArray(), {stored});
        connection *s = session(qPrintable(address));
        QVERIFY(s);
        Answer a = get(s, 522, 1000);
        QCOMPARE(a.result, 0);
        QCOMPARE(a.json[0]["AI_FD"][0]["AI_FDLow"].asUInt(), ai ? 4294967295u : 0u);
        QCOMPARE(a.json[0]["Intelligent"][0]["IntelligentLow"].asUInt(), 0u);
        a.json[0]["Intelligent"] = week("IntelligentLow", "IntelligentHi", 0, 32768);
        a.json[0]["AI_FD"] = week("AI_FDLow", "AI_FDHi", 0, 0);
        QCOMPARE(set(s, 522, 2000, a.json), 0);
        QCOMPARE(lastSet().page, 520);
        const QByteArray sent = sentRecord(0, kPlanSize);
        const int last = 47;
        QCOMPARE(uint8_t(sent[kSlotBytes + last]), uint8_t(inByte ? 0x49 : 0x41));
        QCOMPARE(u32At(sent, kSlotWords + 4 * last), uint32_t(ai ? (inByte ? 0x0C : 0x0D) : 0x0F));
        QCOMPARE(u32At(sent, kSlotWords), uint32_t(ai ? 0x0C : 0x0E));
        QCOMPARE(uint8_t(sent[kSlotBytes]), uint8_t(0x41));
        QCOMPARE(sent.left(kSlotBytes), stored.left(kSlotBytes));
        QCOMPARE(sent.mid(2076), stored.mid(2076));
    }

    void recordSettingsHeaderComesFromTheCurrentChannel()
    {
        const QByteArray head = patterned(8, 3);
        QVector<QByteArray> list = {patterned(116, 1, 0), patterned(116, 2, 1), patterned(116, 3, 2)};
        setPage("dev1", 519, head, list);
        Answer a = get(dev1(), 519, 1000);
        QCOMPARE(a.json.size(), 3u);
        QCOMPARE(a.json[2]["PackTime"].asUInt(), uint32_t(uint8_t(head[5])));
        QCOMPARE(a.json[0]["BitrateRange"].size(), 8u);
        a.json[0]["curCh"] = 2;
        a.json[2]["PackTime"] = 60;
        a.json[0].removeMember("EncTypeVal");
        a.json[1]["EncTypeVal"] = Json::Value();
        a.json[1]["Audio"] = 0;
        QCOMPARE(set(dev1(), 519, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(int(sent[5]), 60);
        QCOMPARE(sent.mid(8 + 114, 1), list[0].mid(114, 1));
        QCOMPARE(sent.mid(8 + 116 + 114, 1), list[1].mid(114, 1));
        QCOMPARE(int(sent[8 + 116 + 112]), 0);
        // No element for the header: nothing is sent.
        a.json[0]["curCh"] = 3;
        QVERIFY(set(dev1(), 519, 2000, a.json) != 0);
        QVERIFY(set(dev1(), 519, 2000, Json::Value(Json::arrayValue)) != 0);
        QCOMPARE(setCount(), 1);
    }

    void recordStatus()
    {
        QByteArray status = patterned(32, 0, 0);
        putU32(status, 16, 1920 | (1080u << 16));
        QByteArray none = patterned(32, 1, 1);
        putU32(none, 4, 0);
        setPage("dev1", 702, QByteArray(), {status, none});
        const Answer a = get(dev1(), 702, 1200);
        QCOMPARE(a.result, 0);
        QCOMPARE(a.json[0]["Resolution"].asString(), std::string("1920 x 1080"));
        QCOMPARE(a.json[0]["ChnNo"].asUInt(), 0u);
        QCOMPARE(a.json[1].getMemberNames(), std::vector<std::string>{"ch"});
        QCOMPARE(a.json[1]["ch"].asUInt(), 1u);
    }
};

KX_TEST(TstSchedulePages)
#include "tst_schedule_pages.moc"
