#pragma once

// Writes frame units into an .mp4 or .avi file with libavformat, without re-encoding.
// The file starts at the first key frame; its begin time goes into the "comment" tag
// ("KXT:<microseconds>") so our reader gives the frames their times back. Every frame is on disk
// when write() returns (MP4 as one fragment per frame), so a process killed before close() leaves
// a file that still reads up to its last frame.
// Sound goes in as a second track when the file is to have one (declared with expectAudio, or met
// before the first key frame): an .avi keeps G.711 and AAC as they are; an .mp4 takes AAC as it is
// and G.711 encoded to AAC (the MP4 family has no G.711 of its own that players read).

#include "kx_frame.h"

#include <deque>
#include <memory>
#include <vector>

#include <QString>

#include <cstdint>

struct AVFormatContext;
struct AVPacket;

namespace kxmedia {

class AudioDecoder;
class AudioEncoder;

class ContainerWriter {
public:
    ContainerWriter();
    ~ContainerWriter();
    ContainerWriter(const ContainerWriter &) = delete;
    ContainerWriter &operator=(const ContainerWriter &) = delete;

    // True when the extension names a container this writer makes (.mp4, .avi).
    static bool handlesPath(const QString &path);

    // Remembers the target; the file is created with the first video key frame.
    bool open(const QString &path);
    bool isOpen() const { return !m_path.isEmpty(); }
    bool started() const { return m_fmt != nullptr; }
    // The file will have a sound track of this codec and rate (before the first key frame only).
    void expectAudio(Codec codec, int rate);
    // One frame unit; frames before the first key frame are skipped (true), as is audio of another
    // codec or rate than the track's, or of a time before the file's start.
    // False on a malformed frame or a write error.
    bool write(const uint8_t *frame, size_t length);
    // Finishes the file. False when it was never started or a write failed.
    bool close();
    qint64 bytesWritten() const { return m_bytes; }
    int64_t beginUs() const { return m_beginUs; }
    int64_t endUs() const { return m_endUs; }

private:
    bool start(const KxFrameHeader &h, const uint8_t *payload, size_t size);
    bool addAudioStream();
    bool writeAudio(const KxFrameHeader &h, const uint8_t *payload);
    bool putAacFrames(const std::vector<std::vector<uint8_t>> &frames, bool last);
    bool finishTranscode();
    bool fillAviGap(int64_t at);
    bool writeEarlyAudio(int64_t beginUs);
    bool writePacket(int stream, const uint8_t *data, size_t size, int64_t pts, int64_t duration, bool key);

    QString m_path;
    AVFormatContext *m_fmt = nullptr;
    AVPacket *m_packet = nullptr;
    bool m_avi = false;
    bool m_failed = false;
    Codec m_codec = Codec::H264;
    int m_fps = 25;
    int64_t m_beginUs = 0, m_endUs = 0, m_lastPts = -1;
    qint64 m_bytes = 0;
    // Sound track: -1 none; its codec and rate in our frames, and what the file holds.
    int m_audioStream = -1;
    bool m_wantAudio = false;
    Codec m_audioCodec = Codec::G711A;
    int m_audioRate = 8000;
    bool m_transcode = false;  // G.711 into an .mp4: decoded and encoded to AAC
    int64_t m_audioNextPts = -1;
    int64_t m_audioInPts = -1;  // transcoding: the next sample the coder takes
    int m_primingLeft = 0;      // transcoding: samples of the coder's priming still to leave out
    std::unique_ptr<AudioDecoder> m_audioDecoder;
    std::unique_ptr<AudioEncoder> m_audioEncoder;
    // Sound frames that came before the first key frame (at most about the last 2.5 s of 40 ms).
    static constexpr size_t kMaxEarlyAudio = 64;
    std::deque<std::vector<uint8_t>> m_earlyAudio;
};

}  // namespace kxmedia
