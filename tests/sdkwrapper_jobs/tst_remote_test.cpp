/*
 * Checks the remote tests a client can start on a device, such as an e-mail or Wi-Fi test, each
 * chosen by a numeric code. A request goes from JSON to a binary block laid out for its code, and
 * the binary answer goes back to JSON. The first tests call these two conversions directly and
 * look at single bytes; the later ones go through the wrapper call with a session, where the
 * return value tells whether the test was started and the answer arrives later through a callback.
 * Tests running in the background stay active until a separate stop code ends them.
 */
#include "kx_test.h"

#include "jobs_fixture.h"
#include "sdkwrapper/c_param_remote_test.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <cstring>

using namespace jobtest;

namespace {

using RtRequest = CParamRemoteTest::Request;

// Turns a refused request into code -1, so that the tests can check one value instead of two.
RtRequest rtBuild(int code, const char *json)
{
    Json::Value values;
    kxwrap::parse_json(json, values);
    RtRequest r;
    if (!CParamRemoteTest::buildRequest(code, values, r))
        r.code = -1;
    return r;
}

// Does no bounds check: offset + n must stay inside the block, which is why the tests check the
// block size first where it matters.
QByteArray rtBytes(const RtRequest &r, size_t offset, size_t n)
{
    return QByteArray(reinterpret_cast<const char *>(r.block.data()) + offset, int(n));
}

// Copies the four bytes instead of casting the pointer, since the block gives no promise of
// alignment. The value is read in the byte order of the host.
uint32_t rtWord(const RtRequest &r, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, r.block.data() + offset, 4);
    return v;
}

// A refused answer becomes the plain text "none", which no successful conversion in these tests
// yields, as those give objects.
Json::Value rtAnswer(int code, const QByteArray &data)
{
    Json::Value out;
    if (!CParamRemoteTest::answerToJson(code, reinterpret_cast<const uint8_t *>(data.constData()),
                                        data.size(), out))
        return Json::Value("none");
    return out;
}

// Lays out one 236-byte scan record: network name at 0, security at 68, signal strength at 196 and
// key at 200. Name and key are cut at 36 bytes, and a text that fills its field has no terminator.
QByteArray rtWifiRecord(const char *ssid, const char *key, int rssi)
{
    char r[236] = {};
    std::memcpy(r, ssid, std::min<size_t>(std::strlen(ssid), 36));
    std::memcpy(r + 36, "AA:BB", 5);
    std::memcpy(r + 68, "WPA2", 4);
    std::memcpy(r + 196, &rssi, 4);
    std::memcpy(r + 200, key, std::min<size_t>(std::strlen(key), 36));
    return QByteArray(r, int(sizeof r));
}

}  // namespace

class TstRemoteTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadWorld(); }
    void init() { kxsim::WorldControl::instance().clearFailures(); }

    // Offsets and sizes are the wire layout the device expects, so a changed number here means a
    // changed protocol and not just a changed structure.
    void requestBlocks()
    {
        RtRequest r = rtBuild(
            302,
            R"({"ServerAddr": 3, "HostName": "cam.example", "UserName": "u", "UserPW": "p", "s8UseDDNS": 1})");
        QCOMPARE(int(r.block.size()), 252);
        QCOMPARE(r.timeoutMs, 12000);
        QCOMPARE(int(r.block[0]), 3);
        QCOMPARE(rtBytes(r, 1, 12), QByteArray("cam.example\0", 12));
        QCOMPARE(int(r.block[111]), 1);
        QCOMPARE(int(r.block[112]), 0);
        // 124 + 128 = 252, so this covers the block up to its last byte.
        QCOMPARE(rtBytes(r, 124, 128), QByteArray(128, '\0'));

        // A 40-character server fills the short e-mail field without terminator; the long
        // form stores it whole.
        const QByteArray smtp(40, 's');
        const std::string email =
            "{\"SMTP\": \"" + smtp.toStdString() + "\", \"RecvEmail\": \"to@x\", \"Port\": 465}";
        r = rtBuild(301, email.c_str());
        QCOMPARE(int(r.block.size()), 308);
        QVERIFY(r.call == CParamRemoteTest::Call::Background);
        // The field takes bytes 4 to 39, which leaves room for 36 of the 40 characters.
        QCOMPARE(rtBytes(r, 4, 36), smtp.left(36));
        QCOMPARE(rtBytes(r, 40, 4), QByteArray(4, '\0'));  // the next field is untouched
        // The one recipient of the request is written to two places in the short form.
        QCOMPARE(rtBytes(r, 76, 5), QByteArray("to@x\0", 5));
        QCOMPARE(rtBytes(r, 164, 5), QByteArray("to@x\0", 5));
        // The port is stored low byte first: 465 is 209 in byte 2 plus 1 * 256 in byte 3.
        QCOMPARE(int(r.block[2]) | (int(r.block[3]) << 8), 465);
        r = rtBuild(427, email.c_str());
        QCOMPARE(int(r.block.size()), 1044);
        // 41 bytes are compared to include the terminator after the 40 characters.
        QCOMPARE(rtBytes(r, 4, 41), smtp + QByteArray(1, '\0'));
        QCOMPARE(rtBytes(r, 532, 5), QByteArray("to@x\0", 5));

        r = rtBuild(336, "{}");
        QCOMPARE(r.block, std::vector<uint8_t>(32, 0));
        // Month and day may be given without leading zeros. The year takes two bytes, low byte
        // first, then month and day one byte each.
        r = rtBuild(710, R"({"startTime": "2024-3-5", "alarmType": 2, "channel": 7})");
        QCOMPARE(int(r.block[0]) | (int(r.block[1]) << 8), 2024);
        QCOMPARE(int(r.block[2]), 3);
        QCOMPARE(int(r.block[3]), 5);
        QCOMPARE(int(r.block[16]), 2);
        QCOMPARE(rtWord(r, 20), 7u);
        // Fractions are cut, not rounded, so 1.9 becomes 1. The extended masks are 32-bit words
        // from byte 8 on, which puts the third at 8 + 2 * 4 = 16.
        r = rtBuild(329, R"({"ChannelMask": 5, "ChannelMask_EX": [1.9, 2, 3]})");
        QCOMPARE(rtWord(r, 0), 48u);
        QCOMPARE(rtWord(r, 4), 5u);
        QCOMPARE(rtWord(r, 8), 1u);
        QCOMPARE(rtWord(r, 16), 3u);
        r = rtBuild(334, R"({"mode": 2, "ChannelMask": 9, "type": 4, "caption": "ignored"})");
        QCOMPARE(rtWord(r, 8), 9u);
        QCOMPARE(int(r.block[12]), 4);
        r = rtBuild(723, "{}");
        QCOMPARE(rtWord(r, 0), 36u);
        // With no channels named the request covers all of them: 32 bytes of 0xFF are 256 set
        // bits.
        QCOMPARE(rtBytes(r, 4, 32), QByteArray(32, '\xFF'));
        r = rtBuild(421, R"({"ssid": "home", "pskValue": "wifi-key"})");
        QCOMPARE(rtBytes(r, 200, 9), QByteArray("wifi-key\0", 9));
        // For this code the block depends on the request: without the message text nothing is sent
        // along, with it the block has its full size.
        QVERIFY(rtBuild(321, "{}").block.empty());
        QCOMPARE(int(rtBuild(321, R"({"RetMsgInfo": "x"})").block.size()), 504);
        r = rtBuild(436, R"({"subType": 1, "type": 3, "paramAlgName": "lpr", "algParam": "abc"})");
        QCOMPARE(int(r.block.size()), 261152);
        QCOMPARE(rtWord(r, 16), 3u);
        QCOMPARE(rtBytes(r, 32, 4), QByteArray("abc\0", 4));
        // The stop code is told apart by its kind of call, not by its block.
        QVERIFY(rtBuild(412, "{}").call == CParamRemoteTest::Call::StopBackground);
    }

    void unknownCodesAreRefused_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("json");
        QTest::newRow("999") << 999 << "{}";
        QTest::newRow("0") << 0 << "{}";
        // Code 436 itself is known, and sub-type 1 is accepted above; it is the sub-type that gets
        // this request refused.
        QTest::newRow("analytics sub-type 2") << 436 << R"({"subType": 2})";
    }
    void unknownCodesAreRefused()
    {
        QFETCH(int, code);
        QFETCH(QString, json);
        QCOMPARE(rtBuild(code, json.toUtf8().constData()).code, -1);
        Session s;
        QVERIFY(s.login(kNvr1));
        // The journal is shared by the tests, so the number before and after is compared rather
        // than an absolute one.
        const int before = journalCount("remote test");
        TextSink sink;
        QCOMPARE(
            wrapper_remote_test(s.get(), code, json.toUtf8().constData(), &TextSink::collectCodeText, &sink),
            -1);
        QCOMPARE(journalCount("remote test"), before);
    }

    void answers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        QByteArray a309(3, '\0');
        a309[0] = 1;
        a309[1] = 55;
        a309[2] = 2;
        QTest::newRow("309") << 309 << a309 << R"({"HddNO":1,"Process":55,"State":2})";
        // Empty answers are treated by code: this one has nothing to show and is refused, while
        // others below fill in zeros and empty texts.
        QTest::newRow("309 empty answer") << 309 << QByteArray() << R"("none")";
        QTest::newRow("333 empty answer") << 333 << QByteArray() << R"({"RetMsg":"","RetVal":0})";
        QTest::newRow("366 whatever came") << 366 << QByteArray(30, 'x') << "{}";
        // The bytes after the first 24 are filled with ones, so reading past the two values would
        // change the expected numbers.
        QByteArray a425(100, '\x01');
        std::memset(a425.data(), 0, 24);
        a425[8] = 100;
        a425[16] = 20;
        QTest::newRow("425 first 24 bytes only")
            << 425 << a425 << R"({"TotalBandWidth":100.0,"UsedBandWidth":20.0})";
        QTest::newRow("425 empty") << 425 << QByteArray() << R"({"TotalBandWidth":0.0,"UsedBandWidth":0.0})";
        QTest::newRow("420 empty") << 420 << QByteArray() << R"({"COUNT":0})";
        QByteArray a403(40, '\0');
        std::memcpy(a403.data(), "busy", 4);
        a403[36] = 7;
        QTest::newRow("403") << 403 << a403 << R"({"ErrCode":7,"RetMsg":"busy"})";
        QByteArray other(8, '\0');
        // The four bytes FE FF FF FF, low byte first, are -2 as a signed 32-bit number; the text
        // follows at byte 4.
        other[0] = char(-2);
        other[1] = char(-1);
        other[2] = char(-1);
        other[3] = char(-1);
        std::memcpy(other.data() + 4, "ok", 2);
        QTest::newRow("any other code") << 303 << other << R"({"RetMsg":"ok","RetVal":-2})";
    }
    void answers()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        Json::StreamWriterBuilder builder;
        // Without indentation the writer puts everything on one line. The keys come out in
        // alphabetical order, as the expected texts have them.
        builder["indentation"] = "";
        const Json::Value v = rtAnswer(code, data);
        QCOMPARE(QString::fromStdString(Json::writeString(builder, v)), expected);
        Json::Value unused;
        // A null pointer with a nonzero length is refused for every code in the table, even for
        // the one that otherwise accepts whatever came.
        QVERIFY(!CParamRemoteTest::answerToJson(code, nullptr, 10, unused));
    }

    // The Wi-Fi scan lists networks; their keys never leave the wrapper.
    void wifiScanCarriesNoKey()
    {
        QByteArray data = rtWifiRecord("Home", "home-key-1", -40) + rtWifiRecord("Shop", "shop-key-2", -70);
        // 2 * 236 + 28 = 500. The incomplete rest at the end is dropped and does not count as a
        // network.
        data += QByteArray(28, 'z');  // 500 bytes: two whole records
        const Json::Value v = rtAnswer(420, data);
        QCOMPARE(v["COUNT"].asInt(), 2);
        QCOMPARE(v["DATA"].size(), 2u);
        QCOMPARE(v["DATA"][1]["ssid"].asString(), std::string("Shop"));
        QCOMPARE(v["DATA"][1]["rssi"].asInt(), -70);
        QCOMPARE(v["DATA"][0]["security"].asString(), std::string("WPA2"));
        QVERIFY(!v["DATA"][0].isMember("pskValue"));
        // Both keys contain "key-", so searching the whole text finds them under whatever name
        // they might appear.
        QVERIFY(!QByteArray::fromStdString(kxwrap::write_json(v)).contains("key-"));
    }

    void pirFlagsStopAtABrokenRecord()
    {
        // Each record starts with its own size as a 32-bit number, which leads the walk to the
        // next one; the flag is at byte 280 of the 290.
        QByteArray data;
        for (int flag : {1, 0}) {
            QByteArray r(290, '\0');
            const int32_t size = 290;
            std::memcpy(r.data(), &size, 4);
            r[280] = char(flag);
            data += r;
        }
        const Json::Value two = rtAnswer(723, data);
        QCOMPARE(two["PirFlag"].size(), 2u);
        QCOMPARE(two["PirFlag"][0].asInt(), 1);
        // A record too short to hold the flag, and one claiming more bytes than came, end the walk.
        QByteArray shortRecord(8, '\0');
        const int32_t tiny = 8;
        std::memcpy(shortRecord.data(), &tiny, 4);
        // The good records behind the short one are not reached: the walk stops, because a size
        // that is wrong gives no reliable place to go on from.
        QCOMPARE(rtAnswer(723, shortRecord + data)["PirFlag"].size(), 0u);
        // Of 400 bytes the first record takes 290. The second claims 290 too but has only 110
        // left, so one flag remains.
        QByteArray truncated = data.left(400);
        QCOMPARE(rtAnswer(723, truncated)["PirFlag"].size(), 1u);
    }

    void testsReachTheDeviceAndAnswer()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        // The return values tell the causes apart: -4 for no session, -3 for text that is not
        // JSON, -1 for a test that could not be started.
        QCOMPARE(wrapper_remote_test(nullptr, 309, "{}", &TextSink::collectCodeText, &sink), -4);
        QCOMPARE(wrapper_remote_test(s.get(), 309, "{", &TextSink::collectCodeText, &sink), -3);
        QCOMPARE(wrapper_remote_test(s.get(), 309, R"({"HddBitmap": 1})", &TextSink::collectCodeText, &sink),
                 0);
        // A return value of 0 only says that the test was started. The answer comes later, so it
        // must be waited for before the sink is read.
        QVERIFY(sink.waitForCount(1));
        QCOMPARE(sink.codes()[0], 309);
        const Json::Value answer = parse(sink.texts()[0]);
        QCOMPARE(answer["Process"].asInt(), 100);
        QCOMPARE(answer["State"].asInt(), 1);
        QCOMPARE(lastJournalDetail("remote test")["block size"].asInt(), 20);

        // Has to come right before the call it is meant for, since it hits the next remote test
        // that is made.
        kxsim::WorldControl::instance().failNext(kxsim::Call::RemoteTest, 0);
        QCOMPARE(wrapper_remote_test(s.get(), 327, "{}", &TextSink::collectCodeText, &sink), -1);
    }

    void wifiScanFromTheDevice()
    {
        const QByteArray answer = rtWifiRecord("Office", "office-secret", -50);
        // The device keeps its answers as Base64 text under the code of the test. The answer is
        // put in place before the scan asks for it.
        kxsim::WorldControl::instance().modifyDevice("nvr1", [&](kxsim::Device &d) {
            d.remoteTests.insert("420", QString::fromLatin1(answer.toBase64()));
        });
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        QCOMPARE(wrapper_remote_test(s.get(), 420, "{}", &TextSink::collectCodeText, &sink), 0);
        QVERIFY(sink.waitForCount(1));
        // The same rule as for the bare conversion, now checked on the text that a client really
        // receives.
        QVERIFY(!QByteArray::fromStdString(sink.texts()[0]).contains("office-secret"));
        QCOMPARE(parse(sink.texts()[0])["DATA"][0]["ssid"].asString(), std::string("Office"));
    }

    void backgroundEmailTestStops()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        // Nothing to stop yet.
        QCOMPARE(wrapper_remote_test(s.get(), 412, "{}", &TextSink::collectCodeText, &sink), -1);
        QCOMPARE(wrapper_remote_test(s.get(), 301, R"({"SMTP": "smtp.x", "SendEmailPW": "mail-Pw"})",
                                     &TextSink::collectCodeText, &sink),
                 0);
        // A second background test, in the long form, is started while the first has not been
        // stopped.
        QCOMPARE(
            wrapper_remote_test(s.get(), 427, R"({"SMTP": "smtp.y"})", &TextSink::collectCodeText, &sink), 0);
        // Taken after both starts, so that the one entry added below can only be the stop.
        const int started = journalCount("remote test");
        QCOMPARE(wrapper_remote_test(s.get(), 412, "{}", &TextSink::collectCodeText, &sink), 0);
        QCOMPARE(journalCount("remote test"), started + 1);
        const Json::Value stop = lastJournalDetail("remote test");
        QCOMPARE(stop["code"].asInt(), 412);
        QVERIFY(stop["stop"].asInt() > 0);
        // One stop was enough for both starts; afterwards nothing is running and another stop
        // fails as at the beginning.
        QCOMPARE(wrapper_remote_test(s.get(), 412, "{}", &TextSink::collectCodeText, &sink), -1);
    }

    // Answers go to the hook given last.
    void hookIsReplacedByEveryTest()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink first;
        TextSink second;
        QCOMPARE(wrapper_remote_test(s.get(), 309, "{}", &TextSink::collectCodeText, &first), 0);
        // The first answer must be in before the next test starts, because from then on answers go
        // to the second sink.
        QVERIFY(first.waitForCount(1));
        QCOMPARE(wrapper_remote_test(s.get(), 425, "{}", &TextSink::collectCodeText, &second), 0);
        QVERIFY(second.waitForCount(1));
        QCOMPARE(second.codes()[0], 425);
        // The replaced sink still holds its single answer, so the second one was not delivered to
        // both.
        QCOMPARE(first.count(), size_t(1));
    }
};

KX_TEST(TstRemoteTest)
#include "tst_remote_test.moc"
