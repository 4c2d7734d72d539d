#include "liveview/panes/preview_tree.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/tree_hooks.h"
#include "device/vendor_switch.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The rows a column sized to its contents is measured on: those in sight and a screen or two around.
constexpr int kMeasuredRows = 100;

// Channels of a device that deliver only the main stream.
bool isMainStreamOnly(const DeviceIteminfo *device, int channel)
{
    return device && device->capabilities() && device->capabilities()->isWirelessChannel(channel);
}

}  // namespace

bool hasDigitalChannels(DeviceType deviceType, int channelCount, int analogCount)
{
    return deviceType == DeviceType::Nvr || deviceType == DeviceType::Ipc || channelCount != analogCount;
}

bool isDigitalChannel(DeviceType deviceType, int channelCount, int analogCount, int channelIndex)
{
    return hasDigitalChannels(deviceType, channelCount, analogCount) &&
           quint32(channelIndex) >= quint32(analogCount);
}

PreviewTree::PreviewTree(kxTreeModel *model, QWidget *parent) : QTreeView(parent), m_model(model)
{
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The column is measured on the rows in sight and those around them, not on a thousand rows at
    // each layout (a site's tree changes with every device that logs in or out).
    header()->setResizeContentsPrecision(kMeasuredRows);
    setIconSize(QSize(21, 21));
    // Every row is one icon and one line: the view need not measure rows one by one (a site's tree
    // expanded holds hundreds of thousands).
    setUniformRowHeights(true);
    setDragEnabled(true);
    buildMenus();
    treedrag::registerSource(this);
    // Devices and their channels, filtered by name (the page's search box).
    auto *proxy = new kxTreeModelProxy(true, this);
    proxy->setMode(0);
    setProxyModel(proxy);
}

// While another page is shown the tree's rows still change with every device that logs in or out; a
// column sized to its contents is measured again at each change. Hidden, it keeps its width, and is
// measured once when the tree is shown again.
void PreviewTree::hideEvent(QHideEvent *event)
{
    QTreeView::hideEvent(event);
    for (int section = 0; section < header()->count(); ++section) {
        if (header()->sectionResizeMode(section) == QHeaderView::ResizeToContents) {
            header()->setSectionResizeMode(section, QHeaderView::Interactive);
            m_heldSections << section;
        }
    }
}

void PreviewTree::showEvent(QShowEvent *event)
{
    for (int section : qAsConst(m_heldSections)) {
        if (section < header()->count())
            header()->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    }
    m_heldSections.clear();
    QTreeView::showEvent(event);
}

void PreviewTree::buildMenus()
{
    m_deviceMenu = new QMenu(this);
    m_channelMenu = new QMenu(this);
    m_deviceGroup = new QActionGroup(this);
    m_channelGroup = new QActionGroup(this);
    auto add = [](QMenu *menu, Text::Id text) { return menu->addAction(textById(text)); };
    m_deviceActions[MainStreamAll] = add(m_deviceMenu, Text::MainStreamForAll);
    m_deviceActions[SubStreamAll] = add(m_deviceMenu, Text::SubStreamForAll);
    m_deviceMenu->addSeparator();
    m_deviceActions[OpenAll] = add(m_deviceMenu, Text::OpenAllChannels);
    m_deviceActions[CloseAll] = add(m_deviceMenu, Text::CloseAllChannels);
    for (int e = MainStreamAll; e <= CloseAll; ++e)
        m_deviceGroup->addAction(m_deviceActions[e]);
    m_deviceMenu->addSeparator();
    m_deviceActions[Playback] = new QAction(textById(Text::RemotePlayback_216), this);
    if (!deviceLoginMode())
        m_deviceMenu->addAction(m_deviceActions[Playback]);
    m_deviceActions[DeviceTalk] = add(m_deviceMenu, Text::StartTalk);
    m_deviceMenu->addSeparator();
    m_deviceActions[MobileEntry] = add(m_deviceMenu, Text::LiveParameters);
    // The mobile-device (USB) entries show once the device reports its USB state (a device without
    // the function reports none).
    m_mobileSeparator = m_deviceMenu->addSeparator();
    m_deviceActions[MobileDevices] = add(m_deviceMenu, Text::MobileDevices);
    m_deviceActions[MobileSwitch] = add(m_deviceMenu, Text::TurnOnUSB);
    showMobileEntries(false);
    m_deviceActions[DeviceTalk]->setVisible(false);
    m_deviceActions[MobileEntry]->setVisible(false);
    m_channelActions[MainStream] = add(m_channelMenu, Text::MainStream_238);
    m_channelActions[SubStream] = add(m_channelMenu, Text::SubStream_243);
    m_channelActions[MobileStream] = add(m_channelMenu, Text::MobileStream_240);
    m_channelActions[MobileStream]->setVisible(false);
    for (QAction *a : m_channelActions)
        m_channelGroup->addAction(a);
    m_deviceGroup->setExclusive(false);
    m_channelGroup->setExclusive(false);
}

