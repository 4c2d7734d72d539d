// The live-view page's pictures: the bottom bar, the panes' control bar and menu, the instant
// playback, the PTZ panel and its disc, and the layout pictures of the layout chooser and the tours.
#include "artgen.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <vector>

using namespace artgen;

namespace {

// ---- layouts ------------------------------------------------------------------------------------

struct Merge {
    // Row and column are zero-based and name the top-left cell of the block, and size is its side
    // in cells, so a block is square. {2, 2, 3} covers rows 2 to 4 and columns 2 to 4.
    int row;
    int column;
    int size;
};
struct LayoutShape {
    // A grid plus the blocks joined in it; an empty merge list gives a plain grid. The number of
    // panes is not stored but follows from the cells: 3 x 3 with one block of side 2 gives 1 + (9
    // - 4) = 6 panes.
    int rows;
    int columns;
    std::vector<Merge> merges;
};

// The grid of each layout index 0..18, as the live grid builds it: a square grid with some blocks
// merged into larger panes.
const std::vector<LayoutShape> &layoutShapes()
{
    // The position in this table is the layout index, and drawLayouts pairs it with its two name
    // tables by that index, so an entry inserted or moved here needs the same change there. The
    // entry for 32 panes, for example, has three blocks of side 2 and one of side 3 in a 7 x 7
    // grid: 4 blocks + (49 - 12 - 9) single cells = 32.
    static const std::vector<LayoutShape> shapes = {
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {{0, 0, 2}}},
        {4, 4, {{0, 0, 3}}},
        {3, 3, {}},
        {4, 4, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 4}}},
        {4, 4, {{1, 1, 2}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
        {5, 5, {{0, 0, 3}, {0, 3, 2}}},
        {4, 4, {}},
        {5, 5, {{0, 0, 3}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 2}}},
        {5, 5, {}},
        {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},
        {6, 8, {}},
        {8, 8, {}},
        {12, 12, {{0, 0, 3}, {0, 3, 3}}},
    };
    return shapes;
}

// Panes of a layout drawn as tiles; the larger panes a shade lighter so the shape reads at a glance.
void layoutPicture(QPainter &p, const QRectF &area, const LayoutShape &shape, const QColor &c)
{
    // One flag per cell, row by row: 1 while the cell stands alone, 0 once a merged block covers
    // it.
    std::vector<int> owner(size_t(shape.rows * shape.columns), 1);
    std::vector<Merge> panes;
    for (const Merge &m : shape.merges) {
        // There is no bounds check, so a block has to lie wholly inside the grid; one that reaches
        // past the last row would write beyond the end of the vector.
        for (int r = m.row; r < m.row + m.size; ++r)
            for (int col = m.column; col < m.column + m.size; ++col)
                owner[size_t(r * shape.columns + col)] = 0;
        panes.push_back(m);
    }
    // Cells that no block has claimed become panes of side 1, which lets the drawing loop below
    // treat both kinds alike. This has to run after all blocks have cleared their flags.
    for (int r = 0; r < shape.rows; ++r)
        for (int col = 0; col < shape.columns; ++col)
            if (owner[size_t(r * shape.columns + col)])
                panes.push_back({r, col, 1});
    const qreal cellW = area.width() / shape.columns;
    const qreal cellH = area.height() / shape.rows;
    // Dense grids get a thinner gap, or it would eat up the tiles. With 12 columns in the 30
    // pixels that a chooser button leaves, a cell is 2.5 wide and its tile 1.9 wide; a gap of 1.2
    // would leave just 1.3.
    const qreal gap = shape.columns > 6 ? 0.6 : 1.2;
    p.setPen(Qt::NoPen);
    for (const Merge &pane : panes) {
        QColor fill = c;
        // Single panes let 28 percent of the background through, while merged ones are opaque. The
        // alpha is replaced, not multiplied, so any transparency already in the given colour is
        // lost.
        fill.setAlphaF(pane.size > 1 ? 1.0 : 0.72);
        p.setBrush(fill);
        // Each tile gives up half the gap on every side, so neighbours end up a full gap apart and
        // the outer edge keeps half a gap.
        p.drawRect(QRectF(area.left() + pane.column * cellW + gap / 2,
                          area.top() + pane.row * cellH + gap / 2, pane.size * cellW - gap,
                          pane.size * cellH - gap));
    }
}

