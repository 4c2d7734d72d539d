// The first pictures of the skin: dialog frame and notices, state pictures of channels, groups and
// panes, the device management buttons, the fisheye selector and the volume control.
#include "artgen.h"
#include "gif_writer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using namespace artgen;

// Has the signature of Glyph, so it goes straight to icon() and sprite(). The library's own cross
// sits in artgen::glyph, one namespace deeper than the using directive reaches, so the plain name
// means this one; the same holds for speaker, magnifier and eye.
void cross(QPainter &p, const QRectF &r, const QColor &c)
{
    // The margin comes from the width alone and is used on both axes, so the rectangle should be
    // square. At 16 pixels it is 4.48.
    const qreal m = r.width() * 0.28;
    // The stroke grows with the picture, 1.78 at 16 pixels, and stops shrinking at 1.5, which is
    // reached below 13.5 pixels.
    p.setPen(pen(c, qMax(1.5, r.width() / 9)));
    p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
    p.drawLine(QPointF(r.right() - m, r.top() + m), QPointF(r.left() + m, r.bottom() - m));
}

// Takes a direction on top of the Glyph arguments, so callers wrap it in a lambda that fixes it.
// All points are laid out from the centre and scaled by the width; the height only moves the
// centre.
void chevron(QPainter &p, const QRectF &r, const QColor &c, int direction)
{
    // direction: 0 left, 1 right, 2 down
    const QPointF o = r.center();
    // For a 20-pixel picture s is 4, so the left chevron runs from (2.4, -4.8) through its tip at
    // (-2.4, 0) to (2.4, 4.8), measured from the centre.
    const qreal s = r.width() * 0.2;
    QPolygonF line;
    if (direction == 0)
        line << o + QPointF(s * 0.6, -s * 1.2) << o + QPointF(-s * 0.6, 0) << o + QPointF(s * 0.6, s * 1.2);
    else if (direction == 1)
        line << o + QPointF(-s * 0.6, -s * 1.2) << o + QPointF(s * 0.6, 0) << o + QPointF(-s * 0.6, s * 1.2);
    else
        line << o + QPointF(-s * 1.2, -s * 0.5) << o + QPointF(0, s * 0.7) << o + QPointF(s * 1.2, -s * 0.5);
    p.setPen(pen(c, qMax(1.6, r.width() / 9)));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// Draws a loudspeaker with two sound waves when on, or with a small cross in their place when off.
// The extra flag is why callers wrap it in a lambda.
void speaker(QPainter &p, const QRectF &r, const QColor &c, bool on)
{
    // The shape is laid out on a grid of 20 units and is symmetric about y = 10. A 32-pixel
    // rectangle gives 1.6 pixels a unit, a 24-pixel one 1.2.
    const qreal u = r.width() / 20.0;
    QPolygonF body;
    body << r.topLeft() + QPointF(3 * u, 7.5 * u) << r.topLeft() + QPointF(6.5 * u, 7.5 * u)
         << r.topLeft() + QPointF(10.5 * u, 3.5 * u) << r.topLeft() + QPointF(10.5 * u, 16.5 * u)
         << r.topLeft() + QPointF(6.5 * u, 12.5 * u) << r.topLeft() + QPointF(3 * u, 12.5 * u);
    // The body is filled without an outline, so its size doesn't depend on a pen width; the waves
    // and the cross below need a pen again.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(body);
    p.setBrush(Qt::NoBrush);
    if (on) {
        p.setPen(pen(c, 1.5 * u));
        // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at -60 and sweeping 120 leaves just the right-hand part of each ellipse,
        // reaching x = 14 here and x = 17 for the next wave.
        p.drawArc(QRectF(r.left() + 8 * u, r.top() + 6 * u, 6 * u, 8 * u), -60 * 16, 120 * 16);
        p.drawArc(QRectF(r.left() + 7 * u, r.top() + 3 * u, 10 * u, 14 * u), -60 * 16, 120 * 16);
    } else {
        p.setPen(pen(c, 1.5 * u));
        p.drawLine(QPointF(r.left() + 12.5 * u, r.top() + 7.5 * u),
                   QPointF(r.left() + 17.5 * u, r.top() + 12.5 * u));
        p.drawLine(QPointF(r.left() + 17.5 * u, r.top() + 7.5 * u),
                   QPointF(r.left() + 12.5 * u, r.top() + 12.5 * u));
    }
}

// A square inset by a quarter of the width on each side: 4 to 12 in a 16-pixel picture.
void maximise(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal m = r.width() * 0.25;
    p.setPen(pen(c, qMax(1.3, r.width() / 12)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(m, m, -m, -m));
    // A second line one pixel below the top edge thickens it into a title bar. The offset is a
    // whole pixel and doesn't scale with the picture.
    p.drawLine(QPointF(r.left() + m, r.top() + m + 1), QPointF(r.right() - m, r.top() + m + 1));
}

// Two overlapping windows, the back one shifted right and up by d. At 16 pixels m is 3.52 and d is
// 2.56, so the back window starts at (6.08, 3.52) and the front one at (3.52, 6.08).
void restore(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal m = r.width() * 0.22;
    const qreal d = r.width() * 0.16;
    p.setPen(pen(c, qMax(1.2, r.width() / 13)));
    p.setBrush(Qt::NoBrush);
    const QRectF back = r.adjusted(m + d, m, -m, -m - d);
    const QRectF front = r.adjusted(m, m + d, -m - d, -m);
    // Nothing is filled, so the front window wouldn't cover the back one. The back outline is
    // therefore an open line that starts on the front window's top edge and ends on its right
    // edge, leaving out the hidden corner.
    p.drawPolyline(QPolygonF() << QPointF(back.left(), front.top()) << back.topLeft() << back.topRight()
                               << back.bottomRight() << QPointF(front.right(), back.bottom()));
    p.drawRect(front);
}

// Laid out on 16 units: a ring of radius 4 around (6.5, 6.5) and a handle to the lower right. The
// handle starts 4.24 units from the centre, within the ring's 1.6-unit stroke, so the two join.
void magnifier(QPainter &p, const QRectF &r, const QColor &c)
{
    const qreal u = r.width() / 16.0;
    p.setPen(pen(c, 1.6 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left() + 2.5 * u, r.top() + 2.5 * u, 8 * u, 8 * u));
    p.drawLine(QPointF(r.left() + 9.5 * u, r.top() + 9.5 * u),
               QPointF(r.left() + 13.5 * u, r.top() + 13.5 * u));
}

// A filled disc with a white tick or cross. The marks use fixed coordinates for a 48-pixel picture
// whose corner is at 0,0; a change of size has to change them too.
void badge(const QString &name, const QColor &fill, bool tick)
{
    icon(name, 48, fill, [tick](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
        p.setPen(pen(Qt::white, 4.5));
        if (tick) {
            p.drawPolyline(QPolygonF() << QPointF(14, 25) << QPointF(21, 32) << QPointF(34, 17));
        } else {
            p.drawLine(QPointF(16, 16), QPointF(32, 32));
            p.drawLine(QPointF(32, 16), QPointF(16, 32));
        }
    });
}

// Draws the switch itself instead of through icon(), because icon() makes square pictures and this
// one is 50 x 25.
void switchPicture(const QString &name, bool on)
{
    QImage image = blank(50, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(on ? kPressed : QColor(0x55, 0x59, 0x5e), 1));
    p.setBrush(on ? kAccent : QColor(0x44, 0x47, 0x4c));
    // A corner radius of 10 is half the height of 20, which makes the ends full half circles. The
    // half-pixel position lets the one-pixel outline fall on whole pixels.
    p.drawRoundedRect(QRectF(1.5, 2.5, 47, 20), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? Qt::white : QColor(0xb8, 0xbc, 0xc0));
    // The knob is 16 pixels wide and keeps 2.5 pixels to the near end of the track in both
    // positions: 4 - 1.5 when off and 48.5 - 46 when on.
    p.drawEllipse(on ? QRectF(30, 4.5, 16, 16) : QRectF(4, 4.5, 16, 16));
    p.end();
    save(image, name);
}

// Draws one frame of a ring of dots. The dots stay where they are; step only says which one is the
// bright head, so raising it by one turns the ring by one dot. It expects steps above zero and
// step from 0 to steps - 1.
QImage spinnerFrame(int size, int step, int steps, bool plate)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (plate) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(0, 0, size, size), 6, 6);
    }
    const QPointF centre(size / 2.0, size / 2.0);
    // With size 40 the dots sit 14.4 pixels from the centre and the largest has radius 3, so the
    // ring reaches 17.4 of the 20 available.
    const qreal radius = size * 0.36;
    for (int i = 0; i < steps; ++i) {
        // Dot 0 is at the top and the numbers run clockwise, because x takes the sine and y, which
        // points down, the negated cosine. Of 12 dots, number 3 is at the right.
        const qreal angle = 2 * M_PI * i / steps;
        // Adding steps keeps the value from going negative, as % keeps the sign in C++. With step
        // 1 of 12, dot 1 has age 0, dot 0 has age 1 and dot 2, just ahead of the head, has age 11.
        const int age = (step - i + steps) % steps;  // 0 = the head of the tail
        // GIF transparency is all or nothing: the tail fades toward the dialog's grey plate instead.
        const qreal t = qMin(0.85, age * 0.09);
        // The share of grey is t: 0 at the head, 0.09 one dot behind, 0.81 nine behind, then held
        // at 0.85 so that the oldest dots keep 15 percent of the accent colour.
        const QColor grey(0x6a, 0x6d, 0x70);
        const QColor c = QColor::fromRgbF(kAccent.redF() * (1 - t) + grey.redF() * t,
                                          kAccent.greenF() * (1 - t) + grey.greenF() * t,
                                          kAccent.blueF() * (1 - t) + grey.blueF() * t);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal dot = size * (age == 0 ? 0.075 : 0.06);
        p.drawEllipse(centre + QPointF(radius * qSin(angle), -radius * qCos(angle)), dot, dot);
    }
    // Closes the painter while the image is still here; returning it with a painter open on it
    // could leave the painter with a device that has moved.
    p.end();
    return image;
}

