/*
 * Checks what a KXDevParamWrap answers after init() has been given a device type and a login
 * result in JSON. Yes-or-no answers come from one shared table: each row holds a login object, a
 * query to run on the wrapper and the expected bool, and a single test walks the rows by index.
 * Talk modes have a small table of their own, as they return a text and a number. The last test
 * calls init() twice on one wrapper to show what survives a second login.
 */
#include "kx_test.h"

#include "device/kx_dev_param_wrap.h"

#include <QJsonArray>

#include <functional>

namespace {

using Query = std::function<bool(const KXDevParamWrap &)>;

// One yes-or-no case. The device type is a plain int that the test casts to DeviceType; the row
// names call 3 a recorder or NVR, 4 an IPC and 6 a hybrid.
struct FlagRow {
    // Becomes the data tag Qt Test prints on failure, so keep it distinct from the other rows.
    const char *name;
    int deviceType;
    QJsonObject login;
    Query query;
    bool expected;
};

// Builds a login object from key and value pairs. A key given twice keeps its last value, because
// insert() replaces.
QJsonObject with(std::initializer_list<QPair<QString, QJsonValue>> values)
{
    QJsonObject o;
    for (const auto &v : values)
        o.insert(v.first, v.second);
    return o;
}

const QVector<FlagRow> &flagRows()
{
    // Built once, on the first call, so both users of the table see the same rows and indexes.
    // Words with bit 31 are written as double because they exceed the int range: 0x80000004 is
    // 2147483652, for which QJsonValue::toInt() gives its default, losing bit 2 as well. Array
    // bits count on through 32-bit words: bit 41 is word 1, bit 9 (0x200), and bit 139 is word 4,
    // bit 11 (0x800). That is why a lone -1, with all of word 0 set, still leaves bit 41 false.
    static const QVector<FlagRow> rows = {
        // Capability words are bit sets: bit 31 set keeps the other bits.
        {"ControlBit bit 2 of an IPC with bit 31", 4, with({{"ControlBit", double(0x80000004u)}}),
         [](const KXDevParamWrap &w) { return w.controlBitBit2(); }, true},
        {"ControlBit bit 2 of an IPC clear", 4, with({{"ControlBit", 0x1}}),
         [](const KXDevParamWrap &w) { return w.controlBitBit2(); }, false},
        {"ControlBit bit 2 of a recorder", 3, QJsonObject(),
         [](const KXDevParamWrap &w) { return w.controlBitBit2(); }, true},
        {"http upgrade with bit 31", 3, with({{"ControlBit", double(0x82000000u)}}),
         [](const KXDevParamWrap &w) { return w.supportsHttpUpgrade(); }, true},
        {"ftp upgrade needs admin", 3, with({{"RemoteFtpUpgradeSupport", 1}, {"ISAdmin", 0}}),
         [](const KXDevParamWrap &w) { return w.supportsFtpUpgrade(); }, false},
        {"ftp upgrade", 3, with({{"RemoteFtpUpgradeSupport", 1}, {"ISAdmin", 1}}),
         [](const KXDevParamWrap &w) { return w.supportsFtpUpgrade(); }, true},
        {"ControlBit2 bit 1 never for an IPC", 4, with({{"ControlBit2", 2}}),
         [](const KXDevParamWrap &w) { return w.controlBit2Bit1(); }, false},
        {"PIR bit 12", 3, with({{"PageControl2", 0x1000}}),
         [](const KXDevParamWrap &w) { return w.pageControl2Flag(); }, true},
        {"PIR bit 5 alone", 3, with({{"PageControl2", 0x20}}),
         [](const KXDevParamWrap &w) { return w.pageControl2Flag(); }, false},
        {"face bit 6", 3, with({{"ControlBitArray", QJsonArray{0x40}}}),
         [](const KXDevParamWrap &w) { return w.controlBitArrayBit6(); }, true},
        {"face bit 7 without array", 3, QJsonObject(),
         [](const KXDevParamWrap &w) { return w.controlBitArrayBit7(); }, false},
        {"array bit 41 of one word", 3, with({{"ControlBitArray", QJsonArray{-1}}}),
         [](const KXDevParamWrap &w) { return w.controlBitArrayBit41(); }, false},
        {"array bit 41", 3, with({{"ControlBitArray", QJsonArray{0, 0x200}}}),
         [](const KXDevParamWrap &w) { return w.controlBitArrayBit41(); }, true},
        {"array bit 139 needs five words", 3, with({{"ControlBitArray", QJsonArray{0, 0, 0, 0, 0x800}}}),
         [](const KXDevParamWrap &w) { return w.controlBitArrayBit139(); }, true},
        {"array word with bit 31", 3, with({{"ControlBitArray", QJsonArray{0, double(0x80000200u)}}}),
         [](const KXDevParamWrap &w) { return w.controlBitArrayBit41(); }, true},
        {"remote log needs the flag", 3, with({{"UserSetRight", 0x10}}),
         [](const KXDevParamWrap &w) { return w.remoteLogSearchAllowed(); }, false},
        {"remote log", 3, with({{"UserSetRight", 0x10}, {"RemoteSearchLogFlag", true}}),
         [](const KXDevParamWrap &w) { return w.remoteLogSearchAllowed(); }, true},
        {"remote log flag as the login result's number", 3,
         with({{"UserSetRight", 0x10}, {"RemoteSearchLogFlag", 1}}),
         [](const KXDevParamWrap &w) { return w.remoteLogSearchAllowed(); }, true},
        {"remote log needs the user's right", 3, with({{"UserSetRight", 0x0F}, {"RemoteSearchLogFlag", 1}}),
         [](const KXDevParamWrap &w) { return w.remoteLogSearchAllowed(); }, false},
        {"PTZ shown unless hidden", 3, with({{"PtzHiddenFlag", true}}),
         [](const KXDevParamWrap &w) { return w.isPtzShown(); }, false},
        {"alarm inputs of the device", 3, with({{"AlarmInNum", 2}}),
         [](const KXDevParamWrap &w) { return w.anyChannelHasAlarmIn() && w.channelHasAlarmIn(1); }, true},
        {"digital channel of an NVR", 3, with({{"ChannelNum", 8}, {"AnalogChNum", 4}}),
         [](const KXDevParamWrap &w) { return w.isDigitalChannel(4) && !w.isDigitalChannel(3); }, true},
        {"all-analog hybrid", 6, with({{"ChannelNum", 4}, {"AnalogChNum", 4}}),
         [](const KXDevParamWrap &w) { return w.isDigitalChannel(5); }, false},
        {"IPC talks by DualtalkShowTag", 4, with({{"DualtalkShowTag", 1}}),
         [](const KXDevParamWrap &w) { return w.channelSupportsTalk(0); }, true},
        {"model flag 3 by the LowType's top byte", 3, with({{"LowType", 0x03000000}}),
         [](const KXDevParamWrap &w) { return w.modelFlag3(); }, true},
        {"model flag", 3, with({{"HighType", double(0x4B58030Au)}, {"LowType", 0x071E0100}}),
         [](const KXDevParamWrap &w) { return w.modelFlag() && !w.modelFlag2(); }, true},
        {"IPC starts online", 4, with({{"ChannelNum", 1}}),
         [](const KXDevParamWrap &w) { return w.channelOnlineState(0) == 2; }, true},
        {"recorder starts unknown", 3, with({{"ChannelNum", 2}, {"AnalogChNum", 0}}),
         [](const KXDevParamWrap &w) {
             // With two channels, index 1 is the last record and reads 0; index 2 is past the end
             // and reads -1.
             return w.channelOnlineState(1) == 0 && w.channelOnlineState(2) == -1;
         },
         true},
        {"no ChannelNum: no records", 3, QJsonObject(),
         [](const KXDevParamWrap &w) { return w.channelCount() == 0 && !w.channelAutoConnect(0); }, true},
    };
    return rows;
}

}  // namespace

