/*
 * Draws interface icons with QPainter and writes them, along with raw data files, below one output
 * folder. ArtGroup objects put their functions in a shared list as they are constructed, and
 * runGroups later calls them in that order. Output goes from a glyph function through icon, sprite
 * or strip3 onto a transparent image, then through save and saveAs to disk, where a shared counter
 * records successes. The root must be set before anything is saved, because it is read each time a
 * path is built. Glyph functions hold no state: they place shapes in grid units centred on 12 and
 * scale them to the rectangle they are given.
 */
#include "artgen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <QtMath>

#include <cstdio>
#include <utility>
#include <vector>

namespace artgen {

// Also serves as the mark of the normal state: record and diskRecord compare their colour with
// this one to decide whether the dot turns red. Another state colour with the same value would get
// the red dot too.
const QColor kGlyph(0xd4, 0xd8, 0xdc);
const QColor kHover(0x5c, 0xd0, 0x7a);
const QColor kPressed(0x2f, 0x9a, 0x4e);
const QColor kDisabled(0x5e, 0x63, 0x68);
const QColor kAccent(0x3f, 0xb5, 0x5e);
const QColor kRed(0xe4, 0x33, 0x33);
const QColor kPlate(0x2e, 0x31, 0x35);
const QColor kSurface(0x2b, 0x2e, 0x32);
const QColor kBar(0x1f, 0x2a, 0x33);

namespace {

// Joined with a slash and a relative name whenever a file is written, so a change affects later
// files only.
QString g_root;
// Counts successful writes, not distinct files: writing the same path twice adds two.
int g_written = 0;

// The list is a function-local static so that it is built on first use. ArtGroup objects with
// static lifetime in other source files may be constructed before this file's globals, and a plain
// global vector might not exist yet at that point.
std::vector<std::pair<const char *, GroupFunction>> &groups()
{
    static std::vector<std::pair<const char *, GroupFunction>> list;
    return list;
}

}  // namespace

// Only the pointer to the name is stored, so the text must live as long as the list; a string
// literal does. For static objects in different source files the order of registration is not
// fixed by the language, so groups should not depend on each other's output.
ArtGroup::ArtGroup(const char *name, GroupFunction function)
{
    groups().emplace_back(name, function);
}

void runGroups()
{
    for (const auto &group : groups())
        group.second();
}

int writtenCount()
{
    return g_written;
}

void setRoot(const QString &root)
{
    g_root = root;
}

// A new QImage holds uninitialised pixels, so the fill is needed before painting: glyphs cover
// only part of the image and the rest must stay transparent.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The name may contain subfolders, which are created on demand. The encoding comes from the format
// argument and not from the suffix, so the caller has to keep the two in step. A failure is
// reported on stderr and leaves the counter alone, and the run goes on.
void saveAs(const QImage &image, const QString &nameWithSuffix, const char *format)
{
    const QString path = g_root + QLatin1Char('/') + nameWithSuffix;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    ++g_written;
}

void save(const QImage &image, const QString &name)
{
    saveAs(image, name + QStringLiteral(".png"), "PNG");
}

// Opening with WriteOnly truncates an existing file. The byte count is compared with the full
// size, so both an error result of -1 and a short write land in the failure branch, while empty
// data counts as written because 0 equals 0.
void writeFile(const QString &nameWithSuffix, const QByteArray &data)
{
    const QString path = g_root + QLatin1Char('/') + nameWithSuffix;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size())
        ++g_written;
    else
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Round caps reach half the pen width beyond each end point, so strokes need that much room inside
// the cell. They also hide small gaps where separate lines meet.
QPen pen(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The width scales with the grid but never drops below 1.3 pixels, which keeps lines visible at
// small sizes. If the scaled width came to 0.9, for example, 1.3 would be used.
QPen stroke(const Grid &g, const QColor &c, qreal units)
{
    return pen(c, qMax(1.3, g.u(units)));
}

void icon(const QString &name, int size, const QColor &colour, const Glyph &glyph)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    glyph(p, QRectF(0, 0, size, size), colour);
    // Painting must be finished before the image is read for saving.
    p.end();
    save(image, name);
}

// Lays four square cells side by side in the order normal, hover, pressed, disabled. With a frame
// of 24 the image is 96 by 24 and the pressed cell starts at x = 48. Code that cuts the sprite
// relies on this order. No clip is set, so a glyph that paints outside its rectangle spills into
// the neighbouring cell.
void sprite(const QString &name, int frame, const Glyph &glyph, bool plate)
{
    QImage image = blank(frame * 4, frame);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[4] = {kGlyph, kHover, kPressed, kDisabled};
    for (int i = 0; i < 4; ++i) {
        const QRectF r(i * frame, 0, frame, frame);
        if (plate || i == 1 || i == 2) {
            // Hover lightens with white at 28/255, about 11 percent, and pressed darkens with
            // black at 60/255, about 24 percent. Being translucent, both work over whatever
            // background shows through.
            QColor back = i == 1   ? QColor(255, 255, 255, 28)
                          : i == 2 ? QColor(0, 0, 0, 60)
                                   : QColor(0, 0, 0, 0);
            p.setPen(Qt::NoPen);
            p.setBrush(back);
            // The half-pixel inset keeps the rounded backing off the cell edge. Dividing by 6.0
            // keeps the fraction: a frame of 20 gives a radius of 3.33 and not 3.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), frame / 6.0, frame / 6.0);
        }
        // The backing leaves its own brush and no pen on the painter, so a glyph has to set both
        // before it draws; the ones below do so through outline or solid.
        glyph(p, r, colours[i]);
    }
    p.end();
    save(image, name);
}

// Works like sprite but without a disabled cell, with independent width and height and a fixed
// corner radius of 3 pixels. With w = 30, the cells start at 0, 30 and 60.
void strip3(const QString &name, int w, int h, const Glyph &glyph)
{
    QImage image = blank(w * 3, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[3] = {kGlyph, kHover, kPressed};
    for (int i = 0; i < 3; ++i) {
        const QRectF r(i * w, 0, w, h);
        if (i > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 1 ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 60));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        glyph(p, r, colours[i]);
    }
    p.end();
    save(image, name);
}

// ---- glyphs -------------------------------------------------------------------------------------

namespace glyph {

namespace {

void line(QPainter &p, const Grid &g, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(g.p(x1, y1), g.p(x2, y2));
}

// A closed shape is joined from last point to first and filled with the current brush; an open one
// is only stroked. After solid, which removes the pen, an open shape would therefore be invisible.
void poly(QPainter &p, const Grid &g, std::initializer_list<std::pair<qreal, qreal>> points, bool closed)
{
    QPolygonF shape;
    for (const auto &pt : points)
        shape << g.p(pt.first, pt.second);
    if (closed)
        p.drawPolygon(shape);
    else
        p.drawPolyline(shape);
}

// Sets pen and brush together, as solid does, so the two can follow each other in any order
// without a leftover fill or border from the previous step.
void outline(QPainter &p, const Grid &g, const QColor &c, qreal units = 1.8)
{
    p.setPen(stroke(g, c, units));
    p.setBrush(Qt::NoBrush);
}

void solid(QPainter &p, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

}  // namespace

void plus(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2.2);
    line(p, g, 12, 5, 12, 19);
    line(p, g, 5, 12, 19, 12);
}

// Uses the same bar as plus, so the two glyphs line up when shown next to each other.
void minus(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2.2);
    line(p, g, 5, 12, 19, 12);
}

void cross(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2.2);
    line(p, g, 6.5, 6.5, 17.5, 17.5);
    line(p, g, 17.5, 6.5, 6.5, 17.5);
}

