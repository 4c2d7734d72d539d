#include "widget_channel_add.h"

#include "app/language_text_table.h"
#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/kx_group_table.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "users/kx_channel_right.h"
#include "devicemgmt/widget_group_add.h"
#include "users/rights_guard.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

kxItemData *sourceItemAt(const kxTreeModelProxy *proxy, const QModelIndex &viewIndex)
{
    auto *tree = qobject_cast<kxTreeModel *>(proxy->sourceModel());
    return tree && viewIndex.isValid() ? tree->itemFromIndex(proxy->mapToSource(viewIndex)) : nullptr;
}

// Check boxes of the source tree, read from and written to the dialog's own states.
class SourceCheckDelegate : public QStyledItemDelegate {
public:
    SourceCheckDelegate(widget_channel_add *dialog, kxTreeModelProxy *proxy)
        : QStyledItemDelegate(dialog), m_dialog(dialog), m_proxy(proxy)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const kxItemData *item = sourceItemAt(m_proxy, index)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(m_dialog->checkState(item));
        }
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        auto *mouse = static_cast<QMouseEvent *>(event);
        QStyleOptionViewItem prepared(option);
        initStyleOption(&prepared, index);
        QStyle *style = prepared.widget ? prepared.widget->style() : QApplication::style();
        const QRect box =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, prepared.widget);
        kxItemData *item = sourceItemAt(m_proxy, index);
        if (!item || mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
            return false;
        m_dialog->setChecked(item, m_dialog->checkState(item) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }

private:
    widget_channel_add *m_dialog;
    kxTreeModelProxy *m_proxy;
};

// The source tree: the device nodes of the add-channel tree and their channel entries only.
class AddChannelTreeProxy : public SkinTextTreeProxy {
public:
    using SkinTextTreeProxy::SkinTextTreeProxy;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        auto *tree = qobject_cast<kxTreeModel *>(sourceModel());
        const kxItemData *item =
            tree ? tree->itemFromIndex(tree->index(sourceRow, 0, sourceParent)) : nullptr;
        return item && (item->itemType() == kxItemData::AddChannelDevice ||
                        item->itemType() == kxItemData::AddChannelEntry);
    }
};

QList<qint64> channelAdministratorsOn(kxDataBase &connection)
{
    QList<qint64> ids;
    if (connection.exec(SqlStatement(QStringLiteral("SELECT ID FROM TUser WHERE Type = ?"), {0}))) {
        while (connection.query().next())
            ids << connection.query().value(0).toLongLong();
    }
    return ids;
}

}  // namespace

kxaddChannelTreeView::kxaddChannelTreeView(QWidget *parent) : kxDevTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

kxItemData *kxaddChannelTreeView::importTarget() const
{
    kxTreeModel *tree = treeModel();
    const QModelIndex current = currentIndex();
    auto *proxy = qobject_cast<kxTreeModelProxy *>(model());
    if (!tree || !proxy || !current.isValid())
        return nullptr;
    kxItemData *item = tree->itemFromIndex(proxy->mapToSource(current));
    if (!item || (item->itemType() != kxItemData::TopGroup && item->itemType() != kxItemData::Group))
        return nullptr;
    return item;
}

widget_channel_add::widget_channel_add(const AppContext &context, QWidget *parent)
    : Widget_DialogBase(parent),
      m_context(context),
      SourceTree(new QTreeView(this)),
      ImportChannels(new QPushButton(textById(Text::Add), this)),
      DestTree(new kxaddChannelTreeView(this)),
      m_destProxy(new SkinTextTreeProxy(true, this)),
      m_sourceProxy(new AddChannelTreeProxy(true, this))
{
    setObjectName(QStringLiteral("widget_channel_add"));
    resize(510, 622);
    setMinimumHeight(622);
    SourceTree->setObjectName(QStringLiteral("SourceTree"));
    DestTree->setObjectName(QStringLiteral("DestTree"));
    ImportChannels->setObjectName(QStringLiteral("tablebtn"));
    ImportChannels->setAccessibleName(QStringLiteral("ImportChannels"));
    auto *row = new QHBoxLayout(this);
    row->addWidget(SourceTree);
    row->addWidget(ImportChannels);
    row->addWidget(DestTree);

    kxTreeModel *tree = m_context.tree();
    if (tree)
        tree->buildAddChannelTree();
    m_sourceProxy->setMode(3);
    m_sourceProxy->setSourceModel(tree);
    m_sourceProxy->refreshFilter();
    SourceTree->setModel(m_sourceProxy);
    SourceTree->setHeaderHidden(true);
    SourceTree->setItemDelegate(new SourceCheckDelegate(this, m_sourceProxy));
    SourceTree->expandAll();

    m_destProxy->setMode(1);
    m_destProxy->setSourceModel(tree);
    m_destProxy->setDynamicSortFilter(true);
    m_destProxy->refreshFilter();
    DestTree->setTreeModel(tree);
    DestTree->setNotices(&m_context.notices());
    DestTree->setModel(m_destProxy);
    DestTree->setProxyModel(m_destProxy);
    DestTree->setItemDelegate(new TreeViewLineDelegate(tree ? tree->lineMetrics() : nullptr, DestTree));
    DestTree->setHeaderHidden(true);
    DestTree->setFrameShadow(QFrame::Sunken);
    DestTree->setIndentation(20);
    DestTree->setAllColumnsShowFocus(true);
    DestTree->setAcceptDrops(true);
    DestTree->setDragEnabled(true);
    DestTree->setSelectionMode(QAbstractItemView::SingleSelection);
    DestTree->setMouseTracking(true);
    DestTree->expandAll();

    connect(ImportChannels, &QPushButton::clicked, this, &widget_channel_add::addChildChannels);
    connect(DestTree, &kxaddChannelTreeView::StartWaitForDialg, this, [this] {
        const QPoint at = mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2);
        emit StartWaitForDialgRequest(at.x(), at.y());
    });
    if (tree)
        connect(DestTree, &kxDevTreeView::dragInModReq, tree, &kxTreeModel::dragItemRes);
}