// ---- state pictures of channels, groups, maps, panes and tours ------------------------------------

const QColor kOnline(0x3f, 0xb5, 0x5e);
// These state colours serve the channel and group icons, the map swatches and the label badges
// alike, so a change to one shows in all the pictures that use it.
const QColor kOffline(0x8a, 0x8f, 0x94);
// Also used for the recording dot and the red label badges; it is separate from the skin's kRed.
const QColor kAlarm(0xe4, 0x33, 0x33);
const QColor kSleep(0x5a, 0x8c, 0xc8);

// A camera: a box with a lens, or a dome; overlay 0 none, 1 playing, 2 on a map, 3 recording, 4 asleep.
void channelIcon(const QString &name, bool dome, const QColor &body, int overlay)
{
    // The body uses positions relative to r, but the lens below has fixed ones. Both agree only
    // while the picture starts at 0,0 and is 16 pixels wide.
    icon(name, 16, body, [dome, overlay](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        if (dome) {
            // A chord from 0 to 180 degrees is the upper half of the 12-pixel circle. Its flat
            // side lies at y = 9, where the base plate drawn next begins.
            p.drawChord(QRectF(r.left() + 2, r.top() + 3, 12, 12), 0, 180 * 16);
            p.drawRect(QRectF(r.left() + 1, r.top() + 9, 14, 2));
        } else {
            p.drawRoundedRect(QRectF(r.left() + 1, r.top() + 4, 10, 8), 1.5, 1.5);
            // The lens starts at x = 11, the right edge of the box, and widens toward x = 15.
            p.drawPolygon(QPolygonF()
                          << QPointF(11, 6) << QPointF(15, 4) << QPointF(15, 12) << QPointF(11, 10));
        }
        // A 7 x 7 square in the lower right corner. The overlays share it, so a picture shows one
        // at most, and they are drawn last so as to lie over the body.
        const QRectF mark(r.right() - 7, r.bottom() - 7, 7, 7);
        switch (overlay) {
            case 1:
                p.setBrush(Qt::white);
                p.drawPolygon(QPolygonF() << mark.topLeft() << QPointF(mark.right(), mark.center().y())
                                          << mark.bottomLeft());
                break;
            case 2:
                p.setBrush(QColor(0xff, 0xd2, 0x37));
                // Takes one pixel off each side and two off the bottom, which leaves a round 5 x 5
                // dot at the top of the square.
                p.drawEllipse(mark.adjusted(1, 0, -1, -2));
                break;
            case 3:
                p.setBrush(kAlarm);
                p.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
                break;
            case 4:
                p.setPen(pen(Qt::white, 1.2));
                // Joining the corners in this order draws the letter Z.
                p.drawPolyline(QPolygonF() << mark.topLeft() << mark.topRight() << mark.bottomLeft()
                                           << mark.bottomRight());
                break;
            default:
                break;
        }
    });
}

