/*
 * Switches one widget between two painters: Qt fills it with a dark background until rendering is
 * turned on, then leaves the surface alone.
 */
#include "widget_video.h"

#include <QPaintEvent>
#include <QPainter>

Widget_Video::Widget_Video(QWidget *parent) : QWidget(parent) {}

void Widget_Video::setRendering(bool on)
{
    rendering = on;
    setAttribute(Qt::WA_PaintOnScreen, on);
    setAttribute(Qt::WA_NoSystemBackground, on);
}

QColor Widget_Video::backgroundColour()
{
    return QColor(18, 27, 35);
}

QPaintEngine *Widget_Video::paintEngine() const
{
    return rendering ? nullptr : QWidget::paintEngine();
}

void Widget_Video::paintEvent(QPaintEvent *event)
{
    // Must come before the QPainter, which has no engine to work with while rendering.
    if (rendering)
        return;
    QPainter painter(this);
    painter.setPen(QPen());
    painter.setBrush(QBrush(backgroundColour(), Qt::SolidPattern));
    painter.drawRect(rect());
    event->accept();
}
