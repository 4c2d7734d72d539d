/*
 * Exercises the bridge's conversions and the page-request helpers directly, with inputs built in
 * memory or in a temporary folder. Slots ending in _data fill a table, and Qt Test runs the slot
 * of the same name once for each of its rows. Messages in both directions are watched by a
 * QSignalSpy on a kxWebConext that the slot creates for itself, and the counts are read right
 * after the call without waiting. No slot leaves state for another, so each can be run or changed
 * alone.
 */
#include "kx_test.h"

#include "base/base64.h"
#include "base/byte_order.h"
#include "webconfig/kx_web_conext.h"
#include "webconfig/kx_web_page.h"
#include "webconfig/web_device_reports.h"
#include "webconfig/web_page_requests.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>

// The bridge's message forms, the device report records and the page request helpers, without a
// browser.
class TstWebBridge : public QObject {
    Q_OBJECT
private slots:
    void decodesTheBase64FormOfParameterMessages_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("decoded");
        QTest::addColumn<bool>("ok");
        const QByteArray json = R"({"message":524,"optType":0,"type":1000,"data":"Zeit \u00e4"})";
        QByteArray wrapped = json.toBase64();
        // Puts a CRLF after each 76 characters. The step is 78 because an inserted break itself
        // takes two places: the first goes in at 76, so the second would go in at 154. The 80
        // characters here get one break and end with a line of four.
        for (int i = 76; i < wrapped.size(); i += 78)
            wrapped.insert(i, "\r\n");
        QTest::newRow("line breaks every 76") << wrapped << json << true;
        QTest::newRow("two chars and ==") << QByteArray("YQ==") << QByteArray("a") << true;
        QTest::newRow("three chars and =") << QByteArray("YWI=") << QByteArray("ab") << true;
        QTest::newRow("two chars, no padding") << QByteArray("YQ") << QByteArray("a") << true;
        QTest::newRow("three chars, no padding") << QByteArray("YWI") << QByteArray("ab") << true;
        // One character carries six bits, less than a byte, so padding right after it makes the
        // whole text invalid and nothing is returned.
        QTest::newRow("= after the first char") << QByteArray("Y=Fi") << QByteArray() << false;
        // The - and _ are dropped like other foreign characters and not read as digits of the URL
        // alphabet, which leaves the same letters as in the row with three characters and one =.
        QTest::newRow("url-safe chars skipped") << QByteArray("Y-W_I=") << QByteArray("ab") << true;
        // The length 9 is given because a constructor without it would stop at the zero byte and
        // hide it from the decoder. Of the two groups of four only the first may count.
        QTest::newRow("stops at a zero byte") << QByteArray("YWI=\0YWI=", 9) << QByteArray("ab") << true;
    }
    void decodesTheBase64FormOfParameterMessages()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, decoded);
        QFETCH(bool, ok);
        // Starts as the opposite of what the row expects, so a decoder that never writes the flag
        // fails in both kinds of row.
        bool decodedOk = !ok;
        const std::string out =
            kxbase::base64DecodeTolerant(encoded.constData(), size_t(encoded.size()), &decodedOk);
        QCOMPARE(decodedOk, ok);
        QCOMPARE(QByteArray::fromStdString(out), decoded);
    }

    // The two inbound paths differ on bad input: an encoded parameter message that does not decode
    // emits nothing, while a command is passed on in either case.
    void bridgeDropsWhatDoesNotDecodeAndReadsCommandsLeniently()
    {
        kxWebConext conext;
        QSignalSpy params(&conext, &kxWebConext::recvMsg);
        QSignalSpy commands(&conext, &kxWebConext::recvMsgJson);
        conext.recvFromWebEncode(QStringLiteral("Y=Fi"));
        QCOMPARE(params.count(), 0);
        const QString text = QStringLiteral("{\"message\":524,\"data\":\"\u00e4\u00f6\"}");
        // Base64 is plain ASCII, so fromLatin1 loses nothing here. The letters can only come back
        // equal if the bridge reads the decoded bytes as UTF-8.
        conext.recvFromWebEncode(QString::fromLatin1(text.toUtf8().toBase64()));
        QCOMPARE(params.count(), 1);
        QCOMPARE(params.at(0).at(0).toString(), text);
        conext.recvJsonData(QStringLiteral("not json"));
        conext.recvJsonData(QStringLiteral("{\"msgID\":41,\"SubType\":301}"));
        // Both commands count: text that is no JSON arrives as an empty object, so a receiver must
        // be ready for a command without a msgID.
        QCOMPARE(commands.count(), 2);
        QVERIFY(commands.at(0).at(0).toJsonObject().isEmpty());
        QCOMPARE(commands.at(1).at(0).toJsonObject().value("msgID").toInt(), 41);
    }

    // The rows below 4, zero and the negative number included, share the address with 40, while 4
    // and 52 go into the address as they are.
    void entryPageByInterfaceGeneration_data()
    {
        QTest::addColumn<int>("uiType");
        QTest::addColumn<QString>("url");
        QTest::newRow("unknown") << 0 << "qrc:/www/res/login.html?UiType=40";
        QTest::newRow("3") << 3 << "qrc:/www/res/login.html?UiType=40";
        QTest::newRow("negative") << -2 << "qrc:/www/res/login.html?UiType=40";
        QTest::newRow("4") << 4 << "qrc:/www/res/login.html?UiType=4";
        QTest::newRow("52") << 52 << "qrc:/www/res/login.html?UiType=52";
    }
    void entryPageByInterfaceGeneration()
    {
        QFETCH(int, uiType);
        QFETCH(QString, url);
        QCOMPARE(kxWebPage::entryUrl(uiType), url);
        // The entry page and both interface trees are in the resources.
        for (const char *file :
             {":/www/res/login.html", ":/www/res/www4/index.html", ":/www/res/www5/index.html"})
            QVERIFY2(QFile::exists(QString::fromLatin1(file)), file);
    }

    void eventMessagesAreOneLineOfUtf8()
    {
        kxWebConext conext;
        QSignalSpy sent(&conext, &kxWebConext::sendToWebData);
        Json::Value msg(Json::objectValue);
        msg["MainType"] = 5u;
        // The text is in two pieces because a hex escape takes every hex digit that follows: with
        // "che" in the same literal, \xBC would swallow the c and no longer fit a char.
        msg["Data"]["ParamData"] = std::string("K\xC3\xBC") + "che";
        conext.sendToWeb(msg);
        QCOMPARE(sent.count(), 1);
        const QString text = sent.at(0).at(0).toString();
        QVERIFY(text.endsWith('\n'));
        QCOMPARE(text.count('\n'), 1);
        QVERIFY(text.contains(QStringLiteral("K\u00fcche")));
    }

    void channelAlarmReportByDeviceKind_data()
    {
        QTest::addColumn<bool>("alarmChannels");
        QTest::addColumn<int>("deviceType");
        // The expected text names the form of the result, which the test turns into its own set of
        // checks: fields at the top, fields under Data, or a null value.
        QTest::addColumn<QString>("expected");
        QTest::newRow("long record") << true << 4 << "long";
        QTest::newRow("recorder, short record") << false << 3 << "short";
        QTest::newRow("camera without flag") << false << 4 << "null";
    }
    void channelAlarmReportByDeviceKind()
    {
        QFETCH(bool, alarmChannels);
        QFETCH(int, deviceType);
        QFETCH(QString, expected);
        // A zeroed record in which only the checked bytes are set. The time is a little-endian
        // 16-bit year at byte 8, followed by one byte each for month, day, hour, minute and second
        // at 10 to 14; the output pads each of these to two digits.
        QByteArray r(616, '\0');
        auto *p = reinterpret_cast<uint8_t *>(r.data());
        kxbase::writeLe32(p, 5);
        kxbase::writeLe32(p + 4, 1);
        kxbase::writeLe16(p + 8, 2024);
        p[10] = 3;
        p[11] = 5;
        p[12] = 7;
        p[13] = 8;
        p[14] = 9;
        r[28] = 6;
        const Json::Value out = webreports::channelAlarmToJson(r, alarmChannels, DeviceType(deviceType));
        if (expected == "null") {
            QVERIFY(out.isNull());
            return;
        }
        // The short form keeps its fields under Data and the long one at the top, so this
        // reference lets one set of checks serve both.
        const Json::Value &o = expected == "short" ? out["Data"] : out;
        QCOMPARE(o["Channel"].asUInt(), 5u);
        QCOMPARE(QString::fromStdString(o["AlarmTime"].asString()), QString("2024-03-05-07-08-09"));
        // Asked with isMember because reading a missing key gives a null value, which counts as 0
        // and would not be noticed.
        QCOMPARE(o.isMember("IPCDevTypeFlag"), true);
        if (expected == "short")
            QCOMPARE(o["IPCDevTypeFlag"].asInt(), 6);
    }

    void statusReportsFillWhatTheReportLacksWithZeros()
    {
        // Four channels of 312 bytes announced, three delivered.
        QByteArray report(3 * 312, '\0');
        // Each record is 312 bytes and begins with its own length, has the name from byte 16 and
        // the state at byte 36. The name of channel 1 thus starts at 312 + 16 = 328. Only four
        // letters are copied; the zeros around them end the text.
        for (int i = 0; i < 3; ++i) {
            kxbase::writeLe32(reinterpret_cast<uint8_t *>(report.data()) + i * 312, 312);
            std::memcpy(report.data() + i * 312 + 16, "Door", 4);
            report[i * 312 + 36] = 1;
        }
        const Json::Value channels = webreports::chnStatusToJson(report, 4);
        QCOMPARE(int(channels.size()), 4);
        QCOMPARE(QString::fromStdString(channels[1]["CurChnName"].asString()), QString("Door"));
        QCOMPARE(channels[2]["CurChnState"].asInt(), 1);
        QCOMPARE(channels[3]["CurChnState"].asInt(), 0);
        QCOMPARE(QString::fromStdString(channels[3]["CurChnName"].asString()), QString());

        // Twenty bytes cannot hold the lists, yet both come out at their full size of 256 and 8
        // entries.
        QByteArray status(20, '\0');
        const Json::Value dev = webreports::devStatusToJson(status, DeviceType::HybridDvr);
        QCOMPARE(int(dev["PageIntelligentChn"].size()), 256);
        QCOMPARE(int(dev["RecordAllStatusExt"].size()), 8);
        QVERIFY(dev["OldVer"].asBool());
    }

    // Bit n of Channelmask selects channel n: 5 is binary 101, so channels 0 and 2. Element i of
    // Channelmask_EX starts at channel 32 * i, so bit 0 of element 1 is channel 32.
    void upgradeChannelList_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("channels");
        QTest::newRow("mask 5") << QByteArray(R"({"Channelmask":5})") << "0 2";
        QTest::newRow("extension element 1")
            << QByteArray(R"({"Channelmask":0,"Channelmask_EX":[0,1]})") << "32";
        QTest::newRow("nothing selected") << QByteArray(R"({})") << "0";
        QTest::newRow("element 0 unused") << QByteArray(R"({"Channelmask":0,"Channelmask_EX":[7]})") << "0";
    }
    void upgradeChannelList()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, channels);
        Json::Value v;
        Json::Reader().parse(data.toStdString(), v);
        QCOMPARE(webrequests::upgradeChannelList(v), channels);
    }

    void relayAccountOnlyWhenConfiguredAndAskedFor()
    {
        webrequests::RelayAccount relay;
        Json::Value test(Json::objectValue);
        test["SMTP"] = "Auto";
        test["SendEmailPW"] = "Auto";
        test["username"] = "Auto";
        // The same request is used again below, so this call has to leave its three "Auto" texts
        // as they are.
        QCOMPARE(int(webrequests::applyRelayAccount(test, relay)), int(webrequests::RelayOutcome::NoRelay));
        relay.host = "relay.example";
        relay.user = "USER01";
        relay.password = "secret";
        relay.sender = "camera@relay.example";
        // The sender typed in the page becomes the display name, and the relay's own address
        // follows it in angle brackets.
        test["SendEmail"] = "Lobby";
        QCOMPARE(int(webrequests::applyRelayAccount(test, relay)),
                 int(webrequests::RelayOutcome::Substituted));
        QCOMPARE(QString::fromStdString(test["SMTP"].asString()), QString("relay.example"));
        QCOMPARE(QString::fromStdString(test["SendEmail"].asString()),
                 QString("Lobby<camera@relay.example>"));
        // Two of three "Auto" is the page's own account: unchanged.
        Json::Value own(Json::objectValue);
        own["SMTP"] = "Auto";
        own["SendEmailPW"] = "Auto";
        own["username"] = "me";
        own["SendEmail"] = "me@example.com";
        QCOMPARE(int(webrequests::applyRelayAccount(own, relay)), int(webrequests::RelayOutcome::Unchanged));
        QCOMPARE(QString::fromStdString(own["SMTP"].asString()), QString("Auto"));
        QCOMPARE(QString::fromStdString(own["SendEmail"].asString()), QString("me@example.com"));
    }

    void pageScriptNamesOnlyWhatTheUserChose()
    {
        QTemporaryDir dir;
        webrequests::ChosenPaths chosen;
        const QString file = dir.filePath("fw.sw");
        chosen.addFile(file);
        chosen.addFolder(dir.path());
        QVERIFY(chosen.isChosenFile(file));
        QVERIFY(chosen.isChosenFile(dir.path() + "/./fw.sw"));
        QVERIFY(!chosen.isChosenFile("/etc/passwd"));
        // Here sub and the first .. cancel out and the second .. leaves the chosen folder, so the
        // path names a file of the same name one level up.
        QVERIFY(!chosen.isChosenFile(dir.path() + "/sub/../../fw.sw"));
        QVERIFY(chosen.isChosenFolder(dir.path()));
        QVERIFY(!chosen.isChosenFolder(dir.path() + "/.."));
        // A plain name has no separator of either kind and is neither empty nor a dot entry, so
        // joining it to a folder cannot lead out of that folder.
        QVERIFY(webrequests::isPlainFileName("channel1.bin"));
        for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b"})
            QVERIFY2(!webrequests::isPlainFileName(QString::fromLatin1(bad)), bad);
    }

    // Checks that the writer reports success and leaves a file with content; the cells are not
    // read back.
    void tableWorkbookKindThree()
    {
        QTemporaryDir dir;
        Json::Value data;
        Json::Reader().parse(R"({"FileRow":3,"FileCol":5,"ExcelType":3,"FileData":[
            {"starttime":"08:00","endtime":"09:00","0":"4","summary":"4"},
            {"starttime":"09:00","endtime":"10:00","0":"2","summary":"2"}]})",
                             data);
        const QString file = dir.filePath("count.xlsx");
        QVERIFY(webrequests::writeTableWorkbook(data, file));
        QVERIFY(QFileInfo(file).size() > 0);
    }
};
// The class has Q_OBJECT in a .cpp file, so its moc output is included at the end, after the class
// it refers to.
KX_TEST(TstWebBridge)
#include "tst_web_bridge.moc"
