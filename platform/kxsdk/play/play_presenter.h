#pragma once

// What a player instance does with each picture it presents: the caller's picture callbacks (the
// zoom information, the decoded frame, a still every 200 ms), the overlays its draw callback adds,
// the cover picture of a recording, and the hand-over to the pane's surface. Player thread (or a
// pool worker serving the instance) only; handed the instance's callback gate, overlays and
// recording.

#include "base/callback_gate.h"
#include "kxplay.h"
#include "picture_scaler.h"
#include "render_sink.h"

#include <QRect>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace kxmedia {
class PictureConverter;
}  // namespace kxmedia

namespace kxplay {

class PlayOverlays;
class PlayRecorder;

class PlayPresenter {
public:
    // What presenting a picture needs, read by the instance under its lock in one go.
    struct PictureState {
        std::shared_ptr<RenderSink> sink;
        QRect view;
        int proportion = 0;
        bool zoomDirty = false, firstFrame = false, fisheye = false;
        kxbase::RegisteredCallback<KXPlayZoomCallback> zoom;
        kxbase::RegisteredCallback<KXPlayDrawCallback> draw;
        kxbase::RegisteredCallback<KXPlayPictureCallback> picture;
        kxbase::RegisteredCallback<KXPlayDecodedFrameCallback> decoded;
    };

    PlayPresenter(kxbase::CallbackGate &gate, PlayOverlays &overlays, PlayRecorder &recorder);
    ~PlayPresenter();

    void runPictureCallbacks(const AVFrame *pic, int64_t timeUs, const PictureState &st);
    // The overlays the draw callback (given `player`) adds for this picture.
    std::vector<OverlayOp> collectOverlays(const PictureState &st, KXPlayHandle player);
    void saveCoverPicture(const AVFrame *pic);
    void handOver(const AVFrame *pic, const PictureState &st, std::vector<OverlayOp> overlays);

private:
    void sendStill(const AVFrame *pic, int64_t timeUs, const PictureState &st);
    kxmedia::PictureConverter &converter();

    kxbase::CallbackGate &m_gate;
    PlayOverlays &m_overlays;
    PlayRecorder &m_record;
    std::unique_ptr<kxmedia::PictureConverter> m_converter;
    std::unique_ptr<PictureScaler> m_paneScaler;  // pictures to the pane's size
    std::chrono::steady_clock::time_point m_lastPictureCb;
};

}  // namespace kxplay
