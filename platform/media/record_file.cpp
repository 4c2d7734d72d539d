/*
 * Writes record files frame by frame and finds the frames again by walking them. The writer puts
 * down a provisional header, appends valid frame units while gathering time span and key frame
 * positions in memory, and on closing adds the index and rewrites the header. The scan steps from
 * one frame header to the next by payload size and needs the index only to know where the frames
 * end, so a file that was never closed still reads.
 */
#include "record_file.h"

#include <cstring>

namespace kxmedia {

bool isRecordFileStart(const QByteArray &firstBytes)
{
    return firstBytes.size() >= 8 && std::memcmp(firstBytes.constData(), kRecordFileMagic, 8) == 0;
}

bool isFrameStreamStart(const QByteArray &firstBytes)
{
    if (firstBytes.size() < 5)
        return false;
    uint32_t magic = 0;
    std::memcpy(&magic, firstBytes.constData(), sizeof magic);
    return magic == kFrameMagic && uint8_t(firstBytes.at(4)) == 1;
}

// Finishes a file still open. The result is dropped here, so a caller that must learn of a failure
// calls close() itself.
RecordFileWriter::~RecordFileWriter()
{
    close();
}

bool RecordFileWriter::open(const QString &path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_header = RecordFileHeader{};
    std::memcpy(m_header.magic, kRecordFileMagic, 8);
    m_header.version = kRecordFileVersion;
    m_header.headerSize = kRecordHeaderSize;
    m_index.clear();
    m_failed = false;
    // Until close() rewrites it, this header has indexOffset 0, which scan() takes as no index
    // because it is below headerSize, and so reads frames up to the file's end.
    m_bytes = m_file.write(reinterpret_cast<const char *>(&m_header), sizeof m_header);
    if (m_bytes != qint64(sizeof m_header)) {
        m_file.close();
        return false;
    }
    return true;
}

bool RecordFileWriter::write(const uint8_t *frame, size_t length)
{
    if (!m_file.isOpen() || m_failed || !isValidFrame(frame, length))
        return false;
    KxFrameHeader h;
    std::memcpy(&h, frame, sizeof h);
    const int64_t timeUs = frameTimeUs(h.timestampMs);
    const qint64 offset = m_bytes;
    if (m_file.write(reinterpret_cast<const char *>(frame), qint64(length)) != qint64(length)) {
        // Part of the frame may already be in the file, so m_bytes no longer tells where it ends;
        // the flag refuses further frames and makes close() leave out the index.
        m_failed = true;
        return false;
    }
    m_bytes += qint64(length);
    if (h.kind != FrameKind::Audio) {
        if (!m_timed || timeUs < m_header.beginUs)
            m_header.beginUs = timeUs;
        if (!m_timed || timeUs > m_header.endUs)
            m_header.endUs = timeUs;
        m_timed = true;
    }
    ++m_header.frameCount;
    if (h.kind == FrameKind::Key) {
        m_index.push_back(RecordIndexEntry{timeUs, uint64_t(offset)});
        // Each key frame overwrites these, so the header describes the last one.
        m_header.codec = h.codec;
        m_header.fps = h.fps;
        m_header.width = h.width;
        m_header.height = h.height;
    }
    return true;
}

bool RecordFileWriter::close()
{
    if (!m_file.isOpen())
        return !m_failed;
    bool ok = !m_failed;
    if (ok) {
        // With one key frame of 100 payload bytes, the frame takes 132 bytes from offset 64, the
        // index starts at 196 and the file ends at 220, after 4 + 4 + 16 bytes.
        m_header.indexOffset = uint64_t(m_bytes);
        const uint32_t count = uint32_t(m_index.size());
        ok = m_file.write(kRecordIndexMagic, 4) == 4 &&
             m_file.write(reinterpret_cast<const char *>(&count), 4) == 4 &&
             (m_index.empty() || m_file.write(reinterpret_cast<const char *>(m_index.data()),
                                              qint64(m_index.size() * sizeof(RecordIndexEntry))) ==
                                     qint64(m_index.size() * sizeof(RecordIndexEntry)));
        // The header goes last, so it points to an index only once that index was written.
        ok = ok && m_file.seek(0) &&
             m_file.write(reinterpret_cast<const char *>(&m_header), sizeof m_header) ==
                 qint64(sizeof m_header);
    }
    // Flushing comes first in the expression so that it runs even when ok is already false.
    ok = m_file.flush() && ok;
    m_file.close();
    return ok;
}

bool RecordFileIndex::scan(QFile &file)
{
    frames.clear();
    beginUs = endUs = 0;
    const qint64 fileSize = file.size();
    if (!file.seek(0))
        return false;
    const bool bare = isFrameStreamStart(file.peek(8));
    uint64_t end = uint64_t(fileSize);
    uint64_t pos = 0;
    if (bare) {
        // A bare stream of frame units, as a device's download delivers it: no header and no index.
        // The stream's codec and picture come from its first video frame.
        header = RecordFileHeader{};
        std::memcpy(header.magic, kRecordFileMagic, 8);
        header.version = kRecordFileVersion;
    } else {
        if (fileSize < qint64(sizeof header) ||
            file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
            return false;
        if (std::memcmp(header.magic, kRecordFileMagic, 8) != 0 || header.headerSize < sizeof header ||
            header.headerSize > uint64_t(fileSize))
            return false;
        // Frames end where the index begins; a cut-off file has no index.
        if (header.indexOffset >= header.headerSize && header.indexOffset <= uint64_t(fileSize))
            end = header.indexOffset;
        // Going by the stored size, a header longer than 64 bytes still leads to the first frame.
        pos = header.headerSize;
    }
    bool first = true;
    while (pos + sizeof(KxFrameHeader) <= end) {
        KxFrameHeader h;
        if (!file.seek(qint64(pos)) || file.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h))
            break;
        if (h.magic != kFrameMagic || h.version != 1)
            break;
        const uint64_t length = sizeof h + uint64_t(h.payloadSize);
        if (pos + length > end)
            break;  // truncated last frame
        const int64_t timeUs = frameTimeUs(h.timestampMs);
        frames.push_back(RecordFrameRef{pos, uint32_t(length), timeUs, h.kind});
        // Sound leaves `first` set, so audio ahead of the pictures neither starts the time span
        // nor sets a bare stream's codec.
        if (h.kind != FrameKind::Audio) {
            if (bare && first) {
                header.codec = h.codec;
                header.fps = h.fps;
                header.width = h.width;
                header.height = h.height;
            }
            if (first || timeUs < beginUs)
                beginUs = timeUs;
            if (first || timeUs > endUs)
                endUs = timeUs;
            first = false;
        }
        pos += length;
    }
    // A damaged tail still counts as success, as does a file without frames, which leaves the list
    // empty and both times 0.
    return true;
}

}  // namespace kxmedia
