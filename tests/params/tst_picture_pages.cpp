/*
 * Checks how settings pages turn device records into JSON and back into bytes. A test typically
 * puts known bytes on a simulated device, reads them with get, edits the JSON, passes it to set,
 * and compares the bytes reported by lastSet or sentRecord with the stored ones. Where a set is
 * meant to succeed, a get of the same page comes first, because the text is laid over the record
 * that get left behind. Keys missing from the text often keep their stored bytes, but some are
 * written as zero, so the tests pin down both cases byte by byte.
 */
#include "kx_test.h"

#include "param_fixture.h"
#include "world_control.h"

#include <kxplay.h>

using namespace paramtest;

namespace picturetest {

// Records of channels 0 .. count-1 put into a device.
QVector<QByteArray> putChannels(const char *device, int code, int size, int count)
{
    // The seed 3 * c + 1 gives channels 0 to 3 the values 1, 4, 7 and 10, so a record answered or
    // written for the wrong channel shows up in the comparisons.
    QVector<QByteArray> list;
    for (int c = 0; c < count; ++c)
        list.append(patterned(size, 3 * c + 1, c));
    // Pages with one record per channel pass an empty block and a list. Pages made of a single
    // block, such as 711 or 807, pass their bytes in the third argument and no list.
    setPage(device, code, QByteArray(), list);
    return list;
}

}  // namespace picturetest

using namespace picturetest;

// Picture, focus, privacy mask, region of interest, live switch, output and audio pages.
class TstPicturePages : public ParamTestCase {
    Q_OBJECT
private slots:
    // Reads all channels, then sets from an array holding only channel 3. One record must go out,
    // picked by the element's ch and not by its position 0 in the text.
    void imageSetOfOneChannel()
    {
        const QVector<QByteArray> stored = putChannels("dev1", 587, 104, 4);
        Answer a = get(dev1(), 587, 1000);
        QCOMPARE(a.json[3]["ch"].asInt(), 3);
        Json::Value element = a.json[3];
        // The start time lands in bytes 38 to 40 as hour, minute and second: 8, 30, 0 becomes 08
        // 1e 00. Everything outside those three bytes must equal the stored record, despite the
        // removed brightness key and the two values set to 1 below.
        element["StartTime"] = parse(R"({"Hour": 8, "Minute": 30, "Second": 0})");
        element.removeMember("IRLEDBrightness");
        element["IRLEDNum"] = 1;
        element["AgcMode"] = 1;
        Json::Value text(Json::arrayValue);
        text.append(element);
        QCOMPARE(set(dev1(), 587, 2000, text), 0);
        const SentSet sent = lastSet();
        QCOMPARE(sent.records, 1);
        QCOMPARE(sent.data.mid(38, 3), QByteArray("\x08\x1e\x00", 3));
        QCOMPARE(sent.data.left(38), stored[3].left(38));
        QCOMPARE(sent.data.mid(41), stored[3].mid(41));
        // A channel without a held record, and an empty text, reach no device.
        text[0]["ch"] = 5;
        QVERIFY(set(dev1(), 587, 2000, text) != 0);
        QVERIFY(set(dev1(), 587, 2000, Json::Value(Json::arrayValue)) != 0);
        // The count is still 1 from the good set, which shows that both refusals happened before
        // anything was sent.
        QCOMPARE(setCount(), 1);
    }

    // Page 587 asked with 900 and a request text answers from page 712, whose channels hold three
    // items each. The set is still addressed to 587, and must go out as page 712 with both records
    // even though element 1 no longer has its mode key.
    void imageModesTakeTheirShapeFromTheFirstElement()
    {
        const QVector<QByteArray> stored = putChannels("dev1", 712, 336, 2);
        Answer a = get(dev1(), 587, 900, R"({"isDefault": false})");
        QCOMPARE(a.result, 0);
        QCOMPARE(a.json[1]["item"].size(), 3u);
        a.json[0]["item"][0]["StartTime"]["Second"] = 59;
        a.json[0]["item"][0]["StartTime"]["Hour"] = 7;
        a.json[1].removeMember("mode");
        QCOMPARE(set(dev1(), 587, 2000, a.json), 0);
        QCOMPARE(lastSet().page, 712);
        QCOMPARE(lastSet().records, 2);
        const QByteArray sent = sentRecord(0, 336);
        // Item 0's start hour is read at 24 + 38 = 62 and must be the new 7. Its second at 24 + 40
        // = 64 keeps the stored value, so the 59 in the text is not written.
        QCOMPARE(int(sent[24 + 38]), 7);
        QCOMPARE(sent[24 + 40], stored[0][24 + 40]);
        // A missing mode is written as 0 here instead of keeping the stored byte.
        QCOMPARE(int(sentRecord(1, 336)[8]), 0);
        QVERIFY(get(dev1(), 587, 900, "not json").result != 0);
    }

