#pragma once

// Our own stand-in for the Hikvision player library (functions prefixed PlayM4_): plays the record
// files that the network library's downloads and NET_DVR_SaveRealData write, into a window. Ports
// are small numbers; a remote playback of hiknet.h owns the port equal to its handle.
//
// Functions answer HIK_TRUE (1) or HIK_FALSE (0) unless they say otherwise. The file-end callback
// runs on the port's player thread; once PlayM4_Stop or PlayM4_FreePort returns it runs no more.

#include "hiknet.h"

#include <cstdint>

constexpr int32_t kHikPlayMaxPorts = 500;

// (port, user): the open file has been played to its end.
using HikFileEndCallback = void (*)(int32_t port, void *user);

// Time stamp of the frame shown.
struct HikPlayTime {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    uint32_t millisecond;
    uint32_t reserved;
};
static_assert(sizeof(HikPlayTime) == 32, "player time record");

uint32_t PlayM4_GetSdkVersion();
int32_t PlayM4_GetPort(int32_t *port);
// Fails (HIK_ERR_ORDER) while a file is open on the port: close the file first.
int32_t PlayM4_FreePort(int32_t port);
int32_t PlayM4_SetFileEndCallback(int32_t port, HikFileEndCallback callback, void *user);
int32_t PlayM4_OpenFile(int32_t port, const char *path);
int32_t PlayM4_CloseFile(int32_t port);
// Starts play into the window (0: decode without showing); on a playing port, back to normal speed.
int32_t PlayM4_Play(int32_t port, uintptr_t window);
int32_t PlayM4_Stop(int32_t port);
int32_t PlayM4_Pause(int32_t port, uint32_t pause);
int32_t PlayM4_OneByOne(int32_t port);
// One speed step up or down (x2 each, from 1/16 to 16 times).
int32_t PlayM4_Fast(int32_t port);
int32_t PlayM4_Slow(int32_t port);
int32_t PlayM4_SetPlayedTimeEx(int32_t port, uint32_t milliseconds);
uint32_t PlayM4_GetPlayedTimeEx(int32_t port);
// Length of the open file in milliseconds (0 while unknown).
uint32_t PlayM4_GetFileTime(int32_t port);
int32_t PlayM4_GetSystemTime(int32_t port, HikPlayTime *time);
int32_t PlayM4_PlaySoundShare(int32_t port);
int32_t PlayM4_StopSoundShare(int32_t port);
// JPEG picture of the frame shown into buffer; size receives its length.
int32_t PlayM4_GetJPEG(int32_t port, uint8_t *buffer, uint32_t bufferSize, uint32_t *size);

// Inspection for tests and the simulated world: the speed step of a port (-4 = 1/16 .. 4 = 16
// times), or 0 for an unknown port.
int32_t hikPlaySpeedStep(int32_t port);
