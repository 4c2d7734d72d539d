#pragma once

// Small helpers shared by the parts of a player instance.

#include "bounded_picture.h"
#include "kx_frame.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace kxplay {

constexpr int64_t kJumpUs = 2000000;  // a larger gap between frame and clock re-anchors the clock
using Clock = std::chrono::steady_clock;

// Reads the header of a frame unit; false when the unit is too short.
bool parseHeader(const std::vector<uint8_t> &frame, kxmedia::KxFrameHeader &h);
bool parseHeader(const uint8_t *frame, size_t size, kxmedia::KxFrameHeader &h);
// Writer format of a picture file by its suffix; empty when the suffix is not a picture's.
QByteArray imageFormatFor(const QString &path);
// Pictures handed to the player (the loading picture, overlay pictures): up to 64 MB of bytes,
// within the picture size limits of every decoded picture.
kxmedia::PictureLimits handedPictureLimits();
// Clock speed of a play mode code.
double speedOfMode(int mode);

// Joins a thread (a thread cannot join itself: it is let go instead; the API refuses such calls
// inside callbacks, so this never happens through it).
void joinThread(std::thread &t);

// Names the calling thread as tools (top, perf, the benchmark) show it.
void nameThisThread(const char *name);

// Streams that play now in this process (live, remote and file playback).
extern std::atomic<int> g_playingStreams;
// Up to this many streams playing, each live stream has a thread of its own and a large
// picture's decoder uses slice threads; with more, the decoding pool serves them.
constexpr int kFewStreams = 2;
// Decoder threads for a picture of `width` x `height` while `streams` streams play.
int decodeThreadsFor(int width, int height, int streams);

// Hardware decoders: at most the number the start-up allows (0, the default, decodes everything in
// software). A decoder that wants one takes a slot first and gives it back when it goes, or at once
// when no hardware device could be opened (it then decodes in software).
void setMaxHardwareDecoders(int count);
int maxHardwareDecoders();
bool takeHardwareDecoder();
void releaseHardwareDecoder();
int hardwareDecodersInUse();

}  // namespace kxplay
