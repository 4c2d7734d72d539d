// Steps on the local playback page shared by its own tests and the road tests that reach it through
// the client's start-up.
#pragma once

#include "localplayback/local_playback_video.h"

#include <QDateTime>
#include <QTest>

namespace lpbsteps {

// Whether the pane plays and its played time moves on (within 20 s).
inline bool playsOn(Widget_LocalPlayback_Video *pane)
{
    QDateTime first;
    return QTest::qWaitFor(
        [&] {
            const QDateTime now = pane->playedTime();
            if (!first.isValid())
                first = now;
            return pane->isPlaying() && first.isValid() && now.isValid() && now > first;
        },
        20000);
}

}  // namespace lpbsteps
