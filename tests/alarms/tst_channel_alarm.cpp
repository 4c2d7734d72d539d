/*
 * Checks the alarm configuration cache behind kxChannelAlarm's static calls together with the
 * TChannelAlarmConfig table. Rows enter the cache by three routes: default rows inserted in a
 * transaction, a load from the table, and batches passed straight to addConfigs. They are read
 * back through config, copyOf, configs and modifiedConfigs, or by SQL where the table itself
 * matters. The database is replaced for each test while cached rows stay, so a new test needs
 * channel numbers that no other test uses. Loading and saving finish later than the call that
 * starts them, so tests wait before they check.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "alarms/kx_channel_alarm.h"
#include "database/data_base_transaction.h"
#include "widgets/model_msg_helper.h"

#include <QSignalSpy>

#include <memory>

// The cache lives for the whole process, so every test works on channels of its own.
class TstChannelAlarm : public QObject {
    Q_OBJECT

    // The notices of this test, gone with it (before the application object).
    Model_MsgHelper m_notices;

    std::unique_ptr<storetest::TempStore> m_store;

    // Returns the result of the insert, which the callback writes into a local captured by
    // reference. This relies on sendCallback running the callback before it returns; a callback
    // run later would write to a dead variable.
    bool insertDefaults(const QList<qint64> &channels)
    {
        // Starts as false so that a callback that never runs counts as a failed insert.
        bool ok = false;
        DataBaseWrap::instance()->sendCallback([&](QSqlQuery *, bool) {
            DataBaseTransaction transaction;
            ok = KXChannelAlarmConfigTable::insertDefaultConfigs(transaction.dataBase(), channels);
        });
        return ok;
    }

private slots:
    void init()
    {
        // reset() receives an already built store, so a store still held here would overlap with
        // the new one. cleanup() empties the pointer after a test to keep the two apart.
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
    }
    void cleanup() { m_store.reset(); }

    void newChannelsGetFiveDefaultRows()
    {
        QVERIFY(insertDefaults({101, 102}));
        // The inner query sorts by ID, so the string shows the order of insertion: type 8 is
        // written before type 4. The trigger test below depends on that order.
        QCOMPARE(m_store
                     ->value("SELECT group_concat(AlarmType) FROM (SELECT AlarmType FROM TChannelAlarmConfig "
                             "WHERE ChannelID = 101 ORDER BY ID)")
                     .toString(),
                 QString("0,1,2,8,4"));
        // Adding the five columns over the whole table lets one number prove that all defaults are
        // off. SUM over no rows is NULL and would also read as 0, so the check above, which proves
        // that rows exist, has to stay.
        QCOMPARE(m_store
                     ->value("SELECT SUM(TriggerCapture + TriggerRecord + TriggerPopup + TriggerSound + "
                             "IntelligentBit) FROM TChannelAlarmConfig")
                     .toInt(),
                 0);
        // The cached ID must be the one the database assigned. Looking the row up by that ID has
        // to lead back to the same channel and type, for example "102:8".
        for (int type : {0, 1, 2, 8, 4}) {
            KXChannelAlarmConfig *row = kxChannelAlarm::config(102, type);
            QVERIFY(row);
            QVERIFY(row->ID > 0);
            QCOMPARE(
                m_store
                    ->value(QStringLiteral("SELECT ChannelID || ':' || AlarmType FROM TChannelAlarmConfig "
                                           "WHERE ID = %1")
                                .arg(row->ID))
                    .toString(),
                QStringLiteral("102:%1").arg(type));
        }
        QVERIFY(!kxChannelAlarm::config(102, 3));
    }

    void failedDefaultRowStaysOutOfTheCache()
    {
        // The trigger refuses one row of the five. RAISE(ABORT) undoes that single statement and
        // leaves the transaction open, so the remaining inserts can go on.
        QVERIFY(m_store->exec(
            {"CREATE TRIGGER refuse BEFORE INSERT ON TChannelAlarmConfig WHEN NEW.ChannelID = 111 "
             "AND NEW.AlarmType = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"}));
        QVERIFY(!insertDefaults({111}));
        // Type 1 is inserted before the refused type 2 and type 8 after it. Finding both shows
        // that the insert carries on past a failure, although the call as a whole returns false.
        QVERIFY(kxChannelAlarm::config(111, 1));
        QVERIFY(!kxChannelAlarm::config(111, 2));
        QVERIFY(kxChannelAlarm::config(111, 8));
    }

    void loadKeepsTheLaterOfTwoRows()
    {
        // Plain SQL puts these rows into the table without touching the cache, so a row found for
        // channel 121 must have come from loadConfigs.
        QVERIFY(m_store->exec(
            {"INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType, TriggerSound) VALUES(121, 0, 0)",
             "INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType, TriggerSound, IntelligentBit) "
             "VALUES(121, 0, 1, 33)"}));
        kxChannelAlarm store;
        store.loadConfigs();
        // The load does not finish within the call, so the cache is polled for up to ten seconds
        // while events are processed.
        QVERIFY(QTest::qWaitFor([] { return kxChannelAlarm::config(121, 0) != nullptr; }, 10000));
        m_store->flush();
        KXChannelAlarmConfig *row = kxChannelAlarm::config(121, 0);
        QVERIFY(row->TriggerSound);
        QCOMPARE(row->IntelligentBit, 33);
    }

    // Rows reach the cache in whatever order the table gives them, in batches: each channel's row of a
    // type is found with its values, a later row of the same channel and type replaces the earlier one,
    // and the list of every row names each channel and type once, in order.
    void rowsInAnyOrderAreFound_data()
    {
        QTest::addColumn<QList<QList<int>>>("batches");
        // Each entry: channel (offset from this test's base), type, IntelligentBit.
        QTest::newRow("in order") << QList<QList<int>>{{1, 0, 1, 1, 4, 2, 2, 0, 3}};
        QTest::newRow("reversed") << QList<QList<int>>{{3, 0, 1, 2, 0, 2, 1, 0, 3}};
        QTest::newRow("channels interleaved")
            << QList<QList<int>>{{2, 0, 1, 1, 0, 2, 2, 4, 3, 1, 4, 4, 3, 8, 5}};
        // The second batch puts channels 1 and 3 in front of the cached 5 and 6, and adds type 4
        // to channel 5, which already has a row.
        QTest::newRow("a later batch below the first")
            << QList<QList<int>>{{5, 0, 1, 6, 0, 2}, {1, 0, 3, 3, 8, 4, 5, 4, 5}};
        // Channel 4 type 0 arrives with 1 and then with 9, so 9 is expected and the list must
        // still name it once.
        QTest::newRow("a later row replaces") << QList<QList<int>>{{4, 0, 1, 2, 0, 2}, {4, 0, 9, 1, 2, 3}};
    }
    void rowsInAnyOrderAreFound()
    {
        QFETCH(QList<QList<int>>, batches);
        // Static, so it keeps growing across the data rows: the first uses 50100 and the fifth
        // 50500. Offsets in the table must stay between 1 and 99, or the runs would overlap or
        // drop out of the filter below.
        static quint64 base = 50000;
        base += 100;
        // The map does two jobs. Assigning to an existing key keeps the later value, as the cache
        // should, and its keys come out sorted by channel and then type, which is the order
        // demanded of configs().
        QMap<QPair<quint64, int>, int> expected;
        for (const QList<int> &batch : batches) {
            std::vector<KXChannelAlarmConfig> rows;
            for (int i = 0; i + 2 < batch.size(); i += 3) {
                KXChannelAlarmConfig row;
                row.ChannelID = base + quint64(batch.at(i));
                row.AlarmType = batch.at(i + 1);
                row.IntelligentBit = batch.at(i + 2);
                rows.push_back(row);
                expected[{row.ChannelID, row.AlarmType}] = row.IntelligentBit;
            }
            kxChannelAlarm::addConfigs(rows);
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const KXChannelAlarmConfig *row = kxChannelAlarm::config(it.key().first, it.key().second);
            QVERIFY2(row, qPrintable(QStringLiteral("%1/%2").arg(it.key().first).arg(it.key().second)));
            QCOMPARE(row->IntelligentBit, it.value());
        }
        // No batch uses offset 7 or type 9, so these are misses: one for an unknown channel, one
        // for an unknown type on a known channel.
        QVERIFY(!kxChannelAlarm::config(base + 7, 0));
        QVERIFY(!kxChannelAlarm::config(base + 1, 9));
        QList<QPair<quint64, int>> listed;
        for (const KXChannelAlarmConfig *row : kxChannelAlarm::configs()) {
            if (row->ChannelID > base && row->ChannelID < base + 100)
                listed << qMakePair(row->ChannelID, row->AlarmType);
        }
        QCOMPARE(listed, expected.keys());
    }

    // Rows whose values do not fit the cache's packed form keep them whole: a type or mask beyond a
    // byte, a negative one, a row ID beyond 32 bits, a row that arrives marked modified.
    void unusualValuesAreKept_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bits");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<int>("modified");
        QTest::newRow("plain") << 1 << 63 << quint64(77) << 0;
        // Cut to one byte, 300 would come back as 44, and the -2 of the next case as 254.
        QTest::newRow("type beyond a byte") << 300 << 0 << quint64(78) << 0;
        QTest::newRow("negative type") << -2 << 5 << quint64(79) << 0;
        QTest::newRow("mask beyond a byte") << 4 << 0x1234567 << quint64(80) << 0;
        QTest::newRow("negative mask") << 4 << -1 << quint64(81) << 0;
        // This ID is 21474836487; its low 32 bits alone would read back as 7. The next case would
        // likewise shrink to 9 if cut to 48 bits.
        QTest::newRow("row ID beyond 32 bits") << 8 << 2 << (quint64(5) << 32 | 7) << 0;
        QTest::newRow("row ID beyond 48 bits") << 0 << 1 << (quint64(1) << 50 | 9) << 0;
        QTest::newRow("marked modified") << 2 << 1 << quint64(82) << 1;
    }
    void unusualValuesAreKept()
    {
        QFETCH(int, type);
        QFETCH(int, bits);
        QFETCH(quint64, id);
        QFETCH(int, modified);
        static quint64 channel = 60000;
        ++channel;
        // A plain row first, so that the unusual one joins a channel that already has rows.
        KXChannelAlarmConfig first;
        first.ID = 3;
        first.ChannelID = channel;
        // 255 is the largest type a byte holds, and no data row uses it, so the second row never
        // replaces this one. Its flags are the opposite of the second row's, which makes mixed-up
        // rows show.
        first.AlarmType = 255;
        first.TriggerRecord = true;
        KXChannelAlarmConfig row;
        row.ID = id;
        row.ChannelID = channel;
        row.AlarmType = type;
        row.IntelligentBit = bits;
        row.modified = modified;
        row.TriggerCapture = true;
        row.TriggerSound = true;
        kxChannelAlarm::addConfigs(std::vector<KXChannelAlarmConfig>{first, row});

        KXChannelAlarmConfig copy;
        // The copy is taken before a pointer to this row has been handed out, so both ways of
        // reading are checked, each from its own starting state.
        QVERIFY(kxChannelAlarm::copyOf(channel, type, copy));
        const KXChannelAlarmConfig *found = kxChannelAlarm::config(channel, type);
        QVERIFY(found);
        for (const KXChannelAlarmConfig *values : {static_cast<const KXChannelAlarmConfig *>(&copy), found}) {
            QCOMPARE(values->ID, id);
            QCOMPARE(values->ChannelID, channel);
            QCOMPARE(values->AlarmType, type);
            QCOMPARE(values->IntelligentBit, bits);
            QCOMPARE(values->modified, modified);
            QVERIFY(values->TriggerCapture && values->TriggerSound);
            QVERIFY(!values->TriggerRecord && !values->TriggerPopup);
        }
        const KXChannelAlarmConfig *other = kxChannelAlarm::config(channel, 255);
        QVERIFY(other);
        QCOMPARE(other->ID, quint64(3));
        QVERIFY(other->TriggerRecord && !other->TriggerSound);
        // contains() compares addresses, so modifiedConfigs must return the very record that
        // config returned. The cast merely matches the list's element type.
        QCOMPARE(kxChannelAlarm::modifiedConfigs().contains(const_cast<KXChannelAlarmConfig *>(found)),
                 modified != 0);
    }

    // A row handed out by pointer is the same record for the rest of the run: an edit through it is
    // what later lookups, copies and saves see, through later rows of the same channel and type,
    // through rows added to its channel after other channels' rows and through the cache closing the
    // gaps those leave.
    void handedOutRowStaysTheSame()
    {
        const quint64 base = 70000;
        const int channels = 3000;
        std::vector<KXChannelAlarmConfig> rows;
        for (int i = 0; i < channels; ++i) {
            KXChannelAlarmConfig row;
            row.ID = quint64(i) + 1;
            row.ChannelID = base + quint64(i);
            row.AlarmType = KXChannelAlarmConfig::Motion;
            rows.push_back(row);
        }
        kxChannelAlarm::addConfigs(rows);
        KXChannelAlarmConfig *held = kxChannelAlarm::config(base + 10, KXChannelAlarmConfig::Motion);
        QVERIFY(held);
        QVERIFY(!held->modified);
        held->TriggerPopup = true;
        // The edit does not mark the row by itself; whoever changes a record through the pointer
        // sets modified as well.
        held->modified = 1;
        QCOMPARE(kxChannelAlarm::config(base + 10, KXChannelAlarmConfig::Motion), held);

        // Every channel gains a second type, last channel first: each channel's rows move to the end.
        rows.clear();
        for (int i = channels - 1; i >= 0; --i) {
            KXChannelAlarmConfig row;
            // Continues after the first batch's IDs: the Pir rows get 3001 to 6000, the Motion
            // rows have 1 to 3000. A row read from the wrong place therefore shows a wrong ID.
            row.ID = quint64(channels + i) + 1;
            row.ChannelID = base + quint64(i);
            row.AlarmType = KXChannelAlarmConfig::Pir;
            row.IntelligentBit = i % 200;
            row.TriggerRecord = i % 2;
            rows.push_back(row);
        }
        kxChannelAlarm::addConfigs(rows);
        for (int i = 0; i < channels; ++i) {
            const quint64 channel = base + quint64(i);
            KXChannelAlarmConfig pir;
            // copyOf is used for the sweep so that no further pointers are handed out and held
            // stays the one record given away in this test.
            QVERIFY(kxChannelAlarm::copyOf(channel, KXChannelAlarmConfig::Pir, pir));
            QCOMPARE(pir.ID, quint64(channels + i) + 1);
            QCOMPARE(pir.IntelligentBit, i % 200);
            QCOMPARE(pir.TriggerRecord, bool(i % 2));
            KXChannelAlarmConfig motion;
            QVERIFY(kxChannelAlarm::copyOf(channel, KXChannelAlarmConfig::Motion, motion));
            QCOMPARE(motion.ID, quint64(i) + 1);
            QCOMPARE(motion.TriggerPopup, i == 10);
        }
        QCOMPARE(kxChannelAlarm::config(base + 10, KXChannelAlarmConfig::Motion), held);
        QVERIFY(held->TriggerPopup);

        // A later row of its channel and type replaces the values of the same record.
        KXChannelAlarmConfig later;
        later.ID = 99999;
        later.ChannelID = base + 10;
        later.AlarmType = KXChannelAlarmConfig::Motion;
        later.TriggerSound = true;
        kxChannelAlarm::addConfigs(std::vector<KXChannelAlarmConfig>{later});
        QCOMPARE(kxChannelAlarm::config(base + 10, KXChannelAlarmConfig::Motion), held);
        // The whole record is replaced, including an edit not yet saved: the popup flag set
        // through held is gone, and the later row's modified value of 0 takes it off the modified
        // list.
        QVERIFY(held->TriggerSound && !held->TriggerPopup);
        QCOMPARE(held->ID, quint64(99999));
        QVERIFY(!kxChannelAlarm::modifiedConfigs().contains(held));
    }

    // Three modified rows; the second update fails. The third is still written, the save reports
    // failure and every row stays marked.
    void failedSaveKeepsRowsMarked_data()
    {
        QTest::addColumn<bool>("failSecond");
        QTest::newRow("all succeed") << false;
        QTest::newRow("second fails") << true;
    }
    void failedSaveKeepsRowsMarked()
    {
        QFETCH(bool, failSecond);
        // Both data rows share one cache, so each has its own channels: 131 to 133 when all
        // succeed, 141 to 143 when the second fails.
        const qint64 base = failSecond ? 140 : 130;
        QVERIFY(insertDefaults({base + 1, base + 2, base + 3}));
        if (failSecond) {
            QVERIFY(m_store->exec(
                {QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON TChannelAlarmConfig WHEN "
                                "NEW.ChannelID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(base + 2)}));
        }
        for (qint64 channel = base + 1; channel <= base + 3; ++channel) {
            KXChannelAlarmConfig *row =
                kxChannelAlarm::config(quint64(channel), KXChannelAlarmConfig::Intelligent);
            row->TriggerPopup = true;
            // Type 5 gives bit 1, and combined with Cc the mask is the 33 read back from the table
            // below.
            row->IntelligentBit = KXChannelAlarmConfig::intelligentBitOf(5) | KXChannelAlarmConfig::Cc;
            row->modified = 1;
        }
        kxChannelAlarm store;
        // The spy is connected before the save starts so that the signal cannot slip by. wait()
        // counts just emissions that happen while it waits, so the signal has to arrive through
        // the event loop.
        QSignalSpy stopped(&store, &kxChannelAlarm::StopWaitreq);
        store.saveConfigs();
        QVERIFY(stopped.wait(10000));
        QCOMPARE(
            m_store
                ->value(QStringLiteral("SELECT IntelligentBit FROM TChannelAlarmConfig WHERE ChannelID = %1 "
                                       "AND AlarmType = 4")
                            .arg(base + 3))
                .toInt(),
            33);
        QCOMPARE(m_store
                     ->value(QStringLiteral(
                                 "SELECT TriggerPopup FROM TChannelAlarmConfig WHERE ChannelID = %1 AND "
                                 "AlarmType = 4")
                                 .arg(base + 2))
                     .toInt(),
                 failSecond ? 0 : 1);
        // The marks are cleared for the whole save or not at all: after the failure even channel
        // 143, whose new values are already in the table, still has modified at 1.
        for (qint64 channel = base + 1; channel <= base + 3; ++channel) {
            QCOMPARE(kxChannelAlarm::config(quint64(channel), KXChannelAlarmConfig::Intelligent)->modified,
                     failSecond ? 1 : 0);
        }
    }

    // Types 4 and 5 share the lowest bit, and from 6 on each listed type doubles the value. The
    // numbering skips 8 and 9, so type 10 follows type 7 with 8. Motion has no bit and gives 0.
    void intelligentBits_data()
    {
        QTest::addColumn<int>("alarmType");
        QTest::addColumn<int>("bit");
        QTest::newRow("4") << 4 << 1;
        QTest::newRow("5 shares bit 0") << 5 << 1;
        QTest::newRow("6") << 6 << 2;
        QTest::newRow("7") << 7 << 4;
        QTest::newRow("10") << 10 << 8;
        QTest::newRow("11") << 11 << 16;
        QTest::newRow("12") << 12 << 32;
        QTest::newRow("motion") << 0 << 0;
    }
    void intelligentBits()
    {
        QFETCH(int, alarmType);
        QFETCH(int, bit);
        QCOMPARE(KXChannelAlarmConfig::intelligentBitOf(alarmType), bit);
    }
};

KX_TEST(TstChannelAlarm)
#include "tst_channel_alarm.moc"
