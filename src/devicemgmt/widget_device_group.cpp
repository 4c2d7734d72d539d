#include "widget_device_group.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "device/kx_dev.h"
#include "devicemgmt/check_box_table_view.h"
#include "devicemgmt/kx_dev_table_model.h"
#include "devicemgmt/widget_channel_add.h"
#include "devicemgmt/widget_channel_modify.h"
#include "devicemgmt/widget_group_add.h"
#include "tree/kx_dev_tree_view.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *groupButton(Text::Id text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(textById(text), parent);
    button->setAccessibleName(name);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setMinimumWidth(75);
    return button;
}

}  // namespace

widget_device_group::widget_device_group(const AppContext &context, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_channels(new kxDevTableModel(context.tree(), this)),
      m_SearchOrg(new QLineEdit(this)),
      m_pTreeView(new kxDevTreeView(this)),
      m_pAddGroup(groupButton(Text::Add, QStringLiteral("m_pAddGroup"), this)),
      m_pDeleteGroup(groupButton(Text::Delete_771, QStringLiteral("m_pDeleteGroup"), this)),
      SynchronousBtn(groupButton(Text::Synchronise, QStringLiteral("SynchronousBtn"), this)),
      addbtn(groupButton(Text::Add, QStringLiteral("addbtn"), this)),
      delbtn(groupButton(Text::Delete_771, QStringLiteral("delbtn"), this)),
      m_chTableView(new CheckBoxTableView(this)),
      m_proxy(new SkinTextTreeProxy(false, this)),
      m_searchAction(new QAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))), QString(), this))
{
    setObjectName(QStringLiteral("widget_device_group"));
    resize(980, 474);
    auto *outer = new QGridLayout(this);
    auto *grid = new QGridLayout;
    auto *left = new QVBoxLayout;
    m_SearchOrg->setObjectName(QStringLiteral("m_SearchOrg"));
    m_SearchOrg->setMinimumSize(200, 22);
    m_SearchOrg->setMaximumWidth(200);
    m_SearchOrg->setPlaceholderText(textById(Text::Search));
    m_SearchOrg->setClearButtonEnabled(true);
    m_SearchOrg->addAction(m_searchAction, QLineEdit::TrailingPosition);
    left->addWidget(m_SearchOrg);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setMinimumSize(200, 391);
    m_pTreeView->setMaximumWidth(200);
    left->addWidget(m_pTreeView);
    auto *groupButtons = new QHBoxLayout;
    m_pAddGroup->setFixedSize(75, 23);
    m_pDeleteGroup->setFixedSize(75, 23);
    groupButtons->addWidget(m_pAddGroup);
    groupButtons->addWidget(m_pDeleteGroup);
    left->addLayout(groupButtons);
    grid->addLayout(left, 0, 0, 2, 1);
    auto *tableButtons = new QGridLayout;
    tableButtons->addItem(new QSpacerItem(578, 20, QSizePolicy::Expanding), 0, 0);
    tableButtons->addWidget(SynchronousBtn, 0, 1);
    tableButtons->addWidget(addbtn, 0, 2);
    tableButtons->addWidget(delbtn, 0, 3);
    grid->addLayout(tableButtons, 0, 1);
    m_chTableView->setObjectName(QStringLiteral("m_chTableView"));
    grid->addWidget(m_chTableView, 1, 1);
    outer->addLayout(grid, 0, 0);

    // The tree: groups only, searched by the magnifier.
    kxTreeModel *tree = m_context.tree();
    m_proxy->setMode(2);
    m_proxy->setSourceModel(tree);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->refreshFilter();
    m_pTreeView->setTreeModel(tree);
    m_pTreeView->setNotices(&m_context.notices());
    m_pTreeView->setModel(m_proxy);
    m_pTreeView->setProxyModel(m_proxy);
    m_pTreeView->setItemDelegate(new TreeViewLineDelegate(tree ? tree->lineMetrics() : nullptr, m_pTreeView));
    m_pTreeView->setHeaderHidden(true);
    m_pTreeView->setSortingEnabled(true);
    m_pTreeView->setFrameShadow(QFrame::Sunken);
    m_pTreeView->setIndentation(20);
    m_pTreeView->setAllColumnsShowFocus(true);
    m_pTreeView->setAnimated(true);
    m_pTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setAcceptDrops(false);
    m_pTreeView->setDragEnabled(false);
    m_pTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeView->setMouseTracking(true);
    m_pTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pTreeView->setGroupNamePrompt([this](QString &name) {
        return userrights::check(userrights::Feature::Devices) && askGroupName(this, m_context.tree(), name);
    });
    m_pTreeView->expandAll();

    kxDevTableModel *channels = m_channels;
    m_chTableView->setTableModel(channels->sortProxy() ? channels->sortProxy() : channels->createSortProxy(),
                                 kxDevTableModel::kCheckColumn);
    QHeaderView *header = m_chTableView->horizontalHeader();
    header->resizeSection(0, 60);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(1, 120);
    header->resizeSection(2, 120);
    header->resizeSection(3, 180);
    header->setStretchLastSection(true);
    if (tree && tree->treePending())
        tree->rebuildTree();

    connect(m_searchAction, &QAction::triggered, this, &widget_device_group::SearchOrg);
    if (tree)
        connect(m_pTreeView, &kxDevTreeView::dragInModReq, tree,
                [tree](const QModelIndex &dragged, const QModelIndex &target) {
                    if (userrights::check(userrights::Feature::Devices))
                        tree->dragInModRes(dragged, target);
                });
    // Groups are devices' places: the device right again where they change.
    connect(m_pDeleteGroup, &QPushButton::clicked, m_pTreeView, [this] {
        if (userrights::check(userrights::Feature::Devices))
            m_pTreeView->delCurGroup();
    });
    connect(m_pAddGroup, &QPushButton::clicked, m_pTreeView, [this] {
        if (userrights::check(userrights::Feature::Devices))
            m_pTreeView->addChildGroup();
    });
    connect(m_pTreeView, &kxDevTreeView::showAllchannel, m_chTableView,
            &CheckBoxTableView::ShowCurrentChannel);
    connect(m_pTreeView, &QTreeView::clicked, m_pTreeView, &kxDevTreeView::clickTreeitem);
    connect(this, &widget_device_group::updatachnTable, m_pTreeView, &kxDevTreeView::clickTreeitem);
    connect(delbtn, &QPushButton::clicked, this, &widget_device_group::deleteCheckedChannels);
    // Queued: the result arrives once the waiting dialog that deleteCheckedChannels asks for is open.
    connect(m_channels, &kxDevTableModel::checkedChannelsRemoved, this, &widget_device_group::channelsRemoved,
            Qt::QueuedConnection);
    connect(addbtn, &QPushButton::clicked, this, &widget_device_group::importChannels);
    connect(SynchronousBtn, &QPushButton::clicked, this, &widget_device_group::synchroniseChannelNames);
    connect(m_chTableView->rowDelegate(), &ModelTablePushbuttonDelegate::ModifyChnRow, this,
            &widget_device_group::ModifyChnRow);
    connect(m_chTableView->rowDelegate(), &ModelTablePushbuttonDelegate::delChnRow, this,
            &widget_device_group::delChnRow);
}