void chevronLeft(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2.2);
    poly(p, g, {{14.5, 6}, {8.5, 12}, {14.5, 18}}, false);
}

void chevronRight(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2.2);
    poly(p, g, {{9.5, 6}, {15.5, 12}, {9.5, 18}}, false);
}

void chevronDown(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2.2);
    poly(p, g, {{6, 9.5}, {12, 15.5}, {18, 9.5}}, false);
}

void arrowLeft(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    line(p, g, 5, 12, 19, 12);
    poly(p, g, {{10.5, 6.5}, {5, 12}, {10.5, 17.5}}, false);
}

void arrowRight(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    line(p, g, 5, 12, 19, 12);
    poly(p, g, {{13.5, 6.5}, {19, 12}, {13.5, 17.5}}, false);
}

void play(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    solid(p, c);
    // The triangle sits right of centre by its bounds, whose middle is 13.25, but its centroid is
    // at (8 + 18.5 + 8) / 3 = 11.5, so its weight looks centred.
    poly(p, g, {{8, 5.5}, {18.5, 12}, {8, 18.5}}, true);
}

void pause(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    solid(p, c);
    p.drawRoundedRect(g.box(7, 5.5, 3.5, 13), g.u(0.8), g.u(0.8));
    p.drawRoundedRect(g.box(13.5, 5.5, 3.5, 13), g.u(0.8), g.u(0.8));
}

