/*
 * Turns a circular fisheye picture into panoramas, virtual PTZ views, or the whole picture
 * squeezed beside such views. The mode number picks a plan, build() turns the plan into a table
 * with one source offset per output pixel, and apply() fills the output by looking each pixel up
 * there. The trigonometry therefore runs only when the mode or the picture size changes. Calls on
 * one object must not overlap, because they share the table and the spare output image.
 */
#include "fisheye_view.h"

#include <QRect>
#include <QtMath>

#include <cmath>

namespace kxplay {

namespace {

// What a combination shows: the circle kept beside the views, a panorama of so many degrees (two
// stacked 180-degree strips for the cylinder and VR forms), and a number of virtual PTZ views.
struct Plan {
    bool circle = false;
    // Degrees covered in total, 0 for no panorama. With twoStrips each strip gets half of them, so
    // 360 gives two strips of 180.
    int panorama = 0;
    bool twoStrips = false;
    int ptz = 0;
};

Plan planOf(int mode)
{
    // Desktop repeats the ceiling order without the two-view form; wall and tilted share theirs.
    static const Plan kCeil[] = {{true, 0, false, 0},    {false, 360, true, 0},  {false, 180, true, 0},
                                 {false, 360, false, 0}, {false, 180, false, 0}, {false, 0, false, 2},
                                 {false, 0, false, 4},   {false, 360, false, 1}, {false, 360, false, 3},
                                 {false, 360, false, 6}, {false, 360, false, 8}, {true, 0, false, 3},
                                 {true, 0, false, 8}};
    // Indexes into kCeil that leave out entry 5, the two-view plan: mode 18 reads kDesk[5] = 6 and
    // gets four PTZ views.
    static const int kDesk[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
    static const Plan kWall[] = {{true, 0, false, 0},  {false, 180, true, 0},  {false, 180, false, 0},
                                 {false, 0, false, 4}, {false, 180, false, 3}, {false, 180, false, 8},
                                 {true, 0, false, 3},  {true, 0, false, 8}};
    if (mode >= 0 && mode <= 12)
        return kCeil[mode];
    if (mode >= 13 && mode <= 24)
        return kCeil[kDesk[mode - 13]];
    if (mode >= 25 && mode <= 32)
        return kWall[mode - 25];
    if (mode >= 33 && mode <= 40)
        return kWall[mode - 33];
    // An unknown mode gets the plain circle, for which dewarps() is false, so apply() leaves the
    // picture alone.
    return Plan{true, 0, false, 0};
}

struct Circle {
    double cx, cy, r;
};

// Output area `a` shows the ring between 0.15 r and r over `degrees`, starting at `start`.
void mapPanorama(std::vector<int> &map, QSize size, QRect a, const Circle &c, double start, int degrees,
                 int stride)
{
    for (int y = a.top(); y <= a.bottom(); ++y) {
        // The top row lies near the rim and the bottom row near 0.15 r. Stopping short of the
        // centre avoids stretching a few pixels over a whole row. The 0.5 samples at pixel
        // centres.
        const double radius = c.r * (1.0 - 0.85 * (y - a.top() + 0.5) / a.height());
        for (int x = a.left(); x <= a.right(); ++x) {
            const double angle = start + qDegreesToRadians(degrees * (x - a.left() + 0.5) / a.width());
            const int sx = int(c.cx + radius * std::cos(angle));
            const int sy = int(c.cy + radius * std::sin(angle));
            // The test is against the picture, not the circle, so every stored offset can be read
            // without another check.
            const bool inside = sx >= 0 && sy >= 0 && sx < size.width() && sy < size.height();
            map[size_t(y) * size_t(size.width()) + size_t(x)] = inside ? sy * stride + sx : -1;
        }
    }
}

// Output area `a` shows a zoomed, upright view of the sector around `angle`.
void mapPtz(std::vector<int> &map, QSize size, QRect a, const Circle &c, double angle, int stride)
{
    // Along its axis the view reaches from 0.15 r to 0.95 r, which is 0.55 r plus or minus 0.4 r.
    const double centre = c.r * 0.55;
    const double half = c.r * 0.4;
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const double v = half * (2.0 * (y - a.top() + 0.5) / a.height() - 1.0);
        for (int x = a.left(); x <= a.right(); ++x) {
            const double u = half * (2.0 * (x - a.left() + 0.5) / a.width() - 1.0);
            // Up in the view is out along the radius, right is across it.
            const int sx = int(c.cx + (centre - v) * ux - u * uy);
            const int sy = int(c.cy + (centre - v) * uy + u * ux);
            const bool inside = sx >= 0 && sy >= 0 && sx < size.width() && sy < size.height();
            map[size_t(y) * size_t(size.width()) + size_t(x)] = inside ? sy * stride + sx : -1;
        }
    }
}

// Scales the whole picture to fill `a`, each direction on its own, so a half-width area shows it
// squeezed. The bounds keep rounding from leaving the picture.
void mapCircle(std::vector<int> &map, QSize size, QRect a, int stride)
{
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const int sy = qBound(0, int((y - a.top() + 0.5) * size.height() / a.height()), size.height() - 1);
        for (int x = a.left(); x <= a.right(); ++x) {
            const int sx = qBound(0, int((x - a.left() + 0.5) * size.width() / a.width()), size.width() - 1);
            map[size_t(y) * size_t(size.width()) + size_t(x)] = sy * stride + sx;
        }
    }
}

// Tiles `count` views over `a` in rows of at most `columns`.
void mapPtzTiles(std::vector<int> &map, QSize size, QRect a, const Circle &c, int count, int stride)
{
    // One to three views share a row, four make 2 by 2, six 3 by 2 and eight 4 by 2. The row count
    // below rounds up.
    const int columns = count == 4 ? 2 : (count <= 3 ? count : (count <= 6 ? 3 : 4));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int col = i % columns;
        const int row = i / columns;
        // Positions are divided after multiplying, sizes are rounded down: 100 pixels in three
        // columns start at 0, 33 and 66, each 33 wide, and the last pixel stays black.
        const QRect tile(a.left() + a.width() * col / columns, a.top() + a.height() * row / rows,
                         a.width() / columns, a.height() / rows);
        // A black line between the views.
        const QRect view = tile.adjusted(col > 0 ? 1 : 0, row > 0 ? 1 : 0, 0, 0);
        // The first view looks up in the picture (-90 degrees) and the others follow clockwise, as
        // y grows downwards: of four views, the second looks right.
        if (!view.isEmpty())
            mapPtz(map, size, view, c, 2.0 * M_PI * i / count - M_PI / 2, stride);
    }
}

}  // namespace

