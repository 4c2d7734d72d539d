// Steps on the local playback page shared by its own tests and the road tests that reach it through
// the client's start-up.
#pragma once

#include "shown_picture.h"
#include "window_pixels.h"

#include "localplayback/local_playback_video.h"

#include <QDateTime>
#include <QTest>

namespace lpbsteps {

// Whether the screen shows the pane's picture move: what the X server holds of its video area changes
// twice, with more than one colour in it (within 15 s each).
inline bool movesOnScreen(Widget_LocalPlayback_Video *pane)
{
    QImage last = kxtest::windowPixels(pane->videoWidget());
    for (int i = 0; i < 2; ++i) {
        const bool changed = QTest::qWaitFor(
            [&] {
                const QImage now = kxtest::windowPixels(pane->videoWidget());
                if (now == last || kxtest::distinctColours(now, 3) < 2)
                    return false;
                last = now;
                return true;
            },
            15000);
        if (!changed)
            return false;
    }
    return true;
}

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
