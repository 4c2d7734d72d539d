// What a record file holds: its frames, whether every video frame of it decodes, as a player
// reading the file from its start would decode them, and what its sound says (the tone it carries).
#pragma once

#include "media/audio_codec.h"
#include "media/record_file.h"
#include "media/video_decoder.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace recordtest {

// Every frame of a record file: how many there are and whether each video frame decodes.
struct FileCheck {
    int frames = 0;
    int decoded = 0;
    int videoFrames = 0;
    qint64 beginUs = 0;
    qint64 endUs = 0;
    // The sound track: its frames, how many decoded, its codec and rate (of the first frame), the
    // length of what it decodes to and the frequency of the tone heard in it (0: silence or none).
    int audioFrames = 0;
    int audioDecoded = 0;
    int audioCodec = -1;
    int audioRate = 0;
    qint64 audioMs = 0;
    double toneHz = 0;
};

inline FileCheck checkRecordFile(const QString &path)
{
    FileCheck out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    kxmedia::RecordFileIndex index;
    if (!index.scan(file))
        return out;
    out.frames = int(index.frames.size());
    out.beginUs = index.beginUs;
    out.endUs = index.endUs;
    // A decoder answers a picture for each unit after the first one it was given (at most a frame of
    // delay): every unit counts as played when the decoder takes all of them without an error.
    std::unique_ptr<kxmedia::VideoDecoder> decoder;
    kxmedia::AudioDecoder sound;
    std::vector<int16_t> samples;
    for (const kxmedia::RecordFrameRef &ref : index.frames) {
        file.seek(qint64(ref.offset));
        const QByteArray bytes = file.read(ref.length);
        kxmedia::KxFrameHeader header{};
        if (bytes.size() < int(sizeof header))
            continue;
        std::memcpy(&header, bytes.constData(), sizeof header);
        const auto *payload = reinterpret_cast<const uint8_t *>(bytes.constData()) + sizeof header;
        if (ref.kind == kxmedia::FrameKind::Audio) {
            if (out.audioFrames++ == 0) {
                out.audioCodec = int(header.codec);
                out.audioRate = kxmedia::audioRateOf(header);
            }
            // One track of one codec and rate is what a player hears through.
            if (int(header.codec) == out.audioCodec && kxmedia::audioRateOf(header) == out.audioRate &&
                header.payloadSize <= size_t(bytes.size()) - sizeof header &&
                sound.decode(header.codec, out.audioRate, payload, header.payloadSize, samples))
                ++out.audioDecoded;
            continue;
        }
        if (!decoder)
            decoder.reset(new kxmedia::VideoDecoder(header.codec));
        ++out.videoFrames;
        const int r = decoder->decode(payload, header.payloadSize, ref.timeUs);
        if (r >= 0)
            ++out.decoded;
    }
    if (out.audioRate > 0) {
        out.audioMs = qint64(samples.size()) * 1000 / out.audioRate;
        // The coder's first quarter second (AAC's priming, a tone still rising) is not measured.
        const size_t skip = std::min(samples.size(), size_t(out.audioRate / 4));
        out.toneHz = kxmedia::toneFrequency(samples.data() + skip, samples.size() - skip, out.audioRate);
    }
    return out;
}

}  // namespace recordtest
