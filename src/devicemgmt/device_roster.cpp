#include "device_roster.h"

#include "base/device_kind.h"
#include "app/language_text_table.h"
#include "device/dev_base.h"
#include "device/dev_search.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "devicemgmt/device_tree_hooks.h"
#include "logs/kx_log.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

LogDevice logDevice(const DeviceIteminfo *item)
{
    LogDevice device;
    device.id = item->ID;
    device.groupId = item->GroupID;
    device.name = item->Name;
    return device;
}

void writeLog(void (KXLog::*write)(const LogDevice &), const DeviceIteminfo *item)
{
    if (KXLog *log = KXLog::instance())
        (log->*write)(logDevice(item));
}

// A strict order for the sort (a comparator that answers true for equal keys breaks std::sort): the
// key order of the column, and among equal keys the order the items had.
void sortItems(QList<DeviceIteminfo *> &items, bool ascending)
{
    std::stable_sort(items.begin(), items.end(),
                     [ascending](const DeviceIteminfo *a, const DeviceIteminfo *b) {
                         if (ascending)
                             return deviceItemLessThan(a, b) && !deviceItemLessThan(b, a);
                         return deviceItemGreaterThan(a, b) && !deviceItemGreaterThan(b, a);
                     });
}

}  // namespace

DeviceTreeHooks &deviceTreeHooks()
{
    static DeviceTreeHooks hooks;
    return hooks;
}

namespace {

// The relay's own answer: the device's session still has requests running.
bool relayBusy(const DeviceIteminfo *item)
{
    kxDev *device = item->device();
    kxDevWrap *relay = kxDevWrap::existing();
    return device && relay && device->sdkSession() && relay->isSessionBusy(device->sdkSession());
}

}  // namespace

void DeviceRoster::setBusyCheck(BusyCheck check)
{
    m_busyCheck = check ? std::move(check) : BusyCheck(&relayBusy);
}

bool DeviceRoster::openWebConfig(DeviceIteminfo *item) const
{
    if (!m_webConfigOpener)
        return false;
    m_webConfigOpener(item);
    return true;
}

KXDeviceRecord deviceRecord(const DeviceIteminfo &item)
{
    KXDeviceRecord r;
    r.id = item.ID;
    r.name = item.Name;
    r.address = item.Address;
    r.deviceId = item.DeviceID;
    r.idType = item.IDType;
    r.port = item.Port;
    r.user = item.User;
    r.password = item.Password;
    r.channelNum = quint32(qMax(0, item.ChannelNum));
    r.isVirtual = item.IsVirtualDevice;
    r.factoryType = item.FactoryType;
    r.encode = item.encode;
    r.agreementType = item.AgreementType;
    r.equipmentType = item.EquipmentType;
    r.loginType = item.LoginType;
    r.p2pId = item.P2PID;
    r.hasP2pId = item.p2pIdKnown;
    r.groupId = item.GroupID;
    r.supportFaceOp = item.SupportFaceOP;
    r.analogNum = quint32(qMax(0, item.AnalogNum));
    return r;
}

void applyDeviceRecord(DeviceIteminfo &item, const KXDeviceRecord &r)
{
    item.ID = r.id;
    item.Name = r.name;
    item.Address = r.address;
    item.IDType = r.idType;
    item.Port = r.port;
    item.User = r.user;
    item.Password = r.password;
    item.ChannelNum = int(r.channelNum);
    item.IsVirtualDevice = r.isVirtual;
    item.FactoryType = r.factoryType;
    item.encode = r.encode;
    item.AgreementType = r.agreementType;
    item.EquipmentType = r.equipmentType;
    item.LoginType = r.loginType;
    item.P2PID = r.p2pId;
    item.p2pIdKnown = r.hasP2pId;
    item.GroupID = r.groupId;
    item.SupportFaceOP = r.supportFaceOp;
    item.AnalogNum = int(r.analogNum);
}

DeviceRoster::DeviceRoster(QObject *parent) : QObject(parent), m_busyCheck(&relayBusy)
{
    m_loginTimer.setInterval(loginTickMs());
    connect(&m_loginTimer, &QTimer::timeout, this, &DeviceRoster::loginDevice);
    // One connection for every item's stream status, not one per item.
    connect(DeviceItemSignals::instance(), &DeviceItemSignals::streamStatusChanged, this,
            [this](DeviceIteminfo *item) {
                if (!item || m_idIndex.value(item->ID) != item)
                    return;  // not one of this roster's items
                const int row = rowOf(item);
                if (row >= 0)
                    emit deviceChanged(row);
            });
    // The relay tells after every request it ran: a deletion that waits for a busy device goes on
    // at once instead of at the next periodic retry.
    if (kxDevWrap *relay = kxDevWrap::instance()) {
        connect(
            relay, &kxDevWrap::CompleteQueryDevInfo, this,
            [this] {
                if (m_busyDeleteItem || !noPostponedDeletes())
                    emit CompleteQueryDevInfo();
            },
            Qt::QueuedConnection);
    }
    // A device that reports a P2P identifier another listed device has does not take it over.
    DeviceIteminfo::p2pIdHolder() = [roster = QPointer<DeviceRoster>(this)](const DeviceIteminfo *self,
                                                                            const QString &p2pId) {
        DeviceIteminfo *holder = nullptr;
        for (DeviceIteminfo *item : roster ? roster->m_listParam : QList<DeviceIteminfo *>()) {
            if (item != self && !p2pId.isEmpty() && item->P2PID == p2pId)
                holder = item;
        }
        return holder;
    };
}

