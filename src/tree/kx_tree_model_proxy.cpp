#include "tree/kx_tree_model_proxy.h"

#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <atomic>

namespace {

// One line per item and refresh: off unless asked for (QT_LOGGING_RULES="kx.tree.filter=true").
Q_LOGGING_CATEGORY(treeFilter, "kx.tree.filter", QtWarningMsg)

// How far ahead of the pass over a group's rows their items and their names are fetched.
constexpr int kItemsAhead = 8;
constexpr int kNamesAhead = 4;
// The rows a column sized to its contents is measured on: those in sight and a screen or two around.
constexpr int kMeasuredRows = 100;

std::atomic<int> &eagerRows()
{
    static std::atomic<int> rows{4096};
    return rows;
}

bool isChannel(const kxItemData *item)
{
    return item->itemType() == kxItemData::Channel || qobject_cast<const kxChannelData *>(item);
}

}  // namespace

// Expands every shown group of a proxy in its view, in the order shown: the groups in sight at once,
// the rest a few milliseconds per turn of the event loop. Rows coming or going start the walk over
// from the top (the groups already expanded are passed over quickly).
class TreeExpansion : public QObject {
public:
    static constexpr int kSliceMs = 8;
    // Between two slices: keys and paints of the view come first.
    static constexpr int kPauseMs = 10;
    // Before the first slice of a search: the view lays out and shows the rows in sight first.
    static constexpr int kFirstPauseMs = 50;

    TreeExpansion(kxTreeModelProxy *proxy, QTreeView *view) : QObject(proxy), m_proxy(proxy), m_view(view)
    {
        // Armed again at the end of each slice: the pause is counted from there.
        m_timer.setSingleShot(true);
        m_timer.setInterval(kPauseMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (walk(kSliceMs, -1))
                m_timer.start(kPauseMs);
        });
        connect(proxy, &QAbstractItemModel::rowsInserted, this, &TreeExpansion::restart);
        connect(proxy, &QAbstractItemModel::rowsRemoved, this, &TreeExpansion::restart);
        connect(proxy, &QAbstractItemModel::rowsMoved, this, &TreeExpansion::restart);
        connect(proxy, &QAbstractItemModel::layoutChanged, this, &TreeExpansion::restart);
        connect(proxy, &QAbstractItemModel::modelReset, this, &TreeExpansion::restart);
    }

    QTreeView *view() const { return m_view; }
    bool running() const { return m_timer.isActive(); }
    // The next slice waits a pause from now: the view's paint of a search comes first.
    void postpone()
    {
        if (m_timer.isActive())
            m_timer.start(qMax(kPauseMs, m_timer.remainingTime()));
    }
    void stop()
    {
        m_timer.stop();
        m_levels.clear();
        releaseColumnWidths();
    }
    // Expands the groups in sight now (about two screens of rows from the top), the rest in slices.
    void start(QTreeView *view)
    {
        m_view = view;
        restart();
        const int inSight = 2 * (view->viewport()->height() / 16 + 1) + view->verticalScrollBar()->value();
        m_rows = 0;
        if (walk(-1, inSight))
            m_timer.start(kFirstPauseMs);
    }

private:
    struct Level {
        QPersistentModelIndex parent;
        bool root = false;
        int next = 0;
    };

    void restart()
    {
        m_levels.clear();
        m_levels.push_back({QPersistentModelIndex(), true, 0});
    }
    // Walks for the time budget (or, with none, until that many rows were passed), then stops when
    // every group was passed. The first walk runs while the view's layout is still to come, so its
    // expansions cost the view nothing until then. False when the walk is over.
    bool walk(int budgetMs, int rows)
    {
        QElapsedTimer clock;
        clock.start();
        if (budgetMs >= 0)
            holdColumnWidths();
        while (budgetMs < 0 ? m_rows < rows : clock.elapsed() < budgetMs) {
            if (!next()) {
                stop();
                emit m_proxy->expansionFinished();
                return false;
            }
        }
        return true;
    }
    // A column sized to its contents would be measured again after every group expanded (a thousand
    // rows each time): while the groups open it keeps its width, and is measured again at the end.
    void holdColumnWidths()
    {
        QHeaderView *header = m_view ? m_view->header() : nullptr;
        for (int section = 0; header && section < header->count(); ++section) {
            if (header->sectionResizeMode(section) == QHeaderView::ResizeToContents) {
                header->setSectionResizeMode(section, QHeaderView::Interactive);
                m_heldSections << section;
            }
        }
        m_header = header;
    }
    void releaseColumnWidths()
    {
        for (int section : qAsConst(m_heldSections)) {
            if (m_header && section < m_header->count())
                m_header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
        }
        m_heldSections.clear();
    }
    // Expands the next shown group; false when there is none left.
    bool next()
    {
        if (!m_view || m_view->model() != m_proxy)
            return false;
        auto *model = qobject_cast<kxTreeModel *>(m_proxy->sourceModel());
        if (!model)
            return false;
        while (!m_levels.empty()) {
            Level &level = m_levels.back();
            if (!level.root && !level.parent.isValid()) {
                m_levels.pop_back();
                continue;
            }
            const QModelIndex parent = level.parent;
            if (level.next >= m_proxy->rowCount(parent)) {
                m_levels.pop_back();
                continue;
            }
            const QModelIndex index = m_proxy->index(level.next++, 0, parent);
            ++m_rows;
            const kxItemData *item = model->itemFromIndex(m_proxy->mapToSource(index));
            if (!item || isChannel(item))
                continue;
            // Also a group without rows shown, as expanding everything at once does: rows that come
            // under it later show at once.
            if (!m_view->isExpanded(index))
                m_view->expand(index);
            if (!m_proxy->hasChildren(index))
                return true;
            const auto &children = item->children();
            if (std::any_of(children.cbegin(), children.cend(),
                            [](const kxItemData *c) { return !isChannel(c); }))
                m_levels.push_back({QPersistentModelIndex(index), false, 0});
            else
                m_rows += m_proxy->rowCount(index);
            return true;
        }
        return false;
    }

    kxTreeModelProxy *m_proxy;
    QPointer<QTreeView> m_view;
    QPointer<QHeaderView> m_header;
    QVector<int> m_heldSections;
    QTimer m_timer;
    std::vector<Level> m_levels;
    int m_rows = 0;
};

