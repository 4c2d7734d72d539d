/*
 * Checks how the alarm, schedule, snapshot, stream and channel live pages turn device records into
 * JSON and back. A table of trips covers the unchanged round trip, where the bytes must come back
 * as they were. The other tests put in a patterned record, edit or remove members of the get's
 * answer, send it with a set and compare bytes of the last set in the journal. Because patterned
 * bytes are nonzero letters, a zero in the sent record shows that a field was cleared and an
 * unchanged letter that it was kept.
 */
#include "kx_test.h"

#include "param_fixture.h"
#include "world_control.h"

using namespace paramtest;

namespace alarmtest {

// A row gives page code, lead size, record size and record count, then what must be sent. Motion
// is thus 4 records of 440 bytes without a lead, coming back as one set of 1760 bytes.
const QVector<RoundTrip> &alarmTrips()
{
    // Two rows stand out. The ptz linkage page has a large lead, yet just its records are expected
    // back, taken from "AllChData". The alarm stream trip asks page 815 alone and expects two
    // sets, first 815 and then 570.
    static const QVector<RoundTrip> all = {
        makeTrip("motion", {{516, 0, 440, 4}}, {{0, 'R'}}),
        makeTrip("pir", {{723, 0, 472, 4}}, {{0, 'R'}}),
        makeTrip("alarm inputs", {{518, 0, 136, 2}}, {{0, 'R'}}),
        makeTrip("three-input alarm records", {{808, 0, 3632, 2}}, {{0, 'R'}}),
        makeTrip("abnormal events", {{517, 0, 128, 6}}, {{0, 'R'}}),
        makeTrip("alarm schedule", {{716, 0, 392, 4}}, {{0, 'R'}}),
        makeTrip("alarm ptz linkage", {{814, 65544, 112, 4}}, {{0, 'R'}}, "AllChData"),
        makeTrip("snapshot settings", {{598, 0, 344, 4}}, {{0, 'R'}}),
        makeTrip("snapshot schedule", {{599, 0, 396, 4}}, {{0, 'R'}}),
        makeTrip("channel live", {{573, 0, 1696, 4}}, {{0, 'R'}}),
        makeTrip("e-mail schedule", {{578, 1924, 392, 4}}, {{0, 'B'}}),
        makeTrip("main stream", {{570, 0, 132, 4}}, {{0, 'R'}}),
        makeTrip("sub stream", {{571, 0, 132, 4}}, {{0, 'R'}}),
        makeTrip("mobile stream", {{572, 0, 132, 4}}, {{0, 'R'}}),
        makeTrip("alarm stream with its main stream", {{815, 0, 132, 4}, {570, 0, 132, 4}},
                 {{0, 'R'}, {1, 'R'}}),
        makeTrip("face detection", {{706, 0, 440, 4}}, {{0, 'R'}}),
    };
    return all;
}

}  // namespace alarmtest

using namespace alarmtest;