// Draws each layout twice from the same shape, once per size, and then the editing buttons, which
// have no layout index of their own.
void drawLayouts()
{
    // The layout chooser's buttons (36 x 36) and the pictures of the tour settings' task tiles (80 x 80).
    static const char *const chooser[] = {"fullscreen_2", "layout4_2",  "layout6",  "layout8",    "layout9",
                                          "layout10",     "layout10_1", "layout13", "layout13_1", "layout14",
                                          "layout16",     "layout17",   "layout19", "layout22",   "layout25",
                                          "layout32",     "layout48",   "layout64", "layout128"};
    // Same order and length as the chooser names and the shape table. The variants are spelled
    // with a dash here and with an underscore above, so neither list can be derived from the
    // other.
    static const char *const tours[] = {"1",  "4",  "6",  "8",  "9",  "10", "10-1", "13", "13-1", "14",
                                        "16", "17", "19", "22", "25", "32", "48",   "64", "128"};
    // The loop runs over the shapes and indexes both name arrays unchecked, so a shape added
    // without its two names would read past their ends.
    const std::vector<LayoutShape> &shapes = layoutShapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        const LayoutShape shape = shapes[i];
        // The lambda holds its own copy of the shape and so does not depend on the loop variable.
        // The margins leave 30 x 26 pixels here and 76 x 60 for the tour tile below, which makes
        // the panes wider than high in a square grid.
        icon(QStringLiteral("preview/") + QLatin1String(chooser[i]), 36, kGlyph,
             [shape](QPainter &p, const QRectF &r, const QColor &c) {
                 layoutPicture(p, r.adjusted(3, 5, -3, -5), shape, c);
             });
        icon(QStringLiteral("cruise/Cruise_") + QLatin1String(tours[i]), 80, kGlyph,
             [shape](QPainter &p, const QRectF &r, const QColor &c) {
                 layoutPicture(p, r.adjusted(2, 10, -2, -10), shape, c);
             });
    }
    icon(QStringLiteral("preview/CustomLayout"), 36, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             layoutPicture(p, r.adjusted(3, 5, -3, -5), {3, 3, {{0, 0, 2}}}, c);
             QColor pencil = kAccent;
             const Grid g(r);
             // The pencil is one line drawn twice: a wide dark stroke first, then the narrower
             // accent stroke over it. The dark rim that stays visible separates the pencil from
             // the tiles; in the reverse order the accent line would be covered.
             p.setPen(stroke(g, QColor(0x1f, 0x22, 0x25), 4.2));
             p.drawLine(g.p(12, 20), g.p(21, 11));
             p.setPen(stroke(g, pencil, 2.4));
             p.drawLine(g.p(12, 20), g.p(21, 11));
         });
    // The tour settings' add tile: a plus on a dashed plate.
    icon(QStringLiteral("cruise/AddPlan"), 96, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        const Grid g(r);
        QPen dashed = stroke(g, c, 0.8);
        // The dash style belongs to this pen alone; the plus is drawn with a new pen and stays
        // solid.
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(g.box(2, 4, 20, 16), g.u(1.5), g.u(1.5));
        p.setPen(stroke(g, kAccent, 1.6));
        p.drawLine(g.p(12, 8), g.p(12, 16));
        p.drawLine(g.p(8, 12), g.p(16, 12));
    });
    // The chooser's "Edit" button: a plain grid with a pen across it.
    icon(QStringLiteral("preview/CustomEdit"), 36, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        const Grid g(r);
        p.setPen(stroke(g, c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(g.box(2.5, 4.5, 15, 13), g.u(1), g.u(1));
        p.drawLine(g.p(7.5, 4.5), g.p(7.5, 17.5));
        p.drawLine(g.p(12.5, 4.5), g.p(12.5, 17.5));
        p.drawLine(g.p(2.5, 9), g.p(17.5, 9));
        p.drawLine(g.p(2.5, 13.5), g.p(17.5, 13.5));
        p.setPen(stroke(g, QColor(0x1f, 0x22, 0x25), 4.6));
        p.drawLine(g.p(11, 21), g.p(21.5, 10.5));
        p.setPen(stroke(g, kAccent, 2.6));
        p.drawLine(g.p(11, 21), g.p(21.5, 10.5));
    });
}

