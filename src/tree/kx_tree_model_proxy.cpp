#include "tree/kx_tree_model_proxy.h"

#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTreeView>

namespace {

// One line per item and refresh: off unless asked for (QT_LOGGING_RULES="kx.tree.filter=true").
Q_LOGGING_CATEGORY(treeFilter, "kx.tree.filter", QtWarningMsg)

}  // namespace

kxTreeModelProxy::kxTreeModelProxy(bool keepGroupTips, QObject *parent)
    : QSortFilterProxyModel(parent), m_pattern(filterRegExp()), m_bKeepGroupTips(keepGroupTips)
{
    setDynamicSortFilter(true);
}

QRegExp kxTreeModelProxy::searchPattern(const QString &text)
{
    return QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString);
}

bool kxTreeModelProxy::refreshFilter()
{
    m_previous.swap(m_matches);
    m_matches.assign(kxItemData::serialCount(), Unknown);
    m_resultsChanged = false;
    if (auto *model = qobject_cast<kxTreeModel *>(sourceModel()))
        updateCompare(model->rootItem());
    if (!m_resultsChanged)
        return false;
    // One layout change for the whole tree: refiltering parent by parent would announce every group's
    // removed and inserted rows one by one, and remap the persistent indexes (the views' expanded
    // groups) after each of them.
    invalidate();
    return true;
}

bool kxTreeModelProxy::updateCompare(kxItemData *item)
{
    if (!item)
        return false;
    bool any = false;
    for (kxItemData *child : item->children())
        any = updateCompare(child) || any;
    bool result = true;
    if (any) {
        qCDebug(treeFilter) << "111 ModelBaseProxy::updateCompare" << item << true << item->name();
    } else {
        result = item->matches(m_pattern, m_nMode);
        qCDebug(treeFilter) << "000 ModelBaseProxy::updateCompare" << item << result << item->name();
    }
    const quint32 serial = item->serial();
    if (serial >= m_matches.size())
        m_matches.resize(serial + 1, Unknown);
    const quint8 match = result ? Shown : Hidden;
    m_matches[serial] = match;
    // An item the last refresh did not judge (new, or no refresh yet) counts as changed.
    if (serial >= m_previous.size() || m_previous[serial] != match)
        m_resultsChanged = true;
    return result;
}

void kxTreeModelProxy::searchAndExpand(QTreeView *view, const QRegExp &pattern)
{
    setSearchRegExp(pattern);
    const bool changed = refreshFilter();
    if (!view)
        return;
    auto *model = qobject_cast<kxTreeModel *>(sourceModel());
    if (!changed && model && view->model() == this && expandedBelow(view, model->rootItem()))
        return;
    view->expandAll();
}

bool kxTreeModelProxy::expandedBelow(const QTreeView *view, const kxItemData *item) const
{
    auto *model = static_cast<kxTreeModel *>(sourceModel());
    for (const kxItemData *child : item->children()) {
        if (child->childCount() == 0)
            continue;
        const QModelIndex shown = mapFromSource(model->indexOf(child));
        if (!shown.isValid() || rowCount(shown) == 0)
            continue;
        if (!view->isExpanded(shown) || !expandedBelow(view, child))
            return false;
    }
    return true;
}

bool kxTreeModelProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    auto *model = qobject_cast<kxTreeModel *>(sourceModel());
    if (!model)
        return false;
    const kxItemData *parent =
        sourceParent.isValid() ? model->itemFromIndex(sourceParent) : model->rootItem();
    kxItemData *item = parent ? parent->child(sourceRow) : nullptr;
    if (!item)
        return false;
    const quint32 serial = item->serial();
    if (serial < m_matches.size() && m_matches[serial] != Unknown)
        return m_matches[serial] == Shown;
    // Items made after the last refresh are judged on their own.
    return item->matches(m_pattern, m_nMode);
}

bool kxTreeModelProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant b = sourceModel()->data(right, Qt::DisplayRole);
    if (a.type() == QVariant::DateTime)
        return a.toDateTime() < b.toDateTime();
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive) > 0;
}

QVariant kxTreeModelProxy::data(const QModelIndex &index, int role) const
{
    if (!m_bKeepGroupTips && index.isValid() && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        auto *model = qobject_cast<kxTreeModel *>(sourceModel());
        kxItemData *item = model ? model->itemFromIndex(mapToSource(index)) : nullptr;
        if (item && item->itemType() == kxItemData::Group)
            return role == Qt::DisplayRole ? QVariant(item->name()) : QVariant(QString());
    }
    return QSortFilterProxyModel::data(index, role);
}