bool FisheyeView::dewarps(int mode)
{
    const Plan p = planOf(mode);
    return p.panorama > 0 || p.ptz > 0;
}

void FisheyeView::build(QSize size, int mode)
{
    m_size = size;
    m_mode = mode;
    // Everything starts black, so gaps between areas and pixels that no area covers need no code
    // of their own.
    m_map.assign(size_t(size.width()) * size_t(size.height()), -1);
    const int stride = size.width();
    const Circle c{size.width() / 2.0, size.height() / 2.0, std::min(size.width(), size.height()) / 2.0};
    const Plan p = planOf(mode);
    const QRect all(QPoint(0, 0), size);
    QRect views = all;
    if (p.circle) {
        const QRect left(0, 0, size.width() / 2, size.height());
        mapCircle(m_map, size, left, stride);
        views = QRect(left.right() + 1, 0, size.width() - left.width(), size.height());
    } else if (p.panorama > 0) {
        const QRect strip = p.ptz > 0 ? QRect(0, 0, size.width(), size.height() / 2) : all;
        if (p.twoStrips) {
            const int half = p.panorama / 2;
            mapPanorama(m_map, size, QRect(0, 0, size.width(), strip.height() / 2), c, -M_PI, half, stride);
            // Takes the row left over by an odd height (541 gives 270 and 271) and goes on at the
            // angle where the first strip ended.
            mapPanorama(m_map, size,
                        QRect(0, strip.height() / 2, size.width(), strip.height() - strip.height() / 2), c,
                        -M_PI + qDegreesToRadians(double(half)), half, stride);
        } else {
            mapPanorama(m_map, size, strip, c, -M_PI, p.panorama, stride);
        }
        // Leaves one black row under the strip. Without PTZ views the strip fills the picture and
        // this rectangle is empty.
        views = QRect(0, strip.height() + 1, size.width(), size.height() - strip.height() - 1);
    }
    if (p.ptz > 0 && !views.isEmpty())
        mapPtzTiles(m_map, size, views, c, p.ptz, stride);
}

void FisheyeView::apply(QImage &picture, int mode)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB32 || !dewarps(mode))
        return;
    if (picture.size() != m_size || mode != m_mode)
        build(picture.size(), mode);
    if (m_out.size() != picture.size() || m_out.format() != QImage::Format_RGB32)
        m_out = QImage(picture.size(), QImage::Format_RGB32);
    const int width = picture.width();
    // The map counts pixels in rows of `width`; the image rows may be padded.
    const int line = picture.bytesPerLine() / 4;
    const auto *src = reinterpret_cast<const quint32 *>(picture.constBits());
    for (int y = 0; y < picture.height(); ++y) {
        // scanLine() detaches m_out if someone still holds a copy of that image, so a picture
        // handed out earlier is not overwritten.
        auto *out = reinterpret_cast<quint32 *>(m_out.scanLine(y));
        const int *row = m_map.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const int at = row[x];
            out[x] = at < 0 ? 0xff000000u : src[(at / width) * line + at % width];
        }
    }
    // The caller gets the new view, and its old picture stays here as the output buffer for the
    // next call of the same size.
    picture.swap(m_out);
}

}  // namespace kxplay
