#include "kx_test.h"
#include "disk_stand_in.h"
#include "store_test_fixture.h"

#include "app/model_app_config.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "localrecord/recording/kx_local_disk.h"
#include "localrecord/recording/kx_local_disk_mng.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSettings>
#include <QSignalSpy>

namespace {

const QString kRowTimeFormat = QStringLiteral("yyyyMMdd hh:mm:ss");

QString rowPath(int row)
{
    return kxLocalRecDiskModel::instance()->rows().at(row).path;
}

}  // namespace

// The record-disk list over stand-in disks (folders whose size the test sets) and the disk manager:
// which file systems become record disks, the reserved space, the save to the settings, the switch to
// the next disk, and the deletion of old recordings by age or when every disk is full.
class TstRecordDisks : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    QTemporaryDir m_texts;
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<disktest::StandIns> m_disks;
    QStringList m_open;

    kxLocalRecDiskModel *model() { return kxLocalRecDiskModel::instance(); }

    void clearSavedDisks()
    {
        QSettings &s = Model_AppConfig::settings();
        s.remove(QStringLiteral("LocalRecordSaveMng"));
        s.sync();
    }

    // A recording of the day with its index row; complete rows were saved at the end of their day.
    QString addRecording(const QString &folder, const QDate &day, const QString &name, int bytes,
                         bool complete, const QTime &saved = QTime(1, 30, 5))
    {
        const QString dayFolder = folder + day.toString(QStringLiteral("yyyyMMdd"));
        QDir().mkpath(dayFolder);
        const QString path = dayFolder + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(bytes, 'r'));
        file.close();
        KXLocalRecordFileInfo row;
        row.ChannelId = 7;
        row.filePath = path;
        row.SaveStartTime = QDateTime(day, QTime(1, 0));
        if (complete) {
            row.StartTime = QDateTime(day, QTime(1, 0));
            row.EndTime = QDateTime(day, QTime(1, 30));
            row.SaveTime = QDateTime(day, saved);
        }
        KXLocalRecordFileInfoTable().insertFileInfo(&row);
        return path;
    }

    int rows(const QDate &day)
    {
        const QString table =
            QStringLiteral("TLocalRecordFileInfo_") + day.toString(QStringLiteral("yyyyMMdd"));
        const QVariant exists =
            m_store->value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(table));
        if (exists.toInt() == 0)
            return -1;
        return m_store->value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    // Two disks A (current) and B (standing by) of 200 MiB with 10 MiB kept free.
    void twoDisks(QString &a, QString &b)
    {
        a = m_disks->add(QStringLiteral("a"), 200);
        b = m_disks->add(QStringLiteral("b"), 200);
        model()->reload();
        QCOMPARE(model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QVERIFY(model()->setData(model()->index(row, 6), QStringLiteral("0.01"), Qt::EditRole));
            QVERIFY(model()->setData(model()->index(row, 0), 2, Qt::CheckStateRole));
        }
        QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
        QVERIFY(model()->SaveDiskChangeState());
    }

    void setRetention(int days)
    {
        Model_AppConfig::instance().writeSetting(AppSetting::LocalRecordOverwriteIndex, days);
    }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }

    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_disks.reset(new disktest::StandIns);
        clearSavedDisks();
        m_open.clear();
        kxLocalDiskMng::RecordingProbes probes;
        probes.openFiles = [this] { return m_open; };
        probes.startedChannels = [] { return 1; };
        kxLocalDiskMng::instance()->setRecordingProbes(probes);
        kxLocalDiskMng::instance()->reset();
    }

    void cleanup()
    {
        kxLocalDiskMng::instance()->setRecordingProbes({});
        m_disks.reset();
        clearSavedDisks();
        model()->reload();
        m_store.reset();
    }

    // Only writable file systems of the accepted kinds and of at least 100 MiB are listed, each with
    // the folder localRecordFile/ under its root, unchecked, keeping 3 GiB free or all of its free space.
    void listsMountedFileSystems()
    {
        const QString big = m_disks->add(QStringLiteral("big"), 8192);
        const QString small = m_disks->add(QStringLiteral("small"), 2048);
        m_disks->add(QStringLiteral("tiny"), 50);
        m_disks->add(QStringLiteral("readonly"), 8192, 3, true);
        m_disks->add(QStringLiteral("optical"), 8192, 5);
        const QString stick = m_disks->add(QStringLiteral("stick"), 4096, 2);
        const QString share = m_disks->add(QStringLiteral("share"), 4096, 4);
        model()->reload();
        QCOMPARE(model()->rowCount(), 4);
        QCOMPARE(rowPath(0), big + QStringLiteral("localRecordFile/"));
        QCOMPARE(rowPath(1), small + QStringLiteral("localRecordFile/"));
        QCOMPARE(rowPath(2), stick + QStringLiteral("localRecordFile/"));
        QCOMPARE(rowPath(3), share + QStringLiteral("localRecordFile/"));
        QCOMPARE(model()->data(model()->index(0, 6), Qt::DisplayRole).toString(), QStringLiteral("3.000"));
        // 2 GiB free is all kept: the disk counts as full from the start.
        QCOMPARE(model()->data(model()->index(1, 6), Qt::DisplayRole).toString(), QStringLiteral("2.000"));
        QCOMPARE(model()->data(model()->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("8.000"));
        for (int row = 0; row < 4; ++row)
            QCOMPARE(model()->data(model()->index(row, 0), Qt::CheckStateRole).toInt(), 0);
        QCOMPARE(model()->currentRecordDiskPath(), QString());
    }

    // The file system of the user's data folder records into that folder, not at its root; on a first
    // start it is the current record disk, and once the operator saved a choice his choice holds.
    void dataFolderIsTheFirstStartsRecordDisk()
    {
        const QString other = m_disks->add(QStringLiteral("other"), 8192);
        m_disks->addFixed(QDir::homePath(), 65536, 32768);
        model()->reload();
        QString folder = Model_AppConfig::dataFolder();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        folder += QStringLiteral("localRecordFile/");
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(rowPath(0), other + QStringLiteral("localRecordFile/"));
        QCOMPARE(rowPath(1), folder);
        QCOMPARE(model()->data(model()->index(0, 0), Qt::CheckStateRole).toInt(), 0);
        QCOMPARE(model()->data(model()->index(1, 0), Qt::CheckStateRole).toInt(), 2);
        QCOMPARE(model()->currentRecordDiskPath(), folder);
        // The operator records on the other disk only.
        QVERIFY(model()->setData(model()->index(0, 0), 2, Qt::CheckStateRole));
        QVERIFY(model()->setData(model()->index(1, 0), 0, Qt::CheckStateRole));
        {
            QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
            QVERIFY(model()->SaveDiskChangeState());
        }
        model()->reload();
        QCOMPARE(model()->currentRecordDiskPath(), other + QStringLiteral("localRecordFile/"));
        QCOMPARE(model()->data(model()->index(1, 0), Qt::CheckStateRole).toInt(), 0);
    }

    void reservedSpace_data()
    {
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("system drive, below 3") << true << "2.5" << false << "3.000";
        QTest::newRow("system drive, 3") << true << "3" << true << "3.000";
        QTest::newRow("system drive, 4.25") << true << "4.25" << true << "4.250";
        QTest::newRow("above the free space") << false << "6" << false << "3.000";
        QTest::newRow("not a number") << false << "abc" << false << "3.000";
        QTest::newRow("other drive, 0") << false << "0" << true << "0.000";
    }
    void reservedSpace()
    {
        QFETCH(bool, system);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        if (system)
            m_disks->addSystem(20480, 5120);
        else
            m_disks->add(QStringLiteral("data"), 5120 + 1);
        model()->reload();
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->setData(model()->index(0, 6), typed, Qt::EditRole), accepted);
        QCOMPARE(model()->data(model()->index(0, 6), Qt::DisplayRole).toString(), shown);
    }

    // With rows 1 and 3 checked a save makes disk 1 current and disk 3 standing by; the settings keep
    // them for the next load, and a disk whose file system is gone by then is dropped.
    void saveAndReload()
    {
        const QString a = m_disks->add(QStringLiteral("a"), 4096);
        const QString b = m_disks->add(QStringLiteral("b"), 4096);
        const QString c = m_disks->add(QStringLiteral("c"), 4096);
        model()->reload();
        QSignalSpy header(model(), &kxLocalRecDiskModel::checkStateToHeaderView);
        QVERIFY(model()->setData(model()->index(0, 0), 2, Qt::CheckStateRole));
        QVERIFY(model()->setData(model()->index(2, 0), 2, Qt::CheckStateRole));
        QCOMPARE(header.last().at(0).toInt(), 1);
        QString changedTo;
        kxLocalRecDiskModel::RecordingLinks links;
        links.currentDiskChanged = [&changedTo](const QString &path) { changedTo = path; };
        model()->setRecordingLinks(links);
        {
            QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
            QVERIFY(model()->SaveDiskChangeState());
            QCOMPARE(model()->disks().at(0).status, 2);
            QCOMPARE(model()->disks().at(1).status, 0);
            QCOMPARE(model()->disks().at(2).status, 1);
        }
        model()->setRecordingLinks({});
        // The engine is told of the new current disk.
        QCOMPARE(changedTo, a + QStringLiteral("localRecordFile/"));
        QSettings &s = Model_AppConfig::settings();
        QCOMPARE(s.value(QStringLiteral("LocalRecordSaveMng/1/status")).toInt(), 2);
        QCOMPARE(s.value(QStringLiteral("LocalRecordSaveMng/3/status")).toInt(), 1);
        QCOMPARE(s.value(QStringLiteral("LocalRecordSaveMng/1/retainSize")).toString(),
                 QStringLiteral("3.000"));

        model()->reload();
        QCOMPARE(model()->currentRecordDiskPath(), a + QStringLiteral("localRecordFile/"));
        QCOMPARE(model()->data(model()->index(2, 0), Qt::CheckStateRole).toInt(), 2);
        QCOMPARE(model()->data(model()->index(1, 0), Qt::CheckStateRole).toInt(), 0);

        // The first disk's file system is gone at the next load.
        m_disks->remove(a);
        model()->reload();
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(rowPath(0), b + QStringLiteral("localRecordFile/"));
        QCOMPARE(rowPath(1), c + QStringLiteral("localRecordFile/"));
        QCOMPARE(model()->data(model()->index(1, 0), Qt::CheckStateRole).toInt(), 2);
        QCOMPARE(model()->currentRecordDiskPath(), QString());
    }

    // While a recording channel is online the current disk stays: a save that would move it is refused
    // (nothing stored, the engine not told); a save that keeps it goes through.
    void currentDiskStaysWhileRecording()
    {
        QString a, b;
        twoDisks(a, b);
        QStringList changedTo;
        kxLocalRecDiskModel::RecordingLinks links;
        links.recordingOnline = [] { return true; };
        links.currentDiskChanged = [&changedTo](const QString &path) { changedTo << path; };
        model()->setRecordingLinks(links);
        QVERIFY(model()->setData(model()->index(0, 0), 0, Qt::CheckStateRole));
        {
            QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
            QVERIFY(!model()->SaveDiskChangeState());
            QCOMPARE(model()->currentRecordDiskPath(), a + QStringLiteral("localRecordFile/"));
        }
        QCOMPARE(Model_AppConfig::settings().value(QStringLiteral("LocalRecordSaveMng/1/status")).toInt(), 2);
        QVERIFY(model()->setData(model()->index(0, 0), 2, Qt::CheckStateRole));
        {
            QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
            QVERIFY(model()->SaveDiskChangeState());
            QCOMPARE(model()->currentRecordDiskPath(), a + QStringLiteral("localRecordFile/"));
        }
        model()->setRecordingLinks({});
        QVERIFY(changedTo.isEmpty());
    }

    // The current disk fills up: it is demoted and the next disk with room becomes current; the engine
    // is told the new path. When no disk has room, every run says so with an empty path.
    void switchesToTheNextDisk()
    {
        QString a, b;
        twoDisks(a, b);
        setRetention(-1);
        QSignalSpy changes(kxLocalDiskMng::instance(), &kxLocalDiskMng::diskPathChange);
        kxLocalDiskMng::instance()->run();
        QCOMPARE(changes.count(), 0);
        m_disks->resize(a, 5);
        kxLocalDiskMng::instance()->run();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.last().at(0).toString(), b + QStringLiteral("localRecordFile/"));
        {
            QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
            QCOMPARE(model()->currentRecordDiskPath(), b + QStringLiteral("localRecordFile/"));
        }
        // Both full, nothing may be deleted: every run reports that no disk has room.
        m_disks->resize(b, 5);
        kxLocalDiskMng::instance()->run();
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().at(0).toString(), QString());
        kxLocalDiskMng::instance()->run();
        QCOMPARE(changes.count(), 3);
    }

    // Every disk full with "overwrite": each run deletes the oldest finished recordings, one per
    // started channel, first the ones a crash left without an end time; the file being written is never
    // deleted, a row whose file is not a recording loses its row but not the file, and the emptied day
    // goes with its folder. As long as something is deleted, recording is not stopped.
    void overwritesTheOldest()
    {
        QString a, b;
        twoDisks(a, b);
        m_disks->resize(a, 5);
        m_disks->resize(b, 5);
        setRetention(0);
        const QString folder = a + QStringLiteral("localRecordFile/");
        const QDate old = QDate::currentDate().addDays(-3);
        const QString crashed =
            addRecording(folder, old, QStringLiteral("7_x_crashed.rf"), 200 * 1024, false);
        const QString first = addRecording(folder, old, QStringLiteral("7_x_1.rf"), 1000, true);
        const QString stranger =
            addRecording(folder, old, QStringLiteral("notes.txt"), 1000, true, QTime(2, 0));
        const QString open =
            addRecording(folder, QDate::currentDate(), QStringLiteral("7_x_open.rf"), 300 * 1024, false);
        m_open << open;
        QSignalSpy changes(kxLocalDiskMng::instance(), &kxLocalDiskMng::diskPathChange);

        kxLocalDiskMng::instance()->run();
        QVERIFY(!QFile::exists(crashed));
        QVERIFY(QFile::exists(first));
        QCOMPARE(rows(old), 2);
        QCOMPARE(changes.count(), 0);

        kxLocalDiskMng::instance()->run();
        QVERIFY(!QFile::exists(first));
        kxLocalDiskMng::instance()->run();
        // Not a recording: the file stays, its row goes, and with it the emptied day table.
        QVERIFY(QFile::exists(stranger));
        QCOMPARE(rows(old), -1);
        QCOMPARE(changes.count(), 0);

        // Only today's open file is left: nothing may go, so recording has no room.
        kxLocalDiskMng::instance()->run();
        QVERIFY(QFile::exists(open));
        QCOMPARE(rows(QDate::currentDate()), 1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.last().at(0).toString(), QString());
    }

    // Keeping N days: a day older than N days loses its finished recordings, its table and its folder;
    // a day exactly N days old is kept until the next day; today's file being written stays.
    void retentionDeletesOldDays()
    {
        QString a, b;
        twoDisks(a, b);
        setRetention(3);
        const QString folder = a + QStringLiteral("localRecordFile/");
        const QDate old = QDate::currentDate().addDays(-5);
        const QDate kept = QDate::currentDate().addDays(-3);
        const QString oldFile = addRecording(folder, old, QStringLiteral("7_x_1.rf"), 1000, true);
        addRecording(folder, old, QStringLiteral("7_x_2.rf"), 1000, true);
        const QString keptFile = addRecording(folder, kept, QStringLiteral("7_x_3.rf"), 1000, true);
        const QString open =
            addRecording(folder, QDate::currentDate(), QStringLiteral("7_x_4.rf"), 1000, false);
        m_open << open;
        QSignalSpy changes(kxLocalDiskMng::instance(), &kxLocalDiskMng::diskPathChange);
        for (int run = 0; run < 4; ++run)
            kxLocalDiskMng::instance()->run();
        QVERIFY(!QFile::exists(oldFile));
        QCOMPARE(rows(old), -1);
        QVERIFY(!QDir(folder + old.toString(QStringLiteral("yyyyMMdd"))).exists());
        QVERIFY(QFile::exists(keptFile));
        QCOMPARE(rows(kept), 1);
        QVERIFY(QFile::exists(open));
        QCOMPARE(changes.count(), 0);
    }
};

KX_TEST(TstRecordDisks)
#include "tst_record_disks.moc"
