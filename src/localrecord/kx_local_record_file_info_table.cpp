/*
 * Keeps the index of record files in SQLite, one table for each day, and reads it for expiry,
 * playback and repair. A table name cannot be bound as a value, so names are checked against the
 * day pattern before they enter a statement's text. Work that is sent fills the caller's variables
 * by reference and is over when the call returns. Work that is posted outlives the call: it holds
 * shared lists by value, fills them on the SQL thread and then posts an event to a receiver that
 * may be gone by then.
 */
#include "localrecord/kx_local_record_file_info_table.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/sql_send.h"
#include "database/sql_values.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_local_pb_data_event.h"
#include "files/media_file_names.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString kBaseName = QStringLiteral("TLocalRecordFileInfo");
// Year first and fixed width, so that sorting the stored text, as ORDER BY SaveTime does, sorts by
// time.
const QString kTimeFormat = QStringLiteral("yyyyMMdd hh:mm:ss");
// The readers below fetch columns by position, so this order is fixed: StartTime is 5, EndTime 6,
// Factory 7 and SaveStartTime 8.
const QString kColumns = QStringLiteral(
    "ID, GroupDevId, ChannelId, filePath ,SaveTime, StartTime, EndTime, Factory,SaveStartTime");
const QString kAllTables = QStringLiteral(
    "select name from sqlite_master where type='table' and name like'TLocalRecordFileInfo_%' ORDER BY name "
    "ASC");

QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(kTimeFormat) : QString(QLatin1String(""));
}

// Text that does not match the format gives an invalid time, from which readRow concludes that a
// row is not complete.
QDateTime readTime(const QVariant &value)
{
    return QDateTime::fromString(value.toString(), kTimeFormat);
}

// Checks for eight digits, not for a real date: a name ending in 20241399 passes here, and
// tableDay then returns an invalid date.
bool isDayTable(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^TLocalRecordFileInfo_\\d{8}$"));
    return pattern.match(name).hasMatch();
}

// The query must stand on a row selected with kColumns. The caller owns the result.
KXLocalRecordFileInfo *readRow(const QSqlQuery &query)
{
    auto *row = new KXLocalRecordFileInfo;
    row->ID = query.value(0).toLongLong();
    row->GroupDevId = query.value(1).toLongLong();
    row->ChannelId = query.value(2).toLongLong();
    row->filePath = query.value(3).toString();
    row->SaveTime = readTime(query.value(4));
    row->StartTime = readTime(query.value(5));
    row->EndTime = readTime(query.value(6));
    row->Factory = query.value(7).toInt();
    row->SaveStartTime = readTime(query.value(8));
    row->complete = row->StartTime.isValid() && row->EndTime.isValid();
    return row;
}

// The day tables, oldest first, read on the SQL thread's connection.
QStringList dayTables(kxDataBase *connection, bool newestOnly)
{
    QStringList names;
    if (!connection)
        return names;
    QSqlQuery query(*connection);
    if (!query.exec(kAllTables))
        return names;
    // In LIKE the underscore stands for any one character, so the names found are checked once
    // more.
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (isDayTable(name))
            names << name;
    }
    // Names differ only in their yyyyMMdd ending, so the name order of the query is date order and
    // the last one is the newest.
    if (newestOnly && names.size() > 1)
        names = QStringList{names.last()};
    return names;
}

// Every row of a day table, oldest completion first; those whose path starts with one of the
// folders when folders are given.
void readTableRows(kxDataBase *connection, const QString &table, const QStringList &folders,
                   RecordFileList &rows)
{
    QSqlQuery query(*connection);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY SaveTime ASC").arg(kColumns, table)))
        return;
    while (query.next()) {
        const QString path = query.value(3).toString();
        bool onFolder = folders.isEmpty();
        // A plain text comparison that minds case, so folders have to be written the way the
        // stored paths are.
        for (const QString &folder : folders)
            onFolder = onFolder || path.startsWith(folder);
        if (onFolder)
            rows << readRow(query);
    }
}

// The job is captured by reference, which holds only because sendCallback is expected to return
// after running it. Without a DataBaseWrap the job does not run and the caller's variables keep
// their initial values.
void sendJob(const std::function<void()> &job)
{
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->sendCallback([&job](QSqlQuery *, bool) { job(); });
}

