// The flat functions of the Hikvision adapter, which the vendor switch calls for devices of kind 1.
// A connection handle is a hik_connection, an instance handle a hik_base_instance.
#pragma once

#include "vendors/vendor_api.h"

#include <cstdint>

using HikHandle = void *;
using HikInstance = void *;

HikHandle hikCreateConnection();
int hikDestroyConnection(HikHandle connection);
int hikLogin(const VendorLoginParams *params);
int hikLogout(HikHandle connection);
int hikGetDeviceInfoFlag1(HikHandle connection);
int hikGetDeviceInfoFlag2(HikHandle connection);
int hikGetDeviceType(HikHandle connection);
int hikGetDeviceInfo(HikHandle connection, char *buffer, int size);
int hikPtzControl(HikHandle connection, const char *json);
int hikSimpleCommand(HikHandle connection, const VendorSimpleCommand *command);

HikInstance hikStartPreview(const VendorStreamParams *params);
HikInstance hikStartPlayback(const VendorStreamParams *params);
HikInstance hikSearchRecordByDay(HikHandle connection, const char *json, DevTextCallback callback,
                                 void *session);
HikInstance hikSearchRecordByMonth(HikHandle connection, const char *json, DevTextCallback callback,
                                   void *session);
HikInstance hikDownloadByFile(HikHandle connection, const char *json, DevTextCallback callback,
                              void *session);
HikInstance hikDownloadByTime(HikHandle connection, const char *json, DevTextCallback callback,
                              void *session);
HikInstance hikStartLocalPlayback(const VendorLocalParams *params);
int hikGetFileTimeRange(const char *path, char *buffer, int size);
bool hikReopenLocalFile(HikInstance instance);
int hikDestroyInstance(HikInstance instance);
int hikDestroyPlayInstance(HikInstance instance);

int hikSeekToTime(HikInstance instance, const char *time);
int hikPlayControl(HikInstance instance, const char *json);
int hikOpenSound(HikInstance instance);
int hikCloseSound(HikInstance instance);
int hikSetVolume(HikInstance instance, int volume);
int hikSwitchStream(HikInstance instance, const char *json);
int hikStartLocalRecord(HikInstance instance, const char *json);
int hikStopLocalRecord(HikInstance instance);
int hikCapturePicture(HikInstance instance, const char *json);
int hikCurrentPlayTimeText(HikInstance instance, char *buffer, int size);

// The simple command that asks for the channel states.
constexpr int kHikChannelStatusCommand = 611;