// A folder whose tab, from y = 3 to 6, overlaps the body by one pixel so that no seam shows. The
// alarm dot goes in the upper right corner, not the lower one the channel overlays use.
void groupIcon(const QString &name, const QColor &colour, bool alarm)
{
    icon(name, 16, colour, [alarm](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(r.left() + 1, r.top() + 5, 14, 9), 1.5, 1.5);
        p.drawRect(QRectF(r.left() + 1, r.top() + 3, 6, 3));
        if (alarm) {
            p.setBrush(kAlarm);
            p.drawEllipse(QRectF(r.right() - 7, r.top(), 7, 7));
        }
    });
}

// A rounded badge with a short label (pane status and alarm state overlays).
void labelBadge(const QString &name, const QColor &colour, const QString &label)
{
    // The label is captured by value, so the lambda doesn't depend on the caller's string.
    icon(name, 20, colour, [label](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
        QFont font = p.font();
        // Three letters such as PIR need the smaller 7-pixel font to fit the 20-pixel badge; M or
        // AI get 9. Sizes are in pixels so that the screen's resolution has no say. The family is
        // the painter's default, so the letter shapes can differ between machines.
        font.setPixelSize(label.size() > 2 ? 7 : 9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, label);
    });
}

void eye(QPainter &p, const QRectF &r, const QColor &c, bool open)
{
    p.setPen(pen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(r.left() + 2, r.center().y());
    // A quadratic curve reaches only halfway to its control point. At 16 pixels the middle is y =
    // 8 and the control point y = 2, so the upper lid peaks at 5 and the lower one at 11, which
    // leaves room for the pupil from 6 to 10.
    lid.quadTo(r.center().x(), r.top() + 2, r.right() - 2, r.center().y());
    lid.quadTo(r.center().x(), r.bottom() - 2, r.left() + 2, r.center().y());
    p.drawPath(lid);
    p.drawEllipse(r.center(), 2, 2);
    // The closed form is the same open eye with a stroke across it.
    if (!open)
        p.drawLine(r.topLeft() + QPointF(3, 3), r.bottomRight() - QPointF(3, 3));
}

// Writes the state pictures from tables. Each name becomes a file name, so changing an entry
// changes the file that is written, and adding a state takes just one row.
void drawStatePictures()
{
    // One row of the channel table; overlay takes the numbers channelIcon() switches on.
    struct ChannelState {
        const char *name;
        QColor colour;
        int overlay;
    };
    const ChannelState channels[] = {
        {"ch_offline", kOffline, 0},
        {"ch_online", kOnline, 0},
        {"ch_online+play", kOnline, 1},
        {"ch_offline+play", kOffline, 1},
        {"ch_alarm", kAlarm, 0},
        {"ch_sleep", kSleep, 4},
        {"localRec_ch_online", kOnline, 3},
        {"localRec_ch_offline", kOffline, 3},
        {"ch_online+map", kOnline, 2},
        {"ch_offline+map", kOffline, 2},
        {"ch_alarm+play", kAlarm, 1},
    };
    // Each row gives two files of the same name, the box camera directly in model and the dome in
    // model/Ball_machine: 11 rows, 22 pictures.
    for (const ChannelState &state : channels) {
        channelIcon(QStringLiteral("model/") + QLatin1String(state.name), false, state.colour, state.overlay);
        channelIcon(QStringLiteral("model/Ball_machine/") + QLatin1String(state.name), true, state.colour,
                    state.overlay);
    }
    groupIcon(QStringLiteral("model/grp_online"), kOnline, false);
    groupIcon(QStringLiteral("model/grp_offline"), kOffline, false);
    groupIcon(QStringLiteral("model/grp_online+alarm"), kOnline, true);
    // The first part goes into the file name, so "red" is written as emap/red-color.
    const QPair<const char *, QColor> colours[] = {{"red", kAlarm},
                                                   {"green", kOnline},
                                                   {"gray", kOffline},
                                                   {"black", Qt::black},
                                                   {"yellow", QColor(0xff, 0xd2, 0x37)},
                                                   {"blue", kSleep},
                                                   {"white", Qt::white}};
    for (const auto &colour : colours)
        icon(QStringLiteral("emap/%1-color").arg(QLatin1String(colour.first)), 16, colour.second,
             [](QPainter &p, const QRectF &r, const QColor &c) {
                 // The dark outline gives the white swatch an edge on a light ground. Insetting by
                 // 1.5 puts the one-pixel line on whole pixels.
                 p.setPen(QPen(QColor(0x20, 0x22, 0x25), 1));
                 p.setBrush(c);
                 p.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
             });
    // File name first, label second. The loop below picks red by comparing the name with
    // "recording", so renaming that entry would turn its badge orange.
    const QPair<const char *, const char *> paneStatus[] = {
        {"covered", "CV"},  {"intelligent", "AI"}, {"motion", "M"}, {"PIR", "PIR"},
        {"recording", "R"}, {"IO", "IO"},          {"PID", "PID"},  {"LCD", "LCD"},
        {"SOD", "SOD"},     {"PD", "PD"},          {"FD", "FD"},    {"CC", "CC"}};
    for (const auto &status : paneStatus)
        labelBadge(
            QStringLiteral("model/") + QLatin1String(status.first),
            QLatin1String(status.first) == QLatin1String("recording") ? kAlarm : QColor(0xe0, 0x8a, 0x1e),
            QLatin1String(status.second));
    // The colour comes from the start of the name: Green_IO is green, while the names without that
    // prefix, Continous and Red_Hdd among them, are red.
    const QPair<const char *, const char *> alarmState[] = {
        {"Green_Motion", "M"}, {"Red_Motion", "M"},  {"Green_IO", "IO"},
        {"Red_IO", "IO"},      {"Green_Pir", "PIR"}, {"Red_Pir", "PIR"},
        {"Continous", "REC"},  {"Red_Hdd", "HDD"},   {"Red_preson", "P"}};
    for (const auto &state : alarmState)
        labelBadge(QStringLiteral("model/") + QLatin1String(state.first),
                   QLatin1String(state.first).startsWith(QLatin1String("Green")) ? kOnline : kAlarm,
                   QLatin1String(state.second));
}

// Writes the buttons and marks of the Equipmentmanagement folder and the two eyes of the login
// page. Buttons with states are sprites of four frames; the others are single pictures. Most
// glyphs use plain pixel offsets, so they fit the size given beside them and don't scale.
void drawDevicePictures()
{
    sprite(QStringLiteral("Equipmentmanagement/Edit"), 20, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawLine(r.topLeft() + QPointF(5, 15), r.topLeft() + QPointF(14, 6));
        p.drawLine(r.topLeft() + QPointF(4, 16), r.topLeft() + QPointF(7, 16));
    });
    sprite(QStringLiteral("Equipmentmanagement/Setting"), 20,
           [](QPainter &p, const QRectF &r, const QColor &c) {
               p.setPen(pen(c, 1.6));
               p.setBrush(Qt::NoBrush);
               p.drawEllipse(r.center(), 4.5, 4.5);
               // Eight teeth, one every 45 degrees, each from 5.5 to 7.5 pixels out, just beyond
               // the ring's radius of 4.5 and well within the 10 pixels to the frame's edge.
               for (int i = 0; i < 8; ++i) {
                   const qreal a = i * M_PI / 4;
                   p.drawLine(r.center() + QPointF(5.5 * qCos(a), 5.5 * qSin(a)),
                              r.center() + QPointF(7.5 * qCos(a), 7.5 * qSin(a)));
               }
           });
    sprite(QStringLiteral("Equipmentmanagement/delete"), 20, cross);
    // Shared by the two Upgrade sprites, which differ only in the last argument: with true, every
    // frame of Upgrade_on gets the plate, the resting one included.
    const auto upArrow = [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.bottom() - 4));
        p.drawPolyline(QPolygonF() << QPointF(r.center().x() - 4, r.top() + 8)
                                   << QPointF(r.center().x(), r.top() + 4)
                                   << QPointF(r.center().x() + 4, r.top() + 8));
    };
    sprite(QStringLiteral("Equipmentmanagement/Upgrade"), 20, upArrow);
    sprite(QStringLiteral("Equipmentmanagement/Upgrade_on"), 20, upArrow, true);
    // Online is a filled dot and Offline a ring, so the two differ in shape as well as in colour.
    icon(QStringLiteral("Equipmentmanagement/Online"), 25, kOnline,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(r.center(), 6, 6);
         });
    icon(QStringLiteral("Equipmentmanagement/Offline"), 25, kOffline,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(pen(c, 2));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(r.center(), 5.5, 5.5);
         });
    icon(QStringLiteral("Equipmentmanagement/AddDevice"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(pen(c, 2));
             p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.bottom() - 4));
             p.drawLine(QPointF(r.left() + 4, r.center().y()), QPointF(r.right() - 4, r.center().y()));
         });
    // Uses the same horizontal bar as AddDevice without the vertical one, so the two pictures
    // match in size.
    icon(QStringLiteral("Equipmentmanagement/DeleteDevice"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(pen(c, 2));
             p.drawLine(QPointF(r.left() + 4, r.center().y()), QPointF(r.right() - 4, r.center().y()));
         });
    icon(QStringLiteral("Equipmentmanagement/Export"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { chevron(p, r, c, 1); });
    icon(QStringLiteral("Equipmentmanagement/Import"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { chevron(p, r, c, 0); });
    icon(QStringLiteral("login/Visible"), 16, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { eye(p, r, c, true); });
    icon(QStringLiteral("login/Invisible"), 16, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { eye(p, r, c, false); });
}

}  // namespace