void postRows(const QPointer<QObject> &receiver, qint64 channelId)
{
    if (receiver) {
        // The data is the channel ID (none for the repair's collection).
        std::unique_ptr<qint64> channel(channelId ? new qint64(channelId) : nullptr);
        postResultEvent(receiver.data(), new QLocalPbDataEvent(KXLocalRecordFileInfoTable::kDayRowsEvent,
                                                               std::move(channel), 0, receiver.data()));
    }
}

// The day table insertFileInfo last asked to create. It is read and written under that method's
// mutex.
QString &rememberedTable()
{
    static QString name;
    return name;
}

// AUTOINCREMENT hands out IDs from 1 upwards, which lets 0 mean a row that was not inserted. IF
// NOT EXISTS makes it harmless to run this again for a table that is there.
SqlStatement createStatement(const QString &table)
{
    return SqlStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "GroupDevId INTEGER, ChannelId INTEGER, filePath TEXT, SaveTime TEXT, "
                                       "StartTime TEXT, EndTime TEXT, Factory INTEGER, SaveStartTime TEXT)")
                            .arg(table));
}

// The values are bound in the order of the question marks. The ID goes in as text, and SQLite
// compares it as a number because the column is an INTEGER.
SqlStatement updateStatement(const KXLocalRecordRowUpdate &update)
{
    return SqlStatement(QStringLiteral("UPDATE %1 set StartTime = ?,EndTime = ?,SaveTime = ? WHERE ID = ?;")
                            .arg(update.table),
                        {timeText(update.StartTime), timeText(update.EndTime), timeText(update.SaveTime),
                         QString::number(update.ID)});
}

}  // namespace

KXLocalRecordFileInfo::KXLocalRecordFileInfo(QObject *parent) : QObject(parent) {}

KXLocalRecordFileInfoTable::KXLocalRecordFileInfoTable(QObject *parent) : QObject(parent) {}

// The day is the name of the folder that holds the file: D:/rec/20240131/a.mp4 gives
// TLocalRecordFileInfo_20240131. Paths need forward slashes; a path without a folder, or with a
// folder that is not eight digits, gives an empty name.
QString KXLocalRecordFileInfoTable::dayTableName(const QString &filePath)
{
    const QStringList parts = filePath.split('/');
    if (parts.size() < 2)
        return QString();
    const QString name = kBaseName + '_' + parts.at(parts.size() - 2);
    return isDayTable(name) ? name : QString();
}

QDate KXLocalRecordFileInfoTable::tableDay(const QString &table)
{
    // The base name has no underscore, so the first one is where the date begins.
    const int underscore = table.indexOf('_');
    if (underscore < 0)
        return QDate();
    return QDate::fromString(table.mid(underscore + 1), QStringLiteral("yyyyMMdd"));
}

// With 30 days, the table of 20240101 counts as older from 20240131 on. Zero days accepts any name
// that is not empty, even one without a date, and negative days accept none. For a name that is
// not empty, day is filled in whatever the answer is.
bool KXLocalRecordFileInfoTable::isTableOlderThan(const QString &table, int days, QDate *day)
{
    if (table.isEmpty())
        return false;
    const QDate tableDate = tableDay(table);
    if (day)
        *day = tableDate;
    if (days == 0)
        return true;
    if (days < 0 || !tableDate.isValid())
        return false;
    return tableDate.addDays(days) <= QDate::currentDate();
}

bool KXLocalRecordFileInfoTable::tableExists(const QString &table)
{
    bool found = false;
    // The lambda writes to a local variable, so the statement has to be finished when
    // sendStatement returns.
    sendStatement(
        SqlStatement(QStringLiteral("select * from sqlite_master where type='table' and name=?;"), {table}),
        [&found](QSqlQuery *query, bool) { found = query->next(); });
    return found;
}

