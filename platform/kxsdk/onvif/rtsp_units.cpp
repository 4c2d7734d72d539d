#include "rtsp_units.h"

#include <algorithm>
#include <cmath>

namespace kxonvif {

namespace {

// The offset of the NAL header after a leading start code, 0 when there is none.
size_t nalHeaderAt(const uint8_t *p, size_t n)
{
    if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1)
        return 3;
    if (n >= 5 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1)
        return 4;
    return 0;
}

}  // namespace

bool AccessUnits::startsUnit(const uint8_t *p, size_t n, bool h265, bool *picture)
{
    *picture = false;
    const size_t h = nalHeaderAt(p, n);
    if (h == 0)
        return false;  // a fragment's continuation
    if (h265) {
        if (n < h + 3)
            return false;
        const int type = (p[h] >> 1) & 0x3f;
        if (type <= 31) {
            *picture = true;
            return (p[h + 2] & 0x80) != 0;  // first_slice_segment_in_pic_flag
        }
        return type == 32 || type == 33 || type == 34 || type == 35 || type == 39;  // VPS SPS PPS AUD SEI
    }
    if (n < h + 2)
        return false;
    const int type = p[h] & 0x1f;
    if (type >= 1 && type <= 5) {
        *picture = true;
        return (p[h + 1] & 0x80) != 0;  // first_mb_in_slice is 0
    }
    return type == 6 || type == 7 || type == 8 || type == 9;  // SEI SPS PPS AUD
}

bool AccessUnits::add(const uint8_t *data, size_t size, std::vector<uint8_t> *done)
{
    bool picture = false;
    const bool start = startsUnit(data, size, m_h265, &picture);
    bool completed = false;
    if (start && m_hasPicture) {
        if (!m_dropping) {
            done->swap(m_unit);
            completed = true;
        }
        m_unit.clear();
        m_hasPicture = false;
        m_dropping = false;
    }
    if (m_dropping)
        return completed;
    if (m_unit.size() + size > m_max) {
        // Too large: dropped up to the next unit.
        m_unit.clear();
        m_unit.shrink_to_fit();
        m_dropping = true;
        m_hasPicture = true;
        ++m_dropped;
        return completed;
    }
    m_unit.insert(m_unit.end(), data, data + size);
    m_hasPicture = m_hasPicture || picture;
    return completed;
}

void AccessUnits::reset()
{
    m_unit.clear();
    m_hasPicture = false;
    m_dropping = false;
}

void FrameRateWindow::add(double seconds)
{
    if (!m_times.empty()) {
        const auto range = std::minmax_element(m_times.begin(), m_times.end());
        if (seconds < *range.first - 5.0 || seconds > *range.second + 5.0)
            m_times.clear();
    }
    m_times.push_back(seconds);
    while (m_times.size() > size_t(kPictures))
        m_times.pop_front();
}

int FrameRateWindow::rate(int fallback) const
{
    if (m_times.size() < size_t(kMinIntervals) + 1)
        return fallback;
    std::vector<double> times(m_times.begin(), m_times.end());
    std::sort(times.begin(), times.end());
    std::vector<double> intervals;
    intervals.reserve(times.size() - 1);
    for (size_t i = 1; i < times.size(); ++i)
        intervals.push_back(times[i] - times[i - 1]);
    std::vector<double> ordered = intervals;
    std::nth_element(ordered.begin(), ordered.begin() + ordered.size() / 2, ordered.end());
    const double usual = ordered[ordered.size() / 2];
    // An interval of 1.75 usual ones or more is a gap: an uneven clock alone does not make one (a
    // spacing of 31 or 35 ms at 30 fps), a picture missing does (about twice the spacing). The rate
    // is that of the pictures on either side of the gaps; the gaps' length (a stall's) is no part of it.
    double seconds = 0;
    int counted = 0;
    for (double interval : intervals) {
        if (usual > 0 && interval >= 1.75 * usual)
            continue;
        seconds += interval;
        ++counted;
    }
    if (seconds <= 0)
        return fallback;
    const double fps = counted / seconds;
    return std::max(1, std::min(120, int(fps + 0.5)));
}

}  // namespace kxonvif
