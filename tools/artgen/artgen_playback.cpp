// The remote playback page's pictures: its control bar (48-pixel slices), the speed button, the
// panes' control bar (32-pixel slices), the search buttons, the pane menu and the drag picture.
#include "artgen.h"

#include <QFont>

using namespace artgen;

namespace {

// Wraps a glyph so that it draws into the slice's rectangle less the margin on all four sides. The
// lambda holds its own copy of the glyph, so a temporary or another lambda can be passed in and
// the result can be called long after this function has returned.
Glyph inset(const Glyph &draw, qreal margin)
{
    return [draw, margin](QPainter &p, const QRectF &r, const QColor &c) {
        draw(p, r.adjusted(margin, margin, -margin, -margin), c);
    };
}

// The triangle ends at x 15 and the bar begins at 16, which leaves a gap of one grid unit between
// them. The shape spans 5 to 19, so it is centred on 12.
void stepForward(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF() << g.p(5, 6) << g.p(15, 12) << g.p(5, 18));
    p.drawRoundedRect(g.box(16, 6, 3, 12), g.u(0.6), g.u(0.6));
}

// The second triangle's back edge stands at x 12, exactly where the first one's tip ends, so the
// pair spans 3 to 21 without a gap.
void fastForward(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF() << g.p(3, 6) << g.p(12, 12) << g.p(3, 18));
    p.drawPolygon(QPolygonF() << g.p(12, 6) << g.p(21, 12) << g.p(12, 18));
}

// The mirror image of fastForward: each x there becomes 24 - x here, so a change to one shape
// needs the same change in the other.
void fastBackward(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF() << g.p(21, 6) << g.p(12, 12) << g.p(21, 18));
    p.drawPolygon(QPolygonF() << g.p(12, 6) << g.p(3, 12) << g.p(12, 18));
}

void playBackward(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF() << g.p(16, 5.5) << g.p(5.5, 12) << g.p(16, 18.5));
}

// No brush is set because lines and open polylines are stroked but not filled.
void download(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(stroke(g, c, 2));
    p.drawLine(g.p(12, 4), g.p(12, 15));
    p.drawPolyline(QPolygonF() << g.p(7, 10.5) << g.p(12, 15.5) << g.p(17, 10.5));
    p.drawLine(g.p(5, 20), g.p(19, 20));
}

