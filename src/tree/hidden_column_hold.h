// A tree view whose columns are sized to their contents measures them again at every change of its
// rows (up to a thousand rows each time), shown or not. A view on a page or tab that is not shown
// would do so for each device that logs in or out. Such a view keeps its widths while it is not
// visible (its sizeHintForColumn answers heldWidth) and measures them once when it is shown.
#pragma once

class QTreeView;

namespace treecolumns {

// The width the view keeps for the column while it is not visible (its present width); -1 while it
// is visible and measures.
int heldWidth(const QTreeView *view, int column);
// Measures the view's columns sized to their contents again each time it is shown (the hold lives
// and goes with the view).
void measureWhenShown(QTreeView *view);

}  // namespace treecolumns
