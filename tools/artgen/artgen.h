#pragma once

// What the picture groups of the art generator share: the dark skin's colours, the writers, the
// sprite layouts the buttons cut, and a small library of line glyphs drawn on a 24-unit grid.
//
// A new group of pictures is a function in any .cpp of this folder, declared with KX_ART_GROUP; the
// generator runs every group. Sprite strips hold their frames left to right in the order normal,
// hover, pressed (or checked), disabled.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>

namespace artgen {

// ---- colours of the dark skin ----------------------------------------------------------------
extern const QColor kGlyph;     // a glyph at rest
extern const QColor kHover;     // under the mouse
extern const QColor kPressed;   // pressed or checked
extern const QColor kDisabled;  // disabled
extern const QColor kAccent;    // the skin's green
extern const QColor kRed;       // alarms, recording, closing
extern const QColor kPlate;     // raised surfaces
extern const QColor kSurface;   // the window's ground
extern const QColor kBar;       // title bar and bars

using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;

// ---- writers (names are relative to the skin's png folder, without the suffix) -------------------
QImage blank(int w, int h);
void save(const QImage &image, const QString &name);
void saveAs(const QImage &image, const QString &nameWithSuffix, const char *format);
void writeFile(const QString &nameWithSuffix, const QByteArray &data);
QPen pen(const QColor &c, qreal width);

// One picture of `size` x `size` with the glyph in `colour`.
void icon(const QString &name, int size, const QColor &colour, const Glyph &glyph);
// Four frames (normal, hover, pressed, disabled) for SSToolButton / SSPushButton; hover and pressed
// frames sit on a faint plate, every frame when `plate` is set.
void sprite(const QString &name, int frame, const Glyph &glyph, bool plate = false);
// Three frames (normal, hover, pressed) of w x h for KxPushButton.
void strip3(const QString &name, int w, int h, const Glyph &glyph);

// ---- glyphs on a 24-unit grid scaled into the given rectangle -------------------------------------
// Unit mapping of a rectangle: p(x, y) is the point (x, y) of the 24 x 24 grid.
struct Grid {
    explicit Grid(const QRectF &r) : rect(r), unit(qMin(r.width(), r.height()) / 24.0)
    {
        origin = r.center() - QPointF(12 * unit, 12 * unit);
    }
    QPointF p(qreal x, qreal y) const { return origin + QPointF(x * unit, y * unit); }
    QRectF box(qreal x, qreal y, qreal w, qreal h) const
    {
        return QRectF(p(x, y), QSizeF(w * unit, h * unit));
    }
    qreal u(qreal v) const { return v * unit; }
    QRectF rect;
    QPointF origin;
    qreal unit;
};

// Stroke pen of a glyph: 1.8 units, never thinner than 1.3 pixels.
QPen stroke(const Grid &g, const QColor &c, qreal units = 1.8);

namespace glyph {
void plus(QPainter &, const QRectF &, const QColor &);
void minus(QPainter &, const QRectF &, const QColor &);
void cross(QPainter &, const QRectF &, const QColor &);
void chevronLeft(QPainter &, const QRectF &, const QColor &);
void chevronRight(QPainter &, const QRectF &, const QColor &);
void chevronDown(QPainter &, const QRectF &, const QColor &);
void arrowLeft(QPainter &, const QRectF &, const QColor &);
void arrowRight(QPainter &, const QRectF &, const QColor &);
void play(QPainter &, const QRectF &, const QColor &);
void pause(QPainter &, const QRectF &, const QColor &);
void stop(QPainter &, const QRectF &, const QColor &);
void record(QPainter &, const QRectF &, const QColor &);
void camera(QPainter &, const QRectF &, const QColor &);  // a still camera: snapshots
void cctv(QPainter &, const QRectF &, const QColor &);    // a box camera on its arm: live view
void microphone(QPainter &, const QRectF &, const QColor &);
void magnifier(QPainter &, const QRectF &, const QColor &);
void zoomIn(QPainter &, const QRectF &, const QColor &);
void fisheye(QPainter &, const QRectF &, const QColor &);
void palette(QPainter &, const QRectF &, const QColor &);
void fullscreen(QPainter &, const QRectF &, const QColor &);
void rewindClock(QPainter &, const QRectF &, const QColor &);  // instant playback
void bulb(QPainter &, const QRectF &, const QColor &);
void bell(QPainter &, const QRectF &, const QColor &);
void bellOff(QPainter &, const QRectF &, const QColor &);
void save(QPainter &, const QRectF &, const QColor &);
void gridPlay(QPainter &, const QRectF &, const QColor &);
void gridStop(QPainter &, const QRectF &, const QColor &);
void cycle(QPainter &, const QRectF &, const QColor &);  // a tour: two arrows in a circle
void layoutGrid(QPainter &, const QRectF &, const QColor &);
void gear(QPainter &, const QRectF &, const QColor &);
void user(QPainter &, const QRectF &, const QColor &);
void users(QPainter &, const QRectF &, const QColor &);
void userSwitch(QPainter &, const QRectF &, const QColor &);
void lock(QPainter &, const QRectF &, const QColor &);
void info(QPainter &, const QRectF &, const QColor &);
void help(QPainter &, const QRectF &, const QColor &);
void power(QPainter &, const QRectF &, const QColor &);
void upload(QPainter &, const QRectF &, const QColor &);
void eye(QPainter &, const QRectF &, const QColor &);
void home(QPainter &, const QRectF &, const QColor &);
void monitorPlay(QPainter &, const QRectF &, const QColor &);
void filmPlay(QPainter &, const QRectF &, const QColor &);
void document(QPainter &, const QRectF &, const QColor &);
void folder(QPainter &, const QRectF &, const QColor &);
void face(QPainter &, const QRectF &, const QColor &);
void faceScan(QPainter &, const QRectF &, const QColor &);
void recorder(QPainter &, const QRectF &, const QColor &);
void bellGear(QPainter &, const QRectF &, const QColor &);
void diskRecord(QPainter &, const QRectF &, const QColor &);
void searchSpark(QPainter &, const QRectF &, const QColor &);
void mapPin(QPainter &, const QRectF &, const QColor &);
void car(QPainter &, const QRectF &, const QColor &);
void clipboardCheck(QPainter &, const QRectF &, const QColor &);
void speaker(QPainter &, const QRectF &, const QColor &);
void key(QPainter &, const QRectF &, const QColor &);
void network(QPainter &, const QRectF &, const QColor &);  // a device on the network: addresses
void plug(QPainter &, const QRectF &, const QColor &);     // a port
void focus(QPainter &, const QRectF &, const QColor &);
void iris(QPainter &, const QRectF &, const QColor &);
void returnArrow(QPainter &, const QRectF &, const QColor &);
void dots(QPainter &, const QRectF &, const QColor &);
}  // namespace glyph

// ---- registration of picture groups -----------------------------------------------------------
using GroupFunction = void (*)();
struct ArtGroup {
    ArtGroup(const char *name, GroupFunction function);
};
void runGroups();
int writtenCount();
void setRoot(const QString &root);

}  // namespace artgen

#define KX_ART_GROUP(function)                                                        \
    static void function();                                                           \
    static const artgen::ArtGroup function##_group(#function, function); /* NOLINT */ \
    static void function()