    void imageChannelRefreshesItsHeldRecord()
    {
        QVector<QByteArray> stored = putChannels("dev1", 587, 104, 8);
        QCOMPARE(get(dev1(), 587, 1000).result, 0);
        // The device's record changes after the first get. An answer built from the records held
        // since then would show the old byte 11 as Mirror, so the check proves that asking for one
        // channel queries again.
        stored[2] = patterned(104, 20, 2);
        setPage("dev1", 587, QByteArray(), stored);
        const Answer one = get(dev1(), 587, 2);
        QCOMPARE(one.result, 0);
        QCOMPARE(one.json["ch"].asInt(), 2);
        QCOMPARE(one.json["Mirror"].asUInt(), uint32_t(uint8_t(stored[2][11])));
        // Only channels 0 to 7 have records, so channel 9 fails. The live switch page differs:
        // there a channel without a record can be read and set.
        QVERIFY(get(dev1(), 587, 9).result != 0);
    }

    void fishEyeAnswersCurrentValuesForDefaults()
    {
        // The current page and the defaults are filled from different seeds. The answer to 1200
        // must carry byte 4 of the current page, not of the defaults.
        setPage("dev1", 711, patterned(80, 1));
        setDefaults("dev1", 711, patterned(80, 9));
        const Answer a = get(dev1(), 711, 1200);
        QCOMPARE(a.json["code_mode"].asUInt(), uint32_t(uint8_t(patterned(80, 1)[4])));
        QCOMPARE(a.json["pos"].size(), 4u);
    }