DeviceRoster::~DeviceRoster()
{
    m_loginTimer.stop();
    m_onvifTimer.stop();
    destroyDeviceSearch(&m_onvifSearch);
    for (DeviceIteminfo *item : qAsConst(m_listParam))
        delete item;
}

int &DeviceRoster::loginTickMs()
{
    static int interval = 500;
    return interval;
}

void DeviceRoster::sortBy(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortOrder = ascending ? 0 : 1;
    deviceSortColumn() = column;
    sortItems(m_listParam, ascending);
    refreshRows();
}

// ---- start-up ----------------------------------------------------------------------------------------

void DeviceRoster::loadDevices(QObject *receiver)
{
    m_loading = std::make_shared<QList<KXDeviceRecord>>();
    m_table.loadDevices(m_loading, receiver);
}

void DeviceRoster::createDeviceItems()
{
    if (!m_loading)
        return;
    const std::shared_ptr<QList<KXDeviceRecord>> rows = std::move(m_loading);
    for (const KXDeviceRecord &record : qAsConst(*rows)) {
        auto *item = new DeviceIteminfo(true, nullptr);
        applyDeviceRecord(*item, record);
        // Every page that lists a device's channels reads them from the first paint on: the stored
        // channels, made when a page first reads them.
        item->channels.makeWhenUsed();
        adopt(item);
    }
}

void DeviceRoster::adopt(DeviceIteminfo *item)
{
    emit devicesAboutToBeInserted(m_listParam.size(), m_listParam.size());
    m_listParam.append(item);
    emit devicesInserted();
    m_idIndex.insert(item->ID, item);
    m_nameIndex.insert(item->Name, item->ID);
    watch(item);
    emit deviceItemAdded(item);
}

void DeviceRoster::watch(DeviceIteminfo *item)
{
    connect(item, &DeviceIteminfo::updateChannelNumAndDevType, this, &DeviceRoster::UpdateNumAndDevTypeRes);
    connect(item, &DeviceIteminfo::sendConnectStatus, this, [this, item](int status, bool, int) {
        // The first ONVIF device that logs in starts the periodic ONVIF search.
        if (status == DeviceIteminfo::Success && item->FactoryType == DeviceKind::Onvif)
            startOnvifDiscovery();
        const int row = rowOf(item);
        if (row >= 0)
            emit deviceChanged(row);
        emit devConnectStatusChange(qulonglong(item->ID));
    });
}

void DeviceRoster::loginOne(DeviceIteminfo *item)
{
    if (item && !item->device())
        item->login(true, QString());
}

void DeviceRoster::loginAllDevices()
{
    if (m_listParam.size() > kLoginAtOnce) {
        queueLogins(m_listParam);
        return;
    }
    for (DeviceIteminfo *item : qAsConst(m_listParam))
        loginOne(item);
}

void DeviceRoster::queueLogins(const QList<DeviceIteminfo *> &items)
{
    for (DeviceIteminfo *item : items)
        m_loginQueue.append(item);
    if (!m_loginQueue.isEmpty())
        m_loginTimer.start();
}

void DeviceRoster::loginDevice()
{
    int started = 0;
    while (started < kLoginsPerTick && !m_loginQueue.isEmpty()) {
        // A device that left the roster meanwhile (or logged in another way) is passed over.
        DeviceIteminfo *item = m_loginQueue.takeFirst().data();
        if (!item || m_idIndex.value(item->ID) != item)
            continue;
        loginOne(item);
        ++started;
    }
    if (m_loginQueue.isEmpty())
        m_loginTimer.stop();
}

void DeviceRoster::logoutAllDevices()
{
    m_loginTimer.stop();
    m_loginQueue.clear();
    for (DeviceIteminfo *item : qAsConst(m_listParam))
        item->logout();
}

void DeviceRoster::resetP2pConnections()
{
    for (DeviceIteminfo *item : qAsConst(m_idIndex)) {
        if (item->isP2PConnection())
            item->resetConnection();
    }
}

// ---- changes ---------------------------------------------------------------------------------------