// ---- the live page's bottom bar and actions (48-pixel slices) ---------------------------------------

Glyph inset(const Glyph &draw, qreal margin)
{
    // Captured by value because the returned glyph outlives this call and must not refer to the
    // argument. The margin comes off both sides: 48 with a margin of 12 leaves 24 pixels for the
    // drawing.
    return [draw, margin](QPainter &p, const QRectF &r, const QColor &c) {
        draw(p, r.adjusted(margin, margin, -margin, -margin), c);
    };
}

void drawBottomBar()
{
    struct Sprite {
        const char *name;
        Glyph glyph;
    };
    const Sprite bar[] = {
        {"preview/Clip", glyph::layoutGrid},
        {"preview/action_back", glyph::chevronLeft},
        {"preview/action_forward", glyph::chevronRight},
        {"preview/auto-switch-screen", glyph::cycle},
        {"preview/SaveView", glyph::save},
        {"preview/PlayAll", glyph::gridPlay},
        {"preview/StopAll", glyph::gridStop},
        {"preview/stop", glyph::stop},
        {"preview/Full", glyph::fullscreen},
        {"preview/CruisePlay", glyph::play},
        {"preview/Light", glyph::bulb},
        {"preview/Buzzer", glyph::speaker},
        {"preview/DevTalkOff", glyph::microphone},
        {"preview/AlarmIcon", glyph::bell},
        {"preview/AlarmIcon_off", glyph::bellOff},
    };
    for (const Sprite &s : bar)
        sprite(QLatin1String(s.name), 48, inset(s.glyph, 12));
    sprite(QStringLiteral("preview/RB_Light"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        // The colour passed in tells the state. Any colour but the disabled one gives the same red
        // and blue pair, so the other states do not differ here, while a disabled button shows
        // both bulbs in the disabled colour.
        const bool lit = c != kDisabled;
        // The bulbs span 7 to 27 and 21 to 41 pixels from the left, so their boxes overlap by 6
        // pixels with the blue one on top, and the pair is centred in the 48-pixel slice.
        glyph::bulb(p, QRectF(r.left() + 7, r.top() + 13, 20, 20), lit ? QColor(0xe4, 0x4b, 0x4b) : c);
        glyph::bulb(p, QRectF(r.left() + 21, r.top() + 13, 20, 20), lit ? QColor(0x4b, 0x8b, 0xe4) : c);
    });
    sprite(QStringLiteral("preview/DevTalkOn"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        glyph::microphone(p, r.adjusted(12, 12, -12, -12), c == kDisabled ? c : kAccent);
    });
    // The tour button while a tour runs: the tour arrows around a stop square.
    sprite(QStringLiteral("preview/TourStop"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        const QRectF box = r.adjusted(12, 12, -12, -12);
        glyph::cycle(p, box, c);
        p.setPen(Qt::NoPen);
        // The square is drawn after the arrows, 8 x 8 pixels around their centre, and keeps its
        // red unless the button is disabled.
        p.setBrush(c == kDisabled ? c : kRed);
        p.drawRoundedRect(QRectF(box.center() - QPointF(4, 4), QSizeF(8, 8)), 1.5, 1.5);
    });
    sprite(QStringLiteral("preview/Add"), 20, inset(glyph::plus, 2));
}

