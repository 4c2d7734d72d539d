#pragma once

// Frame units of an encoded test clip with running times, for the media tests.

#include "encoded_stream.h"

#include <QStandardPaths>
#include <QString>

#include <vector>

namespace mediatest {

// `count` frames of the clip from frame 0 on, timed from `startMs` at the clip's rate.
inline std::vector<std::vector<uint8_t>> clipFrames(const kxmedia::EncodedClip &clip, size_t count,
                                                    int64_t startMs)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(kxmedia::packFrame(clip, i % clip.frames.size(),
                                         startMs + int64_t(i) * 1000 / clip.spec.fps, uint32_t(i)));
    return out;
}

inline kxmedia::StreamSpec smallSpec(const QString &label, kxmedia::Codec codec = kxmedia::Codec::H264)
{
    kxmedia::StreamSpec s;
    s.label = label;
    s.width = 320;
    s.height = 240;
    s.fps = 25;
    s.codec = codec;
    s.loopSeconds = 2;
    return s;
}

inline QString ffprobePath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
}

}  // namespace mediatest
