#pragma once

// The player's fisheye dewarping: a display combination (0..40, by mounting: ceiling 0..12,
// desktop 13..24, wall 25..32, tilted 33..40) turns the circular picture into panoramas and
// virtual PTZ views. A combination is a plan of areas; the mapping from output to source pixels
// is worked out once per plan and size and then applied to every picture.

#include <QImage>
#include <QSize>

#include <vector>

namespace kxplay {

class FisheyeView {
public:
    // Whether a combination shows anything but the plain circle.
    static bool dewarps(int mode);
    // Replaces `picture` (Format_RGB32) by the combination's view of it, at the same size.
    void apply(QImage &picture, int mode);

private:
    void build(QSize size, int mode);

    std::vector<int> m_map;  // source pixel offset per output pixel, -1 for black
    QSize m_size;
    int m_mode = -1;
    QImage m_out;
};

}  // namespace kxplay