// Fisheye selector: mounting pictures and one sprite per display combination, drawn as the layout
// the combination shows (the circle, panorama strips, a grid of virtual PTZ views).
static void drawFisheyePictures()
{
    // Describes a layout by its parts: a circle, a number of panorama strips and a number of small
    // views. A form has either the circle or strips; where both were set, the drawing code would
    // take the circle.
    struct Form {
        const char *name;
        bool circle;
        int strips;
        int views;
    };
    const Form forms[] = {{"Fisheye", true, 0, 0},
                          {"VR", false, 2, 0},
                          {"Cylinder", false, 2, 0},
                          {"2ptz", false, 0, 2},
                          {"4ptz", false, 0, 4},
                          {"3ptz", true, 0, 3},
                          {"8ptz", true, 0, 8},
                          {"panorama", false, 1, 0},
                          {"panorama180", false, 1, 0},
                          {"panorama360", false, 1, 0},
                          {"360_ptz", false, 1, 1},
                          {"360_3ptz", false, 1, 3},
                          {"360_6ptz", false, 1, 6},
                          {"360_8ptz", false, 1, 8},
                          {"panorama180_3ptz", false, 1, 3},
                          {"panorama180_8ptz", false, 1, 8}};
    for (const Form &f : forms) {
        // Each form is copied into its lambda, so the glyph doesn't hold a reference to the loop
        // variable.
        sprite(QStringLiteral("fisheye/") + QLatin1String(f.name), 48,
               [f](QPainter &p, const QRectF &r, const QColor &c) {
                   // In a 48-pixel frame this leaves 32 x 28 pixels for the layout.
                   const QRectF area = r.adjusted(8, 10, -8, -10);
                   p.setPen(pen(c, 1.6));
                   p.setBrush(Qt::NoBrush);
                   QRectF views = area;
                   if (f.circle) {
                       // With views beside it the circle gets the left half, 16 pixels wide, and
                       // so a diameter of 16. Alone it has the full 32 x 28 and a diameter of 28.
                       const QRectF left(area.left(), area.top(), f.views ? area.width() / 2 : area.width(),
                                         area.height());
                       const qreal d = qMin(left.width(), left.height());
                       p.drawEllipse(QRectF(left.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
                       // What is left to the right of a two-pixel gap, 14 pixels here. Without
                       // views the width comes out as -2, which does no harm because the rectangle
                       // is then not used.
                       views = QRectF(left.right() + 2, area.top(), area.right() - left.right() - 2,
                                      area.height());
                   } else if (f.strips) {
                       // Strips share the upper half when views follow: 28 / 2 - 1 = 13 pixels in
                       // all. Without views they share the whole 28, so the two strips of VR start
                       // 14 pixels apart.
                       const qreal h = f.views ? area.height() / 2 - 1 : area.height();
                       for (int i = 0; i < f.strips; ++i)
                           p.drawRoundedRect(QRectF(area.left(), area.top() + i * h / f.strips, area.width(),
                                                    h / f.strips - 1),
                                             2, 2);
                       // Starts two pixels below the strips and is 28 - 13 - 2 = 13 pixels high,
                       // the same as the strips.
                       views = QRectF(area.left(), area.top() + h + 2, area.width(), area.height() - h - 2);
                   }
                   // Besides skipping empty work, this test keeps the division by columns below
                   // from dividing by zero.
                   if (f.views) {
                       // One or two views stand in one row, three or four in two columns, more in
                       // four. Six views therefore fill a row of four and put two below.
                       const int columns = f.views <= 2 ? f.views : (f.views <= 4 ? 2 : 4);
                       // Division rounded up: three views in two columns give (3 + 1) / 2 = 2
                       // rows, eight in four give (8 + 3) / 4 = 2.
                       const int rows = (f.views + columns - 1) / columns;
                       for (int i = 0; i < f.views; ++i)
                           p.drawRect(QRectF(views.left() + (i % columns) * views.width() / columns,
                                             views.top() + (i / columns) * views.height() / rows,
                                             views.width() / columns - 1.5, views.height() / rows - 1.5));
                   }
               });
    }
    // The order is shared with the surfaces and lens tables in the lambda below, which are indexed
    // by the same m. A new mounting needs an entry in all three and a higher loop limit.
    const char *mountings[] = {"ceil", "wall", "desktop", "tile"};
    for (int m = 0; m < 4; ++m) {
        for (bool on : {false, true}) {
            const QString name = QStringLiteral("fisheye/") + QLatin1String(mountings[m]) + (on ? "_on" : "");
            icon(name, 32, on ? kAccent : kGlyph, [m](QPainter &p, const QRectF &r, const QColor &c) {
                p.setPen(pen(c, 2));
                p.setBrush(Qt::NoBrush);
                // The mounting surface and the lens on it.
                const QLineF surfaces[] = {{4, 6, 28, 6}, {6, 4, 6, 28}, {4, 26, 28, 26}, {4, 10, 26, 28}};
                // The tables hold coordinates for a 32-pixel picture counted from 0,0, so both the
                // line and the lens are moved to the rectangle's corner.
                p.drawLine(surfaces[m].translated(r.topLeft()));
                const QPointF lens[] = {{16, 12}, {12, 16}, {16, 20}, {13, 21}};
                p.setBrush(c);
                p.drawEllipse(lens[m] + r.topLeft(), 4.5, 4.5);
            });
        }
    }
    sprite(QStringLiteral("preview/sound"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        // The inset of 8 on each side leaves 32 of the 48 pixels for the loudspeaker.
        speaker(p, r.adjusted(8, 8, -8, -8), c, true);
    });
    sprite(QStringLiteral("preview/sound_off"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        speaker(p, r.adjusted(8, 8, -8, -8), c, false);
    });
}

namespace {

// A camera hot spot: a pin with a lens; a dome camera's pin holds a half sphere.
void hotspot(QPainter &p, const QRectF &r, const QColor &body, bool dome)
{
    // Laid out on 44 units, so the map icon of 44 pixels has one pixel a unit, and the reduced pin
    // on a 48-pixel sprite about 0.79.
    const qreal u = r.width() / 44.0;
    QPainterPath pin;
    const QPointF top = r.topLeft() + QPointF(22 * u, 3 * u);
    // The outline starts at the tip at the bottom, goes up the left side, over the round head and
    // down the right side to the tip again.
    pin.moveTo(r.left() + 22 * u, r.top() + 42 * u);
    pin.cubicTo(r.left() + 8 * u, r.top() + 26 * u, r.left() + 6 * u, r.top() + 17 * u, r.left() + 8 * u,
                r.top() + 12 * u);
    // The head is a circle of radius 15 around (22, 18). The negative sweep runs clockwise from
    // 200 degrees over the top to -20, and arcTo joins the path to the arc's start with a straight
    // line.
    pin.arcTo(QRectF(r.left() + 7 * u, top.y(), 30 * u, 30 * u), 200, -220);
    pin.cubicTo(r.left() + 38 * u, r.top() + 17 * u, r.left() + 36 * u, r.top() + 26 * u, r.left() + 22 * u,
                r.top() + 42 * u);
    // The outline is derived from the body colour, so it follows the colour of each sprite frame.
    p.setPen(pen(body.darker(160), 1.5 * u));
    p.setBrush(body);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1e, 0x21, 0x24));
    if (dome) {
        // The negative sweep takes the lower half of the circle, so the dome hangs with its flat
        // side up at y = 18. The small lens, from 18 to 24, lies inside it.
        p.drawChord(QRectF(r.left() + 12 * u, r.top() + 8 * u, 20 * u, 20 * u), 0, -180 * 16);
        p.setBrush(QColor(0x9f, 0xd8, 0xff));
        p.drawEllipse(QPointF(r.left() + 22 * u, r.top() + 21 * u), 3 * u, 3 * u);
    } else {
        p.drawRoundedRect(QRectF(r.left() + 12 * u, r.top() + 12 * u, 17 * u, 10 * u), 2 * u, 2 * u);
        QPolygonF lens;
        // The lens meets the box at x = 29 with a height of 6 units and widens to 12 at x = 34.
        lens << QPointF(r.left() + 29 * u, r.top() + 14 * u) << QPointF(r.left() + 34 * u, r.top() + 11 * u)
             << QPointF(r.left() + 34 * u, r.top() + 23 * u) << QPointF(r.left() + 29 * u, r.top() + 20 * u);
        p.drawPolygon(lens);
    }
}

// A hot region: a folded map sheet with an arrow into it.
void mapSheet(QPainter &p, const QRectF &r, const QColor &c)
{
    // The sheet is laid out on the same 44 units as the pin of hotspot(), so both icons can be
    // drawn at the same sizes.
    const qreal u = r.width() / 44.0;
    QPolygonF sheet;
    // The top edge goes 10, 6, 10, 6 and the bottom edge follows it 28 units lower. This zigzag
    // makes the sheet look folded, and the two lines drawn later at x = 15 and 29 are its creases,
    // so they must keep the same corners.
    sheet << QPointF(r.left() + 4 * u, r.top() + 10 * u) << QPointF(r.left() + 15 * u, r.top() + 6 * u)
          << QPointF(r.left() + 29 * u, r.top() + 10 * u) << QPointF(r.left() + 40 * u, r.top() + 6 * u)
          << QPointF(r.left() + 40 * u, r.top() + 34 * u) << QPointF(r.left() + 29 * u, r.top() + 38 * u)
          << QPointF(r.left() + 15 * u, r.top() + 34 * u) << QPointF(r.left() + 4 * u, r.top() + 38 * u);
    p.setPen(pen(c.darker(170), 1.5 * u));
    p.setBrush(c);
    p.drawPolygon(sheet);
    p.setPen(pen(c.darker(170), 1.2 * u));
    p.drawLine(QPointF(r.left() + 15 * u, r.top() + 6 * u), QPointF(r.left() + 15 * u, r.top() + 34 * u));
    p.drawLine(QPointF(r.left() + 29 * u, r.top() + 10 * u), QPointF(r.left() + 29 * u, r.top() + 38 * u));
    p.setPen(pen(Qt::white, 2.6 * u));
    p.drawLine(QPointF(r.left() + 12 * u, r.top() + 29 * u), QPointF(r.left() + 30 * u, r.top() + 17 * u));
    // The middle point of the head is the end of the arrow's line at (30, 17); the two have to
    // move together.
    p.drawPolyline(QPolygonF() << QPointF(r.left() + 22 * u, r.top() + 16 * u)
                               << QPointF(r.left() + 30 * u, r.top() + 17 * u)
                               << QPointF(r.left() + 29 * u, r.top() + 25 * u));
}

// A small round badge with a mark, for the alarm column of a map object.
void alarmBadge(const QString &name, const QColor &fill,
                const std::function<void(QPainter &, const QRectF &)> &mark)
{
    // The mark callback gets no colour, unlike a Glyph, so it has to set its own pen. It is called
    // after the disc is filled so as to lie on top, and it must not be empty, since calling an
    // empty std::function throws.
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen(fill.darker(150), 1.2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    mark(p, QRectF(0, 0, 24, 24));
    p.end();
    save(image, name);
}

// Writes the pictures of the map pages: hot spots and regions, the bar's sprites, the move panel,
// the overview's toggle, the alarm badges and the add tile. The larger shapes come from hotspot()
// and mapSheet(), so a change there shows in several of the files.
void drawEmapPictures()
{
    const QColor camera(0x3f, 0xb5, 0x5e);
    icon(QStringLiteral("emap/emap-hotspot"), 44, camera,
         [](QPainter &p, const QRectF &r, const QColor &c) { hotspot(p, r, c, false); });
    icon(QStringLiteral("emap/emap-hotspot_ball"), 44, camera,
         [](QPainter &p, const QRectF &r, const QColor &c) { hotspot(p, r, c, true); });
    icon(QStringLiteral("emap/emap-hot-region"), 44, QColor(0x3a, 0x8e, 0xd8), mapSheet);

    // The map page's bar: 48-pixel sprites.
    auto small = [](const QRectF &r) {
        // Takes 14 percent off each side, so a 48-pixel frame leaves about 34.6 pixels for the
        // picture under the mark.
        return r.adjusted(r.width() * 0.14, r.height() * 0.14, -r.width() * 0.14, -r.height() * 0.14);
    };
    sprite(QStringLiteral("emap/back"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        // The left and right edges both move by -4, which shifts the chevron without resizing it
        // and makes room for the shaft.
        chevron(p, r.adjusted(-4, 0, -4, 0), c, 0);
        p.setPen(pen(c, 3));
        p.drawLine(QPointF(r.left() + 17, r.center().y()), QPointF(r.right() - 12, r.center().y()));
    });
    // The three marks sit in the upper right corner, which the shrunken picture beneath leaves
    // partly free.
    auto plusMark = [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 2.6));
        p.drawLine(QPointF(r.right() - 12, r.top() + 6), QPointF(r.right() - 12, r.top() + 18));
        p.drawLine(QPointF(r.right() - 18, r.top() + 12), QPointF(r.right() - 6, r.top() + 12));
    };
    auto penMark = [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 2.6));
        p.drawLine(QPointF(r.right() - 19, r.top() + 19), QPointF(r.right() - 6, r.top() + 6));
        p.drawLine(QPointF(r.right() - 21, r.top() + 21), QPointF(r.right() - 19, r.top() + 19));
    };
    auto crossMark = [](QPainter &p, const QRectF &r, const QColor &c) {
        cross(p, QRectF(r.right() - 22, r.top() + 2, 20, 20), c);
    };
    // Each lambda has a type of its own; std::function gives them a common one so that they fit in
    // one list.
    const QList<QPair<QString, std::function<void(QPainter &, const QRectF &, const QColor &)>>> marks = {
        {QStringLiteral("add"), plusMark},
        {QStringLiteral("modify"), penMark},
        {QStringLiteral("del"), crossMark}};
    for (const auto &mark : marks) {
        // A copy that the two lambdas below can capture by value.
        const auto draw = mark.second;
        sprite(QStringLiteral("emap/emap-hot-region-") + mark.first, 48,
               [draw, small](QPainter &p, const QRectF &r, const QColor &c) {
                   // The sheet moves three pixels down and left, away from the mark. Alpha 200
                   // lets it fade a little behind the mark, which is drawn afterwards in the full
                   // colour.
                   mapSheet(p, small(r).translated(-3, 3), QColor(c.red(), c.green(), c.blue(), 200));
                   draw(p, r, c);
               });
        // The region sprites exist for all three marks, the hot spot ones just for modify and del,
        // so this loop writes five sprites.
        if (mark.first == QLatin1String("add"))
            continue;
        sprite(QStringLiteral("emap/emap-hotspot-") + mark.first, 48,
               [draw, small](QPainter &p, const QRectF &r, const QColor &c) {
                   hotspot(p, small(r).translated(-3, 3), c, false);
                   draw(p, r, c);
               });
    }
    sprite(QStringLiteral("emap/clear-alarm"), 48, [](QPainter &p, const QRectF &r, const QColor &c) {
        const qreal u = r.width() / 48.0;
        QPainterPath bell;
        bell.moveTo(r.left() + 12 * u, r.top() + 33 * u);
        bell.quadTo(r.left() + 15 * u, r.top() + 28 * u, r.left() + 15 * u, r.top() + 21 * u);
        // The half circle goes clockwise from 180 degrees over the top to the right side. It
        // begins at y = 20 while the curve before it ends at y = 21; arcTo closes that gap with a
        // short line.
        bell.arcTo(QRectF(r.left() + 15 * u, r.top() + 10 * u, 18 * u, 20 * u), 180, -180);
        bell.quadTo(r.left() + 33 * u, r.top() + 28 * u, r.left() + 36 * u, r.top() + 33 * u);
        bell.closeSubpath();
        p.setPen(pen(c, 2.4 * u));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bell);
        p.drawLine(QPointF(r.left() + 21 * u, r.top() + 37 * u),
                   QPointF(r.left() + 27 * u, r.top() + 37 * u));
        // The stroke is red in every frame, whatever colour the frame has; just the bell follows
        // the state.
        p.setPen(pen(kRed, 3 * u));
        p.drawLine(QPointF(r.left() + 9 * u, r.top() + 9 * u), QPointF(r.left() + 39 * u, r.top() + 39 * u));
    });

    // The move panel: 24-pixel sprites.
    const int arrows[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    // Matches the rows of arrows by index, with y pointing down: up is {0, -1}. One of dx and dy
    // is always zero.
    const char *arrowNames[4] = {"up", "left", "right", "down"};
    for (int i = 0; i < 4; ++i) {
        const int dx = arrows[i][0], dy = arrows[i][1];
        sprite(QStringLiteral("emap/emap-move-%1").arg(QLatin1String(arrowNames[i])), 24,
               [dx, dy](QPainter &p, const QRectF &r, const QColor &c) {
                   const QPointF o = r.center();
                   QPolygonF tri;
                   // The tip lies 6 pixels along the direction and the base 4 pixels behind the
                   // centre. For up, dy = -1 gives the tip (0, -6) and the base corners (-6, 4)
                   // and (6, 4).
                   if (dy != 0)
                       tri << o + QPointF(0, 6 * dy) << o + QPointF(-6, -4 * dy) << o + QPointF(6, -4 * dy);
                   else
                       tri << o + QPointF(6 * dx, 0) << o + QPointF(-4 * dx, -6) << o + QPointF(-4 * dx, 6);
                   p.setPen(Qt::NoPen);
                   p.setBrush(c);
                   p.drawPolygon(tri);
               });
    }
    sprite(QStringLiteral("emap/emap-full-screen"), 24, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(6, 6, -6, -6));
        // drawPoint makes a dot as large as the pen is wide, so this shows as a small mark in the
        // middle of the frame.
        p.drawPoint(r.center());
    });
    sprite(QStringLiteral("emap/emap-scacle-add"), 24, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 6));
        p.drawLine(QPointF(r.left() + 6, r.center().y()), QPointF(r.right() - 6, r.center().y()));
    });
    sprite(QStringLiteral("emap/emap-scacle-reduce"), 24, [](QPainter &p, const QRectF &r, const QColor &c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(r.left() + 6, r.center().y()), QPointF(r.right() - 6, r.center().y()));
    });

    // The overview's toggle.
    for (const bool expand : {true, false}) {
        // Tall and narrow, 15 x 44, so it is painted here instead of through icon(), which makes
        // squares.
        QImage image = blank(15, 44);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(0.5, 0.5, 14, 43), 3, 3);
        // The rectangle is wider than the picture on purpose: the chevron scales with the width,
        // and the centre, (7.5, 22), is still the picture's own. With a width of 25 the arrow
        // spans x = 4.5 to 10.5 and stays inside.
        chevron(p, QRectF(-5, 7, 25, 30), kGlyph, expand ? 0 : 1);
        p.end();
        save(image, expand ? QStringLiteral("emap/expand") : QStringLiteral("emap/collapse"));
    }

    // Alarm badges of a map object.
    alarmBadge(QStringLiteral("emap/emap-alarm-motion"), kRed, [](QPainter &p, const QRectF &r) {
        // Three slanted strokes, each three pixels to the right of the one before: the first from
        // (6, 16) to (10, 8), the last from (12, 16) to (16, 8).
        p.setPen(pen(Qt::white, 1.6));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(r.left() + 6 + 3 * i, r.top() + 16),
                       QPointF(r.left() + 10 + 3 * i, r.top() + 8));
    });
    alarmBadge(
        QStringLiteral("emap/emap-alarm-io"), QColor(0xf0, 0x8c, 0x1e), [](QPainter &p, const QRectF &r) {
            p.setPen(pen(Qt::white, 1.8));
            p.drawLine(QPointF(r.left() + 7, r.center().y()), QPointF(r.right() - 9, r.center().y()));
            p.drawPolyline(QPolygonF()
                           << QPointF(r.right() - 12, r.top() + 8) << QPointF(r.right() - 7, r.center().y())
                           << QPointF(r.right() - 12, r.bottom() - 8));
        });
    alarmBadge(QStringLiteral("emap/emap-alarm-PIR"), QColor(0xc8, 0x3c, 0xc8),
               [](QPainter &p, const QRectF &r) {
                   p.setPen(pen(Qt::white, 1.5));
                   p.setBrush(Qt::NoBrush);
                   // Two arcs over the same centre, with radii 6 and 3, run from 30 to 150 degrees
                   // and so open downward, above the dot at (12, 15).
                   p.drawArc(QRectF(r.left() + 6, r.top() + 6, 12, 12), 30 * 16, 120 * 16);
                   p.drawArc(QRectF(r.left() + 9, r.top() + 9, 6, 6), 30 * 16, 120 * 16);
                   p.drawPoint(r.center() + QPointF(0, 3));
               });
    alarmBadge(QStringLiteral("emap/emap-alarm-covered"), QColor(0x64, 0x64, 0x6e),
               [](QPainter &p, const QRectF &r) {
                   p.setPen(pen(Qt::white, 1.6));
                   p.setBrush(Qt::NoBrush);
                   p.drawEllipse(r.center(), 5, 5);
                   p.drawLine(QPointF(r.left() + 6, r.bottom() - 6), QPointF(r.right() - 6, r.top() + 6));
               });

    // The map list's add tile and the add dialog's folder button.
    {
        QImage image = blank(235, 210);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPen dashed(kGlyph, 2, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(QColor(0x2a, 0x2d, 0x31));
        p.drawRoundedRect(QRectF(4, 4, 227, 202), 10, 10);
        // The sheet is centred on x = 117, as is the plus below it, whose arms reach 22 pixels
        // from (117, 164).
        mapSheet(p, QRectF(77, 44, 80, 80), QColor(0x3a, 0x8e, 0xd8));
        p.setPen(pen(kAccent, 6));
        p.drawLine(QPointF(117, 142), QPointF(117, 186));
        p.drawLine(QPointF(95, 164), QPointF(139, 164));
        p.end();
        save(image, QStringLiteral("emap/AddMap"));
    }
    icon(QStringLiteral("emap/folderEmap"), 20, kGlyph, [](QPainter &p, const QRectF &r, const QColor &c) {
        QPainterPath folder;
        folder.moveTo(r.left() + 2, r.top() + 5);
        folder.lineTo(r.left() + 8, r.top() + 5);
        folder.lineTo(r.left() + 10, r.top() + 7);
        folder.lineTo(r.right() - 2, r.top() + 7);
        folder.lineTo(r.right() - 2, r.bottom() - 4);
        folder.lineTo(r.left() + 2, r.bottom() - 4);
        folder.closeSubpath();
        p.setPen(pen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(folder);
    });
}

}  // namespace

