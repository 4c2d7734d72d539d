// Device functions that belong to no device object: playing local record files, a record file's
// time range, starting our own SDK and following its peer-to-peer progress. Local playbacks are
// named by identifiers from the local playback registry; status reports go to the request's
// receiver as events of the request type the caller chose.
#pragma once

#include "base/device_kind.h"
#include "device/dev_base.h"

#include <QObject>

struct LocalPlaybackRequest {
    QObject *receiver = nullptr;
    void *context = nullptr;
    const char *json = nullptr;
    uintptr_t window = 0;
    DevDrawCallback drawCallback = nullptr;
    void *reserved = nullptr;
    // Null: the reports are posted as events (onLocalPlayStatus); a caller's own callback gets the
    // playback's user pointer and may hand it to postLocalPlayStatus.
    DevTextCallback statusCallback = nullptr;
    void *reserved2[2] = {};
};

SessionId createLocalPlayback(DeviceKind kind, int requestType, const LocalPlaybackRequest &request);
// Always -1 (also when it stopped the playback).
int destroyLocalPlayback(DeviceKind kind, SessionId id);
bool isLocalPlayRegistered(SessionId id);
// Posts one status of the local playback named by the user pointer while it is registered.
void postLocalPlayStatus(const char *text, void *user);

int localPlayDrawRect(DeviceKind kind, SessionId id, const DevColor &color, const DevShape &shape, int value);
int localPlayGetPlayedTimeText(DeviceKind kind, SessionId id, char *buffer, int size);
int localPlayCapturePicture(DeviceKind kind, SessionId id, const char *json);
bool localPlayReopenFile(DeviceKind kind, SessionId id);
int localPlayDigitalZoom(DeviceKind kind, SessionId id, const DevShape &rect);
int localPlaySetFishEyeMode(DeviceKind kind, SessionId id, int mode);
int localPlayControl(DeviceKind kind, SessionId id, const char *json);
int localPlaySetSound(DeviceKind kind, SessionId id, bool open);
int localPlaySetVolume(DeviceKind kind, SessionId id, int volume);
int localPlayFishEyeMouse(DeviceKind kind, SessionId id, const char *json);
int localPlayStartRecord(DeviceKind kind, SessionId id, const char *json);
int localPlayStopRecord(DeviceKind kind, SessionId id);
int localPlaySeek(DeviceKind kind, SessionId id, const char *json);

int getLocalFileTimeRange(DeviceKind kind, const char *path, char *buffer, int size);
// Global start of our own SDK.
int initDeviceSdk(const char *json);
// The receiver of the peer-to-peer progress events (1050); null stops them.
void setP2PProcessReceiver(QObject *receiver);
