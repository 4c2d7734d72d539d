#pragma once

#include "database/kx_data_base.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

// One row of TGroup: a group of the channel tree (every device has a group of its own).
struct KXGroupRecord {
    qint64 id = 0;
    QString name;
    qint64 parentId = 0;
};

// One row of TGroupChannel: a channel placed in a group.
struct KXGroupChannelRecord {
    qint64 id = 0;
    QString name;
    qint64 groupId = 0;
    qint64 deviceId = 0;
    qint64 no = 0;
    qint64 streamType = 0;
    qint32 reserve2 = 0;
};
// Moved in memory as a block when its array grows.
Q_DECLARE_TYPEINFO(KXGroupChannelRecord, Q_MOVABLE_TYPE);

using GroupRecordMap = QMap<qint64, KXGroupRecord>;
// Channel rows by ID, in ID order, kept in blocks of a few thousand: a site's hundreds of thousands of
// rows are a few hundred allocations instead of a map node each, and the reader of a load can let each
// block go as soon as it has used it. A row whose ID is already there replaces it.
class GroupChannelRecordMap {
public:
    static constexpr int kBlockRows = 8192;

    void insert(qint64 id, const KXGroupChannelRecord &record);
    // The row of that ID, or an empty row.
    KXGroupChannelRecord value(qint64 id) const;
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Each row in ID order.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (const QVector<KXGroupChannelRecord> &block : m_blocks) {
            for (const KXGroupChannelRecord &row : block)
                visit(row);
        }
    }
    // Each row in ID order, each block freed once its rows were visited; the map is empty afterwards.
    template <typename Visit>
    void consume(Visit visit)
    {
        for (QVector<KXGroupChannelRecord> &block : m_blocks) {
            for (const KXGroupChannelRecord &row : qAsConst(block))
                visit(row);
            block = QVector<KXGroupChannelRecord>();
        }
        m_blocks.clear();
        m_size = 0;
    }

private:
    QVector<QVector<KXGroupChannelRecord>> m_blocks;
    int m_size = 0;
};

// Statements on TGroup. The blocking calls wait for the SQL worker and must not run on the SQL thread;
// the ...On calls run on the SQL thread's connection inside the caller's transaction. Every value is
// bound. Loads report QDataBaseEvent 1031, op 3.
class kxgroupTable : public QObject {
    Q_OBJECT
public:
    explicit kxgroupTable(QObject *parent = nullptr);

    static SqlStatement insertSql(const KXGroupRecord &group);
    // Stores a new group and gives it its ID; true when an ID was assigned.
    bool addGroup(KXGroupRecord &group);
    // The INSERT on the given connection; stores the new ID. False without a connection.
    static bool insertGroup(KXGroupRecord &group, kxDataBase *connection);
    bool updateGroup(const KXGroupRecord &group);
    // Waits for the DELETE and answers whether it ran.
    bool deleteGroup(qint64 groupId);
    // The DELETE of each group on the connection; false without one or when any DELETE failed.
    static bool deleteGroupsOn(const QList<qint64> &groupIds, kxDataBase *connection);
    // Reads every group (groupId 0) or the subtree of one group into the map, which belongs to the SQL
    // thread until the event arrives; a row replaces an entry of the same ID.
    void loadGroups(const std::shared_ptr<GroupRecordMap> &groups, QObject *receiver, qint64 groupId = 0);
    // Brings a database made by an older version up to date: it no longer keeps a full path in every
    // group row (storing a deep chain of groups grew with the square of its depth) and finds subtrees
    // through an index on parentID.
    static void upgradeSchema(QSqlQuery *query);
};

// Statements on TGroupChannel, in the same manner. Results of the posted operations come back as
// QDataBaseEvent 1032 (op 1 update, 2 delete, 3 load, 4 insert).
class kxgroupChTable : public QObject {
    Q_OBJECT
public:
    explicit kxgroupChTable(QObject *parent = nullptr);

    static SqlStatement insertSql(const KXGroupChannelRecord &channel);
    static SqlStatement updateSql(const KXGroupChannelRecord &channel);
    bool addChannel(KXGroupChannelRecord &channel);
    static bool insertChannel(KXGroupChannelRecord &channel, kxDataBase *connection);
    // Inserts each channel with the given group and device IDs, which are stored in the records with
    // their new IDs; true when every insert succeeded.
    static bool insertChannelsOn(qint64 deviceId, qint64 groupId, kxDataBase *connection,
                                 QList<KXGroupChannelRecord> &channels);
    // One transaction; each stored record gets its ID (a failed one keeps its old ID); op 4 tells
    // whether all succeeded. The list belongs to the SQL thread until the event.
    void addChannels(const std::shared_ptr<QList<KXGroupChannelRecord>> &channels, QObject *receiver);
    bool updateChannel(const KXGroupChannelRecord &channel);
    // These three stand or fall as a whole (a channel's row with its rights rows, a batch with all its
    // rows): a failed statement leaves the database as it was, and the answer (the event's success for
    // the batches, ops 1 and 2) is false.
    void updateChannels(const QList<KXGroupChannelRecord> &channels, QObject *receiver);
    bool deleteChannel(qint64 channelId);
    void deleteChannels(const QList<qint64> &channelIds, QObject *receiver);
    static bool deleteChannelsOn(const QList<qint64> &channelIds, kxDataBase *connection);
    void loadChannels(const std::shared_ptr<GroupChannelRecordMap> &channels, QObject *receiver,
                      qint64 channelId = 0);
};
