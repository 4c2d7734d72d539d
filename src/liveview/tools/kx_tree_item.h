// One row of the saved-view tree (a group or a view with its panes) and its place in the tree. The
// model that lists an item owns it; the tree links do not. The view editor makes one to report a
// view it saved.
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
