// The flat functions of the ONVIF adapter, which the vendor switch calls for devices of kind 3.
// A connection handle is an onvif_connection, an instance handle an onvif_base_instance (the live
// preview is the only job an ONVIF device offers: no record search, playback or download).
#pragma once

#include "vendors/vendor_api.h"

#include <cstdint>

using OnvifHandle = void *;
using OnvifInstance = void *;

OnvifHandle onvifCreateConnection();
int onvifDestroyConnection(OnvifHandle connection);
int onvifLogin(const VendorLoginParams *params);
int onvifLogout(OnvifHandle connection);
int onvifGetDeviceInfoFlag1(OnvifHandle connection);
int onvifGetDeviceType(OnvifHandle connection);
int onvifGetDeviceInfo(OnvifHandle connection, char *buffer, int size);
int onvifGetServices(OnvifHandle connection, char *buffer, int size);
int onvifCaptureFromDevice(OnvifHandle connection, const char *json);
int onvifQueryParam(OnvifHandle connection, const char *json, char *buffer, int size);
int onvifSetParam(OnvifHandle connection, const char *json);
int onvifPtzControl(OnvifHandle connection, const char *json);
// Parameter requests by message number, as the live view makes them of every device: only the
// picture settings of a channel (508) are answered, from the camera's imaging service.
int onvifParamRequest(OnvifHandle connection, const char *json, char *buffer, int size);
int onvifParamSet(OnvifHandle connection, const char *json, const char *data);

OnvifInstance onvifStartPreview(const VendorStreamParams *params);
int onvifDestroyInstance(OnvifInstance instance);
int onvifOpenSound(OnvifInstance instance);
int onvifCloseSound(OnvifInstance instance);
int onvifSwitchStream(OnvifInstance instance, const char *json);
int onvifStartLocalRecord(OnvifInstance instance, const char *json);
int onvifStopLocalRecord(OnvifInstance instance, VendorRecordInfo *info);
int onvifCapturePicture(OnvifInstance instance, const char *json);
int onvifDigitalZoom(OnvifInstance instance, const DevShape &rect);
int onvifSetColor(OnvifInstance instance, const DevColor &color);
int onvifDrawRect(OnvifInstance instance, const DevShape &rect, int lineWidth);

// LAN search by WS-Discovery. Results arrive on a library thread: one JSON text per found device,
// then one call with a null text. The request text is not read.
int onvifSearchDevStart(const char *json, DevSearchCallback callback, void *receiver);
int onvifSearchDevStop();
