#pragma once

#include "database/kx_group_table.h"
#include "tree/tree_drag.h"

#include <QList>
#include <QPoint>
#include <QTreeView>

#include <memory>

class QActionGroup;
class QMenu;
class QSortFilterProxyModel;
class kxChannelData;
class kxItemData;
class kxTreeModel;

// The channel tree of the pages that list channels. Channels (second or third level) may be dragged
// out as IDs (see tree_drag.h); two actions expand or collapse the current item and its children; a
// slot adds the ticked device channels to the current group.
class KxTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit KxTreeView(QWidget *parent = nullptr);
    ~KxTreeView() override;

    void setLevel2Draggable(bool on) { m_level2Draggable = on; }
    void setLevel3Draggable(bool on) { m_level3Draggable = on; }
    void setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
    // The tree model behind the view (unless set, the one its shown model stands on).
    void setTreeModel(kxTreeModel *model) { m_treeModel = model; }
    kxTreeModel *treeModel() const;
    QActionGroup *treeActions() const { return m_treeActions; }
    // The group channels of the last addChildChannels, with the IDs the database gave them once the
    // receiver has had its event.
    QList<kxChannelData *> pendingChannels() const;
    // What a drag from the row at a viewport position would carry; false when that row may not be
    // dragged (top level, or a level the page did not allow).
    bool dragPayloadAt(const QPoint &pos, treedrag::Payload *payload) const;

public slots:
    void expandGroup();
    void collapseGroup();
    void addChildChannels(QObject *recvObj);

signals:
    void StartWaitForDialg();

protected:
    int sizeHintForColumn(int column) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    kxItemData *sourceItem(const QModelIndex &viewIndex) const;
    void setChildrenExpanded(bool expanded);
    void releasePending();

    QPoint m_pressPos;
    QMenu *m_menu;
    QActionGroup *m_treeActions;
    bool m_level2Draggable = false;
    bool m_level3Draggable = false;
    QSortFilterProxyModel *m_proxy = nullptr;
    kxTreeModel *m_treeModel = nullptr;
    QList<kxChannelData *> m_pending;
    std::shared_ptr<QList<KXGroupChannelRecord>> m_pendingRecords;
};
