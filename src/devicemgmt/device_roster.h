// The devices the operator has added (the rows of TDevice), one DeviceIteminfo each, without any
// widget: it loads the stored devices at start-up, logs them in (through a 500 ms queue of five per
// tick above 30 devices), adds, changes and deletes devices in step with the database and the tree,
// and keeps the stored ONVIF devices in step with a periodic ONVIF search. The device table's model
// (KXEquipmentModel) and every other area read it; it tells them what changed through typed
// signals. GUI thread only.
//
// The roster owns its device items (deleteLater when they leave it); views and other areas keep an
// item only as a QPointer or look it up again by its ID.
#pragma once

#include "database/kx_equipment_table.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/dev_info.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;
class kxDevSearch;

class DeviceRoster : public QObject {
    Q_OBJECT
public:
    // Above this many devices the start-up login runs through the queue.
    static constexpr int kLoginAtOnce = 30;
    static constexpr int kLoginsPerTick = 5;
    // The login queue's tick in ms (500); the benchmark shortens it before the roster is made.
    static int &loginTickMs();

    explicit DeviceRoster(QObject *parent = nullptr);
    ~DeviceRoster() override;

    // ---- start-up ----------------------------------------------------------------------------------
    // Queues the TDevice select; event 1030 (op 3) goes to the receiver, also for an empty or failed one.
    void loadDevices(QObject *receiver);
    // Turns the loaded rows into device items.
    void createDeviceItems();
    void loginAllDevices();
    void logoutAllDevices();
    bool loginQueueRunning() const { return m_loginTimer.isActive(); }
    // Devices waiting in the login queue.
    int loginsQueued() const { return m_loginQueue.size(); }

    // ---- changes -----------------------------------------------------------------------------------
    // Takes over a stored device: logs it in, lists and sorts it, writes the operation log.
    void addDevice(DeviceIteminfo *item);
    // Takes over the stored devices of an import at once: their rows go in as one insert and are
    // sorted once; more than kLoginAtOnce log in through the login queue.
    void addDevices(const QList<DeviceIteminfo *> &items);
    // Logs the listed item at that row out, the given item in, and stores its settings (waiting for
    // the SQL worker). False when the store failed: nothing is listed differently then.
    bool modifyDevice(int row, DeviceIteminfo *item);
    // Deletes one device (the given one, else the one at that row); op 2 of event 1030 reaches the
    // receiver after the rows are gone. False when the device's requests are still running: it is
    // kept as busyDeleteItem for a retry.
    bool deleteSingleDevice(int row, QObject *receiver, DeviceIteminfo *item = nullptr);
    // Deletes the listed devices of those IDs; busy ones wait in the postponed list.
    void deleteDevices(const QList<qint64> &ids, QObject *receiver);
    // Tells the views that every row may have changed (after a device's new details).
    void refreshRows();

    // ---- order -------------------------------------------------------------------------------------
    // Sorts the list by a column of the device table (KXEquipmentModel::NameColumn to StatusColumn).
    void sortBy(int column, bool ascending);
    void resort() { sortBy(m_sortColumn, m_sortOrder == 0); }
    int sortColumn() const { return m_sortColumn; }
    int sortOrder() const { return m_sortOrder; }

    // ---- look-ups ----------------------------------------------------------------------------------
    DeviceIteminfo *deviceAt(int row) const;
    // The item's row, or -1.
    int rowOf(const DeviceIteminfo *item) const;
    DeviceIteminfo *findDevice(qint64 id) const { return m_idIndex.value(id); }
    DeviceIteminfo *findDeviceByTreeKey(qint64 groupId) const;
    const QList<DeviceIteminfo *> &devices() const { return m_listParam; }
    int size() const { return m_listParam.size(); }
    // 1 when another device (not the one with id) has the name / address and port / P2P id, else 0.
    int isNameTaken(qint64 id, const QString &name) const;
    int isAddressTaken(qint64 id, const QString &address, int port) const;
    int isP2pIdTaken(qint64 id, const QString &p2pId) const;
    // `servicePath`: an ONVIF device's service path at address and port (empty: any).
    bool isDeviceAdded(const QString &p2pId, const QString &address, int port,
                       const QString &servicePath = QString()) const;
    // The name, or "<base>(n)" with the first free n.
    QString uniqueName(const QString &name, const QString &baseName);
    // Gives up the postponed deletions (their devices stay listed); the names of those devices.
    QStringList dropPostponedDeletes();
    bool noPostponedDeletes() const { return m_postponed.isEmpty(); }
    QList<qint64> postponedDeletes() const { return m_postponed; }
    DeviceIteminfo *busyDeleteItem() const { return m_busyDeleteItem.data(); }
    QList<qint64> lastDeleted() const { return m_deleted; }
    void resetP2pConnections();