void stop(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    solid(p, c);
    p.drawRoundedRect(g.box(6.5, 6.5, 11, 11), g.u(1.5), g.u(1.5));
}

void record(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(12, 12), g.u(7), g.u(7));
    // The dot is red only when the glyph is drawn in the normal colour. In a sprite, cell 0 gets
    // the red dot while hover, pressed and disabled keep their state colour, so a disabled button
    // does not look active.
    solid(p, c == kGlyph ? kRed : c);
    p.drawEllipse(g.p(12, 12), g.u(3.6), g.u(3.6));
}

void camera(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath body;
    body.addRoundedRect(g.box(3, 7.5, 18, 12), g.u(2), g.u(2));
    p.drawPath(body);
    poly(p, g, {{8.5, 7.5}, {10, 5}, {14, 5}, {15.5, 7.5}}, false);
    p.drawEllipse(g.p(12, 13.5), g.u(3.3), g.u(3.3));
}

void cctv(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    poly(p, g, {{3, 7}, {16, 4}, {18, 10.5}, {5, 13.5}}, true);
    poly(p, g, {{17.3, 7.5}, {21, 6.5}, {21.5, 10.5}, {18, 10.5}}, false);
    line(p, g, 10, 12, 11, 16.5);
    line(p, g, 11, 16.5, 5, 16.5);
    line(p, g, 5, 14.5, 5, 19.5);
}

void microphone(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(9, 3.5, 6, 11), g.u(3), g.u(3));
    QPainterPath cup;
    cup.moveTo(g.p(6, 11));
    // The curve does not reach its control points at y = 19. Its lowest point is (11 + 3*19 + 3*19
    // + 11) / 8 = 17, which is where the stem below begins.
    cup.cubicTo(g.p(6, 19), g.p(18, 19), g.p(18, 11));
    p.drawPath(cup);
    line(p, g, 12, 17, 12, 20.5);
    line(p, g, 8.5, 20.5, 15.5, 20.5);
}

void magnifier(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    p.drawEllipse(g.p(10.5, 10.5), g.u(6), g.u(6));
    line(p, g, 15, 15, 20, 20);
}

// The plus is centred on 10.5, 10.5, the centre of the lens in magnifier, so moving the lens means
// moving these lines too. A second outline call is needed to get the thinner pen.
void zoomIn(QPainter &p, const QRectF &r, const QColor &c)
{
    magnifier(p, r, c);
    const Grid g(r);
    outline(p, g, c, 1.6);
    line(p, g, 10.5, 7.5, 10.5, 13.5);
    line(p, g, 7.5, 10.5, 13.5, 10.5);
}

void fisheye(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(12, 12), g.u(8.5), g.u(8.5));
    p.drawEllipse(g.p(12, 12), g.u(4.5), g.u(4.5));
    solid(p, c);
    p.drawEllipse(g.p(12, 12), g.u(1.6), g.u(1.6));
}

void palette(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(12, 12), g.u(8.5), g.u(8.5));
    solid(p, c);
    QPainterPath half;
    half.moveTo(g.p(12, 3.5));
    // Qt measures arc angles counterclockwise from three o'clock, so 90 plus a sweep of 180 runs
    // from the top over the left side to the bottom. The box is the same circle as the outline
    // above, with centre 12 and radius 8.5. Closing the path adds the straight diameter.
    half.arcTo(g.box(3.5, 3.5, 17, 17), 90, 180);
    half.closeSubpath();
    p.drawPath(half);
}

void fullscreen(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    poly(p, g, {{4, 9}, {4, 4}, {9, 4}}, false);
    poly(p, g, {{15, 4}, {20, 4}, {20, 9}}, false);
    poly(p, g, {{20, 15}, {20, 20}, {15, 20}}, false);
    poly(p, g, {{9, 20}, {4, 20}, {4, 15}}, false);
}

void rewindClock(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath arc;
    arc.arcMoveTo(g.box(4, 4, 16, 16), 150);
    // A negative sweep runs clockwise: from 150 degrees over the top and right to -150, leaving a
    // 60 degree gap on the left. The arc starts near (5.07, 8), which is where the corner of the
    // arrowhead below is placed.
    arc.arcTo(g.box(4, 4, 16, 16), 150, -300);
    p.drawPath(arc);
    poly(p, g, {{4, 6.5}, {5.1, 8}, {7.8, 6.6}}, false);
    line(p, g, 12, 7.5, 12, 12);
    line(p, g, 12, 12, 15, 14);
}

