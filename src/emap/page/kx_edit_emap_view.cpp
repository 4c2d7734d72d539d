// The canvas's view: how much of the picture is drawn and where, the zoom, panning, and the
// placing of the object widgets from their stored overview coordinates.
#include "emap/kx_emap.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/widget_emap_move_panel.h"
#include "emap/page/widget_emap_object.h"
#include "emap/page/widget_emap_thumbnails_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>

// The smaller ratio wins, so the whole picture fits: 2000 by 1000 in a canvas of 1000 by 800 gives
// min(0.5, 0.8) = 0.5.
void KXEditEmapWidget::computeFitScale(int w, int h)
{
    if (m_picture.isNull() || m_picture.width() <= 0 || m_picture.height() <= 0) {
        m_fitScale = 1.0;  // no picture: the fit button gives 100 %
        return;
    }
    m_fitScale = std::min(double(w) / m_picture.width(), double(h) / m_picture.height());
}

// The map rectangle at the present zoom; false when it stays as it was.
bool KXEditEmapWidget::mapRectFor(int w, int h)
{
    // A size of 0 or less stands for the canvas's present size, here and in applyZoom().
    const double W = w > 0 ? w : width();
    const double H = h > 0 ? h : height();
    const double sw = m_picture.width() * m_zoom;
    const double sh = m_picture.height() * m_zoom;
    // A picture that fits is centred: 800 by 400 in 1000 by 800 gives a rectangle at (100, 200).
    // One larger both ways fills the canvas. One larger in a single direction fills that direction
    // and is centred in the other, so 800 by 1200 starts at x 100 and y 0.
    if (sw <= W && sh <= H)
        m_mapRect = QRectF((W - sw) / 2, (H - sh) / 2, sw, sh);
    else if (sw > W && sh > H)
        m_mapRect = QRectF(rect().x(), rect().y(), W, H);
    else if (sw < W)
        m_mapRect = QRectF((W - sw) / 2, 0, sw, height());
    else if (sh < H)
        m_mapRect = QRectF(0, (H - sh) / 2, width(), sh);
    else
        return false;
    return true;
}

// Turns the zoom into the size of the overview's view rectangle. The part of the picture to draw
// is worked out later, in updateEditEmapRes(), when the overview asks for it.
bool KXEditEmapWidget::applyZoom(int w, int h)
{
    if (!m_overview)
        return false;
    const double W = w > 0 ? w : width();
    const double H = h > 0 ? h : height();
    const double sw = m_picture.width() * m_zoom;
    const double sh = m_picture.height() * m_zoom;
    // Must come before setViewport(): updateEditEmapRes() places the objects inside m_mapRect,
    // which has to be the new one by then.
    mapRectFor(w, h);
    const double fw = m_overview->pictureArea()->width();
    const double fh = m_overview->pictureArea()->height();
    // Zero sizes are passed when the whole picture is visible, and also when there is no picture,
    // which keeps the division below from dividing by zero. Otherwise the view is the visible
    // share of the area: canvas 1000, scaled picture 2000 and area 200 wide give a view 100 wide.
    if ((sw <= W && sh <= H) || sw <= 0 || sh <= 0)
        m_overview->setViewport(0, 0, 0, 0);
    else
        m_overview->setViewport(W * fw / sw, fh * H / sh, 0, 0);
    return true;
}

// Unlike applyZoom(), this leaves the view rectangle alone, because loadObjects() has just set it
// from the map's saved values.
void KXEditEmapWidget::applyStoredView(int w, int h)
{
    if (!m_overview)
        return;
    mapRectFor(w, h);
    m_overview->refreshView();
}