void PreviewTree::setProxyModel(QSortFilterProxyModel *proxy)
{
    if (!proxy)
        return;
    if (m_proxy && m_proxy != proxy && m_proxy->parent() == this)
        m_proxy->deleteLater();
    m_proxy = proxy;
    if (!m_proxy->sourceModel())
        m_proxy->setSourceModel(treeModel());
    setModel(m_proxy);
}

void PreviewTree::setTreeModel(kxTreeModel *model)
{
    m_model = model;
    if (m_proxy) {
        m_proxy->setSourceModel(model);
        setModel(m_proxy);
    }
}

kxTreeModel *PreviewTree::treeModel() const
{
    return m_model.data();
}

kxItemData *PreviewTree::itemAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    kxTreeModel *model = treeModel();
    if (!index.isValid() || !model)
        return nullptr;
    return model->itemFromIndex(m_proxy ? m_proxy->mapToSource(index) : index);
}

bool PreviewTree::dragPayloadAt(const QPoint &pos, treedrag::Payload *payload) const
{
    kxItemData *item = itemAt(pos);
    kxTreeModel *model = treeModel();
    // The top group stands for every device; it is not dragged.
    if (!item || !model || (item->itemType() != kxItemData::Group && item->itemType() != kxItemData::Channel))
        return false;
    int level = 0;
    for (const kxItemData *node = item; node && node->itemType() != kxItemData::HiddenRoot;
         node = node->parentItem())
        ++level;
    payload->level = level;
    payload->itemType = item->itemType();
    payload->itemId = item->m_nId;
    // The channels of configured devices, depth first.
    payload->channelIds.clear();
    for (const kxChannelData *channel : model->channelsUnder(item))
        payload->channelIds << channel->m_nId;
    return true;
}

void PreviewTree::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
}

void PreviewTree::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    treedrag::Payload payload;
    if (!treedrag::dragStarted(event, m_pressPos) || !dragPayloadAt(m_pressPos, &payload))
        return;
    const bool channel = payload.itemType == kxItemData::Channel;
    QPixmap picture(
        pngResourcePath(channel ? QStringLiteral("model/ch_online") : QStringLiteral("model/grp_online")));
    if (!picture.isNull())
        picture = picture.scaledToWidth(channel ? 20 : 30);
    treedrag::execDrag(this, treedrag::makeMimeData(payload), picture);
    setState(QAbstractItemView::NoState);
}

void PreviewTree::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = prepareMenu(itemAt(event->pos())))
        menu->popup(event->globalPos());
}

QMenu *PreviewTree::prepareMenu(kxItemData *item)
{
    m_menuItem = item;
    if (!item)
        return nullptr;
    if (item->itemType() == kxItemData::Group)
        return prepareDeviceMenu(static_cast<kxGroupData *>(item)) ? m_deviceMenu : nullptr;
    if (item->itemType() == kxItemData::Channel)
        return prepareChannelMenu(static_cast<kxChannelData *>(item)) ? m_channelMenu : nullptr;
    return nullptr;
}

// The stream entries by the channels' stream choices, the talk and mobile-device entries by the
// device; a device that is not logged in gets no menu.
bool PreviewTree::prepareDeviceMenu(kxGroupData *node)
{
    DeviceIteminfo *device = TreeHooks::deviceOfGroup(qint64(node->m_nId));
    const bool loggedIn = device ? device->loggedIn : node->m_nIconState != 1;
    kxTreeModel *model = treeModel();
    if (!loggedIn || !model)
        return false;
    bool mainEnabled = true;
    bool subEnabled = true;
    streamAllEntries(model->channelsUnder(node), &mainEnabled, &subEnabled);
    m_deviceActions[MainStreamAll]->setEnabled(mainEnabled);
    m_deviceActions[SubStreamAll]->setEnabled(subEnabled);
    prepareDeviceTalk(device, loggedIn);
    m_deviceActions[MobileDevices]->setEnabled(false);
    m_deviceActions[MobileSwitch]->setEnabled(false);
    showMobileEntries(false);
    // The switch starts from what this device answers now, never from another device's state.
    m_mobileDevice = device;
    m_mobileDevEnabled = false;
    if (device && device->device()) {
        m_deviceActions[MobileEntry]->setVisible(true);
        askMobileState(device);
    }
    return true;
}