void DeviceRoster::UpdateNumAndDevTypeRes(DeviceIteminfo *item, bool update)
{
    // Only this device's row shows something new (its type, channel count, P2P ID): a login of each
    // of thousands of devices must not have every row read again.
    const int row = rowOf(item);
    if (row >= 0)
        emit deviceChanged(row);
    if (update && item && m_idIndex.value(item->ID) == item)
        m_table.updateDeviceAsync(deviceRecord(*item), nullptr);
}

void DeviceRoster::addDevice(DeviceIteminfo *item)
{
    if (!item || m_idIndex.value(item->ID) == item)
        return;
    // The roster owns its items: one that another object held until now (the tree keeps an imported
    // device until it is stored) must not be deleted by that object as well.
    item->setParent(nullptr);
    item->login(true, QString());
    adopt(item);
    resort();
    writeLog(&KXLog::logDeviceAdd, item);
}

void DeviceRoster::addDevices(const QList<DeviceIteminfo *> &items)
{
    QList<DeviceIteminfo *> added;
    QSet<qint64> ids;
    for (DeviceIteminfo *item : items) {
        if (item && !m_idIndex.contains(item->ID) && !ids.contains(item->ID)) {
            ids.insert(item->ID);
            added << item;
        }
    }
    if (added.isEmpty())
        return;
    for (DeviceIteminfo *item : qAsConst(added))
        item->setParent(nullptr);
    emit devicesAboutToBeInserted(m_listParam.size(), m_listParam.size() + added.size() - 1);
    m_listParam.append(added);
    for (DeviceIteminfo *item : qAsConst(added)) {
        m_idIndex.insert(item->ID, item);
        m_nameIndex.insert(item->Name, item->ID);
    }
    emit devicesInserted();
    for (DeviceIteminfo *item : qAsConst(added)) {
        watch(item);
        emit deviceItemAdded(item);
    }
    // A few log in at once as one added by hand does; a whole site waits its turn in the queue, so
    // that the window stays responsive and the devices are not all asked at the same moment.
    if (added.size() > kLoginAtOnce || m_loginTimer.isActive()) {
        queueLogins(added);
    } else {
        for (DeviceIteminfo *item : qAsConst(added))
            item->login(true, QString());
    }
    resort();
    if (KXLog *log = KXLog::instance()) {
        QList<LogDevice> logged;
        logged.reserve(added.size());
        for (const DeviceIteminfo *item : qAsConst(added))
            logged << logDevice(item);
        log->logDevicesAdded(logged);
    }
}

bool DeviceRoster::modifyDevice(int row, DeviceIteminfo *item)
{
    if (!item || row < 0 || row >= m_listParam.size())
        return false;
    DeviceIteminfo *listed = m_listParam.at(row);
    listed->logout();
    item->loggedIn = false;
    item->login(true, QString());
    KXDeviceRecord record = deviceRecord(*item);
    if (!m_table.updateDevice(record)) {
        if (item != listed)
            item->deleteLater();
        return false;
    }
    item->AgreementType = record.agreementType;
    writeLog(&KXLog::logDeviceModify, item);
    const int position = m_listParam.indexOf(listed);
    if (item != listed) {
        m_listParam.replace(position, item);
        m_idIndex.insert(item->ID, item);
        watch(item);
        emit deviceItemRemoved(qulonglong(listed->ID));
        emit deviceItemAdded(item);
        listed->deleteLater();
    }
    m_nameIndex.insert(item->Name, item->ID);
    resort();
    refreshRows();
    return true;
}

// Takes a device out of every list and index, logs it out and tells the tree, the log and the alarm
// engine; the caller deletes its rows from the database.
void DeviceRoster::forget(DeviceIteminfo *item, QList<qint64> &groupIds, QList<qint64> &channelIds)
{
    const qint64 id = item->ID;
    emit delDevForZIVOpReq(qulonglong(id));
    item->logout();
    if (deviceTreeHooks().deviceRemoved)
        deviceTreeHooks().deviceRemoved(item, groupIds, channelIds);
    m_idIndex.remove(id);
    m_nameIndex.remove(item->Name);
    writeLog(&KXLog::logDeviceDelete, item);
    m_listParam.removeAll(item);
    emit deviceItemRemoved(qulonglong(id));
    item->deleteLater();
}

bool DeviceRoster::deleteSingleDevice(int row, QObject *receiver, DeviceIteminfo *item)
{
    m_busyDeleteItem = nullptr;
    if (!item && row >= 0 && row < m_listParam.size())
        item = m_listParam.at(row);
    if (!item || !m_listParam.contains(item))
        return false;
    if (m_busyCheck(item)) {
        m_busyDeleteItem = item;
        return false;
    }
    QList<qint64> groupIds;
    QList<qint64> channelIds;
    const qint64 id = item->ID;
    emit listAboutToChange();
    forget(item, groupIds, channelIds);
    emit listChanged();
    m_table.deleteDevice(id, groupIds, channelIds, receiver);
    m_deleted = {id};
    configChanged();
    return true;
}

