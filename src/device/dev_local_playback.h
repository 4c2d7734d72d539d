// Device functions that belong to no device object: playing local record files, a record file's
// time range, starting our own SDK and following its peer-to-peer progress. Local playbacks are
// named by identifiers from the local playback registry; status reports go to the request's
// receiver as events of the request type the caller chose.
#pragma once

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

SessionId createLocalPlayback(int kind, int requestType, const LocalPlaybackRequest &request);
// Always -1 (also when it stopped the playback).
int destroyLocalPlayback(int kind, SessionId id);
bool isLocalPlayRegistered(SessionId id);
// Posts one status of the local playback named by the user pointer while it is registered.
void postLocalPlayStatus(const char *text, void *user);

int localPlayDrawRect(int kind, SessionId id, const DevColor &color, const DevShape &shape, int value);
int localPlayGetPlayedTimeText(int kind, SessionId id, char *buffer, int size);
int localPlayCapturePicture(int kind, SessionId id, const char *json);
bool localPlayReopenFile(int kind, SessionId id);
int localPlayDigitalZoom(int kind, SessionId id, const DevShape &rect);
int localPlaySetFishEyeMode(int kind, SessionId id, int mode);
int localPlayControl(int kind, SessionId id, const char *json);
int localPlaySetSound(int kind, SessionId id, bool open);
int localPlaySetVolume(int kind, SessionId id, int volume);
int localPlayFishEyeMouse(int kind, SessionId id, const char *json);
int localPlayStartRecord(int kind, SessionId id, const char *json);
int localPlayStopRecord(int kind, SessionId id);
int localPlaySeek(int kind, SessionId id, const char *json);

int getLocalFileTimeRange(int kind, const char *path, char *buffer, int size);
// Global start of our own SDK.
int initDeviceSdk(const char *json);
// The receiver of the peer-to-peer progress events (1050); null stops them.
void setP2PProcessReceiver(QObject *receiver);
