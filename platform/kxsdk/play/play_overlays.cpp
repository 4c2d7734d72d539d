// What the caller's draw callback draws over a player instance's pictures.

#include "play_overlays.h"

#include "play_util.h"

#include <QColor>

namespace kxplay {

// Counts for what is added from now on; operations already pending keep the colour they were
// given.
void PlayOverlays::setColor(const KXPlayColor &color)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_color = color;
}

int PlayOverlays::addOverlay(OverlayOp op)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The colour last set replaces whatever op carried. The parts are bounded because
    // QColor::fromRgbF expects values from 0 to 1.
    op.color = QColor::fromRgbF(qBound(0.0f, m_color.red, 1.0f), qBound(0.0f, m_color.green, 1.0f),
                                qBound(0.0f, m_color.blue, 1.0f));
    // Bounds what one picture can gather. Operations beyond 1024 are left out, and the caller
    // still gets KXPLAY_OK.
    if (m_pendingOps.size() < 1024)
        m_pendingOps.push_back(std::move(op));
    return KXPLAY_OK;
}

int64_t PlayOverlays::uploadPicture(const void *data, int length)
{
    if (!data || length <= 0)
        return 0;
    // Decoded before the lock is taken, so a large picture does not hold up the player thread in
    // takePending.
    const QImage image = kxmedia::decodePicture(data, length, handedPictureLimits());
    if (image.isNull())
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t id = m_nextPictureId++;
    m_pictures.emplace(id, image);
    return id;
}

int PlayOverlays::drawPicture(int64_t id, const KXPlayRectF &rect, float alpha)
{
    // Copied out in a scope of its own, because addOverlay locks the same mutex, which is not
    // recursive. QImage shares its pixels, so the copy is cheap, and a pending operation outlives
    // deletePicture.
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pictures.find(id);
        if (it == m_pictures.end())
            return KXPLAY_ERR_FAIL;
        picture = it->second;
    }
    OverlayOp op;
    op.kind = OverlayOp::Picture;
    op.rect = QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
    op.picture = picture;
    // The fraction is cut off: 0.5 gives 127.
    op.alpha = int(qBound(0.0f, alpha, 1.0f) * 255.0f);
    return addOverlay(std::move(op));
}

int PlayOverlays::deletePicture(int64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictures.erase(id) ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

void PlayOverlays::clearPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingOps.clear();
}

std::vector<OverlayOp> PlayOverlays::takePending()
{
    std::vector<OverlayOp> overlays;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The swap leaves the pending list empty, so no operation is handed out twice.
    overlays.swap(m_pendingOps);
    return overlays;
}

}  // namespace kxplay
