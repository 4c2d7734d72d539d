#include "startup_services.h"

#include "alarms/alarm_download_rec.h"
#include "alarms/alarm_panel_table.h"
#include "alarms/video/alarm_linkage.h"
#include "alarms/video/alarm_widget.h"
#include "alarms/alarm_tablemodel.h"
#include "alarms/kx_channel_alarm.h"
#include "device/dev_local_playback.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/custom_screen.h"
#include "liveview/panes/grid_layout.h"
#include "tree/dev_msg_distributor.h"
#include "logs/kx_alarm_log_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/state_icons.h"
#include "devicemgmt/device_roster.h"
#include "emap/kx_emaps_model.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "localrecord/kx_local_record_strategy.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/shell_main.h"
#include "startup/device_tree_wiring.h"
#include "startup/local_record_wiring.h"
#include "startup/login_upgrade_notice.h"
#include "startup/startup_loader.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_device_link.h"
#include "tree/tree_services.h"
#include "tree/kx_item_data.h"
#include "users/device_login_items.h"
#include "users/kx_account_table_model.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "app/language_text_table.h"
#include "app/user_watching.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"
#include "users/users_services.h"
#include "liveview/panes/live_pane_hooks.h"
#include "tree/tree_hooks.h"
#include "webconfig/web_config_install.h"
#include "app/model_app_config.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QStandardItemModel>

#include <algorithm>
#include <limits>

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

// In device-login mode there is no tree: the login items' alarms go to the distributors, and the
// panes of an alarming channel are found by device and channel number.
class DeviceLoginTreeHooks : public TreeHooks {
public:
    DeviceIteminfo *loginDevice() const override { return devicelogin::loginDeviceItem(); }
    void setVideoLost(qint64 deviceId, qint64 channelNo, bool lost) override
    {
        livepanes::setVideoLost(deviceId, channelNo, lost);
    }
    void setDevChannelAlarmState(qint64 deviceId, int channelNo, int type, int state) override
    {
        livepanes::setDevChannelAlarmState(deviceId, channelNo, type, state);
    }
    bool startupFinished() const override
    {
        MainWindow *window = MainWindow::firstMainWindow();
        return !window || window->isStartupFinished();
    }
};

void linkLoginItemAlarms(QObject *parent)
{
    static DeviceLoginTreeHooks hooks;
    TreeHooks::install(&hooks);
    // The items live as long as the locator; the links end with the session's locator.
    for (DeviceIteminfo *item : {devicelogin::loginDeviceItem(), devicelogin::secondLoginDeviceItem()})
        treeservices::linkDeviceAlarms(item, parent);
}

void installAlarmHooks()
{
    // In account mode an alarm's channel is the tree's channel (its ID is the stored channel's, which
    // the linkage rows and the alarm log name); device-login mode keeps the device item's own list.
    alarmChannelSource().byNumber = [](DeviceIteminfo *device, quint64 number, AlarmChannel &out) {
        if (!device)
            return false;
        if (deviceLoginMode() != 0) {
            for (const DevChannelInfo &channel : qAsConst(device->channels)) {
                if (quint64(channel.number) != number)
                    continue;
                out =
                    AlarmChannel{quint64(device->ID) * 65536 + number, channel.number, channel.name, device};
                return true;
            }
            return false;
        }
        kxTreeModel *tree = kxTreeModel::instance();
        QList<kxChannelData *> channels;
        if (tree && number <= quint64(std::numeric_limits<qint64>::max()))
            tree->findDeviceChannels(quint64(device->ID), channels, qint64(number));
        if (channels.isEmpty())
            return false;
        const kxChannelData *channel = channels.first();
        out = AlarmChannel{channel->m_nId, int(channel->m_nChNo), channel->name(), device};
        return true;
    };
    alarmChannelSource().byId = [](quint64 id, AlarmChannel &out) {
        auto *model = Model_ServiceLocator::service<DeviceRoster>();
        if (deviceLoginMode() != 0) {
            DeviceIteminfo *device = devicelogin::loginDeviceItem();
            return device && quint64(device->ID) == id / 65536 && findAlarmChannel(device, id % 65536, out);
        }
        kxTreeModel *tree = kxTreeModel::instance();
        const kxChannelData *channel = tree ? tree->channelById(id) : nullptr;
        DeviceIteminfo *device = channel && model ? model->findDevice(qint64(channel->m_nDevId)) : nullptr;
        if (!device)
            return false;
        out = AlarmChannel{channel->m_nId, int(channel->m_nChNo), channel->name(), device};
        return true;
    };
}

