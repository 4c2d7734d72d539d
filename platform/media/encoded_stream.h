#pragma once

// Real encoded video for the simulated world: a short loop of frames encoded once per
// stream description with libavcodec and cached for the whole process.

#include "kx_frame.h"

#include <QString>

#include <memory>
#include <vector>

namespace kxmedia {

struct StreamSpec {
    QString label;  // drawn into every picture (device and channel name)
    int width = 704;
    int height = 576;
    int fps = 25;
    Codec codec = Codec::H264;
    int loopSeconds = 4;  // length of the encoded loop; one key frame per second
    bool operator==(const StreamSpec &o) const
    {
        return label == o.label && width == o.width && height == o.height && fps == o.fps &&
               codec == o.codec && loopSeconds == o.loopSeconds;
    }
};

struct EncodedFrame {
    bool key = false;
    std::vector<uint8_t> data;  // Annex B access unit, parameter sets in front of key frames
};

// One encoded loop. Frame i of the loop shows the label and a clock; the sender stamps
// the wall-clock time into the header, so the loop can be replayed for any time span.
struct EncodedClip {
    StreamSpec spec;
    std::vector<EncodedFrame> frames;
};

// One stream description's loop, read frame by frame from its start while the rest of it is still
// being encoded: a live sender sends the first pictures as soon as they are out, as a camera does,
// instead of waiting for the whole loop (seconds of encoding on a busy machine). Frames are encoded
// in order as far as a reader asks; encodedClip() shares the encoder and the frames. Thread-safe.
class LoopFrames {
public:
    ~LoopFrames();
    LoopFrames(const LoopFrames &) = delete;
    LoopFrames &operator=(const LoopFrames &) = delete;

    const StreamSpec &spec() const { return m_spec; }
    // Frame `index` counted from the loop's first frame (wrapping at the loop's end) with its header
    // (packFrame); encodes up to it first. Empty when the encoder failed.
    std::vector<uint8_t> pack(size_t index, int64_t timestampMs, uint32_t sequence);
    // The whole loop once encoded to its end; null when the encoder failed.
    std::shared_ptr<const EncodedClip> whole();
    // How many frames are encoded so far.
    size_t framesOut() const;

private:
    class Encoder;
    explicit LoopFrames(const StreamSpec &spec);
    friend std::shared_ptr<LoopFrames> loopFrames(const StreamSpec &spec);

    const StreamSpec m_spec;
    std::unique_ptr<Encoder> m_encoder;
};

// The loop of a stream description, made once per process (thread-safe); its encoder is open and
// nothing is encoded yet. Null when the encoder is unavailable or the description is unusable.
std::shared_ptr<LoopFrames> loopFrames(const StreamSpec &spec);

// The whole loop: encodes it on first request (thread-safe), then answers the cached clip. Null
// when the encoder is unavailable or the stream description is unusable.
std::shared_ptr<const EncodedClip> encodedClip(const StreamSpec &spec);

// Builds header + payload for frame `index` of the clip with the given time and sequence.
std::vector<uint8_t> packFrame(const EncodedClip &clip, size_t index, int64_t timestampMs, uint32_t sequence);

}  // namespace kxmedia
