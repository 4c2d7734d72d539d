/*
 * Reads and writes the map and map-object rows in two ways. Inserts, updates and
 * selectObjectsOfMap go through sendStatement, whose callbacks can use the caller's variables
 * because it waits. The loads and deletions are queued instead; their callbacks own or copy what
 * they need, and a load reports its end with an event to the receiver. Values taken from records
 * are bound as parameters, and rows are turned into records by readMap and readObject.
 */
#include "emap/kx_emap_table.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/post_database_event.h"
#include "database/sql_send.h"
#include "database/sql_values.h"
#include "device/events/kx_result_event.h"
#include "emap/kx_emap.h"

#include <QPointer>
#include <QSqlQuery>

namespace {

// Coordinates and zoom are kept to six significant digits.
double stored(double value)
{
    // Going through text rounds the value: 1234.5678 becomes "1234.57" and is stored as 1234.57,
    // while 1234567 becomes "1.23457e+06" and is stored as 1234570.
    return QString::number(value, 'g', 6).toDouble();
}

// readMap fetches these by position, 0 to 7, so a change of order or a new column here must be
// matched there.
const QString kMapColumns =
    QStringLiteral("ID, Name, Path, ZoomRate,CoordinateX, CoordinateY ,Width, Height");
// readObject relies on this order in the same way, with positions 0 to 10.
const QString kObjectColumns = QStringLiteral(
    "ID, CoordinateX, CoordinateY, Type, EmapID, ChannelID, LinkMapID, Name ,ColorName ,picType, Reserve4");

// With wholeNumbers set, zoom and rectangle lose their fractions: a ZoomRate of 0.4 arrives as 0.
// Writing such a record back with updateMap would store the reduced values. The caller takes over
// the new object.
KXEmap *readMap(const QSqlQuery &query, bool wholeNumbers)
{
    auto *map = new KXEmap;
    map->ID = query.value(0).toLongLong();
    map->Name = query.value(1).toString();
    map->Path = query.value(2).toString();
    if (wholeNumbers) {
        map->ZoomRate = double(query.value(3).toLongLong());
        map->CoordinateX = double(query.value(4).toInt());
        map->CoordinateY = double(query.value(5).toInt());
        map->Width = double(query.value(6).toInt());
        map->Height = double(query.value(7).toInt());
    } else {
        map->ZoomRate = query.value(3).toDouble();
        map->CoordinateX = query.value(4).toDouble();
        map->CoordinateY = query.value(5).toDouble();
        map->Width = query.value(6).toDouble();
        map->Height = query.value(7).toDouble();
    }
    return map;
}

KXEmapObject *readObject(const QSqlQuery &query)
{
    auto *object = new KXEmapObject;
    object->ID = query.value(0).toLongLong();
    object->CoordinateX = query.value(1).toDouble();
    object->CoordinateY = query.value(2).toDouble();
    object->Type = quint8(query.value(3).toUInt());
    object->EmapID = query.value(4).toLongLong();
    // Only the ID that fits the Type is taken from the row; the other becomes 0, not the -1 a new
    // record starts with. Type must therefore be read first.
    object->ChannelID = object->Type == KXEmapObject::ChannelSpot ? query.value(5).toLongLong() : 0;
    object->LinkMapID = object->Type == KXEmapObject::MapLink ? query.value(6).toLongLong() : 0;
    object->Name = query.value(7).toString();
    object->ColorName = query.value(8).toString();
    object->picType = quint8(query.value(9).toInt());
    object->Reserve4 = query.value(10).toString();
    return object;
}

// Runs an INSERT and waits; the new row's ID goes to id.
bool insertWithId(const SqlStatement &insert, qint64 &id)
{
    // Capturing id by reference works only because sendStatement waits; with a queued statement
    // the variable could be gone when the callback runs.
    return sendStatement(insert, [&id](QSqlQuery *query, bool) { id = query->lastInsertId().toLongLong(); });
}

void postMaps(const SqlStatement &select, const EmapList &maps, QObject *receiver, bool wholeNumbers)
{
    // The receiver may be destroyed while the query is still queued; the QPointer then yields null
    // instead of a dangling address.
    QPointer<QObject> target(receiver);
    // The shared list is captured by value, which keeps it alive until the reader has run, even if
    // the caller drops its own pointer.
    auto reader = [maps, target, wholeNumbers](QSqlQuery *query, bool ok) {
        while (ok && query && query->next())
            maps->append(readMap(*query, wholeNumbers));
        // The event is posted after the last row is appended, so the receiver finds the list
        // filled. A failed query appends nothing and reports 0.
        postDatabaseEvent(KxEventType::EmapTable, 3, ok ? 1 : 0, target.data());
    };
    // Without a DataBaseWrap nothing is queued, and no event follows either.
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}

}  // namespace

