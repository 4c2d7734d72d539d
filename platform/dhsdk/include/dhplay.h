#pragma once

// Our own stand-in for the Dahua player library: plays the record files that the network
// library's downloads and DhNetSaveRealData write, into a window. Ports are small numbers.
//
// Functions answer DH_TRUE (1) or DH_FALSE (0) unless they say otherwise. The file-end callback
// runs on the port's player thread; once DhPlayStop or DhPlayReleasePort returns it runs no more.

#include "dhnet.h"

#include <cstdint>

constexpr int32_t kDhPlayMaxPorts = 256;

// (port, user): the open file has been played to its end.
using DhFileEndCallback = void (*)(int32_t port, void *user);

int32_t DhPlayGetFreePort(int32_t *port);
int32_t DhPlayReleasePort(int32_t port);
int32_t DhPlaySetFileEndCallback(int32_t port, DhFileEndCallback callback, void *user);
int32_t DhPlayOpenFile(int32_t port, const char *path);
int32_t DhPlayCloseFile(int32_t port);
// Starts play into the window (0: decode without showing); on a playing port, back to normal speed.
int32_t DhPlayPlay(int32_t port, uintptr_t window);
int32_t DhPlayStop(int32_t port);
int32_t DhPlayPause(int32_t port, uint32_t pause);
int32_t DhPlayOneByOne(int32_t port);
// One speed step up or down (x2 each, from 1/16 to 16 times).
int32_t DhPlayFast(int32_t port);
int32_t DhPlaySlow(int32_t port);
// Moves to a time of the open file; 1 done, 0 not (yet) possible.
int32_t DhPlaySetPlayedTime(int32_t port, uint32_t milliseconds);
uint32_t DhPlayGetPlayedTime(int32_t port);
// Length of the open file in milliseconds (0 while unknown).
uint32_t DhPlayGetFileTotalTime(int32_t port);
int32_t DhPlayPlaySound(int32_t port);
int32_t DhPlayStopSound();
int32_t DhPlaySetVolume(int32_t port, int32_t volume);
// The picture shown, as BMP (DH_PICTURE_BMP) or JPEG (DH_PICTURE_JPEG).
int32_t DhPlayCapturePicture(int32_t port, const char *fileName, int32_t format);

// Inspection for tests: the speed step of a port or of a playback handle of dhnet.h (-4 = 1/16 ..
// 4 = 16 times), 0 for an unknown one; whether a port plays sound.
int32_t dhPlaySpeedStep(int32_t port);
int32_t dhNetPlaybackSpeedStep(int64_t handle);
int32_t dhPlaySoundOpen(int32_t port);
