#include "kx_test.h"
#include "files_fixture.h"
#include "widget_test_support.h"

#include "app/model_app_config.h"
#include "files/page/file_management_work.h"
#include "widgets/model_msg_helper.h"
#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "world_control.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A recorder of the simulated world, logged in, whose device item the tree's hooks find.
const QByteArray kConvertWorld = R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-files", "type": "nvr", "address": "10.9.6.20", "port": 9000, "name": "Files recorder",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "Door", "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})";

class ConvertHooks : public TreeHooks {
public:
    ConvertHooks() { TreeHooks::install(this); }
    ~ConvertHooks() override { TreeHooks::install(nullptr); }
    DeviceIteminfo *findDevice(qint64 id) const override
    {
        return recorder && recorder->ID == id ? recorder.get() : nullptr;
    }
    QList<DeviceIteminfo *> devices() const override
    {
        return recorder ? QList<DeviceIteminfo *>{recorder.get()} : QList<DeviceIteminfo *>();
    }
    std::unique_ptr<DeviceIteminfo> recorder;
};

}  // namespace

class TstFileManagementWork : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    QTemporaryDir m_dir;

    QString noticeText() const { return m_notices.popup() ? m_notices.popup()->contentText() : QString(); }
    NoticeKind noticeKind() const
    {
        return m_notices.popup() ? m_notices.popup()->noticeKind() : NoticeKind::Warning;
    }

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void copiesReportWhatReallyHappened()
    {
        const QString a = m_dir.filePath("src/12_0_Door_20240131100000.png");
        const QString b = m_dir.filePath("src/12_0_Door_20240131100001.png");
        const QString c = m_dir.filePath("src/12_0_Door_20240131100002.png");
        writeBytes(a, "picture a");
        writeBytes(b, "picture b");
        writeBytes(c, "picture c");
        FileManagementWork work(Model_AppConfig::instance(), m_notices);

        // One file under a new name: copied byte for byte on the worker thread, a success notice
        // naming the target; the thread is stopped afterwards.
        const QString target = m_dir.filePath("out/copy.bmp");
        QDir().mkpath(m_dir.filePath("out"));
        work.copyFiles({a, target}, false);
        QCOMPARE(bytesOf(target), QByteArray("picture a"));
        QCOMPARE(noticeText(), target);
        QCOMPARE(noticeKind(), NoticeKind::Success);
        QVERIFY(!work.threadRunning());
        QVERIFY(!work.isBusy());

        // Onto an existing file: the file stays as it was, and the notice says the copy failed.
        work.copyFiles({b, target}, false);
        QCOMPARE(bytesOf(target), QByteArray("picture a"));
        QCOMPARE(noticeKind(), NoticeKind::Error);
        QVERIFY(noticeText().contains(QStringLiteral("12_0_Door_20240131100001.png")));

        // Several files into a folder: the notice names the folder and the first file.
        const QString folder = m_dir.filePath("many");
        QDir().mkpath(folder);
        work.copyFiles({a, b, c, folder}, false);
        for (const QString &source : {a, b, c})
            QCOMPARE(bytesOf(folder + '/' + QFileInfo(source).fileName()), bytesOf(source));
        QCOMPARE(noticeText(), folder + QStringLiteral("/12_0_Door_20240131100000.png"));
        QCOMPARE(noticeKind(), NoticeKind::Success);

        // Into a folder that does not exist: every file is named as failed.
        work.copyFiles({a, b, m_dir.filePath("missing/folder")}, false);
        QCOMPARE(noticeKind(), NoticeKind::Error);
        QVERIFY(noticeText().contains(QStringLiteral("12_0_Door_20240131100000.png")));
        QVERIFY(noticeText().contains(QStringLiteral("12_0_Door_20240131100001.png")));
    }

    void removalTakesCoversAndKeepsWhatCannotGo()
    {
        const QString recording = m_dir.filePath("rec/12_1_Door_20240131100000.rf");
        const QString cover = m_dir.filePath("rec/12_1_Door_20240131100000.png");
        const QString stuck = m_dir.filePath("rec/12_1_Door_20240131100001.rf");
        const QString picture = m_dir.filePath("rec/12_0_Door_20240131100002.png");
        const QString pictureNeighbour = m_dir.filePath("rec/12_0_Door_20240131100002.rf");
        writeBytes(recording, QByteArray(30000, 'r'));
        writeBytes(cover, "cover");
        writeBytes(picture, "picture");
        writeBytes(pictureNeighbour, "neighbour");
        // An entry that cannot be removed as a file: a folder with content under the recording's name.
        writeBytes(stuck + "/inside", "x");

        FileManagementWork work(Model_AppConfig::instance(), m_notices);
        QSignalSpy finished(&work, &FileManagementWork::removeFileFinished);
        work.removeFiles({recording, stuck}, true);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.last().at(0).toStringList(), QStringList{recording});
        QVERIFY(!QFileInfo::exists(recording));
        QVERIFY(!QFileInfo::exists(cover));
        QVERIFY(QFileInfo::exists(stuck));
        QCOMPARE(noticeKind(), NoticeKind::Error);
        QVERIFY(noticeText().contains(QStringLiteral("12_1_Door_20240131100001.rf")));

        // Pictures go alone, without touching files beside them.
        work.removeFiles({picture}, false);
        QCOMPARE(finished.last().at(0).toStringList(), QStringList{picture});
        QVERIFY(!QFileInfo::exists(picture));
        QVERIFY(QFileInfo::exists(pictureNeighbour));
        QCOMPARE(noticeText(), textById(Text::TheFilesWereDeleted));
        QCOMPARE(noticeKind(), NoticeKind::Success);
    }

    // A recording saved under another extension (case counts) is converted, never copied; without
    // a channel to convert for, or for deleted channels, it is refused with its own notice.
    void aChangedExtensionAsksForAConversion_data()
    {
        QTest::addColumn<bool>("deletedChannels");
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<int>("text");
        QTest::newRow("to mp4, no channel chosen")
            << false << "out.mp4" << int(Text::TheRecordingCouldNotBeConverted);
        QTest::newRow("to capital RF") << false << "out.RF" << int(Text::TheRecordingCouldNotBeConverted);
        QTest::newRow("deleted channels")
            << true << "out.mp4" << int(Text::RecordingsOfDeletedChannelsCannotBe);
    }
    void aChangedExtensionAsksForAConversion()
    {
        QFETCH(bool, deletedChannels);
        QFETCH(QString, targetName);
        QFETCH(int, text);
        const QString recording = m_dir.filePath("conv/12_1_Door_20240131100000.rf");
        writeBytes(recording, QByteArray(30000, 'r'));
        const QString target = m_dir.filePath("conv/" + targetName);
        FileManagementWork work(Model_AppConfig::instance(), m_notices);
        work.setDeletedChannelsMode(deletedChannels);
        work.copyFiles({recording, target}, true);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!work.isBusy());
        QVERIFY(!work.conversionRunning());
        QCOMPARE(noticeText(), textById(Text::Id(text)));
        QCOMPARE(noticeKind(), NoticeKind::Error);
    }

    void aRecordingKeepingItsExtensionIsCopied()
    {
        const QString recording = m_dir.filePath("keep/12_1_Door_20240131100000.rf");
        writeBytes(recording, QByteArray(30000, 'k'));
        const QString target = m_dir.filePath("keep/copy.rf");
        FileManagementWork work(Model_AppConfig::instance(), m_notices);
        work.setDeletedChannelsMode(true);
        work.copyFiles({recording, target}, true);
        QCOMPARE(bytesOf(target), bytesOf(recording));
        QCOMPARE(noticeText(), target);
    }

    void searchRunsOnTheWorkerThread()
    {
        const QString root = m_dir.filePath("searchroot");
        writeBytes(root + "/Manual Capture/20240131/7_0_Cam_20240131100000.jpg", "jpg");
        Model_AppConfig::settings().setValue("file/picture", root);
        FileManagementWork work(Model_AppConfig::instance(), m_notices);
        QSignalSpy found(&work, &FileManagementWork::searchFinishedRequest);
        KXFileSearch request;
        request.searchMode = 1;
        request.setTimes(QDateTime(QDate(2024, 1, 31), QTime(0, 0)),
                         QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
        work.searchFiles(request);
        QCOMPARE(found.count(), 1);
        QCOMPARE(found.last().at(0).toStringList().size(), 1);
        QVERIFY(!work.threadRunning());
    }

    // A conversion whose end never comes: the waiting dialog (it has no close button) ends once
    // the conversion has been quiet too long, and says the recording could not be converted.
    void aConversionThatNeverEndsGivesUp()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(kConvertWorld, &error), qPrintable(error));
        ConvertHooks hooks;
        hooks.recorder = std::make_unique<DeviceIteminfo>(true);
        DeviceIteminfo *d = hooks.recorder.get();
        d->ID = 31;
        d->Name = QStringLiteral("Files recorder");
        d->Address = QStringLiteral("10.9.6.20");
        d->Port = 9000;
        d->User = QStringLiteral("admin");
        d->Password = QStringLiteral("s3cret-Pw!");
        d->login(true);
        QVERIFY(QTest::qWaitFor([d] { return d->loginState == DeviceIteminfo::Success; }, 15000));
        kxGroupData group;
        auto *door = new kxChannelData;
        door->m_nId = 44;
        door->m_nDevId = quint64(d->ID);
        group.appendChild(door);
        const QString recording = m_dir.filePath("never/44_0_Door_20240131100000.rf");
        QVERIFY(
            filestest::writeRecordFile(recording, QDateTime(QDate(2024, 1, 31), QTime(10, 0), Qt::UTC), 2));
        const QString target = m_dir.filePath("never/out.mp4");

        FileManagementWork work(Model_AppConfig::instance(), m_notices);
        work.setGroupItem(&group);
        work.setConversionStallMs(500);
        kxsim::WorldControl::instance().dropAnswers(kxsim::Call::Convert, 1);
        // A dialog still open long after the conversion went quiet is closed here, and counted.
        bool leftOpen = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [&] {
            if (WaitingDialog *wait = work.waitingDialog()) {
                leftOpen = true;
                wait->done(0);
            }
        });
        rescue.start(20000);
        work.copyFiles({recording, target}, true);
        rescue.stop();
        QVERIFY(!leftOpen);
        QVERIFY(!work.isBusy());
        QVERIFY(!work.conversionRunning());
        QCOMPARE(noticeText(), textById(Text::TheRecordingCouldNotBeConverted));
        QCOMPARE(noticeKind(), NoticeKind::Error);
        d->logout();
        kxsim::WorldControl::instance().clearFailures();
    }
};

KX_TEST(TstFileManagementWork)
#include "tst_file_management_work.moc"