// ---- the pane's control bar, its menu and the instant playback (32-pixel slices) --------------------

void drawPaneControls()
{
    struct Sprite {
        const char *name;
        Glyph glyph;
    };
    const Sprite bar[] = {
        {"preview/CtrBar_snap", glyph::camera},        {"preview/CtrBar_record", glyph::record},
        {"preview/CtrBar_talk", glyph::microphone},    {"preview/CtrBar_zoom", glyph::zoomIn},
        {"preview/CtrBar_fisheye", glyph::fisheye},    {"preview/fastplayback", glyph::rewindClock},
        {"playback/Controlbar_play", glyph::play},     {"playback/Controlbar_pause", glyph::pause},
        {"playback/Controlbar_record", glyph::record}, {"preview/CtrBar_color", glyph::palette},
    };
    for (const Sprite &s : bar)
        sprite(QLatin1String(s.name), 32, inset(s.glyph, 6));
    sprite(QStringLiteral("playback/Controlbar_recording"), 32,
           [](QPainter &p, const QRectF &r, const QColor &c) {
               const QRectF box = r.adjusted(6, 6, -6, -6);
               p.setPen(Qt::NoPen);
               // A disc of 16 pixels across, red in each state but disabled. The stop square on it
               // stays white even when disabled, since its brush does not depend on the colour
               // passed in.
               p.setBrush(c == kDisabled ? c : kRed);
               p.drawEllipse(box.center(), 8, 8);
               p.setBrush(Qt::white);
               p.drawRoundedRect(QRectF(box.center() - QPointF(3, 3), QSizeF(6, 6)), 1, 1);
           });

    // Menu entries of a pane (16 x 16).
    struct Entry {
        // An entry carries its own colour because these are single icons and not sprites with
        // states; the running form of record and talk reuses the glyph of the idle form in another
        // colour.
        const char *name;
        Glyph glyph;
        QColor colour;
    };
    const Entry menu[] = {
        {"preview/action_stop", glyph::stop, kGlyph},
        {"preview/action_snap", glyph::camera, kGlyph},
        {"preview/action_record", glyph::record, kGlyph},
        {"preview/action_record_rec", glyph::record, kRed},
        {"preview/action_talk", glyph::microphone, kGlyph},
        {"preview/action_talk_on", glyph::microphone, kAccent},
        {"preview/action_fisheye", glyph::fisheye, kGlyph},
        {"preview/action_color", glyph::palette, kGlyph},
        {"preview/action_previouspage", glyph::chevronLeft, kGlyph},
        {"preview/action_nextpage", glyph::chevronRight, kGlyph},
        {"preview/action_fullscreen", glyph::fullscreen, kGlyph},
    };
    for (const Entry &e : menu)
        icon(QLatin1String(e.name), 16, e.colour, e.glyph);
    icon(QStringLiteral("common/menubutton"), 16, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF() << QPointF(r.left() + 2, r.top() + 5) << QPointF(r.right() - 2, r.top() + 5)
                                  << QPointF(r.center().x(), r.bottom() - 4));
    });

    // The picture-colour rows of the channel settings dialog (20 x 20): hue, brightness, contrast and
    // saturation.
    icon(QStringLiteral("preview/Chroma"), 20, kGlyph, glyph::palette);
    icon(QStringLiteral("preview/Brightness"), 20, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        const QPointF m = r.center();
        p.setPen(pen(c, 1.4));
        // Eight rays, one each 45 degrees, from radius 6 to 8.5. The disc has radius 4, so a gap
        // remains between it and the rays.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(m + QPointF(std::cos(a), std::sin(a)) * 6,
                       m + QPointF(std::cos(a), std::sin(a)) * 8.5);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m, 4, 4);
    });
    icon(QStringLiteral("preview/contrast"), 20, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        const QRectF disc(r.center() - QPointF(7, 7), QSizeF(14, 14));
        p.setPen(pen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Qt counts these angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 90 degrees and sweeping 180 fills the left half of the disc.
        p.drawPie(disc, 90 * 16, 180 * 16);
    });
    icon(QStringLiteral("preview/saturation"), 20, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        const QPointF m = r.center();
        QPainterPath drop;
        // Two mirrored curves that meet at the tip and at the bottom. In a 20 x 20 box the first
        // goes from (10, 2) to (10, 18), pulled right by control points at x = 17; the second
        // returns with control points at x = 3 and so closes the outline.
        drop.moveTo(m.x(), r.top() + 2);
        drop.cubicTo(m.x() + 7, m.y(), m.x() + 7, r.bottom() - 2, m.x(), r.bottom() - 2);
        drop.cubicTo(m.x() - 7, r.bottom() - 2, m.x() - 7, m.y(), m.x(), r.top() + 2);
        p.setPen(pen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(drop);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(m.x(), m.y() + 3), 3, 3);
    });

    // The channel settings dialog's picture before the first one of the channel arrives.
    QImage black(352, 288, QImage::Format_RGB32);
    // The fill is needed because a QImage created by size starts with undefined pixels.
    black.fill(Qt::black);
    save(black, QStringLiteral("file/black"));

    // The digital zoom cursor: a magnifier with a plus, outlined so it shows on any picture.
    icon(QStringLiteral("preview/zoom_mouse_icon"), 32, Qt::white,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             const QRectF box = r.adjusted(2, 2, -2, -2);
             // The dark copy is one pixel larger on each side and must come first, so that it
             // shows as a rim around the white one.
             glyph::zoomIn(p, box.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 200));
             glyph::zoomIn(p, box, c);
         });

    // The thin buttons beside the tree and the face strip: a narrow chevron.
    icon(QStringLiteral("preview/hide"), 16, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawPolyline(QPolygonF() << QPointF(r.center().x() + 2, r.top() + 3)
                                   << QPointF(r.center().x() - 2, r.center().y())
                                   << QPointF(r.center().x() + 2, r.bottom() - 3));
    });
    icon(QStringLiteral("preview/show"), 16, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawPolyline(QPolygonF() << QPointF(r.center().x() - 2, r.top() + 3)
                                   << QPointF(r.center().x() + 2, r.center().y())
                                   << QPointF(r.center().x() - 2, r.bottom() - 3));
    });
}