void bulb(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath glass;
    glass.moveTo(g.p(9, 16));
    glass.cubicTo(g.p(9, 13), g.p(5.5, 12), g.p(5.5, 9));
    glass.cubicTo(g.p(5.5, 5), g.p(8.5, 2.8), g.p(12, 2.8));
    glass.cubicTo(g.p(15.5, 2.8), g.p(18.5, 5), g.p(18.5, 9));
    glass.cubicTo(g.p(18.5, 12), g.p(15, 13), g.p(15, 16));
    glass.closeSubpath();
    p.drawPath(glass);
    line(p, g, 9.5, 18.5, 14.5, 18.5);
    line(p, g, 10.5, 21, 13.5, 21);
}

// Also the base of bellOff and bellGear, so a change to the shape shows in those glyphs as well.
void bell(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath body;
    body.moveTo(g.p(5, 17));
    body.lineTo(g.p(6.5, 15));
    body.lineTo(g.p(6.5, 10.5));
    body.cubicTo(g.p(6.5, 6.5), g.p(9, 4.5), g.p(12, 4.5));
    body.cubicTo(g.p(15, 4.5), g.p(17.5, 6.5), g.p(17.5, 10.5));
    body.lineTo(g.p(17.5, 15));
    body.lineTo(g.p(19, 17));
    body.closeSubpath();
    p.drawPath(body);
    QPainterPath clapper;
    clapper.moveTo(g.p(10, 19));
    clapper.quadTo(g.p(12, 21.5), g.p(14, 19));
    p.drawPath(clapper);
    line(p, g, 12, 2.5, 12, 4.5);
}

void bellOff(QPainter &p, const QRectF &r, const QColor &c)
{
    bell(p, r, c);
    const Grid g(r);
    outline(p, g, c, 2);
    line(p, g, 4, 4, 20, 20);
}

// Within this namespace the name hides the save that writes an image to disk, so a glyph that
// needed that one would have to qualify it.
void save(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    poly(p, g, {{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}, true);
    p.drawRect(g.box(8, 4, 7, 5));
    p.drawRoundedRect(g.box(7, 13, 10, 7), g.u(1), g.u(1));
}

void gridPlay(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.6);
    p.drawRoundedRect(g.box(3, 4, 18, 16), g.u(1.5), g.u(1.5));
    line(p, g, 12, 4, 12, 20);
    line(p, g, 3, 12, 21, 12);
    solid(p, c);
    // The grid cells are 9 wide and 8 high, so the other three triangles are this one shifted by 9
    // in x, by 8 in y, or by both.
    poly(p, g, {{6, 6}, {9.5, 8}, {6, 10}}, true);
    poly(p, g, {{15, 6}, {18.5, 8}, {15, 10}}, true);
    poly(p, g, {{6, 14}, {9.5, 16}, {6, 18}}, true);
    poly(p, g, {{15, 14}, {18.5, 16}, {15, 18}}, true);
}

void gridStop(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.6);
    p.drawRoundedRect(g.box(3, 4, 18, 16), g.u(1.5), g.u(1.5));
    line(p, g, 12, 4, 12, 20);
    line(p, g, 3, 12, 21, 12);
    solid(p, c);
    // Each offset centres a 3.5 square in a 9 by 8 cell: 3 + (9 - 3.5) / 2 = 5.75 across and 4 +
    // (8 - 3.5) / 2 = 6.25 down. The second column and row are 9 and 8 further on.
    for (const QPointF &o :
         {QPointF(5.75, 6.25), QPointF(14.75, 6.25), QPointF(5.75, 14.25), QPointF(14.75, 14.25)})
        p.drawRect(g.box(o.x(), o.y(), 3.5, 3.5));
}

void cycle(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath top;
    top.arcMoveTo(g.box(4.5, 4.5, 15, 15), 160);
    // Sweeps clockwise from 160 to 20 degrees, while the lower arc goes from -20 to -160, which
    // leaves a 40 degree gap on either side. The arcs end near (19.05, 9.43) and (4.95, 14.57),
    // where the arrowhead corners lie. Changing the angles or the box means recomputing those
    // points.
    top.arcTo(g.box(4.5, 4.5, 15, 15), 160, -140);
    p.drawPath(top);
    QPainterPath bottom;
    bottom.arcMoveTo(g.box(4.5, 4.5, 15, 15), -20);
    bottom.arcTo(g.box(4.5, 4.5, 15, 15), -20, -140);
    p.drawPath(bottom);
    poly(p, g, {{16.3, 7.2}, {19.1, 9.5}, {20.8, 6.2}}, false);
    poly(p, g, {{7.7, 16.8}, {4.9, 14.5}, {3.2, 17.8}}, false);
}

