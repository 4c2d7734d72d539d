// The device trees of the attendance page and the repeat-visitor window: the search field above the
// tree, the shared tree model through a filter proxy of the face devices' channels, and the check
// boxes of one role of the tree model (KXTreeCheckDelegate).
#pragma once

#include "tree/kx_tree_delegates.h"

class QLineEdit;
class QTreeView;
class kxTreeModel;
class kxTreeModelProxy;

namespace attendancetree {

// The search field above a device tree.
QLineEdit *filterEdit(QWidget *parent);
// A device tree (no header, no keyboard focus) with the check boxes of checkRole.
QTreeView *checkTree(QWidget *parent, const char *name, int checkRole);
// The same settings on a view made by the caller; returns it.
QTreeView *checkTree(QTreeView *view, const char *name, int checkRole);
// Shows the tree model in the view through a new filter proxy owned by owner, opened; null without a
// tree model.
kxTreeModelProxy *showTreeModel(QTreeView *view, kxTreeModel *model, QObject *owner);

}  // namespace attendancetree
