// The device trees of the attendance page and the repeat-visitor window: the search field above the
// tree, the shared tree model through a filter proxy of the face devices' channels, and the check
// boxes of each one's role of the tree model.
#pragma once

#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model.h"

// The check boxes of a face page's device tree, as the log page's tree has them: only a row the model
// lets be checked and enabled, in an enabled view, takes the mouse; a left press into the box and a
// double click there each tick an unticked or partly ticked row and clear a ticked one (so a double
// click leaves the row as it was); the release and every other event on the row change nothing.
class KXFaceTreeCheckDelegate : public KXTreeCheckDelegate {
    Q_OBJECT
public:
    using KXTreeCheckDelegate::KXTreeCheckDelegate;

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void toggle(QAbstractItemModel *model, const QModelIndex &index, int state) override;
};

// The attendance page's tree: its attendance marks.
class KXAttendanceDelegate : public KXFaceTreeCheckDelegate {
    Q_OBJECT
public:
    explicit KXAttendanceDelegate(QObject *parent = nullptr)
        : KXFaceTreeCheckDelegate(kxTreeModel::AttendanceCheckRole, parent)
    {
    }
};

// The repeat-visitor window's tree: its repeat-visitor marks.
class KXRepeatVisitorsDelegate : public KXFaceTreeCheckDelegate {
    Q_OBJECT
public:
    explicit KXRepeatVisitorsDelegate(QObject *parent = nullptr)
        : KXFaceTreeCheckDelegate(kxTreeModel::RepeatVisitorCheckRole, parent)
    {
    }
};

class QLineEdit;
class QTreeView;
class kxTreeModel;
class kxTreeModelProxy;

namespace attendancetree {

// The search field above a device tree.
QLineEdit *filterEdit(QWidget *parent);
// A device tree (no header, no keyboard focus) whose check boxes the delegate draws (the view owns it).
QTreeView *checkTree(QWidget *parent, const char *name, QStyledItemDelegate *delegate);
// The same settings on a view made by the caller; returns it.
QTreeView *checkTree(QTreeView *view, const char *name, QStyledItemDelegate *delegate);
// Shows the tree model in the view through a new filter proxy owned by owner, opened; null without a
// tree model.
kxTreeModelProxy *showTreeModel(QTreeView *view, kxTreeModel *model, QObject *owner);

}  // namespace attendancetree