// ---- PTZ panel ----------------------------------------------------------------------------------

// One cell of the direction disc: the ring with eight arrows and the centre; `lit` is the pressed
// zone (0 none, 1 up, then clockwise to 9 up-left; 5 is the centre).
QImage discCell(int lit)
{
    // The cell is 144 pixels square with its centre at 72. The ring's radius of 69 plus half its
    // 1.5 pen reaches 69.75, so the outline is not cut off at the edge.
    QImage image = blank(144, 144);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(72, 72);
    QRadialGradient ring(c, 70);
    ring.setColorAt(0.0, QColor(0x3c, 0x43, 0x4a));
    ring.setColorAt(1.0, QColor(0x2a, 0x2f, 0x34));
    p.setPen(QPen(QColor(0x4d, 0x55, 0x5d), 1.5));
    p.setBrush(ring);
    p.drawEllipse(c, 69, 69);
    // Zones by direction angle (degrees, counter-clockwise from the right) and their codes.
    struct Zone {
        int code;
        qreal angle;
    };
    // Code 5 is left out on purpose: the centre has no direction and is drawn after the loop. With
    // 0 no zone matches, which gives the resting disc.
    const Zone zones[] = {{1, 90}, {2, 45}, {3, 0}, {4, -45}, {6, -90}, {7, -135}, {8, 180}, {9, 135}};
    for (const Zone &z : zones) {
        const bool on = z.code == lit;
        if (on) {
            QPainterPath wedge;
            wedge.moveTo(c);
            // The wedge reaches 22.5 degrees to both sides of its direction, so eight of them
            // would fill the circle without overlap. Zone 2, for example, runs from 22.5 to 67.5
            // degrees.
            wedge.arcTo(QRectF(c.x() - 68, c.y() - 68, 136, 136), z.angle - 22.5, 45);
            wedge.closeSubpath();
            // Cutting out radius 30 keeps the highlight off the centre button, whose radius is 26.
            QPainterPath hole;
            hole.addEllipse(c, 30, 30);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x3f, 0xb5, 0x5e, 90));
            p.drawPath(wedge.subtracted(hole));
        }
        const qreal a = qDegreesToRadians(z.angle);
        // The sine is subtracted because y grows downwards in the image. For up, at 90 degrees,
        // the tip is at (72, 14) and the middle of the base at (72, 28).
        const QPointF tip(c.x() + 58 * qCos(a), c.y() - 58 * qSin(a));
        const QPointF base(c.x() + 44 * qCos(a), c.y() - 44 * qSin(a));
        // Perpendicular to the arrow's direction and 7 long. For up it is (7, 0), so the base runs
        // from x = 65 to 79.
        const QPointF side(7 * qSin(a), 7 * qCos(a));
        p.setPen(Qt::NoPen);
        p.setBrush(on ? kHover : kGlyph);
        p.drawPolygon(QPolygonF() << tip << base + side << base - side);
    }
    // The pen has to be set again, as the loop leaves the painter without one.
    p.setPen(QPen(QColor(0x4d, 0x55, 0x5d), 1.5));
    p.setBrush(lit == 5 ? kPressed : QColor(0x33, 0x39, 0x3f));
    p.drawEllipse(c, 26, 26);
    // The centre starts and stops the automatic scan: a circular arrow.
    glyph::cycle(p, QRectF(c.x() - 14, c.y() - 14, 28, 28), lit == 5 ? Qt::white : kGlyph);
    p.end();
    return image;
}

