#pragma once

// Writes frame units into an .mp4 or .avi file with libavformat, without re-encoding.
// The file starts at the first key frame; its begin time goes into the "comment" tag
// ("KXT:<microseconds>") so our reader gives the frames their times back. Every frame is on disk
// when write() returns (MP4 as one fragment per frame), so a process killed before close() leaves
// a file that still reads up to its last frame.

#include "kx_frame.h"

#include <QString>

#include <cstdint>

struct AVFormatContext;
struct AVPacket;

namespace kxmedia {

class ContainerWriter {
public:
    ContainerWriter() = default;
    ~ContainerWriter();
    ContainerWriter(const ContainerWriter &) = delete;
    ContainerWriter &operator=(const ContainerWriter &) = delete;

    // True when the extension names a container this writer makes (.mp4, .avi).
    static bool handlesPath(const QString &path);

    // Remembers the target; the file is created with the first video key frame.
    bool open(const QString &path);
    bool isOpen() const { return !m_path.isEmpty(); }
    bool started() const { return m_fmt != nullptr; }
    // One frame unit; audio and frames before the first key frame are skipped (true).
    // False on a malformed frame or a write error.
    bool write(const uint8_t *frame, size_t length);
    // Finishes the file. False when it was never started or a write failed.
    bool close();
    qint64 bytesWritten() const { return m_bytes; }
    int64_t beginUs() const { return m_beginUs; }
    int64_t endUs() const { return m_endUs; }

private:
    bool start(const KxFrameHeader &h, const uint8_t *payload, size_t size);

    QString m_path;
    AVFormatContext *m_fmt = nullptr;
    AVPacket *m_packet = nullptr;
    bool m_avi = false;
    bool m_failed = false;
    Codec m_codec = Codec::H264;
    int m_fps = 25;
    int64_t m_beginUs = 0, m_endUs = 0, m_lastPts = -1;
    qint64 m_bytes = 0;
};

}  // namespace kxmedia
