#pragma once

// Writes the frame units of a stream to a file: our own record file, or a container file
// (.mp4/.avi) from its first key frame on. Used by local recording and by file conversion.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kxmedia {
class ContainerWriter;
class RecordFileWriter;
}  // namespace kxmedia

namespace kxplay {

class LocalRecorder {
public:
    LocalRecorder();
    ~LocalRecorder();

    bool openFile(const QString &path);
    // The stream has sound of this codec and rate (kxmedia::Codec): a container file gets a track for it.
    void expectAudio(int codec, int rate);
    qint64 bytes() const;
    bool hasStarted() const;
    // Own record files exist from the start; a container file from its first key frame.
    bool created() const;
    // False when a write failed.
    bool write(const uint8_t *frame, size_t size);
    bool closeFile();

    QString picture;  // cover picture written with the first picture of the file
    int64_t maxBytes = 0;
    bool full = false;
    bool coverPending = false;
    uint64_t begin = 0, end = 0;

private:
    std::unique_ptr<kxmedia::RecordFileWriter> m_own;
    std::unique_ptr<kxmedia::ContainerWriter> m_mux;
};

}  // namespace kxplay
