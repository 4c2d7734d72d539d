/*
 * Turns a mouse position into a zone code and shows the pressed zone. A press stores its zone in
 * m_pressed, and the release reports that stored zone, so dragging off a sector still ends the
 * movement that was started. The shown cell comes from a sprite through the style sheet, or is
 * painted by hand when no cells were cut.
 */
#include "ptz/ptz_push_button.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <cmath>

namespace {
// True means that the next centre press starts auto scan.
bool g_autoScanToggle = true;
}

PTZPushButton::PTZPushButton(QWidget *parent) : QWidget(parent) {}

bool PTZPushButton::autoScanToggle()
{
    return g_autoScanToggle;
}

void PTZPushButton::resetAutoScanToggle()
{
    g_autoScanToggle = true;
}

void PTZPushButton::setSpriteStyle(const QString &path, int cellSize)
{
    QPixmap sprite(path);
    m_spritePath = path;
    // Emptied before the checks, so a failed load leaves no cells and paintEvent draws the plain
    // disc.
    m_cellSlices.clear();
    const int w = sprite.width();
    const int h = sprite.height();
    qDebug() << "height = " << h << "width =" << w;
    if (cellSize <= 0 || sprite.isNull())
        return;
    // Each entry is a border-image slice in the order top, right, bottom, left, cutting away all
    // but one cell. For a sprite of 288 by 144 with cells of 144, the second cell is "0 0 0 144".
    for (int i = 0; i < h / cellSize; ++i) {
        for (int j = 0; j < w / cellSize; ++j)
            m_cellSlices << QStringLiteral("%1 %2 %3 %4")
                                .arg(i * cellSize)
                                .arg(w - (j + 1) * cellSize)
                                .arg(h - (i + 1) * cellSize)
                                .arg(j * cellSize);
    }
    showCell(0);
}

void PTZPushButton::showCell(int cell)
{
    // Recorded even without a sprite, because the hand-drawn disc uses it to light the pressed
    // zone.
    m_shownCell = cell;
    if (cell >= 0 && cell < m_cellSlices.size())
        setStyleSheet(m_styleTemplate.arg(m_spritePath, m_cellSlices.at(cell)));
    update();
}

int PTZPushButton::zoneAt(double x, double y, double width, double height)
{
    const double cx = 0.5 * width;
    const double cy = 0.5 * height;
    const double dx = std::fabs(x - cx);
    const double dy = std::fabs(y - cy);
    const double q = dx * dx + dy * dy;
    if (q < 400.0)
        return Centre;
    // Accepts only the outer ring. For a disc of 144 by 144 the squared limits are 47 * 47 = 2209
    // and 5184, so the ring runs from radius 47 to 72; between it and the centre's radius of 20
    // there is no zone.
    if (!(q > (cy - 25.0) * (cx - 25.0) && q < 0.25 * width * height))
        return NoZone;
    // The sine of the angle from the horizontal, the same in all four quadrants; comparing x and y
    // with the centre then picks the side. At (120, 40) on a 144 disc, dx is 48, dy 32 and s about
    // 0.55, between 0.37 and 0.90, so the zone is UpRight. An s equal to a limit matches no zone.
    const double s = dy / std::sqrt(q);
    const double s1 = std::sin(0.375);
    const double s2 = std::sin(1.125);
    const bool middle = s1 < s && s < s2;
    if (s < s1 && x > cx)
        return Right;
    if (middle && x > cx && y < cy)
        return UpRight;
    if (s > s2 && y < cy)
        return Up;
    if (middle && x < cx && y < cy)
        return UpLeft;
    if (s < s1 && x < cx)
        return Left;
    if (middle && x < cx && y > cy)
        return DownLeft;
    if (s > s2 && y > cy)
        return Down;
    if (middle && x > cx && y > cy)
        return DownRight;
    return NoZone;
}

void PTZPushButton::mousePressEvent(QMouseEvent *event)
{
    const int zone = zoneAt(event->localPos().x(), event->localPos().y(), width(), height());
    m_pressed = zone;
    if (zone == NoZone)
        return;
    showCell(zone);
    if (zone == Centre) {
        // The old value is sent and the flag flipped, so presses alternate between true and false.
        // The release sends nothing for the centre.
        const bool start = g_autoScanToggle;
        g_autoScanToggle = !g_autoScanToggle;
        emit posPtzCurise(Centre, start);
    } else {
        emit posPtzCurise(zone, true);
    }
}

void PTZPushButton::mouseReleaseEvent(QMouseEvent *)
{
    const int zone = m_pressed;
    m_pressed = NoZone;
    if (zone == NoZone)
        return;
    showCell(0);
    if (zone != Centre)
        emit posPtzCurise(zone, false);
}

void PTZPushButton::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass with its own paintEvent must draw this primitive, otherwise the
    // style sheet's picture would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_cellSlices.isEmpty()) {
        // No sprite installed: a plain ring with its eight arrows and the centre, the pressed zone lit.
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(QColor(120, 130, 140), 2));
        painter.setBrush(QColor(210, 218, 226));
        painter.drawEllipse(box);
        const QPointF c = box.center();
        const double r = box.width() / 2 - 14;
        for (int k = 0; k < 8; ++k) {
            static const int codes[8] = {Right, UpRight, Up, UpLeft, Left, DownLeft, Down, DownRight};
            // Angles run counter-clockwise from the right; the sine is subtracted because y grows
            // downwards, so k = 2 lands at the top, matching Up.
            const double a = k * M_PI / 4;
            const QPointF p(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
            painter.setBrush(m_shownCell == codes[k] ? QColor(255, 210, 55) : QColor(90, 100, 110));
            painter.drawEllipse(p, 6, 6);
        }
        painter.setBrush(m_shownCell == Centre ? QColor(255, 210, 55) : QColor(250, 250, 250));
        painter.drawEllipse(c, 18, 18);
    }
    QWidget::paintEvent(event);
    if (!isEnabled()) {
        // A disc that cannot steer (no PTZ on the current pane) lies under a grey veil.
        QPainter veil(this);
        veil.setRenderHint(QPainter::Antialiasing);
        veil.setPen(Qt::NoPen);
        veil.setBrush(QColor(96, 100, 106, 170));
        veil.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}