// Q_OBJECT in a .cpp file needs the .moc include at the end, after the class, or the slots have no
// meta-object code.
class TstAlarmPages : public ParamTestCase {
    Q_OBJECT
private slots:
    // Bytes from the device -> JSON -> set of that JSON -> the device receives the same bytes.
    void roundTrip_data()
    {
        // The column carries an index into the table, because an int needs no metatype
        // registration while a RoundTrip would.
        QTest::addColumn<int>("index");
        for (int i = 0; i < alarmTrips().size(); ++i)
            QTest::newRow(alarmTrips()[i].name) << i;
    }
    void roundTrip()
    {
        QFETCH(int, index);
        const QString problem = roundTripProblem(dev1(), "dev1", alarmTrips()[index]);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void motionAreaFollowsTheDevicesForm_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("rectangles");
        QTest::newRow("grid") << 22 << false;
        QTest::newRow("rectangles") << 201 << true;
    }
    void motionAreaFollowsTheDevicesForm()
    {
        QFETCH(int, rows);
        QFETCH(bool, rectangles);
        QByteArray rec = patterned(440, 0, 0);
        // Byte 52 tells which form the area has: 22 selects the grid and 201 the rectangles. The
        // answer shows both members in either case, but a set writes the one the device uses.
        rec[52] = char(rows);
        setPage("dev1", 516, QByteArray(), {rec});
        Answer a = get(dev1(), 516, 1000);
        QVERIFY(a.json[0].isMember("BlockRegion") && a.json[0].isMember("RectRegion"));
        // 4 alarm outputs on dev1: four bytes reported.
        QCOMPARE(a.json[0]["AlarmOutManager"].size(), 4u);
        // Both forms are edited at once, so the bytes sent reveal which edit was taken.
        a.json[0]["RectRegion"]["Rect"][0]["x"] = -5;
        a.json[0]["BlockRegion"] = parse("[9, 9]");
        a.json[0]["RegionSetting"] = parse("[1, 2, 3]");
        a.json[0].removeMember("Snapshot");
        a.json[0].removeMember("sendToFTP");
        QCOMPARE(set(dev1(), 516, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(sent.mid(20, 3), QByteArray("\x01\x02\x03"));
        // "RegionSetting" had three values, so bytes 20 to 22 change and 23 to 51 keep what the
        // device had.
        QCOMPARE(sent.mid(23, 29), rec.mid(23, 29));
        if (rectangles) {
            // -5 is stored as a signed 16-bit value, FB FF. The grid edit must leave no trace at
            // byte 72.
            QCOMPARE(sent.mid(76, 2), QByteArray("\xFB\xFF"));
            QCOMPARE(sent.mid(72, 2), rec.mid(72, 2));
        } else {
            QCOMPARE(sent.mid(72, 2), QByteArray("\x09\x09"));
            QCOMPARE(sent.mid(74, 198), rec.mid(74, 198));
        }
        QCOMPARE(sent[294], rec[294]);  // "Snapshot" left out: kept
        QCOMPARE(int(sent[283]), 0);    // "sendToFTP" left out: cleared
        // Reading the stored record again must give -5, not 65531.
        if (rectangles)
            QCOMPARE(get(dev1(), 516, 1000).json[0]["RectRegion"]["Rect"][0]["x"].asInt(), -5);
    }

    void oneChannelOfAllChannels()
    {
        QVector<QByteArray> list;
        // 34 channels reach past the 32 that fit a bit mask, so records 32 and 33 carry the 0xFFFF
        // form of the channel word.
        for (int ch = 0; ch < 34; ++ch)
            list.append(patterned(440, ch, ch));
        setPage("dev1", 516, QByteArray(), list);
        QCOMPARE(get(dev1(), 516, 1000).json.size(), 34u);
        // Channel 33 is found by its exact channel word, never by bit 1 of it.
        QByteArray changed = list[33];
        // 'z' does not occur in patterned records, and it is put in after the get of all. Finding
        // it below shows that the request for channel 33 sees the device's present record.
        changed[8] = 'z';
        list[33] = changed;
        setPage("dev1", 516, QByteArray(), list);
        const Answer one = get(dev1(), 516, 33);
        QCOMPARE(one.json["ch"].asInt(), 33);
        QCOMPARE(one.json["Sensitivity"].asInt(), int('z'));
        // Record 1 still has its own letter: byte 8 with seed 1 is 'A' + 9, which is 74.
        QCOMPARE(get(dev1(), 516, 1).json["Sensitivity"].asInt(), int(uint8_t(list[1][8])));
        // Failure code 2 has to come back as -18, the result these tests expect for missing
        // rights.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 2);
        QCOMPARE(get(dev1(), 516, 3).result, -18);
        // A channel the get of all did not deliver has no slot.
        QCOMPARE(get(dev1(), 516, 40).result, -1);
    }

    void alarmInputs()
    {
        setPage("dev1", 518, QByteArray(), {patterned(136, 0, 0)});
        Answer a = get(dev1(), 518, 1000);
        // The size in the text must be ignored: the set writes the record's real size, 136, which
        // is 0x88.
        a.json[0]["StructSize"] = 99;
        a.json[0].removeMember("c2CloudNotify");
        QCOMPARE(set(dev1(), 518, 2000, a.json), 0);
        QCOMPARE(lastSet().page, 518);
        QCOMPARE(lastSet().data.left(4), QByteArray("\x88\x00\x00\x00", 4));
        QCOMPARE(lastSet().data[39], patterned(136, 0, 0)[39]);
        // The three-input page: entry 3 of two records is input 1 of record 1; entries beyond the
        // third input of every record are refused.
        QVector<QByteArray> list{patterned(3632, 0, 0), patterned(3632, 9, 1)};
        setPage("dev1", 808, QByteArray(), list);
        Answer b = get(dev1(), 808, 1000);
        QCOMPARE(b.json.size(), 6u);
        // Entries run input by input with the records inside: entry 3 is input 3 / 2 = 1 of record
        // 3 % 2 = 1. With seed 9, byte 160 is 'A' + 169 % 26, which is 78.
        QCOMPARE(b.json[3]["IoAlarmSet"].asInt(), int(uint8_t(list[1][8 + 152])));
        Json::Value seven = b.json;
        // Two records of three inputs hold six entries, so a seventh has no place, and the whole
        // set is refused before anything is sent.
        seven.append(b.json[0]);
        const int before = setCount();
        QCOMPARE(set(dev1(), 808, 2000, seven), -1);
        QCOMPARE(setCount(), before);
        // The blocked page reaches nothing.
        QCOMPARE(get(dev1(), 582, 1000).result, -1);
        QCOMPARE(set(dev1(), 582, 2000, std::string("[]")), -1);
        QCOMPARE(setCount(), before);
    }

    void abnormalEventsMapEntriesToRecords()
    {
        QVector<QByteArray> list;
        // All six records carry the channel word of channel 0, so their place in the list has to
        // tell them apart. The seeds differ by 2 to make each byte 8 distinct.
        for (int i = 0; i < 6; ++i)
            list.append(patterned(128, i * 2, 0));
        setPage("dev1", 517, QByteArray(), list);
        const Answer a = get(dev1(), 517, 1000);
        QCOMPARE(a.json.size(), 6u);
        // Entries 0 and 2 trade places with records 2 and 0, while entry 1 stays: entry 0 shows
        // 'M' (77) from record 2.
        QCOMPARE(a.json[0]["Enable"].asInt(), int(uint8_t(list[2][8])));
        QCOMPARE(a.json[2]["Enable"].asInt(), int(uint8_t(list[0][8])));
        QCOMPARE(a.json[1]["AlarmOutManager"][3]["item"].asInt(), int(uint8_t(list[1][19])));
        Json::Value seven = a.json;
        seven.append(a.json[0]);
        QCOMPARE(set(dev1(), 517, 2000, seven), -1);
    }

    void schedulesKeepWhatTheTextLeavesOut()
    {
        QByteArray rec = patterned(392, 0, 0);
        setPage("dev1", 716, QByteArray(), {rec});
        Answer a = get(dev1(), 716, 1000);
        // The low word covers slots 0 to 31 and the high word continues at 32. 65536 is bit 16 of
        // the high word, slot 48, one past the last slot of the day.
        a.json[0]["Alarm3"] = week("AlarmLo", "AlarmHi", 0xFFFFFFFFu, 65536u);
        a.json[0].removeMember("Alarm5");
        QCOMPARE(set(dev1(), 716, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        for (int s = 0; s < 48; ++s) {
            QCOMPARE(bool(sent[8 + s] & 0x04), s < 32);  // 65536 sets no slot above 47
            // The other bits of each slot byte belong to other alarms, among them the removed
            // "Alarm5", and must survive.
            QCOMPARE(sent[8 + s] & ~0x04, rec[8 + s] & ~0x04);
        }
        // The e-mail schedule: an empty "Event" keeps the device-wide schedule.
        setPage("dev1", 578, patterned(1924, 1), {patterned(392, 2, 0)});
        Answer e = get(dev1(), 578, 1000);
        for (Json::ArrayIndex d = 0; d < 7; ++d)
            QCOMPARE(e.json[0]["JYQAlarm2"][d]["AlarmLo"], e.json[0]["Pir"][d]["PirLo"]);
        e.json[0]["Event"] = parse("[]");
        QCOMPARE(set(dev1(), 578, 2000, e.json), 0);
        QCOMPARE(lastSet().data.left(1924), patterned(1924, 1));
    }

    void snapshotSettings()
    {
        setPage("dev1", 598, QByteArray(), {patterned(344, 0, 0)});
        Answer a = get(dev1(), 598, 1000);
        QCOMPARE(a.json[0]["MainResolutionWidth"].size(), 3u);
        a.json[0].removeMember("FileName");
        a.json[0].removeMember("ChnEnable");
        a.json[0]["MainResolutionWidth"] = parse("[1, 2, 3]");
        QCOMPARE(set(dev1(), 598, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // A missing "ChnEnable" clears its byte, while the missing "FileName" below leaves its 64
        // bytes alone.
        QCOMPARE(int(sent[8]), 0);
        QCOMPARE(sent.mid(88, 64), patterned(344, 0, 0).mid(88, 64));
        // The widths edited above must not reach the record: bytes 20 to 55 stay as the device had
        // them.
        QCOMPARE(sent.mid(20, 36), patterned(344, 0, 0).mid(20, 36));
    }

    // A device refusing its default values for lack of rights: the channel live page says so,
    // the other pages convert what came.
    void defaultsRefusedForRights_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("result");
        QTest::newRow("channel live") << 573 << -18;
        QTest::newRow("motion") << 516 << 0;
    }
    void defaultsRefusedForRights()
    {
        QFETCH(int, page);
        QFETCH(int, result);
        const int size = page == 573 ? 1696 : 440;
        setPage("dev1", page, QByteArray(), {patterned(size, 0, 0)});
        // This get must come before failNext, or it would use up the failure meant for the request
        // of the defaults, type 1200.
        QCOMPARE(get(dev1(), page, 1000).result, 0);
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 2);
        QCOMPARE(get(dev1(), page, 1200).result, result);
    }

    void channelLiveTexts()
    {
        setPage("dev1", 573, QByteArray(), {patterned(1696, 0, 0)});
        Answer a = get(dev1(), 573, 1000);
        QCOMPARE(a.json[0]["MulitRowOsdContent"].size(), 11u);
        QCOMPARE(a.json[0]["ColorArr"].size(), 4u);
        const int date = a.json[0]["DateMode"].asInt();
        a.json[0]["TimeMode"] = 18;
        a.json[0]["MulitRowOsdContent"] = parse(R"(["a", "b", "c"])");
        QCOMPARE(set(dev1(), 573, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // Byte 58 packs the time mode in its low four bits and the date mode in the high four. 18
        // is 0x12, so 2 remains and its upper bit must not spill into the date.
        QCOMPARE(uint8_t(sent[58]), uint8_t(2 | (date << 4)));
        // The 11 text rows take 64 bytes each from byte 264. Three rows were sent, so rows 3 to
        // 10, bytes 456 to 967, must be zero.
        QCOMPARE(sent.mid(264 + 64 * 3, 64 * 8), QByteArray(64 * 8, '\0'));
    }
};

KX_TEST(TstAlarmPages)
#include "tst_alarm_pages.moc"
