#pragma once

// Where a player instance shows its pictures: a render sink shared between the player thread
// (which hands over the newest decoded picture and its overlays) and a surface on the GUI thread
// (a child laid over the caller's window; see SurfaceView).
//
// A picture is converted once, straight to the size it is shown at, into one of two buffers
// that go back and forth between the player thread and the surface. While the surface keeps
// up (it has taken the picture handed over before), the player thread converts the new
// picture right after decoding it, while it is still in the cache, and the surface only draws
// it. While the surface is behind, a converted picture waiting for its paint is kept and newer
// pictures are skipped; one handed over unconverted (the surface had no size yet) is replaced
// by newer ones and converted by the surface when it paints. No picture is converted in vain.
// A hidden surface is handed nothing and paints nothing.
//
// On X11 with shared memory, a surface may put its pictures straight into a native window of
// its own (`window`, `directPut`): the player thread then puts each picture it converts itself
// (see direct_put.h), without waking the GUI thread.

#include "direct_put.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;

namespace kxplay {

struct OverlayOp {
    enum Kind { Rect, Line, SolidRect, Circle, Text, Picture } kind = Rect;
    QColor color;
    QRectF rect;       // fractions of the picture (line: p1 = topLeft, p2 = bottomRight)
    float radius = 0;  // circle, fraction of the width
    int width = 1;     // line width, text pixel size
    int alpha = 255;
    QString text;
    QImage picture;
};

// What shows a sink's pictures on the screen: made on the GUI thread for a window id by the maker
// the client installs (setSurfaceMaker) and deleted there; it clears `RenderSink::surface` when it
// goes first (its window closed).
class SurfaceView {
public:
    virtual ~SurfaceView() = default;
    // GUI thread: a new picture waits. Returns the straight path it was put through, which the
    // caller flushes once for all surfaces, or null when the surface repaints (or it was hidden).
    virtual DirectPut *showNewest() = 0;
};

struct RenderSink {
    RenderSink();
    ~RenderSink();
    RenderSink(const RenderSink &) = delete;
    RenderSink &operator=(const RenderSink &) = delete;

    // Player thread: what to do with a picture about to be handed over. Convert it now when
    // the surface is shown, has a size and has taken the picture handed over before (then
    // *size is the size it is shown at and *buffer the buffer to convert into); hand it over
    // unconverted while the surface is behind; skip it while a converted picture still waits
    // for its paint (that one is shown, this one is not converted in vain) or the surface is
    // hidden.
    //
    // While the surface puts pictures straight into its window and nothing is to be drawn over
    // a picture (`plain`), the player thread puts it itself: then it converts every picture
    // the surface is shown for, into a buffer the server has read.
    enum class Handover { Convert, Raw, Skip };
    Handover prepareHandover(const AVFrame *picture, QRect view, bool plain, QSize *size, QImage *buffer);
    // Hands a decoded picture over (a reference, no copy), with `converted` the picture at the
    // size prepareHandover gave, or null to leave the conversion to the surface. True when
    // the picture was put on the screen here; otherwise the surface is to repaint.
    bool setPicture(const AVFrame *picture, QRect view, std::vector<OverlayOp> overlays,
                    QImage converted = QImage());

    std::mutex mutex;
    AVFrame *picture = nullptr;       // newest picture not yet taken by the surface
    AVFrame *retired = nullptr;       // a picture the surface is done with, for the player to release
    uint64_t serial = 0;              // counts the pictures handed over
    QRect view;                       // part of `picture` shown (null: all of it)
    std::vector<OverlayOp> overlays;  // drawn over the picture
    QImage converted;                 // `picture` converted by the player thread, or null
    QImage spare;                     // the buffer the player thread converts into next
    QSize area;                       // the surface's size, set by the GUI thread
    QImage loadingPicture;            // shown until the first picture
    int proportion = 0;
    std::atomic<int> fisheyeMode{0};  // display combination the surface dewarps to (0 none)
    // Set by the GUI thread while the surface cannot be seen (hidden, or its window minimised).
    std::atomic<bool> hidden{false};
    std::atomic<bool> updatePending{false};
    std::atomic<int> playerConversions{0};  // pictures converted by the player thread
    // Set while the surface puts its pictures straight into its window: buffers the player
    // thread makes are then shared with the X server.
    std::atomic<DirectPut *> directPut{nullptr};
    uintptr_t window = 0;             // the surface's own window while pictures go straight
    bool pictureOnScreen = false;     // `picture` was put on the screen by the player thread
    std::atomic<int> putStraight{0};  // pictures the player thread put on the screen
    SurfaceView *surface = nullptr;   // GUI thread only

private:
    AVFrame *m_handover = nullptr;  // the player thread's side of the hand-over
    AVFrame *m_released = nullptr;
    QRect m_putTarget;  // where the picture being converted goes, when put straight (else null)
};

// Target rectangle of the picture inside a surface of `area` for a proportion code.
QRect proportionRect(const QRect &area, QSize picture, int proportion);

// GUI-thread helpers; each may be called from any thread and does its work on the GUI thread.
// Attaching answers at once; the surface appears when the GUI thread runs the request.
void attachSurface(const std::shared_ptr<RenderSink> &sink, uintptr_t windowId);
void detachSurface(const std::shared_ptr<RenderSink> &sink);
// Asks the surface to repaint; coalesced until the GUI thread has handled the previous request.
void requestRepaint(const std::shared_ptr<RenderSink> &sink);

// Makes the surface of a sink inside the window with that id (null when there is no such
// window). Installed once by whoever owns the windows, on the GUI thread before the first player
// is given a window; without one, pictures are decoded and shown nowhere.
using SurfaceMaker =
    std::function<SurfaceView *(uintptr_t windowId, const std::shared_ptr<RenderSink> &sink)>;
void setSurfaceMaker(SurfaceMaker maker);
bool haveSurfaceMaker();

// GUI thread: shows the newest picture of every sink that asked for a repaint.
void repaintQueuedSurfaces();

// The bars of `area` beside a picture shown at `picture` (empty when the picture fills it).
QRegion barsBeside(const QRect &area, const QRect &picture);

}  // namespace kxplay