// Needs computeFitScale() to have run, since a zoom of zero falls back to the fit scale.
void KXEditEmapWidget::layoutControls(int w)
{
    m_movePanel->move(10, 10);
    m_movePanel->show();
    if (m_zoom > 1e-12) {
        setSliderValue(int(m_zoom * 100));
    } else {
        setSliderValue(int(m_fitScale * 100));
        // Set after the slider, which takes whole percents only: a fit scale of 0.456 shows as 45,
        // yet the zoom keeps 0.456.
        m_zoom = m_fitScale;
    }
    m_overview->move(w - m_overview->width(), height() - m_overview->height());
    m_overview->show();
    setObjectName(QStringLiteral("Emap_edit"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The buttons, the wheel and the fit all zoom through here without touching m_zoom;
// valueChangedRes() sets it when the panel reports the new value. The slider itself holds the
// value within its range.
void KXEditEmapWidget::setSliderValue(int value)
{
    m_movePanel->slider()->setValue(value);
}

// Scales the view from overview units to picture pixels. With an area of 200 by 100, a picture of
// 2000 by 1000 and a view at (50, 25) of 100 by 50, the source is at (500, 250) and 1000 by 500.
void KXEditEmapWidget::updateEditEmapRes()
{
    const double pw = m_picture.width();
    const double ph = m_picture.height();
    const QRectF view = m_overview->viewRect();
    const QRectF area(m_overview->pictureArea()->rect());
    if (view == area) {
        m_sourceRect = QRectF(0, 0, pw, ph);
    } else {
        const double fw = area.width(), fh = area.height();
        m_sourceRect =
            QRectF(pw * view.x() / fw, view.y() * ph / fh, view.width() * pw / fw, ph * view.height() / fh);
    }
    // The picture is painted but the objects are child widgets, so a changed view needs both a
    // repaint and a new placing.
    update();
    placeObjectWidgets();
}

// Stored coordinates are in overview units, independent of zoom and canvas size. With the map
// drawn at (0, 0) in 1000 by 800 and a view at (50, 25) of 100 by 50, an object at (100, 50)
// belongs at pixel (500, 400). Its corner goes 20 pixels left and above, the same offset as in
// dropping and dragging.
void KXEditEmapWidget::placeObjectWidgets()
{
    const QRectF view = m_overview->viewRect();
    if (view.width() <= 0 || view.height() <= 0)
        return;
    for (Widget_emap_Object *object : m_overview->objects()) {
        if (object->isHidden() || !object->record())
            continue;
        const double x = object->record()->CoordinateX;
        const double y = object->record()->CoordinateY;
        object->move(int(m_mapRect.x() + m_mapRect.width() * (x - view.x()) / view.width() - 20),
                     int(m_mapRect.y() + m_mapRect.height() * (y - view.y()) / view.height() - 20));
    }
}

// The reverse of the placing, but without the view's own corner, which callers add: pixel (500,
// 400) of a 1000 by 800 map under a 100 by 50 view gives (50, 25). An empty map rectangle gives
// (0, 0) instead of a division by zero.
QPointF KXEditEmapWidget::toViewOffset(const QPointF &p) const
{
    const QRectF view = m_overview->viewRect();
    if (m_mapRect.width() <= 0 || m_mapRect.height() <= 0)
        return QPointF();
    return QPointF(view.width() * (p.x() - m_mapRect.x()) / m_mapRect.width(),
                   view.height() * (p.y() - m_mapRect.y()) / m_mapRect.height());
}

// Stretches m_sourceRect, in picture pixels, over m_mapRect, in canvas pixels; their proportions
// must agree or the picture is distorted.
void KXEditEmapWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.save();
    if (!m_picture.isNull())
        painter.drawPixmap(m_mapRect, m_picture, m_sourceRect);
    painter.restore();
}

// The zoom stays as it is and only the fit scale follows the new size, so resizing shows more or
// less of the map rather than scaling it.
void KXEditEmapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_picture.isNull() && m_picture.width() > 0 && m_picture.height() > 0)
        m_fitScale = std::min(double(width()) / m_picture.width(), double(height()) / m_picture.height());
    applyZoom(0, 0);
    m_overview->move(width() - m_overview->width(), height() - m_overview->height());
}

void KXEditEmapWidget::valueChangedRes(int value)
{
    m_zoom = value / 100.0;
    applyZoom(0, 0);
}

void KXEditEmapWidget::largerres()
{
    // Truncation can swallow a small step: 10 % times 1.07 is 10.7, which becomes 10 again, so 4
    // is added and the zoom goes to 14 %.
    int value = int(m_zoom * 1.07 * 100);
    if (value == int(m_zoom * 100))
        value += 4;
    setSliderValue(value);
}

void KXEditEmapWidget::smaller()
{
    // Truncation helps in this direction, so no extra step is needed: 10 % becomes 9.
    setSliderValue(int(m_zoom / 1.07 * 100));
}

void KXEditEmapWidget::wheelEvent(QWheelEvent *event)
{
    setSliderValue(event->angleDelta().y() > 0 ? int(m_zoom * 1.1 * 100) : int(m_zoom / 1.1 * 100));
    // Accepted so that the wheel does not also act on a parent widget.
    event->accept();
}

