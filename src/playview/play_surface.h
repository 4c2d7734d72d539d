#pragma once

// The widget that shows a player's pictures: a child laid over the window widget whose id the
// caller gave the player, drawing what the player thread hands over through the render sink.
//
// On X11 with shared memory, a surface whose window widget has no other children is a native
// window of its own and its pictures skip Qt's painting: the buffers are shared with the X
// server, and the player thread puts each picture it converts straight into the window (see
// direct_put.h), without waking the GUI thread. Pictures with something drawn over them, the
// loading picture and dewarped pictures are drawn by the GUI thread into a shared canvas and
// put from there; an exposed window is put again by the GUI thread. Should the window widget
// get a child of its own, the surface is made again to be painted by Qt under it.

#include "fisheye_view.h"
#include "picture_scaler.h"
#include "render_sink.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

struct AVFrame;
class QPainter;

namespace kxplay {

class PlaySurface : public QWidget, public SurfaceView {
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

    DirectPut *showNewest() override;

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

// Makes every player given a window id show its pictures in a PlaySurface over the widget of
// that id. Called once the application object exists, before the first player gets a window.
void installPlaySurfaces();

}  // namespace kxplay
