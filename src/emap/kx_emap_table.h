#pragma once

#include <QList>
#include <QObject>

#include <memory>

class KXEmap;
class KXEmapObject;
class QSqlQuery;

using EmapList = std::shared_ptr<QList<KXEmap *>>;
using EmapObjectList = std::shared_ptr<QList<KXEmapObject *>>;

// Statements on TEmap. Inserts and updates wait for the SQL worker; loads answer with event 1048
// (op 3) after filling the shared list; coordinates are stored to six significant digits.
class KXEmapTable : public QObject {
    Q_OBJECT
public:
    explicit KXEmapTable(QObject *parent = nullptr);

    bool insertMap(KXEmap *map);
    bool updateMap(const KXEmap *map);
    // Deletes the map, its objects and the other maps' links to it, in one transaction; queued.
    void deleteMap(const KXEmap *map);
    void loadMaps(const EmapList &maps, QObject *receiver);
    // Every other map that the map does not link to yet.
    void loadLinkCandidates(qint64 mapId, const EmapList &maps, QObject *receiver);
};

// Statements on TEmapObject; loads answer with event 1049 (op 3).
class KXEmapObjectTable : public QObject {
    Q_OBJECT
public:
    explicit KXEmapObjectTable(QObject *parent = nullptr);

    bool insertObject(KXEmapObject *object);
    bool updateObject(const KXEmapObject *object);
    bool deleteObject(const KXEmapObject *object);
    // Waits; the caller owns the records.
    void selectObjectsOfMap(qint64 mapId, QList<KXEmapObject *> &objects);
    // The hot spots (rows with a channel).
    void loadChannelObjects(const EmapObjectList &objects, QObject *receiver);
    // Adds picType to a database of an older version.
    static void upgradeSchema(QSqlQuery *query);
};