// Fits the picture to the canvas; the window's own state is not touched.
void KXEditEmapWidget::fullScreen()
{
    setSliderValue(int(m_fitScale * 100));
}

// The view keeps its size and shifts by 3 overview units, as in the other three directions. On the
// canvas the step grows with the zoom: with a view 100 wide over 1000 pixels it is 30 pixels.
void KXEditEmapWidget::forwordToLeft()
{
    const QRectF view = m_overview->viewRect();
    m_overview->setViewport(view.width(), view.height(), -3, 0);
}

void KXEditEmapWidget::forwordToRight()
{
    const QRectF view = m_overview->viewRect();
    m_overview->setViewport(view.width(), view.height(), 3, 0);
}

void KXEditEmapWidget::forwordToUp()
{
    const QRectF view = m_overview->viewRect();
    m_overview->setViewport(view.width(), view.height(), 0, -3);
}

void KXEditEmapWidget::forwordToDown()
{
    const QRectF view = m_overview->viewRect();
    m_overview->setViewport(view.width(), view.height(), 0, 3);
}

// The bottom right corner of the canvas, where layoutControls() and resizeEvent() put the
// overview. Presses and moves there are not used for panning.
static QRect cornerRect(const QWidget *canvas, const QWidget *area)
{
    return QRect(canvas->width() - area->width(), canvas->height() - area->height(), area->width(),
                 area->height());
}

void KXEditEmapWidget::mousePressEvent(QMouseEvent *event)
{
    // A press that reaches the canvas drops the selection, and the type -1 tells the page that no
    // object is selected.
    select(nullptr, false);
    emit showEditEmapObjectButton(m_edit, -1);
    if (cornerRect(this, m_overview->pictureArea()).contains(event->pos())) {
        m_press.setX(-1);
        event->ignore();
        return;
    }
    m_press = event->pos();
    event->accept();
}

// Drags the selected object in edit mode and otherwise pans the map. While an object is selected
// there is no panning, and an object selected without being drawn so, as after a double press,
// cannot be dragged.
void KXEditEmapWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    if (Widget_emap_Object *object = m_overview->selected()) {
        if (!object->isSelected() || !m_edit || !object->record()) {
            event->ignore();
            return;
        }
        // Outside the drawn map the object stays at its last point inside, so its coordinates
        // never leave the map.
        if (m_mapRect.contains(p) && m_mapRect.width() > 0 && m_mapRect.height() > 0) {
            const QRectF view = m_overview->viewRect();
            if (!object->property("kxMoved").toBool()) {
                // Where the object is stored, for a move that is not saved.
                object->setProperty("kxStoredX", object->record()->CoordinateX);
                object->setProperty("kxStoredY", object->record()->CoordinateY);
            }
            object->move(p - QPoint(20, 20));
            // Only the record in memory changes during the drag; mouseReleaseEvent() writes it to
            // the database once at the end. This is the reverse of placeObjectWidgets(): pixel
            // (500, 400) of a 1000 by 800 map at (0, 0), under a view at (50, 25) of 100 by 50,
            // gives (100, 50).
            object->record()->CoordinateX =
                view.x() + view.width() * int(p.x() - m_mapRect.x()) / m_mapRect.width();
            object->record()->CoordinateY =
                view.y() + view.height() * int(p.y() - m_mapRect.y()) / m_mapRect.height();
            object->setProperty("kxMoved", true);
        }
        event->ignore();
        return;
    }
    // Panning.
    if (cornerRect(this, m_overview->pictureArea()).contains(p) || (m_press.x() == -1 && m_press.y() == -1) ||
        (m_fitScale > -1e-10 && m_fitScale < 1e-10) ||
        (m_picture.width() * m_zoom < width() && m_picture.height() * m_zoom < height())) {
        event->ignore();
        return;
    }
    // The view moves against the pointer, so the picture follows the hand: 50 pixels to the left
    // on a canvas 1000 wide move a view 100 wide by 5 units to the right.
    if (rect().contains(p) && width() > 0 && height() > 0) {
        const QRectF view = m_overview->viewRect();
        m_overview->setViewport(view.width(), view.height(), view.width() * (m_press.x() - p.x()) / width(),
                                view.height() * (m_press.y() - p.y()) / height());
        // The next move counts from here; otherwise the distance already covered would be added
        // again.
        m_press = p;
    }
    event->ignore();
}
