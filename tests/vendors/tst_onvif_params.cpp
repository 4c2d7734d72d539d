/*
 * Exercises the ONVIF parameter pages in both directions: JSON requests pass through
 * onvifQueryParam and onvifSetParam to simulated cameras, and hand-made binary records go straight
 * into onvifparam::answerJson. Most camera tests share the one session that initTestCase logs in,
 * so a setting written by one test stays in the camera for the next unless it is put back. What a
 * camera received is read from the world's journal, which is emptied before each test. Writes are
 * therefore checked by what was sent, and for the network and time pages also by querying the page
 * again.
 */
#include "kx_test.h"
#include "onvif_test_support.h"

#include "vendors/onvif/onvif_records.h"
#include "world_control.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

using namespace onviftest;
using kxsim::WorldControl;

namespace {

}  // namespace

// The remote-parameter pages of an ONVIF camera: queried and set through the adapter against the
// simulated cameras (over the network, and in-process for the channel-name page), plus the
// record tables on their own.
class TstOnvifParams : public QObject {
    Q_OBJECT
private:
    // Declared before the session, and so destroyed after it: members go in reverse order, and the
    // session needs its servers for as long as it exists.
    kxsim::OnvifServers m_servers;
    std::unique_ptr<AdapterSession> m_session;

    // -> (answer code, "data" of the answer)
    QPair<int, QJsonValue> query(const QString &page, int flag, OnvifHandle connection = nullptr)
    {
        // Zeroed, so that a call which writes nothing leaves an empty string. That parses to an
        // empty document, and "data" comes back undefined instead of as leftover bytes.
        char buffer[8192] = {};
        const QByteArray request = compact({{"type", page}, {"flag", flag}});
        const int answer = onvifQueryParam(connection ? connection : m_session->connection,
                                           request.constData(), buffer, sizeof buffer);
        return {answer, QJsonDocument::fromJson(buffer).object().value("data")};
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startLoggedIn(m_servers, m_session, &error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        // The session is closed first, while the servers it is connected to are still running.
        m_session.reset();
        m_servers.stop();
    }
    // The tests count journal entries or expect none. Without this, the reboot sent by
    // rebootAndRestore would still be there when refusedRequests checks that no reboot arrived.
    void init() { WorldControl::instance().clearJournal(); }

    void deviceInformation()
    {
        const auto answer = query("BaseParam", 0);
        QCOMPARE(answer.first, 0);
        const QJsonObject data = answer.second.toObject();
        QCOMPARE(data.value("DeviceName").toString(), QStringLiteral("Street cam"));
        QCOMPARE(data.value("MacAddr").toString(), QStringLiteral("00:4B:58:00:00:09"));
        QCOMPARE(data.value("SoftwareVer").toString(), QStringLiteral("V1.2"));
        QCOMPARE(data.value("SerialNumberEX").toString(), QStringLiteral("SN0001"));
    }

    void networkReadAndWritten()
    {
        const auto answer = query("NetworkParam", 1);
        QCOMPARE(answer.first, 0);
        QJsonObject data = answer.second.toObject();
        QCOMPARE(data.value("IPAddr").toString(), QStringLiteral("10.0.0.9"));
        QCOMPARE(data.value("NetMask").toString(), QStringLiteral("255.255.255.0"));
        // The media port is where the camera serves RTSP, not the port the client logs in on.
        QVERIFY(m_servers.rtspPort(QStringLiteral("cam")) > 0);
        QCOMPARE(data.value("Port").toInt(), m_servers.rtspPort(QStringLiteral("cam")));
        QVERIFY(data.value("WebPort").toInt() != data.value("Port").toInt());
        // The page just read is sent back with one field changed, so the others keep the camera's
        // own values. A set request names its page in "type".
        data.insert("type", "NetworkParam");
        data.insert("IPAddr", "10.0.0.19");
        QCOMPARE(onvifSetParam(m_session->connection, compact(data).constData()), 0);
        QCOMPARE(lastJournal("network").value("change ip").toString(), QStringLiteral("10.0.0.19"));
        // Back to the world's address, where the in-process camera is found.
        data.insert("IPAddr", "10.0.0.9");
        QCOMPARE(onvifSetParam(m_session->connection, compact(data).constData()), 0);
        QCOMPARE(query("NetworkParam", 1).second.toObject().value("IPAddr").toString(),
                 QStringLiteral("10.0.0.9"));
    }

    // An address that is not one is refused before anything reaches the camera.
    void malformedAddressIsRefused_data()
    {
        // One value for each way to be wrong: too few parts, a part above 255, and text that is no
        // address at all.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("ip") << "IPAddr"
                            << "10.0.0";
        QTest::newRow("mask") << "NetMask"
                              << "255.255.255.256";
        QTest::newRow("gateway") << "GateWay"
                                 << "gate";
    }
    void malformedAddressIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // A request with valid addresses, of which each row spoils one, so the refusal can be put
        // down to that key.
        QJsonObject set{{"type", "NetworkParam"},
                        {"IPAddr", "10.0.0.9"},
                        {"NetMask", "255.255.255.0"},
                        {"GateWay", "10.0.0.1"}};
        set.insert(key, value);
        QCOMPARE(onvifSetParam(m_session->connection, compact(set).constData()), -1);
        // The -1 alone could also come from the camera; the empty journal shows that no network
        // change got that far.
        QVERIFY(WorldControl::instance().journal("network").isEmpty());
    }

