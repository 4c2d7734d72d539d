/*
 * Shows one device's channels either as playable rows or as a plain check list. For a login
 * device, each row is backed by a channel record in m_records, and the menu, the icons and the
 * drags reach the channel through that record. Check rows are built from channel records the
 * caller or the tree supplies and stay out of m_records. Changes of the login device's channel
 * names or count arrive through syncLoginChannels(), which keeps rows and records in step.
 */
#include "liveview/panes/preview_dev_list.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_tree.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/device_login_items.h"
#include "device/vendor_switch.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

constexpr int kStatusIcon = 360;
constexpr int kOnlineIcon = 1;

}  // namespace

// Outside device-login mode the device is null, so no login rows are made and no device signals
// are connected.
PreviewDevList::PreviewDevList(const AppContext &context, QWidget *parent)
    : PreviewDevList(context, deviceLoginMode() != 0 ? devicelogin::loginDeviceItem() : nullptr, parent)
{
}

PreviewDevList::PreviewDevList(const AppContext &context, DeviceIteminfo *device, QWidget *parent)
    : QListWidget(parent), m_context(context), m_device(device)
{
    setIconSize(QSize(24, 24));
    treedrag::registerSource(this);
    if (m_device) {
        for (int i = 0; i < m_device->channels.size(); ++i)
            addLoginRow(i);
        connect(m_device, &DeviceIteminfo::channelNamesChanged, this, &PreviewDevList::syncLoginChannels);
        connect(m_device, &DeviceIteminfo::updateChannelNumAndDevType, this,
                &PreviewDevList::syncLoginChannels);
    }
    buildMenu();
}

// One record per channel of the login device; the record's id is its row.
void PreviewDevList::addLoginRow(int index)
{
    const DevChannelInfo &info = m_device->channels.at(index);
    // Row number, index in m_records and record id must stay equal: updateItemIcon(), channelAt()
    // and the drag payload all find a channel by that one number.
    auto *record = new kxChannelData(this);
    record->m_nId = quint64(index);
    record->m_nDevId = quint64(m_device->ID);
    record->m_nChNo = info.number;
    record->m_strName = info.name;
    record->m_nStreamType = info.streamType;
    m_records << record;
    connect(record, &kxChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon);
    // The live channel is made here with its device; later lookups for the same record, such as
    // the one in syncLoginChannels(), get this object back.
    LiveChannel *live = LiveChannel::of(record, m_device);
    auto *row = new QListWidgetItem(record->icon(kStatusIcon), live->name(), this);
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    row->setSizeHint(QSize(row->sizeHint().width(), 30));
}

void PreviewDevList::syncLoginChannels()
{
    if (!m_device)
        return;
    const int wanted = m_device->channels.size();
    // Removing from the end keeps the numbers of the remaining rows valid: going from 16 channels
    // to 8 deletes rows 15 down to 8. takeItem() hands the row to the caller, hence the delete.
    // Deleting the record also deletes its live channel, which is its child.
    while (m_records.size() > wanted) {
        delete takeItem(m_records.size() - 1);
        delete m_records.takeLast();
    }
    for (int i = 0; i < m_records.size(); ++i) {
        if (!m_records.at(i))
            continue;
        m_records.at(i)->m_strName = m_device->channels.at(i).name;
        if (QListWidgetItem *row = item(i))
            row->setText(LiveChannel::of(m_records.at(i))->name());
    }
    for (int i = m_records.size(); i < wanted; ++i)
        addLoginRow(i);
}

void PreviewDevList::buildMenu()
{
    m_menu = new QMenu(this);
    m_group = new QActionGroup(this);
    // Without a device or its capabilities the entries get the ordinary stream texts.
    KXDevParamWrap *caps = m_device ? m_device->capabilities() : nullptr;
    const bool hdNames = caps && caps->modelType();
    m_actions[MainStream] =
        new QAction(hdNames ? QStringLiteral("HD") : textById(Text::MainStream_238), m_group);
    m_actions[SubStream] =
        new QAction(hdNames ? QStringLiteral("SD") : textById(Text::SubStream_243), m_group);
    m_actions[MobileStream] = new QAction(textById(Text::MobileStream_240), m_group);
    m_actions[MobileStream]->setVisible(false);
    for (QAction *a : m_actions)
        m_menu->addAction(a);
}

LiveChannel *PreviewDevList::channelAt(int row) const
{
    // A plain check list has no records, so its rows give null here, which also keeps them from
    // getting a stream menu or being dragged.
    if (row < 0 || row >= m_records.size() || !m_records.at(row))
        return nullptr;
    return LiveChannel::of(m_records.at(row), m_device);
}

QList<LiveChannel *> PreviewDevList::channels() const
{
    QList<LiveChannel *> out;
    for (int i = 0; i < m_records.size(); ++i) {
        if (LiveChannel *c = channelAt(i))
            out << c;
    }
    return out;
}

void PreviewDevList::updateItemIcon(int chNo)
{
    QListWidgetItem *row = item(chNo);
    // chNo is used as a row number. A row without a record keeps the icon it has.
    kxChannelData *record = chNo >= 0 && chNo < m_records.size() ? m_records.at(chNo).data() : nullptr;
    qDebug() << "PreviewDevList::updateItemIcon"
             << "name:" << (row ? row->text() : QString()) << "chNo:" << chNo
             << "status:" << (record ? record->m_nPreviewStatus : -1);
    if (row && record)
        row->setIcon(record->icon(kStatusIcon));
}

