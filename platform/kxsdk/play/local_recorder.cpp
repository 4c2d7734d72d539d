#include "local_recorder.h"

#include "container_writer.h"
#include "play_util.h"
#include "record_file.h"

#include <algorithm>

namespace kxplay {

LocalRecorder::LocalRecorder() = default;
LocalRecorder::~LocalRecorder() = default;

bool LocalRecorder::openFile(const QString &path)
{
    m_own.reset();
    m_mux.reset();
    full = false;
    if (kxmedia::ContainerWriter::handlesPath(path)) {
        m_mux = std::make_unique<kxmedia::ContainerWriter>();
        if (!m_mux->open(path)) {
            m_mux.reset();
            return false;
        }
        return true;
    }
    m_own = std::make_unique<kxmedia::RecordFileWriter>();
    if (!m_own->open(path)) {
        m_own.reset();
        return false;
    }
    return true;
}

qint64 LocalRecorder::bytes() const
{
    return m_own ? m_own->bytesWritten() : m_mux ? m_mux->bytesWritten() : 0;
}

void LocalRecorder::expectAudio(int codec, int rate)
{
    if (m_mux)
        m_mux->expectAudio(kxmedia::Codec(codec), rate);
}

bool LocalRecorder::hasStarted() const
{
    return m_own ? m_own->frameCount() > 0 : m_mux ? m_mux->started() : false;
}

bool LocalRecorder::created() const
{
    return m_own || (m_mux && m_mux->started());
}

bool LocalRecorder::write(const uint8_t *frame, size_t size)
{
    if (full || (!m_own && !m_mux))
        return true;
    kxmedia::KxFrameHeader h;
    if (!parseHeader(frame, size, h))
        return true;
    // A file starts with a key frame, so that it can be played from its start; sound met before
    // it tells a container file that it will have a sound track.
    if (!hasStarted() && h.kind != kxmedia::FrameKind::Key) {
        if (m_mux && h.kind == kxmedia::FrameKind::Audio)
            m_mux->write(frame, size);
        return true;
    }
    const bool ok = m_own ? m_own->write(frame, size) : m_mux->write(frame, size);
    if (!ok)
        return false;
    if (h.kind != kxmedia::FrameKind::Audio) {
        const uint64_t us = uint64_t(std::max<int64_t>(0, kxmedia::frameTimeUs(h.timestampMs)));
        if (!begin)
            begin = us;
        end = std::max(end, us);
    }
    if (maxBytes > 0 && bytes() >= maxBytes) {
        // The limit ends this file complete; the caller switches to a new one.
        closeFile();
        full = true;
    }
    return true;
}

bool LocalRecorder::closeFile()
{
    bool ok = true;
    if (m_own)
        ok = m_own->close();
    else if (m_mux)
        ok = m_mux->close();
    m_own.reset();
    m_mux.reset();
    return ok;
}

}  // namespace kxplay
