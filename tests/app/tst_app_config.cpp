#include "kx_test.h"

#include "app_test_names.h"

#include "app/model_app_config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

class TstAppConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setAppTestNames(); }
    void init()
    {
        Model_AppConfig::settings().clear();
        deviceLoginMode() = 0;
        maxPlaybackChannels() = 16;
    }

    void settingsFileIsPerUserIni()
    {
        const QString path = Model_AppConfig::settingsFileName();
        QVERIFY2(path.startsWith(QDir::homePath()), qPrintable(path));
        QVERIFY(path.endsWith(QLatin1String("/kxtest/KxTest/kxtest.ini")));
    }

    void defaults_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const QString data = QDir::homePath() + "/KxTest";
        QTest::newRow("version") << int(AppSetting::Version) << "function-customize/version"
                                 << QVariant("v1.0.0");
        QTest::newRow("language mask")
            << int(AppSetting::LanguageMask) << "function-customize/LanguageMask" << QVariant(1u);
        QTest::newRow("log keeping") << int(AppSetting::LogKeepingTime) << "gen/logkeepingtime"
                                     << QVariant(0);
        QTest::newRow("live stream") << int(AppSetting::LiveDefaultStream) << "gen/liveDefaultStream"
                                     << QVariant(1);
        QTest::newRow("auto switch") << int(AppSetting::AutoSwitch) << "gen/autoswitch" << QVariant(true);
        QTest::newRow("live view status")
            << int(AppSetting::LiveViewStatus) << "gen/liveviewstatus" << QVariant(true);
        QTest::newRow("picture") << int(AppSetting::FilePicture) << "file/picture"
                                 << QVariant(data + "/picture");
        QTest::newRow("device video")
            << int(AppSetting::DeviceVideo) << "file-device/video" << QVariant(data + "/device/video");
        QTest::newRow("capture type") << int(AppSetting::CaptureType) << "file/CaptureType" << QVariant(2);
        QTest::newRow("disk free") << int(AppSetting::DiskFree) << "file/DiskFree" << QVariant(600);
        QTest::newRow("window size") << int(AppSetting::MainWindowSize) << "mainwindow/size"
                                     << QVariant(QSize(1024, 768));
        QTest::newRow("hotkey local record")
            << int(AppSetting::HotkeyLocalRecord) << "hotkey/LocalRecord" << QVariant(29);
        QTest::newRow("hotkey moniton")
            << int(AppSetting::HotkeyOpenMoniton) << "hotkey/OpenMoniton" << QVariant(6);
        QTest::newRow("alarm sound file") << int(AppSetting::SoundAlarmInput) << "sound/alarminput"
                                          << QVariant(QCoreApplication::applicationDirPath() + "/Alarm.WAV");
        QTest::newRow("record days") << int(AppSetting::LocalRecordDurationDays) << "localRecord/durationDays"
                                     << QVariant(30);
    }
    void defaults()
    {
        QFETCH(int, setting);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        Model_AppConfig config;
        const auto s = static_cast<AppSetting>(setting);
        QCOMPARE(config.keyText(s), key);
        QCOMPARE(config.defaultValue(s), value);
        QCOMPARE(config.readSettingString(s), value.toString());
    }

    void everyKeyIsDistinct()
    {
        Model_AppConfig config;
        QSet<QString> keys;
        for (int i = 0; i < int(AppSetting::Count); ++i) {
            const QString key = config.keyText(static_cast<AppSetting>(i));
            QVERIFY2(key.contains(QLatin1Char('/')), qPrintable(key));
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
        }
    }

    void unconvertibleValuesReadAsZero_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("text") << "many" << 0 << false;
        QTest::newRow("number") << "7" << 7 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("true") << "true" << 0 << true;
        QTest::newRow("false") << "false" << 0 << false;
    }
    void unconvertibleValuesReadAsZero()
    {
        QFETCH(QString, stored);
        QFETCH(int, asInt);
        QFETCH(bool, asBool);
        Model_AppConfig config;
        config.writeSetting(AppSetting::GpuNumber, stored);
        config.writeSetting(AppSetting::AutoSwitch, stored);
        QCOMPARE(config.readIntSetting(AppSetting::GpuNumber), asInt);
        QCOMPARE(config.readBoolSetting(AppSetting::AutoSwitch), asBool);
        // A missing value falls back to the default.
        Model_AppConfig::settings().remove(config.keyText(AppSetting::AutoSwitch));
        QCOMPARE(config.readBoolSetting(AppSetting::AutoSwitch), true);
    }

    void dataFoldersAreCreatedOnce()
    {
        const QString data = QDir::homePath() + "/KxTest";
        {
            Model_AppConfig config;
        }
        for (const char *sub : {"picture/Manual Capture", "picture/Alarm Capture", "picture/Download Capture",
                                "video/Manual Record", "video/Alarm Record", "video/Download Record",
                                "config", "log", "alarmConfig", "facePicChche",
                                "device/picture/Alarm Capture", "device/video/Download Record"}) {
            QVERIFY2(QFileInfo(data + "/" + sub).isDir(), sub);
        }
        QVERIFY(!QFileInfo::exists(data + "/report"));
        // A subfolder the user removed stays removed while its parent exists.
        QVERIFY(QDir(data + "/picture/Alarm Capture").removeRecursively());
        {
            Model_AppConfig config;
        }
        QVERIFY(!QFileInfo::exists(data + "/picture/Alarm Capture"));
        QVERIFY(QFileInfo(data + "/picture/Manual Capture").isDir());
    }

    void folderDependsOnSessionMode()
    {
        Model_AppConfig config;
        config.writeSetting(AppSetting::FilePicture, QStringLiteral("/elsewhere/pictures"));
        QCOMPARE(config.pictureDirectory(), QStringLiteral("/elsewhere/pictures"));
        deviceLoginMode() = 1;
        QCOMPARE(config.pictureDirectory(), QDir::homePath() + "/KxTest/device/picture");
        QCOMPARE(config.videoDirectory(), QDir::homePath() + "/KxTest/device/video");
        deviceLoginMode() = 0;
        QCOMPARE(config.videoDirectory(), QDir::homePath() + "/KxTest/video");
    }

    void brand_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("flag");  // -1: no flag
        QTest::addColumn<bool>("fisheye");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("channels");
        QTest::newRow("unknown company") << "Someone Else" << -1 << false << 0 << 16;
        QTest::newRow("letter case differs") << "halvery" << -1 << false << 0 << 16;
        QTest::newRow("own edition changes nothing") << "quorvane" << -1 << false << 0 << 16;
        QTest::newRow("orange frame") << "Halvery" << int(EditionFlag::OrangeFrame) << true << 0 << 16;
        QTest::newRow("record type default") << "Brannoc" << int(EditionFlag::OemPreset6) << true << 2 << 16;
        QTest::newRow("four playback channels")
            << "Kestrow" << int(EditionFlag::FourPlaybackChannels) << true << 0 << 4;
        QTest::newRow("fisheye cleared")
            << "Isenwald" << int(EditionFlag::ChannelNameFromDevice) << false << 0 << 16;
        QTest::newRow("live view resume hidden")
            << "Isenwald" << int(EditionFlag::HideLiveViewResume) << false << 0 << 16;
        QTest::newRow("start with the session")
            << "Halvery" << int(EditionFlag::AutoStartOption) << true << 0 << 16;
        QTest::newRow("stream choice")
            << "Kestrow" << int(EditionFlag::DefaultStreamChoice) << true << 0 << 4;
    }
    void brand()
    {
        QFETCH(QString, company);
        QFETCH(int, flag);
        QFETCH(bool, fisheye);
        QFETCH(int, recordType);
        QFETCH(int, channels);
        Model_AppConfig config;
        config.applyBrand(company, QStringLiteral("v2.0.1"), true, true);
        for (int f = 0; f < int(EditionFlag::Count); ++f) {
            if (f == flag)
                QVERIFY(config.editionFlag(static_cast<EditionFlag>(f)));
        }
        if (flag < 0) {
            for (int f = 0; f < int(EditionFlag::Count); ++f)
                QVERIFY(!config.editionFlag(static_cast<EditionFlag>(f)));
        }
        QCOMPARE(config.fisheyeEnabled, fisheye);
        QCOMPARE(config.defaultValue(AppSetting::RecordType).toInt(), recordType);
        QCOMPARE(maxPlaybackChannels(), channels);
        QCOMPARE(config.company, company);
        QCOMPARE(config.installVersion, QStringLiteral("v2.0.1"));
        QVERIFY(config.completeVersion);
        QVERIFY(config.faceEnabled);
        QCOMPARE(config.readBoolSetting(AppSetting::AlarmSound), true);
    }

    void brandWritesItsSettings()
    {
        Model_AppConfig config;
        config.applyBrand(QStringLiteral("Garrow"), QStringLiteral("v1"), false, false);
        QCOMPARE(config.defaultValue(AppSetting::LanguageDefault).toUInt(), 4096u);
        QCOMPARE(Model_AppConfig::settings().value("function-customize/LanguageDefault").toUInt(), 4096u);
        QCOMPARE(config.defaultValue(AppSetting::CaptureType).toInt(), 0);
        Model_AppConfig other;
        other.applyBrand(QStringLiteral("Isenwald"), QStringLiteral("v1"), false, false);
        QCOMPARE(other.readBoolSetting(AppSetting::LiveViewStatus), false);
    }
};

KX_TEST(TstAppConfig)
#include "tst_app_config.moc"
