#include "kx_test.h"
#include "pane_fixture.h"
#include "record_file_check.h"

#include "app/model_app_config.h"
#include "device/events/q_dev_data_event.h"
#include "files/media_file_names.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "localrecord/kx_local_record_strategy.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_rec_models.h"

#include <QDir>
#include <QDirIterator>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// A device of the given kind for the file-name cases.
class KindHooks : public TreeHooks {
public:
    DeviceIteminfo *findDevice(qint64) const override { return device.get(); }
    std::unique_ptr<DeviceIteminfo> device = std::make_unique<DeviceIteminfo>(false);
};

QStringList recordFiles(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.rf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

}  // namespace

// The recording engine against the simulated world: four channels of a recorder recorded from their
// live streams into record files with their index rows, file switches, changes of record disk, the
// stop job.
class TstRecordingEngine : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    QTemporaryDir m_texts;
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<localrecordscheduleModelMng> m_strategies;
    KXLocalRecordStrategy *m_strategy = nullptr;
    QString m_diskA;
    QString m_diskB;
    QDateTime m_now;

    KXLocalRecordOperator *engine() { return KXLocalRecordOperator::instance(); }
    LocalRecOperatModel *table() { return LocalRecOperatModel::instance(); }

    QList<kxChannelData *> recorderChannels()
    {
        QList<kxChannelData *> out;
        for (LiveChannel *c : m_world->channelsOf(m_world->device(QStringLiteral("10.9.1.20"))))
            out << c->record();
        return out;
    }

    void check()
    {
        QMutexLocker lock(&table()->mutex());
        engine()->checkAllChannels();
    }

    int rowCount(const QString &table, const QString &where = QString())
    {
        return m_store->value(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, where)).toInt();
    }

    QString dayTable() const
    {
        return QStringLiteral("TLocalRecordFileInfo_") + m_now.date().toString(QStringLiteral("yyyyMMdd"));
    }

    // Starts the four channels on disk A and lets them write for a while.
    void startFour(int writeMs = 2500)
    {
        for (kxChannelData *channel : recorderChannels()) {
            channel->m_nRecordPlanId = int(m_strategy->ID);
            channel->m_nRecordCheck = Qt::Checked;
            engine()->addRecordChannel(channel, KXLocalRecordOperator::Added);
        }
        table()->startCheckedChannels(m_diskA);
        check();
        QTest::qWait(writeMs);
    }