    void dateAndTime()
    {
        const auto answer = query("GeneralParam", 1);
        QCOMPARE(answer.first, 0);
        const QJsonObject data = answer.second.toObject();
        QCOMPARE(data.value("Year").toInt(), QDateTime::currentDateTimeUtc().date().year());
        QCOMPARE(data.value("NTPServer").toString(), QStringLiteral("pool.ntp.org"));
    }

    // The time zone and daylight saving of the general page reach the camera and come back.
    void dateAndTimeWritten_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("source");
        QTest::newRow("NTP") << 1 << "NTP";
        QTest::newRow("manual clock") << 0 << "Manual";
    }
    void dateAndTimeWritten()
    {
        QFETCH(int, type);
        QFETCH(QString, source);
        QJsonObject data = query("GeneralParam", 1).second.toObject();
        // The camera's clock stays where it is: the account's tokens are signed with its time.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Cut to whole seconds, since the page carries nothing finer. Date and time are taken from
        // the single reading in now, so they cannot fall on two sides of a second or of midnight.
        const QDateTime clock(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
                              Qt::UTC);
        data.insert("type", "GeneralParam");
        // An offset with minutes, to show that the zone text passes through whole and is not
        // rounded to the hour.
        data.insert("TimeZone", "CST+5:45");
        data.insert("DaylightSavings", 1);
        data.insert("DateTimeType", type);
        data.insert("Year", clock.date().year());
        data.insert("Month", clock.date().month());
        data.insert("Day", clock.date().day());
        data.insert("Hour", clock.time().hour());
        data.insert("Minute", clock.time().minute());
        data.insert("Second", clock.time().second());
        QCOMPARE(onvifSetParam(m_session->connection, compact(data).constData()), 0);
        const QJsonObject sent = lastJournal("time");
        QCOMPARE(sent.value("tz").toString(), QStringLiteral("CST+5:45"));
        QCOMPARE(sent.value("daylight").toBool(), true);
        QCOMPARE(sent.value("type").toString(), source);
        // The clock fields are compared only for the manual row, where the camera takes its time
        // from them. One second of difference is allowed.
        if (type == 0)
            QVERIFY(qAbs(QDateTime::fromString(sent.value("utc").toString(), Qt::ISODate).secsTo(clock)) <=
                    1);
        // The second query shows that the camera kept the settings; the journal above shows only
        // that they were sent.
        const QJsonObject back = query("GeneralParam", 1).second.toObject();
        QCOMPARE(back.value("TimeZone").toString(), QStringLiteral("CST+5:45"));
        QCOMPARE(back.value("DaylightSavings").toInt(), 1);
        QCOMPARE(back.value("DateTimeType").toInt(), type);
    }

    void rebootAndRestore()
    {
        QCOMPARE(onvifSetParam(m_session->connection, R"({"type": "Reboot"})"), 0);
        QCOMPARE(WorldControl::instance().journal("reboot").size(), 1);
        QCOMPARE(onvifSetParam(m_session->connection, R"({"type": "Restore"})"), 0);
        QCOMPARE(WorldControl::instance().journal("restore").size(), 1);
    }

    void refusedRequests()
    {
        char buffer[64] = {};
        // Text that does not parse answers -3 and a null connection -4, for queries and for
        // settings alike. An unknown page and a connection that is not logged in both answer -1.
        QCOMPARE(onvifQueryParam(m_session->connection, "{", buffer, sizeof buffer), -3);
        QCOMPARE(onvifQueryParam(nullptr, R"({"type": "BaseParam"})", buffer, sizeof buffer), -4);
        QCOMPARE(onvifSetParam(m_session->connection, "[1"), -3);
        QCOMPARE(onvifSetParam(nullptr, R"({"type": "Reboot"})"), -4);
        QCOMPARE(onvifSetParam(m_session->connection, R"({"type": "NoSuchPage"})"), -1);
        // A page the adapter does not know is asked for with code 0, which the library refuses.
        QCOMPARE(query("NoSuchPage", 1).first, -1);
        // The answer does not fit.
        QCOMPARE(onvifQueryParam(m_session->connection, R"({"type": "BaseParam", "flag": 0})", buffer,
                                 sizeof buffer),
                 -6);
        // A connection that exists but has never logged in, which is a different case from the
        // null handle above.
        AdapterSession loggedOut;
        QCOMPARE(query("BaseParam", 0, loggedOut.connection).first, -1);
        QCOMPARE(onvifSetParam(loggedOut.connection, R"({"type": "Reboot"})"), -1);
        QVERIFY(WorldControl::instance().journal("reboot").isEmpty());
    }

    // The channel-name page, with a camera served in-process (its world address): the record the
    // camera receives, byte for byte.
    void channelNameRecordSent()
    {
        // A session of its own, logged in to the world address, as the shared one reaches its
        // camera over the network.
        AdapterSession s;
        QVERIFY(s.loginAndWait(loginJson(80, "pw", "10.0.0.9")));
        const auto answer = query("LiveParam", 0, s.connection);
        QCOMPARE(answer.first, 0);
        QCOMPARE(answer.second.toObject().value("ChnName").toString(), QStringLiteral("Street"));
        // Eight characters longer than the 32-byte name field, to show that the name is cut and
        // does not run into the bytes behind it.
        const QString longName = QString(40, QLatin1Char('n'));
        const QJsonObject set{{"type", "LiveParam"}, {"ChnName", longName},  {"DateMode", 2},
                              {"TimeMode", 1},       {"ShowChnNameFlag", 1}, {"ShowDateTimeFlag", 0},
                              {"ChnNamePosX", 300},  {"ChnNamePosY", 20},    {"DateTimePosX", 5},
                              {"DateTimePosY", 6}};
        QCOMPARE(onvifSetParam(s.connection, compact(set).constData()), 0);
        const QVector<kxsim::JournalEntry> sent = WorldControl::instance().journal("onvif osd");
        QCOMPARE(sent.size(), 1);
        const QByteArray r = sent.last().data;
        QCOMPARE(r.size(), 1696);
        QCOMPARE(r.mid(0, 4), QByteArray(4, '\0'));  // the set record states no length
        // The name fills its field to the last byte with no terminator, so a reader has to stop at
        // 32 bytes by itself.
        QCOMPARE(r.mid(16, 32), QByteArray(32, 'n'));
        QCOMPARE(int(uint8_t(r[48])), 0);  // nothing past the field
        // One byte carries both modes, the date in the upper half and the time in the lower:
        // DateMode 2 and TimeMode 1 give 2 * 16 + 1 = 33.
        QCOMPARE(int(uint8_t(r[58])), 33);
        QCOMPARE(int(uint8_t(r[56])), 1);
        QCOMPARE(int(uint8_t(r[57])), 0);
        // The position takes two bytes, low byte first: 300 is 44 + 1 * 256. A value above 255 is
        // used so that the second byte matters.
        QCOMPARE(int(uint8_t(r[8])) | int(uint8_t(r[9])) << 8, 300);
        QCOMPARE(int(uint8_t(r[14])), 6);
    }

    // Records as the library answers them: by the page's table, no further than the record's own
    // length, "Second" before "Minute".
    void answerTables_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        // The length bytes at the start stay zero here and in the general record below, yet the
        // fields are still answered: a stated length of zero must not cut them off.
        QByteArray net(460, '\0');
        net[4] = char(192);
        net[5] = char(168);
        net[6] = 1;
        net[7] = 10;
        net[268] = 1;
        QTest::newRow("address") << 511 << net << "IPAddr" << QJsonValue("192.168.1.10");
        QTest::newRow("dhcp") << 511 << net << "EnableDHCP" << QJsonValue(1);
        QByteArray general(128, '\0');
        // Two different values, so that reading the two neighbouring bytes in the wrong order
        // would fail both rows.
        general[27] = 41;
        general[28] = 17;
        QTest::newRow("second") << 524 << general << "Second" << QJsonValue(41);
        QTest::newRow("minute") << 524 << general << "Minute" << QJsonValue(17);
        QByteArray osd(1696, '\0');
        // The stated length of 60 just takes in this byte at offset 58. Its value 33 splits back
        // into DateMode 2 and TimeMode 1, the reverse of what channelNameRecordSent checks.
        osd[0] = 60;
        osd[58] = 33;
        std::memcpy(osd.data() + 16, "Gate", 4);
        QTest::newRow("date mode") << 573 << osd << "DateMode" << QJsonValue(2);
        QTest::newRow("time mode") << 573 << osd << "TimeMode" << QJsonValue(1);
        QTest::newRow("name") << 573 << osd << "ChnName" << QJsonValue("Gate");
        QByteArray cut = osd;
        // The name starts at offset 16, so a length of 18 leaves two of its bytes, "Ga", although
        // the buffer holds all four.
        cut[0] = 18;  // the record says it ends inside the name
        QTest::newRow("own length") << 573 << cut << "ChnName" << QJsonValue("Ga");
        // The opposite case: the record states 60 bytes but only 20 are passed. Reading must stop
        // at the real end, and 20 - 16 = 4 bytes are just enough for "Gate".
        QTest::newRow("short record") << 573 << osd.left(20) << "ChnName" << QJsonValue("Gate");
        QByteArray upgrade(280, '\0');
        // The length is written low byte first: 280 is 24 + 1 * 256.
        upgrade[0] = char(280 & 0xFF);
        upgrade[1] = char(280 >> 8);
        upgrade[16] = 60;
        QTest::newRow("64-bit") << 331 << upgrade << "ExpectedDownTime" << QJsonValue(60);
    }
    void answerTables()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, record);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        // The size goes in separately from the length that the record states about itself, and the
        // rows above let each of the two be the smaller one.
        const QJsonObject answer =
            QJsonDocument::fromJson(
                QByteArray::fromStdString(onvifparam::answerJson(
                    code, reinterpret_cast<const uint8_t *>(record.constData()), size_t(record.size()))))
                .object();
        QCOMPARE(answer.value("data").toObject().value(key), value);
    }

    void unknownPageAnswersNull()
    {
        // Filled with non-zero bytes, so the null answer comes from code 0 having no table and not
        // from an empty record.
        const QByteArray record(64, 'x');
        const QJsonObject answer =
            QJsonDocument::fromJson(
                QByteArray::fromStdString(onvifparam::answerJson(
                    0, reinterpret_cast<const uint8_t *>(record.constData()), size_t(record.size()))))
                .object();
        // The key has to be present with a null value; a reader can then tell an unknown page from
        // an answer without "data".
        QVERIFY(answer.contains("data"));
        QVERIFY(answer.value("data").isNull());
    }
};

KX_TEST(TstOnvifParams)
#include "tst_onvif_params.moc"
