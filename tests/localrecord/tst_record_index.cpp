/*
 * Checks the index of recorded files against a temporary database: naming and ageing of the day
 * tables, adding and completing rows, day and month queries, deletion, and the repair of rows
 * without times. A row lands in the table named by the day folder in its file path, so the tests
 * choose a table by choosing a folder. Queries answer through events sent to an IndexSink and
 * repairs through signals, so results are read only after a wait that runs the event loop. Stored
 * times are then compared as text read straight from the database.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "device/events/q_local_pb_data_event.h"
#include "files/media_file_names.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "localrecord/kx_local_record_file_infos_mng.h"
#include "localrecord/repair_rec_file.h"

#include <QDir>
#include <QSignalSpy>

#include <memory>

namespace {

const QString kFormat = "yyyyMMdd hh:mm:ss";

}  // namespace

// Receives the index's replies.
class IndexSink : public QObject {
public:
    // Qt passes an event here only if its type is at least QEvent::User (1000), which holds for
    // the 1046 and 1047 expected below. The cast is unchecked, so nothing but index replies may be
    // posted to a sink. The channel is copied out at once because Qt deletes a posted event after
    // delivery; 0 is recorded when the reply carries no data.
    void customEvent(QEvent *event) override
    {
        auto *reply = static_cast<QLocalPbDataEvent *>(event);
        types << int(event->type());
        values << reply->value;
        channels << (reply->data ? *static_cast<qint64 *>(reply->data) : 0);
    }
    // The three lists grow together, so one position in all of them describes one reply.
    QList<int> types;
    QList<qint64> values;
    QList<qint64> channels;
};

class TstRecordIndex : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;
    QString m_root;

    // A record file of the given size under the day folder.
    QString makeFile(const QString &day, const QString &name, int size)
    {
        // The folder name is what later selects the row's table, so day has to be in yyyyMMdd
        // form.
        const QString folder = m_root + "/" + day;
        QDir().mkpath(folder);
        QFile file(folder + "/" + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(size, 'x'));
        return file.fileName();
    }

    // An empty time string parses to an invalid QDateTime, so arguments left out give a row
    // without those times. The path need not name an existing file, which some tests use on
    // purpose. The returned ID is the one insertFileInfo wrote into the row.
    qint64 insertRow(const QString &path, qint64 channel, const QString &start = QString(),
                     const QString &end = QString(), const QString &saveStart = QString(),
                     const QString &save = QString())
    {
        KXLocalRecordFileInfo row;
        row.ChannelId = channel;
        row.GroupDevId = 9;
        row.filePath = path;
        row.StartTime = QDateTime::fromString(start, kFormat);
        row.EndTime = QDateTime::fromString(end, kFormat);
        row.SaveStartTime = QDateTime::fromString(saveStart, kFormat);
        row.SaveTime = QDateTime::fromString(save, kFormat);
        KXLocalRecordFileInfoTable().insertFileInfo(&row);
        return row.ID;
    }

    // A row without times gives "|". In SQL a NULL operand makes the whole concatenation NULL,
    // which would read as an empty string, so comparing with "|" also shows that the columns hold
    // empty text.
    QString rowTimes(const QString &table, qint64 id)
    {
        return m_store
            ->value(
                QStringLiteral("SELECT StartTime || '|' || EndTime FROM %1 WHERE ID = %2").arg(table).arg(id))
            .toString();
    }

private slots:
    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_root = m_store->dir.filePath("rec");
        // The reader is set for the class, not for one object, so one installed by an earlier test
        // would stay in force, along with its references to that test's locals.
        repairRecFile::setFileTimeReader({});
    }
    // Releasing the store here leaves init nothing to replace; otherwise reset would build the new
    // store before destroying the old one.
    void cleanup() { m_store.reset(); }

    void dayTableNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("table");
        QTest::newRow("day folder") << "/rec/20240305/1_1_a.rf"
                                    << "TLocalRecordFileInfo_20240305";
        QTest::newRow("folder names the day, not the times") << "/x/20231231/f.rf"
                                                             << "TLocalRecordFileInfo_20231231";
        QTest::newRow("no day folder") << "f.rf"
                                       << "";
        // Only the yyyyMMdd form counts as a day; a date with dashes gives an empty name, like a
        // path without a folder.
        QTest::newRow("folder that is not a day") << "/rec/2024-03-05/f.rf"
                                                  << "";
        QTest::newRow("quote trick folder") << "/rec/1; DROP TABLE TUser/f.rf"
                                            << "";
    }
    void dayTableNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, table);
        QCOMPARE(KXLocalRecordFileInfoTable::dayTableName(path), table);
    }

    void tableAge_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("older");
        // The limit is inclusive: a table exactly 30 days old already counts as older than 30
        // days, one of 29 days does not.
        QTest::newRow("30 days ago, 30 days") << 30 << 30 << true;
        QTest::newRow("29 days ago, 30 days") << 29 << 30 << false;
        QTest::newRow("today, 0 days") << 0 << 0 << true;
        // A negative limit switches ageing off, however old the table is.
        QTest::newRow("long ago, -1 days") << 400 << -1 << false;
    }
    void tableAge()
    {
        QFETCH(int, daysAgo);
        QFETCH(int, days);
        QFETCH(bool, older);
        const QDate day = QDate::currentDate().addDays(-daysAgo);
        QDate read;
        QCOMPARE(KXLocalRecordFileInfoTable::isTableOlderThan(
                     "TLocalRecordFileInfo_" + day.toString("yyyyMMdd"), days, &read),
                 older);
        // The day is handed back for the rows that expect false as well, so it does not depend on
        // the age result.
        QCOMPARE(read, day);
        QVERIFY(!KXLocalRecordFileInfoTable::isTableOlderThan(QString(), 0));
    }

    // Follows rows through the manager: addRecordFile inserts one without times and hands the
    // object to the caller, saveFileTimes completes it at once, and queueFileTimes holds the times
    // back until flushQueuedTimes.
    void managerCompletesRows()
    {
        KXLocalRecordFileInfosMng manager;
        const RecordFileChannel first{5, 2, DeviceKind::Own}, second{6, 2, DeviceKind::Onvif};
        const QString day = QDate::currentDate().toString("yyyyMMdd");
        const QString table = "TLocalRecordFileInfo_" + day;
        std::unique_ptr<KXLocalRecordFileInfo> a(manager.addRecordFile(&first, makeFile(day, "5_a.rf", 10)));
        QVERIFY(a && a->ID > 0);
        // Three empty times and then Factory 0, the value stored for DeviceKind::Own.
        QCOMPARE(m_store
                     ->value(QStringLiteral("SELECT SaveTime || '|' || StartTime || '|' || EndTime || '|' || "
                                            "Factory FROM %1 WHERE ID = %2")
                                 .arg(table)
                                 .arg(a->ID))
                     .toString(),
                 QString("|||0"));
        const QDateTime begin(QDate(2024, 1, 1), QTime(1, 0)), end(QDate(2024, 1, 1), QTime(1, 30));
        manager.saveFileTimes(&first, begin, end);
        // The times are from 2024 but the row stays in today's table, because the file's folder
        // decides the table.
        QCOMPARE(rowTimes(table, a->ID), "20240101 01:00:00|20240101 01:30:00");
        // Without an open row nothing is written.
        manager.saveFileTimes(&first, end, end);
        // The second call passed 01:30 as both begin and end, so an overwrite would show 01:30:00
        // on the left side too.
        QCOMPARE(rowTimes(table, a->ID), "20240101 01:00:00|20240101 01:30:00");
        // Two files of one channel: only the second is completed.
        std::unique_ptr<KXLocalRecordFileInfo> b(manager.addRecordFile(&second, makeFile(day, "6_b.rf", 10)));
        std::unique_ptr<KXLocalRecordFileInfo> c(manager.addRecordFile(&second, makeFile(day, "6_c.rf", 10)));
        std::unique_ptr<KXLocalRecordFileInfo> d(manager.addRecordFile(&first, makeFile(day, "5_d.rf", 10)));
        // This overload takes microseconds, here the last one before 1.5 seconds and 1.5 seconds
        // itself.
        manager.queueFileTimes(&second, qint64(1499999), qint64(1500000));
        manager.queueFileTimes(&first, begin, end);
        QCOMPARE(manager.pendingCount(), 2);
        // Queueing alone must not touch the database; the row is still without times until the
        // flush.
        QCOMPARE(rowTimes(table, c->ID), QString("|"));
        manager.flushQueuedTimes();
        QCOMPARE(manager.pendingCount(), 0);
        QCOMPARE(rowTimes(table, b->ID), QString("|"));
        const QString expected = microsecondsToDateTime(1499999).toString(kFormat) + "|" +
                                 microsecondsToDateTime(1500000).toString(kFormat);
        QCOMPARE(rowTimes(table, c->ID), expected);
        QCOMPARE(rowTimes(table, d->ID), "20240101 01:00:00|20240101 01:30:00");
        // DeviceKind::Onvif is stored as Factory 3; both rows of channel 6 come from the same
        // channel description, so either may answer.
        QCOMPARE(m_store->value("SELECT Factory FROM " + table + " WHERE ChannelId = 6 LIMIT 1").toInt(), 3);
        QVERIFY(!manager.addRecordFile(nullptr, "x"));
    }

    void dayQueryFiltersBySpanAndFile()
    {
        const QString day = "20240305";
        const QString table = "TLocalRecordFileInfo_" + day;
        const qint64 inside = insertRow(makeFile(day, "a.rf", 10), 7, "20240305 08:00:00",
                                        "20240305 08:30:00", "20240305 08:00:00", "20240305 08:30:00");
        // The day's last file closes after midnight: it is still the day's.
        const qint64 late = insertRow(makeFile(day, "late.rf", 10), 7, "20240305 23:50:00",
                                      "20240306 00:10:00", "20240305 23:50:00", "20240306 00:10:00");
        // Opened before the day but recorded only before it (a clock set back): not the day's.
        insertRow(makeFile(day, "before.rf", 10), 7, "20240304 22:00:00", "20240304 22:30:00",
                  "20240305 00:00:01", "20240305 00:30:00");
        // Only the start of saving is known, as for a file still being written. Such a row belongs
        // to the day but is reported as not complete.
        const qint64 open = insertRow(makeFile(day, "open.rf", 10), 7, "", "", "20240305 23:55:00");
        // No file is created for this path, so the query has to leave the row out.
        insertRow(m_root + "/" + day + "/gone.rf", 7);
        insertRow(makeFile(day, "other.rf", 10), 8);
        IndexSink sink;
        auto rows = makeRecordFileList();
        QVERIFY(KXLocalRecordFileInfoTable().queryChannelDay(7, QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                                             QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)),
                                                             &sink, rows));
        // The list is filled before the reply is delivered, so it must not be read until the sink
        // has received the event.
        QVERIFY(QTest::qWaitFor([&] { return !sink.types.isEmpty(); }, 10000));
        QCOMPARE(sink.types.first(), 1046);
        QCOMPARE(sink.channels.first(), qint64(7));
        QList<qint64> ids;
        for (KXLocalRecordFileInfo *row : *rows)
            ids << row->ID;
        // Of the six rows inserted three come back: the one recorded before the day, the one
        // without a file and the one of channel 8 are left out.
        QCOMPARE(ids, QList<qint64>({inside, late, open}));
        QVERIFY(!rows->at(2)->complete);
        // No table for the day: no query, no event.
        QVERIFY(!KXLocalRecordFileInfoTable().queryChannelDay(7, QDateTime(QDate(2024, 3, 6), QTime(0, 0)),
                                                              QDateTime(QDate(2024, 3, 6), QTime(23, 59)),
                                                              &sink, makeRecordFileList()));
        // The table of 5 March is there, so the refusal above concerns 6 March alone.
        QVERIFY(KXLocalRecordFileInfoTable().tableExists(table));
    }

    void monthMarks()
    {
        insertRow(makeFile("20240301", "a.rf", 1), 4);
        insertRow(makeFile("20240331", "b.rf", 1), 4);
        insertRow(makeFile("20240315", "c.rf", 1), 5);
        insertRow(makeFile("20240401", "d.rf", 1), 4);
        IndexSink sink;
        KXLocalRecordFileInfoTable().queryMonthMarks(4, QDate(2024, 3, 1), QDate(2024, 3, 31), &sink);
        QVERIFY(QTest::qWaitFor([&] { return !sink.types.isEmpty(); }, 10000));
        QCOMPARE(sink.types.first(), 1047);
        // Day n of the month is bit n - 1: 1 March sets bit 0 and 31 March bit 30, together
        // 1073741825. The row of channel 5 would have added bit 14, and the one of 1 April lies
        // outside the range.
        QCOMPARE(sink.values.first(), (qint64(1) << 0) | (qint64(1) << 30));
    }

    void deleteDropAndOldest()
    {
        const QString table = "TLocalRecordFileInfo_20200101";
        const qint64 a = insertRow(makeFile("20200101", "a.rf", 1), 1, "", "", "", "20200101 01:00:00");
        // This row names a file the test never creates; the table functions below work on rows and
        // still list it.
        const qint64 b = insertRow("/mnt/disk2/20200101/b.rf", 1, "", "", "", "20200101 02:00:00");
        insertRow("/mnt/disk2/20200102/c.rf", 1);
        // An empty ID list is reported as a failure, and so is a day that has no table.
        QVERIFY(!KXLocalRecordFileInfoTable().deleteRows(table, {}));
        QVERIFY(!KXLocalRecordFileInfoTable().deleteRows("TLocalRecordFileInfo_19990101", {1}));
        RecordFileList rows;
        // The days 1 and 2 January 2020 are both past the limit; the earlier one is chosen, and
        // its rows are put into the list.
        QCOMPARE(KXLocalRecordFileInfoTable().oldestTable(30, rows), table);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first()->ID, a);
        // The list holds plain pointers that the caller owns. qDeleteAll frees the rows but leaves
        // the pointers in place, so clear has to follow before the list is used again.
        qDeleteAll(rows);
        rows.clear();
        // Only the rows on the chosen disk.
        QCOMPARE(KXLocalRecordFileInfoTable().oldestTableOnDrives(0, {"/mnt/disk2/"}, rows), table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->ID, b);
        qDeleteAll(rows);
        rows.clear();
        QVERIFY(KXLocalRecordFileInfoTable().deleteRows(table, {a, b}));
        QVERIFY(KXLocalRecordFileInfoTable().dropTable(table));
        // A name that is not a day table is refused, which keeps the other tables of the database
        // out of reach of dropTable.
        QVERIFY(!KXLocalRecordFileInfoTable().dropTable("TDevice"));
        // With 1 January dropped, the next day with a row on this disk moves up.
        QCOMPARE(KXLocalRecordFileInfoTable().oldestTableOnDrives(0, {"/mnt/disk2/"}, rows),
                 QString("TLocalRecordFileInfo_20200102"));
        qDeleteAll(rows);
    }

    // The cleaner's delete of a whole day at a large site names more files than SQLite binds values
    // to one statement (999 in older releases): every file named goes, the others stay.
    void deleteOfADayBeyondTheValueLimit()
    {
        const QString table = "TLocalRecordFileInfo_20200101";
        const qint64 kept = insertRow(makeFile("20200101", "kept.rf", 1), 1);
        // The recursion yields i from 1 to 1500, giving the IDs 101 to 1600, the same range that
        // is collected into ids below.
        QVERIFY(m_store->exec({QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                       "WHERE i < 1500) INSERT INTO %1(ID, ChannelId, filePath) "
                                       "SELECT 100 + i, 1, 'f' || i FROM n")
                                   .arg(table)}));
        QList<qint64> ids;
        for (int i = 1; i <= 1500; ++i)
            ids << 100 + i;
        // Lowering the limit on the connection makes the test meet it whatever the SQLite library
        // allows by default. The old limit is put back before the result is checked, because a
        // failing QVERIFY leaves the function at once.
        const int before = m_store->setBoundValueLimit(999);
        QVERIFY(before > 0);
        const bool deleted = KXLocalRecordFileInfoTable().deleteRows(table, ids);
        m_store->setBoundValueLimit(before);
        QVERIFY(deleted);
        // With one row left group_concat is a plain number. Another survivor would add a comma,
        // the conversion would fail and give 0, and the comparison would catch it.
        QCOMPARE(m_store->value(QString("SELECT group_concat(ID) FROM %1").arg(table)).toLongLong(), kept);
    }

    // The newest day has three incomplete big files of our own format (two readable), a complete
    // row, a small file, a Hikvision file and a row whose file is gone; an older day has an
    // incomplete row too.
    void startupRepairOfTheNewestDay()
    {
        const QString day = "20240306";
        const QString table = "TLocalRecordFileInfo_" + day;
        const QString older = "TLocalRecordFileInfo_20240305";
        const qint64 oldRow = insertRow(makeFile("20240305", "old.rf", 200000), 1);
        const qint64 good1 = insertRow(makeFile(day, "1_good1.rf", 200000), 1);
        const qint64 bad = insertRow(makeFile(day, "1_bad.rf", 200000), 1);
        // A start without an end still counts as incomplete, so this row is repaired as well and
        // its 01:00 is replaced.
        const qint64 good2 = insertRow(makeFile(day, "1_good2.rf", 200000), 1, "20240306 01:00:00");
        const qint64 complete =
            insertRow(makeFile(day, "1_done.rf", 200000), 1, "20240306 02:00:00", "20240306 03:00:00");
        // A file of exactly 102400 bytes is still too small to be repaired; the 200000 bytes of
        // the others are enough.
        insertRow(makeFile(day, "1_small.rf", 102400), 1);
        insertRow(makeFile(day, "1_cam_20240306hik.mp4", 200000), 1);
        insertRow(m_root + "/" + day + "/1_gone.rf", 1);
        // The counter is atomic because the reader is called from the repair's job thread.
        QAtomicInt reads;
        repairRecFile::setFileTimeReader([&reads](const QString &path, QDateTime &begin, QDateTime &end) {
            reads.ref();
            if (path.contains("bad"))
                return false;
            begin = QDateTime(QDate(2024, 3, 6), QTime(path.contains("good1") ? 4 : 5, 0));
            end = begin.addSecs(600);
            return true;
        });
        repairRecFile repair;
        QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
        QSignalSpy progress(&repair, &repairRecFile::repairCurNullFsNumber);
        QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
        // SaveTime is stored in whole seconds, so a save within the current second could read back
        // as earlier than now; one second of slack covers that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        repair.startRepair();
        QVERIFY(finished.wait(10000));
        QCOMPARE(count.size(), 1);
        // The total counts the candidates good1, bad and good2, before it is known which of them
        // can be read.
        QCOMPARE(count.first().first().toInt(), 3);
        // Progress is signalled per repaired row, so the unreadable file gives no signal and the
        // numbers run 1, 2.
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).first().toInt(), 1);
        QCOMPARE(progress.at(1).first().toInt(), 2);
        // Three reads in all means the reader was not called for the complete, small, Hikvision
        // and missing files, nor for the older day.
        QCOMPARE(reads.loadAcquire(), 3);
        QCOMPARE(rowTimes(table, good1), "20240306 04:00:00|20240306 04:10:00");
        QCOMPARE(rowTimes(table, good2), "20240306 05:00:00|20240306 05:10:00");
        QCOMPARE(rowTimes(table, bad), QString("|"));
        QCOMPARE(rowTimes(table, complete), "20240306 02:00:00|20240306 03:00:00");
        QCOMPARE(rowTimes(older, oldRow), QString("|"));
        const QDateTime saved = QDateTime::fromString(
            m_store->value(QStringLiteral("SELECT SaveTime FROM %1 WHERE ID = %2").arg(table).arg(good1))
                .toString(),
            kFormat);
        QVERIFY(saved >= before);
        // Seven rows went into this day, and the repair removes none, not even the one whose file
        // is gone.
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM " + table).toInt(), 7);

        // A second start-up repair on the same object restarts its job thread.
        QVERIFY(m_store->exec(
            {QStringLiteral("UPDATE %1 SET StartTime = '' WHERE ID = %2").arg(table).arg(good1)}));
        repair.startRepair();
        QVERIFY(finished.wait(10000));
        // The candidates are now good1, whose start was just cleared, and bad, which was never
        // completed; good2 has left the set.
        QCOMPARE(count.last().first().toInt(), 2);
        QCOMPARE(rowTimes(table, good1), "20240306 04:00:00|20240306 04:10:00");
    }

    // With no day table in the fresh store the end is still signalled, so a listener is not left
    // waiting, but no total is announced.
    void startupRepairWithoutRowsEndsAtOnce()
    {
        repairRecFile repair;
        QSignalSpy count(&repair, &repairRecFile::repairNullFsCount);
        QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
        repair.startRepair();
        QVERIFY(finished.wait(10000));
        QCOMPARE(count.size(), 0);
    }

    void paneRepairKeepsOutOfDaySpansIncomplete()
    {
        // Paths with "late" get 23:30 to 00:20 of the next day, beyond the span asked for below;
        // others get 08:00 to 08:15, inside it.
        repairRecFile::setFileTimeReader([](const QString &path, QDateTime &begin, QDateTime &end) {
            const bool late = path.contains("late");
            begin = QDateTime(QDate(2024, 3, 6), late ? QTime(23, 30) : QTime(8, 0));
            end = late ? QDateTime(QDate(2024, 3, 7), QTime(0, 20)) : begin.addSecs(900);
            return true;
        });
        auto makeRow = [](const QString &path) {
            auto *row = new KXLocalRecordFileInfo;
            row->filePath = path;
            return row;
        };
        // These rows exist only in memory and their files do not exist, so the times can come from
        // nowhere but the reader above.
        RecordFileList rows{makeRow("/r/20240306/1_in.rf"), makeRow("/r/20240306/1_late.rf"),
                            makeRow("/r/20240306/1_x_20240306hik.mp4")};
        repairRecFile repair;
        QSignalSpy finished(&repair, &repairRecFile::sendRepairFishToUI);
        repair.repairFileTimes(rows, QDateTime(QDate(2024, 3, 6), QTime(0, 0)),
                               QDateTime(QDate(2024, 3, 6), QTime(23, 59, 59)));
        // The repair writes into the caller's row objects, so they must stay alive, and are not
        // read, until it has signalled its end.
        QVERIFY(finished.wait(10000));
        QVERIFY(rows.at(0)->complete);
        QVERIFY(!rows.at(1)->complete);
        // The times read are kept although the row is not marked complete, because only the end
        // lies outside the day.
        QCOMPARE(rows.at(1)->StartTime, QDateTime(QDate(2024, 3, 6), QTime(23, 30)));
        QVERIFY(!rows.at(2)->complete);
        // The reader would have given this path 08:00, so an invalid start shows that the
        // Hikvision file was skipped without a read.
        QVERIFY(!rows.at(2)->StartTime.isValid());
        qDeleteAll(rows);
    }
};

KX_TEST(TstRecordIndex)
#include "tst_record_index.moc"
