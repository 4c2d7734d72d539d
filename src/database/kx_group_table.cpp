/*
 * Reads and writes the TGroup and TGroupChannel tables and holds loaded channel rows in sorted
 * blocks. Small builders turn a record into SQL text with bound values, and the blocking calls,
 * the calls on a connection handed in and the posted batches share them. Posted work runs later as
 * a lambda on the SQL thread, so it captures its data by value or through a shared pointer and
 * reports its outcome with a database event. A load fills the shared container row by row and
 * posts its event only after the last row.
 */
#include "database/kx_group_table.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/post_database_event.h"
#include "database/sql_send.h"
#include "database/sql_values.h"
#include "device/events/kx_result_event.h"

#include <QDebug>
#include <QPointer>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Column order matters: loadGroups and loadChannels read these columns by position, so a change
// here must also be made in the value(n) indexes there.
const QString kGroupSelect = QStringLiteral("SELECT ID,Name,parentID FROM TGroup");
const QString kChannelSelect =
    QStringLiteral("SELECT ID,Name,GroupID,DeviceID,NO,StreamType,Reserve2 FROM TGroupChannel");
// In ID order (the table's own order): the rows go into their array one after the other.
const QString kChannelOrder = QStringLiteral(" ORDER BY ID");

SqlStatement deleteByIdSql(const QString &table, qint64 id)
{
    // A placeholder can stand only for a value, so the table name goes into the text itself; pass
    // fixed names from the code here, while the ID is bound.
    return SqlStatement(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {id});
}

// The users' rights rows of a channel go with the channel: a user keeps no right on what the
// channel left behind (its files on this computer).
SqlStatement deleteRightsSql(qint64 channelId)
{
    return SqlStatement(QStringLiteral("DELETE FROM TChannelRight WHERE GroupChannelID = ?"), {channelId});
}

// Runs one statement on the connection and answers the new row's ID, 0 when it failed.
qint64 insertOn(kxDataBase &connection, const SqlStatement &statement)
{
    if (!connection.exec(statement))
        return 0;
    // Read straight after the INSERT, before another statement runs on the same query and replaces
    // the ID.
    return connection.query().lastInsertId().toLongLong();
}

// Runs the statements on the SQL thread's connection in one transaction that stands or falls as a
// whole: the first that fails rolls back what the others did, and the answer is false.
bool runInTransaction(const QVector<SqlStatement> &statements)
{
    DataBaseTransaction transaction;
    if (!transaction.isBegun())
        return false;
    for (const SqlStatement &statement : statements) {
        // Statements after the failed one are not tried: if the second of three fails, the third
        // never runs.
        if (!transaction.exec(statement))
            break;
    }
    // Reached after a failure as well as after the last statement, so its answer covers both.
    return transaction.finish();
}

void postWork(const sqlCallback &work)
{
    // When there is no worker the work is not queued, so it never runs and the event at its end is
    // not posted.
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(work);
}

}  // namespace

kxgroupTable::kxgroupTable(QObject *parent) : QObject(parent) {}

SqlStatement kxgroupTable::insertSql(const KXGroupRecord &group)
{
    return SqlStatement(QStringLiteral("INSERT INTO TGroup(Name,parentID) VALUES(?,?)"),
                        {sqlText(group.name), group.parentId});
}

bool kxgroupTable::addGroup(KXGroupRecord &group)
{
    // The lambda may hold a reference to the caller's record because the call waits for the SQL
    // worker; the ID is written before sendStatement returns.
    sendStatement(insertSql(group),
                  [&group](QSqlQuery *query, bool) { group.id = query->lastInsertId().toLongLong(); });
    return group.id != 0;
}

bool kxgroupTable::insertGroup(KXGroupRecord &group, kxDataBase *connection)
{
    if (!connection)
        return false;
    const qint64 id = insertOn(*connection, insertSql(group));
    if (id == 0)
        return false;
    // Changed only after a successful insert, so after a failure the record still has the ID it
    // came with.
    group.id = id;
    return true;
}

bool kxgroupTable::updateGroup(const KXGroupRecord &group)
{
    return sendStatement(SqlStatement(QStringLiteral("UPDATE TGroup SET Name = ?, parentID = ? WHERE ID = ?"),
                                      {sqlText(group.name), group.parentId, group.id}));
}

