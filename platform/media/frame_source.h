#pragma once

// Reading frames back from files: our own record files and .mp4/.avi files with H.264/H.265
// video. Every frame comes out as a frame unit (kx_frame.h) with its time, so the player treats
// files and network streams alike; a container's sound track (mono AAC LC or G.711) comes out
// as audio frames in file order, timed on the pictures' time line.

#include "kx_frame.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kxmedia {

enum class OpenResult : int {
    Ok = 0,
    NotFound = -2,
    AccessError = -3,  // unreadable, or no playable content
    NeedPassword = -4,
    ForeignMp4 = -5,
    UnknownMp4 = -6,  // an MP4 without a decodable video track
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Opens a file by its content (not its extension).
    static std::unique_ptr<FrameSource> open(const QString &path, OpenResult *result);

    // Time of the first and last video frame, microseconds since the epoch.
    virtual int64_t beginUs() const = 0;
    virtual int64_t endUs() const = 0;
    virtual Codec videoCodec() const = 0;
    virtual int fps() const = 0;
    virtual int keyFrameCount() const = 0;
    // Position of the reading, 0..1 (for progress reports).
    virtual double progress() const = 0;

    // Next frame unit in file order; false at the end or on a read error.
    virtual bool readNext(std::vector<uint8_t> &frame) = 0;
    // Positions the reading at the key frame at or before `timeUs` (the first one when none).
    virtual bool seekToTime(int64_t timeUs) = 0;
    virtual bool seekToKeyFrame(int index) = 0;
};

}  // namespace kxmedia
