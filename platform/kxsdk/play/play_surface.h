#pragma once

// Where a player instance shows its pictures: a render sink shared between the player thread
// (which stores the newest picture and its overlays) and a surface widget on the GUI thread
// (a child laid over the caller's window widget, painting the newest picture).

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
    std::mutex mutex;
    QImage image;                     // newest picture, already cut to the view area
    QSize pictureSize;                // size of the decoded picture
    std::vector<OverlayOp> overlays;  // drawn over `image`
    QImage loadingPicture;            // shown until the first picture
    int proportion = 0;
    QSize surfaceSize;  // written by the GUI thread
    std::atomic<bool> updatePending{false};
    QPointer<PlaySurface> surface;  // GUI thread only
};

// Target rectangle of the picture inside a surface of `area` for a proportion code.
QRect proportionRect(const QRect &area, QSize picture, int proportion);

class PlaySurface : public QWidget {
public:
    PlaySurface(QWidget *target, std::shared_ptr<RenderSink> sink);
    ~PlaySurface() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<RenderSink> m_sink;
};

// GUI-thread helpers; each may be called from any thread and does its work on the GUI thread.
// Attaching answers at once; the surface appears when the GUI thread runs the request.
void attachSurface(const std::shared_ptr<RenderSink> &sink, uintptr_t windowId);
void detachSurface(const std::shared_ptr<RenderSink> &sink);
// Asks the surface to repaint; coalesced until the GUI thread has handled the previous request.
void requestRepaint(const std::shared_ptr<RenderSink> &sink);

}  // namespace kxplay
