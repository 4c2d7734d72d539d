// Snapshots and local recording of the stream being played.

#include "play_instance.h"

#include "local_recorder.h"
#include "play_util.h"
#include "video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QImage>

namespace kxplay {

// ---------------------------------------------------------------------------------------------
// Pictures and recording

int PlayInstance::capture(const QString &path)
{
    const QByteArray format = imageFormatFor(path);
    if (format.isEmpty())
        return KXPLAY_ERR_FAIL;
    AVFrame *copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lastPicture && m_lastPicture->data[0])
            copy = av_frame_clone(m_lastPicture);
    }
    if (!copy)
        return KXPLAY_ERR_FAIL;
    kxmedia::PictureConverter converter;
    const QImage image = converter.toImage(copy, QSize());
    av_frame_free(&copy);
    if (image.isNull())
        return KXPLAY_ERR_FAIL;
    return image.save(path, format.constData(), format == "JPG" ? 90 : -1) ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

int PlayInstance::startRecord(const QString &file, const QString &picture, int maxMB)
{
    if (file.isEmpty() || m_kind == KXPLAY_KIND_SYNC || m_kind == KXPLAY_KIND_TALK)
        return KXPLAY_ERR_FAIL;
    if (!picture.isEmpty() && imageFormatFor(picture).isEmpty())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (m_recorder)
        return KXPLAY_ERR_FAIL;
    auto rec = std::make_unique<LocalRecorder>();
    if (!rec->openFile(file))
        return KXPLAY_ERR_FAIL;
    if (m_audioCodec >= 0)
        rec->expectAudio(m_audioCodec.load(), m_audioRate.load());
    rec->picture = picture;
    rec->coverPending = !picture.isEmpty();
    rec->maxBytes = maxMB > 0 ? int64_t(maxMB) * 1024 * 1024 : 0;
    m_recorder = std::move(rec);
    return KXPLAY_OK;
}

int PlayInstance::stopRecord(uint64_t *begin, uint64_t *end)
{
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return KXPLAY_ERR_FAIL;
    m_recorder->closeFile();
    if (begin)
        *begin = m_recorder->begin;
    if (end)
        *end = m_recorder->end;
    m_recorder.reset();
    return KXPLAY_OK;
}

int PlayInstance::switchRecord(const QString &file)
{
    if (file.isEmpty())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return KXPLAY_ERR_FAIL;
    auto next = std::make_unique<LocalRecorder>();
    if (!next->openFile(file))
        return KXPLAY_ERR_FAIL;  // the current file goes on
    next->maxBytes = m_recorder->maxBytes;
    if (m_audioCodec >= 0)
        next->expectAudio(m_audioCodec.load(), m_audioRate.load());
    m_recorder->closeFile();
    m_recorder = std::move(next);
    return KXPLAY_OK;
}

void PlayInstance::recordFrame(const uint8_t *unit, size_t size)
{
    bool failed = false;
    bool started = true;
    {
        std::lock_guard<std::mutex> lock(m_recMutex);
        if (!m_recorder)
            return;
        started = m_recorder->created();
        if (!m_recorder->write(unit, size)) {
            // Keep what was written readable and stop writing.
            m_recorder->closeFile();
            m_recorder->full = true;
            failed = true;
        }
    }
    // A container file is only created with its first key frame.
    if (failed)
        sendMessage(started ? KXPLAY_MSG_FILE_WRITE_FAILED : KXPLAY_MSG_FILE_CREATE_FAILED);
}

}  // namespace kxplay
