/*
 * Copies frame headers out of raw bytes, turns file suffixes and play mode codes into values the
 * player works with, and names and joins threads. The helpers keep no state between calls.
 */
#include "play_util.h"

#include <thread>

#include "kxplay.h"

#include <QFileInfo>

#include <pthread.h>

#include <cstring>

namespace kxplay {

bool parseHeader(const uint8_t *frame, size_t size, kxmedia::KxFrameHeader &h)
{
    if (!frame || size < sizeof h)
        return false;
    // Copied rather than cast, since the bytes need not be aligned for the struct; payloadSize is
    // not checked against the size here.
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

void nameThisThread(const char *name)
{
    pthread_setname_np(pthread_self(), name);
}

double speedOfMode(int mode)
{
    // The shift relies on consecutive codes: SLOW2 gives 1 / (1 << 1) = 0.5, and the code after it
    // 0.25. Codes outside both ranges play at normal speed.
    if (mode >= KXPLAY_MODE_SLOW2 && mode <= KXPLAY_MODE_SLOW16)
        return 1.0 / double(1 << (mode - KXPLAY_MODE_SLOW2 + 1));
    if (mode >= KXPLAY_MODE_FAST2 && mode <= KXPLAY_MODE_FAST16)
        return double(1 << (mode - KXPLAY_MODE_FAST2 + 1));
    return 1.0;
}

void joinThread(std::thread &t)
{
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();  // cannot happen through the API (refused inside callbacks); never deadlock
        else
            t.join();
    }
}

kxmedia::PictureLimits handedPictureLimits()
{
    kxmedia::PictureLimits limits;
    limits.maxBytes = 64 * 1024 * 1024;
    return limits;
}

}  // namespace kxplay
