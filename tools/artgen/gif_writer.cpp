/*
 * Encodes a list of frames as one GIF byte array in memory. A first pass over the frames builds a
 * single shared palette, which is written once in the header. A second pass turns each frame's
 * pixels into palette indexes, compresses them and appends them as its own block. Both passes must
 * treat alpha and colour reduction alike, or the second would look up colours the first never
 * stored.
 */
#include "gif_writer.h"

#include <QHash>
#include <QMap>

namespace {

// Packs variable-width codes, least significant bit first, into 255-byte sub-blocks.
class CodeWriter {
public:
    void put(int code, int width)
    {
        // Fewer than 8 bits are left over between calls, so a 12-bit code always fits the 32-bit
        // accumulator. Example: 256 at width 9 emits 0x00 and leaves one bit set; 5 at width 9
        // then gives 5 << 1 | 1 = 11 and emits 0x0B.
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // The last partial byte goes out with zero bits on top. This does not reset the state, so
        // a writer serves one image.
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xff));
        QByteArray out;
        // Each block is preceded by its length: 600 bytes become blocks of 255, 255 and 90, and a
        // zero length ends the list.
        for (int i = 0; i < m_bytes.size(); i += 255) {
            const QByteArray chunk = m_bytes.mid(i, 255);
            out.append(char(chunk.size()));
            out.append(chunk);
        }
        out.append(char(0));
        return out;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

QByteArray lzw(const QVector<uchar> &indexes, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    CodeWriter w;
    QHash<quint32, int> table;
    int next = end + 1;
    int width = minCodeSize + 1;
    w.put(clear, width);
    if (indexes.isEmpty()) {
        w.put(end, width);
        return w.finish();
    }
    int prefix = indexes.at(0);
    for (int i = 1; i < indexes.size(); ++i) {
        const int c = indexes.at(i);
        // A prefix stays below 4096 and an index below 256, so each pair has its own key: prefix
        // 258 with index 5 gives 66053.
        const quint32 key = (quint32(prefix) << 8) | quint32(c);
        auto it = table.constFind(key);
        if (it != table.constEnd()) {
            prefix = it.value();
            continue;
        }
        w.put(prefix, width);
        if (next < 4096) {
            table.insert(key, next);
            // Code 512 is the first that needs 10 bits, so the width grows as it is assigned,
            // after the current prefix went out at the old width.
            if (next == (1 << width) && width < 12)
                ++width;
            ++next;
        } else {
            // Codes end at 4095. The clear code makes the decoder drop its table too, and both
            // restart at the initial width.
            w.put(clear, width);
            table.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        prefix = c;
    }
    w.put(prefix, width);
    w.put(end, width);
    return w.finish();
}

void putWord(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Palette of the frames: index 0 transparent, then every distinct opaque colour (quantised to
// 3-3-2 bits when there are more than 255). Maps each colour to its index.
struct GifPalette {
    // Keys are opaque colours as returned by reduce().
    QMap<QRgb, int> index;
    QVector<QRgb> colours = QVector<QRgb>(256, qRgb(0, 0, 0));
    bool quantise = false;

    QRgb reduce(QRgb p) const
    {
        if (!quantise)
            return p | 0xff000000u;
        // Example: (200, 100, 50) becomes (192, 96, 0).
        return qRgb(qRed(p) & 0xe0, qGreen(p) & 0xe0, qBlue(p) & 0xc0);
    }
};

GifPalette buildPalette(const QVector<QImage> &frames, int w, int h)
{
    GifPalette pal;
    for (const QImage &f : frames) {
        const QImage img = f.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h && !pal.quantise; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qAlpha(p) < 128)
                    continue;
                // The 0 is a placeholder; numbering follows once the set of colours is final.
                pal.index.insert(p | 0xff000000u, 0);
                if (pal.index.size() > 255) {
                    pal.quantise = true;
                    break;
                }
            }
        }
    }
    if (pal.quantise) {
        pal.index.clear();
        for (const QImage &f : frames) {
            const QImage img = f.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (qAlpha(img.pixel(x, y)) >= 128)
                        pal.index.insert(pal.reduce(img.pixel(x, y)), 0);
        }
    }
    int n = 1;
    for (auto it = pal.index.begin(); it != pal.index.end() && n < 256; ++it, ++n) {
        it.value() = n;
        pal.colours[n] = it.key();
    }
    return pal;
}

// One frame: graphic control (restore to background after the frame, index 0 transparent), image
// descriptor and the LZW-packed indexes.
void putFrame(QByteArray &out, const QImage &frame, const GifPalette &pal, int delayCentiseconds, int w,
              int h)
{
    const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
    out.append("\x21\xf9\x04", 3);
    // Disposal 2 clears the frame before the next, so old pixels don't show through transparent
    // ones.
    out.append(char((2 << 2) | 1));
    putWord(out, delayCentiseconds);
    out.append(char(0));
    out.append(char(0));
    out.append(char(0x2c));
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, w);
    putWord(out, h);
    out.append(char(0));
    QVector<uchar> indexes;
    indexes.reserve(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = img.pixel(x, y);
            indexes.append(qAlpha(p) < 128 ? 0 : uchar(pal.index.value(pal.reduce(p), 0)));
        }
    }
    // Must equal the size given to lzw(): 8 makes 256 the clear code and 257 the end code.
    out.append(char(8));
    out.append(lzw(indexes, 8));
}

}  // namespace

QByteArray writeGif(const QVector<QImage> &frames, int delayCentiseconds, bool loop)
{
    if (frames.isEmpty())
        return QByteArray();
    const int w = frames.first().width();
    const int h = frames.first().height();
    const GifPalette pal = buildPalette(frames, w, h);

    QByteArray out("GIF89a");
    putWord(out, w);
    putWord(out, h);
    out.append(char(0xf7));  // global colour table, 8 bits per colour, 256 entries
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : pal.colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (loop && frames.size() > 1) {
        out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        // A repeat count of 0 means endless looping.
        putWord(out, 0);
        out.append(char(0));
    }
    for (const QImage &f : frames)
        putFrame(out, f, pal, delayCentiseconds, w, h);
    out.append(char(0x3b));
    return out;
}