bool kxgroupTable::deleteGroup(qint64 groupId)
{
    return sendStatement(deleteByIdSql(QStringLiteral("TGroup"), groupId));
}

bool kxgroupTable::deleteGroupsOn(const QList<qint64> &groupIds, kxDataBase *connection)
{
    if (!connection)
        return false;
    bool ok = true;
    for (qint64 id : groupIds) {
        const SqlStatement statement = deleteByIdSql(QStringLiteral("TGroup"), id);
        qDebug() << "delete Group in thread :" << statement.text << id;
        // exec stands on the left so that it runs even after an earlier failure: with IDs 5, 6 and
        // 7 and a failure at 6, group 7 is still deleted and the answer is false. What to do with
        // the transaction is left to the caller.
        ok = connection->exec(statement) && ok;
    }
    return ok;
}

void kxgroupTable::loadGroups(const std::shared_ptr<GroupRecordMap> &groups, QObject *receiver,
                              qint64 groupId)
{
    SqlStatement select(kGroupSelect);
    // With rows 1 (parent 0), 2 (parent 1), 3 (parent 2) and 4 (parent 0), groupId 1 gathers 1, 2
    // and 3 and leaves out 4. A groupId of 0 keeps the plain select, which reads the whole table.
    if (groupId != 0) {
        // The group and every group below it, one step down the parentID index per level; UNION
        // stops at a group met twice, so a damaged table with a loop still ends.
        select =
            SqlStatement(QStringLiteral("WITH RECURSIVE Subtree(ID) AS (SELECT ID FROM TGroup WHERE ID = ? "
                                        "UNION SELECT TGroup.ID FROM TGroup JOIN Subtree ON "
                                        "TGroup.parentID = Subtree.ID) ") +
                             kGroupSelect + QStringLiteral(" WHERE ID IN Subtree"),
                         {groupId});
    }
    QPointer<QObject> target(receiver);
    // Noted apart from the pointer, because target is null both when no receiver was given and
    // when one has since been destroyed; only the first case skips the event.
    const bool hasReceiver = receiver != nullptr;
    auto reader = [groups, target, hasReceiver](QSqlQuery *query, bool ok) {
        // ok is tested first, so a failed select reads no rows and leaves the map as it was; the
        // event then carries 0.
        while (ok && query->next()) {
            KXGroupRecord group;
            group.id = query->value(0).toLongLong();
            group.name = query->value(1).toString();
            group.parentId = query->value(2).toLongLong();
            groups->insert(group.id, group);
        }
        if (hasReceiver)
            postDatabaseEvent(KxEventType::GroupTable, 3, ok ? 1 : 0, target.data());
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}

void kxgroupTable::upgradeSchema(QSqlQuery *query)
{
    if (!query)
        return;
    // Each statement has IF EXISTS or IF NOT EXISTS, so running them on a database that is already
    // up to date changes nothing.
    query->exec(QStringLiteral("DROP TRIGGER IF EXISTS TGroupPathInsert"));
    query->exec(QStringLiteral("DROP TRIGGER IF EXISTS TGroupPathMove"));
    query->exec(QStringLiteral("DROP INDEX IF EXISTS TGroupPath"));
    query->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS TGroupParent ON TGroup (parentID)"));
}

kxgroupChTable::kxgroupChTable(QObject *parent) : QObject(parent) {}

SqlStatement kxgroupChTable::insertSql(const KXGroupChannelRecord &channel)
{
    // The values are bound by position, so the column names, the question marks and the value list
    // must change together.
    return SqlStatement(
        QStringLiteral(
            "INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) VALUES(?,?,?,?,?,?)"),
        {sqlText(channel.name), channel.groupId, channel.deviceId, channel.no, channel.streamType,
         channel.reserve2});
}

SqlStatement kxgroupChTable::updateSql(const KXGroupChannelRecord &channel)
{
    // The ID is bound last because its placeholder stands in the WHERE clause, after the six
    // columns being set.
    return SqlStatement(QStringLiteral("UPDATE TGroupChannel SET Name = ?, GroupID = ?, DeviceID = ?,NO = ?, "
                                       "StreamType = ?, Reserve2 = ? WHERE ID = ?"),
                        {sqlText(channel.name), channel.groupId, channel.deviceId, channel.no,
                         channel.streamType, channel.reserve2, channel.id});
}

bool kxgroupChTable::addChannel(KXGroupChannelRecord &channel)
{
    sendStatement(insertSql(channel),
                  [&channel](QSqlQuery *query, bool) { channel.id = query->lastInsertId().toLongLong(); });
    return channel.id != 0;
}

bool kxgroupChTable::insertChannel(KXGroupChannelRecord &channel, kxDataBase *connection)
{
    if (!connection)
        return false;
    const qint64 id = insertOn(*connection, insertSql(channel));
    if (id == 0)
        return false;
    channel.id = id;
    return true;
}

bool kxgroupChTable::insertChannelsOn(qint64 deviceId, qint64 groupId, kxDataBase *connection,
                                      QList<KXGroupChannelRecord> &channels)
{
    bool ok = true;
    for (KXGroupChannelRecord &channel : channels) {
        channel.deviceId = deviceId;
        channel.groupId = groupId;
        // insertChannel is called before ok is looked at, so one failure does not stop the rest.
        // The device and group IDs are already set by then, so even a record that failed carries
        // them.
        ok = insertChannel(channel, connection) && ok;
    }
    return ok;
}

void kxgroupChTable::addChannels(const std::shared_ptr<QList<KXGroupChannelRecord>> &channels,
                                 QObject *receiver)
{
    QPointer<QObject> target(receiver);
    postWork([channels, target](QSqlQuery *, bool) {
        // Unlike in the update and delete batches, a failed insert does not end the loop: it turns
        // the flag to 0 and the remaining channels are still tried.
        int flag = 1;
        {
            // The inner scope destroys the transaction object before the event is posted.
            DataBaseTransaction transaction;
            for (KXGroupChannelRecord &channel : *channels) {
                if (!insertChannel(channel, &transaction.dataBase()))
                    flag = 0;
            }
        }
        postDatabaseEvent(KxEventType::GroupChannelTable, 4, flag, target.data());
    });
}

bool kxgroupChTable::updateChannel(const KXGroupChannelRecord &channel)
{
    return sendStatement(updateSql(channel));
}

void kxgroupChTable::updateChannels(const QList<KXGroupChannelRecord> &channels, QObject *receiver)
{
    // Built on the calling thread, so the posted lambda carries finished statements and does not
    // depend on the caller's list staying alive.
    QVector<SqlStatement> statements;
    for (const KXGroupChannelRecord &channel : channels)
        statements << updateSql(channel);
    QPointer<QObject> target(receiver);
    postWork([statements, target](QSqlQuery *, bool) {
        const bool ok = runInTransaction(statements);
        postDatabaseEvent(KxEventType::GroupChannelTable, 1, ok ? 1 : 0, target.data());
    });
}

bool kxgroupChTable::deleteChannel(qint64 channelId)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return false;
    // Starts as false, so work that never runs counts as a failure.
    bool ok = false;
    const QVector<SqlStatement> statements{deleteByIdSql(QStringLiteral("TGroupChannel"), channelId),
                                           deleteRightsSql(channelId)};
    // Two statements have to succeed together, so this sends a callback with a transaction instead
    // of a single statement. The call waits, which is why ok may be captured by reference.
    wrap->sendCallback([&ok, statements](QSqlQuery *, bool) { ok = runInTransaction(statements); });
    return ok;
}

