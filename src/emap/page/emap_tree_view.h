#pragma once

#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

class kxTreeModel;
class kxTreeModelProxy;
class QMimeData;

// What a channel dragged from the e-map channel tree carries: the channel's id (TGroupChannel.ID),
// never the address of its tree item. Only the canvas of this process reads it, and only from a
// drag whose source is one of the e-map trees.
namespace emapdrag {
extern const char kMimeType[];
QMimeData *makeMimeData(qint64 channelId);
// The channel id of the data, or -1 for missing, short or foreign data.
qint64 readMimeData(const QMimeData *mime);
}  // namespace emapdrag

// The channel tree of the e-map page: the device tree through the page's filter proxy. Channels
// that the shown map does not hold yet are dragged from it onto the map.
class KXEmapTreeView : public QTreeView {
    Q_OBJECT
public:
    // Drags channels of the tree (null: none).
    explicit KXEmapTreeView(kxTreeModel *tree, QWidget *parent = nullptr);

    void setProxyModel(kxTreeModelProxy *proxy) { m_proxy = proxy; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointer<kxTreeModel> m_treeModel;
    QPoint m_pressPos;
    kxTreeModelProxy *m_proxy = nullptr;
};

// Shows each channel's e-map state (placed on a map or not) as its decoration.
class KXEmapModelDelege : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