void layoutGrid(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.6);
    p.drawRoundedRect(g.box(3.5, 4.5, 17, 15), g.u(1.2), g.u(1.2));
    line(p, g, 12, 4.5, 12, 19.5);
    line(p, g, 3.5, 12, 20.5, 12);
}

// Walks the rim in 16 steps of 22.5 degrees, with even steps on the tooth radius 9.3 and odd steps
// in the gap at 7.2. Starting at -11.25 degrees centres the first tooth on the x axis. Step 0
// covers -11.25 to 11.25 and step 1 starts at the same 11.25 with the smaller radius, so the line
// between them forms the side of the tooth. Closing the path adds the last side.
void gear(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    QPainterPath teeth;
    const int n = 8;
    for (int i = 0; i < n * 2; ++i) {
        const qreal a = M_PI * i / n - M_PI / (2 * n);
        const qreal a2 = M_PI * (i + 1) / n - M_PI / (2 * n);
        const qreal radius = (i % 2 == 0) ? 9.3 : 7.2;
        const QPointF p1 = g.p(12 + radius * qCos(a), 12 + radius * qSin(a));
        const QPointF p2 = g.p(12 + radius * qCos(a2), 12 + radius * qSin(a2));
        if (i == 0)
            teeth.moveTo(p1);
        else
            teeth.lineTo(p1);
        teeth.lineTo(p2);
    }
    teeth.closeSubpath();
    outline(p, g, c, 1.6);
    p.drawPath(teeth);
    p.drawEllipse(g.p(12, 12), g.u(3), g.u(3));
}

void user(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(12, 8.5), g.u(4), g.u(4));
    QPainterPath shoulders;
    shoulders.moveTo(g.p(4.5, 20.5));
    shoulders.cubicTo(g.p(4.5, 15), g.p(8, 13.5), g.p(12, 13.5));
    shoulders.cubicTo(g.p(16, 13.5), g.p(19.5, 15), g.p(19.5, 20.5));
    p.drawPath(shoulders);
}

void users(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.6);
    p.drawEllipse(g.p(9, 8.5), g.u(3.5), g.u(3.5));
    QPainterPath front;
    front.moveTo(g.p(2.5, 20));
    front.cubicTo(g.p(2.5, 15), g.p(5.5, 13.5), g.p(9, 13.5));
    front.cubicTo(g.p(12.5, 13.5), g.p(15.5, 15), g.p(15.5, 20));
    p.drawPath(front);
    QPainterPath backHead;
    backHead.arcMoveTo(g.box(13, 4.5, 7, 7), 120);
    // Runs clockwise from 120 to -130 degrees and leaves the left side open, so the rear head
    // appears to stand behind the front one.
    backHead.arcTo(g.box(13, 4.5, 7, 7), 120, -250);
    p.drawPath(backHead);
    QPainterPath back;
    back.moveTo(g.p(17, 13.5));
    back.cubicTo(g.p(19.5, 13.8), g.p(21.5, 15.5), g.p(21.5, 19));
    p.drawPath(back);
}

void userSwitch(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.6);
    p.drawEllipse(g.p(9, 8), g.u(3.5), g.u(3.5));
    QPainterPath shoulders;
    shoulders.moveTo(g.p(2.5, 19.5));
    shoulders.cubicTo(g.p(2.5, 14.5), g.p(5.5, 13), g.p(9, 13));
    // This shoulder stops short at x = 13.5 to leave room for the two arrows, which start at x =
    // 15.
    shoulders.cubicTo(g.p(11, 13), g.p(12.5, 13.5), g.p(13.5, 14.5));
    p.drawPath(shoulders);
    line(p, g, 15, 13, 21, 13);
    poly(p, g, {{19, 11}, {21, 13}, {19, 15}}, false);
    line(p, g, 21, 18, 15, 18);
    poly(p, g, {{17, 16}, {15, 18}, {17, 20}}, false);
}

void lock(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(5, 10.5, 14, 10), g.u(1.5), g.u(1.5));
    QPainterPath shackle;
    shackle.moveTo(g.p(8, 10.5));
    shackle.lineTo(g.p(8, 7.5));
    // The top of the shackle lies at (7.5 + 3*2.5 + 3*2.5 + 7.5) / 8 = 3.75, not at the control
    // height of 2.5. Both legs end at 10.5, the upper edge of the body.
    shackle.cubicTo(g.p(8, 2.5), g.p(16, 2.5), g.p(16, 7.5));
    shackle.lineTo(g.p(16, 10.5));
    p.drawPath(shackle);
    line(p, g, 12, 14.5, 12, 16.5);
}

