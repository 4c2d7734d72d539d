#pragma once

#include <QHash>
#include <QRegExp>
#include <QSortFilterProxyModel>

class kxItemData;

// The filter between the one tree model and a page's view: hides the items that do not match the
// page's search under its filter mode, keeps every ancestor of a match visible, and caches the result
// per item so that the view's row queries cost one look-up. GUI thread only.
class kxTreeModelProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit kxTreeModelProxy(bool keepGroupTips = true, QObject *parent = nullptr);

    void setSearchRegExp(const QRegExp &pattern) { m_pattern = pattern; }
    // The pattern pages build from their search box: case-insensitive, fixed string.
    static QRegExp searchPattern(const QString &text);
    void setMode(int mode) { m_nMode = mode; }
    int mode() const { return m_nMode; }
    // Matches the whole tree once, then refilters in one layout change.
    void refreshFilter();
    bool updateCompare(kxItemData *item);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QRegExp m_pattern;
    int m_nMode = 2;
    // Keys only: never used to reach an item, so entries of deleted items are harmless.
    QHash<const kxItemData *, bool> m_matchCache;
    bool m_bKeepGroupTips = true;
};