kxTreeModelProxy::kxTreeModelProxy(bool keepGroupTips, QObject *parent)
    : QSortFilterProxyModel(parent), m_search(filterRegExp()), m_bKeepGroupTips(keepGroupTips)
{
    setDynamicSortFilter(true);
}

QRegExp kxTreeModelProxy::searchPattern(const QString &text)
{
    return QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString);
}

int kxTreeModelProxy::eagerExpansionRows()
{
    return eagerRows().load();
}

void kxTreeModelProxy::setEagerExpansionRows(int rows)
{
    eagerRows().store(rows);
}

bool kxTreeModelProxy::matchTree()
{
    m_previous.swap(m_matches);
    m_matches.assign(kxItemData::serialCount(), Unknown);
    m_resultsChanged = false;
    m_shownRows = 0;
    m_trace = treeFilter().isDebugEnabled();
    if (auto *model = qobject_cast<kxTreeModel *>(sourceModel()))
        updateCompare(model->rootItem());
    return m_resultsChanged;
}

bool kxTreeModelProxy::refreshFilter()
{
    if (!matchTree())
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
    const QList<kxItemData *> &children = item->children();
    const int count = children.size();
    for (int row = 0; row < count; ++row) {
        // A site's items and their names lie all over the heap: asking for the items a few rows ahead
        // and for their names a little later keeps the pass from waiting on the memory at each one.
        if (row + kItemsAhead < count) {
            const char *ahead = reinterpret_cast<const char *>(children.at(row + kItemsAhead));
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (row + kNamesAhead < count)
            __builtin_prefetch(children.at(row + kNamesAhead)->m_strName.data_ptr());
        any = updateCompare(children.at(row)) || any;
    }
    const bool result = any || item->matchesSearch(m_search, m_nMode);
    if (m_trace)
        qCDebug(treeFilter) << (any ? "111" : "000") << "ModelBaseProxy::updateCompare" << item << result
                            << item->name();
    const quint32 serial = item->serial();
    if (serial >= m_matches.size())
        m_matches.resize(serial + 1, Unknown);
    const quint8 match = result ? Shown : Hidden;
    m_matches[serial] = match;
    if (result)
        ++m_shownRows;
    // An item the last refresh did not judge (new, or no refresh yet) counts as changed.
    if (serial >= m_previous.size() || m_previous[serial] != match)
        m_resultsChanged = true;
    return result;
}

void kxTreeModelProxy::searchAndExpand(QTreeView *view, const QRegExp &pattern)
{
    setSearchRegExp(pattern);
    // A column sized to its contents is measured again at every layout of the view: on the rows in
    // sight and those around them up to this many (a thousand by default: 10 to 25 ms of text layout
    // at each search of a large site).
    if (view)
        view->header()->setResizeContentsPrecision(kMeasuredRows);
    const bool changed = matchTree();
    const bool ours = view && view->model() == this;
    const bool inSlices = ours && m_shownRows > eagerExpansionRows();
    if (changed) {
        // Collapsed first, the view lays out again only its top rows; the groups open again below.
        if (inSlices) {
            if (m_expansion)
                m_expansion->stop();
            view->collapseAll();
        }
        invalidate();
    }
    if (!view)
        return;
    auto *model = qobject_cast<kxTreeModel *>(sourceModel());
    if (!changed && ours && expanding()) {
        m_expansion->postpone();
        return;
    }
    if (!changed && model && ours && expandedBelow(view, model->rootItem()))
        return;
    if (!inSlices) {
        if (m_expansion)
            m_expansion->stop();
        view->expandAll();
        return;
    }
    if (m_expansion && m_expansion->view() != view) {
        m_expansion->stop();
        m_expansion->deleteLater();
        m_expansion = nullptr;
    }
    if (!m_expansion)
        m_expansion = new TreeExpansion(this, view);
    m_expansion->start(view);
}

bool kxTreeModelProxy::expanding() const
{
    return m_expansion && m_expansion->running();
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
    const kxItemData *item = parent ? parent->child(sourceRow) : nullptr;
    return item && accepts(item);
}

bool kxTreeModelProxy::accepts(const kxItemData *item) const
{
    const quint32 serial = item->serial();
    if (serial < m_matches.size() && m_matches[serial] != Unknown)
        return m_matches[serial] == Shown;
    // Items made after the last refresh are judged on their own.
    return item->matchesSearch(m_search, m_nMode);
}

bool kxTreeModelProxy::hasChildren(const QModelIndex &parent) const
{
    auto *model = qobject_cast<kxTreeModel *>(sourceModel());
    if (!model || !parent.isValid() || parent.model() != this)
        return QSortFilterProxyModel::hasChildren(parent);
    const kxItemData *item = model->itemFromIndex(mapToSource(parent));
    if (!item)
        return false;
    const auto &children = item->children();
    return std::any_of(children.cbegin(), children.cend(),
                       [this](const kxItemData *c) { return accepts(c); });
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
