/*
 * Hands hand-built device records to the conversion functions of dhrec and checks the alarm table
 * or the JSON that comes out; no device is logged in to. Slots ending in _data fill rows, and the
 * slot of the same name fetches them and runs once per row. JSON answers are parsed back before
 * they are compared, so spacing and member order do not matter. The download test drives
 * progress() by hand on a job whose connection never logged in, and reads its reports from a list
 * shared through a plain callback.
 */
#include "kx_test.h"

#include "sdkwrapper/wrapper_utilities.h"
#include "vendors/dahua/dh_jobs.h"
#include "vendors/dahua/dh_records.h"

#include <cstring>

namespace dhtest {
namespace recordtests {

namespace {

// Each int becomes one byte, so bytes({1, 0, 1, 1}) is a four-byte record with one byte per
// channel.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Copies the memory of the record as it lies, so Record has to be a plain structure without
// pointers to follow. The array owns its copy, and the record may change afterwards.
template <class Record>
QByteArray recordBytes(const Record &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), int(sizeof r));
}

// Reads one flag over the first channels of the table. Nothing here checks the count against the
// table's size, so callers keep it within the table.
QVector<int> column(const dhrec::AlarmTable &table, dhrec::AlarmFlag flag, int channels)
{
    QVector<int> v;
    for (int i = 0; i < channels; ++i)
        v << table[size_t(i)][flag];
    return v;
}

// Lives outside the test class because collect() is passed as a bare function with a null user
// pointer and has no other place to write to. Whoever uses it clears it first.
QStringList collected;
void collect(const char *text, void *)
{
    // Joins status and percentage into one text, such as "download percent:10", so that a whole
    // sequence of reports is compared as one list. A report without "percent" would read as 0.
    Json::Value v;
    kxwrap::parse_json(text, v);
    collected << QString::fromStdString(v["status"].asString()) + ":" + QString::number(v["percent"].asInt());
}

}  // namespace

