#include "tree/kx_tree_model_proxy.h"

#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QDateTime>
#include <QLoggingCategory>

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

void kxTreeModelProxy::refreshFilter()
{
    const int previous = m_matchCache.size();
    m_matchCache.clear();
    m_matchCache.reserve(previous);
    if (auto *model = qobject_cast<kxTreeModel *>(sourceModel()))
        updateCompare(model->rootItem());
    // One layout change for the whole tree: refiltering parent by parent would announce every group's
    // removed and inserted rows one by one, and remap the persistent indexes (the views' expanded
    // groups) after each of them.
    invalidate();
}

bool kxTreeModelProxy::updateCompare(kxItemData *item)
{
    if (!item)
        return false;
    bool any = false;
    for (kxItemData *child : item->children())
        any = updateCompare(child) || any;
    if (any) {
        qCDebug(treeFilter) << "111 ModelBaseProxy::updateCompare" << item << true << item->name();
        m_matchCache.insert(item, true);
        return true;
    }
    const bool result = item->matches(m_pattern, m_nMode);
    qCDebug(treeFilter) << "000 ModelBaseProxy::updateCompare" << item << result << item->name();
    m_matchCache.insert(item, result);
    return result;
}

bool kxTreeModelProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    auto *model = qobject_cast<kxTreeModel *>(sourceModel());
    if (!model)
        return false;
    kxItemData *item = model->itemFromIndex(model->index(sourceRow, 0, sourceParent));
    if (!item)
        return false;
    const auto cached = m_matchCache.constFind(item);
    if (cached != m_matchCache.cend())
        return cached.value();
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
