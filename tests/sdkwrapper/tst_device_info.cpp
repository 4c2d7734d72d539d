#include "kx_test.h"

#include "sdkwrapper/device_info.h"

#include <QByteArray>

#include <cstring>

namespace {
QByteArray devInfoRecord()
{
    return QByteArray(1232, '\0');
}
void devInfoPutU32(QByteArray &b, int off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}
Json::Value devInfoOf(const QByteArray &b)
{
    return kxwrap::deviceInfoJson(reinterpret_cast<const unsigned char *>(b.constData()), size_t(b.size()));
}
}  // namespace

class TstDeviceInfo : public QObject {
    Q_OBJECT
private slots:
    void emptyRecord()
    {
        const Json::Value j = devInfoOf(devInfoRecord());
        QCOMPARE(j["ChannelNum"].asUInt(), 0u);
        QCOMPARE(j["DevVer"].asString(), std::string());
        QCOMPARE(j["p2pId"].asString(), std::string());
        QCOMPARE(j["UiType"].asUInt(), 0u);
        QVERIFY(!j.isMember("UI52Type"));
        QCOMPARE(j["ControlBitArray"].size(), 8u);
        QVERIFY(j["FishEye"].isObject());
        QVERIFY(j["autoFocus"].isObject());
        // Null and short records read as zeros, never past their end.
        QCOMPARE(kxwrap::deviceInfoJson(nullptr, 0)["HighType"].asUInt(), 0u);
        const unsigned char shortRecord[3] = {1, 2, 3};
        QCOMPARE(kxwrap::deviceInfoJson(shortRecord, 3)["LowType"].asUInt(), 0x030201u);
    }