widget_channel_add::~widget_channel_add() = default;

int widget_channel_add::checkState(const kxItemData *item) const
{
    if (item && item->itemType() == kxItemData::AddChannelDevice) {
        int checked = 0;
        for (const kxItemData *child : item->children())
            checked += checkState(child) == Qt::Checked ? 1 : 0;
        if (checked == 0)
            return Qt::Unchecked;
        return checked == item->childCount() ? Qt::Checked : Qt::PartiallyChecked;
    }
    return m_checks.value(item, Qt::Unchecked);
}

void widget_channel_add::setChecked(kxItemData *item, int state)
{
    if (!item)
        return;
    if (item->itemType() == kxItemData::AddChannelDevice) {
        for (kxItemData *child : item->children())
            m_checks.insert(child, state);
    } else {
        m_checks.insert(item, state);
    }
    SourceTree->viewport()->update();
}

bool widget_channel_add::addChildChannels()
{
    if (!userrights::check(userrights::Feature::Devices))
        return false;
    kxTreeModel *tree = m_context.tree();
    kxItemData *target = DestTree->importTarget();
    if (!tree || !target || m_sent)
        return false;
    QList<QPair<quint64, qint64>> held;
    for (const kxItemData *child : target->children()) {
        if (child->itemType() == kxItemData::Channel) {
            auto *channel = static_cast<const kxChannelData *>(child);
            held << qMakePair(channel->m_nDevId, channel->m_nChNo);
        }
    }
    qDebug() << "chNums = " << tree->addTreeChannels().size();
    auto records = std::make_shared<QList<KXGroupChannelRecord>>();
    for (kxChannelData *entry : tree->addTreeChannels()) {
        if (checkState(entry) == Qt::Checked && !held.contains(qMakePair(entry->m_nDevId, entry->m_nChNo))) {
            KXGroupChannelRecord record;
            record.name = QStringLiteral("%1_%2").arg(entry->name(), entry->m_strDevName);
            record.groupId = qint64(target->m_nId);
            record.deviceId = qint64(entry->m_nDevId);
            record.no = entry->m_nChNo;
            record.streamType = entry->m_nStreamType;
            records->append(record);
        }
    }
    m_checks.clear();
    SourceTree->viewport()->update();
    if (records->isEmpty())
        return false;
    m_sent = records;
    m_targetName = target->name();
    kxgroupChTable().addChannels(records, this);
    emit DestTree->StartWaitForDialg();
    return true;
}

// Only the channels the database stored join the tree; the administrators get their rights in a job
// queued behind the inserts. A refused channel is named in a notice.
void widget_channel_add::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::GroupChannelTable || !m_sent)
        return;
    const std::shared_ptr<QList<KXGroupChannelRecord>> sent = std::move(m_sent);
    kxTreeModel *tree = m_context.tree();
    QList<kxChannelData *> stored;
    QList<qint64> ids;
    int refused = 0;
    for (const KXGroupChannelRecord &record : qAsConst(*sent)) {
        if (record.id <= 0 || !tree) {
            ++refused;
            continue;
        }
        kxChannelData *channel = tree->newChannelFrom(record);
        channel->m_strGroupName = m_targetName;
        for (const kxChannelData *entry : tree->addTreeChannels()) {
            if (entry->m_nDevId == channel->m_nDevId && entry->m_nChNo == channel->m_nChNo) {
                channel->m_strDevName = entry->m_strDevName;
                channel->m_bOnline = entry->m_bOnline;
            }
        }
        stored << channel;
        ids << record.id;
    }
    if (tree && !stored.isEmpty()) {
        tree->addChannelsToGroups(stored);
        for (kxChannelData *channel : qAsConst(stored)) {
            if (DeviceIteminfo *device = deviceOfChannel(channel))
                tree->updateChannelStates(device, channel->m_nChNo, device->loggedIn, false);
        }
    }
    if (DataBaseWrap *wrap = m_context.database(); wrap && !ids.isEmpty()) {
        wrap->postCallback([ids](QSqlQuery *, bool) {
            DataBaseTransaction transaction;
            KXChannelRightTable::addFullRightsForChannels(channelAdministratorsOn(transaction.dataBase()),
                                                          ids, &transaction.dataBase());
        });
    }
    if (refused > 0)
        m_context.notices().showNotice(textById(Text::TheChannelsCouldNotBeStored), NoticeKind::Error);
    emit StopWaitForDialgRequest();
    emit channelsImported(stored.size(), refused);
}
