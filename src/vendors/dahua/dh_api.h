// The flat functions of the Dahua adapter, which the vendor switch calls for devices of kind 2.
// A connection handle is a dh_connection, an instance handle a dh_base_instance.
#pragma once

#include "vendors/vendor_api.h"
#include "vendors/vendor_instance_calls.h"

#include <cstdint>

using DhHandle = void *;
using DhInstance = void *;

// An operation of a job through its flat function.
template <auto Operation, auto Null = kVendorNullInstance>
inline constexpr auto dhInstanceCall = vendors::instanceCall<dh_base_instance, Operation, Null>;

// The handle made here is what the functions taking a DhHandle expect; log in with it before
// asking for device data or starting jobs.
DhHandle dhCreateConnection();
int dhDestroyConnection(DhHandle connection);
// kVendorOk means the login was begun, not that the device accepted it; wait for the status
// callback.
int dhLogin(const VendorLoginParams *params);
// Waits for a login still in progress before it returns, so it can block the caller. Without a
// session to log out it answers kVendorFail.
int dhLogout(DhHandle connection);
// Answers the channel count of the logged-in device.
int dhGetDeviceInfoFlag1(DhHandle connection);
int dhGetDeviceType(DhHandle connection);
int dhGetDeviceInfo(DhHandle connection, char *buffer, int size);
int dhPtzControl(DhHandle connection, const char *json);

DhInstance dhStartPreview(const VendorStreamParams *params);
DhInstance dhStartPlayback(const VendorStreamParams *params);
// Same job as the month search; only the kind of result sent to the callback differs.
DhInstance dhSearchRecordByDay(DhHandle connection, const char *json, DevTextCallback callback,
                               void *session);
DhInstance dhSearchRecordByMonth(DhHandle connection, const char *json, DevTextCallback callback,
                                 void *session);
DhInstance dhDownloadByFile(DhHandle connection, const char *json, DevTextCallback callback, void *session);
DhInstance dhDownloadByTime(DhHandle connection, const char *json, DevTextCallback callback, void *session);
DhInstance dhStartLocalPlayback(const VendorLocalParams *params);
int dhGetFileTimeRange(const char *path, char *buffer, int size);
// Passes false as its Null value, where most operations below keep kVendorNullInstance.
inline constexpr auto dhReopenLocalFile = dhInstanceCall<&dh_base_instance::reopenLocalFile, false>;
int dhDestroyInstance(DhInstance instance);
int dhDestroyPlayInstance(DhInstance instance);

// LAN search: results (one JSON text per newly seen device) reach the callback with the receiver.
int dhSearchDevStart(const char *json, DevSearchCallback callback, void *receiver);
// Stopping when no search is active counts as success.
int dhSearchDevStop();

// Each constant from here on binds one dh_base_instance method to a flat function, so a new job
// operation needs only another such line.
inline constexpr auto dhSeekToTime = dhInstanceCall<&dh_base_instance::seekToTime>;
inline constexpr auto dhPlayControl = dhInstanceCall<&dh_base_instance::playControl>;
inline constexpr auto dhOpenSound = dhInstanceCall<&dh_base_instance::openSound>;
inline constexpr auto dhCloseSound = dhInstanceCall<&dh_base_instance::closeSound>;
inline constexpr auto dhSetVolume = dhInstanceCall<&dh_base_instance::setVolume>;
inline constexpr auto dhSwitchStream = dhInstanceCall<&dh_base_instance::switchStream>;
inline constexpr auto dhStartLocalRecord = dhInstanceCall<&dh_base_instance::startLocalRecord>;
inline constexpr auto dhStopLocalRecord = dhInstanceCall<&dh_base_instance::stopLocalRecord>;
inline constexpr auto dhCapturePicture = dhInstanceCall<&dh_base_instance::capturePicture>;
inline constexpr auto dhCurrentPlayTimeText = dhInstanceCall<&dh_base_instance::currentPlayTimeText>;
// Its Null value is 0 because the answer is a time in seconds, where an error code could be read
// as a position.
inline constexpr auto dhCurrentPlayTimeSeconds = dhInstanceCall<&dh_base_instance::currentPlayTimeSeconds, 0>;