// Writes the disc as one sheet of ten cells and the panel's buttons as separate icons.
void drawPtz()
{
    // Five columns and two rows of 144-pixel cells, where the cell number equals the zone code
    // passed to discCell. Zone 7 lands in column 2 of the second row, at (288, 144).
    QImage disc = blank(720, 288);
    {
        // The inner scope ends the painter before the sheet is saved.
        QPainter p(&disc);
        for (int cell = 0; cell < 10; ++cell)
            p.drawImage((cell % 5) * 144, (cell / 5) * 144, discCell(cell));
    }
    save(disc, QStringLiteral("preview/PTZ_disc"));
    // Minus and plus are each written under two names with the same drawing, so a change to one
    // pair normally belongs in the other too.
    icon(QStringLiteral("preview/Speed-"), 24, kGlyph, glyph::minus);
    icon(QStringLiteral("preview/Speed+"), 24, kGlyph, glyph::plus);
    icon(QStringLiteral("preview/-Btn"), 24, kGlyph, glyph::minus);
    icon(QStringLiteral("preview/+Btn"), 24, kGlyph, glyph::plus);
    icon(QStringLiteral("preview/Zoom"), 24, kGlyph, glyph::magnifier);
    icon(QStringLiteral("preview/Focus"), 24, kGlyph, glyph::focus);
    icon(QStringLiteral("preview/Iris"), 24, kGlyph, glyph::iris);
}

}  // namespace

KX_ART_GROUP(drawLivePictures)
{
    // The four steps pass nothing to one another; each names and draws its own pictures.
    drawLayouts();
    drawBottomBar();
    drawPaneControls();
    drawPtz();
}
