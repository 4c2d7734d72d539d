// Local recording of the stream a player instance plays.

#include "play_recorder.h"

#include "local_recorder.h"
#include "play_sound.h"
#include "play_util.h"

namespace kxplay {

PlayRecorder::PlayRecorder(int kind, const PlaySound &sound) : m_kind(kind), m_sound(sound) {}

PlayRecorder::~PlayRecorder() = default;

int PlayRecorder::start(const QString &file, const QString &picture, int maxMB)
{
    if (file.isEmpty() || m_kind == KXPLAY_KIND_SYNC || m_kind == KXPLAY_KIND_TALK)
        return KXPLAY_ERR_FAIL;
    if (!picture.isEmpty() && imageFormatFor(picture).isEmpty())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_recMutex);
    // A recording whose writing failed also counts until stop or close removes it, so a new start
    // is refused before that.
    if (m_recorder)
        return KXPLAY_ERR_FAIL;
    auto rec = std::make_unique<LocalRecorder>();
    if (!rec->openFile(file))
        return KXPLAY_ERR_FAIL;
    // A negative codec means that none is known, and the recorder is then told of no sound.
    if (m_sound.audioCodec() >= 0)
        rec->expectAudio(m_sound.audioCodec(), m_sound.audioRate());
    rec->picture = picture;
    rec->coverPending = !picture.isEmpty();
    // Widened before multiplying, as 4096 MB would already overflow an int. 100 gives 104857600
    // bytes; zero and negative values both give 0.
    rec->maxBytes = maxMB > 0 ? int64_t(maxMB) * 1024 * 1024 : 0;
    m_recorder = std::move(rec);
    return KXPLAY_OK;
}

int PlayRecorder::stop(uint64_t *begin, uint64_t *end)
{
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return KXPLAY_ERR_FAIL;
    // Closed first, then the range is read, then the object is destroyed. Either pointer may be
    // null.
    m_recorder->closeFile();
    if (begin)
        *begin = m_recorder->begin;
    if (end)
        *end = m_recorder->end;
    m_recorder.reset();
    return KXPLAY_OK;
}

int PlayRecorder::switchTo(const QString &file)
{
    if (file.isEmpty())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return KXPLAY_ERR_FAIL;
    // The next file is opened while the current one is still in place, and the lock keeps write
    // out until the exchange is done, so no unit falls between the two. The size limit is carried
    // over; the cover path is not.
    auto next = std::make_unique<LocalRecorder>();
    if (!next->openFile(file))
        return KXPLAY_ERR_FAIL;  // the current file goes on
    next->maxBytes = m_recorder->maxBytes;
    if (m_sound.audioCodec() >= 0)
        next->expectAudio(m_sound.audioCodec(), m_sound.audioRate());
    m_recorder->closeFile();
    m_recorder = std::move(next);
    return KXPLAY_OK;
}

int PlayRecorder::write(const uint8_t *unit, size_t size)
{
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return 0;
    // Must be read before the write, which may itself create the file; afterwards a failure to
    // create could not be told from a failure to write.
    const bool started = m_recorder->created();
    if (m_recorder->write(unit, size))
        return 0;
    // Keep what was written readable and stop writing.
    m_recorder->closeFile();
    // The recorder object stays in place after the failure, so stop can still report the begin and
    // end of what was written.
    m_recorder->full = true;
    // A container file is only created with its first key frame.
    return started ? KXPLAY_MSG_FILE_WRITE_FAILED : KXPLAY_MSG_FILE_CREATE_FAILED;
}

QString PlayRecorder::takePendingCover()
{
    std::lock_guard<std::mutex> lock(m_recMutex);
    // The request stays pending until the file has started, so a recording waiting for its first
    // key frame gets no cover yet.
    if (!m_recorder || !m_recorder->coverPending || !m_recorder->hasStarted())
        return QString();
    m_recorder->coverPending = false;
    return m_recorder->picture;
}

// Unlike stop, this accepts that nothing is being recorded and reports no range.
void PlayRecorder::close()
{
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (m_recorder)
        m_recorder->closeFile();
    m_recorder.reset();
}

}  // namespace kxplay