// The session starts with the layouts of the file only.
void reloadCustomLayouts()
{
    qDeleteAll(customScreenList());
    customScreenList().clear();
    QString error;
    if (!loadCustomLayouts(&error))
        qWarning().noquote() << "the custom layouts were not loaded:" << error;
}

// A user switch while live video plays asks first; once confirmed, the outgoing user's panes stop and
// forget their channels. A pane that a hidden live page holds suspended is the outgoing user's live
// video too: its page would start it again for the new user.
bool confirmUserSwitch(kxTreeModel *tree)
{
    QList<kxChannelData *> playing;
    if (tree) {
        for (kxChannelData *channel : tree->channelMap()) {
            const int status = channel->m_nPreviewStatus;
            const QList<PreviewVideo *> panes = previewPanesOfChannel(channel);
            const bool suspended = std::any_of(panes.cbegin(), panes.cend(), [](const PreviewVideo *pane) {
                return pane && pane->isSuspended() && pane->frame();
            });
            if (status == 2 || status == 3 || status == 5 || suspended)
                playing << channel;
        }
    }
    // What plays outside the live panes (pop-ups, camera windows, hit players) is asked about too.
    if (!playing.isEmpty() || userwatching::anyPlaying()) {
        Dialog_Base dialog(new Widget_ConfirmBox(textById(Text::SwitchingTheUserStopsTheLive)),
                           textById(Text::SwitchUser), QApplication::activeWindow());
        if (dialog.exec() != 0)
            return false;
    }
    for (kxChannelData *channel : qAsConst(playing)) {
        for (PreviewVideo *pane : previewPanesOfChannel(channel)) {
            if (PreviewVideoFrame *frame = pane->frame())
                frame->stopPreview(true);
        }
    }
    // Nothing the outgoing user watched goes on for the next one.
    userwatching::endAll();
    return true;
}

// The rights check the tree's channels against the configured devices' accounts.
void installRightsChannels(const QPointer<kxTreeModel> &tree)
{
    DeviceChannelSource::AccountMode account;
    account.channels = [tree] {
        QList<RightsChannel> out;
        auto *devices = Model_ServiceLocator::service<DeviceRoster>();
        if (tree) {
            for (const kxChannelData *c : tree->channelMap()) {
                // The device's own name heads its channels in the rights tree.
                const DeviceIteminfo *device = devices ? devices->findDevice(qint64(c->m_nDevId)) : nullptr;
                out.append(RightsChannel{qint64(c->m_nId), qint64(c->m_nDevId), int(c->m_nChNo), c->name(),
                                         device ? device->Name : QString()});
            }
        }
        return out;
    };
    account.device = [](qint64 deviceId) -> DeviceIteminfo * {
        auto *model = Model_ServiceLocator::service<DeviceRoster>();
        return model ? model->findDevice(deviceId) : nullptr;
    };
    usersservices::installChannelSource(std::move(account));
}

}  // namespace

kxTreeModel *createSharedModels(QObject *parent, kxAccountTableModel *accounts, Model_MsgHelper &notices)
{
    const bool account = deviceLoginMode() == 0;
    DeviceRoster *devices = nullptr;
    // The alarm distributor (both modes) and, in account mode, the group/device/channel tree; the
    // start-up chain loads the tree between the devices and the record schedules.
    treeservices::createSharedModels(parent, false);
    // The session's tree, fetched once and handed to what the start-up links to it.
    const QPointer<kxTreeModel> tree = kxTreeModel::instance();
    if (tree)
        tree->setNotices(&notices);
    if (account) {
        devices = ensure<DeviceRoster>(parent);
        ensure<KXEMapsModel>(parent);
        if (kxTreeModel *model = tree) {
            StartupTreeSteps &steps = startupTreeSteps();
            steps.loadGroups = [model](QObject *receiver) { model->loadFromDatabase(receiver); };
            steps.importGroups = [model] { model->onGroupsLoaded(); };
            steps.onChannelsLoaded = [model] {
                model->onChannelsLoaded();
                // The device items' restored channel lists take the stored names.
                if (TreeDeviceLink *link = deviceTreeLink())
                    link->takeStoredNames();
            };
            steps.rebuildTree = [model] { model->rebuildTree(); };
            wireDevicesToTree(devices, model);
        }
    }
    ensure<KXCruisePlans>(parent);
    stateicons::buildChannelAndGroupIcons();
    ensure<localrecordscheduleModelMng>(parent);
    ensure<kxChannelAlarm>(parent);
    stateicons::buildRecordAndMapIcons();
    stateicons::buildPictureLists();
    if (account) {
        ensure<StartupLoader>(parent);
        installLocalRecording();
    } else {
        linkLoginItemAlarms(parent);
    }
    installAlarmHooks();
    // Devices that are not ONVIF cameras are configured in their web page.
    kxwebconfig::install(devices, Model_AppConfig::instance(), *Model_MsgHelper::instance());
    // The alarm list runs the channels' linkage: recordings, snapshots, pop-up video, downloads.
    AlarmLinkageEngine::Services linkage;
    linkage.config = &Model_AppConfig::instance();
    linkage.notices = Model_MsgHelper::instance();
    linkage.tree = tree;
    linkage.alarms = alarm_tablemodel::instance();
    linkage.layouts = KXVideoScreenLayoutManager::instance();
    linkage.downloads = alarmDownloadRec::instance();
    AlarmLinkageEngine::install(linkage);
    installRightsChannels(tree);
    if (accounts)
        accounts->setSwitchConfirm([tree] { return confirmUserSwitch(tree); });
    return tree;
}

