#include "play_util.h"

#include "kxplay.h"

#include <QFileInfo>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kxplay {

bool parseHeader(const uint8_t *frame, size_t size, kxmedia::KxFrameHeader &h)
{
    if (!frame || size < sizeof h)
        return false;
    std::memcpy(&h, frame, sizeof h);
    return true;
}

bool parseHeader(const std::vector<uint8_t> &frame, kxmedia::KxFrameHeader &h)
{
    return parseHeader(frame.data(), frame.size(), h);
}

QByteArray imageFormatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPG";
    if (suffix == QLatin1String("bmp"))
        return "BMP";
    if (suffix == QLatin1String("png"))
        return "PNG";
    return QByteArray();
}

int audioLevel(kxmedia::Codec codec, const uint8_t *data, size_t size)
{
    if (!size)
        return 0;
    int64_t sum = 0;
    size_t n = 0;
    if (codec == kxmedia::Codec::Pcm16) {
        for (size_t i = 0; i + 1 < size; i += 2, ++n)
            sum += std::abs(int(int16_t(uint16_t(data[i]) | uint16_t(data[i + 1]) << 8)));
    } else {
        for (size_t i = 0; i < size; ++i, ++n) {
            // G.711: the low 7 bits (after the codec's inversion) carry the magnitude.
            const uint8_t v = codec == kxmedia::Codec::G711A ? uint8_t(data[i] ^ 0x55) : uint8_t(~data[i]);
            const int seg = (v >> 4) & 0x7, mant = v & 0xF;
            sum += ((mant << 4) + 8) << seg;
        }
    }
    if (!n)
        return 0;
    const double mean = double(sum) / double(n);
    return std::clamp(int(std::log10(1.0 + mean) * 100.0 / std::log10(32768.0)), 0, 100);
}

void nameThisThread(const char *name)
{
    pthread_setname_np(pthread_self(), name);
}

double speedOfMode(int mode)
{
    if (mode >= KXPLAY_MODE_SLOW2 && mode <= KXPLAY_MODE_SLOW16)
        return 1.0 / double(1 << (mode - KXPLAY_MODE_SLOW2 + 1));
    if (mode >= KXPLAY_MODE_FAST2 && mode <= KXPLAY_MODE_FAST16)
        return double(1 << (mode - KXPLAY_MODE_FAST2 + 1));
    return 1.0;
}

}  // namespace kxplay
