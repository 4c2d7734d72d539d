// The log page's pictures: its two source tabs and the pager.
#include "artgen.h"

using namespace artgen;

namespace {

// A recorder above log lines: a device's own log.
void deviceLog(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(stroke(g, c));
    p.setBrush(Qt::NoBrush);
    const QRectF box = g.box(3, 5, 18, 7);
    p.drawRoundedRect(box, g.u(1.2), g.u(1.2));
    p.drawLine(g.p(5.5, 8.5), g.p(12, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(g.p(17.5, 8.5), g.u(1), g.u(1));
    p.setPen(stroke(g, c));
    p.drawLine(g.p(5, 15.5), g.p(19, 15.5));
    p.drawLine(g.p(5, 19.5), g.p(15, 19.5));
}

// A chevron with a bar at its point: the first or the last page.
void edge(QPainter &p, const QRectF &r, const QColor &c, bool last)
{
    const Grid g(r);
    p.setPen(stroke(g, c, 2.2));
    p.setBrush(Qt::NoBrush);
    const qreal tip = last ? 14 : 10;
    const qreal back = last ? 8 : 16;
    p.drawPolyline(QPolygonF() << g.p(back, 6) << g.p(tip, 12) << g.p(back, 18));
    const qreal bar = last ? 17 : 7;
    p.drawLine(g.p(bar, 6), g.p(bar, 18));
}

}  // namespace

KX_ART_GROUP(drawLogPictures)
{
    // Tabs of the log page: the client's own logs and a device's log; the current tab in the accent.
    icon(QStringLiteral("Log/LocalLog"), 48, kGlyph, glyph::document);
    icon(QStringLiteral("Log/LocalLog_hover"), 48, kAccent, glyph::document);
    icon(QStringLiteral("Log/RemoteLog"), 48, kGlyph, deviceLog);
    icon(QStringLiteral("Log/RemoteLog_hover"), 48, kAccent, deviceLog);
    // Pager: first, previous, next, last.
    sprite(QStringLiteral("faceID/first"), 16,
           [](QPainter &p, const QRectF &r, const QColor &c) { edge(p, r, c, false); });
    sprite(QStringLiteral("faceID/prev"), 16, glyph::chevronLeft);
    sprite(QStringLiteral("faceID/next"), 16, glyph::chevronRight);
    sprite(QStringLiteral("faceID/last"), 16,
           [](QPainter &p, const QRectF &r, const QColor &c) { edge(p, r, c, true); });
}
