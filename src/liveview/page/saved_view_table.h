// The saved-view tree's rows: TTreeGroup (groups, type 1, and views, type 0, linked by ParentID; 0 is
// the top level) and TTreeChannel (the panes of a view). kxTreeItem is one row with its place in the
// tree (the model that lists an item owns it; the tree links do not); KXTreeViewTable runs the statements on
// the SQL worker and waits for them. Every value is bound.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class kxTreeItem : public QObject {
    Q_OBJECT
public:
    enum Type { View = 0, Group = 1 };
    // Pane index -> (channel id, stream choice).
    using ChannelMap = QMap<qint64, QPair<quint64, quint64>>;

    kxTreeItem() = default;
    ~kxTreeItem() override;

    void addChild(kxTreeItem *child);
    kxTreeItem *child(int row) const;
    // Takes every child with the item's id out of the list (nothing is destroyed).
    void removeChild(kxTreeItem *item);
    kxTreeItem *parentItem() const { return m_parent; }
    int row() const;
    QString name() const { return m_name; }
    const QList<kxTreeItem *> &children() const { return m_children; }
    bool isView() const { return m_type == View; }

    qint64 m_id = 0;
    qint64 m_parentId = 0;
    QString m_name;
    QString m_path;
    int m_screenIndex = 0;
    int m_type = View;
    ChannelMap m_channels;

private:
    kxTreeItem *m_parent = nullptr;
    QList<kxTreeItem *> m_children;
};

class KXTreeViewTable : public QObject {
    Q_OBJECT
public:
    explicit KXTreeViewTable(QObject *parent = nullptr);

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
};
