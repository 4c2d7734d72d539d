/*
 * Keeps a tree of saved views in two tables: TTreeGroup holds the groups, TTreeChannel the
 * channels of each, tied by GroupID. Every write goes through runInTransaction, so a group and its
 * channels change together or not at all. Reading takes two steps: loadGroups makes the items
 * without their channels, and loadGroupChannels fills the channel map of one group.
 */
#include "liveview/page/saved_view_table.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/sql_send.h"
#include "database/sql_values.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <functional>

namespace {

// Runs the work on the SQL thread inside one savepoint of a transaction and waits for it: what the
// work did stays only when it answered true.
bool runInTransaction(DataBaseWrap *wrap, const std::function<bool(kxDataBase &)> &work)
{
    if (!wrap)
        return false;
    bool ok = false;
    // ok and work are captured by reference, which is sound only because this call waits until the
    // callback has run.
    wrap->sendCallback([&ok, &work](QSqlQuery *, bool) {
        DataBaseTransaction transaction;
        kxDataBase &db = transaction.dataBase();
        // If the transaction or the savepoint cannot start, the work is not run and ok stays
        // false.
        if (!transaction.isBegun() || !db.exec(QStringLiteral("SAVEPOINT saved_views")))
            return;
        ok = work(db);
        // Rolling back to a savepoint undoes the changes but leaves the savepoint open, so the
        // RELEASE below is needed on both paths.
        if (!ok)
            db.exec(QStringLiteral("ROLLBACK TO saved_views"));
        db.exec(QStringLiteral("RELEASE saved_views"));
    });
    return ok;
}

// Writes all channels with one INSERT. An empty map succeeds without a statement, as VALUES with
// no rows would be a syntax error.
bool insertChannels(kxDataBase &db, qint64 groupId, const kxTreeItem::ChannelMap &channels)
{
    if (channels.isEmpty())
        return true;
    QStringList rows;
    QVariantList values;
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        rows << QStringLiteral("(?, ?, ?, ?)");
        // The order must match the column list below: the map's key is the VideoIndex, and its
        // value holds ChID, then ChStream. Two channels give two groups of four marks and eight
        // values.
        values << groupId << it.value().first << it.key() << it.value().second;
    }
    return db.exec(SqlStatement(
        QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) VALUES") + rows.join(','),
        values));
}

}  // namespace

KXTreeViewTable::KXTreeViewTable(DataBaseWrap *database, QObject *parent)
    : QObject(parent), m_database(database)
{
}

// Appends to items without clearing it. The new items have no parent, so the caller takes them
// over and must delete or parent them.
bool KXTreeViewTable::loadGroups(QList<kxTreeItem *> &items)
{
    // The rows are read on the SQL thread; the items are made here, so that they belong to the
    // caller's thread and can take a parent of it.
    struct Row {
        qint64 id, parentId;
        QString name, path;
        int screenIndex, type;
    };
    QVector<Row> rows;
    const bool ok = sendStatement(
        QStringLiteral("SELECT ID,Name,ParentID,Path,ScreenIndex,type FROM TTreeGroup ORDER BY ID"),
        [&rows](QSqlQuery *query, bool) {
            while (query->next()) {
                // Row puts parentId before name while the query returns Name first, hence column 2
                // is read before column 1.
                rows.append(Row{query->value(0).toLongLong(), query->value(2).toLongLong(),
                                query->value(1).toString(), query->value(3).toString(),
                                query->value(4).toInt(), query->value(5).toInt()});
            }
        });
    for (const Row &row : qAsConst(rows)) {
        auto *item = new kxTreeItem;
        item->m_id = row.id;
        item->m_name = row.name;
        item->m_parentId = row.parentId;
        item->m_path = row.path;
        item->m_screenIndex = row.screenIndex;
        item->m_type = row.type;
        items << item;
    }
    return ok;
}

void KXTreeViewTable::loadGroupChannels(kxTreeItem::ChannelMap &channels, qint64 groupId)
{
    // Cleared first, so a group without channels, or a failed query, leaves an empty map and not
    // the former group's channels.
    channels.clear();
    sendStatement(SqlStatement(QStringLiteral("SELECT ChID, VideoIndex, ChStream FROM TTreeChannel WHERE "
                                              "GroupID = ? ORDER BY ID"),
                               {groupId}),
                  [&channels](QSqlQuery *query, bool) {
                      while (query->next())
                          channels.insert(query->value(1).toLongLong(),
                                          {query->value(0).toULongLong(), query->value(2).toULongLong()});
                  });
}

// Can be called repeatedly: OR IGNORE keeps a top group that is already there, including a changed
// name.
bool KXTreeViewTable::ensureTopGroup()
{
    return runInTransaction(m_database, [](kxDataBase &db) {
        return db.exec(SqlStatement(QStringLiteral("INSERT OR IGNORE INTO TTreeGroup (ID, Name, ParentID, "
                                                   "ScreenIndex, type) VALUES (?, ?, 0, 0, 1)"),
                                    {kTopGroupId, sqlText(QStringLiteral("View Tree"))}));
    });
}

// The path is not stored here; updateGroup writes it.
bool KXTreeViewTable::addGroup(kxTreeItem *item)
{
    qint64 id = 0;
    const bool ok = runInTransaction(m_database, [item, &id](kxDataBase &db) {
        if (!db.exec(SqlStatement(
                QStringLiteral("INSERT INTO TTreeGroup(Name,ParentID,ScreenIndex,type) VALUES(?,?,?,?)"),
                {sqlText(item->m_name), item->m_parentId, item->m_screenIndex, item->m_type})))
            return false;
        // The new id must be read before insertChannels runs, whose own INSERT would produce
        // another last id.
        id = db.query().lastInsertId().toLongLong();
        return id > 0 && insertChannels(db, id, item->m_channels);
    });
    // The item gets the id only if everything was stored. After a failure the row is rolled back,
    // and 0 keeps the item from pointing to it.
    item->m_id = ok ? id : 0;
    return ok;
}

// The stored channels are replaced as a whole: all old rows go, then the item's present ones are
// inserted. If that insert fails, the rollback brings the old rows back.
bool KXTreeViewTable::updateGroup(const kxTreeItem *item)
{
    return runInTransaction(m_database, [item](kxDataBase &db) {
        return db.exec(SqlStatement(QStringLiteral("UPDATE TTreeGroup SET Name = ?, ParentID = ?, Path = ?, "
                                                   "ScreenIndex = ?, type = ? WHERE ID = ?"),
                                    {sqlText(item->m_name), item->m_parentId, sqlText(item->m_path),
                                     item->m_screenIndex, item->m_type, item->m_id})) &&
               db.exec(SqlStatement(QStringLiteral("DELETE FROM TTreeChannel WHERE GroupID = ?"),
                                    {item->m_id})) &&
               insertChannels(db, item->m_id, item->m_channels);
    });
}

// One failure undoes the deletion of all ids, and an empty list succeeds. Child groups are not
// looked up, so the caller must list their ids too.
bool KXTreeViewTable::deleteItems(const QList<qint64> &ids)
{
    return runInTransaction(m_database, [&ids](kxDataBase &db) {
        for (qint64 id : ids) {
            if (!db.exec(SqlStatement(QStringLiteral("DELETE FROM TTreeChannel WHERE GroupID = ?"), {id})) ||
                !db.exec(SqlStatement(QStringLiteral("DELETE FROM TTreeGroup WHERE ID = ?"), {id})))
                return false;
        }
        return true;
    });
}