bool KXLocalRecordFileInfoTable::insertFileInfo(KXLocalRecordFileInfo *row)
{
    const QString table = dayTableName(row->filePath);
    if (table.isEmpty())
        return false;
    static QMutex rememberedMutex;
    bool created = false;
    {
        // The lock is held during the CREATE too, so another thread inserting for the same day
        // waits until that statement has been sent.
        QMutexLocker lock(&rememberedMutex);
        // Saves a CREATE for each insert: one is sent only when the day differs from that of the
        // previous insert.
        if (table != rememberedTable()) {
            sendStatement(createStatement(table));
            rememberedTable() = table;
            created = true;
        }
    }
    const SqlStatement insert(
        QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath ,SaveTime,StartTime,EndTime,Factory,"
                       "SaveStartTime) VALUES(?,?,?,?,?,?,?,?)")
            .arg(table),
        {QString::number(row->GroupDevId), QString::number(row->ChannelId), row->filePath,
         timeText(row->SaveTime), timeText(row->StartTime), timeText(row->EndTime),
         QString::number(row->Factory), timeText(row->SaveStartTime)});
    // The new ID goes into the caller's row, which needs it to complete the row later through
    // updateRow.
    auto takeId = [row](QSqlQuery *query, bool) { row->ID = query->lastInsertId().toLongLong(); };
    // The remembered table may belong to another database file: make it once more and retry.
    if (!sendStatement(insert, takeId) && !created && sendStatement(createStatement(table)))
        sendStatement(insert, takeId);
    // Judged by the ID, which covers the first try and the retry alike. The row therefore has to
    // come in with ID 0.
    return row->ID != 0;
}

bool KXLocalRecordFileInfoTable::updateRow(const KXLocalRecordRowUpdate &update)
{
    if (!isDayTable(update.table))
        return false;
    return sendStatement(updateStatement(update));
}

void KXLocalRecordFileInfoTable::updateRows(const QList<KXLocalRecordRowUpdate> &updates)
{
    // One job and one transaction serve the whole list. An update whose table name is not a day
    // table is passed over and the rest still run.
    sendJob([&updates] {
        DataBaseTransaction transaction;
        for (const KXLocalRecordRowUpdate &update : updates) {
            if (isDayTable(update.table))
                transaction.dataBase().exec(updateStatement(update));
        }
    });
}

bool KXLocalRecordFileInfoTable::deleteRows(const QString &table, const QList<qint64> &ids)
{
    // An empty list or a missing table also returns false, so false does not always mean a failed
    // statement. The existence check comes last because it asks the database.
    if (!isDayTable(table) || ids.isEmpty() || !tableExists(table))
        return false;
    // A day's files of a large site name more rows than SQLite binds values to one statement: a
    // slice of them a statement. What one slice fails to delete stays listed and is reported.
    return forEachIdSlice(ids, [&table](const QString &marks, const QVariantList &values) {
        return sendStatement(
            SqlStatement(QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(table, marks), values));
    });
}

bool KXLocalRecordFileInfoTable::dropTable(const QString &table)
{
    // The name becomes part of the statement, so this check keeps other tables from being dropped.
    // A day table that does not exist makes the statement itself fail.
    if (!isDayTable(table))
        return false;
    return sendStatement(SqlStatement(QStringLiteral("DROP TABLE %1").arg(table)));
}

// Returns the oldest table's name even when it is not old enough, and then leaves rows untouched.
// With days at 30 and an oldest table from 10 days ago, the caller gets the name and no rows.
QString KXLocalRecordFileInfoTable::oldestTable(int days, RecordFileList &rows)
{
    QString name;
    sendJob([&] {
        kxDataBase *connection = kxDataBase::current();
        const QStringList tables = dayTables(connection, false);
        if (tables.isEmpty())
            return;
        name = tables.first();
        if (isTableOlderThan(name, days))
            readTableRows(connection, name, {}, rows);
    });
    return name;
}

// Unlike oldestTable, this goes on through the old tables until one has rows in the folders, and
// returns an empty name when none has.
QString KXLocalRecordFileInfoTable::oldestTableOnDrives(int days, const QStringList &folders,
                                                        RecordFileList &rows)
{
    QString name;
    if (folders.isEmpty())
        return name;
    sendJob([&] {
        kxDataBase *connection = kxDataBase::current();
        for (const QString &table : dayTables(connection, false)) {
            if (!isTableOlderThan(table, days))
                continue;
            readTableRows(connection, table, folders, rows);
            // The list itself tells whether this table had a match, so the caller must pass it in
            // empty; otherwise the first old table would be taken.
            if (!rows.isEmpty()) {
                name = table;
                return;
            }
        }
    });
    return name;
}

