#pragma once

// Where a player instance shows its pictures: a render sink shared between the player thread
// (which hands over the newest decoded picture and its overlays) and a surface widget on the
// GUI thread (a child laid over the caller's window widget).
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
// On X11 with shared memory, a surface whose window widget has no other children is a native
// window of its own and its pictures skip Qt's painting: the buffers are shared with the X
// server, and the player thread puts each picture it converts straight into the window (see
// direct_put.h), without waking the GUI thread. Pictures with something drawn over them, the
// loading picture and dewarped pictures are drawn by the GUI thread into a shared canvas and
// put from there; an exposed window is put again by the GUI thread. Should the window widget
// get a child of its own, the surface is made again to be painted by Qt under it.

#include "direct_put.h"
#include "fisheye_view.h"
#include "picture_scaler.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;
class QPainter;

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

class PlaySurface;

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
    QPointer<PlaySurface> surface;    // GUI thread only

private:
    AVFrame *m_handover = nullptr;  // the player thread's side of the hand-over
    AVFrame *m_released = nullptr;
    QRect m_putTarget;  // where the picture being converted goes, when put straight (else null)
};

// Target rectangle of the picture inside a surface of `area` for a proportion code.
QRect proportionRect(const QRect &area, QSize picture, int proportion);

class PlaySurface : public QWidget {
public:
    // `direct`: put pictures straight into the window where the X server allows it.
    PlaySurface(QWidget *target, std::shared_ptr<RenderSink> sink, bool direct = true);
    ~PlaySurface() override;

    // Pictures converted (by the player thread and here), those converted here because the
    // surface was behind or resized, and paints that showed a picture not shown before.
    int conversions() const { return m_conversions + m_sink->playerConversions; }
    int lateConversions() const { return m_conversions; }
    int picturesShown() const { return m_picturesShown + m_sink->putStraight; }
    // True while the pictures are put straight into the surface's own window (by the player
    // thread, or here when something is drawn over them or the window was exposed).
    bool putsStraight() const { return m_put != nullptr; }

    // GUI thread: repaints the surfaces that were handed a picture.
    static void repaintQueued();

    QPaintEngine *paintEngine() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes the newest picture from the sink, if any.
    void takeNewest();
    QRect targetRect() const;
    // Converts the picture taken to `size` unless done already; any thread, one at a time.
    void convertTaken(QSize size);
    void updateHidden();
    // Draws the picture taken (or the loading picture), its bars and overlays.
    void paintPicture(QPainter &p);
    // Counts the picture in the buffer as shown, unless it was shown before.
    void countShown();
    // Puts the newest picture into the window; false when there was nothing to put.
    bool putNewest();
    // Made again without the straight path, once the window widget has a child of its own.
    // Nothing is put straight from the moment the child arrives: the player thread and the
    // GUI thread would otherwise cover the child until the replacement runs.
    void stopPutting();
    void replaceLater();
    // Shows what `old` showed, as its replacement.
    void takeOver(PlaySurface &old);

    std::shared_ptr<RenderSink> m_sink;
    AVFrame *m_picture = nullptr;   // the picture shown, kept to convert again at a new size
    AVFrame *m_incoming = nullptr;  // swapped with the sink's picture
    uint64_t m_pictureSerial = 0;   // counts the pictures taken
    QRect m_view;
    int m_proportion = 0;
    QImage m_loading;
    std::vector<OverlayOp> m_overlays;  // drawn over the picture shown
    PictureScaler m_scaler;
    FisheyeView m_fisheye;
    int m_bufferMode = 0;
    QImage m_buffer;  // the picture at the size shown, reused from paint to paint
    QSize m_bufferSize;
    QRect m_bufferView;
    bool m_bufferValid = false;
    uint64_t m_bufferSerial = 0;   // the picture in m_buffer
    uint64_t m_paintedSerial = 0;  // the picture painted last
    int m_conversions = 0;
    int m_picturesShown = 0;
    DirectPut *m_put = nullptr;  // set while pictures are put straight
    bool m_putStopped = false;   // a child arrived: nothing more is put until the replacement
    QImage m_canvas;             // shared, for what a painter must draw
};

// GUI-thread helpers; each may be called from any thread and does its work on the GUI thread.
// Attaching answers at once; the surface appears when the GUI thread runs the request.
void attachSurface(const std::shared_ptr<RenderSink> &sink, uintptr_t windowId);
void detachSurface(const std::shared_ptr<RenderSink> &sink);
// Asks the surface to repaint; coalesced until the GUI thread has handled the previous request.
void requestRepaint(const std::shared_ptr<RenderSink> &sink);

}  // namespace kxplay