MainWindowServices mainWindowServices()
{
    MainWindowServices services;
    services.remoteSettingFactory = [](QWidget *owner) {
        return kxwebconfig::createRemoteSettingPage(owner, Model_AppConfig::instance(),
                                                    *Model_MsgHelper::instance());
    };
    services.logoutAllDevices = [] {
        if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
            devices->logoutAllDevices();
    };
    services.renewP2pConnections = [] {
        // Device-login mode: its one device is the login device, which no roster lists.
        if (deviceLoginMode() != 0) {
            if (DeviceIteminfo *device = devicelogin::loginDeviceItem())
                device->resetConnection();
            return;
        }
        if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
            devices->resetP2pConnections();
    };
    // The session's distributor, which the service locator holds.
    services.stopAlarmCache = [] {
        if (DevMsgDistributor *distributor = DevMsgDistributor::shared())
            distributor->stopTimer();
    };
    services.windowBuilt = [](MainWindow *window) {
        // P2P progress texts come to the window, which renews the P2P connections after a success.
        setP2PProcessReceiver(window);
        // The user's custom layouts join the layout chooser, in both modes.
        reloadCustomLayouts();
        // Device-login mode: the title bar's upgrade button follows the device's firmware notices.
        attachLoginUpgradeNotice(window);
    };
    services.startupLoader = [](QObject *window) {
        // The main window's first data step: record disks, their manager and the recording engine.
        if (auto *main = qobject_cast<MainWindow *>(window))
            startLocalRecording(main);
        if (auto *loader = Model_ServiceLocator::service<StartupLoader>())
            loader->start(window);
    };
    services.alarmTablesFactory = [](MainWindow *window) {
        auto *tables = new alarm_widget(window->context(), alarm_tablemodel::instance(),
                                        Model_Events::instance()->model());
        QObject::connect(window, &MainWindow::HideIoAlarm, tables, &alarm_widget::SetHideIoAlarm);
        QObject::connect(window, &MainWindow::HidePirAlarm, tables, &alarm_widget::SetHidePirAlarm);
        QObject::connect(window, &MainWindow::alarmTablePageRequested, tables,
                         &alarm_widget::setCurrentIndex);
        return tables;
    };
    services.loginDeviceAlarmParts = [](bool &hasAlarmIn, bool &hasPir) {
        DeviceIteminfo *device = devicelogin::loginDeviceItem();
        KXDevParamWrap *params = device ? device->capabilities() : nullptr;
        if (!params)
            return false;
        hasAlarmIn = params->anyChannelHasAlarmIn();
        hasPir = params->pageControl2Flag();
        return true;
    };
    services.loginDeviceCanPlayBack = [] {
        DeviceIteminfo *device = devicelogin::loginDeviceItem();
        KXDevParamWrap *params = device ? device->capabilities() : nullptr;
        return params && params->controlBitBit2();
    };
    services.alarmSoundSwitch = [](bool on) {
        if (DevMsgDistributor *distributor = DevMsgDistributor::shared())
            distributor->setAlarmSoundEnabled(on);
    };
    services.alarmPopupSwitch = [](bool on) {
        if (DevMsgDistributor *distributor = DevMsgDistributor::shared())
            distributor->setAlarmPopupEnabled(on);
    };
    services.clearAlarms = [] {
        if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
            alarms->clearAllAlarms();
    };
    if (deviceLoginMode() == 0)
        addLocalRecordingServices(services);
    return services;
}

}  // namespace kxstartup
