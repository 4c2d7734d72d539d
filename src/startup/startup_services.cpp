#include "startup_services.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/alarm_tablemodel.h"
#include "alarms/kx_channel_alarm.h"
#include "device/device_iteminfo.h"
#include "logs/kx_alarm_log_table.h"
#include "app/model_service_locator.h"
#include "app/state_icons.h"
#include "devicemgmt/kx_equipment_model.h"
#include "emap/kx_emaps_model.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "localrecord/kx_local_record_strategy.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/shell_main.h"
#include "startup/device_tree_wiring.h"
#include "startup/startup_loader.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_services.h"
#include "tree/kx_item_data.h"
#include "users/users_services.h"

#include <QPointer>

namespace kxstartup {

namespace {

// Creates T with the parent and registers it, only while none is registered.
template <class T>
T *ensure(QObject *parent)
{
    if (T *existing = Model_ServiceLocator::service<T>())
        return existing;
    T *created = new T(parent);
    Model_ServiceLocator::registerService(created);
    return created;
}

// A device's channel alarms go to the alarm list; the alarm-log rows it hands back join the SQL
// worker's next batch.
void relayAlarms(DeviceIteminfo *item)
{
    QObject::connect(item, &DeviceIteminfo::channelAlarm, item,
                     [](DeviceIteminfo *device, qulonglong channel, int message, int state, DateTime time) {
                         alarm_tablemodel *alarms = alarm_tablemodel::instance();
                         const int type = alarmKindOf(message);
                         if (!alarms || type < 0)
                             return;
                         AlarmCache cache;
                         cache.type = type;
                         cache.chNo = channel;
                         cache.state = state;
                         cache.AlarmTime = time;
                         SqlStatement sql;
                         alarms->addAlarm(device, cache, sql);
                         if (!sql.text.isEmpty())
                             KXAlarmLogTable().addLogStatements({sql});
                     });
    QObject::connect(item, &DeviceIteminfo::deviceJsonAlarm, item,
                     [](DeviceIteminfo *device, QByteArray text) {
                         AlarmCache cache;
                         cache.type = 15;
                         cache.data = text;
                         if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
                             alarms->addCurDevJsonAlarm(device, cache);
                     });
}

void installAlarmHooks(KXEquipmentModel *devices)
{
    static QPointer<KXEquipmentModel> relayed;
    if (devices && relayed != devices) {
        relayed = devices;
        QObject::connect(devices, &KXEquipmentModel::deviceItemAdded, devices, &relayAlarms);
    }
    alarmChannelSource().byId = [](quint64 id, AlarmChannel &out) {
        auto *model = Model_ServiceLocator::service<KXEquipmentModel>();
        DeviceIteminfo *device = model ? model->findDevice(qint64(id / 65536)) : nullptr;
        return device && findAlarmChannel(device, id % 65536, out);
    };
    MainWindow::alarmTablesFactory() = [] { return new AlarmPanelTable; };
    MainWindow::clearAlarms() = [] {
        if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
            alarms->clearAllAlarms();
    };
}

void installShellHooks()
{
    MainWindow::logoutAllDevices() = [] {
        if (auto *devices = Model_ServiceLocator::service<KXEquipmentModel>())
            devices->logoutAllDevices();
    };
    MainWindow::renewP2pConnections() = [] {
        if (auto *devices = Model_ServiceLocator::service<KXEquipmentModel>())
            devices->resetP2pConnections();
    };
    kxshell::startupLoader() = [](QObject *window) {
        if (auto *loader = Model_ServiceLocator::service<StartupLoader>())
            loader->start(window);
    };
}

// The rights check the tree's channels against the configured devices' accounts.
void installRightsChannels()
{
    DeviceChannelSource::AccountMode account;
    account.channels = [] {
        QList<RightsChannel> out;
        if (kxTreeModel *tree = kxTreeModel::instance()) {
            for (const kxChannelData *c : tree->channelMap())
                out.append(RightsChannel{qint64(c->m_nId), qint64(c->m_nDevId), int(c->m_nChNo), c->name(),
                                         QString()});
        }
        return out;
    };
    account.device = [](qint64 deviceId) -> DeviceIteminfo * {
        auto *model = Model_ServiceLocator::service<KXEquipmentModel>();
        return model ? model->findDevice(deviceId) : nullptr;
    };
    usersservices::installChannelSource(std::move(account));
}

}  // namespace

void createSharedModels(QObject *parent)
{
    const bool account = deviceLoginMode() == 0;
    KXEquipmentModel *devices = nullptr;
    if (account) {
        devices = ensure<KXEquipmentModel>(parent);
        ensure<KXEMapsModel>(parent);
        // The group/device/channel tree and the alarm distributor of account mode; the start-up
        // chain loads the tree between the devices and the record schedules.
        treeservices::createSharedModels(parent, false);
        if (kxTreeModel *tree = kxTreeModel::instance()) {
            StartupTreeSteps &steps = startupTreeSteps();
            steps.loadGroups = [tree](QObject *receiver) { tree->loadFromDatabase(receiver); };
            steps.importGroups = [tree] { tree->onGroupsLoaded(); };
            steps.onChannelsLoaded = [tree] { tree->onChannelsLoaded(); };
            steps.rebuildTree = [tree] { tree->rebuildTree(); };
            wireDevicesToTree(devices, tree);
        }
    }
    ensure<KXCruisePlans>(parent);
    stateicons::buildChannelAndGroupIcons();
    ensure<localrecordscheduleModelMng>(parent);
    ensure<kxChannelAlarm>(parent);
    stateicons::buildRecordAndMapIcons();
    stateicons::buildPictureLists();
    if (account)
        ensure<StartupLoader>(parent);
    installShellHooks();
    installAlarmHooks(devices);
    installRightsChannels();
}

}  // namespace kxstartup