void info(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(12, 12), g.u(9), g.u(9));
    line(p, g, 12, 10.5, 12, 17);
    solid(p, c);
    p.drawEllipse(g.p(12, 7.3), g.u(1.3), g.u(1.3));
}

void help(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(12, 12), g.u(9), g.u(9));
    QPainterPath hook;
    hook.moveTo(g.p(9, 9.5));
    hook.cubicTo(g.p(9, 6), g.p(15, 6), g.p(15, 9.5));
    hook.cubicTo(g.p(15, 12), g.p(12, 11.5), g.p(12, 14));
    p.drawPath(hook);
    solid(p, c);
    p.drawEllipse(g.p(12, 17.2), g.u(1.3), g.u(1.3));
}

void power(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    QPainterPath ring;
    ring.arcMoveTo(g.box(4.5, 4.5, 15, 15), 60);
    // Goes clockwise from 60 to -240 degrees, which is the same as 120, so the 60 degree gap is
    // centred on the top where the vertical bar passes through.
    ring.arcTo(g.box(4.5, 4.5, 15, 15), 60, -300);
    p.drawPath(ring);
    line(p, g, 12, 3, 12, 11);
}

void upload(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    line(p, g, 12, 4, 12, 16);
    poly(p, g, {{7, 9}, {12, 4}, {17, 9}}, false);
    line(p, g, 5, 20, 19, 20);
}

void eye(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath lid;
    lid.moveTo(g.p(2.5, 12));
    // A quadratic curve gets only halfway to its control point: the lid peaks at (12 + 2*2.5 + 12)
    // / 4 = 7.25, and the lower one mirrors it at 16.75. The pupil, reaching from 9 to 15, fits
    // between them.
    lid.quadTo(g.p(12, 2.5), g.p(21.5, 12));
    lid.quadTo(g.p(12, 21.5), g.p(2.5, 12));
    p.drawPath(lid);
    p.drawEllipse(g.p(12, 12), g.u(3), g.u(3));
}

void home(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    poly(p, g, {{3, 11.5}, {12, 3.5}, {21, 11.5}}, false);
    poly(p, g, {{5.5, 9.5}, {5.5, 20.5}, {18.5, 20.5}, {18.5, 9.5}}, false);
    p.drawRect(g.box(10, 14, 4, 6.5));
}

void monitorPlay(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(2.5, 3.5, 19, 13.5), g.u(1.5), g.u(1.5));
    line(p, g, 8, 20.5, 16, 20.5);
    line(p, g, 12, 17, 12, 20.5);
    solid(p, c);
    poly(p, g, {{10, 7}, {15, 10.25}, {10, 13.5}}, true);
}

void filmPlay(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(3, 4, 18, 16), g.u(1.5), g.u(1.5));
    line(p, g, 7, 4, 7, 20);
    line(p, g, 17, 4, 17, 20);
    for (qreal y : {7.5, 12.0, 16.5}) {
        line(p, g, 3, y, 7, y);
        line(p, g, 17, y, 21, y);
    }
    solid(p, c);
    poly(p, g, {{10, 8.5}, {14.5, 12}, {10, 15.5}}, true);
}

void document(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    poly(p, g, {{5, 2.5}, {14.5, 2.5}, {19, 7}, {19, 21.5}, {5, 21.5}}, true);
    poly(p, g, {{14.5, 2.5}, {14.5, 7}, {19, 7}}, false);
    line(p, g, 8.5, 11, 15.5, 11);
    line(p, g, 8.5, 14.5, 15.5, 14.5);
    line(p, g, 8.5, 18, 13, 18);
}

void folder(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    poly(p, g, {{2.5, 5}, {9.5, 5}, {11.5, 7.5}, {21.5, 7.5}, {21.5, 19.5}, {2.5, 19.5}}, true);
    line(p, g, 2.5, 10.5, 21.5, 10.5);
}

void face(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.box(5, 2.5, 14, 18));
    solid(p, c);
    p.drawEllipse(g.p(9.3, 10), g.u(1.2), g.u(1.2));
    p.drawEllipse(g.p(14.7, 10), g.u(1.2), g.u(1.2));
    // The eyes were drawn without a pen, so the outline has to be set again or the mouth would not
    // show.
    outline(p, g, c, 1.5);
    QPainterPath mouth;
    mouth.moveTo(g.p(9, 15));
    mouth.quadTo(g.p(12, 17.5), g.p(15, 15));
    p.drawPath(mouth);
}

