#include "kx_test.h"
#include "edition_guard.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "files/media_file_names.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QDateTime kTime(QDate(2024, 1, 31), QTime(12, 0, 0));

}  // namespace

class TstMediaFileNames : public QObject {
    Q_OBJECT

    // The notices of this test, gone with it (before the application object).
    Model_MsgHelper m_notices;

    QTemporaryDir m_dir;
    QString m_pictures;
    QString m_videos;

private slots:
    void init()
    {
        m_pictures = m_dir.filePath("pictures");
        m_videos = m_dir.filePath("videos");
        QSettings &settings = Model_AppConfig::settings();
        settings.setValue("file/picture", m_pictures);
        settings.setValue("file/video", m_videos);
        settings.setValue("file/CaptureType", 2);
        settings.setValue("file/RecordType", 0);
        deviceLoginMode() = 0;
        Model_ServiceLocator::setActiveDownloadPath(QString());
    }

    void pathsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("number");
        QTest::newRow("live capture") << 0x2 << false << "/Manual Capture/20240131" << 0;
        QTest::newRow("live record") << 0x5 << true << "/Manual Record/20240131" << 1;
        QTest::newRow("playback record") << 0x11 << true << "/Manual Record/20240131" << 3;
        QTest::newRow("alarm record") << 0x81 << true << "/Alarm Record/20240131" << 6;
        QTest::newRow("alarm capture") << 0x40000 << false << "/Alarm Capture/20240131" << 7;
        QTest::newRow("download") << 0x101 << true << "/Download Record/20240131" << 8;
        QTest::newRow("local capture") << 0x2000 << false << "/Manual Capture/20240131" << 11;
        QTest::newRow("odd code outside the table") << 3 << true << "/20240131" << 0;
        QTest::newRow("even code outside the table") << 4 << false << "/20240131" << 0;
    }
    void pathsByKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, record);
        QFETCH(QString, folder);
        QFETCH(int, number);
        const MediaChannel channel{12, "Door", DeviceKind::Own};
        const QString path = record ? recordFileName(kTime, channel, kind, false)
                                    : captureFileName(kTime, channel, kind, false);
        const QString root = record ? m_videos : m_pictures;
        const QString extension = record ? ".rf" : (kind == 0x40000 ? ".jpg" : ".png");
        QCOMPARE(path, root + folder + QStringLiteral("/12_%1_Door_20240131120000").arg(number) + extension);
        QVERIFY(QDir(root + folder).exists());
    }

    void channelNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("namePart");
        QTest::newRow("colon and solidus") << "Gate: 1/2"
                                           << "Gate_ 1_2";
        QTest::newRow("question mark stays") << "Who?"
                                             << "Who?";
        QTest::newRow("all nine") << "a/b:c\\d*e<f>g|h\"i\nj"
                                  << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("dot dot does not climb") << "../../etc"
                                                << ".._.._etc";
    }
    void channelNamesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, namePart);
        const QString path = captureFileName(kTime, MediaChannel{7, name, DeviceKind::Own}, 0x2, false);
        QCOMPARE(path, m_pictures + "/Manual Capture/20240131/7_0_" + namePart + "_20240131120000.png");
    }

    void extensions_data()
    {
        QTest::addColumn<int>("captureType");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<int>("deviceKind");
        QTest::addColumn<QString>("capture");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("lfEdition");
        QTest::newRow("defaults") << 2 << 0 << 0 << ".png"
                                  << ".rf" << false;
        QTest::newRow("edition with .lf record files") << 2 << 0 << 0 << ".png"
                                                       << ".lf" << true;
        QTest::newRow(".lf only for type 0") << 2 << 2 << 0 << ".png"
                                             << ".mp4" << true;
        QTest::newRow("unknown type: .rf, also in that edition") << 2 << 7 << 0 << ".png"
                                                                 << ".rf" << true;
        QTest::newRow("jpg and avi") << 0 << 1 << 0 << ".jpg"
                                     << ".avi" << false;
        QTest::newRow("bmp and mp4") << 1 << 2 << 0 << ".bmp"
                                     << ".mp4" << false;
        QTest::newRow("Hikvision snapshots are jpg") << 1 << 7 << 1 << ".jpg"
                                                     << ".rf" << false;
    }
    void extensions()
    {
        QFETCH(int, captureType);
        QFETCH(int, recordType);
        QFETCH(int, deviceKind);
        QFETCH(QString, capture);
        QFETCH(QString, record);
        QFETCH(bool, lfEdition);
        // The edition taken from its company name, as the client takes it at its start.
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().applyBrand(
            lfEdition ? QStringLiteral("Solvane") : QStringLiteral("quorvane"), QStringLiteral("1.0.0"),
            false, true);
        Model_AppConfig::settings().setValue("file/CaptureType", captureType);
        Model_AppConfig::settings().setValue("file/RecordType", recordType);
        const MediaChannel channel{1, "c", DeviceKind(deviceKind)};
        QVERIFY(captureFileName(kTime, channel, 0x2, false).endsWith(capture));
        const QString name = recordFileName(kTime, channel, 0x5, false);
        QVERIFY2(name.endsWith(record), qPrintable(name));
    }

    void downloadFolder()
    {
        const MediaChannel channel{3, "Yard", DeviceKind::Own};
        Model_ServiceLocator::setActiveDownloadPath(m_videos);
        QCOMPARE(recordFileName(kTime, channel, 0x101, false),
                 m_videos + "/Download Record/20240131/3_8_Yard_20240131120000.rf");
        const QString other = m_dir.filePath("dl");
        Model_ServiceLocator::setActiveDownloadPath(other);
        QCOMPARE(recordFileName(kTime, channel, 0x101, false), other + "/3_8_Yard_20240131120000.rf");
        // Only downloads go there.
        QVERIFY(recordFileName(kTime, channel, 0x5, false).startsWith(m_videos));
    }

    void emptyRootGivesNoPath()
    {
        Model_AppConfig::settings().setValue("file/picture", "");
        QCOMPARE(captureFileName(kTime, MediaChannel{1, "c", DeviceKind::Own}, 0x2, false), QString());
    }

    void uniqueStamps()
    {
        const QDateTime second(QDate(2030, 5, 6), QTime(7, 8, 9, 250));
        QCOMPARE(uniqueTimeStamp(second), QString("_20300506070809"));
        QCOMPARE(uniqueTimeStamp(second), QString("_20300506070809_001"));
        QCOMPARE(uniqueTimeStamp(second), QString("_20300506070809_002"));
        // Past a thousand names in one second no stamp comes twice.
        QSet<QString> seen;
        for (int i = 0; i < 2500; ++i) {
            const QString stamp = uniqueTimeStamp(second);
            QVERIFY2(!seen.contains(stamp), qPrintable(stamp));
            seen.insert(stamp);
        }
        QVERIFY(!seen.contains("_20300506070809"));
    }

    void describe_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("time");
        QTest::newRow("alarm capture") << "12_7_Door_20240131235959.jpg"
                                       << "Alarm Capture"
                                       << "2024-01-31 23:59:59";
        QTest::newRow("name with underscores") << "12_11_A_B_20240131235959.png"
                                               << "Local Captrue"
                                               << "2024-01-31 23:59:59";
        QTest::newRow("kind not a number") << "12_x_Door_20240131235959.jpg"
                                           << "MainView Capture"
                                           << "2024-01-31 23:59:59";
        QTest::newRow("second snapshot of a second") << "12_11_Door_20240131235959_001.png"
                                                     << "Local Captrue"
                                                     << "2024-01-31 23:59:59";
        QTest::newRow("running number, underscores") << "12_11_A_B_20240131235959_017.png"
                                                     << "Local Captrue"
                                                     << "2024-01-31 23:59:59";
        QTest::newRow("last piece not a stamp") << "12_11_Door_20240131235959_1.png"
                                                << "Local Captrue"
                                                << "";
        QTest::newRow("kind out of range") << "12_12_Door_2024-01-31.jpg"
                                           << "UNKNOWN_TYPE"
                                           << "";
    }
    void describe()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QFETCH(QString, time);
        const QString path = m_dir.filePath(file);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QStringList lines = describeMediaFile(path).split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), "Type:" + type);
        QCOMPARE(lines.at(1), "Time:" + time);
        QCOMPARE(lines.at(2), "Path:" + m_dir.path());
        QVERIFY(lines.at(3).endsWith(file));
        QCOMPARE(lines.at(4), QString("Sharding:false"));
        QCOMPARE(describeMediaFile(m_dir.filePath("missing.jpg")), QString());
    }

    void microseconds_data()
    {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("just under half") << qint64(499999) << qint64(0);
        QTest::newRow("half rounds up") << qint64(500000) << qint64(1);
        QTest::newRow("1,499,999") << qint64(1499999) << qint64(1);
        QTest::newRow("1,500,000") << qint64(1500000) << qint64(2);
    }
    void microseconds()
    {
        QFETCH(qint64, us);
        QFETCH(qint64, seconds);
        const QDateTime time = microsecondsToDateTime(us);
        QCOMPARE(time.timeSpec(), Qt::UTC);
        QCOMPARE(time.toSecsSinceEpoch(), seconds);
        QCOMPARE(dateTimeToMicroseconds(QDateTime::fromSecsSinceEpoch(1, Qt::UTC)), qint64(500000));
        // The wall-clock fields survive the round trip in any zone.
        const QDateTime local(QDate(2024, 7, 1), QTime(13, 14, 15), Qt::LocalTime);
        const QDateTime back = microsecondsToDateTime(dateTimeToMicroseconds(local));
        QCOMPARE(back.date(), local.date());
        QCOMPARE(back.time(), local.time());
    }

    void suffixes()
    {
        QCOMPARE(replacePictureSuffix("a.b.bmp", true), QString("a.b.jpg"));
        QCOMPARE(replacePictureSuffix("a.b.bmp", false), QString("a.b.png"));
        QCOMPARE(replacePictureSuffix("noext", true), QString("jpg"));
        QVERIFY(isPictureFile("X.JPG"));
        QVERIFY(!isPictureFile("scan.tif"));
        QVERIFY(isVideoFile("clip.Lf"));
        QCOMPARE(pictureFilterText(), QString("*.jpg *.png *.bmp *.tiff "));
        QCOMPARE(videoFilterText(), QString("*.rf *.mp4 *.avi *.lf "));
        QCOMPARE(reportFileFilters(), QStringList({"txt", "xml", "xlsx"}));
    }

    void vendorKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("own") << "/r/20240131/5_0_Gate_20240131.rf" << 0;
        QTest::newRow("hik") << "/r/20240131/5_0_Gate_20240131hik.mp4" << 1;
        QTest::newRow("dahua") << "/r/20240131/5_0_Gate_dh20240131.dav" << 2;
        QTest::newRow("hik only in the channel name") << "/r/20240131/5_0_hik_20240131.rf" << 0;
    }
    void vendorKind()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(recordFileVendorKind(path), kind);
    }

    void playerSnapshot()
    {
        const QString played = m_dir.filePath("played.rf");
        QFile f(played);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(playerSnapshotFileName(played, "2024-02-03 04:05:06"),
                 m_pictures + "/Manual Capture/20240203/20240203040506.png");
        QCOMPARE(playerSnapshotFileName(m_dir.filePath("gone.rf"), "2024-02-03 04:05:06"), QString());
    }
};

KX_TEST(TstMediaFileNames)
#include "tst_media_file_names.moc"
