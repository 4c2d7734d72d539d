/*
 * Feeds hand-built alarms to the shared alarm_tablemodel and checks what comes out: the records,
 * the table rows, the signals, the log rows and the sounds. alarm() builds an input, device() its
 * source, and add() passes both on and reports how the record count moved. The list is one
 * instance for all tests, so init() and cleanup() empty it and put its filter and sort order back
 * around each of them. Linkage and sound go through functions the list lets a caller replace, and
 * the fixture's versions only note the call in m_linked and m_played.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/alarm_tablemodel.h"
#include "alarms/kx_channel_alarm.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "widgets/model_msg_helper.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

#include <memory>

namespace alarmtest {

// State 1 is a start and 0 an end; channels count from 0. Alarms built without a time share one
// fixed moment, which panelShowsNewestFirstWithItsTexts expects to read in the table.
AlarmCache alarm(int type, int channel, int state,
                 const QDateTime &at = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)))
{
    AlarmCache cache;
    cache.type = type;
    cache.chNo = quint64(channel);
    cache.state = state;
    cache.AlarmTime = packAlarmTime(at);
    return cache;
}

}  // namespace alarmtest

using namespace alarmtest;

// The alarm list: open alarms, repeats and orphan ends, the 500-record cap, the type filter, the
// linkage and sound decisions, and the panel table a person reads.
class TstAlarmList : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<DeviceIteminfo> m_camera;
    QStringList m_played;
    QList<quint64> m_linked;
    // Counts on through the whole run, so no two devices made by device() share an id. Open alarms
    // are looked up by channel id and type, and the channel id contains the device id: with an id
    // used twice, an alarm left open by one test could make the next test's first start look like
    // a repeat.
    static int s_nextDevice;
    // The list's own clock while a test runs a false one; empty until a test saves it. Once set it
    // stays set, so later cleanups put the same function back, which changes nothing.
    std::function<qint64()> m_steadyClock;

    alarm_tablemodel *list() { return alarm_tablemodel::instance(); }

    // Channel numbers run from 0 while the names run from 1: number 3 is "CH4". The caller owns
    // the device.
    std::unique_ptr<DeviceIteminfo> device(const QString &name, int channels, int deviceType)
    {
        auto item = std::make_unique<DeviceIteminfo>(false);
        item->ID = ++s_nextDevice;
        item->Name = name;
        item->deviceType = DeviceType(deviceType);
        for (int n = 0; n < channels; ++n)
            item->channels.append(DevChannelInfo{n, QStringLiteral("CH%1").arg(n + 1), 1, 0});
        return item;
    }
    // Whether the alarm log holds `rows` rows once the queued ones are written (a batch per flush).
    bool rowsWritten(int rows)
    {
        // Each poll also flushes, so the wait itself moves the queued rows into the table. The
        // wait ends as soon as there are enough rows or too many, and the exact comparison
        // afterwards then rejects a surplus.
        int written = -1;
        (void)QTest::qWaitFor(
            [&] {
                m_store->flush();
                written = m_store->value("SELECT COUNT(*) FROM TAlarmLog").toInt();
                return written >= rows;
            },
            30000);
        if (written != rows)
            qWarning("%d alarm-log rows, %d expected", written, rows);
        return written == rows;
    }
    // The device id fills the part above the low 16 bits: device 1001, channel 3 gives 1001 *
    // 65536 + 3 = 65601539. The cast comes before the multiplication so that the product is formed
    // in 64 bits. The stale-alarm test splits the id again with / and % 65536.
    quint64 channelId(const DeviceIteminfo &item, int number)
    {
        return quint64(item.ID) * 65536 + quint64(number);
    }
    // Without such a row a channel has no linkage settings for that type. Nothing here takes the
    // row out again, so a test should call this for a device of its own, as
    // linkageAndSoundFollowTheRow does for each data row.
    void linkageRow(quint64 channel, int type, bool sound, int intelligentBits = 0)
    {
        auto *row = new KXChannelAlarmConfig;
        row->ChannelID = channel;
        row->AlarmType = type;
        row->TriggerSound = sound;
        row->IntelligentBit = intelligentBits;
        kxChannelAlarm::addConfigs({row});
    }
    // Returns 1 for a kept alarm and 0 for a dropped one, but only below the cap: on a full list a
    // kept alarm pushes the oldest out and the difference is 0 as well. The statement starts as
    // "untouched", so a caller can see that a dropped alarm wrote nothing into it. The statement
    // is handed out, not run, so add() itself puts no row into the log.
    int add(DeviceIteminfo &item, const AlarmCache &cache, SqlStatement *sqlOut = nullptr)
    {
        SqlStatement sql("untouched");
        const int before = list()->alarms().size();
        list()->addAlarm(&item, cache, sql);
        if (sqlOut)
            *sqlOut = sql;
        return list()->alarms().size() - before;
    }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(QDir::tempPath()); }
    void init()
    {
        m_store.reset(new storetest::TempStore);
        deviceLoginMode() = 0;
        m_recorder = device("NVR", 4, 3);
        m_camera = device("Cam", 1, 4);
        list()->clearAllAlarms();
        // The filter is compared with a record's linkageType(), not with its raw type. Type 6 is
        // therefore not in this set, yet the panel test gets a row for it: a line crossing goes by
        // the linkage type 4.
        list()->setVisibleTypes({0, 1, 2, 4, 9, 5, 8, 16});
        // Sound is always allowed here, so the sound tests depend only on the alarm and its
        // linkage row.
        list()->canPlaySound = [] { return true; };
        m_played.clear();
        list()->playSound = [this](const QString &file) { m_played << file; };
        m_linked.clear();
        list()->runLinkage = [this](const AlarmChannel &channel, KXChannelAlarmConfig *, alarm_modelitem *) {
            m_linked << channel.id;
        };
        list()->delayalarm();
    }
    void cleanup()
    {
        // Column -1 is the order of arrival. Left out, a column sorted by one test would still
        // order the rows of the next, and checks that expect the newest alarm in row 0 would fail.
        list()->itemModel()->sort(-1);
        list()->runLinkage = nullptr;
        // The false clock and the channel lookup of the stale-alarm test capture that test's
        // locals by reference, and these are gone by now. Both must be replaced before anything
        // asks the list for the time or a channel again.
        if (m_steadyClock)
            list()->clockMs = m_steadyClock;
        alarmChannelSource().byId = nullptr;
        list()->clearAllAlarms();
        m_recorder.reset();
        m_camera.reset();
        m_store.reset();
    }

    void repeatedStartsAndOrphanEndsAreDropped()
    {
        // Counts the kept alarms from outside: of the five adds before the check, the start, its
        // end and the second start are kept and send one signal each, while the orphan end and the
        // repeat send none.
        QSignalSpy emap(list(), &alarm_tablemodel::sendAlarmInfoForEmap);
        SqlStatement sql;
        QCOMPARE(add(*m_recorder, alarm(1, 0, 0), &sql), 0);  // an end without a start
        QCOMPARE(sql.text, QString("untouched"));
        QCOMPARE(add(*m_recorder, alarm(1, 0, 1), &sql), 1);
        QVERIFY(!sql.text.isEmpty());
        QVERIFY(list()->isOpen(channelId(*m_recorder, 0), 1));
        QCOMPARE(add(*m_recorder, alarm(1, 0, 1)), 0);  // still open
        QCOMPARE(add(*m_recorder, alarm(1, 0, 0)), 1);  // the end
        QVERIFY(!list()->isOpen(channelId(*m_recorder, 0), 1));
        QCOMPARE(add(*m_recorder, alarm(1, 0, 1)), 1);  // a new start
        QCOMPARE(emap.size(), 3);
        QCOMPARE(add(*m_recorder, alarm(1, 9, 1)), 0);  // no such channel
    }

    // A storm leaves many alarms open: the 16 s job ends exactly those open 32 s or more, oldest
    // first, a slice at a time; alarms ended or opened again meanwhile are not ended by it, one whose
    // channel is not found stays open for the next pass, and every end row reaches the database.
    void staleAlarmsEndOldestFirstInSlices()
    {
        m_steadyClock = list()->clockMs;
        qint64 now = 1000000;
        list()->clockMs = [&now] { return now; };
        constexpr int kChannels = 240;
        std::unique_ptr<DeviceIteminfo> recorder = device("Storm", kChannels, 3);
        quint64 hidden = 0;
        // Lets the pass find a channel from its id alone. It answers only for this recorder, and
        // reports the channel in `hidden` as not found. Because `hidden` is captured by reference,
        // changing it later hides a channel or brings it back without a new function.
        alarmChannelSource().byId = [&](quint64 id, AlarmChannel &out) {
            return id != hidden && quint64(recorder->ID) == id / 65536 &&
                   findAlarmChannel(recorder.get(), id % 65536, out);
        };
        // Arrivals 100 ms apart, channels not in the order of their ids.
        const auto channelAt = [](int i) { return (i * 97) % kChannels; };
        // 97 and 240 have no common factor, so the 240 values of i reach 240 different channels
        // and no start is taken for a repeat. The order begins 0, 97, 194, 51, so a pass that went
        // by channel id instead of age would give a different list.
        for (int i = 0; i < kChannels; ++i) {
            now = 1000000 + i * 100;
            QCOMPARE(add(*recorder, alarm(1, channelAt(i), 1)), 1);
        }
        now = 1000000 + kChannels * 100;
        QCOMPARE(add(*recorder, alarm(1, channelAt(3), 0)), 1);   // ended by the device
        QCOMPARE(add(*recorder, alarm(1, channelAt(10), 0)), 1);  // ended and opened again:
        QCOMPARE(add(*recorder, alarm(1, channelAt(10), 1)), 1);  // not stale
        hidden = channelId(*recorder, channelAt(5));
        // Openings 0 to 200 are 32 s old or more, 201 and later are not.
        now = 1000000 + 200 * 100 + 32000;
        // The clock now stands at 1052000. Opening 200 came at 1020000 and is exactly 32000 ms
        // old, which already counts as stale; opening 201 is 31900 ms old and does not. Channel
        // 10's second start came at 1024000, so it is 28000 ms old. Without 3, 5 and 10, 198 of
        // the 201 openings are left, in the order they arrived.
        QList<quint64> expected;
        for (int i = 0; i <= 200; ++i) {
            if (i != 3 && i != 5 && i != 10)
                expected << channelId(*recorder, channelAt(i));
        }

        // Filled only from here on, after the device's own ends for openings 3 and 10, so it holds
        // just what the pass ends. The signal is sent for starts too, hence the test on state 0.
        QList<quint64> ended;
        // Disconnected with the scope, also when a check fails.
        QObject scope;
        connect(list(), &alarm_tablemodel::sendAlarmInfoForEmap, &scope,
                [&](alarm_modelitem *record, qulonglong channel) {
                    if (record->state == 0)
                        ended << channel;
                });
        list()->endStaleAlarms();
        // One slice is done inside the call and the rest needs the event loop, which does not run
        // between the call and this check. The count must therefore still be short of 198 and the
        // job still under way; the wait below lets it finish.
        QVERIFY2(ended.size() < expected.size(), "the first slice ended every stale alarm");
        QVERIFY(list()->endingStaleAlarms());
        QVERIFY(QTest::qWaitFor([&] { return !list()->endingStaleAlarms(); }, 30000));
        QCOMPARE(ended, expected);
        for (int i = 0; i < kChannels; ++i) {
            // Three reasons to be open: 5 because its channel was not found, 10 because it was
            // opened again, and those above 200 because they are too young. Opening 3 is closed,
            // though by the device and not by the pass.
            const bool open = i == 5 || i == 10 || i > 200;
            QVERIFY2(list()->isOpen(channelId(*recorder, channelAt(i)), 1) == open,
                     qPrintable(QString::number(i)));
        }
        // The starts and the device's ends went through add(), which runs no statement, so the log
        // holds only the rows the pass wrote itself: 198 now, 199 after the second pass.
        QVERIFY(rowsWritten(expected.size()));

        // Its channel back, the kept alarm is ended by the next pass, and only it.
        hidden = 0;
        ended.clear();
        // The clock has not moved, so openings 201 and later are still too young. Opening 5, made
        // at 1000500, is the only stale one left.
        list()->endStaleAlarms();
        QVERIFY(QTest::qWaitFor([&] { return !list()->endingStaleAlarms(); }, 30000));
        QCOMPARE(ended, QList<quint64>{channelId(*recorder, channelAt(5))});
        QVERIFY(rowsWritten(expected.size() + 1));
    }

    void panelShowsNewestFirstWithItsTexts()
    {
        alarm_tableview table;
        table.setModel(list()->itemModel());
        // Both alarms carry the same time, so the newest row on top can only come from the order
        // of arrival.
        add(*m_recorder, alarm(0, 1, 1));
        add(*m_camera, alarm(6, 0, 0));  // a camera's line crossing always starts
        QCOMPARE(table.model()->rowCount(), 2);
        const QStringList newest = table.rowTexts(0);
        QCOMPARE(newest.at(0), QString("2026-03-04 05:06:07"));
        QCOMPARE(newest.at(1), QString("Cam CH1"));
        QCOMPARE(newest.at(2), storetest::t(111));
        QCOMPARE(newest.at(3), storetest::t(120));
        QCOMPARE(newest.at(4), storetest::t(152));
        QCOMPARE(table.rowTexts(1).mid(1, 3), (QStringList{"NVR CH2", storetest::t(148), storetest::t(147)}));
        // The row leads to its record by number, not by pointer.
        const quint64 serial = table.model()->index(1, 0).data(alarm_tablemodel::kRecordRole).toULongLong();
        // A row can outlive its record for a moment. Looking it up by serial then gives null,
        // where a kept pointer would lead to a deleted record.
        QVERIFY(list()->recordBySerial(serial));
        list()->clearAllAlarms();
        QVERIFY(!list()->recordBySerial(serial));
        QCOMPARE(table.model()->rowCount(), 0);
        QCOMPARE(table.model()->columnCount(), 6);
    }

    // The snapshot and recording cells follow their record: the file's name, drawn blue, once it is
    // there; the other cells keep the default colour.
    void snapshotAndRecordingCellsNameTheirFiles()
    {
        alarm_tableview table;
        table.setModel(list()->itemModel());
        add(*m_recorder, alarm(0, 1, 1));
        QCOMPARE(table.rowTexts(0).at(4), storetest::t(152));
        // alarms() runs oldest first and the table newest first, so last() is the record behind
        // row 0.
        alarm_modelitem *record = list()->alarms().last();
        record->RecUpdataTab(QStringLiteral("/pictures/NVR/CH2_0101.jpg"));
        record->setRecordResult(QStringLiteral("/records/NVR/CH2_0101.mp4"), true);
        QCOMPARE(table.rowTexts(0).mid(4), (QStringList{"CH2_0101.jpg", "CH2_0101.mp4"}));
        QCOMPARE(table.model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0x5c, 0xa8, 0xff));
        QCOMPARE(table.model()->index(0, 5).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0x5c, 0xa8, 0xff));
        QVERIFY(!table.model()->index(0, 1).data(Qt::ForegroundRole).isValid());
        QCOMPARE(table.model()->headerData(0, Qt::Horizontal).toString(), storetest::t(11));
    }

    // A result redraws its own row: the table is not reset (a storm with snapshots reset it per
    // alarm), rows below keep their place, and a result for a record the cap dropped changes nothing.
    void aResultRedrawsOnlyItsRow()
    {
        for (int i = 0; i < 3; ++i)
            add(*m_recorder, alarm(0, i, 1, QDateTime(QDate(2026, 5, 1), QTime(8, 0)).addSecs(i)));
        QAbstractItemModel *rows = list()->itemModel();
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        // With three records, index 1 is the middle in both directions, so the record at 1 is also
        // row 1. The signal must name that row and reach to the last column.
        alarm_modelitem *middle = list()->alarms().at(1);
        middle->RecUpdataTab(QStringLiteral("/pictures/NVR/CH2_0102.jpg"));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().column(), rows->columnCount() - 1);
        QCOMPARE(rows->index(1, 4).data().toString(), QString("CH2_0102.jpg"));
        QCOMPARE(rows->index(0, 4).data().toString(), storetest::t(152));
        middle->setRecordResult(QStringLiteral("/records/NVR/CH2_0102.mp4"), true);
        QCOMPARE(rows->index(1, 5).data().toString(), QString("CH2_0102.mp4"));
        QCOMPARE(reset.count(), 0);
        list()->clearAllAlarms();
        // A record of its own, never added to the list. Its result has to look for a row by
        // serial, find none and send no change.
        alarm_modelitem orphan(m_recorder.get(), alarm(0, 0, 1));
        orphan.serial = 999999;
        changed.clear();
        orphan.RecUpdataTab(QStringLiteral("/pictures/NVR/none.jpg"));
        QCOMPARE(changed.count(), 0);
    }

    // A click on a header sorts the rows by that column; a new row takes its place in that order, a
    // filter change keeps it, and a deleted device's rows leave. Column -1 is the order of arrival.
    void sortedRowsStaySorted()
    {
        QAbstractItemModel *rows = list()->itemModel();
        // Checks the model's signals and indexes through each insertion, sort and removal below,
        // and fails the test when they do not agree with the rows.
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto column = [rows](int c) {
            QStringList texts;
            for (int r = 0; r < rows->rowCount(); ++r)
                texts << rows->index(r, c).data().toString();
            return texts;
        };
        const QDateTime at(QDate(2026, 6, 1), QTime(9, 0));
        add(*m_recorder, alarm(0, 2, 1, at));
        add(*m_camera, alarm(0, 0, 1, at.addSecs(1)));
        add(*m_recorder, alarm(0, 0, 1, at.addSecs(2)));
        QCOMPARE(column(1), QStringList({"NVR CH1", "Cam CH1", "NVR CH3"}));
        rows->sort(1, Qt::AscendingOrder);
        QCOMPARE(column(1), QStringList({"Cam CH1", "NVR CH1", "NVR CH3"}));
        add(*m_recorder, alarm(0, 1, 1, at.addSecs(3)));
        QCOMPARE(column(1), QStringList({"Cam CH1", "NVR CH1", "NVR CH2", "NVR CH3"}));
        // Oldest first by time, which is the arrival order turned round. The filter change that
        // follows hides nothing, as the alarms are all of type 0, so it shows only whether the
        // order survives.
        rows->sort(0, Qt::AscendingOrder);
        QCOMPARE(column(1), QStringList({"NVR CH3", "Cam CH1", "NVR CH1", "NVR CH2"}));
        list()->setVisibleTypes({0});
        QCOMPARE(column(1), QStringList({"NVR CH3", "Cam CH1", "NVR CH1", "NVR CH2"}));
        list()->removeDeviceRows(m_recorder->ID);
        QCOMPARE(column(1), QStringList({"Cam CH1"}));
        QCOMPARE(list()->alarms().size(), 1);
        add(*m_recorder, alarm(0, 3, 1, at.addSecs(4)));
        // The direction has no effect with column -1: ascending still gives the newest first.
        rows->sort(-1, Qt::AscendingOrder);
        QCOMPARE(column(1), QStringList({"NVR CH4", "Cam CH1"}));
    }

    void anAlarmWithoutDefinedStateCountsAsAStart()
    {
        // 7 is neither a start nor an end. The record is stored with state 1 and opens the alarm,
        // which is why the same alarm sent again is dropped.
        AlarmCache hdd = alarm(3, 0, 7);
        QCOMPARE(add(*m_recorder, hdd), 1);
        QCOMPARE(list()->alarms().last()->state, 1);
        QCOMPARE(list()->alarms().last()->description, QString());
        QCOMPARE(add(*m_recorder, hdd), 0);  // a repeated start of the same channel and type
    }

    void capBoundsHiddenRecordsToo()
    {
        list()->setVisibleTypes({0});
        // Alarm-input records are kept but not shown.
        for (int i = 0; i < alarm_tablemodel::kMaxRecords; ++i) {
            add(*m_recorder, alarm(1, 0, 1));
            add(*m_recorder, alarm(1, 0, 0));
        }
        QCOMPARE(list()->alarms().size(), alarm_tablemodel::kMaxRecords);
        QCOMPARE(list()->itemModel()->rowCount(), 0);
        const quint64 oldest = list()->alarms().first()->serial;
        add(*m_recorder, alarm(0, 2, 1));
        QCOMPARE(list()->alarms().size(), alarm_tablemodel::kMaxRecords);
        QVERIFY(!list()->recordBySerial(oldest));
        QCOMPARE(list()->itemModel()->rowCount(), 1);
        list()->setVisibleTypes({0, 1});
        QCOMPARE(list()->itemModel()->rowCount(), alarm_tablemodel::kMaxRecords);
    }

    void fullPanelDropsTheBottomRow()
    {
        for (int i = 0; i < alarm_tablemodel::kMaxRecords / 2; ++i) {
            add(*m_recorder, alarm(0, 0, 1, QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i)));
            add(*m_recorder, alarm(0, 0, 0, QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i)));
        }
        QCOMPARE(list()->itemModel()->rowCount(), alarm_tablemodel::kMaxRecords);
        add(*m_recorder, alarm(2, 1, 1, QDateTime(QDate(2026, 2, 1), QTime(0, 0))));
        QCOMPARE(list()->itemModel()->rowCount(), alarm_tablemodel::kMaxRecords);
        QCOMPARE(list()->itemModel()->index(0, 0).data().toString(), QString("2026-02-01 00:00:00"));
        QCOMPARE(list()->itemModel()->index(alarm_tablemodel::kMaxRecords - 1, 0).data().toString(),
                 QString("2026-01-01 00:00:00"));
        // The first start and its end share one time, so the time in the bottom row cannot tell
        // which of them left. The state column can: it shows the text of an end, so the start, the
        // older record, was the one dropped.
        QCOMPARE(list()->itemModel()->index(alarm_tablemodel::kMaxRecords - 1, 3).data().toString(),
                 storetest::t(149));
    }

    // A slice of alarms added in one row batch (as the distributor hands them on) reaches the panel's
    // table in one removal at the bottom and one insertion at the top, with the rows an alarm at a
    // time gives: newest first, the cap's oldest gone, hidden types left out.
    void rowBatchShowsTheSameRows_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("inBatch");
        QTest::addColumn<bool>("hiddenAmongThem");
        QTest::addColumn<int>("inserts");
        // -1 in the last two columns means that the number of signals is not checked, only the
        // resulting rows.
        QTest::addColumn<int>("removals");
        QTest::newRow("empty panel") << 0 << 30 << false << 1 << 0;
        QTest::newRow("full panel, the oldest leave")
            << alarm_tablemodel::kMaxRecords << 120 << false << 1 << 1;
        QTest::newRow("more than the cap in one batch")
            << 40 << alarm_tablemodel::kMaxRecords + 60 << false << 1 << 1;
        // Hidden records leave the cap without a row: the batch is shown in parts, rows stay right.
        QTest::newRow("full list with hidden records")
            << alarm_tablemodel::kMaxRecords << 80 << true << -1 << -1;
    }

    void rowBatchShowsTheSameRows()
    {
        QFETCH(int, before);
        QFETCH(int, inBatch);
        QFETCH(bool, hiddenAmongThem);
        QFETCH(int, inserts);
        QFETCH(int, removals);
        QAbstractItemModel *rows = list()->itemModel();
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        int made = 0;
        // Starts and ends of one channel's motion, every other record an alarm input when asked.
        const auto addOne = [&] {
            // The type changes by pairs, so a start is followed by its own end: records 0 and 1
            // are motion, 2 and 3 alarm input, 4 and 5 motion again. The type serves as the
            // channel number too, which keeps the two kinds on separate channels. `made` runs on
            // from the filling into the batch, so pairs and times continue without a break.
            const int type = hiddenAmongThem && (made / 2) % 2 == 1 ? 1 : 0;
            add(*m_recorder, alarm(type, type, made % 2 == 0 ? 1 : 0, start.addSecs(made)));
            ++made;
        };
        if (hiddenAmongThem)
            list()->setVisibleTypes({0});
        for (int i = 0; i < before; ++i)
            addOne();
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        const int rowsBefore = rows->rowCount();
        list()->beginRowBatch();
        for (int i = 0; i < inBatch; ++i)
            addOne();
        // Nothing reaches the table before the batch ends, and every row it shows can still be read.
        QCOMPARE(inserted.count() + removed.count() == 0, !hiddenAmongThem);
        // With hidden records the check above asks for the opposite, that some change did reach
        // the table during the batch, so the row count is not fixed in that case.
        if (!hiddenAmongThem)
            QCOMPARE(rows->rowCount(), rowsBefore);
        for (int row = 0; row < rows->rowCount(); ++row)
            QVERIFY(!rows->index(row, 0).data().toString().isEmpty());
        list()->endRowBatch();
        if (inserts >= 0) {
            QCOMPARE(inserted.count(), inserts);
            QCOMPARE(removed.count(), removals);
        }
        // Rebuilt from the records: prepending turns the arrival order into newest first, and the
        // filter leaves hidden types out. Serials are compared because the texts of two rows can
        // be alike.
        QList<quint64> expected;
        for (const alarm_modelitem *record : list()->alarms()) {
            if (list()->visibleTypes().contains(record->linkageType()))
                expected.prepend(record->serial);
        }
        QList<quint64> shown;
        for (int row = 0; row < rows->rowCount(); ++row)
            shown << rows->index(row, 0).data(alarm_tablemodel::kRecordRole).toULongLong();
        QCOMPARE(shown, expected);
        QCOMPARE(list()->alarms().size(), qMin(before + inBatch, int(alarm_tablemodel::kMaxRecords)));
        // The top row is the last visible record, normally number made - 1. With hidden records
        // made is 580: record 579 lies in pair 289, an odd one and so hidden, and the last motion
        // record is 577, which is made - 3.
        QCOMPARE(rows->index(0, 0).data().toString(),
                 start.addSecs(made - (hiddenAmongThem && ((made - 1) / 2) % 2 == 1 ? 3 : 1))
                     .toString("yyyy-MM-dd hh:mm:ss"));
    }

    void linkageAndSoundFollowTheRow_data()
    {
        // rowType is the type of the linkage row to create, -1 for none. A line crossing, type 6,
        // goes by a row of type 4 and only when bit 1 is set: bits = 2 links and sounds, bits = 1
        // does neither, although the row asks for sound. An empty key means that no sound may be
        // pending.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rowType");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("rowSound");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("soundKey");
        QTest::newRow("motion without a row still sounds")
            << 0 << -1 << 0 << false << false << "sound/motiondetection";
        QTest::newRow("alarm input with its row") << 1 << 1 << 0 << true << true << "sound/alarminput";
        QTest::newRow("row without sound") << 2 << 2 << 0 << false << true << "";
        QTest::newRow("line crossing, bit 1 set") << 6 << 4 << 2 << true << true << "sound/motiondetection";
        QTest::newRow("line crossing, only bit 0") << 6 << 4 << 1 << true << false << "";
        QTest::newRow("intelligent without a row") << 5 << -1 << 0 << false << false << "";
        QTest::newRow("PIR") << 8 << 8 << 0 << true << true << "sound/videoexception";
    }
    void linkageAndSoundFollowTheRow()
    {
        QFETCH(int, type);
        QFETCH(int, rowType);
        QFETCH(int, bits);
        QFETCH(bool, rowSound);
        QFETCH(bool, linked);
        QFETCH(QString, soundKey);
        auto nvr = device("Linked", 4, 3);
        const quint64 channel = channelId(*nvr, 3);
        if (rowType >= 0)
            linkageRow(channel, rowType, rowSound, bits);
        add(*nvr, alarm(type, 3, 1));
        QCOMPARE(m_linked.contains(channel), linked);
        // The key is known as soon as the alarm is added, but the sound is played later, so the
        // key is read at once and the file only after a wait.
        QCOMPARE(list()->pendingSoundKey(), soundKey);
        if (soundKey.isEmpty())
            return;
        QVERIFY(QTest::qWaitFor([&] { return !m_played.isEmpty(); }, 5000));
        QVERIFY(m_played.first().endsWith(QStringLiteral("Alarm.WAV")));
    }

    void oneSoundForAlarmsCloseTogether()
    {
        add(*m_recorder, alarm(0, 0, 1));
        add(*m_recorder, alarm(0, 1, 1));
        QVERIFY(QTest::qWaitFor([&] { return !m_played.isEmpty(); }, 5000));
        // Leaves time for a second sound to show itself before the count is taken.
        QTest::qWait(200);
        QCOMPARE(m_played.size(), 1);
        add(*m_recorder, alarm(0, 2, 1));
        QVERIFY(list()->soundPending());
    }

    void deviceLogAlarmNeedsItsJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("log info") << QByteArray(R"({"logInfo":{"MainType":0,"SubType":8,"Operation":3}})")
                                  << true;
        QTest::newRow("not json") << QByteArray("garbage") << true;
        QTest::newRow("no device") << QByteArray("{}") << false;
    }
    void deviceLogAlarmNeedsItsJson()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, kept);
        AlarmCache cache;
        cache.data = text;
        // The device decides, not the text: "garbage" with a device is kept, while the row without
        // a device passes null and must add nothing.
        list()->addCurDevJsonAlarm(kept ? m_recorder.get() : nullptr, cache);
        QCOMPARE(list()->alarms().size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(list()->itemModel()->index(0, 1).data().toString(), QString("NVR"));
    }

    void deviceMessagesMapToAlarmTypes_data()
    {
        // A type of -1 stands for a code that maps to no alarm.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        QTest::newRow("motion") << 191 << 0;
        QTest::newRow("alarm input") << 192 << 1;
        QTest::newRow("video loss") << 189 << 2;
        QTest::newRow("disk") << 213 << 3;
        QTest::newRow("PIR") << 187 << 8;
        QTest::newRow("sound, second code") << 861 << 14;
        QTest::newRow("unknown") << 5 << -1;
    }
    void deviceMessagesMapToAlarmTypes()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QCOMPARE(alarmKindOf(code), type);
    }
};

int TstAlarmList::s_nextDevice = 1000;

// The class has Q_OBJECT in a .cpp, so the .moc file below has to be included after it; without it
// the meta-object that lists the test slots is not defined.
KX_TEST(TstAlarmList)
#include "tst_alarm_list.moc"
