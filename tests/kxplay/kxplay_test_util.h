#pragma once

#include "kx_test.h"

// Frames of real encoded clips and small helpers shared by the player tests.

#include "encoded_stream.h"
#include "kxplay.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QString>

#include <vector>

namespace kxplaytest {

constexpr int64_t kStartMs = 1700000000000LL;  // 2023-11-14 22:13:20 UTC

inline std::shared_ptr<const kxmedia::EncodedClip> clip(const QString &label, int width = 320,
                                                        int height = 240)
{
    kxmedia::StreamSpec s;
    s.label = label;
    s.width = width;
    s.height = height;
    s.fps = 25;
    s.loopSeconds = 2;
    return kxmedia::encodedClip(s);
}

// Frame unit `i` of a clip played from kStartMs on (the clip loops).
inline std::vector<uint8_t> frameAt(const kxmedia::EncodedClip &c, size_t i, int64_t startMs = kStartMs)
{
    return kxmedia::packFrame(c, i % c.frames.size(), startMs + int64_t(i) * 1000 / c.spec.fps, uint32_t(i));
}

inline int feed(KXPlayHandle player, const std::vector<uint8_t> &frame)
{
    return KXPlayInputNetFrame(player, frame.data(), int(frame.size()));
}

// Waits until the player played up to `timeUs` (every frame fed up to it decoded). A busy machine
// decodes slowly, so the wait has no bound on the whole, only on a stall: it gives up when the
// played time did not move for `stallMs`.
inline bool waitUntilPlayed(KXPlayHandle player, uint64_t timeUs, int stallMs = 20000)
{
    uint64_t seen = KXPlayGetPlayedTime(player);
    while (seen != timeUs) {
        if (!QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) != seen; }, stallMs))
            return false;
        seen = KXPlayGetPlayedTime(player);
    }
    return true;
}

}  // namespace kxplaytest