void DeviceRoster::deleteDevices(const QList<qint64> &ids, QObject *receiver)
{
    batchDeleteRunning = true;
    m_deleted.clear();
    m_postponed.clear();
    QList<qint64> groupIds;
    QList<qint64> channelIds;
    const QList<DeviceIteminfo *> items = m_listParam;
    const QSet<qint64> chosen(ids.cbegin(), ids.cend());
    emit listAboutToChange();
    for (DeviceIteminfo *item : items) {
        if (!chosen.contains(item->ID))
            continue;
        if (m_busyCheck(item)) {
            m_postponed.append(item->ID);
            continue;
        }
        m_deleted.append(item->ID);
        forget(item, groupIds, channelIds);
    }
    emit listChanged();
    if (m_deleted.isEmpty()) {
        // Nothing was deleted, so no report will end the batch: the page's retry goes on by itself.
        batchDeleteRunning = false;
        return;
    }
    m_table.deleteDevices(groupIds, m_deleted, channelIds, receiver);
    configChanged();
}

QStringList DeviceRoster::dropPostponedDeletes()
{
    QStringList names;
    if (m_busyDeleteItem)
        names << m_busyDeleteItem->Name;
    for (qint64 id : qAsConst(m_postponed)) {
        if (DeviceIteminfo *item = findDevice(id))
            names << item->Name;
    }
    m_busyDeleteItem = nullptr;
    m_postponed.clear();
    names.removeDuplicates();
    return names;
}

// Pages that show the channels' settings (the alarm configuration) read them again.
void DeviceRoster::configChanged()
{
    if (deviceTreeHooks().configChanged)
        deviceTreeHooks().configChanged();
}

void DeviceRoster::refreshRows()
{
    emit listAboutToChange();
    emit listChanged();
}

// ---- look-ups ----------------------------------------------------------------------------------------

int DeviceRoster::rowOf(const DeviceIteminfo *item) const
{
    if (!item)
        return -1;
    // Each item keeps its row as last counted; the rows are counted again when the list moved
    // under them (a sort, an insertion, a removal).
    const auto counted = [this, item] {
        const int row = item->rosterRow;
        return row >= 0 && row < m_listParam.size() && m_listParam.at(row) == item ? row : -1;
    };
    if (counted() >= 0)
        return counted();
    for (int at = 0; at < m_listParam.size(); ++at)
        m_listParam.at(at)->rosterRow = at;
    return counted();
}

DeviceIteminfo *DeviceRoster::deviceAt(int row) const
{
    return (row >= 0 && row < m_listParam.size()) ? m_listParam.at(row) : nullptr;
}

DeviceIteminfo *DeviceRoster::findDeviceByTreeKey(qint64 groupId) const
{
    DeviceIteminfo *found = nullptr;
    for (DeviceIteminfo *item : m_listParam) {
        if (item->GroupID == groupId)
            found = item;
    }
    return found;
}

int DeviceRoster::isNameTaken(qint64 id, const QString &name) const
{
    for (const DeviceIteminfo *item : m_listParam) {
        if (item->ID != id && item->Name == name)
            return 1;
    }
    return 0;
}

int DeviceRoster::isAddressTaken(qint64 id, const QString &address, int port) const
{
    for (const DeviceIteminfo *item : m_listParam) {
        if (item->ID != id && item->Address == address && int(item->Port) == port)
            return 1;
    }
    return 0;
}

int DeviceRoster::isP2pIdTaken(qint64 id, const QString &p2pId) const
{
    for (const DeviceIteminfo *item : m_listParam) {
        if (item->ID != id && item->P2PID == p2pId)
            return 1;
    }
    return 0;
}

bool DeviceRoster::isDeviceAdded(const QString &p2pId, const QString &address, int port,
                                 const QString &servicePath) const
{
    for (const DeviceIteminfo *item : m_listParam) {
        if (!p2pId.isEmpty() && item->P2PID == p2pId)
            return true;
    }
    for (const DeviceIteminfo *item : m_listParam) {
        if (item->Address == address && int(item->Port) == port &&
            (servicePath.isEmpty() || item->onvifServicePath() == servicePath))
            return true;
    }
    return false;
}

QString DeviceRoster::uniqueName(const QString &name, const QString &baseName)
{
    QString candidate = name;
    while (m_nameIndex.contains(candidate))
        candidate = QStringLiteral("%1(%2)").arg(baseName).arg(++m_nameCounter);
    m_nameCounter = 0;
    m_nameIndex.insert(candidate, 1);
    return candidate;
}
