#include "kx_test.h"
#include "files_fixture.h"
#include "widget_test_support.h"

#include "app/model_app_config.h"
#include "files/page/file_management_work.h"
#include "widgets/model_msg_helper.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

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
};

KX_TEST(TstFileManagementWork)
#include "tst_file_management_work.moc"
