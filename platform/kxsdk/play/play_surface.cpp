// The window a player instance draws in.

#include "play_surface.h"

namespace kxplay {

int PlaySurface::setWindow(KXPlayWindowId window, bool disableHardwareDecode)
{
    // These two kinds take no window, so a real one is refused, while 0 succeeds because there is
    // nothing to let go.
    if (m_kind == KXPLAY_KIND_SYNC || m_kind == KXPLAY_KIND_TALK)
        return window ? KXPLAY_ERR_FAIL : KXPLAY_OK;
    std::shared_ptr<RenderSink> old, sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_disableHwDecode = disableHardwareDecode;
        // The same window again keeps its sink and surface; only the decode flag above changes.
        if (window == m_window && (m_sink || !window))
            return KXPLAY_OK;
        old = std::move(m_sink);
        m_window = window;
        if (window) {
            m_sink = std::make_shared<RenderSink>();
            m_sink->proportion = m_proportion;
            m_sink->fisheyeMode = m_fisheyeMode;
            // The loading picture outlives a change of window. The old sink may still be in use
            // elsewhere, so its lock is needed; the new one is not shared yet.
            if (old) {
                std::lock_guard<std::mutex> sinkLock(old->mutex);
                m_sink->loadingPicture = old->loadingPicture;
            }
            sink = m_sink;
        }
    }
    // Both calls wait until m_mutex is free, because on the GUI thread they delete or make the
    // surface at once. From another thread they are queued, so the old surface goes before the new
    // one comes.
    if (old)
        detachSurface(old);
    if (sink)
        attachSurface(sink, window);
    return KXPLAY_OK;
}

int PlaySurface::setProportion(int code)
{
    // An unknown code falls back to filling the window instead of failing.
    if (code < 0 || code > 3)
        code = KXPLAY_PROPORTION_FULL_WINDOW;
    std::shared_ptr<RenderSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_proportion = code;
        sink = m_sink;
    }
    // The sink's own lock is taken only after m_mutex is released; the shared pointer copied above
    // keeps the sink alive meanwhile.
    if (sink) {
        {
            std::lock_guard<std::mutex> lock(sink->mutex);
            sink->proportion = code;
        }
        requestRepaint(sink);
    }
    return KXPLAY_OK;
}

int PlaySurface::setFisheyeMode(int mode)
{
    if (mode < 0)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fisheyeMode = mode;
    if (m_sink)
        m_sink->fisheyeMode = mode;
    return KXPLAY_OK;
}

void PlaySurface::read(std::shared_ptr<RenderSink> *sink, int *proportion, bool *fisheye) const
{
    // One lock covers all three values, so a picture is never presented with the sink of one
    // window and the settings of another moment.
    std::lock_guard<std::mutex> lock(m_mutex);
    *sink = m_sink;
    *proportion = m_proportion;
    *fisheye = m_fisheyeMode != 0;
}

std::shared_ptr<RenderSink> PlaySurface::sink() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sink;
}

bool PlaySurface::hardwareDecodeRefused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_disableHwDecode;
}

std::shared_ptr<RenderSink> PlaySurface::release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = 0;
    // The move leaves m_sink null, so a later setWindow starts with a fresh sink.
    return std::move(m_sink);
}

}  // namespace kxplay