private slots:
    void initTestCase()
    {
        storetest::loadNumberedTexts(m_texts.path());
        panetest::useAdministrator();
    }

    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_world.reset(new panetest::World);
        QVERIFY(panetest::startWorld(*m_world, {QStringLiteral("10.9.1.20")}));
        m_strategies.reset(new localrecordscheduleModelMng);
        Model_ServiceLocator::registerService(m_strategies.get());
        m_strategy = m_strategies->addStrategy(QStringLiteral("Plan-1"));
        QVERIFY(m_strategy);
        m_strategy->plan.fill(char(1));
        m_strategy->switchFileTime = 30;
        m_diskA = m_store->dir.filePath(QStringLiteral("diskA/localRecordFile/"));
        m_diskB = m_store->dir.filePath(QStringLiteral("diskB/localRecordFile/"));
        // The engine's clock stands at a fixed hour of today: far enough from midnight that the
        // minutes a test moves it on never pass into the next day unless the test says so.
        m_now = QDateTime(QDate::currentDate(), QTime(10, 0));
        engine()->setClock([this] { return m_now; });
        Model_AppConfig::instance().writeSetting(AppSetting::RecordType, 0);
    }

    void cleanup()
    {
        for (kxChannelData *channel : recorderChannels())
            engine()->removeRecordChannel(channel);
        {
            QMutexLocker lock(&table()->mutex());
            engine()->clear();
        }
        table()->clear();
        LocalRecShowModel::instance()->clear();
        engine()->setClock({});
        Model_ServiceLocator::registerService<localrecordscheduleModelMng>(nullptr);
        m_strategies.reset();
        m_world.reset();
        m_store.reset();
    }

    void fileNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("recordType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Dahua, mp4") << 2 << 2 << "rec"
                                    << "rec/20240506/12_Front_door_20240506070809_dh.mp4";
        QTest::newRow("Hikvision, avi") << 1 << 1 << "rec/"
                                        << "rec/20240506/12_Front_door_20240506070809_hik.avi";
        QTest::newRow("own, record file") << 0 << 0 << "rec"
                                          << "rec/20240506/12_Front_door_20240506070809.rf";
        QTest::newRow("unknown file type") << 0 << 3 << "rec"
                                           << "";
        QTest::newRow("no record path") << 0 << 0 << ""
                                        << "";
    }
    void fileNames()
    {
        QFETCH(int, kind);
        QFETCH(int, recordType);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        KindHooks hooks;
        hooks.device->FactoryType = DeviceKind(kind);
        TreeHooks::install(&hooks);
        kxChannelData channel;
        channel.m_nId = 12;
        channel.setName(QStringLiteral("Front/door:\"x\"").left(10));
        const QString root = m_store->dir.path() + QLatin1Char('/');
        const QString made =
            KXLocalRecordOperator::makeRecordFileName(&channel, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)),
                                                      path.isEmpty() ? path : root + path, recordType);
        TreeHooks::install(&m_world->hooks);
        QCOMPARE(made, expected.isEmpty() ? expected : root + expected);
        if (!expected.isEmpty())
            QVERIFY(QFileInfo(made).dir().exists());
    }

    void planBytes_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("byte");
        QTest::newRow("Sunday 08:29:59") << QDateTime(QDate(2024, 5, 5), QTime(8, 29, 59)) << 16;
        QTest::newRow("Sunday 08:30") << QDateTime(QDate(2024, 5, 5), QTime(8, 30)) << 17;
        QTest::newRow("Monday 00:00") << QDateTime(QDate(2024, 5, 6), QTime(0, 0)) << 48;
        QTest::newRow("Saturday 23:59") << QDateTime(QDate(2024, 5, 11), QTime(23, 59)) << 335;
    }
    void planBytes()
    {
        QFETCH(QDateTime, time);
        QFETCH(int, byte);
        KXLocalRecordStrategy strategy;
        strategy.plan[byte] = char(1);
        QVERIFY(KXLocalRecordOperator::insidePlan(&strategy, time));
        QVERIFY(!KXLocalRecordOperator::insidePlan(&strategy, time.addSecs(-1800)));
        // Only bit 0 records.
        strategy.plan[byte] = char(2);
        QVERIFY(!KXLocalRecordOperator::insidePlan(&strategy, time));
        // A strategy that is not of the weekly plan never records.
        strategy.plan[byte] = char(1);
        strategy.RecordType = 1;
        QVERIFY(!KXLocalRecordOperator::insidePlan(&strategy, time));
        QVERIFY(!KXLocalRecordOperator::insidePlan(nullptr, time));
    }

    // A pass holds the table's mutex while it talks to a device or waits for the SQL worker. A stream
    // status that reaches the engine meanwhile, and the status report it makes, are handled at once on
    // the GUI thread and shown in the table: the window does not wait for the pass to end.
    void streamStatusDoesNotWaitForAPass()
    {
        kxChannelData *channel = recorderChannels().first();
        channel->m_nRecordPlanId = int(m_strategy->ID);
        channel->m_nRecordCheck = Qt::Checked;
        engine()->addRecordChannel(channel, KXLocalRecordOperator::Added);
        table()->startCheckedChannels(m_diskA);
        QVERIFY(QTest::qWaitFor(
            [&] {
                check();
                return engine()->isWriting(channel);
            },
            10000));
        // A pass held up in a device call: it keeps the mutex until it is let go (bounded, so that a
        // window that waits for it fails the test instead of hanging it).
        QSemaphore holding;
        QSemaphore letGo;
        std::atomic<bool> held{false};
        std::thread pass([&] {
            QMutexLocker lock(&table()->mutex());
            held = true;
            holding.release();
            letGo.tryAcquire(1, 30000);
            held = false;
        });
        QCoreApplication::sendPostedEvents(table(), QEvent::MetaCall);
        table()->setStatus(channel, KXLocalRecordOperator::StartRequested);
        holding.acquire();
        QSignalSpy status(engine(), &KXLocalRecordOperator::localRecordStatusChanegeReq);
        QDevDataEvent frames(1003, "{\"status\":\"network frame arrieved\"}", channel);
        QCoreApplication::sendEvent(engine(), &frames);
        // The report reaches the table queued, as every report of the engine does.
        QCoreApplication::sendPostedEvents(table(), QEvent::MetaCall);
        const int shown = table()->status(channel);
        const bool handledWhileHeld = held;
        letGo.release();
        pass.join();
        QVERIFY(handledWhileHeld);
        QVERIFY(!status.isEmpty());
        QCOMPARE(status.first().at(0).value<kxChannelData *>(), channel);
        QCOMPARE(status.first().at(1).toInt(), int(KXLocalRecordOperator::Writing));
        QCOMPARE(shown, int(KXLocalRecordOperator::Writing));
    }

    // Four started channels write their live streams into record files, each with an open index row;
    // the stop job closes every file and completes its row with the span of its frames, and every frame
    // of the files decodes.
    void recordsFourChannelsAndStops()
    {
        startFour();
        const QStringList files = recordFiles(m_diskA);
        QCOMPARE(files.size(), 4);
        QCOMPARE(engine()->openFiles().size(), 4);
        QCOMPARE(rowCount(dayTable()), 4);
        QCOMPARE(rowCount(dayTable(), QStringLiteral("WHERE EndTime = ''")), 4);
        QTRY_COMPARE_WITH_TIMEOUT(table()->status(recorderChannels().first()),
                                  int(KXLocalRecordOperator::Writing), 5000);

        QSignalSpy done(table(), &LocalRecOperatModel::StopRecordComplete);
        engine()->stopJob(false);
        QCOMPARE(done.count(), 1);
        QVERIFY(engine()->openFiles().isEmpty());
        QCOMPARE(rowCount(dayTable(), QStringLiteral("WHERE EndTime = '' OR StartTime = ''")), 0);
        for (kxChannelData *channel : recorderChannels())
            QVERIFY(!channel->m_bRecordStart);
        for (const QString &path : files) {
            const recordtest::FileCheck seen = recordtest::checkRecordFile(path);
            QVERIFY2(seen.videoFrames > 5, qPrintable(path));
            QCOMPARE(seen.decoded, seen.videoFrames);
        }
    }

    // The switch time and midnight each start a new file on the same stream; the closed file's row
    // is complete.
    void switchesFiles_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("nextDay");
        QTest::addColumn<int>("files");
        QTest::newRow("before the switch time") << 29 << false << 1;
        QTest::newRow("at the switch time") << 30 << false << 2;
        QTest::newRow("after midnight") << 1 << true << 2;
    }
    void switchesFiles()
    {
        QFETCH(int, minutes);
        QFETCH(bool, nextDay);
        QFETCH(int, files);
        // One channel is enough here.
        kxChannelData *channel = recorderChannels().first();
        channel->m_nRecordPlanId = int(m_strategy->ID);
        channel->m_nRecordCheck = Qt::Checked;
        engine()->addRecordChannel(channel, KXLocalRecordOperator::Added);
        table()->startCheckedChannels(m_diskA);
        check();
        QTest::qWait(1200);
        const QString firstDay = dayTable();
        m_now = nextDay ? QDateTime(m_now.date().addDays(1), QTime(0, 0, 5)) : m_now.addSecs(minutes * 60);
        check();
        QCOMPARE(recordFiles(m_diskA).size(), files);
        QCOMPARE(engine()->openFiles().size(), 1);
        if (files == 2) {
            QCOMPARE(rowCount(firstDay, QStringLiteral("WHERE EndTime <> ''")), 1);
            QVERIFY(engine()->openFiles().first().contains(m_now.toString(QStringLiteral("yyyyMMddhhmmss"))));
        }
    }

    // A new record disk while channels write: each file is closed with its row and the channel goes on
    // writing on the new disk, still started.
    void diskChangeKeepsRecording()
    {
        startFour(1500);
        engine()->onDiskPathChange(m_diskB);
        QCOMPARE(recordFiles(m_diskB).size(), 4);
        QCOMPARE(engine()->openFiles().size(), 4);
        for (const QString &open : engine()->openFiles())
            QVERIFY(open.startsWith(m_diskB));
        QCOMPARE(rowCount(dayTable(), QStringLiteral("WHERE EndTime <> ''")), 4);
        for (kxChannelData *channel : recorderChannels())
            QVERIFY(channel->m_bRecordStart);
        QTest::qWait(1500);
        engine()->stopJob(false);
        for (const QString &path : recordFiles(m_diskB))
            QVERIFY(recordtest::checkRecordFile(path).videoFrames > 3);
    }

    // Every disk full: the writing channels stop with status 5, lose their started flag and the notice
    // comes; the record path stays.
    void allDisksFullStops()
    {
        startFour(1200);
        QSignalSpy full(engine(), &KXLocalRecordOperator::SigMsgDiskFull);
        engine()->onDiskPathChange(QString());
        QCOMPARE(full.count(), 1);
        QVERIFY(engine()->openFiles().isEmpty());
        QCOMPARE(table()->recordPath(), m_diskA);
        QCOMPARE(rowCount(dayTable(), QStringLiteral("WHERE EndTime = ''")), 0);
        for (kxChannelData *channel : recorderChannels()) {
            QVERIFY(!channel->m_bRecordStart);
            QTRY_COMPARE_WITH_TIMEOUT(table()->status(channel), int(KXLocalRecordOperator::DisksFull), 5000);
        }
    }

    // A plan that does not record now stops the file; the channel stays started.
    void outsidePlanStops()
    {
        startFour(800);
        m_strategy->plan.fill('\0');
        check();
        QVERIFY(engine()->openFiles().isEmpty());
        for (kxChannelData *channel : recorderChannels()) {
            QVERIFY(channel->m_bRecordStart);
            QTRY_COMPARE_WITH_TIMEOUT(table()->status(channel), int(KXLocalRecordOperator::OutsidePlan),
                                      5000);
        }
        QCOMPARE(rowCount(dayTable(), QStringLiteral("WHERE EndTime = ''")), 0);
    }

    // The shut-down's stop job on the engine's own thread: the flags are saved, every stream ends
    // (an unchecked channel's too), the thread ends and recThreadStop follows.
    void shutDownStopsEveryStream()
    {
        startFour(1000);
        // One channel is unchecked but writes on.
        recorderChannels().first()->m_nRecordCheck = 0;
        QVERIFY(m_store->exec({QStringLiteral("DELETE FROM TLocalRecordSchedule"),
                               QStringLiteral("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, "
                                              "IsChecked, IsStart) VALUES(%1, %2, 0, 0)")
                                   .arg(recorderChannels().last()->m_nId)
                                   .arg(m_strategy->ID)}));
        engine()->start();
        QSignalSpy stopped(table(), &LocalRecOperatModel::recThreadStop);
        engine()->postStopJob(true);
        QVERIFY(stopped.wait(15000));
        QVERIFY(QTest::qWaitFor([this] { return !engine()->jobThread()->thread()->isRunning(); }, 10000));
        QVERIFY(engine()->openFiles().isEmpty());
        QCOMPARE(rowCount(dayTable(), QStringLiteral("WHERE EndTime = ''")), 0);
        QCOMPARE(m_store->value(QStringLiteral("SELECT IsChecked || IsStart FROM TLocalRecordSchedule"))
                     .toString(),
                 QStringLiteral("11"));
    }
};

KX_TEST(TstRecordingEngine)
#include "tst_recording_engine.moc"