void kxgroupChTable::deleteChannels(const QList<qint64> &channelIds, QObject *receiver)
{
    qDebug() << "del Chn size =" << channelIds.size();
    QVector<SqlStatement> statements;
    // IDs 7 and 9 give four statements, the channel row and then the rights rows of each; a
    // failure in the third also undoes the two for 7.
    for (qint64 id : channelIds)
        statements << deleteByIdSql(QStringLiteral("TGroupChannel"), id) << deleteRightsSql(id);
    QPointer<QObject> target(receiver);
    postWork([statements, target](QSqlQuery *, bool) {
        const bool ok = runInTransaction(statements);
        postDatabaseEvent(KxEventType::GroupChannelTable, 2, ok ? 1 : 0, target.data());
    });
}

bool kxgroupChTable::deleteChannelsOn(const QList<qint64> &channelIds, kxDataBase *connection)
{
    if (!connection)
        return false;
    bool ok = true;
    for (qint64 id : channelIds) {
        const SqlStatement statement = deleteByIdSql(QStringLiteral("TGroupChannel"), id);
        qDebug() << "delete dev in thread :" << statement.text << id;
        // Both deletes are tried for each ID whatever failed before; the caller, whose transaction
        // this is, learns of a failure from the answer.
        ok = connection->exec(statement) && ok;
        ok = connection->exec(deleteRightsSql(id)) && ok;
    }
    return ok;
}

