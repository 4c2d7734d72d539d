/*
 * Links device items to the channel tree in both directions. Signals of the shared
 * DeviceItemSignals object pass one filter, the set of attached devices, and then change tree
 * rows, refresh states or go on to the alarm distributors. When a device reports its channels,
 * syncChannels compares them with the tree and starts up to two short-lived helpers, which hand
 * their records to the channel table and wait for an answer event. Renames show at once and are
 * taken back if refused, while new channels enter the tree only when the answer brings their IDs.
 * Names also flow the other way: stored ones replace the made-up names of device items.
 */
#include "tree/tree_device_link.h"

#include "alarms/kx_channel_alarm_config.h"
#include "app/language_text_table.h"
#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/kx_group_table.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_services.h"
#include "users/kx_channel_right.h"
#include "widgets/model_msg_helper.h"

#include <QSqlQuery>

#include <memory>

namespace {

// Waits for the answer of one batch of new channel rows and puts the stored ones into the tree.
class PendingChannels : public QObject {
public:
    // Takes over the channels, which have no ID and no place in the tree yet. The records must be
    // complete before addChannels gets the list, as the stored IDs come back in that same list.
    PendingChannels(TreeDeviceLink *link, kxTreeModel *model, DeviceIteminfo *device,
                    const QList<kxChannelData *> &channels)
        : QObject(link),
          m_link(link),
          m_model(model),
          m_device(device),
          m_channels(channels),
          m_records(std::make_shared<QList<KXGroupChannelRecord>>())
    {
        for (const kxChannelData *channel : channels)
            *m_records << channelRecord(channel);
        kxgroupChTable().addChannels(m_records, this);
    }
    ~PendingChannels() override
    {
        // A channel the tree accepted has a parent by now and belongs to the tree. One without a
        // parent was not stored or not accepted, or the link went away before the answer came, so
        // it is still owned here.
        for (kxChannelData *channel : qAsConst(m_channels)) {
            if (!channel->parent())
                delete channel;
        }
    }

protected:
    // The SQL worker thread posts the ids of the channels it stored.
    void customEvent(QEvent *event) override
    {
        // Other events, and answers to other operations, leave the object waiting; the first
        // Insert answer finishes it.
        auto *answer = dynamic_cast<QDataBaseEvent *>(event);
        if (!answer || answer->op != QDataBaseEvent::Insert)
            return;
        QList<qint64> stored;
        // Records and channels were filled in the same order, so index i means the same channel in
        // both lists.
        for (int i = 0; i < m_channels.size() && i < m_records->size(); ++i) {
            // An ID of 0 marks a row that was not stored. With records 41, 0, 43 the first and
            // third channels enter the tree, and the second is deleted by the destructor.
            const qint64 id = m_records->at(i).id;
            if (id == 0 || !m_model)
                continue;
            // The ID has to be set first, because the tree registers the channel under it. The
            // false says that the row is already in the database.
            m_channels[i]->m_nId = quint64(id);
            if (m_model->addChannel(m_channels[i], false))
                stored << id;
        }
        if (!stored.isEmpty()) {
            // Rights and linkage rows refer to channel IDs, so they are made only for rows that
            // were stored and reached the tree.
            KXChannelRightTable::addFullRightsForChannels(adminIds(), stored, nullptr);
            // Each new channel gets its five linkage rows (nothing linked), which enter the cache.
            if (DataBaseWrap *wrap = DataBaseWrap::instance())
                wrap->postCallback([stored](QSqlQuery *, bool) {
                    DataBaseTransaction transaction;
                    KXChannelAlarmConfigTable::insertDefaultConfigs(transaction.dataBase(), stored);
                });
        }
        // The new rows missed earlier login signals, so the device's present login state is
        // applied to them here. This runs even when no row was stored.
        if (m_model && m_device) {
            m_model->updateChannelStates(m_device, -1, m_device->loggedIn, false);
            m_model->updateDeviceGroupState(m_device);
            m_model->restartChannelPreviews(m_device);
        }
        if (m_link && m_device)
            emit m_link->channelsStored(m_device, answer->success);
        // The object is still inside its own event handler, so its deletion waits for the event
        // loop.
        deleteLater();
    }

private:
    static QList<qint64> adminIds()
    {
        QList<qint64> ids;
        if (DataBaseWrap *wrap = DataBaseWrap::instance()) {
            // The callback fills a local list by reference, so this depends on sendSql running it
            // before returning. A failed query gives an empty list.
            wrap->sendSql(SqlStatement(QStringLiteral("SELECT ID FROM TUser WHERE Type = 0")),
                          [&ids](QSqlQuery *query, bool ok) {
                              while (ok && query->next())
                                  ids << query->value(0).toLongLong();
                          });
        }
        return ids;
    }