    bool batchDeleteRunning = false;
    // False while the periodic ONVIF search runs.
    bool onvifSearchDone = true;

    // ---- periodic ONVIF search (device_roster_onvif.cpp) --------------------------------------------
    // Starts the cycle once: the first successful login of an ONVIF device calls it; the first search
    // runs one interval later, then one per interval for the rest of the process.
    void startOnvifDiscovery();
    bool onvifDiscoveryStarted() const { return m_onvifDiscoveryStarted; }
    void startOnvifSearch();
    // Cleans the record (P2P identifier, name) and keeps it unless an earlier record of this round
    // is the same device; the kept record, or null.
    const DEV_INFO_S *acceptFoundDevice(std::unique_ptr<DEV_INFO_S> record);
    // At the end of a search: stored ONVIF devices found but not online log in; online ones not found
    // (and with no open stream) get one interval to accept a connection on their port, else they log
    // in again.
    void checkOnvifPresence();
    // The searches that have ended and the stored ONVIF devices now probed, for whoever watches.
    int onvifRounds() const { return m_onvifRounds; }
    QList<qint64> probedDevices() const { return m_probes.keys(); }
    // The interval of the cycle in ms (30000); tests shorten it before the cycle starts.
    static int &onvifSearchInterval();

    // Whether a device's message-relay requests still run (its deletion then waits). The roster asks
    // the relay; a test gives its own check to the roster it made.
    using BusyCheck = std::function<bool(const DeviceIteminfo *)>;
    void setBusyCheck(BusyCheck check);

    // Opens the configuration web page of a device that is not an ONVIF camera (the device table's
    // remote-setting action). The web configuration area gives its opener to the roster at start-up;
    // without one the action does nothing. False when there is none.
    using WebConfigOpener = std::function<void(DeviceIteminfo *item)>;
    void setWebConfigOpener(WebConfigOpener opener) { m_webConfigOpener = std::move(opener); }
    bool openWebConfig(DeviceIteminfo *item) const;

signals:
    // ---- for the device table's model: the list's rows ----
    void devicesAboutToBeInserted(int first, int last);
    void devicesInserted();
    // The list is about to change as a whole (order, removals, new details) / has changed.
    void listAboutToChange();
    void listChanged();
    // The row's device changed its login state.
    void deviceChanged(int row);

    void delDevForZIVOpReq(qulonglong id);
    void devConnectStatusChange(qulonglong id);
    void CompleteQueryDevInfo();
    // An item joined or left the roster (the alarm engine and the tree follow them).
    void deviceItemAdded(DeviceIteminfo *item);
    void deviceItemRemoved(qulonglong id);
    // The periodic ONVIF search ended: the LAN search tab searches again.
    void sendTimeout();

public slots:
    // The tick of the ONVIF search cycle.
    void OnlineOnvifDev();
    void UpdateNumAndDevTypeRes(DeviceIteminfo *item, bool update);
    void loginDevice();

protected:
    // The results of the ONVIF search, which the device layer's search thread posts (event 1001).
    void customEvent(QEvent *event) override;

private:
    void adopt(DeviceIteminfo *item);
    void watch(DeviceIteminfo *item);
    void forget(DeviceIteminfo *item, QList<qint64> &groupIds, QList<qint64> &channelIds);
    void configChanged();
    void loginOne(DeviceIteminfo *item);
    void queueLogins(const QList<DeviceIteminfo *> &items);

    int m_sortColumn = 2;
    int m_sortOrder = 0;
    // The rows, in table order.
    QList<DeviceIteminfo *> m_listParam;
    QHash<qint64, DeviceIteminfo *> m_idIndex;
    QMap<QString, qint64> m_nameIndex;
    QList<qint64> m_deleted;
    QList<qint64> m_postponed;
    QPointer<DeviceIteminfo> m_busyDeleteItem;
    int m_nameCounter = 0;
    QTimer m_loginTimer;
    // The devices the login queue has yet to log in, in order.
    QList<QPointer<DeviceIteminfo>> m_loginQueue;
    KXEquipmentTable m_table;
    std::shared_ptr<QList<KXDeviceRecord>> m_loading;

    kxDevSearch *m_onvifSearch = nullptr;
    QTimer m_onvifTimer;
    std::vector<std::unique_ptr<DEV_INFO_S>> m_onvifFound;
    // Probe sockets by device ID (an item that leaves the roster is not probed).
    QHash<qint64, QTcpSocket *> m_probes;
    bool m_probePending = false;
    bool m_onvifDiscoveryStarted = false;
    int m_onvifRounds = 0;
    BusyCheck m_busyCheck;
    WebConfigOpener m_webConfigOpener;
};

// The stored row of an item and back.
KXDeviceRecord deviceRecord(const DeviceIteminfo &item);
void applyDeviceRecord(DeviceIteminfo &item, const KXDeviceRecord &record);