// The two blades mirror each other about x 12 and cross there at a height of about 11. The brush
// is cleared so that the handles stay open rings.
void scissors(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(stroke(g, c, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g.p(7, 17), g.u(3), g.u(3));
    p.drawEllipse(g.p(17, 17), g.u(3), g.u(3));
    p.drawLine(g.p(9, 14.8), g.p(18, 3.5));
    p.drawLine(g.p(15, 14.8), g.p(6, 3.5));
}

// The spout's right side runs down to 19.5 and its left side to 17.5, which gives it a slanted
// end.
void funnel(QPainter &p, const QRectF &r, const QColor &c)
{
    const Grid g(r);
    p.setPen(stroke(g, c, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF() << g.p(3.5, 4.5) << g.p(20.5, 4.5) << g.p(14, 12.5) << g.p(14, 19.5)
                              << g.p(10, 17.5) << g.p(10, 12.5));
}

// The speed button: the fast-forward arrows with the speed written under them.
Glyph speed(const QString &label, bool backward)
{
    return [label, backward](QPainter &p, const QRectF &r, const QColor &c) {
        // In a 48-pixel slice the arrows get a box 24 wide and 19 high, starting 7 pixels down.
        // The label's box below starts at 25 and ends at 45.
        const QRectF top(r.left() + 12, r.top() + 7, r.width() - 24, r.height() / 2 - 5);
        if (backward)
            fastBackward(p, top, c);
        else
            fastForward(p, top, c);
        // Starts from the painter's current font, so only size and weight change here. The size
        // follows the slice: 48 / 4 gives 12 pixels.
        QFont font = p.font();
        font.setPixelSize(int(r.height() / 4));
        font.setBold(true);
        p.setFont(font);
        // The arrow glyphs leave the painter with no pen, and text is drawn with the pen, so
        // without this line the label would not appear.
        p.setPen(c);
        p.drawText(QRectF(r.left(), r.center().y() + 1, r.width(), r.height() / 2 - 4), Qt::AlignCenter,
                   label);
    };
}

}  // namespace

KX_ART_GROUP(drawPlaybackPictures)
{
    struct Sprite {
        const char *name;
        Glyph glyph;
    };
    // One row makes one 48-pixel picture. Plain functions and lambdas can stand side by side
    // because the field is a Glyph.
    const Sprite bar[] = {
        {"playback/Download", download},
        {"playback/Cut", scissors},
        {"playback/Play", glyph::play},
        {"playback/Pause", glyph::pause},
        {"playback/Stop", glyph::stop},
        {"playback/Backward", playBackward},
        {"playback/slower", fastBackward},
        {"playback/Forward", fastForward},
        {"playback/Single", stepForward},
        {"playback/Mute",
         [](QPainter &p, const QRectF &r, const QColor &c) {
             glyph::speaker(p, r, c);
             const Grid g(r);
             // The slash gets a pen of its own, so it does not depend on what the speaker glyph
             // left set, and it is drawn last so that it lies on top.
             p.setPen(stroke(g, c, 1.8));
             p.drawLine(g.p(3, 3), g.p(21, 21));
         }},
        {"playback/Volume", glyph::speaker},
        {"playback/layoutMenu", glyph::layoutGrid},
        {"playback/Full", glyph::fullscreen},
    };
    // The margin of 12 on each side leaves 24 of the 48 pixels for the picture.
    for (const Sprite &s : bar)
        sprite(QLatin1String(s.name), 48, inset(s.glyph, 12));

    const QPair<const char *, const char *> speeds[] = {
        {"playback/slower_16", "1/16"}, {"playback/slower_8", "1/8"},  {"playback/slower_4", "1/4"},
        {"playback/slower_2", "1/2"},   {"playback/faster_nor", "1x"}, {"playback/faster_2", "2x"},
        {"playback/faster_4", "4x"},    {"playback/faster_8", "8x"},   {"playback/faster_16", "16x"}};
    // The arrows' direction comes from the picture's name, not from the label: "playback/slower_8"
    // points backward, while "playback/faster_nor" with its "1x" points forward. Renaming an entry
    // can therefore turn its arrows.
    for (const auto &s : speeds)
        sprite(QLatin1String(s.first), 48,
               speed(QLatin1String(s.second),
                     QLatin1String(s.first).startsWith(QLatin1String("playback/slower"))));

    const Sprite paneBar[] = {
        {"playback/ShotScreen", glyph::focus},          {"playback/Controlbar_stop", glyph::stop},
        {"playback/Controlbar_single", stepForward},    {"playback/Controlbar_forward", fastForward},
        {"playback/Controlbar_Backward", fastBackward}, {"playback/Controlbar_fullScreen", glyph::fullscreen},
    };
    // 32 less twice 6 leaves a 20-pixel picture, slightly smaller than in the main bar.
    for (const Sprite &s : paneBar)
        sprite(QLatin1String(s.name), 32, inset(s.glyph, 6));

    // The one-channel player's bar: snapshot, local recording (off and on), digital zoom, and the
    // speed indicator's single-frame picture.
    sprite(QStringLiteral("playback/Snap"), 48, inset(glyph::focus, 12));
    sprite(QStringLiteral("playback/Zoom"), 48, inset(glyph::magnifier, 12));
    sprite(QStringLiteral("playback/Record"), 48, inset(glyph::record, 12));
    // The lambda ignores the colour it is handed and passes kRed on, so this picture is red in
    // whatever colour it is asked for.
    sprite(QStringLiteral("playback/Recording"), 48,
           inset([](QPainter &p, const QRectF &r, const QColor &) { glyph::record(p, r, kRed); }, 12));
    sprite(QStringLiteral("playback/SingleShow"), 48, speed(QStringLiteral("1F"), false));

    // The time line's scale buttons (20-pixel slices): zoom out and scroll earlier or later.
    sprite(QStringLiteral("playback/Zoom-Timeline"), 20, glyph::minus);
    sprite(QStringLiteral("playback/LeftTimeline"), 20, glyph::chevronLeft);
    sprite(QStringLiteral("playback/RightTimeline"), 20, glyph::chevronRight);

    // Smart search over a marked area of the picture.
    sprite(QStringLiteral("faceID/attendance_detail"), 48, inset(glyph::searchSpark, 12));
    // The face group list's refresh button.
    icon(QStringLiteral("faceID/updateGroup"), 20, kGlyph, glyph::cycle);
    // The attendance page's button that chooses the face groups or the persons.
    icon(QStringLiteral("faceID/grouporperson"), 20, kGlyph, glyph::users);
    icon(QStringLiteral("playback/SearchBtn"), 20, kGlyph, glyph::magnifier);
    icon(QStringLiteral("playback/FilterBtn"), 20, kGlyph, funnel);
    icon(QStringLiteral("preview/action_play"), 16, kGlyph, glyph::play);
    // The area-capture cursor: a dashed frame with a cross, outlined so it shows on any picture.
    icon(QStringLiteral("preview/Cut_mouse_icon"), 32, Qt::white,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             // Two passes in a fixed order: first the dark, 3.5-pixel outline, then the 1.5-pixel
             // line in the icon's colour on top. In the other order the outline would cover the
             // line. The width is chosen by comparing with c, so c must differ from the dark
             // colour.
             for (const QColor &colour : {QColor(0, 0, 0, 200), c}) {
                 const qreal w = colour == c ? 1.5 : 3.5;
                 QPen dashed(colour, w, Qt::DashLine);
                 p.setPen(dashed);
                 p.setBrush(Qt::NoBrush);
                 p.drawRect(r.adjusted(5, 5, -5, -5));
                 p.setPen(QPen(colour, w));
                 // In the 32-pixel picture the frame runs from 5 to 27 and the cross from 10 to
                 // 22, which keeps 5 pixels between them.
                 p.drawLine(QPointF(r.center().x(), r.top() + 10), QPointF(r.center().x(), r.bottom() - 10));
                 p.drawLine(QPointF(r.left() + 10, r.center().y()), QPointF(r.right() - 10, r.center().y()));
             }
         });
    // What a dragged pane carries under the pointer: a small pane with a camera.
    QImage drag = blank(60, 40);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&drag);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(QColor(0x2a, 0x2f, 0x34, 230));
        // Starting at 1 keeps the 1.5-pixel outline inside the 60 x 40 image, since half of the
        // pen, 0.75 pixel, falls outside the rectangle.
        p.drawRoundedRect(QRectF(1, 1, 58, 38), 4, 4);
        // The 24-pixel square is centred: 18 + 12 is 30 and 8 + 12 is 20, the middle of the image.
        glyph::cctv(p, QRectF(18, 8, 24, 24), kGlyph);
    }
    save(drag, QStringLiteral("preview/ChannelTree"));
}
