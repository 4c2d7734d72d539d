#pragma once

// What the caller's draw callback draws over a player instance's pictures: lines, texts and
// pictures in the colour last set, gathered for the picture being presented, and the pictures the
// caller uploaded to draw (bounded in size before they are decoded). Its state has a mutex of its
// own: the caller's thread adds, the player thread takes.

#include "kxplay.h"
#include "render_sink.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace kxplay {

class PlayOverlays {
public:
    void setColor(const KXPlayColor &color);
    int addOverlay(OverlayOp op);
    // An uploaded picture's id, or 0 when it is not a picture within the limits.
    int64_t uploadPicture(const void *data, int length);
    int drawPicture(int64_t id, const KXPlayRectF &rect, float alpha);
    int deletePicture(int64_t id);

    // Before the draw callback runs for a picture; then what it added, taken once.
    void clearPending();
    std::vector<OverlayOp> takePending();

private:
    std::mutex m_mutex;
    KXPlayColor m_color{1.0f, 0.0f, 0.0f};
    std::vector<OverlayOp> m_pendingOps;
    std::map<int64_t, QImage> m_pictures;
    int64_t m_nextPictureId = 1;
};

}  // namespace kxplay
