// The channel tree of the view editor: the live view's tree panel (its proxy, drags of groups and
// channels with the tree's id payload, registered as a drag source) with a menu of its own: a
// logged-in group offers "main stream for all" and "sub stream for all", which the editor carries
// out. GUI thread only.
#pragma once

#include "liveview/panes/preview_tree.h"

class QAction;
class QActionGroup;
class QMenu;

class CruiseTaskTree : public PreviewTree {
    Q_OBJECT
public:
    // Shows the tree model given (the editor's context's tree).
    explicit CruiseTaskTree(kxTreeModel *model, QWidget *parent = nullptr);

    // The tree item of a row of the view, or null.
    kxItemData *itemOf(const QModelIndex &index) const;
    QMenu *menu() const { return m_menu; }
    // Enables the two entries for the item as a right click does; false when it gets no menu (not
    // a group, or an offline one).
    bool prepareMenu(kxItemData *item);

    QAction *mainStreamAllAction = nullptr;
    QAction *subStreamAllAction = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    QActionGroup *m_actions = nullptr;
};
