// The spacing of the decoded pictures a live stream hands to a page: at most one every 200 ms per
// stream, counted from the stream's start, so the first picture passes once 200 ms have gone by.
// Times are milliseconds of a clock that does not run backwards.
#pragma once

#include <QHash>

#include <mutex>

class PicturePacer {
public:
    static constexpr qint64 kSpacingMs = 200;
    // Streams the pacer remembers at most; past it the oldest are forgotten (their next picture
    // then passes at once).
    static constexpr int kMaxStreams = 256;

    // A stream starts: its first picture waits for the spacing.
    void begin(quint64 stream, qint64 nowMs)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_last.size() >= kMaxStreams)
            m_last.clear();
        m_last.insert(stream, nowMs);
    }
    // True when the picture goes on: more than the spacing since the last one that went on (or the
    // stream's start).
    bool pass(quint64 stream, qint64 nowMs)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_last.find(stream);
        if (it != m_last.end() && nowMs - it.value() <= kSpacingMs)
            return false;
        if (it == m_last.end() && m_last.size() >= kMaxStreams)
            m_last.clear();
        m_last.insert(stream, nowMs);
        return true;
    }
    void end(quint64 stream)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_last.remove(stream);
    }

private:
    std::mutex m_lock;
    QHash<quint64, qint64> m_last;
};
