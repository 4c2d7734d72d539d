#pragma once

// Access units of H.264/H.265 from the packets of an RTP depacketizer (one NAL unit, a fragment
// of one, or several in Annex B form): a unit ends where the next one starts (an access unit
// delimiter, parameter sets, SEI, or the first slice of a picture after a slice). A unit larger
// than the limit is dropped with whatever follows it up to the next start, so that a camera
// cannot make us hold more than that.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kxonvif {

class AccessUnits {
public:
    AccessUnits(bool h265, size_t maxBytes) : m_h265(h265), m_max(maxBytes) {}
    // Adds a packet; true when it completed the unit before it, now in `done`.
    bool add(const uint8_t *data, size_t size, std::vector<uint8_t> *done);
    // Forgets the unit being gathered.
    void reset();
    size_t pending() const { return m_unit.size(); }
    int dropped() const { return m_dropped; }

    // Whether the Annex B data starts (at a start code) with a NAL unit that begins a new access
    // unit once the current one holds a picture; `picture` tells whether it is a slice.
    static bool startsUnit(const uint8_t *data, size_t size, bool h265, bool *picture);

private:
    bool m_h265;
    size_t m_max;
    std::vector<uint8_t> m_unit;
    bool m_hasPicture = false;
    bool m_dropping = false;
    int m_dropped = 0;
};

// The frame rate of a stream from its pictures' times over a window of the latest pictures. One
// interval is as uneven as the camera's clock and the network make it (a 30 fps stream shows
// spacings of 31 or 35 ms); the span of many is not. Pictures may come out of time order (B
// frames): the window's times are taken in order. A picture the camera dropped (or could not send
// while it stalled) leaves a gap of about two or more usual intervals; the rate is that of the
// intervals between gaps, so that a stream with a gap still reads at its own rate. A time far away
// from the window (the camera restarted its clock) starts it afresh.
class FrameRateWindow {
public:
    static constexpr int kPictures = 48;
    // Until so many intervals are seen, the rate is the one given to rate().
    static constexpr int kMinIntervals = 4;
    void add(double seconds);
    // The rate over the window, rounded, within 1..120; `fallback` while the window is short.
    int rate(int fallback) const;
    void reset() { m_times.clear(); }

private:
    std::deque<double> m_times;
};

}  // namespace kxonvif