// Keeps two rules the searches rely on: no stored block is empty, since the last row of a block is
// read without a check, and IDs rise strictly within a block and from one block to the next.
void GroupChannelRecordMap::insert(qint64 id, const KXGroupChannelRecord &record)
{
    KXGroupChannelRecord row = record;
    // The key wins over the record's own ID, because the searches compare the id field of the
    // stored rows.
    row.id = id;
    // Rows are read in ID order: each usually goes last.
    if (m_blocks.isEmpty() || m_blocks.constLast().constLast().id < id) {
        // IDs 1 to 8193 added in order fill one block of 8192 rows and open a second one for 8193.
        if (m_blocks.isEmpty() || m_blocks.constLast().size() >= kBlockRows) {
            m_blocks.append(QVector<KXGroupChannelRecord>());
            // Room for the whole block is taken at once, so the appends that follow do not move
            // its rows to grow it.
            m_blocks.last().reserve(kBlockRows);
        }
        m_blocks.last().append(row);
        ++m_size;
        return;
    }
    // The first block whose last row is not below the ID holds it or takes it.
    auto block = std::lower_bound(
        m_blocks.begin(), m_blocks.end(), id,
        [](const QVector<KXGroupChannelRecord> &b, qint64 key) { return b.constLast().id < key; });
    // block is valid here: the branch above has dealt with IDs past the last stored row, so some
    // block ends at or after this ID.
    const auto at = std::lower_bound(block->begin(), block->end(), id,
                                     [](const KXGroupChannelRecord &r, qint64 key) { return r.id < key; });
    if (at != block->end() && at->id == id) {
        *at = row;
        return;
    }
    // This can take a block past kBlockRows, since blocks are not split. The order between blocks
    // holds, because the ID is below this block's last one and above the last one of the block
    // before.
    block->insert(at, row);
    ++m_size;
}

KXGroupChannelRecord GroupChannelRecordMap::value(qint64 id) const
{
    // Two binary searches, first for the block by its last ID, then for the row inside it. With
    // blocks ending in 10 and 20, ID 15 is looked up in the second block, while 25 finds no block
    // and gets an empty row.
    const auto block = std::lower_bound(
        m_blocks.cbegin(), m_blocks.cend(), id,
        [](const QVector<KXGroupChannelRecord> &b, qint64 key) { return b.constLast().id < key; });
    if (block == m_blocks.cend())
        return KXGroupChannelRecord();
    const auto at = std::lower_bound(block->cbegin(), block->cend(), id,
                                     [](const KXGroupChannelRecord &r, qint64 key) { return r.id < key; });
    return at != block->cend() && at->id == id ? *at : KXGroupChannelRecord();
}

void kxgroupChTable::loadChannels(const std::shared_ptr<GroupChannelRecordMap> &channels, QObject *receiver,
                                  qint64 channelId)
{
    SqlStatement select(kChannelSelect + kChannelOrder);
    if (channelId != 0)
        select = SqlStatement(kChannelSelect + QStringLiteral(" WHERE ID = ?"), {channelId});
    QPointer<QObject> target(receiver);
    auto reader = [channels, target](QSqlQuery *query, bool ok) {
        while (ok && query->next()) {
            KXGroupChannelRecord channel;
            channel.id = query->value(0).toLongLong();
            channel.name = query->value(1).toString();
            channel.groupId = query->value(2).toLongLong();
            channel.deviceId = query->value(3).toLongLong();
            channel.no = query->value(4).toLongLong();
            channel.streamType = query->value(5).toLongLong();
            channel.reserve2 = query->value(6).toInt();
            channels->insert(channel.id, channel);
        }
        // Called even when no receiver was given, unlike in loadGroups, which skips the event
        // then.
        postDatabaseEvent(KxEventType::GroupChannelTable, 3, ok ? 1 : 0, target.data());
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}
