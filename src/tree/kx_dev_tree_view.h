#pragma once

#include "app/text_ids.h"

#include <QList>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

class QSortFilterProxyModel;
class kxChannelData;
class kxItemData;
class kxTreeModel;
class Model_MsgHelper;

// The group tree of the device-group page: lists the channels of the clicked item, adds a child group,
// deletes the current group with its subtree, and moves items by drag and drop inside the tree or takes
// channels dragged from the page's channel table (tree_drag.h payloads of our own views only).
class kxDevTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit kxDevTreeView(QWidget *parent = nullptr);

    void setProxyModel(QSortFilterProxyModel *proxy) { m_pProxy = proxy; }
    // The tree model behind the view (unless set, the one its shown model stands on).
    void setTreeModel(kxTreeModel *model) { m_treeModel = model; }
    kxTreeModel *treeModel() const;
    // Where the "select a group first" warning goes (none shown without).
    void setNotices(Model_MsgHelper *notices) { m_notices = notices; }
    // Asks for a new group's name (true when given); by default a name dialog.
    void setGroupNamePrompt(const std::function<bool(QString &)> &prompt) { m_namePrompt = prompt; }
    // Asks to confirm a deletion with the text's id (true when confirmed); by default a confirm box.
    void setConfirmPrompt(const std::function<bool(Text::Id)> &prompt) { m_confirmPrompt = prompt; }
    QList<kxChannelData *> shownChannels() const { return m_shownChannels; }
    // The decisions of a drag move and a drop at a viewport position, for a drag that started in
    // source (this view: a move inside the tree; another registered view: a channel brought in).
    bool evaluateDrag(const QObject *source, const QMimeData *mime, const QPoint &pos);
    bool performDrop(const QObject *source, const QMimeData *mime, const QPoint &pos);
    bool dropAllowed() const { return m_bDropAllowed; }

signals:
    void dragInModReq(const QModelIndex &dragged, const QModelIndex &target);
    void showAllchannel(QList<kxChannelData *> channels);

public slots:
    void clickTreeitem(const QModelIndex &index);
    void addChildGroup();
    void delCurGroup();

protected:
    int sizeHintForColumn(int column) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void askForAGroup();
    QModelIndex toSource(const QModelIndex &viewIndex) const;
    kxItemData *itemOf(const QModelIndex &sourceIndex) const;
    // The channel a drop from another of our views names, or null.
    kxChannelData *droppedChannel(const QObject *source, const QMimeData *mime) const;
    bool placeMarker(kxItemData *dragged, kxItemData *target, const QModelIndex &targetIndex);
    void deleteSubtree(kxItemData *item);
    bool askName(QString &name);
    bool confirm(Text::Id textId);

    bool m_bPressed = false;
    bool m_bDropAllowed = false;
    QSortFilterProxyModel *m_pProxy = nullptr;
    kxTreeModel *m_treeModel = nullptr;
    Model_MsgHelper *m_notices = nullptr;
    QList<kxChannelData *> m_shownChannels;
    std::function<bool(QString &)> m_namePrompt;
    std::function<bool(Text::Id)> m_confirmPrompt;
};

// Paints the drop marker of the tree views: a black line above or below the row where a dragged item
// would land.
class TreeViewLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TreeViewLineDelegate(const int *lineMetrics = nullptr, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_metrics[4] = {20, 20, 3, 2};
};
