#pragma once

#include "device/dev_push_decoder.h"

#include <QByteArray>

class DeviceIteminfo;
class KXDevParamWrap;
class QObject;

namespace treeservices {

// Makes the alarm distributor of the service locator (both modes) and joins it to the alarm list:
// its drained alarms become the panel's rows and alarm-log rows, and the list asks it whether a sound
// may play and plays through its sound output. In account mode also makes the tree model (parent: the
// locator), registers it and installs the log facade's group names. With loadNow it also starts loading
// the groups and channels and builds the tree once both have arrived; without, the start-up chain
// drives the load (kxTreeModel::loadFromDatabase with its own receiver).
void createSharedModels(QObject *locator, bool loadNow = true);

// Hands a device item's alarms to the distributors as long as context lives: channel alarms, the
// alarm state of the channels' panes, video loss, JSON alarms and, in device-login mode, disk alarms.
// The caller links each device once per context.
void linkDeviceAlarms(DeviceIteminfo *device, QObject *context);
// The pieces of linkDeviceAlarms() for a follower of many devices (see DeviceItemSignals): the
// device's channel alarm and JSON alarm to the distributors, and the links of its capability record.
void forwardChannelAlarm(DeviceIteminfo *device, qulonglong channel, int type, int state, DateTime time);
void forwardJsonAlarm(DeviceIteminfo *device, const QByteArray &text);
void linkCapabilityAlarms(DeviceIteminfo *device, KXDevParamWrap *capabilities, QObject *context);

}  // namespace treeservices