    // The answer comes later, and the model or the device may be destroyed by then; the guarded
    // pointers then read as null and the steps that need them are skipped.
    QPointer<TreeDeviceLink> m_link;
    QPointer<kxTreeModel> m_model;
    QPointer<DeviceIteminfo> m_device;
    QList<kxChannelData *> m_channels;
    // Shared with the channel table, so the list outlives this object if the link is destroyed
    // while the batch is still pending.
    std::shared_ptr<QList<KXGroupChannelRecord>> m_records;
};

// Waits for the answer of one batch of channel names a device reported. When the store refuses the
// batch, none of it was written: the channels that still show the refused names take the stored ones
// back, and the person is told.
class PendingRename : public QObject {
public:
    // One name change, kept so that it can be undone. With stored "Cam 1" and reported "Gate", a
    // refused batch turns "Gate" back into "Cam 1", but a channel that reads "Yard" by then keeps
    // that name. The ID is held instead of a pointer because the channel may be deleted during the
    // wait.
    struct Rename {
        quint64 channelId;
        QString stored;
        QString reported;
    };

    PendingRename(TreeDeviceLink *link, kxTreeModel *model, const QString &deviceName,
                  const QVector<Rename> &renames, const QList<KXGroupChannelRecord> &records)
        : QObject(link), m_model(model), m_deviceName(deviceName), m_renames(renames)
    {
        kxgroupChTable().updateChannels(records, this);
    }

protected:
    void customEvent(QEvent *event) override
    {
        auto *answer = dynamic_cast<QDataBaseEvent *>(event);
        if (!answer || answer->op != QDataBaseEvent::Update)
            return;
        // After a success nothing is left to do, since the tree has shown the reported names from
        // the start.
        if (!answer->success && m_model) {
            for (const Rename &rename : qAsConst(m_renames)) {
                kxChannelData *channel = m_model->channelById(rename.channelId);
                // A later rename (or a removal) took the channel on: that one decides.
                if (!channel || channel->name() != rename.reported)
                    continue;
                channel->setName(rename.stored);
                m_model->refreshItem(channel);
            }
            if (Model_MsgHelper *notices = m_model->notices())
                notices->showNotice(textById(Text::TheNewChannelNamesOf1).arg(m_deviceName),
                                    NoticeKind::Error);
        }
        deleteLater();
    }

private:
    QPointer<kxTreeModel> m_model;
    QString m_deviceName;
    QVector<Rename> m_renames;
};

}  // namespace

// One set of connections serves every device, so each handler first checks that the sender is
// followed.
TreeDeviceLink::TreeDeviceLink(kxTreeModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    DeviceItemSignals *items = DeviceItemSignals::instance();
    connect(items, &DeviceItemSignals::channelNamesChanged, this, [this](DeviceIteminfo *device) {
        if (m_linked.contains(device))
            syncChannels(device);
    });
    connect(items, &DeviceItemSignals::channelStatesChanged, this,
            [this](DeviceIteminfo *device, int channel, bool loggedIn) {
                if (m_linked.contains(device))
                    channelStatesChanged(device, channel, loggedIn);
            });
    connect(items, &DeviceItemSignals::channelAlarm, this,
            [this](DeviceIteminfo *device, qulonglong channel, int type, int state, DateTime time) {
                if (m_linked.contains(device))
                    treeservices::forwardChannelAlarm(device, channel, type, state, time);
            });
    connect(items, &DeviceItemSignals::deviceJsonAlarm, this,
            [this](DeviceIteminfo *device, const QByteArray &text) {
                if (m_linked.contains(device))
                    treeservices::forwardJsonAlarm(device, text);
            });
    // The capability record's alarms are linked when a followed device makes it (as it logs in).
    connect(items, &DeviceItemSignals::capabilitiesMade, this,
            [this](DeviceIteminfo *device, KXDevParamWrap *capabilities) {
                if (m_linked.contains(device))
                    treeservices::linkCapabilityAlarms(device, capabilities, this);
            });
    // The device is being destroyed, so its pointer serves only as a key here. A device detached
    // earlier is no longer in the set and is not purged twice.
    connect(items, &DeviceItemSignals::itemDestroyed, this, [this](DeviceIteminfo *device) {
        if (m_linked.remove(device))
            DevMsgDistributor::purgeDevice(device);
    });
}

void TreeDeviceLink::attach(DeviceIteminfo *device)
{
    if (!device || m_linked.contains(device))
        return;
    m_linked.insert(device);
    // The record may exist before the device is attached, and capabilitiesMade is then not awaited
    // but made up for here.
    if (KXDevParamWrap *capabilities = device->madeCapabilities())
        treeservices::linkCapabilityAlarms(device, capabilities, this);
}