KXEmapTable::KXEmapTable(QObject *parent) : QObject(parent) {}

bool KXEmapTable::insertMap(KXEmap *map)
{
    if (!map)
        return false;
    // Only Name and Path are written; zoom and rectangle reach the row through updateMap. The new
    // row's ID is put into the record, which is why map is not const.
    return insertWithId(SqlStatement(QStringLiteral("INSERT INTO TEmap(Name, Path)VALUES(?, ?)"),
                                     {sqlText(map->Name), sqlText(map->Path)}),
                        map->ID);
}

bool KXEmapTable::updateMap(const KXEmap *map)
{
    return map &&
           sendStatement(SqlStatement(
               QStringLiteral(
                   "UPDATE TEmap SET Name = ?,Path = ?, ZoomRate = ?, CoordinateX = ?, CoordinateY = "
                   "?,Width = ?,Height = ? WHERE ID = ?"),
               {sqlText(map->Name), sqlText(map->Path), stored(map->ZoomRate), stored(map->CoordinateX),
                stored(map->CoordinateY), stored(map->Width), stored(map->Height), map->ID}));
}

void KXEmapTable::deleteMap(const KXEmap *map)
{
    if (!map)
        return;
    // The ID is copied because the job runs later, and KXEMapsModel::deleteMap deletes the record
    // right after this call.
    const qint64 id = map->ID;
    auto job = [id](QSqlQuery *, bool) {
        // Its own objects, the hot regions of other maps that lead to it, then the map; all or none.
        DataBaseTransaction transaction;
        // Each statement has one placeholder, filled with the same map ID. The first failure ends
        // the loop, so the map row is not deleted after its objects could not be.
        for (const char *text :
             {"DELETE FROM TEmapObject WHERE EmapID = ?",
              "DELETE FROM TEmapObject WHERE Type = 1 AND LinkMapID = ?", "DELETE FROM TEmap WHERE ID = ?"}) {
            if (!transaction.exec(SqlStatement(QString::fromLatin1(text), {id})))
                break;
        }
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(job);
}

void KXEmapTable::loadMaps(const EmapList &maps, QObject *receiver)
{
    postMaps(SqlStatement(QStringLiteral("SELECT %1 FROM TEmap").arg(kMapColumns)), maps, receiver, false);
}

void KXEmapTable::loadLinkCandidates(qint64 mapId, const EmapList &maps, QObject *receiver)
{
    // The NOTNULL test matters: one NULL in the inner list would make NOT IN true for no row, and
    // the result would be empty. Example: of maps 1 to 4, where map 1 links to 3, a call for map 1
    // gives 2 and 4. The ID is bound twice, once for the links and once to leave out the map
    // itself.
    postMaps(SqlStatement(
                 QStringLiteral("select %1 from TEmap a WHERE a.ID not in (SELECT b.LinkMapID FROM "
                                "TEmapObject b WHERE b.EmapID = ? and b.type = 1 and b.LinkMapID NOTNULL) "
                                "and a.ID <> ?")
                     .arg(kMapColumns),
                 {mapId, mapId}),
             maps, receiver, true);
}

KXEmapObjectTable::KXEmapObjectTable(QObject *parent) : QObject(parent) {}

bool KXEmapObjectTable::insertObject(KXEmapObject *object)
{
    // The Type selects the columns. A hot spot leaves LinkMapID out of the statement, and a link
    // below leaves out ChannelID and picType.
    if (object->Type == KXEmapObject::ChannelSpot) {
        return insertWithId(
            SqlStatement(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, "
                                        "ChannelID,Name,ColorName,picType,Reserve4) VALUES(?, ?, ?, ?, "
                                        "?, ?,?,?,?)"),
                         {stored(object->CoordinateX), stored(object->CoordinateY), int(object->Type),
                          object->EmapID, object->ChannelID, sqlText(object->Name),
                          sqlText(object->ColorName), int(object->picType), sqlText(object->Reserve4)}),
            object->ID);
    }
    if (object->Type == KXEmapObject::MapLink) {
        return insertWithId(
            SqlStatement(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID,  "
                                        "LinkMapID,Name,ColorName,Reserve4) VALUES(?, ?, ?, ?, ?,?,?,?)"),
                         {stored(object->CoordinateX), stored(object->CoordinateY), int(object->Type),
                          object->EmapID, object->LinkMapID, sqlText(object->Name),
                          sqlText(object->ColorName), sqlText(object->Reserve4)}),
            object->ID);
    }
    // Any other Type writes nothing and is reported as a failure.
    return false;
}

