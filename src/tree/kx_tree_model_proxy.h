#pragma once

#include <QPointer>
#include <QRegExp>
#include <QSortFilterProxyModel>

#include "tree/kx_name_search.h"

#include <vector>

class QTreeView;
class kxItemData;
class TreeExpansion;

// The filter between the one tree model and a page's view: hides the items that do not match the
// page's search under its filter mode, keeps every ancestor of a match visible, and keeps the result
// per item (by its serial) so that the view's row queries cost one look-up. A search whose results
// are those already shown changes nothing in the views. GUI thread only.
class kxTreeModelProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit kxTreeModelProxy(bool keepGroupTips = true, QObject *parent = nullptr);

    void setSearchRegExp(const QRegExp &pattern) { m_search = kxNameSearch(pattern); }
    // The pattern pages build from their search box: case-insensitive, fixed string.
    static QRegExp searchPattern(const QString &text);
    void setMode(int mode) { m_nMode = mode; }
    int mode() const { return m_nMode; }
    // Matches the whole tree once, then refilters in one layout change; true when an item's result
    // changed (the views were told), false when every item kept its result (nothing was told).
    bool refreshFilter();
    bool updateCompare(kxItemData *item);
    // A page's search: matches the tree against the pattern and shows every match in the view,
    // expanded. When every item kept its result and the view still has every shown group expanded,
    // the view is left as it is (a search of a large site costs it nothing then). When more rows
    // are shown than eagerExpansionRows(), the view is collapsed and the groups are expanded again
    // from the top, those in sight at once and the rest a few milliseconds per turn of the event
    // loop: laying out hundreds of thousands of rows at once would block the screen.
    void searchAndExpand(QTreeView *view, const QRegExp &pattern);
    // Whether the groups of the last search are still being expanded in the view.
    bool expanding() const;
    static int eagerExpansionRows();
    static void setEagerExpansionRows(int rows);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Answered from the filter's results, without building the group's row mapping: a view asks it
    // of every collapsed group it lays out.
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

signals:
    // The expansion of a large search reached the last group.
    void expansionFinished();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // Matches the whole tree; true when an item's result changed.
    bool matchTree();
    bool accepts(const kxItemData *item) const;
    // Whether every group of the item's subtree that shows rows is expanded in the view.
    bool expandedBelow(const QTreeView *view, const kxItemData *item) const;

    kxNameSearch m_search;
    int m_nMode = 2;
    // Whether the pass traces each item (the filter's logging category at debug level).
    bool m_trace = false;
    enum Match : quint8 { Unknown = 0, Hidden = 1, Shown = 2 };
    // By item serial: the results of the last refresh and of the one before it. Serials are never
    // reused, so entries of deleted items are harmless.
    std::vector<quint8> m_matches;
    std::vector<quint8> m_previous;
    bool m_resultsChanged = false;
    // Rows shown by the last match of the tree.
    int m_shownRows = 0;
    bool m_bKeepGroupTips = true;
    QPointer<TreeExpansion> m_expansion;
};