// Qt Test runs the private slots one by one. Q_OBJECT stands in a .cpp file here, which is why the
// generated .moc file has to be included at the end.
class TstDhRecords : public QObject {
    Q_OBJECT

private slots:
    void alarmMessagesChangeTheTable_data()
    {
        // Column names and types have to agree with the QFETCH lines of the test below; Qt looks
        // them up by name when the row runs.
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QVector<int>>("values");
        // Channels count from 0, so channel 2 is the third expected value. Action 0 raises the
        // video loss flag.
        DhFrontDisconnect lost{};
        lost.channel = 2;
        lost.action = 0;
        DhFrontDisconnect back = lost;
        back.action = 1;
        // Channel 70 lies outside the three channels the test passes, so the table has to stay as
        // it was, although the message still counts as sent.
        DhFrontDisconnect outside = lost;
        outside.channel = 70;
        // State 1 begins a motion and state 2 ends it, as the two motion rows expect.
        DhMotionEvent motion{};
        motion.channel = 1;
        motion.state = 1;
        DhMotionEvent motionEnd = motion;
        motionEnd.state = 2;
        DhVideoLossEvent loss{};
        loss.channel = 0;
        loss.action = 0;
        // The fourth byte belongs to no channel, since the test passes a count of three.
        QTest::newRow("inputs per channel")
            << 0x2101 << bytes({1, 0, 1, 1}) << int(dhrec::kIo) << true << QVector<int>{1, 0, 1};
        // One byte for three channels: channel 0 is set from it, and the two without a byte stay
        // 0.
        QTest::newRow("short input record")
            << 0x2101 << bytes({1}) << int(dhrec::kIo) << true << QVector<int>{1, 0, 0};
        QTest::newRow("motion per channel")
            << 0x2102 << bytes({0, 1, 0}) << int(dhrec::kMotion) << true << QVector<int>{0, 1, 0};
        QTest::newRow("video lost per channel")
            << 0x2103 << bytes({0, 0, 1}) << int(dhrec::kVideoLoss) << true << QVector<int>{0, 0, 1};
        // All three bytes are 1, yet the flag column stays 0 and the answer is false.
        QTest::newRow("lens cover sends nothing")
            << 0x2104 << bytes({1, 1, 1}) << int(dhrec::kLensCover) << false << QVector<int>{0, 0, 0};
        QTest::newRow("sound does nothing")
            << 0x2105 << bytes({1, 1, 1}) << int(dhrec::kIo) << false << QVector<int>{0, 0, 0};
        QTest::newRow("disk full sends nothing")
            << 0x2106 << bytes({1}) << int(dhrec::kHdd) << false << QVector<int>{0, 0, 0};
        QTest::newRow("camera lost") << 0x2132 << recordBytes(lost) << int(dhrec::kVideoLoss) << true
                                     << QVector<int>{0, 0, 1};
        QTest::newRow("camera back") << 0x2132 << recordBytes(back) << int(dhrec::kVideoLoss) << true
                                     << QVector<int>{0, 0, 0};
        QTest::newRow("channel outside the device")
            << 0x2132 << recordBytes(outside) << int(dhrec::kVideoLoss) << true << QVector<int>{0, 0, 0};
        // Only the first ten bytes are handed over. The answer is still true, but channel 2 is not
        // marked as it is for the whole record.
        QTest::newRow("truncated camera record") << 0x2132 << recordBytes(lost).left(10)
                                                 << int(dhrec::kVideoLoss) << true << QVector<int>{0, 0, 0};
        QTest::newRow("motion begins")
            << 0x218F << recordBytes(motion) << int(dhrec::kMotion) << true << QVector<int>{0, 1, 0};
        QTest::newRow("motion ends") << 0x218F << recordBytes(motionEnd) << int(dhrec::kMotion) << true
                                     << QVector<int>{0, 0, 0};
        QTest::newRow("video loss event")
            << 0x3242 << recordBytes(loss) << int(dhrec::kVideoLoss) << true << QVector<int>{1, 0, 0};
        QTest::newRow("unknown command")
            << 0x1234 << bytes({1, 1, 1}) << int(dhrec::kIo) << false << QVector<int>{0, 0, 0};
    }
    void alarmMessagesChangeTheTable()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, record);
        QFETCH(int, flag);
        QFETCH(bool, sent);
        QFETCH(QVector<int>, values);
        // A zeroed table for each row, so the expected values are the effect of that one message
        // alone.
        dhrec::AlarmTable table{};
        std::string debug;
        QCOMPARE(dhrec::applyAlarm(command, reinterpret_cast<const uint8_t *>(record.constData()),
                                   size_t(record.size()), 3, table, &debug),
                 sent);
        QCOMPARE(column(table, dhrec::AlarmFlag(flag), 3), values);
    }

    void alarmStatusListsEveryChannel()
    {
        dhrec::AlarmTable table{};
        // Only channel 1 is set, which shows that a flag lands in the entry of its own channel.
        table[1][dhrec::kMotion] = 1;
        Json::Value list;
        QVERIFY(kxwrap::parse_json(dhrec::alarmStatusJson(table, 3), list));
        QCOMPARE(int(list.size()), 3);
        QCOMPARE(list[1]["motion"].asInt(), 1);
        QCOMPARE(int(list[1].size()), 11);
        QVERIFY(list[0].isMember("lens cover") && list[0].isMember("video loss"));
        // No channels gives an empty string, not an empty JSON array.
        QVERIFY(dhrec::alarmStatusJson(table, 0).empty());
        // Never beyond the table, whatever the device claims.
        QVERIFY(kxwrap::parse_json(dhrec::alarmStatusJson(table, 500), list));
        QCOMPARE(int(list.size()), dhrec::kAlarmChannels);
        std::string debug;
        // Record length and claimed channel count agree at 300, so the record's length sets no
        // limit below the claimed count.
        const QByteArray many(300, char(1));
        QVERIFY(dhrec::applyAlarm(0x2101, reinterpret_cast<const uint8_t *>(many.constData()),
                                  size_t(many.size()), 300, table, &debug));
    }

    void channelStatusStaysWithinTheAnswer()
    {
        DhCameraState states[3]{};
        states[0].state = DH_CAMERA_CONNECTED;
        states[1].state = DH_CAMERA_DISCONNECTED;
        states[2].state = DH_CAMERA_CONNECTED;
        Json::Value list;
        QVERIFY(kxwrap::parse_json(dhrec::channelStatusJson(states, 3, 3), list));
        QCOMPARE(int(list.size()), 3);
        QCOMPARE(list[1]["online"].asBool(), false);
        // The second argument is the number of states the answer claims, the third the number the
        // array holds. The smaller one counts: 99 claimed of 3 lists 3.
        QVERIFY(kxwrap::parse_json(dhrec::channelStatusJson(states, 99, 3), list));
        QCOMPARE(int(list.size()), 3);
        // A negative count and a null array both give an empty string.
        QVERIFY(dhrec::channelStatusJson(states, -4, 3).empty());
        QVERIFY(dhrec::channelStatusJson(nullptr, 3, 3).empty());
    }

    void deviceTypes_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("recorder") << 46 << 3 << "NVR";
        QTest::newRow("camera") << 20 << 4 << "IPC";
        QTest::newRow("hybrid") << 28 << 6 << "HYDVR";
        // Type 5 gets code 0 and "DVR", the same pair a connection reports before its first login.
        QTest::newRow("other") << 5 << 0 << "DVR";
    }
    void deviceTypes()
    {
        QFETCH(int, deviceType);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(dhrec::deviceTypeCode(deviceType), code);
        DhLoginInfo info{};
        info.deviceType = deviceType;
        info.channelCount = 4;
        info.alarmInCount = 2;
        Json::Value v;
        QVERIFY(kxwrap::parse_json(dhrec::deviceInfoJson(info), v));
        QCOMPARE(QString::fromStdString(v["device type"].asString()), text);
        QCOMPARE(v["ChannelNum"].asInt(), 4);
        QCOMPARE(v["AlarmInNum"].asInt(), 2);
    }

    void foundRecordItem()
    {
        DhRecordFile f{};
        // The device counts in kilobytes and the item in bytes: 1500 becomes 1,536,000.
        f.sizeKb = 1500;
        f.begin = DhTime{2026, 12, 14, 8, 0, 0};
        f.end = DhTime{2026, 12, 14, 9, 30, 5};
        f.kind = DH_RECORD_MOTION;
        Json::Value v;
        QVERIFY(kxwrap::parse_json(dhrec::foundRecordItem(f, 11), v));
        QCOMPARE(v["index"].asInt(), 11);
        QCOMPARE(v["size"].asUInt64(), Json::UInt64(1500) * 1024);
        QCOMPARE(QString::fromStdString(v["time"].asString()),
                 QString("2026-12-14 08:00:00 - 2026-12-14 09:30:05"));
        QCOMPARE(v["type"].asUInt(), 4u);
        // 5,000,000 KB are 5,120,000,000 bytes, more than 32 bits hold. A 32-bit product would
        // wrap to 825,032,704, so the factor has to be widened before multiplying.
        f.sizeKb = 5000000;
        QVERIFY(kxwrap::parse_json(dhrec::foundRecordItem(f, 12), v));
        QCOMPARE(v["size"].asUInt64(), Json::UInt64(5000000) * 1024);
    }

    // The device's kinds become the record types the client colours and filters by, as the
    // Hikvision adapter's file types do.
    void recordKindsBecomeClientTypes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("type");
        QTest::newRow("normal") << int(DH_RECORD_NORMAL) << 1u;
        QTest::newRow("alarm") << int(DH_RECORD_ALARM) << 2u;
        QTest::newRow("motion") << int(DH_RECORD_MOTION) << 4u;
        // 4294967295 is the largest 32-bit value. Cards and the unknown kind 77 share it.
        QTest::newRow("card") << int(DH_RECORD_CARD) << 4294967295u;
        QTest::newRow("unknown") << 77 << 4294967295u;
    }
    void recordKindsBecomeClientTypes()
    {
        QFETCH(int, kind);
        QFETCH(uint, type);
        DhRecordFile f{};
        f.kind = uint8_t(kind);
        Json::Value v;
        QVERIFY(kxwrap::parse_json(dhrec::foundRecordItem(f, 1), v));
        QCOMPARE(v["type"].asUInt(), type);
    }

    void lanDeviceRecords()
    {
        DhDeviceRecord r{};
        std::memset(r.address, 'a', sizeof r.address);  // not terminated, no dot
        std::string address, json;
        // The call answers false for an address without a dot, but still fills in the address, cut
        // at the end of the field because no terminator stops it.
        QVERIFY(!dhrec::lanDeviceJson(r, &address, &json));
        QCOMPARE(address.size(), sizeof r.address);
        // Nine bytes are the eight characters and their terminating null. Without the null, the
        // remaining 'a' characters would be read as part of the address.
        std::memcpy(r.address, "10.0.0.9", 9);
        std::memset(r.deviceName, 'n', sizeof r.deviceName);  // runs to its end
        r.channelCount = 16;
        r.webPort = 80;
        r.dhcp = 0;
        QVERIFY(dhrec::lanDeviceJson(r, &address, &json));
        Json::Value v;
        QVERIFY(kxwrap::parse_json(json, v));
        QCOMPARE(QString::fromStdString(v["ip"].asString()), QString("10.0.0.9"));
        // The name has no terminator either, so its length has to be exactly the size of the
        // field.
        QCOMPARE(v["DeviceName"].asString().size(), sizeof r.deviceName);
        QCOMPARE(v["channel number"].asInt(), 16);
        QCOMPARE(QString::fromStdString(v["network mode"].asString()), QString("manual"));
    }

    // Each new percentage once, computed without wrapping; the end once.
    void downloadProgressIsReportedOnce()
    {
        collected.clear();
        dh_connection connection;
        dh_download_record job(&connection);
        DhFoundRecord record{};
        // No login: the SDK refuses, but the progress callback is kept from the start.
        QCOMPARE(job.open(record, R"({"file name": "/tmp/x_dh.dav"})", &collect, nullptr, true), -1);
        // 100 of 1000 is 10 percent and is reported once although it comes twice; 110 of 1000 is
        // 11 and is new.
        job.progress(1000, 100);
        job.progress(1000, 100);
        job.progress(1000, 110);
        // A total of 0 allows no percentage, so nothing is reported.
        job.progress(0, 5);
        // 45,000,000 of 50,000,000 KB: 90 %, also past 42 GB where 32-bit products wrap.
        job.progress(50000000, 45000000);
        // The full amount and the end signal together give one "download ok" and one "download
        // close", and no separate "download percent:100".
        job.progress(1000, 1000);
        job.progress(1000, DH_PLAY_END);
        // The 90 comes from 45,000,000 x 100 / 50,000,000. The product 4,500,000,000 would wrap to
        // 205,032,704 in 32 bits and give 4.
        QCOMPARE(collected, (QStringList{"download percent:10", "download percent:11", "download percent:90",
                                         "download ok:100", "download close:100"}));
        // Stopping a finished job still answers 0, and progress that arrives afterwards adds no
        // sixth report.
        QCOMPARE(job.stop(), 0);
        job.progress(1000, 500);
        QCOMPARE(collected.size(), 5);
    }

    void pictureFormatsAndSpeedWords()
    {
        // The extension may stand anywhere in the name and in either case; a name without it, even
        // a .png, is written as JPEG.
        QCOMPARE(dhPictureFormat("a.BMP.jpg"), int32_t(DH_PICTURE_BMP));
        QCOMPARE(dhPictureFormat("x.bmpfile"), int32_t(DH_PICTURE_BMP));
        QCOMPARE(dhPictureFormat("a.png"), int32_t(DH_PICTURE_JPEG));
        // The step is the power of two of the speed: 16 is 2 to the 4th, so 4. Slower speeds are
        // negative, and words without a speed give 0.
        QCOMPARE(dhSpeedSteps("16 times faster"), 4);
        QCOMPARE(dhSpeedSteps("2 times slower"), -1);
        QCOMPARE(dhSpeedSteps("pause"), 0);
    }
};

KX_TEST(TstDhRecords)
}  // namespace recordtests
}  // namespace dhtest

#include "tst_dh_records.moc"