void TreeDeviceLink::detach(DeviceIteminfo *device)
{
    if (!device || !m_linked.remove(device))
        return;
    // Leaving the set silences the shared signals, but the capability record is connected directly
    // and needs its own disconnect. The purge comes last, when neither path can bring in another
    // alarm.
    if (device->madeCapabilities())
        disconnect(device->madeCapabilities(), nullptr, this, nullptr);
    DevMsgDistributor::purgeDevice(device);
}

void TreeDeviceLink::takeStoredNames()
{
    if (!m_model)
        return;
    for (DeviceIteminfo *device : qAsConst(m_linked)) {
        // A list still to be made takes the stored names as it is made.
        if (!device->channels.isMade())
            continue;
        for (DevChannelInfo &info : device->channels) {
            if (!info.defaultName)
                continue;
            QList<kxChannelData *> stored;
            m_model->findDeviceChannels(quint64(device->ID), stored, info.number);
            if (stored.isEmpty() || stored.first()->name().isEmpty())
                continue;
            // Clearing the flag makes the stored name count as a real one, so later passes leave
            // it alone.
            info.name = stored.first()->name();
            info.defaultName = false;
        }
    }
}

void TreeDeviceLink::nameStoredChannels(const DeviceIteminfo &device, QVector<DevChannelInfo> &channels) const
{
    if (!m_model)
        return;
    QList<kxChannelData *> stored;
    // Passing -1 in place of a channel number fetches the stored channels of all numbers in one
    // lookup.
    m_model->findDeviceChannels(quint64(device.ID), stored, -1);
    for (const kxChannelData *channel : qAsConst(stored)) {
        const qint64 number = channel->m_nChNo;
        // The channel number becomes an index, so it must lie within the list: with 4 entries,
        // numbers 0 to 3 pass and 4 is skipped.
        if (number < 0 || number >= channels.size() || channel->name().isEmpty())
            continue;
        DevChannelInfo &info = channels[int(number)];
        // If several stored channels share a number, the first with a name wins, because it clears
        // the flag.
        if (!info.defaultName)
            continue;
        info.name = channel->name();
        info.defaultName = false;
    }
}

void TreeDeviceLink::syncChannels(DeviceIteminfo *device)
{
    if (!m_model || !device)
        return;
    QMap<qint64, bool> kept;
    // Rows beyond the channel count are deleted first, and kept receives the numbers that remain.
    // With ChannelNum 4 and tree channels 0, 1 and 5, channel 5 goes, kept holds 0 and 1, and the
    // loop below adds 2 and 3 if the device lists them.
    m_model->pruneDeviceChannels(kept, quint64(device->ID), device->ChannelNum);
    m_model->fitAddChannelTree(device);
    QList<KXGroupChannelRecord> renamed;
    QVector<PendingRename::Rename> renames;
    QList<kxChannelData *> added;
    for (DevChannelInfo &info : device->channels) {
        if (info.number < 0 || info.number >= device->ChannelNum)
            continue;
        if (!kept.contains(info.number)) {
            auto *channel = new kxChannelData;
            channel->m_nDevId = quint64(device->ID);
            channel->m_nGroupId = quint64(device->GroupID);
            channel->m_nChNo = info.number;
            channel->m_nSortNo = quint64(info.number);
            channel->m_nStreamType = info.streamType;
            channel->setName(info.name);
            added << channel;
            continue;
        }
        QList<kxChannelData *> same;
        m_model->findDeviceChannels(quint64(device->ID), same, info.number);
        // A made-up default never replaces the stored name: the device item takes the stored one.
        if (info.defaultName) {
            if (!same.isEmpty() && !same.first()->name().isEmpty())
                info.name = same.first()->name();
            info.defaultName = false;
            continue;
        }
        // A number can have several rows in the tree, and each takes the reported name. An empty
        // reported name never erases a stored one.
        for (kxChannelData *channel : same) {
            if (info.name.isEmpty() || channel->name() == info.name)
                continue;
            // The old name must be noted before setName, and the record made after it, so that the
            // undo entry holds the old name and the database gets the new one.
            renames << PendingRename::Rename{channel->m_nId, channel->name(), info.name};
            channel->setName(info.name);
            m_model->refreshItem(channel);
            renamed << channelRecord(channel);
        }
    }
    // Both helpers are children of the link and delete themselves after their answer, so no
    // pointer to them is kept.
    if (!renamed.isEmpty())
        new PendingRename(this, m_model, device->Name, renames, renamed);
    if (!added.isEmpty())
        new PendingChannels(this, m_model, device, added);
}

void TreeDeviceLink::channelStatesChanged(DeviceIteminfo *device, int channel, bool loggedIn)
{
    if (!m_model)
        return;
    m_model->updateChannelStates(device, channel, loggedIn, false);
    m_model->updateAddTreeChannelStates(device, channel, loggedIn);
    m_model->updateDeviceGroupState(device);
}
