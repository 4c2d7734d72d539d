#pragma once

// The window a player instance draws in: the render sink made for it, how the picture fills it
// (proportion), the fisheye mode, and whether the window refused hardware decoding. Set from the
// caller's thread, read by the player thread; its state has a lock of its own.

#include "kxplay.h"
#include "render_sink.h"

#include <memory>
#include <mutex>

namespace kxplay {

class PlaySurface {
public:
    explicit PlaySurface(int kind) : m_kind(kind) {}

    int setWindow(KXPlayWindowId window, bool disableHardwareDecode);
    int setProportion(int code);
    int setFisheyeMode(int mode);

    // What presenting a picture needs of the window.
    void read(std::shared_ptr<RenderSink> *sink, int *proportion, bool *fisheye) const;
    std::shared_ptr<RenderSink> sink() const;
    bool hardwareDecodeRefused() const;
    // Lets the window go (destroy); the caller detaches the sink returned.
    std::shared_ptr<RenderSink> release();

private:
    const int m_kind;
    mutable std::mutex m_mutex;
    std::shared_ptr<RenderSink> m_sink;
    KXPlayWindowId m_window = 0;
    bool m_disableHwDecode = false;
    int m_proportion = 0;
    int m_fisheyeMode = 0;
};

}  // namespace kxplay