class TstKxDevParamWrap : public QObject {
    Q_OBJECT

private slots:
    void capabilityFlags_data()
    {
        QTest::addColumn<int>("row");
        // Only the index goes through Qt's data table, since a column type must be known to the
        // metatype system and FlagRow is not declared to it.
        for (int i = 0; i < flagRows().size(); ++i)
            QTest::newRow(flagRows().at(i).name) << i;
    }
    void capabilityFlags()
    {
        QFETCH(int, row);
        const FlagRow &r = flagRows().at(row);
        // A fresh wrapper for each row, because channel records outlive a further init() and would
        // leak into rows that expect none.
        KXDevParamWrap wrap;
        wrap.init(DeviceType(r.deviceType), r.login, DeviceKind::Own);
        QCOMPARE(r.query(wrap), r.expected);
    }

    void talkModeNames_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("talkMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("old") << 3 << 0 << "old mode" << 0;
        QTest::newRow("analogue") << 3 << 4 << "analogue audio" << 4;
        QTest::newRow("IPC half") << 4 << 1 << "half duplex" << 1;
        QTest::newRow("IPC full") << 4 << 2 << "full duplex" << 2;
        // The same mode 1 that an IPC names "half duplex" has an empty text here, yet the number
        // is still reported.
        QTest::newRow("NVR analog channel mode 1") << 3 << 1 << "" << 1;
    }
    void talkModeNames()
    {
        QFETCH(int, deviceType);
        QFETCH(int, talkMode);
        QFETCH(QString, text);
        QFETCH(int, mode);
        KXDevParamWrap wrap;
        // Both channels are analog, so on the recorder rows channel 0 counts as analog; digital
        // channels begin at index AnalogChNum.
        wrap.init(DeviceType(deviceType),
                  QJsonObject{{"TalkMode", talkMode}, {"ChannelNum", 2}, {"AnalogChNum", 2}},
                  DeviceKind::Own);
        // No row expects -1, so a mode that is never written fails the comparison, even in the row
        // expecting 0.
        int got = -1;
        QCOMPARE(wrap.talkModeName(0, &got), text);
        QCOMPARE(got, mode);
    }

    void previewCountAndReinit()
    {
        KXDevParamWrap wrap;
        int count = 0;
        wrap.init(DeviceType::Nvr, QJsonObject{{"ChannelNum", 8}}, DeviceKind::Own);
        // Without PreviewNum the result is false, but count is still filled, with ChannelNum.
        QVERIFY(!wrap.previewChannelCount(&count));
        QCOMPARE(count, 8);
        // Reuses the same wrapper on purpose: the channel count drops from 8 to 4 while PreviewNum
        // appears.
        wrap.init(DeviceType::Nvr, QJsonObject{{"ChannelNum", 4}, {"PreviewNum", 6}}, DeviceKind::Own);
        QVERIFY(wrap.previewChannelCount(&count));
        // PreviewNum is taken as it is, not capped at the new ChannelNum of 4.
        QCOMPARE(count, 6);
        // Records never shrink.
        QCOMPARE(wrap.channelCount(), 8);
        // Neither login carries HighType or LowType, and the model type is then 0.
        QCOMPARE(wrap.modelType(), 0);
    }
};

KX_TEST(TstKxDevParamWrap)
#include "tst_kx_dev_param_wrap.moc"