// The macro declares the function, registers it under its name through a static ArtGroup and then
// opens its body. The four draw functions called at the end are not registered themselves, so a
// further one in this file needs a call here or a KX_ART_GROUP of its own.
KX_ART_GROUP(drawBasePictures)
{
    // Dialog frame and notices.
    icon(QStringLiteral("common/CustomDialog/dialog-closebutton"), 16, Qt::white, cross);
    icon(QStringLiteral("common/CustomDialog/info"), 20, Qt::white,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(pen(c, 1.5));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(r.adjusted(2, 2, -2, -2));
             // The stem and the dot have fixed positions for a 20-pixel picture, while the ring
             // follows r.
             p.drawLine(QPointF(10, 9), QPointF(10, 14.5));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(10, 6.2), 1.1, 1.1);
         });
    icon(QStringLiteral("common/CustomDialog/urgentAlarm"), 20, QColor(0xff, 0xd2, 0x37),
         [](QPainter &p, const QRectF &, const QColor &c) {
             // The triangle is placed with fixed coordinates and the rectangle is ignored, so the
             // size of 20 can't change without them.
             QPolygonF tri;
             tri << QPointF(10, 2) << QPointF(18.5, 17.5) << QPointF(1.5, 17.5);
             p.setPen(pen(c, 1.2));
             p.setBrush(c);
             p.drawPolygon(tri);
             // A dark brown pen takes over from the yellow one, so the exclamation mark stands out
             // from the filled triangle.
             p.setPen(pen(QColor(0x40, 0x20, 0x00), 1.8));
             p.drawLine(QPointF(10, 7), QPointF(10, 12));
             p.drawPoint(QPointF(10, 15));
         });
    badge(QStringLiteral("common/CustomDialog/success"), kAccent, true);
    badge(QStringLiteral("common/CustomDialog/failed"), kRed, false);
    icon(QStringLiteral("login/DownInput"), 16, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { chevron(p, r, c, 2); });
    sprite(QStringLiteral("home/Header/max"), 16, maximise);
    sprite(QStringLiteral("home/Header/restore"), 16, restore);
    sprite(QStringLiteral("common/tab_close"), 16, cross);
    // The close button of a face device tab.
    sprite(QStringLiteral("faceID/close"), 16, cross);

    // Calendar, search box, switch.
    icon(QStringLiteral("playback/left"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { chevron(p, r, c, 0); });
    icon(QStringLiteral("playback/right"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { chevron(p, r, c, 1); });
    icon(QStringLiteral("playback/SearchInput"), 16, kGlyph, magnifier);
    switchPicture(QStringLiteral("common/switch_off"), false);
    switchPicture(QStringLiteral("common/switch_on"), true);

    // Volume control.
    icon(QStringLiteral("preview/soundOn"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { speaker(p, r, c, true); });
    icon(QStringLiteral("preview/soundOff"), 20, kGlyph,
         [](QPainter &p, const QRectF &r, const QColor &c) { speaker(p, r, c, false); });
    sprite(
        QStringLiteral("playback/Controlbar_volume"), 32,
        [](QPainter &p, const QRectF &r, const QColor &c) { speaker(p, r.adjusted(4, 4, -4, -4), c, true); });
    sprite(QStringLiteral("playback/Controlbar_mute"), 32, [](QPainter &p, const QRectF &r, const QColor &c) {
        speaker(p, r.adjusted(4, 4, -4, -4), c, false);
    });

    // Waiting dialog: the animation and its still first frame.
    QVector<QImage> frames;
    // The count of frames equals the count of dots, so the head goes round exactly once and the
    // step from frame 11 back to frame 0 is like any other.
    for (int i = 0; i < 12; ++i)
        frames << spinnerFrame(40, i, 12, false);
    writeFile(QStringLiteral("common/CustomDialog/loading.gif"), writeGif(frames, 8, true));
    // Draws step 0 again, so the still picture is the same as the first frame of the animation.
    writeFile(QStringLiteral("common/loading.gif"), writeGif({spinnerFrame(40, 0, 12, false)}, 0, false));

    drawStatePictures();
    drawDevicePictures();
    drawFisheyePictures();
    drawEmapPictures();
}
