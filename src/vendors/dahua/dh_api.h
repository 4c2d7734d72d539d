// The flat functions of the Dahua adapter, which the vendor switch calls for devices of kind 2.
// A connection handle is a dh_connection, an instance handle a dh_base_instance.
#pragma once

#include "vendors/vendor_api.h"

#include <cstdint>

using DhHandle = void *;
using DhInstance = void *;

DhHandle dhCreateConnection();
int dhDestroyConnection(DhHandle connection);
int dhLogin(const VendorLoginParams *params);
int dhLogout(DhHandle connection);
int dhGetDeviceInfoFlag1(DhHandle connection);
int dhGetDeviceType(DhHandle connection);
int dhGetDeviceInfo(DhHandle connection, char *buffer, int size);
int dhPtzControl(DhHandle connection, const char *json);

DhInstance dhStartPreview(const VendorStreamParams *params);
DhInstance dhStartPlayback(const VendorStreamParams *params);
DhInstance dhSearchRecordByDay(DhHandle connection, const char *json, DevTextCallback callback,
                               void *session);
DhInstance dhSearchRecordByMonth(DhHandle connection, const char *json, DevTextCallback callback,
                                 void *session);
DhInstance dhDownloadByFile(DhHandle connection, const char *json, DevTextCallback callback, void *session);
DhInstance dhDownloadByTime(DhHandle connection, const char *json, DevTextCallback callback, void *session);
DhInstance dhStartLocalPlayback(const VendorLocalParams *params);
int dhGetFileTimeRange(const char *path, char *buffer, int size);
bool dhReopenLocalFile(DhInstance instance);
int dhDestroyInstance(DhInstance instance);
int dhDestroyPlayInstance(DhInstance instance);

// LAN search: results (one JSON text per newly seen device) reach the callback with the receiver.
int dhSearchDevStart(const char *json, DevSearchCallback callback, void *receiver);
int dhSearchDevStop();

int dhSeekToTime(DhInstance instance, const char *time);
int dhPlayControl(DhInstance instance, const char *json);
int dhOpenSound(DhInstance instance);
int dhCloseSound(DhInstance instance);
int dhSetVolume(DhInstance instance, int volume);
int dhSwitchStream(DhInstance instance, const char *json);
int dhStartLocalRecord(DhInstance instance, const char *json);
int dhStopLocalRecord(DhInstance instance);
int dhCapturePicture(DhInstance instance, const char *json);
int dhCurrentPlayTimeText(DhInstance instance, char *buffer, int size);
int dhCurrentPlayTimeSeconds(DhInstance instance);
