// The saved-view tree's rows: TTreeGroup (groups, type 1, and views, type 0, linked by ParentID; 0 is
// the top level) and TTreeChannel (the panes of a view), one kxTreeItem per row. KXTreeViewTable runs
// the statements on the SQL worker and waits for them. Every value is bound.
#pragma once

#include "liveview/tools/kx_tree_item.h"

#include <QList>
#include <QObject>

class DataBaseWrap;

class KXTreeViewTable : public QObject {
    Q_OBJECT
public:
    // The statements run on the SQL worker given (null: every call fails, nothing is read).
    explicit KXTreeViewTable(DataBaseWrap *database, QObject *parent = nullptr);

    // The id of the top group, under which a group made on the tree's empty space goes.
    static constexpr qint64 kTopGroupId = 1;
    // Stores the top group when the database has no row of its id (a database made before it was
    // shipped); a row of that id already there stays as it is. False when the statement failed.
    bool ensureTopGroup();

    // Every row as a new item (the caller owns them); false when the statement failed.
    bool loadGroups(QList<kxTreeItem *> &items);
    void loadGroupChannels(kxTreeItem::ChannelMap &channels, qint64 groupId);
    // Stores a new group or view with its panes in one transaction; the item gets its id. False
    // (and nothing stored, id 0) on failure.
    bool addGroup(kxTreeItem *item);
    // Writes the row and replaces its panes in one transaction; false (nothing changed) on failure.
    bool updateGroup(const kxTreeItem *item);
    // Deletes the rows and the panes of the given items in one transaction; false (nothing deleted)
    // on failure.
    bool deleteItems(const QList<qint64> &ids);

private:
    DataBaseWrap *m_database;
};