void faceScan(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.8);
    poly(p, g, {{2.5, 7.5}, {2.5, 2.5}, {7.5, 2.5}}, false);
    poly(p, g, {{16.5, 2.5}, {21.5, 2.5}, {21.5, 7.5}}, false);
    poly(p, g, {{21.5, 16.5}, {21.5, 21.5}, {16.5, 21.5}}, false);
    poly(p, g, {{7.5, 21.5}, {2.5, 21.5}, {2.5, 16.5}}, false);
    outline(p, g, c, 1.5);
    p.drawEllipse(g.box(7.5, 5.5, 9, 12));
    solid(p, c);
    p.drawEllipse(g.p(10.3, 10.5), g.u(0.9), g.u(0.9));
    p.drawEllipse(g.p(13.7, 10.5), g.u(0.9), g.u(0.9));
}

void recorder(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(2.5, 6, 19, 6), g.u(1.2), g.u(1.2));
    p.drawRoundedRect(g.box(2.5, 13, 19, 6), g.u(1.2), g.u(1.2));
    solid(p, c);
    p.drawEllipse(g.p(6, 9), g.u(1), g.u(1));
    p.drawEllipse(g.p(6, 16), g.u(1), g.u(1));
    outline(p, g, c, 1.4);
    line(p, g, 10.5, 9, 18, 9);
    line(p, g, 10.5, 16, 18, 16);
}

void bellGear(QPainter &p, const QRectF &r, const QColor &c)
{
    bell(p, QRectF(r.left(), r.top(), r.width() * 0.85, r.height() * 0.85), c);
    gear(p, QRectF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.5, r.width() * 0.5, r.height() * 0.5),
         c);
}

void diskRecord(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(2.5, 5, 19, 14), g.u(2), g.u(2));
    line(p, g, 2.5, 14.5, 21.5, 14.5);
    solid(p, c);
    p.drawEllipse(g.p(17.5, 17), g.u(0.9), g.u(0.9));
    // Same rule as in record: red in the normal state, the state colour otherwise. The small lamp
    // above is drawn first because it always keeps the passed colour.
    solid(p, c == kGlyph ? kRed : c);
    p.drawEllipse(g.p(12, 9.8), g.u(2.8), g.u(2.8));
}

void searchSpark(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    p.drawEllipse(g.p(10, 11), g.u(6.5), g.u(6.5));
    line(p, g, 15, 16, 20.5, 21.5);
    solid(p, c);
    QPainterPath star;
    star.moveTo(g.p(19, 1.5));
    // All four curves use the star's centre (19, 5) as control point, which bends the sides inward
    // between tips 3.5 units away. The middle of this first side is at (19.875, 4.125), less than
    // one unit from the centre on each axis.
    star.quadTo(g.p(19, 5), g.p(22.5, 5));
    star.quadTo(g.p(19, 5), g.p(19, 8.5));
    star.quadTo(g.p(19, 5), g.p(15.5, 5));
    star.quadTo(g.p(19, 5), g.p(19, 1.5));
    p.drawPath(star);
}

void mapPin(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    QPainterPath pin;
    pin.moveTo(g.p(12, 21.5));
    pin.cubicTo(g.p(7, 15.5), g.p(5, 12.5), g.p(5, 9.5));
    pin.cubicTo(g.p(5, 5.3), g.p(8.2, 2.5), g.p(12, 2.5));
    pin.cubicTo(g.p(15.8, 2.5), g.p(19, 5.3), g.p(19, 9.5));
    // The last curve returns to the starting point, so the outline is complete without closing the
    // path.
    pin.cubicTo(g.p(19, 12.5), g.p(17, 15.5), g.p(12, 21.5));
    p.drawPath(pin);
    p.drawEllipse(g.p(12, 9.5), g.u(2.6), g.u(2.6));
}

void car(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    poly(p, g, {{2.5, 16.5}, {2.5, 12}, {5, 11}, {7.5, 6.5}, {16.5, 6.5}, {19, 11}, {21.5, 12}, {21.5, 16.5}},
         true);
    line(p, g, 5, 11, 19, 11);
    p.drawEllipse(g.p(7, 17), g.u(2.2), g.u(2.2));
    p.drawEllipse(g.p(17, 17), g.u(2.2), g.u(2.2));
}