// The ID column of the other kind is not cleared, so a spot turned into a link keeps its old
// ChannelID in the row. readObject hides that value by returning 0 for it.
bool KXEmapObjectTable::updateObject(const KXEmapObject *object)
{
    if (object->Type == KXEmapObject::MapLink) {
        return sendStatement(SqlStatement(
            QStringLiteral(
                "UPDATE TEmapObject SET CoordinateX = ?,CoordinateY = ?, Type = ?, EmapID = ?,  LinkMapID = "
                "? , Name = ? , ColorName = ? , Reserve4 = ? WHERE ID = ?"),
            {stored(object->CoordinateX), stored(object->CoordinateY), int(object->Type), object->EmapID,
             object->LinkMapID, sqlText(object->Name), sqlText(object->ColorName), sqlText(object->Reserve4),
             object->ID}));
    }
    if (object->Type == KXEmapObject::ChannelSpot) {
        return sendStatement(SqlStatement(
            QStringLiteral(
                "UPDATE TEmapObject SET CoordinateX = ?,CoordinateY = ?, Type = ?, EmapID = ?, ChannelID = "
                "?,  Name = ? , ColorName = ?, picType = ?, Reserve4 = ? WHERE ID = ?"),
            {stored(object->CoordinateX), stored(object->CoordinateY), int(object->Type), object->EmapID,
             object->ChannelID, sqlText(object->Name), sqlText(object->ColorName), int(object->picType),
             sqlText(object->Reserve4), object->ID}));
    }
    return false;
}

bool KXEmapObjectTable::deleteObject(const KXEmapObject *object)
{
    // The deletion is only queued, so the true below says nothing about its outcome.
    postStatement(SqlStatement(QStringLiteral("DELETE FROM TEmapObject WHERE ID = ?"), {object->ID}));
    return true;
}

void KXEmapObjectTable::selectObjectsOfMap(qint64 mapId, QList<KXEmapObject *> &objects)
{
    // Rows are added to what the list already holds, and a failed query leaves it as it was. The
    // reference capture again depends on the wait.
    sendStatement(
        SqlStatement(QStringLiteral("SELECT %1 FROM TEmapObject where EmapID = ?").arg(kObjectColumns),
                     {mapId}),
        [&objects](QSqlQuery *query, bool ok) {
            while (ok && query && query->next())
                objects << readObject(*query);
        });
}

void KXEmapObjectTable::loadChannelObjects(const EmapObjectList &objects, QObject *receiver)
{
    // This follows the pattern of postMaps: a guarded receiver, a shared list held by the reader,
    // and the event last.
    QPointer<QObject> target(receiver);
    auto reader = [objects, target](QSqlQuery *query, bool ok) {
        while (ok && query && query->next())
            objects->append(readObject(*query));
        postDatabaseEvent(KxEventType::EmapObjectTable, 3, ok ? 1 : 0, target.data());
    };
    // The filter looks at ChannelID, not at Type, so a link row that still has a channel is
    // returned too; takeSecondLoad sorts those out by Type.
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(
            QStringLiteral("Select %1 FROM TEmapObject where ChannelID  NOTNULL").arg(kObjectColumns),
            reader);
}

void KXEmapObjectTable::upgradeSchema(QSqlQuery *query)
{
    if (!query)
        return;
    // The SELECT serves as a probe: it fails while the column is missing, and only then is the
    // column added. Once it exists, later calls change nothing.
    if (!query->exec(QStringLiteral("SELECT picType FROM TEmapObject")) &&
        query->exec(QStringLiteral("ALTER TABLE TEmapObject ADD picType INTEGER"))) {
        // Rows from before the change would otherwise hold NULL in the new column.
        query->exec(QStringLiteral("UPDATE TEmapObject SET picType = 0"));
    }
}
