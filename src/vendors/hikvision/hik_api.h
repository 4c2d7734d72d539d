// The flat functions of the Hikvision adapter, which the vendor switch calls for devices of kind 1.
// A connection handle is a hik_connection, an instance handle a hik_base_instance.
#pragma once

#include "vendors/vendor_api.h"
#include "vendors/vendor_instance_calls.h"

#include <cstdint>

using HikHandle = void *;
using HikInstance = void *;

// An operation of a job through its flat function.
template <auto Operation, auto Null = kVendorNullInstance>
inline constexpr auto hikInstanceCall = vendors::instanceCall<hik_base_instance, Operation, Null>;

// Both handle types are void *, so the compiler accepts one in place of the other; the caller must
// keep connections and instances apart.
HikHandle hikCreateConnection();
int hikDestroyConnection(HikHandle connection);
int hikLogin(const VendorLoginParams *params);
int hikLogout(HikHandle connection);
// The answer is the count itself, so compare it with kVendorFail before using it as a number. The
// same goes for the next two.
int hikGetDeviceInfoFlag1(HikHandle connection);
int hikGetDeviceInfoFlag2(HikHandle connection);
int hikGetDeviceType(HikHandle connection);
int hikGetDeviceInfo(HikHandle connection, char *buffer, int size);
int hikPtzControl(HikHandle connection, const char *json);
// Carries out a single command, kHikChannelStatusCommand, expected in the command's parameter
// field.
int hikSimpleCommand(HikHandle connection, const VendorSimpleCommand *command);

// The connection travels inside params here, unlike the searches and downloads, which take it as
// an argument.
HikInstance hikStartPreview(const VendorStreamParams *params);
HikInstance hikStartPlayback(const VendorStreamParams *params);
HikInstance hikSearchRecordByDay(HikHandle connection, const char *json, DevTextCallback callback,
                                 void *session);
HikInstance hikSearchRecordByMonth(HikHandle connection, const char *json, DevTextCallback callback,
                                   void *session);
// Fetches a record found earlier, while the call by time takes a span; both read their details
// from json.
HikInstance hikDownloadByFile(HikHandle connection, const char *json, DevTextCallback callback,
                              void *session);
HikInstance hikDownloadByTime(HikHandle connection, const char *json, DevTextCallback callback,
                              void *session);
HikInstance hikStartLocalPlayback(const VendorLocalParams *params);
// Hands out no instance, so there is nothing to destroy afterwards; the range is written as text
// into buffer.
int hikGetFileTimeRange(const char *path, char *buffer, int size);
// Passes false in place of the default kVendorNullInstance, so this call has its own answer for a
// null instance.
inline constexpr auto hikReopenLocalFile = hikInstanceCall<&hik_base_instance::reopenLocalFile, false>;
int hikDestroyInstance(HikInstance instance);
int hikDestroyPlayInstance(HikInstance instance);

// These are constants made from members of hik_base_instance, not functions written by hand, so
// one name serves every kind of job. A new operation needs a member there and a line here; inline
// lets several source files include the definition.
inline constexpr auto hikSeekToTime = hikInstanceCall<&hik_base_instance::seekToTime>;
inline constexpr auto hikPlayControl = hikInstanceCall<&hik_base_instance::playControl>;
inline constexpr auto hikOpenSound = hikInstanceCall<&hik_base_instance::openSound>;
inline constexpr auto hikCloseSound = hikInstanceCall<&hik_base_instance::closeSound>;
inline constexpr auto hikSetVolume = hikInstanceCall<&hik_base_instance::setVolume>;
inline constexpr auto hikSwitchStream = hikInstanceCall<&hik_base_instance::switchStream>;
inline constexpr auto hikStartLocalRecord = hikInstanceCall<&hik_base_instance::startLocalRecord>;
inline constexpr auto hikStopLocalRecord = hikInstanceCall<&hik_base_instance::stopLocalRecord>;
inline constexpr auto hikCapturePicture = hikInstanceCall<&hik_base_instance::capturePicture>;
inline constexpr auto hikCurrentPlayTimeText = hikInstanceCall<&hik_base_instance::currentPlayTimeText>;

// The simple command that asks for the channel states.
constexpr int kHikChannelStatusCommand = 611;