void clipboardCheck(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(4.5, 4, 15, 18), g.u(1.5), g.u(1.5));
    p.drawRoundedRect(g.box(8.5, 2, 7, 4), g.u(1), g.u(1));
    poly(p, g, {{8, 13.5}, {11, 16.5}, {16.5, 10.5}}, false);
}

void speaker(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    solid(p, c);
    poly(p, g, {{3.5, 9}, {7.5, 9}, {12.5, 4.5}, {12.5, 19.5}, {7.5, 15}, {3.5, 15}}, true);
    outline(p, g, c);
    QPainterPath waves;
    waves.arcMoveTo(g.box(10, 8, 6, 8), 60);
    waves.arcTo(g.box(10, 8, 6, 8), 60, -120);
    // arcMoveTo starts a new subpath, so no line joins the two waves. Each covers 60 to -60
    // degrees, the part of its ellipse that faces away from the speaker.
    waves.arcMoveTo(g.box(9, 4.5, 11, 15), 60);
    waves.arcTo(g.box(9, 4.5, 11, 15), 60, -120);
    p.drawPath(waves);
}

void key(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawEllipse(g.p(8, 12), g.u(4.5), g.u(4.5));
    line(p, g, 12.5, 12, 21, 12);
    line(p, g, 18, 12, 18, 15.5);
    line(p, g, 21, 12, 21, 15);
}

void network(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(3, 3.5, 18, 11), g.u(1.5), g.u(1.5));
    line(p, g, 12, 14.5, 12, 18.5);
    line(p, g, 4, 18.5, 20, 18.5);
    solid(p, c);
    p.drawEllipse(g.p(7, 9), g.u(1.1), g.u(1.1));
    p.drawEllipse(g.p(11, 9), g.u(1.1), g.u(1.1));
}

void plug(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c);
    p.drawRoundedRect(g.box(4, 6, 16, 13), g.u(1.5), g.u(1.5));
    p.drawRect(g.box(9, 3, 6, 3));
    solid(p, c);
    // The x values are the pin centres, spaced 3 apart and symmetric about 12; subtracting 0.6
    // centres the 1.2 wide pin on each.
    for (qreal x : {7.5, 10.5, 13.5, 16.5})
        p.drawRect(g.box(x - 0.6, 9.5, 1.2, 3.5));
}

void focus(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.6);
    poly(p, g, {{3, 8}, {3, 3}, {8, 3}}, false);
    poly(p, g, {{16, 3}, {21, 3}, {21, 8}}, false);
    poly(p, g, {{21, 16}, {21, 21}, {16, 21}}, false);
    poly(p, g, {{8, 21}, {3, 21}, {3, 16}}, false);
    p.drawEllipse(g.p(12, 12), g.u(4), g.u(4));
    solid(p, c);
    p.drawEllipse(g.p(12, 12), g.u(1.2), g.u(1.2));
}

void iris(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 1.5);
    p.drawEllipse(g.p(12, 12), g.u(9), g.u(9));
    // Draws six blades 60 degrees apart, each from the rim at radius 9 to radius 3.5, turned a
    // further 1.2 radians, about 69 degrees. The first goes from (21, 12) to about (13.27, 15.26).
    // The extra turn gives the swirl; without it the lines would be plain spokes.
    for (int i = 0; i < 6; ++i) {
        const qreal a = i * M_PI / 3;
        const QPointF from(12 + 9 * qCos(a), 12 + 9 * qSin(a));
        const QPointF to(12 + 3.5 * qCos(a + 1.2), 12 + 3.5 * qSin(a + 1.2));
        line(p, g, from.x(), from.y(), to.x(), to.y());
    }
}

void returnArrow(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    outline(p, g, c, 2);
    QPainterPath path;
    path.moveTo(g.p(5, 9));
    path.lineTo(g.p(14.5, 9));
    // The bend reaches only x = (14.5 + 3*21 + 3*21 + 14.5) / 8 = 19.375, well inside the control
    // points at 21.
    path.cubicTo(g.p(21, 9), g.p(21, 19), g.p(14.5, 19));
    path.lineTo(g.p(9, 19));
    p.drawPath(path);
    poly(p, g, {{9, 5}, {5, 9}, {9, 13}}, false);
}

void dots(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    solid(p, c);
    // With centres 7 apart and a radius of 2.3, a gap of 2.4 units remains between neighbouring
    // dots.
    for (qreal x : {5.0, 12.0, 19.0})
        p.drawEllipse(g.p(x, 12), g.u(2.3), g.u(2.3));
}

}  // namespace glyph

}  // namespace artgen
