/*
 * Checks analytics rule, tuning, flood light and alarm input pages by following single bytes from
 * the device into JSON and back. Apart from the alarm input test, the tests use putTwo to place
 * two records on dev1 with chosen bytes altered in the first, then get, edit and set the page.
 * Many bodies run from tables of code, size and offset, so another page with the same behaviour
 * needs only a row. The second record often serves as a control that must come through a set
 * unchanged or as a second target.
 */
#include "kx_test.h"

#include "param_fixture.h"

using namespace paramtest;

namespace ruletest {

// Two records of a page put into dev1, both channels alike but for `change` on the first.
QVector<QByteArray> putTwo(int code, int size, const std::function<void(QByteArray &)> &change = nullptr)
{
    // The two records use seeds 1 and 7, so mixing them up is noticed. The list is returned after
    // the change, which lets callers compare the sent bytes with what the device really holds.
    QVector<QByteArray> list = {patterned(size, 1, 0), patterned(size, 7, 1)};
    if (change)
        change(list[0]);
    setPage("dev1", code, QByteArray(), list);
    return list;
}

}  // namespace ruletest

using namespace ruletest;

// The analytics rules and tuning pages and the flood light and alarm input pages: what the
// device's special values answer, what a set keeps, and the sets that are refused.
class TstRulePages : public ParamTestCase {
    Q_OBJECT
private slots:
    void shapesAnswerUnsetValuesAsZero_data()
    {
        // Two rules are told apart. On most pages a negative x1 marks the whole shape as unset and
        // all four values answer 0, while a negative y1 alone is passed on. On page 568 each
        // negative value becomes 0 by itself, so 5, -3, 7, 9 answers 5, 0, 7, 9.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<QVector<int>>("answered");
        QTest::newRow("human, x1 negative")
            << 705 << 440 << 32 << "RuleRect" << QVector<int>{-1, 20, 30, 40} << QVector<int>{0, 0, 0, 0};
        QTest::newRow("human, y1 negative")
            << 705 << 440 << 160 << "RuleLine" << QVector<int>{5, -3, 30, 40} << QVector<int>{5, -3, 30, 40};
        QTest::newRow("object lost, each negative")
            << 568 << 432 << 40 << "RuleRect" << QVector<int>{5, -3, 7, 9} << QVector<int>{5, 0, 7, 9};
        QTest::newRow("line, x1 negative")
            << 566 << 424 << 32 << "RuleLine" << QVector<int>{-1, 5, 7, 9} << QVector<int>{0, 0, 0, 0};
        QTest::newRow("zone, y1 negative")
            << 703 << 424 << 32 << "RuleLine" << QVector<int>{3, -5, 7, 9} << QVector<int>{3, -5, 7, 9};
        QTest::newRow("counting") << 707 << 440 << 32 << "RuleLine" << QVector<int>{-2, 1, 2, 3}
                                  << QVector<int>{0, 0, 0, 0};
    }
    void shapesAnswerUnsetValuesAsZero()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(int, offset);
        QFETCH(QString, key);
        QFETCH(QVector<int>, stored);
        QFETCH(QVector<int>, answered);
        putTwo(code, size, [&](QByteArray &r) {
            // Coordinates are signed 16-bit words, so a shape takes 8 bytes. Offset 160 of the
            // human line row is 32 + 16 * 8, just behind 16 rectangles.
            for (int k = 0; k < 4; ++k)
                putS16(r, offset + 2 * k, stored[k]);
        });
        const Answer a = get(dev1(), code, 1000);
        QCOMPARE(a.result, 0);
        const Json::Value &shape = a.json[0][key.toStdString()][0];
        const char *names[] = {"x1", "y1", "x2", "y2"};
        for (int k = 0; k < 4; ++k)
            QCOMPARE(shape[names[k]].asInt(), answered[k]);
    }

    void signedChannelAndFullMaskSurviveASet_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("aiChannel");
        QTest::newRow("object lost") << 568 << 432 << 29;
        QTest::newRow("line") << 566 << 424 << 30;
        QTest::newRow("zone") << 703 << 424 << 30;
    }
    void signedChannelAndFullMaskSurviveASet()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(int, aiChannel);
        // The byte 0xFF has to answer as -1, not 255, and -1 set on the other record has to become
        // 0xFF again.
        putTwo(code, size, [&](QByteArray &r) { r[aiChannel] = char(0xFF); });
        Answer a = get(dev1(), code, 1000);
        QCOMPARE(a.json[0]["AIChannel"].asInt(), -1);
        a.json[1]["AIChannel"] = -1;
        // A mask with all 32 bits set does not fit a signed int, so it has to be stored, sent and
        // answered as unsigned throughout.
        a.json[0]["RecordChannel"] = 4294967295u;
        QCOMPARE(set(dev1(), code, 2000, a.json), 0);
        QCOMPARE(uint8_t(sentRecord(1, size)[aiChannel]), uint8_t(0xFF));
        QCOMPARE(u32At(sentRecord(0, size), 16), 4294967295u);
        QCOMPARE(get(dev1(), code, 1000).json[0]["RecordChannel"].asUInt(), 4294967295u);
    }

    // Array keys write the elements they carry; the extended outputs are written whole.
    void setKeepsShapesBeyondTheTextButNotTheOutputGrid()
    {
        const QVector<QByteArray> stored = putTwo(705, 440);
        Answer a = get(dev1(), 705, 1000);
        Json::Value rects(Json::arrayValue);
        rects.append(parse(R"({"x1": 1, "y1": 2, "x2": 3, "y2": 4})"));
        rects.append(parse(R"({"x1": -7, "y1": 6, "x2": 7, "y2": 8})"));
        a.json[0]["RuleRect"] = rects;
        a.json[0]["AlarmOutManager"] = parse("[9]");
        a.json[0].removeMember("AlarmOutManagerEx");
        QCOMPARE(set(dev1(), 705, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, 440);
        QCOMPARE(sent.mid(32, 8).toHex(), QByteArray("0100020003000400"));
        // A set writes negative coordinates as they are: -7 is 0xFFF9, stored low byte first as
        // f9ff. The zeroing of unset shapes applies only to what a get answers.
        QCOMPARE(sent.mid(40, 8).toHex(), QByteArray("f9ff060007000800"));
        // Two rectangles fill bytes 32 to 47. The other 14, which the text does not carry, are 14
        // * 8 = 112 bytes from 48 on and keep their stored values.
        QCOMPARE(sent.mid(48, 112), stored[0].mid(48, 112));
        QCOMPARE(int(sent[12]), 9);
        QCOMPARE(sent.mid(13, 3), stored[0].mid(13, 3));
        // Leaving out AlarmOutManagerEx clears its 96 bytes, unlike AlarmOutManager, where the
        // outputs not named in the text stay as stored.
        QCOMPARE(sent.mid(320, 96), QByteArray(96, '\0'));
        QCOMPARE(sentRecord(1, 440), stored[1]);
    }

    void setsBeyondTheRecordAreRefused_data()
    {
        // Each row replaces one value by one that is too large. The repeated patterns add a last
        // element after the repetition: 16 times {}, plus {} makes 17 rectangles, 32 repetitions
        // make 33 lines, and the group row holds 33 outputs.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("alarm outputs") << 705 << 440 << "AlarmOutManager"
                                       << "[1,1,1,1,1]";
        QTest::newRow("rectangles") << 705 << 440 << "RuleRect"
                                    << QString("[%1{}]").arg(QString("{},").repeated(16));
        QTest::newRow("rectangle switches") << 568 << 432 << "RuleRectEnable"
                                            << "[1,1,1,1,1,1,1,1,1]";
        QTest::newRow("lines") << 566 << 424 << "RuleLine"
                               << QString("[%1{}]").arg(QString("{},").repeated(32));
        QTest::newRow("channel masks") << 707 << 440 << "RecordChannel_EX"
                                       << "[1,2,3,4,5,6,7,8,9]";
        QTest::newRow("output groups") << 703 << 424 << "AlarmOutManagerEx"
                                       << "[[],[],[],[]]";
        QTest::newRow("outputs of a group")
            << 566 << 424 << "AlarmOutManagerEx" << QString("[[%1 1]]").arg(QString("1,").repeated(32));
        QTest::newRow("polygon points") << 725 << 200 << "totalPoints"
                                        << "17";
        QTest::newRow("snapshot frames") << 826 << 208 << "SnapShotFrame"
                                         << "[1,2,3]";
    }
    void setsBeyondTheRecordAreRefused()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Page 725 reads the word at byte 8 as its number of points, so the fill pattern cannot be
        // left there. The value 3 gives it a valid count; the other pages simply get the same
        // word.
        putTwo(code, size, [](QByteArray &r) { putU32(r, 8, 3); });
        Answer a = get(dev1(), code, 1000);
        QCOMPARE(a.result, 0);
        Json::Value good = a.json;
        // The unedited answer is set first to show that it is accepted. The refusal that follows
        // can then only come from the replaced value.
        QCOMPARE(set(dev1(), code, 2000, good), 0);
        a.json[0][key.toStdString()] = parse(value.toStdString());
        QVERIFY(set(dev1(), code, 2000, a.json) != 0);
        // More elements than records held.
        good.append(good[0]);
        QVERIFY(set(dev1(), code, 2000, good) != 0);
        // Only the good set arrived. An oversized value refuses the whole set, so no shortened
        // record is sent.
        QCOMPARE(setCount(), 1);
    }

    void intrusionPolygonFollowsItsCount()
    {
        putTwo(725, 200, [](QByteArray &r) {
            putU32(r, 8, 3);
            putFloat(r, 144, 0.6f);
            r[188] = char(0xFF);
        });
        Answer a = get(dev1(), 725, 1000);
        QCOMPARE(a.json[0]["points"].size(), 3u);
        // The float nearest 0.6 is about 0.60000002 as a double, and QCOMPARE tolerates far less
        // than that difference. The check therefore passes only if the answer was rounded.
        QCOMPARE(a.json[0]["minPersonConf"].asDouble(), 0.6);
        QCOMPARE(a.json[0]["Enable"].asInt(), -1);
        a.json[0]["totalPoints"] = 4;
        a.json[0]["points"] = parse(R"([{"x": 11, "y": 12}, {"x": 13, "y": 14}])");
        a.json[0]["minPersonConf"] = 1.5;
        QCOMPARE(set(dev1(), 725, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, 200);
        // A point is two 32-bit words from byte 12 on, so y of point 1 is at 12 + 8 + 4 = 24.
        QCOMPARE(u32At(sent, 12), 11u);
        QCOMPARE(u32At(sent, 24), 14u);
        // The count is raised to 4 but the text has two points. Points 2 and 3, bytes 28 to 43,
        // are written as zeros, so the old third point does not survive.
        QCOMPARE(sent.mid(28, 16), QByteArray(16, '\0'));
        QCOMPARE(floatAt(sent, 144), 1.5f);
    }

    void snapshotFramesAndUnsignedCounts()
    {
        const QVector<QByteArray> stored = putTwo(826, 208, [](QByteArray &r) { putU32(r, 8, 4294967295u); });
        Answer a = get(dev1(), 826, 1000);
        // This count is unsigned: all bits set answers 4294967295, whereas the signed words of
        // pages 726 and 817 answer -1.
        QCOMPARE(a.json[0]["delaycount"].asUInt(), 4294967295u);
        a.json[0]["delaycount"] = 5;
        a.json[0]["SnapShotFrame"] = parse("[5]");
        QCOMPARE(set(dev1(), 826, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, 208);
        QCOMPARE(u32At(sent, 68), 5u);
        // The frames are 32-bit words at 68 and 72. A text with one frame leaves the second as
        // stored.
        QCOMPARE(sent.mid(72, 4), stored[0].mid(72, 4));
    }

    // Real values are answered rounded half up to 4 decimals.
    void realsAreRoundedToFourDecimals_data()
    {
        QTest::addColumn<float>("stored");
        QTest::addColumn<double>("answered");
        QTest::newRow("0.12344") << 0.12344f << 0.1234;
        QTest::newRow("0.12346") << 0.12346f << 0.1235;
        // The float nearest 0.12345 lies slightly above it, about 0.1234500036, so scaled by 10000
        // it is just over 1234.5 and goes up to 0.1235. The neighbours 0.12344 and 0.12346 fall
        // clearly to either side.
        QTest::newRow("0.12345") << 0.12345f << 0.1235;
        QTest::newRow("0.6") << 0.6f << 0.6;
        QTest::newRow("negative") << -2.25f << -2.25;
        QTest::newRow("whole") << 3.0f << 3.0;
    }
    void realsAreRoundedToFourDecimals()
    {
        QFETCH(float, stored);
        QFETCH(double, answered);
        putTwo(726, 80, [&](QByteArray &r) { putFloat(r, 12, stored); });
        const Answer a = get(dev1(), 726, 1000);
        QCOMPARE(a.json[0]["minCircleConf"].asDouble(), answered);
    }

    void signedWordsTakeUnsignedSets_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("hasCh");
        QTest::newRow("skipped frames") << 726 << 80 << "nSkipFrames" << 24 << true;
        QTest::newRow("full image type") << 817 << 96 << "fullImageType" << 72 << false;
    }
    void signedWordsTakeUnsignedSets()
    {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(QString, key);
        QFETCH(int, offset);
        QFETCH(bool, hasCh);
        putTwo(code, size);
        Answer a = get(dev1(), code, 1000);
        QCOMPARE(a.json[0].isMember("ch"), hasCh);
        // The set accepts the unsigned spelling of all 32 bits and writes them unchanged; the next
        // get reads the same word as signed and answers -1. A client may thus receive a different
        // number than it sent.
        a.json[0][key.toStdString()] = 4294967295u;
        QCOMPARE(set(dev1(), code, 2000, a.json), 0);
        QCOMPARE(u32At(sentRecord(0, size), offset), 4294967295u);
        QCOMPARE(get(dev1(), code, 1000).json[0][key.toStdString()].asInt(), -1);
    }

    void meterEnableIsSigned()
    {
        // Enable is a signed byte, so 0xFF has to answer -1 and not 255.
        putTwo(724, 48, [](QByteArray &r) { r[40] = char(0xFF); });
        QCOMPARE(get(dev1(), 724, 1000).json[0]["Enable"].asInt(), -1);
    }

    // The device's form of the detection area decides what a set writes.
    void floodAreaFollowsTheDevicesForm_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("rectangles");
        QTest::newRow("rectangles") << 201 << true;
        QTest::newRow("blocks") << 16 << false;
    }
    void floodAreaFollowsTheDevicesForm()
    {
        QFETCH(int, rows);
        QFETCH(bool, rectangles);
        // Byte 13 tells which form the device uses: 201 stands for rectangles in this test and 16
        // for blocks. Both keys are answered in either case.
        const QVector<QByteArray> stored = putTwo(838, 624, [&](QByteArray &r) { r[13] = char(rows); });
        Answer a = get(dev1(), 838, 1000);
        QVERIFY(a.json[0].isMember("BlockRegion") && a.json[0].isMember("RectRegion"));
        QCOMPARE(a.json[0]["BlockRegion"].size(), 200u);
        a.json[0]["BlockRegion"] = parse("[7, 7]");
        a.json[0]["RectRegion"]["Rect"][0]["x"] = -5;
        // The form is taken from the held record, not from the text. MbRow 3 must not reach byte
        // 13, or the device's form would change with the set.
        a.json[0]["MbRow"] = 3;
        a.json[0]["PageBit"] = 3;
        a.json[0].removeMember("SirenType");
        QCOMPARE(set(dev1(), 838, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, 624);
        QCOMPARE(uint8_t(sent[13]), uint8_t(rows));
        QCOMPARE(sent[613], stored[0][613]);
        QCOMPARE(sent[612], stored[0][612]);
        if (rectangles) {
            // Blocks and rectangles overlap in the record, so only one may be written. For
            // rectangles, x of the first goes to byte 404 as -5 = 0xFFFB, low byte first, and the
            // 7s for the blocks must not appear at 400.
            QCOMPARE(sent.mid(404, 2), QByteArray("\xFB\xFF"));
            QCOMPARE(sent.mid(400, 4), stored[0].mid(400, 4));
        } else {
            QCOMPARE(sent.mid(400, 2), QByteArray("\x07\x07"));
            // In block form two of the 200 cells are given and the other 198 stay. This also shows
            // that the rectangle's -5 was not written at 404.
            QCOMPARE(sent.mid(402, 198), stored[0].mid(402, 198));
        }
    }

    // A day of the flood light schedule: low and high halves by the 48-slot rule, each slot
    // byte written as 0 or 1; a set without the schedule turns it off.
    void floodScheduleDays_data()
    {
        // FloodLo bits 0 to 31 are slots 0 to 31 and FloodHi bits 0 to 15 are slots 32 to 47. So
        // 32768, bit 15 of the high half, is slot 47, while 65536, bit 16, lies outside the day
        // and is dropped without an error.
        QTest::addColumn<QString>("days");
        QTest::addColumn<QByteArray>("day0");
        QTest::newRow("all slots") << R"([{"FloodLo": 4294967295, "FloodHi": 65535}])"
                                   << QByteArray(48, '\x01');
        QTest::newRow("high half beyond 16 bits")
            << R"([{"FloodLo": 1, "FloodHi": 65536}])" << QByteArray(1, '\x01') + QByteArray(47, '\0');
        QTest::newRow("slot 47") << R"([{"FloodLo": 0, "FloodHi": 32768}])"
                                 << QByteArray(47, '\0') + QByteArray(1, '\x01');
        QTest::newRow("no schedule") << QString() << QByteArray(48, '\0');
    }
    void floodScheduleDays()
    {
        QFETCH(QString, days);
        QFETCH(QByteArray, day0);
        putTwo(838, 624);
        Answer a = get(dev1(), 838, 1000);
        // An empty string in the table stands for a text without the Flood key.
        if (days.isEmpty())
            a.json[0].removeMember("Flood");
        else
            a.json[0]["Flood"] = parse(days.toStdString());
        QCOMPARE(set(dev1(), 838, 2000, a.json), 0);
        const QByteArray sent = sentRecord(0, 624);
        QCOMPARE(sent.mid(16, 48).toHex(), day0.toHex());
        // Days 1 to 6 take 6 * 48 = 288 bytes from 64 on. They are cleared even when the text
        // carries day 0 only, so a client has to send all the days it wants to keep.
        QCOMPARE(sent.mid(64, 288), QByteArray(288, '\0'));
    }

    void alarmInputNames()
    {
        setPage("dev1", 818, patterned(1056, 2));
        Answer a = get(dev1(), 818, 1200);
        QCOMPARE(a.result, 0);
        QCOMPARE(a.json["SensorName"].size(), 16u);
        // Names are 64 bytes each from byte 32, so the last of the 16 starts at 32 + 15 * 64 =
        // 992.
        QCOMPARE(a.json["SensorName"][15].asString(), patterned(1056, 2).mid(992, 64).toStdString());
        const std::string longName(70, 'n');
        a.json["SensorName"] = Json::Value(Json::arrayValue);
        a.json["SensorName"].append(longName);
        a.json["SensorName"].append("");
        a.json["SensorName"].append("door");
        QCOMPARE(set(dev1(), 818, 2000, a.json), 0);
        const QByteArray sent = lastSet().data;
        // The 70 characters are cut to 64 and leave no room for a terminating zero. The get at the
        // end must therefore stop at the end of the field and not run on into the next name.
        QCOMPARE(sent.mid(32, 64), QByteArray(64, 'n'));
        QCOMPARE(sent.mid(160, 64), QByteArray("door") + QByteArray(60, '\0'));
        // The three names given end at 32 + 3 * 64 = 224. The remaining 13 fields, 832 bytes, are
        // cleared, so a shorter list erases the names it leaves out.
        QCOMPARE(sent.mid(224, 832), QByteArray(832, '\0'));
        QCOMPARE(sent.mid(8, 8), patterned(1056, 2).mid(8, 8));
        QCOMPARE(get(dev1(), 818, 1000).json["SensorName"][0].asString(), std::string(64, 'n'));
    }
};

KX_TEST(TstRulePages)
#include "tst_rule_pages.moc"