    // One byte set in the record, one key of the JSON checked.
    void bitFields_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("expected");
        QTest::newRow("cloud switch") << 230 << 0x1E << "CloudSGSerSwitch"
                                      << "" << 15;
        QTest::newRow("auto maintenance off") << 230 << 0x1E << "AutoMaintenance"
                                              << "" << 0;
        QTest::newRow("intelligent analysis") << 230 << 0x40 << "IntelligentAnalysis"
                                              << "" << 1;
        QTest::newRow("remote upgrade mode") << 230 << 0x80 << "RemoteUpgradeMode"
                                             << "" << 1;
        QTest::newRow("password switch") << 232 << 0x3C << "PasswordSwitch"
                                         << "" << 3;
        QTest::newRow("nvr flag") << 232 << 0x3C << "NvrFlag"
                                  << "" << 3;
        QTest::newRow("ptz supported") << 232 << 0x02 << "PtzSupported"
                                       << "" << 1;
        QTest::newRow("cloud type") << 231 << 0x9A << "CloudeSGType"
                                    << "" << 10;
        QTest::newRow("main stream mutex") << 231 << 0x80 << "MainStreamMutex"
                                           << "" << 1;
        QTest::newRow("ptz hidden") << 229 << 0x02 << "PtzHiddenFlag"
                                    << "" << 1;
        QTest::newRow("email switch") << 228 << 0x80 << "EmailFlagSwitch"
                                      << "" << 1;
        QTest::newRow("wifi") << 228 << 0x01 << "WifiStatus"
                              << "" << 1;
        QTest::newRow("hybrid flag") << 244 << 0x2F << "hybirdDVRFlag"
                                     << "" << 15;
        QTest::newRow("custom protocol") << 244 << 0x20 << "customProtolFlag"
                                         << "" << 1;
        QTest::newRow("get alarm channels") << 247 << 0x04 << "GetAlarmChns"
                                            << "" << 1;
        QTest::newRow("esata") << 247 << 0xF0 << "eSATAEnabled"
                               << "" << 15;
        QTest::newRow("pppoe") << 240 << 0x80 << "pppoeFlag"
                               << "" << 1;
        QTest::newRow("user name flag") << 287 << 0x20 << "UserNameFlag"
                                        << "" << 1;
        QTest::newRow("wizard") << 460 << 0x01 << "WizardFlag"
                                << "" << 1;
        QTest::newRow("channel count") << 166 << 200 << "ChannelNum"
                                       << "" << 200;
        QTest::newRow("analog channels") << 245 << 8 << "AnalogChNum"
                                         << "" << 8;
        QTest::newRow("platform support") << 181 << 7 << "PlatformSupport"
                                          << "" << 7;
        QTest::newRow("lan show tag") << 187 << 9 << "LANShowTag"
                                      << "" << 9;
        QTest::newRow("elec lock") << 225 << 3 << "ElecLockFlag"
                                   << "" << 3;
        QTest::newRow("fisheye") << 420 << 1 << "isFishEye"
                                 << "FishEye" << 1;
        QTest::newRow("fisheye flag") << 424 << 5 << "fishEyeflag"
                                      << "FishEye" << 5;
        QTest::newRow("ptz version") << 452 << 2 << "PTZVersion"
                                     << "autoFocus" << 2;
        QTest::newRow("talk mode") << 462 << 3 << "TalkMode"
                                   << "" << 3;
        QTest::newRow("ftp picture") << 722 << 4 << "MaxFtpPictureUploadNum"
                                     << "" << 4;
        QTest::newRow("ui 50 alone") << 234 << 50 << "UiType"
                                     << "" << 50;
        QTest::newRow("ui 52") << 234 << 52 << "UiType"
                               << "" << 50;
    }
    void bitFields()
    {
        QFETCH(int, offset);
        QFETCH(int, value);
        QFETCH(QString, key);
        QFETCH(QString, object);
        QFETCH(int, expected);
        QByteArray b = devInfoRecord();
        b[offset] = char(value);
        const Json::Value j = devInfoOf(b);
        const Json::Value &target = object.isEmpty() ? j : j[object.toStdString()];
        QCOMPARE(target[key.toStdString()].asInt(), expected);
        QCOMPARE(j.isMember("UI52Type"), offset == 234 && value == 52);
    }

    void wordsTextsAndArrays()
    {
        QByteArray b = devInfoRecord();
        devInfoPutU32(b, 0, 0x11223344);
        devInfoPutU32(b, 4, 0x00000400);  // device kind 4 in bits 40..43
        std::memcpy(b.data() + 8, "V2.1.0", 6);
        std::memcpy(b.data() + 44, "Front door", 10);
        b[164] = char(0x34);
        b[165] = char(0x12);
        devInfoPutU32(b, 416, 1u << 18);
        devInfoPutU32(b, 552, 0x40);
        devInfoPutU32(b, 552 + 28, 0xDEADBEEF);
        std::memcpy(b.data() + 248, "KX0012AB", 8);
        std::memcpy(b.data() + 736, "second name", 11);
        // A text filling its whole field ends at the field, not in the next one.
        std::memset(b.data() + 192, 'P', 24);
        b[216] = 'Q';
        const Json::Value j = devInfoOf(b);
        QCOMPARE(j["HighType"].asUInt(), 0x400u);
        QCOMPARE(j["LowType"].asUInt(), 0x11223344u);
        QCOMPARE(kxwrap::deviceInfoDeviceType(reinterpret_cast<const unsigned char *>(b.constData())), 4);
        QCOMPARE(j["DevVer"].asString(), std::string("V2.1.0"));
        QCOMPARE(j["DeviceName"].asString(), std::string("Front door"));
        QCOMPARE(j["TotalFPS"].asUInt(), 0x1234u);
        QCOMPARE(j["PageControl"].asUInt(), 1u << 18);
        QCOMPARE(j["ControlBitArray"][0].asUInt(), 0x40u);
        QCOMPARE(j["ControlBitArray"][7].asUInt(), 0xDEADBEEFu);
        QCOMPARE(j["p2pId"].asString(), std::string("KX0012AB"));
        QCOMPARE(j["DeviceName2"].asString(), std::string("second name"));
        QCOMPARE(j["ProductName"].asString(), std::string(24, 'P'));
    }

    void p2pIdNeedsLetterOrDigitFirst_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("ab12") << "ab12";
        QTest::newRow("dash first") << QByteArray("-ab12") << "";
        QTest::newRow("blank first") << QByteArray(" ab12") << "";
        QTest::newRow("zero byte first") << QByteArray("\0ab12", 5) << "";
        QTest::newRow("high byte first") << QByteArray(
                                                "\xC3"
                                                "ab")
                                         << "";
    }
    void p2pIdNeedsLetterOrDigitFirst()
    {
        QFETCH(QByteArray, id);
        QFETCH(QString, expected);
        QByteArray b = devInfoRecord();
        std::memcpy(b.data() + 248, id.constData(), size_t(id.size()));
        QCOMPARE(QString::fromStdString(devInfoOf(b)["p2pId"].asString()), expected);
    }

    void channelRecord()
    {
        QByteArray c(304, '\0');
        devInfoPutU32(c, 4, 0x00000600);
        std::memcpy(c.data() + 8, "Gate", 4);
        c[28] = char(2);
        c[33] = char(-1);  // VLossState -1
        c[37] = char(200);
        c[176] = char(-2);
        devInfoPutU32(c, 44, (1u << 10) | (1u << 25));
        devInfoPutU32(c, 184, 0x10);
        devInfoPutU32(c, 188 + 28, 7);
        std::memset(c.data() + 48, 'n', 128);  // chnName_EX fills its field
        const Json::Value j =
            kxwrap::channelInfoJson(reinterpret_cast<const unsigned char *>(c.constData()), 304);
        QCOMPARE(j["DevTypeH"].asUInt(), 0x600u);
        QCOMPARE(j["CurChnName"].asString(), std::string("Gate"));
        QCOMPARE(j["CurChnState"].asInt(), 2);
        QCOMPARE(j["VLossState"].asInt(), -1);
        QCOMPARE(j["ChannelNum"].asInt(), 200);
        QCOMPARE(j["chnMode"].asInt(), -2);
        QCOMPARE(j["Abilities"].asUInt(), (1u << 10) | (1u << 25));
        QCOMPARE(j["AbilitiesEx"].asUInt(), 0x10u);
        QCOMPARE(j["AbilitiesArr"].size(), 8u);
        QCOMPARE(j["AbilitiesArr"][7].asUInt(), 7u);
        QCOMPARE(j["chnName_EX"].asString(), std::string(128, 'n'));
        QCOMPARE(j.size(), 21u);
    }
};

KX_TEST(TstDeviceInfo)
#include "tst_device_info.moc"
