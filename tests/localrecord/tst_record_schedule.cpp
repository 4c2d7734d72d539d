/*
 * Checks how recording strategies and channel schedules are converted, stored and read back,
 * against a temporary database made new for each test. Strategies hold a weekly plan of one byte
 * per half hour, written as one comma-separated text per day. The table classes write rows, and a
 * separate manager then loads them, so a value has to survive the database and not just memory.
 * Schedule loads answer through an event and schedule inserts through a signal, so the tests wait
 * for these before they look at results.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "localrecord/kx_local_record_strategy.h"
#include "widgets/model_msg_helper.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

class TstRecordSchedule : public QObject {
    Q_OBJECT

    // The notices of this test, gone with it (before the application object).
    Model_MsgHelper m_notices;

    QTemporaryDir m_texts;
    std::unique_ptr<storetest::TempStore> m_store;

    // Loads through a fresh manager and waits for its event.
    bool load(localrecordscheduleModelMng &manager, storetest::EventSink &sink)
    {
        // The manager answers by an event to the sink. True means that an answer came, not that
        // the load succeeded: failedScheduleSelectStillAnswers gets true here and finds success
        // false in the result.
        manager.loadSchedules(&sink);
        return sink.waitResults();
    }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }
    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
    }
    void cleanup() { m_store.reset(); }

    void planIndex_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("index");
        // The index is day * 48 + half hour, with Sunday as day 0. Monday 00:30 is 1 * 48 + 1 =
        // 49, and the last half hour of Saturday is 6 * 48 + 47 = 335. Times within one half hour
        // share an index, as 00:00 and 00:29 do.
        QTest::newRow("Sunday 00:00") << QDateTime(QDate(2024, 3, 3), QTime(0, 0)) << 0;
        QTest::newRow("Sunday 00:29") << QDateTime(QDate(2024, 3, 3), QTime(0, 29)) << 0;
        QTest::newRow("Monday 00:30") << QDateTime(QDate(2024, 3, 4), QTime(0, 30)) << 49;
        QTest::newRow("Saturday 23:30") << QDateTime(QDate(2024, 3, 9), QTime(23, 59)) << 335;
    }
    void planIndex()
    {
        QFETCH(QDateTime, time);
        QFETCH(int, index);
        QCOMPARE(KXLocalRecordStrategy::planIndex(time), index);
    }

    void planTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("day");
        // Three numbers fill three bytes and the other 45 of the day become 0.
        QTest::newRow("short text") << "1,3,255," << (QByteArray("\x01\x03\xff", 3) + QByteArray(45, '\0'));
        // Of 60 numbers the first 48 are kept; the rest must not run into the next day's bytes.
        QTest::newRow("long text keeps 48") << QString("1,").repeated(60) << QByteArray(48, '\x01');
        // 257 is 0x0101, so its low byte 1 is stored. The letter and the empty entry both give 0.
        QTest::newRow("low byte of 16 bits, junk is 0")
            << "257,x,," << (QByteArray("\x01", 1) + QByteArray(47, '\0'));
    }
    void planTexts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, day);
        KXLocalRecordStrategy strategy;
        // Day 3 covers bytes 144 to 191. The size check below shows that the day is replaced in
        // place and the plan neither grows nor shrinks.
        strategy.setDayPlanText(3, text);
        QCOMPARE(strategy.plan.mid(3 * 48, 48), day);
        QCOMPARE(strategy.plan.size(), KXLocalRecordStrategy::kPlanSize);
        KXLocalRecordStrategy copy;
        // Writing the text out and reading it in again must give the same bytes, also for days
        // that were not set.
        copy.setDayPlanText(3, strategy.dayPlanText(3));
        QCOMPARE(copy.plan, strategy.plan);
        QCOMPARE(KXLocalRecordStrategy().dayPlanText(0), QString("0,").repeated(48));
    }

    void strategiesRoundTrip()
    {
        KXLocalRecordStrategy strategy;
        strategy.Name = "Plan-3";
        strategy.switchFileTime = 45;
        strategy.LocalRecordStreamType = 0;
        // The last byte of the week, to catch a plan cut short at the end.
        strategy.plan[335] = 1;
        // This value has the high bit set: 129 as an unsigned byte, but negative where char is
        // signed. It must come back unchanged from its text form.
        strategy.plan[0] = char(0x81);
        // The insert also fills in strategy.ID, which the update and the search below depend on.
        QVERIFY(KXLocalRecordStrategyTable().insertStrategy(&strategy));
        KXLocalRecordStrategy quoted;
        // A quote and SQL words in the name have to be stored as plain data. The count in
        // sqlite_master at the end shows that the table is still there.
        quoted.Name = "x'-1'); DROP TABLE TLocalRecordSchedule";
        QVERIFY(KXLocalRecordStrategyTable().insertStrategy(&quoted));
        strategy.RecordType = 1;
        QVERIFY(KXLocalRecordStrategyTable().updateStrategy(&strategy));
        localrecordscheduleModelMng manager;
        storetest::EventSink sink;
        QVERIFY(load(manager, sink));
        QCOMPARE(manager.strategies().size(), 2);
        KXLocalRecordStrategy *read = manager.findStrategy(strategy.ID);
        QVERIFY(read);
        // Loading replaces the part of the name before the dash with text 274 and keeps the rest,
        // so "Plan-3" becomes that text followed by "-3". The same happens to "x'" in the quoted
        // name.
        QCOMPARE(read->Name, storetest::t(274) + "-3");
        QCOMPARE(read->switchFileTime, 45);
        QCOMPARE(read->LocalRecordStreamType, 0);
        QCOMPARE(read->RecordType, 1);
        QCOMPARE(read->plan, strategy.plan);
        QCOMPARE(manager.findStrategy(quoted.ID)->Name,
                 storetest::t(274) + "-1'); DROP TABLE TLocalRecordSchedule");
        QCOMPARE(
            m_store->value("SELECT COUNT(*) FROM sqlite_master WHERE name = 'TLocalRecordSchedule'").toInt(),
            1);
    }

    void emptyTableGetsTheDefaultStrategy()
    {
        localrecordscheduleModelMng manager;
        QListWidget list;
        // Filling the list from an empty table creates one default strategy, in the manager and in
        // the database as well as in the list.
        manager.fillStrategyList(&list);
        QCOMPARE(list.count(), 1);
        QCOMPARE(manager.strategies().size(), 1);
        KXLocalRecordStrategy *strategy = manager.strategyAt(0);
        QCOMPARE(strategy->Name, storetest::t(502).arg("-1"));
        QCOMPARE(list.item(0)->text(), strategy->Name);
        QCOMPARE(list.item(0)->sizeHint().height(), 25);
        // Read straight from the table: stream type 1, record type 0, a file switch after 30
        // minutes and a Sunday on which no half hour records.
        QCOMPARE(
            m_store
                ->value(
                    "SELECT LocalRecordStreamType || '|' || RecordType || '|' || switchFileTime || '|' || "
                    "SundayPlan FROM TLocalRecordStrategy")
                .toString(),
            "1|0|30|" + QString("0,").repeated(48));
    }

    void deleteStrategyByIndex()
    {
        localrecordscheduleModelMng manager;
        QVERIFY(manager.addStrategy("A-1"));
        QVERIFY(manager.addStrategy("A-2"));
        // With two strategies the valid indexes are 0 and 1. One below and one above must be
        // refused and leave both in place.
        QVERIFY(!manager.deleteStrategy(-1));
        QVERIFY(!manager.deleteStrategy(2));
        QCOMPARE(manager.strategies().size(), 2);
        QVERIFY(manager.deleteStrategy(0));
        QCOMPARE(manager.strategies().size(), 1);
        // "A-2" has moved up to index 0, so index 1 is now out of range and gives null.
        QVERIFY(!manager.strategyAt(1));
        // Flushed before the direct query, so that the delete has reached the table.
        m_store->flush();
        QCOMPARE(m_store->value("SELECT Name FROM TLocalRecordStrategy").toString(), QString("A-2"));
    }

    void schedulesRoundTrip()
    {
        KXLocalRecordScheduleTable table;
        // Attached before the insert, so that the signal cannot be missed.
        QSignalSpy saved(&table, &KXLocalRecordScheduleTable::dbSaveNotify);
        // Channel ID to strategy ID, check state and started flag. A check state of 2 is
        // Qt::Checked and is stored as IsChecked 1; 0 is stored as 0.
        QMap<qint64, ScheduleChannel> channels{{11, {3, 2, true}}, {12, {3, 0, false}}, {13, {4, 1, true}}};
        table.insertSchedules(channels);
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first(), QVariantList({0, true}));
        // Neither this nor the delete is waited for, yet the load that follows must see both.
        // Channels 11 and 12 then remain, both checked and started, which is why the loop can
        // expect the same values of each row.
        table.updateSchedules({{12, {3, 2, true}}});
        table.deleteSchedules({13});
        localrecordscheduleModelMng manager;
        storetest::EventSink sink;
        QVERIFY(load(manager, sink));
        QCOMPARE(sink.results.first().type, 1045);
        QCOMPARE(sink.results.first().op, 3);
        QVERIFY(sink.results.first().success);
        QCOMPARE(manager.schedules().size(), 2);
        for (const KXLocalRecordPlan &plan : manager.schedules()) {
            QCOMPARE(plan.StrategyID, qint64(3));
            QVERIFY(plan.IsChecked);
            QVERIFY(plan.IsStart);
        }
    }

    // The shut-down's save of the flags: every named channel's row takes its flags, the others keep
    // theirs, no row is added for an unknown channel, and a second save works on the same connection.
    void scheduleFlagsSavedForNamedChannelsOnly()
    {
        KXLocalRecordScheduleTable table;
        QSignalSpy saved(&table, &KXLocalRecordScheduleTable::dbSaveNotify);
        QMap<qint64, ScheduleChannel> channels;
        for (qint64 id = 1; id <= 40; ++id)
            channels.insert(id, {3, 0, false});
        table.insertSchedules(channels);
        QVERIFY(saved.wait(60000));
        QMap<qint64, ScheduleChannel> flags;
        // The 20 even channels from 2 to 40 are named; the 20 odd ones are left out and must keep
        // their zeros.
        for (qint64 id = 2; id <= 40; id += 2)
            flags.insert(id, {3, 2, true});
        // No row has this ID. The count below would be 41 if the update inserted missing rows.
        flags.insert(999999, {3, 2, true});
        table.updateSchedules(flags);
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TLocalRecordSchedule").toInt(), 40);
        QCOMPARE(m_store
                     ->value("SELECT COUNT(*) FROM TLocalRecordSchedule WHERE IsChecked = 1 AND "
                             "IsStart = 1 AND ChannelID % 2 = 0")
                     .toInt(),
                 20);
        QCOMPARE(m_store
                     ->value("SELECT COUNT(*) FROM TLocalRecordSchedule WHERE IsChecked = 0 AND "
                             "IsStart = 0 AND ChannelID % 2 = 1")
                     .toInt(),
                 20);
        // Channel 7 becomes checked but not started, and channel 8 loses both flags.
        table.updateSchedules({{7, {3, 2, false}}, {8, {3, 0, false}}});
        m_store->flush();
        // Puts both flags into one number, the tens for IsChecked and the ones for IsStart, so 10
        // means checked and not started.
        QCOMPARE(
            m_store->value("SELECT IsChecked * 10 + IsStart FROM TLocalRecordSchedule WHERE ChannelID = 7")
                .toInt(),
            10);
        QCOMPARE(
            m_store->value("SELECT IsChecked * 10 + IsStart FROM TLocalRecordSchedule WHERE ChannelID = 8")
                .toInt(),
            0);
        // Still 20: channel 7 joined the even ones and channel 8 left them.
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TLocalRecordSchedule WHERE IsChecked = 1").toInt(), 20);
    }

    void failedScheduleSelectStillAnswers()
    {
        // Without its table the select fails. The event must come all the same, marked as failed
        // and with no schedules, or whoever waits for the load would get no answer.
        QVERIFY(m_store->exec({"DROP TABLE TLocalRecordSchedule"}));
        localrecordscheduleModelMng manager;
        storetest::EventSink sink;
        QVERIFY(load(manager, sink));
        QCOMPARE(sink.results.first().type, 1045);
        QVERIFY(!sink.results.first().success);
        QVERIFY(manager.schedules().isEmpty());
    }
};

KX_TEST(TstRecordSchedule)
#include "tst_record_schedule.moc"
