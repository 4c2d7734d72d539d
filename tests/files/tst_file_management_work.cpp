#include "kx_test.h"
#include "files_fixture.h"
#include "widget_test_support.h"

#include "app/model_app_config.h"
#include "files/page/file_management_work.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"
#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "world_control.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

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

    // The recorder of kConvertWorld logged in behind the hooks, its channel 44 ("Door") in the group;
    // null when it did not log in.
    static DeviceIteminfo *loginRecorder(ConvertHooks &hooks, kxGroupData &group)
    {
        QString error;
        if (!kxsim::WorldControl::instance().loadJson(kConvertWorld, &error)) {
            qWarning() << error;
            return nullptr;
        }
        hooks.recorder = std::make_unique<DeviceIteminfo>(true);
        DeviceIteminfo *d = hooks.recorder.get();
        d->ID = 31;
        d->Name = QStringLiteral("Files recorder");
        d->Address = QStringLiteral("10.9.6.20");
        d->Port = 9000;
        d->User = QStringLiteral("admin");
        d->Password = QStringLiteral("s3cret-Pw!");
        d->login(true);
        if (!QTest::qWaitFor([d] { return d->loginState == DeviceIteminfo::Success; }, 15000))
            return nullptr;
        auto *door = new kxChannelData;
        door->m_nId = 44;
        door->m_nDevId = quint64(d->ID);
        group.appendChild(door);
        return d;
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
        ConvertHooks hooks;
        kxGroupData group;
        DeviceIteminfo *d = loginRecorder(hooks, group);
        QVERIFY(d);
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

    // The end report of a conversion that already gave up comes while the next conversion waits: it
    // belongs to the ended one and neither closes the next one's waiting dialog nor ends it. The next
    // conversion never reports its end, so it ends only when it has been quiet too long, as failed.
    void aLateReportOfAnEndedConversionLeavesTheNextWaiting()
    {
        ConvertHooks hooks;
        kxGroupData group;
        DeviceIteminfo *d = loginRecorder(hooks, group);
        QVERIFY(d);
        const QString first = m_dir.filePath("late/44_0_Door_20240131100000.rf");
        const QString second = m_dir.filePath("late/44_0_Door_20240131110000.rf");
        QVERIFY(filestest::writeRecordFile(first, QDateTime(QDate(2024, 1, 31), QTime(10, 0), Qt::UTC), 2));
        QVERIFY(filestest::writeRecordFile(second, QDateTime(QDate(2024, 1, 31), QTime(11, 0), Qt::UTC), 2));

        FileManagementWork work(Model_AppConfig::instance(), m_notices);
        work.setGroupItem(&group);
        work.setConversionStallMs(2000);
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // The first conversion's end report is held back; the second's never comes.
        wc.holdAnswers(kxsim::Call::Convert, 1);
        wc.dropAnswers(kxsim::Call::Convert, 1);

        // The held report goes as the first conversion gives up (its waiting dialog closes, before the
        // conversion is stopped), so that it reaches the program after that conversion ended.
        int released = -1;
        QTimer watch;
        QPointer<WaitingDialog> watched;
        connect(&watch, &QTimer::timeout, this, [&] {
            WaitingDialog *wait = work.waitingDialog();
            if (!wait || wait == watched)
                return;
            watched = wait;
            watch.stop();
            connect(wait, &QDialog::finished, this, [&] {
                released = wc.releaseAnswers(kxsim::Call::Convert);
                // The converting thread wakes and posts its report; nothing announces the post, so it
                // is given a moment before the conversion is stopped (after that no report passes).
                QElapsedTimer woken;
                woken.start();
                while (wc.heldAnswers(kxsim::Call::Convert) > 0 && !woken.hasExpired(5000))
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            });
        });
        watch.start(10);
        work.copyFiles({first, m_dir.filePath("late/first.mp4")}, true);
        // The report was really held until then: the first conversion ended without it.
        QCOMPARE(released, 1);
        QCOMPARE(noticeText(), textById(Text::TheRecordingCouldNotBeConverted));

        // The next conversion starts before the late report is handled.
        work.copyFiles({second, m_dir.filePath("late/second.mp4")}, true);
        QVERIFY(!work.isBusy());
        QVERIFY(!work.conversionRunning());
        QCOMPARE(noticeText(), textById(Text::TheRecordingCouldNotBeConverted));
        QCOMPARE(noticeKind(), NoticeKind::Error);
        d->logout();
        wc.clearFailures();
    }
};

KX_TEST(TstFileManagementWork)
#include "tst_file_management_work.moc"
