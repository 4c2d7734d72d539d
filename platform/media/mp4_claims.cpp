#include "mp4_claims.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kxmedia {

namespace {

// Reads of a file through a window of its bytes: box headers that lie close together (a fragment
// per frame) are read with one call.
class WindowReader {
public:
    explicit WindowReader(int fd, int64_t size) : m_fd(fd), m_size(size), m_window(size_t(64) << 10) {}
    int64_t size() const { return m_size; }
    // `n` bytes at `at` (at most the window's size); false past the end.
    bool read(int64_t at, void *out, size_t n)
    {
        if (at < 0 || n > m_window.size() || at + int64_t(n) > m_size)
            return false;
        if (at < m_start || at + int64_t(n) > m_start + m_filled) {
            const ssize_t got = ::pread(m_fd, m_window.data(), m_window.size(), at);
            if (got < ssize_t(n))
                return false;
            m_start = at;
            m_filled = got;
        }
        std::memcpy(out, m_window.data() + (at - m_start), n);
        return true;
    }

private:
    int m_fd;
    int64_t m_size;
    std::vector<char> m_window;
    int64_t m_start = 0;
    int64_t m_filled = 0;
};

uint32_t be32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool isType(const char *type, const char *name)
{
    return std::memcmp(type, name, 4) == 0;
}

// Boxes that hold boxes, as the demuxer descends into them.
bool isContainer(const char *type)
{
    static const char *const kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "moof",
                                              "traf", "mvex", "edts", "mfra", "udta", "dinf"};
    for (const char *c : kContainers)
        if (isType(type, c))
            return true;
    return false;
}

class Scanner {
public:
    Scanner(WindowReader &reader, int64_t stopAt, bool asMp4)
        : m_reader(reader), m_stopAt(stopAt), m_asMp4(asMp4)
    {
    }

    // The boxes between `from` and `to`, `depth` deep.
    void boxes(int64_t from, int64_t to, int depth)
    {
        int64_t at = from;
        while (at + 8 <= to && m_claims.bytes() <= m_stopAt && ++m_boxes <= kMaxBoxes) {
            unsigned char head[16];
            if (!m_reader.read(at, head, 8))
                return;
            int64_t size = be32(head);
            char type[4];
            std::memcpy(type, head + 4, 4);
            int64_t body = at + 8;
            if (size == 1) {
                if (!m_reader.read(at + 8, head + 8, 8))
                    return;
                size = int64_t(uint64_t(be32(head + 8)) << 32 | be32(head + 12));
                body = at + 16;
            } else if (size == 0) {
                size = to - at;
            }
            if (size < body - at || size > to - at)
                return;  // the demuxer stops at a box that does not fit
            const int64_t end = at + size;
            if (depth == 0 && at == 0)
                m_claims.isMp4 = m_asMp4 || isType(type, "ftyp") || isType(type, "moov") ||
                                 isType(type, "styp") || isType(type, "moof") || isType(type, "mdat") ||
                                 isType(type, "free") || isType(type, "skip") || isType(type, "wide");
            if (!m_claims.isMp4)
                return;
            if (isType(type, "moof"))
                ++m_claims.fragments;
            if (isContainer(type) && depth < kMaxDepth)
                boxes(body, end, depth + 1);
            else
                leaf(type, body, end);
            at = end;
        }
    }

    Mp4Claims claims() const { return m_claims; }

private:
    static constexpr int kMaxDepth = 16;
    static constexpr int64_t kMaxBoxes = int64_t(64) << 20;

    // A 32-bit count `offset` bytes into a box's body; 0 when it is not there.
    int64_t count(int64_t body, int64_t end, int64_t offset)
    {
        unsigned char v[4];
        if (body + offset + 4 > end || !m_reader.read(body + offset, v, 4))
            return 0;
        return int64_t(be32(v));
    }

    void leaf(const char *type, int64_t body, int64_t end)
    {
        // Samples: "trun" and "senc" name them after version and flags, "stsz"/"stz2" after the
        // sample size (or field size) too.
        if (isType(type, "trun") || isType(type, "senc"))
            m_claims.samples += count(body, end, 4);
        else if (isType(type, "stsz") || isType(type, "stz2"))
            m_claims.samples += count(body, end, 8);
        else if (isType(type, "stts") || isType(type, "ctts") || isType(type, "stsc") ||
                 isType(type, "stco") || isType(type, "co64") || isType(type, "stss") ||
                 isType(type, "stps") || isType(type, "elst") || isType(type, "sbgp") ||
                 isType(type, "saiz") || isType(type, "saio"))
            m_claims.entries += count(body, end, 4);
        else if (isType(type, "tfra")) {
            // version and flags, track, lengths, then the number of entries
            m_claims.entries += count(body, end, 12);
        } else if (isType(type, "sidx")) {
            unsigned char v[1];
            if (body < end && m_reader.read(body, v, 1)) {
                const int64_t at = body + 4 + 8 + (v[0] == 0 ? 8 : 16) + 2;
                unsigned char n[2];
                if (at + 2 <= end && m_reader.read(at, n, 2))
                    m_claims.entries += int64_t(n[0]) << 8 | n[1];
            }
        }
    }

    WindowReader &m_reader;
    int64_t m_stopAt;
    bool m_asMp4;
    Mp4Claims m_claims;
    int64_t m_boxes = 0;
};

}  // namespace

Mp4Claims mp4Claims(const QString &path, int64_t stopAtBytes, bool asMp4)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8)
        return Mp4Claims();
    WindowReader reader(file.handle(), file.size());
    Scanner scanner(reader, stopAtBytes, asMp4);
    scanner.boxes(0, reader.size(), 0);
    return scanner.claims();
}

}  // namespace kxmedia