// Only the day of begin is searched. False means that nothing was posted and no event will come;
// true means that the query is on its way and the rows arrive with the event.
bool KXLocalRecordFileInfoTable::queryChannelDay(qint64 channelId, const QDateTime &begin,
                                                 const QDateTime &end, QObject *receiver,
                                                 const SharedRecordFileList &rows)
{
    const QString table = kBaseName + '_' + begin.date().toString(QStringLiteral("yyyyMMdd"));
    if (!isDayTable(table) || !tableExists(table))
        return false;
    QPointer<QObject> target(receiver);
    // Captured by value, since this runs after the method has returned; the shared pointer keeps
    // the list alive until then.
    auto reader = [=](QSqlQuery *query, bool ok) {
        // A failed query skips the loop but still reaches postRows, so the receiver gets its event
        // with an empty list.
        while (ok && query->next()) {
            if (!QFileInfo::exists(query->value(3).toString()))
                continue;
            KXLocalRecordFileInfo *row = readRow(*query);
            // A finished file belongs to the span when its recording overlaps it (the day's last file
            // closes after midnight and is still the day's); an open one always does.
            if (row->complete && (row->EndTime < begin || row->StartTime > end)) {
                // The row is not in the list yet, so nothing else would delete it.
                delete row;
                continue;
            }
            rows->append(row);
        }
        postRows(target, channelId);
    };
    DataBaseWrap::instance()->postSql(
        SqlStatement(QStringLiteral("select %1 from %2 where ChannelId= ?").arg(kColumns, table),
                     {channelId}),
        reader);
    return true;
}

// Answers with a bit mask in which day 1 is bit 0 and day 31 is bit 30. The mask does not say
// which month a bit belongs to, so first and last should lie in the same one.
void KXLocalRecordFileInfoTable::queryMonthMarks(qint64 channelId, const QDate &first, const QDate &last,
                                                 QObject *receiver)
{
    QPointer<QObject> target(receiver);
    auto job = [=](QSqlQuery *, bool) {
        qint64 mask = 0;
        // This may be null: dayTables then returns no names, the loop does not touch the
        // connection, and a mask of 0 is posted.
        kxDataBase *connection = kxDataBase::current();
        for (const QString &table : dayTables(connection, false)) {
            const QDate day = tableDay(table);
            if (!day.isValid() || day < first || day > last)
                continue;
            QSqlQuery count(*connection);
            count.prepare(QStringLiteral("select count(*) from %1 where ChannelID = ?").arg(table));
            count.addBindValue(channelId);
            if (count.exec() && count.next() && count.value(0).toLongLong() > 0)
                mask |= qint64(1) << (day.day() - 1);
        }
        if (target) {
            postResultEvent(target.data(),
                            new QLocalPbDataEvent(kMonthMarksEvent, std::make_unique<qint64>(channelId), mask,
                                                  target.data()));
        }
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(job);
}

// Looks at the newest day table only. Its name is stored in table before the event is posted, and
// table stays unchanged when there is no day table.
void KXLocalRecordFileInfoTable::collectIncompleteRows(QObject *receiver, const SharedRecordFileList &rows,
                                                       const std::shared_ptr<QString> &table)
{
    QPointer<QObject> target(receiver);
    auto job = [=](QSqlQuery *, bool) {
        kxDataBase *connection = kxDataBase::current();
        const QStringList newest = dayTables(connection, true);
        if (!newest.isEmpty()) {
            *table = newest.first();
            QSqlQuery query(*connection);
            if (query.exec(QStringLiteral("SELECT %1 FROM %2;").arg(kColumns, *table))) {
                while (query.next()) {
                    const QString path = query.value(3).toString();
                    const QFileInfo file(path);
                    // Leaves out files that are gone, that are no larger than the minimum size, or
                    // whose vendor kind is not 0.
                    if (!file.exists() || file.size() <= kRepairMinimumSize ||
                        recordFileVendorKind(path) != 0)
                        continue;
                    // One missing time is enough to collect the row; it is passed over only when
                    // both texts are filled.
                    if (!query.value(5).toString().isEmpty() && !query.value(6).toString().isEmpty())
                        continue;
                    // The times are left invalid and complete stays false, even if one of the two
                    // was stored.
                    auto *row = new KXLocalRecordFileInfo;
                    row->ID = query.value(0).toLongLong();
                    row->GroupDevId = query.value(1).toLongLong();
                    row->ChannelId = query.value(2).toLongLong();
                    row->filePath = path;
                    row->Factory = query.value(7).toInt();
                    rows->append(row);
                }
            }
        }
        // Sent even when nothing was collected. Channel 0 makes the event carry no channel, which
        // tells it from the answer to queryChannelDay that uses the same event type.
        postRows(target, 0);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(job);
}