// Entries by what the channel can deliver, by the edition's relay rules and by the channel's
// current stream.
QMenu *PreviewDevList::prepareMenu(int row)
{
    LiveChannel *channel = channelAt(row);
    if (!m_device || !channel)
        return nullptr;
    KXDevParamWrap *caps = m_device->capabilities();
    const int number = channel->channelNo();
    const bool mainOnly = caps && caps->isWirelessChannel(number);
    const bool digital =
        isDigitalChannel(m_device->deviceType, m_device->ChannelNum, m_device->AnalogNum, number);
    // All conditions must hold together; missing capabilities hide the mobile entry.
    m_actions[MobileStream]->setVisible(digital && vendorCapabilities(m_device->FactoryType).mobileStream &&
                                        caps && caps->channelPtzAllowed(number) && !mainOnly);
    m_actions[SubStream]->setVisible(!mainOnly);
    // Preparing the menu already switches such a channel to the main stream, so the choice read
    // further down is Main.
    if (mainOnly)
        channel->setStreamChoice(StreamChoice::Main);
    // The actions are shared by all rows: an entry hidden for an earlier row must be shown again
    // before the relay rules decide whether to hide it.
    m_actions[MainStream]->setVisible(true);
    if (m_context.config().editionFlag(EditionFlag::Relay)) {
        m_actions[MainStream]->setVisible(m_device->relayMode != 1 && !(caps && caps->modelFlag2()));
        if (caps && caps->productName() == QLatin1String("T607K3")) {
            for (QAction *a : m_actions)
                a->setVisible(false);
        }
    }
    const qint64 stream = channel->streamChoice();
    // The stream in use is greyed out: with Sub (1) chosen, main and mobile can be picked and sub
    // cannot. Mobile is open only from main or sub, so any other stored value disables it.
    m_actions[MainStream]->setEnabled(stream != StreamChoice::Main);
    m_actions[SubStream]->setEnabled(stream != StreamChoice::Sub);
    m_actions[MobileStream]->setEnabled(stream == StreamChoice::Main || stream == StreamChoice::Sub);
    return m_menu;
}

void PreviewDevList::contextMenuEvent(QContextMenuEvent *event)
{
    QListWidgetItem *under = itemAt(event->pos());
    QMenu *menu = under ? prepareMenu(row(under)) : nullptr;
    if (menu) {
        // The page's handlers act on the current row.
        setCurrentItem(under);
        // popup() returns without waiting for a choice, so the current row has to be set before
        // it.
        menu->popup(viewport()->mapToGlobal(event->pos()));
    }
}

void PreviewDevList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Both the test for a started drag and the row to be dragged are taken from this point.
        m_pressPos = event->pos();
        m_pressedItem = itemAt(event->pos());
    }
}

bool PreviewDevList::dragPayloadAt(const QPoint &pos, treedrag::Payload *payload) const
{
    QListWidgetItem *under = itemAt(pos);
    const int index = under ? row(under) : -1;
    // An empty spot gives index -1, for which channelAt() returns null, so nothing is dragged from
    // there.
    if (!channelAt(index))
        return false;
    payload->level = 3;
    payload->itemType = kxItemData::Channel;
    payload->itemId = quint64(index);
    payload->channelIds = {quint64(index)};
    return true;
}

void PreviewDevList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_device)
        return;
    QListWidget::mouseMoveEvent(event);
    treedrag::Payload payload;
    // The payload comes from the press position because the pointer may already be over another
    // row once the drag starts.
    if (!treedrag::dragStarted(event, m_pressPos) || !dragPayloadAt(m_pressPos, &payload))
        return;
    QMimeData *mime = treedrag::makeMimeData(payload);
    mime->setText(QString::number(payload.itemId));
    QPixmap picture(pngResourcePath(QStringLiteral("model/ch_online")));
    if (!picture.isNull())
        picture = picture.scaledToWidth(20);
    treedrag::execDrag(this, mime, picture);
    // The base class may have begun a drag selection in its move handler; clearing the state ends
    // it, as the drag can take the button release away from the view.
    setState(QAbstractItemView::NoState);
}

void PreviewDevList::appendCheckRow(kxChannelData *channel)
{
    // The unique connection keeps a channel that is appended again from updating its icon twice
    // per signal.
    connect(channel, &kxChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon,
            Qt::UniqueConnection);
    auto *row = new QListWidgetItem(channel->icon(kOnlineIcon), channel->name(), this);
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // The check box is drawn only once the item has a check state; the flag alone does not show
    // it.
    row->setCheckState(Qt::Unchecked);
}

void PreviewDevList::showDeviceChannels(DeviceIteminfo *device)
{
    kxTreeModel *model = m_context.tree();
    if (!device || !model)
        return;
    QList<kxChannelData *> found;
    // Rows are added behind those already there, so a second call for the same device lists its
    // channels twice.
    model->findDeviceChannels(quint64(device->ID), found, -1);
    for (kxChannelData *channel : qAsConst(found))
        appendCheckRow(channel);
}

void PreviewDevList::setChannels(const QList<kxChannelData *> &channels)
{
    // Rows are matched by position, and those kept hold on to their check state and icon. With 4
    // rows and 6 channels, rows 0 to 3 are renamed and 4 and 5 appended; with 2 channels, rows 0
    // and 1 are renamed and 3 and 2 deleted. The list must hold no null channel.
    const int renamed = qMin(count(), channels.size());
    for (int i = 0; i < renamed; ++i)
        item(i)->setText(channels.at(i)->name());
    for (int i = renamed; i < channels.size(); ++i)
        appendCheckRow(channels.at(i));
    while (count() > channels.size())
        delete takeItem(count() - 1);
}

void PreviewDevList::checkedRows(QList<int> &rows) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            rows << i;
    }
}

void PreviewDevList::setCheckedRows(const QList<int> &rows)
{
    // Going through the rows instead of the given numbers makes duplicates and numbers out of
    // range harmless: with 4 rows, {1, 1, 9} checks row 1 only.
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
}