void PreviewTree::streamAllEntries(const QList<kxChannelData *> &channels, bool *mainEnabled,
                                   bool *subEnabled)
{
    int mainCount = 0;
    int subCount = 0;
    int mainOnly = 0;
    for (const kxChannelData *c : channels) {
        mainCount += c->m_nStreamType == StreamChoice::Main ? 1 : 0;
        subCount += c->m_nStreamType == StreamChoice::Sub ? 1 : 0;
        mainOnly += isMainStreamOnly(deviceOfChannel(c), int(c->m_nChNo)) ? 1 : 0;
    }
    const int total = channels.size();
    *mainEnabled = true;
    *subEnabled = true;
    if (mainCount == total)
        *mainEnabled = false;
    else if (subCount == total || subCount >= total - mainOnly)
        *subEnabled = false;
}

void PreviewTree::prepareDeviceTalk(DeviceIteminfo *device, bool loggedIn)
{
    QAction *talk = m_deviceActions[DeviceTalk];
    talk->setVisible(false);
    talk->setEnabled(false);
    m_deviceActions[MobileEntry]->setVisible(false);
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!caps || !caps->dualtalkShowTag() || !loggedIn || !caps->userSetRightBit9())
        return;
    const bool open = m_talkOpen && m_talkOpen(device);
    talk->setVisible(true);
    talk->setText(textById(open ? Text::StopTalk : Text::StartTalk));
    talk->setEnabled(open || (channelTalkCount() == 0 && !deviceTalkActive()));
}

void PreviewTree::askMobileState(DeviceIteminfo *device)
{
    connect(device, &DeviceIteminfo::ParseUsbJsonData, this, &PreviewTree::mobileStateAnswered,
            Qt::UniqueConnection);
    device->sendAsyncJson(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("getMobileDevInfo")}},
                          false);
}

void PreviewTree::mobileStateAnswered(bool enabled)
{
    // A late answer of a device the menu was opened on before is not this menu's.
    auto *device = qobject_cast<DeviceIteminfo *>(sender());
    if (!device || device != m_mobileDevice)
        return;
    setMobileDevState(device, enabled);
    showMobileEntries(true);
    m_deviceActions[MobileSwitch]->setEnabled(true);
}

bool PreviewTree::mobileDevEnabled(const DeviceIteminfo *device) const
{
    return device && device == m_mobileDevice.data() && m_mobileDevEnabled;
}

void PreviewTree::setMobileDevState(DeviceIteminfo *device, bool enabled)
{
    if (!device)
        return;
    m_mobileDevice = device;
    m_mobileDevEnabled = enabled;
    m_deviceActions[MobileSwitch]->setText(textById(enabled ? Text::TurnOffUSB : Text::TurnOnUSB));
}

void PreviewTree::showMobileEntries(bool shown)
{
    m_mobileSeparator->setVisible(shown);
    m_deviceActions[MobileDevices]->setVisible(shown);
    m_deviceActions[MobileSwitch]->setVisible(shown);
}

// Stream entries by what the channel can deliver and by its current choice; offline channels get
// no menu.
bool PreviewTree::prepareChannelMenu(kxChannelData *channel)
{
    DeviceIteminfo *device = deviceOfChannel(channel);
    const bool online = device ? LiveChannel::of(channel)->isOnline() : channel->m_bOnline;
    if (!online)
        return false;
    const int number = int(channel->m_nChNo);
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    const bool mainOnly = isMainStreamOnly(device, number);
    const bool digital =
        device && isDigitalChannel(device->deviceType, device->ChannelNum, device->AnalogNum, number);
    m_channelActions[MobileStream]->setVisible(digital &&
                                               vendorCapabilities(device->FactoryType).mobileStream && caps &&
                                               caps->channelPtzAllowed(number) && !mainOnly);
    m_channelActions[SubStream]->setVisible(!mainOnly);
    if (mainOnly)
        channel->m_nStreamType = StreamChoice::Main;
    const qint64 stream = channel->m_nStreamType;
    m_channelActions[MainStream]->setEnabled(stream != StreamChoice::Main);
    m_channelActions[SubStream]->setEnabled(stream != StreamChoice::Sub);
    m_channelActions[MobileStream]->setEnabled(stream == StreamChoice::Main || stream == StreamChoice::Sub);
    return true;
}
