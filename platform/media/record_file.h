#pragma once

// Our own record file (.lf/.rf): a 64-byte header, the frame units as they arrived, and an
// index of the key frames at the end. The byte layout is documented in kxplay.h.
// A file cut off while recording (no index, zero times in the header) stays readable: the
// reader scans its frames.

#include "kx_frame.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace kxmedia {

constexpr char kRecordFileMagic[8] = {'V', 'O', 'V', 'I', 'R', 'e', 'v', 'u'};
constexpr char kRecordIndexMagic[4] = {'K', 'X', 'I', 'X'};
constexpr uint32_t kRecordFileVersion = 1;
constexpr uint32_t kRecordHeaderSize = 64;

#pragma pack(push, 1)
struct RecordFileHeader {
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    int64_t beginUs;
    int64_t endUs;
    uint64_t indexOffset;
    uint32_t frameCount;
    Codec codec;
    uint8_t fps;
    uint16_t width;
    uint16_t height;
    uint8_t reserved[14];
};
struct RecordIndexEntry {
    int64_t timeUs;
    uint64_t offset;
};
#pragma pack(pop)
static_assert(sizeof(RecordFileHeader) == 64, "record file header layout");
static_assert(offsetof(RecordFileHeader, indexOffset) == 32, "record file header layout");
static_assert(offsetof(RecordFileHeader, codec) == 44, "record file header layout");
static_assert(sizeof(RecordIndexEntry) == 16, "record index layout");

// True when the first bytes of a file are our record file magic.
bool isRecordFileStart(const QByteArray &firstBytes);
// True when a file starts with a frame unit: a stream of frame units without our file header.
bool isFrameStreamStart(const QByteArray &firstBytes);

class RecordFileWriter {
public:
    RecordFileWriter() = default;
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter &) = delete;
    RecordFileWriter &operator=(const RecordFileWriter &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    // One complete frame unit (header + payload). False on a malformed frame or a write error.
    bool write(const uint8_t *frame, size_t length);
    // Writes the index and the final header. False when a write failed.
    bool close();
    qint64 bytesWritten() const { return m_bytes; }
    int64_t beginUs() const { return m_header.beginUs; }
    int64_t endUs() const { return m_header.endUs; }
    uint32_t frameCount() const { return m_header.frameCount; }

private:
    QFile m_file;
    RecordFileHeader m_header{};
    std::vector<RecordIndexEntry> m_index;
    qint64 m_bytes = 0;
    bool m_failed = false;
    bool m_timed = false;  // a picture set the span (sound sent ahead of its picture does not)
};

// Where each frame of a record file lies; built by RecordFileIndex::scan.
struct RecordFrameRef {
    uint64_t offset;
    uint32_t length;  // header + payload
    int64_t timeUs;
    FrameKind kind;
};

struct RecordFileIndex {
    RecordFileHeader header{};
    std::vector<RecordFrameRef> frames;
    int64_t beginUs = 0;
    int64_t endUs = 0;
    // Reads the header and walks the frames; stops at the first malformed or truncated frame.
    // A bare stream of frame units is read as a record file without header and index.
    // Answers false when the file is neither.
    bool scan(QFile &file);
};

}  // namespace kxmedia
