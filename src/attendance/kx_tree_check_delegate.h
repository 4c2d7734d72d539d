// The device trees of the attendance page and the repeat-visitor window: the search field above the
// tree, the shared tree model through a filter proxy of the face devices' channels, and the check
// boxes of one role of the tree model (a row's check state, or "UnShowCheckBox" for a row without a
// box), where a left press into the box ticks or clears the row.
#pragma once

#include <QStyledItemDelegate>

class QLineEdit;
class QTreeView;
class kxTreeModel;
class kxTreeModelProxy;

class KXTreeCheckDelegate : public QStyledItemDelegate {
public:
    explicit KXTreeCheckDelegate(int checkRole, QObject *parent = nullptr);

    int checkRole() const { return m_role; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    int m_role;
};

namespace attendancetree {

// The search field above a device tree.
QLineEdit *filterEdit(QWidget *parent);
// A device tree (no header, no keyboard focus) with the check boxes of checkRole.
QTreeView *checkTree(QWidget *parent, const char *name, int checkRole);
// Shows the tree model in the view through a new filter proxy owned by owner, opened; null without a
// tree model.
kxTreeModelProxy *showTreeModel(QTreeView *view, kxTreeModel *model, QObject *owner);

}  // namespace attendancetree
