// The file management page and the record-file player: the page's delete button, the player's list
// buttons, the play mark over a recording's thumbnail and the cover of a recording without picture.
#include "artgen.h"

using namespace artgen;

namespace {

void trash(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(stroke(g, c));
    p.setBrush(Qt::NoBrush);
    p.drawLine(g.p(4.5, 6.5), g.p(19.5, 6.5));
    p.drawLine(g.p(9.5, 6.5), g.p(10, 4));
    p.drawLine(g.p(10, 4), g.p(14, 4));
    p.drawLine(g.p(14, 4), g.p(14.5, 6.5));
    QPainterPath can;
    can.moveTo(g.p(6.5, 6.5));
    can.lineTo(g.p(7.5, 20));
    can.lineTo(g.p(16.5, 20));
    can.lineTo(g.p(17.5, 6.5));
    p.drawPath(can);
    p.drawLine(g.p(10, 10), g.p(10.3, 16.5));
    p.drawLine(g.p(14, 10), g.p(13.7, 16.5));
}

// A glyph drawn inside a rectangle shrunk by `margin` pixels on every side.
Glyph inset(const Glyph &glyph, qreal margin)
{
    return [glyph, margin](QPainter &p, const QRectF &r, const QColor &c) {
        glyph(p, r.adjusted(margin, margin, -margin, -margin), c);
    };
}

}  // namespace

KX_ART_GROUP(drawFilePictures)
{
    sprite(QStringLiteral("preview/Delete"), 48, inset(trash, 10));
    sprite(QStringLiteral("playback/Zoom-Timeline"), 20, glyph::minus);
    sprite(QStringLiteral("playback/RightTimeline"), 20, glyph::chevronRight);
    sprite(QStringLiteral("playback/LeftTimeline"), 20, glyph::chevronLeft);

    // The play mark over a recording's thumbnail: a white triangle on a dark translucent disc.
    icon(QStringLiteral("file/video_playBtn"), 38, Qt::white,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
             p.setBrush(QColor(0, 0, 0, 130));
             p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             QPainterPath triangle;
             triangle.moveTo(r.left() + 15, r.top() + 11);
             triangle.lineTo(r.left() + 27, r.center().y());
             triangle.lineTo(r.left() + 15, r.bottom() - 11);
             triangle.closeSubpath();
             p.drawPath(triangle);
         });

    // A recording that gives no picture: a film strip on the skin's plate.
    QImage cover = blank(186, 137);
    QPainter p(&cover);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(cover.rect(), kPlate);
    glyph::filmPlay(p, QRectF(63, 38, 60, 60), kDisabled);
    p.end();
    save(cover, QStringLiteral("file/video_comm_cover"));
}
