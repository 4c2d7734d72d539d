// A side tree of names (devices, channels) as wide as the names it shows.
#pragma once

class QTreeView;

namespace treewidth {

// Keeps the least width of tree (between least and most pixels) wide enough for its widest shown row
// (its indent, icon, check box and name) and its vertical scroll bar, as rows come, change, open and
// close: names show whole while they fit in most; beyond it the view scrolls sideways. The layout may
// give the tree more. Call once the model is set.
void followNames(QTreeView *tree, int least, int most);

}  // namespace treewidth
