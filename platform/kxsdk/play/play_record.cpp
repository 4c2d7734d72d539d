// Snapshots of the stream being played, and the instance's side of its local recording.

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
    // The format comes from the path and is settled first, so an unsupported name fails before a
    // picture is cloned.
    const QByteArray format = imageFormatFor(path);
    if (format.isEmpty())
        return KXPLAY_ERR_FAIL;
    AVFrame *copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The clone is a new reference to the same pixel buffers, so the lock is held briefly and
        // the slow conversion and saving run without it, even if the player thread replaces
        // m_lastPicture meanwhile.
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
    // A quality of -1 leaves the choice to Qt for formats other than JPG.
    return image.save(path, format.constData(), format == "JPG" ? 90 : -1) ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

void PlayInstance::recordFrame(const uint8_t *unit, size_t size)
{
    // The message goes out after write has returned and released the recorder's mutex.
    if (const int message = m_record.write(unit, size))
        sendMessage(message);
}

}  // namespace kxplay