void widget_device_group::SearchOrg()
{
    m_proxy->searchAndExpand(m_pTreeView, kxTreeModelProxy::searchPattern(m_SearchOrg->text()));
}

bool widget_device_group::confirm(Text::Id textId, Text::Id titleId)
{
    Dialog_Base frame(new Widget_ConfirmBox(textById(textId)), textById(titleId));
    frame.activateWindow();
    return frame.exec() == 0;
}

void widget_device_group::ModifyChnRow(int viewRow)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    kxDevTableModel *model = m_channels;
    kxChannelData *channel = model->itemFromProxyIndex(m_chTableView->model()->index(viewRow, 0));
    if (!channel)
        return;
    if (!deviceOfChannel(channel)) {
        m_context.notices().showNotice(textById(Text::TheDeviceOfThisChannelIs), NoticeKind::Warning);
        return;
    }
    Dialog_Base frame(new widget_channel_modify(m_context, channel), textById(Text::ModifyChannel));
    frame.exec();
    // The row shows the name the channel has now (the old one when the save failed).
    emit updatachnTable(QModelIndex());
}

void widget_device_group::delChnRow(int viewRow)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    kxDevTableModel *model = m_channels;
    const QModelIndex index = m_chTableView->model()->index(viewRow, 0);
    kxChannelData *channel = model->itemFromProxyIndex(index);
    DeviceIteminfo *device = channel ? deviceOfChannel(channel) : nullptr;
    if (!device)
        return;
    const int row = model->sortProxy() ? model->sortProxy()->mapToSource(index).row() : viewRow;
    if (device->isInUse()) {
        if (!confirm(Text::ThisChannelIsPlayingStopIt, Text::DeleteChannel))
            return;
        device->releaseSessions(int(channel->m_nChNo), true);
    } else if (!confirm(Text::DeleteThisChannelFromItsGroup, Text::DeleteChannel)) {
        return;
    }
    if (!model->removeRow(row))
        m_context.notices().showNotice(textById(Text::TheChannelsCouldNotBeDeleted), NoticeKind::Error);
}

