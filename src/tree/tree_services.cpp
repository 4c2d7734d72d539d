#include "tree/tree_services.h"

#include "alarms/alarm_tablemodel.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_tree_model.h"

#include <QPointer>

namespace treeservices {

namespace {

// The alarm list of the panel as the distributors' table.
class AlarmListSink : public AlarmTableSink {
public:
    void addAlarm(DeviceIteminfo *device, const AlarmCache &alarm, SqlStatement &logRow) override
    {
        if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
            alarms->addAlarm(device, alarm, logRow);
    }
    void addCurDevJsonAlarm(DeviceIteminfo *device, const AlarmCache &alarm) override
    {
        if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
            alarms->addCurDevJsonAlarm(device, alarm);
    }
    void beginAlarms() override
    {
        if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
            alarms->beginRowBatch();
    }
    void endAlarms() override
    {
        if (alarm_tablemodel *alarms = alarm_tablemodel::instance())
            alarms->endRowBatch();
    }
};

// The distributor whose switches the window sets: the locator's, else the process-wide one.
DevMsgDistributor *switchedDistributor()
{
    DevMsgDistributor *shared = DevMsgDistributor::shared();
    return shared ? shared : DevMsgDistributor::instance();
}

void joinAlarmList()
{
    static AlarmListSink sink;
    DevMsgDistributor::setAlarmTable(&sink);
    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    if (!alarms)
        return;
    alarms->canPlaySound = [] { return switchedDistributor()->canPlaySound(); };
    alarms->popupEnabled = [] { return switchedDistributor()->popupEnabled(); };
    alarms->playSound = [](const QString &file) { switchedDistributor()->playSoundFile(file); };
}

}  // namespace

void createSharedModels(QObject *locator, bool loadNow)
{
    if (!DevMsgDistributor::shared())
        Model_ServiceLocator::registerService(new DevMsgDistributor(locator));
    joinAlarmList();
    if (deviceLoginMode() != 0 || kxTreeModel::instance())
        return;
    auto *model = new kxTreeModel(locator);
    Model_ServiceLocator::registerService(model);
    if (!loadNow)
        return;
    QObject::connect(model, &kxTreeModel::databaseLoaded, model, &kxTreeModel::rebuildTree);
    model->loadFromDatabase();
}

void linkDeviceAlarms(DeviceIteminfo *device, QObject *context)
{
    if (!device || !context)
        return;
    QObject::connect(device, &DeviceIteminfo::channelAlarm, context, &forwardChannelAlarm);
    QObject::connect(device, &DeviceIteminfo::deviceJsonAlarm, context, &forwardJsonAlarm);
    QObject::connect(device, &QObject::destroyed, context,
                     [device] { DevMsgDistributor::purgeDevice(device); });
    // The capability record's links wait until the device makes it (as it logs in): a roster of
    // thousands of devices that never log in costs none.
    device->whenCapabilitiesMade(context, [device, context](KXDevParamWrap *capabilities) {
        linkCapabilityAlarms(device, capabilities, context);
    });
}

// Only the window's distributor takes channel alarms: before it exists (or after it went) they are
// dropped.
void forwardChannelAlarm(DeviceIteminfo *device, qulonglong channel, int type, int state, DateTime time)
{
    if (DevMsgDistributor *distributor = DevMsgDistributor::shared())
        distributor->addChannelAlarm(device, type, channel, state, time);
}

void forwardJsonAlarm(DeviceIteminfo *device, const QByteArray &text)
{
    DevMsgDistributor::instance()->addJsonAlarm(device, text.constData(), text.size());
}

void linkCapabilityAlarms(DeviceIteminfo *device, KXDevParamWrap *capabilities, QObject *context)
{
    QPointer<DeviceIteminfo> item(device);
    // The channels' alarm and video-loss states reach the channels and the live panes at once.
    QObject::connect(capabilities, &KXDevParamWrap::updatePreviewAlarmPic, context,
                     [item](qulonglong channel, int type, int state, DateTime) {
                         if (item)
                             DevMsgDistributor::instance()->dispatchChannelAlarm(item, type, int(channel),
                                                                                 state);
                     });
    QObject::connect(capabilities, &KXDevParamWrap::videoLossReq, context, [item](bool lost, int channel) {
        if (item)
            DevMsgDistributor::instance()->dispatchVideoLoss(item, channel, lost);
    });
    // The record behind the pointer lives only for the call: the distributor copies it at once.
    QObject::connect(
        capabilities, &KXDevParamWrap::updateJsonAlarmData, context,
        [item](char *text, int length) {
            if (item)
                DevMsgDistributor::instance()->addJsonAlarm(item, text, length);
        },
        Qt::DirectConnection);
    QObject::connect(
        capabilities, &KXDevParamWrap::updateHddAlarm, context,
        [item](int type, int state, DateTime time) {
            if (item && deviceLoginMode() != 0)
                DevMsgDistributor::instance()->addDeviceHddAlarm(item, type, state, time);
        },
        Qt::DirectConnection);
}

}  // namespace treeservices