    // A one-channel colour set changes the field of its key over that channel's own get.
    void colourSetOfOneChannel_data()
    {
        // Qt Test runs colourSetOfOneChannel once for each row, pairing the two slots by the _data
        // suffix. An offset of -1 means that the key changes no record byte of its own: key 5 goes
        // to the player's volume, and the unknown key 99 is accepted without effect.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::newRow("brightness") << 1 << 9 << 77;
        QTest::newRow("second brightness") << 10 << 18 << 66;
        QTest::newRow("volume") << 5 << -1 << 30;
        QTest::newRow("unknown key") << 99 << -1 << 1;
    }
    void colourSetOfOneChannel()
    {
        QFETCH(int, key);
        QFETCH(int, offset);
        QFETCH(int, value);
        const QVector<QByteArray> stored = putChannels("dev1", 508, 96, 4);
        // The volume belongs to the player and outlives a row. Starting at 50 each time keeps the
        // 30 set by the key 5 row out of the next row.
        KXPlaySetPlayVolume(50);
        const Answer a = get(dev1(), 508, 1);
        QCOMPARE(a.json["sound"].asInt(), 50);
        QVERIFY(!a.json.isMember("chn"));
        Json::Value text(Json::objectValue);
        // The text carries every candidate value in each row, and only key decides which one is
        // written. With key 1, byte 9 becomes 77 while byte 18 stays as stored, although
        // ColorBright2 is 77 too.
        text["key"] = key;
        text["Brightness"] = value;
        text["ColorBright2"] = value;
        text["Chroma"] = value;
        text["SunSetTime"] = parse(R"({"Hour": 6, "Minute": 7, "Second": 8})");
        QCOMPARE(set(dev1(), 508, 1, text), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(lastSet().records, 1);
        // Channels below 32 are sent as a bit: channel 1 gives 1 << 1 = 2.
        QCOMPARE(u32At(sent, 4), 2u);
        QCOMPARE(KXPlayGetPlayVolume(), key == 5 ? 30 : 50);
        QByteArray want = stored[1];
        // These bytes change whichever key is set: byte 12 is cleared, and the sunset hour and
        // minute go to 92 and 93. The second, 8, is not expected anywhere, so byte 94 must stay as
        // stored.
        want[12] = 0;
        want[92] = 6;
        want[93] = 7;
        if (offset >= 0)
            want[offset] = char(value);
        QCOMPARE(sent.toHex(), want.toHex());
        // Without a get of the channel there is nothing to set it over.
        QVERIFY(set(dev1(), 508, 2, text) != 0);
    }

    void focusChannelWords_data()
    {
        // The channel word has two forms. Up to 31 it is a single bit, 1 << 31 = 0x80000000; from
        // 32 on there is no bit left, so it is 0xFFFF0000 with the channel number in the low half,
        // 0xFFFF0020 for 32.
        QTest::addColumn<int>("channel");
        QTest::addColumn<uint32_t>("word");
        QTest::newRow("channel 31") << 31 << 0x80000000u;
        QTest::newRow("channel 32") << 32 << 0xFFFF0020u;
    }
    void focusChannelWords()
    {
        QFETCH(int, channel);
        QFETCH(uint32_t, word);
        // Only two records exist, so asking for channel 31 or 32 works only if the record is found
        // by its channel word and not by its index.
        setPage("dev1", 714, QByteArray(), {patterned(32, 1, 0), patterned(32, 2, channel)});
        const Answer a = get(dev1(), 714, channel);
        QCOMPARE(a.json["chn"].asInt(), channel);
        QCOMPARE(a.json["AFMode"].asUInt(), uint32_t(uint8_t(patterned(32, 2)[8])));
        QCOMPARE(set(dev1(), 714, channel, parse(R"({"AFMode": 2})")), 0);
        QCOMPARE(u32At(lastSet().data, 4), word);
        QCOMPARE(int(lastSet().data[8]), 2);
        QCOMPARE(lastSet().data.mid(11), patterned(32, 2).mid(11));
    }

    void coverKeysFollowTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("rectangles");
        QTest::addColumn<bool>("map");
        QTest::newRow("rectangles") << 0 << true << false;
        QTest::newRow("region map") << 1 << false << true;
        QTest::newRow("neither") << 2 << false << false;
    }
    void coverKeysFollowTheMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, rectangles);
        QFETCH(bool, map);
        QByteArray r = patterned(308, 1, 0);
        // The low bits of byte 8 hold the switch and the bits from 2 up hold the mode, so mode 1
        // is stored as 0x05.
        r[8] = char(0x01 | (mode << 2));
        setPage("dev1", 509, QByteArray(), {r});
        Answer a = get(dev1(), 509, 1000);
        const Json::Value &o = a.json[0];
        QCOMPARE(o.isMember("VideoCoverArea"), mode < 2);
        QCOMPARE(o["ShelterMode"].asInt(), mode);
        if (mode < 2) {
            // Modes 0 and 1 answer both keys, but only the one in use has real values; the other
            // is filled with zeros. Rectangle 7 starts at 20 + 24 * 7 = 188, and map cell 47 is
            // byte 12 + 47 = 59.
            QCOMPARE(o["VideoCoverArea"][7]["x"].asInt(), rectangles ? int(u32At(r, 20 + 24 * 7)) : 0);
            QCOMPARE(o["regionSonix"][47].asInt(), map ? int(uint8_t(r[59])) : 0);
        }
        a.json[0]["ShelterMode"] = 1;
        a.json[0]["VideoCoverSwitch"] = 2;
        a.json[0]["VideoCoverArea"] = parse(R"([{"CoverSwitch": 1, "x": 5, "y": 6, "w": 7, "h": 8}])");
        a.json[0]["regionSonix"] = parse("[9]");
        QCOMPARE(set(dev1(), 509, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // The text asks for mode 1, but the device's own mode is kept and only the switch changes
        // to 2. Mode 2 therefore gives 0x02 | 0x08 = 0x0A.
        QCOMPARE(int(sent[8]), 0x02 | (mode << 2));
        // Rectangles and map share the same bytes. In map mode the one-element text writes 9 to
        // byte 12 and zeros after it, so byte 20 reads 0. In rectangle mode only the given
        // rectangle is written; the next one, from byte 44, keeps its bytes.
        QCOMPARE(u32At(sent, 20), rectangles ? 5u : (map ? 0u : u32At(r, 20)));
        QCOMPARE(int(sent[12]), map ? 9 : int(r[12]));
        if (!map)
            QCOMPARE(sent.mid(40, 8), r.mid(40, 8));
    }

    void roiSetLeavesRecordsWithoutAnElement()
    {
        const QVector<QByteArray> stored = putChannels("dev1", 591, 208, 3);
        Answer a = get(dev1(), 591, 1000);
        QCOMPARE(a.json["data"].size(), 3u);
        Json::Value text(Json::objectValue);
        text["data"].append(a.json["data"][0]);
        text["data"][0]["roi"][0]["RoiIndex"] = 5;
        text["data"][0]["roi"][1]["RoiSwitch"] = 1;
        QCOMPARE(set(dev1(), 591, 2000, text), 0);
        QCOMPARE(lastSet().records, 3);
        // RoiIndex 5 in the text is not taken over: byte 8 must come out as 0. Entries are 24
        // bytes apart, which puts the switch of entry 1 at 8 + 24 + 1 = 33.
        QCOMPARE(int(sentRecord(0, 208)[8]), 0);
        QCOMPARE(int(sentRecord(0, 208)[8 + 24 + 1]), 1);
        QCOMPARE(sentRecord(1, 208), stored[1]);
        QCOMPARE(sentRecord(2, 208), stored[2]);
    }

    // A failed query answers its failure, never the records of an earlier get.
    void roiFailedQueryAnswersItsFailure_data()
    {
        QTest::addColumn<int>("sdkResult");
        QTest::newRow("failure") << 0;
        QTest::newRow("no right") << 2;
    }
    void roiFailedQueryAnswersItsFailure()
    {
        QFETCH(int, sdkResult);
        putChannels("dev1", 591, 208, 3);
        QCOMPARE(get(dev1(), 591, 1000).result, 0);
        const int ok = get(dev1(), 591, 1000).result;
        // The failure is armed only after successful gets, so that there are held records which a
        // faulty get could answer by mistake.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, sdkResult);
        const Answer failed = get(dev1(), 591, 1000);
        QVERIFY(failed.result != ok);
        QVERIFY(failed.text.empty());
        // A query that succeeds but brings no records also counts as a failed get.
        setPage("dev1", 591, QByteArray(), {});
        QVERIFY(get(dev1(), 591, 1000).result != 0);
    }

    void lensOutputsFollowTheDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("outputs");
        QTest::newRow("four") << "dev1" << kDev1 << 4;
        QTest::newRow("none") << "dev3" << kDev3 << 0;
        QTest::newRow("more than the record holds") << "dev4" << kDev4 << 17;
    }
    void lensOutputsFollowTheDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, address);
        QFETCH(int, outputs);
        const QVector<QByteArray> stored = putChannels(qPrintable(device), 592, 88, 1);
        connection *s = session(qPrintable(address));
        QVERIFY(s);
        Answer a = get(s, 592, 1000);
        QVERIFY(!a.json[0].isMember("ch"));
        // Check for the key before reading its size: the non-const operator[] of the next line
        // adds a null member when the key is missing, and isMember would then be true.
        QCOMPARE(a.json[0].isMember("AlarmOutManager"), outputs > 0);
        QCOMPARE(int(a.json[0]["AlarmOutManager"].size()), outputs);
        Json::Value many(Json::arrayValue);
        for (int k = 0; k < 17; ++k)
            many.append(1);
        a.json[0]["AlarmOutManager"] = many;
        QCOMPARE(set(s, 592, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // The text has 17 values but only as many as the device has outputs are written. With 4
        // outputs, bytes 56 to 59 become 1 and 60 to 72 stay as stored. An 18th value exceeds the
        // field and refuses the whole set.
        QCOMPARE(sent.mid(56, outputs), QByteArray(outputs, '\x01'));
        QCOMPARE(sent.mid(56 + outputs, 17 - outputs), stored[0].mid(56 + outputs, 17 - outputs));
        many.append(1);
        a.json[0]["AlarmOutManager"] = many;
        QVERIFY(set(s, 592, 2000, a.json) != 0);
    }

    void liveSwitchesOfOneChannel()
    {
        QVector<QByteArray> stored = putChannels("dev1", 715, 64, 4);
        // A channel above 31 covers the second form of the channel word, and sits at index 4, so
        // index and channel differ.
        stored.append(patterned(64, 40, 40));
        setPage("dev1", 715, QByteArray(), stored);
        const Answer all = get(dev1(), 715, 900, "{}");
        QCOMPARE(all.json.size(), 5u);
        QCOMPARE(all.json[1]["chn"].asInt(), 1);
        QVERIFY(!all.json[1].isMember("OperBtn"));
        // The request text has no influence here, whereas the image page rejects one that is not
        // JSON.
        QCOMPARE(get(dev1(), 715, 900, "anything").text, all.text);
        // Setting a channel needs that channel's own get.
        QVERIFY(set(dev1(), 715, 40, parse("{}")) != 0);
        const Answer one = get(dev1(), 715, 40);
        QCOMPARE(one.json["chn"].asInt(), 40);
        QCOMPARE(one.json["OnvifVersion"].asString(), stored[4].mid(24, 16).toStdString());
        Json::Value text = parse(R"({"FlashFrequency": null, "OperBtn": 3, "LineOutVolume": 9})");
        QCOMPARE(set(dev1(), 715, 40, text), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(u32At(sent, 4), 0xFFFF0028u);
        // A null value counts as a missing key, so FlashFrequency keeps its stored byte.
        QCOMPARE(sent[18], stored[4][18]);
        QCOMPARE(int(sent[22]), 3);
        QCOMPARE(int(sent[17]), 9);
        QCOMPARE(int(sent[41]), 0);
        QCOMPARE(sent.mid(24, 16), stored[4].mid(24, 16));
        // Channel 5 has no record on the device, yet it reads as 0 and can be set afterwards. Its
        // word is 1 << 5 = 32.
        QCOMPARE(get(dev1(), 715, 5).json["FloodLightMode"].asUInt(), 0u);
        QCOMPARE(set(dev1(), 715, 5, text), 0);
        QCOMPARE(u32At(lastSet().data, 4), 32u);
    }

    void monitorOutputs()
    {
        const QByteArray stored = patterned(1216, 4);
        setPage("dev1", 807, stored);
        Answer a = get(dev1(), 807, 1000);
        QCOMPARE(a.json["VideoIndex"].size(), 4u);
        QCOMPARE(a.json["VideoIndex"][3].size(), 256u);
        a.json["VideoIndex"][1] = parse("[1, 2]");
        a.json.removeMember("HideNCD");
        a.json.removeMember("IsSpot");
        a.json["UseMask"] = parse("[0, 0, 0, 0]");
        a.json["SpotOutSplitModeMask"] = parse("[4294967295, 5]");
        QCOMPARE(set(dev1(), 807, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // Each output has a row of 256 bytes, row 1 starting at 128 + 256 = 384. A row in the text
        // replaces the whole row, so [1, 2] is followed by 254 zeros; a row of 257 is refused
        // below.
        QCOMPARE(sent.mid(384, 256), QByteArray("\x01\x02") + QByteArray(254, '\0'));
        QCOMPARE(sent.mid(128, 256), stored.mid(128, 256));
        QCOMPARE(sent[85], stored[85]);
        QCOMPARE(sent[1160], stored[1160]);
        QCOMPARE(sent.mid(4, 52), stored.mid(4, 52));
        QCOMPARE(u32At(sent, 1152), 4294967295u);
        a.json["VideoIndex"][1] = Json::Value(Json::arrayValue);
        for (int k = 0; k < 257; ++k)
            a.json["VideoIndex"][1].append(0);
        QVERIFY(set(dev1(), 807, 2000, a.json) != 0);
    }

    void zeroChannelName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        // The name field is 64 bytes. A longer name is cut to fill it without a terminating zero,
        // and an empty one clears all of it instead of keeping the old name.
        QTest::newRow("long") << QString(70, 'z') << QByteArray(64, 'z');
        QTest::newRow("empty") << QString() << QByteArray(64, '\0');
    }
    void zeroChannelName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        setPage("dev1", 601, patterned(352, 2));
        Answer a = get(dev1(), 601, 1000);
        a.json["ChnName"] = name.toStdString();
        QCOMPARE(set(dev1(), 601, 2000, a.json), 0);
        QCOMPARE(lastSet().data.mid(4, 64), stored);
    }

    void audioSettings()
    {
        const QByteArray stored = patterned(24, 6);
        setPage("dev1", 581, stored);
        Answer a = get(dev1(), 581, 1000);
        a.json["AudioSampleEnable"] = 0;
        a.json["AdecEncodingSupport"] = 0;
        a.json.removeMember("MicInVolume");
        QCOMPARE(set(dev1(), 581, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(int(sent[5]), 0);
        // Bytes 11 and 12 must stay as stored, although the text sets AdecEncodingSupport to 0 and
        // lacks MicInVolume.
        QCOMPARE(sent.mid(11, 2), stored.mid(11, 2));
    }

    void audioAlarm_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("outputs");
        QTest::newRow("four outputs") << "dev1" << kDev1 << 4;
        QTest::newRow("no outputs") << "dev3" << kDev3 << 0;
    }
    void audioAlarm()
    {
        QFETCH(QString, device);
        QFETCH(QString, address);
        QFETCH(int, outputs);
        QByteArray r = patterned(664, 1, 0);
        // Bytes 24 to 359 are 7 days of 48 slots. Only a byte of exactly 1 counts as on, so the 2s
        // are not answered in SoundLo and are sent back as 0.
        for (int b = 24; b < 360; ++b)
            r[b] = char(b == 24 ? 1 : 2);
        setPage(qPrintable(device), 861, QByteArray(), {r});
        connection *s = session(qPrintable(address));
        QVERIFY(s);
        Answer a = get(s, 861, 1000);
        QCOMPARE(a.json[0]["Sound"][0]["SoundLo"].asUInt(), 1u);
        QCOMPARE(a.json[0].isMember("AlarmOutManager"), outputs > 0);
        a.json[0]["Sound"][1] = parse(R"({"SoundLo": 4294967295, "SoundHi": 65535})");
        a.json[0]["RecordChannel"][7] = 4294967295u;
        a.json[0]["AlarmOutManager"] = parse("[7, 7, 7, 7, 7]");
        a.json[0].removeMember("sendToFTP");
        a.json[0].removeMember("ShowMessage");
        QCOMPARE(set(s, 861, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        QCOMPARE(int(sent[24]), 1);
        QCOMPARE(sent.mid(25, 47), QByteArray(47, '\0'));
        // SoundLo fills slots 0 to 31 and SoundHi slots 32 to 47, so 4294967295 and 65535 turn on
        // all 48 slots of day 1.
        QCOMPARE(sent.mid(72, 48), QByteArray(48, '\x01'));
        QCOMPARE(sent.mid(360, 48), r.mid(360, 48));
        QCOMPARE(u32At(sent, 408 + 28), 4294967295u);
        // Two keys were removed, and the two bytes checked here behave differently: byte 22 keeps
        // its stored value, byte 440 is written as 0.
        QCOMPARE(sent[22], r[22]);
        QCOMPARE(int(sent[440]), 0);
        // Five values are given, but only the device's outputs are written: four on dev1, none on
        // dev3. The surplus is ignored, not refused.
        QCOMPARE(sent.mid(442, outputs), QByteArray(outputs, '\x07'));
        QCOMPARE(sent.mid(442 + outputs, 17 - outputs), r.mid(442 + outputs, 17 - outputs));
    }
};

// Qt Test finds the private slots through the meta-object code in the .moc file. As the class is
// defined in a .cpp file, that include has to stay, or the program will not link.
KX_TEST(TstPicturePages)
#include "tst_picture_pages.moc"