void widget_device_group::deleteCheckedChannels()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    kxDevTableModel *model = m_channels;
    if (model->rowCount() == 0 || m_chTableView->checkBoxHeader()->checkState() == 0)
        return;
    if (model->collectCheckedWithStreams()) {
        if (!confirm(Text::SomeOfTheSelectedDevicesAre, Text::DeleteChannels))
            return;
        for (kxChannelData *channel : model->channelsWithStreams())
            if (DeviceIteminfo *device = deviceOfChannel(channel))
                device->releaseSessions(int(channel->m_nChNo), true);
    } else if (!confirm(Text::DeleteTheCheckedChannelsFromTheir, Text::DeleteChannels)) {
        return;
    }
    model->removeCheckedChannels();
    const QPoint centre = m_chTableView->mapToGlobal(QPoint(0, 0)) +
                          QPoint(m_chTableView->width() / 2, m_chTableView->height() / 2);
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_group::synchroniseChannelNames()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    kxDevTableModel *model = m_channels;
    if (model->rowCount() == 0 || m_chTableView->checkBoxHeader()->checkState() == 0 ||
        !model->collectCheckedForSync())
        return;
    if (!confirm(Text::WriteTheNamesOfTheChecked, Text::SynchroniseChannelNames))
        return;
    for (DeviceIteminfo *device : model->devicesToSync()) {
        QList<int> numbers;
        for (const kxChannelData *channel : model->channelsToSync()) {
            const int number = int(channel->m_nChNo);
            if (deviceOfChannel(channel) != device || number < 0 || number >= device->channels.size())
                continue;
            device->channels[number].name = channel->name();
            numbers << number;
        }
        device->channelsToRename = numbers;
        device->queryChannelLiveParam(false);
    }
}

void widget_device_group::importChannels()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    auto *body = new widget_channel_add(m_context);
    connect(body, &widget_channel_add::StartWaitForDialgRequest, this,
            &widget_device_group::StartWaitForDialgRequest);
    connect(body, &widget_channel_add::StopWaitForDialgRequest, this,
            &widget_device_group::StopWaitForDialgRequest);
    Dialog_Base frame(body, textById(Text::ImportChannels));
    frame.activateWindow();
    frame.raise();
    frame.exec();
    emit updatachnTable(QModelIndex());
}

void widget_device_group::channelsRemoved(bool allDeleted)
{
    emit StopWaitForDialgRequest();
    if (!allDeleted)
        m_context.notices().showNotice(textById(Text::TheChannelsCouldNotBeDeleted), NoticeKind::Error);
}
