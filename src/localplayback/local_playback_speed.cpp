/*
 * Converts between speed levels, player modes and button labels by position in fixed tables. The
 * step functions only choose the next level, so a caller keeps the level itself and passes the
 * result to modeOfLevel for the player and to stepLabel for the title.
 */
#include "localplayback/local_playback_speed.h"

#include <kxplay.h>

namespace localspeed {

namespace {
// Position is the mapping: level n sits at index n - 1, and both conversions read this table, so
// its order must stay slowest to fastest.
const int kLevelModes[] = {KXPLAY_MODE_SLOW16, KXPLAY_MODE_SLOW8,  KXPLAY_MODE_SLOW4,
                           KXPLAY_MODE_SLOW2,  KXPLAY_MODE_NORMAL, KXPLAY_MODE_FAST2,
                           KXPLAY_MODE_FAST4,  KXPLAY_MODE_FAST8,  KXPLAY_MODE_FAST16};
}  // namespace

int modeOfLevel(int level)
{
    return level >= 1 && level <= 9 ? kLevelModes[level - 1] : KXPLAY_MODE_NORMAL;
}

int levelOfMode(int mode)
{
    // Pause and single frame are not in the table, so they fall through to 5.
    for (int level = 1; level <= 9; ++level) {
        if (kLevelModes[level - 1] == mode)
            return level;
    }
    return 5;
}

int nextFasterLevel(int level, bool restart)
{
    // From 5 the first step is 6, 8 gives 9, and 9 wraps to 6; a slow level such as 3 also starts
    // at 6.
    if (restart || level < 6 || level >= 9)
        return 6;
    return level + 1;
}

int nextSlowerLevel(int level, bool restart)
{
    // Mirrors the faster ladder: 5 gives 4, 2 gives 1, and 1 wraps to 4.
    if (restart || level > 4 || level <= 1)
        return 4;
    return level - 1;
}

QString levelLabel(int level)
{
    static const char *const labels[] = {"1/16", "1/8", "1/4", "1/2", "1x", "2x", "4x", "8x", "16x"};
    return level >= 1 && level <= 9 ? QString::fromLatin1(labels[level - 1]) : QString();
}

QString stepLabel(int level)
{
    switch (level) {
        case 1:
            return QStringLiteral(">>1/16");
        case 2:
            return QStringLiteral(">>1/8");
        case 3:
            return QStringLiteral(">>1/4");
        case 4:
            return QStringLiteral(">>1/2");
        case 6:
            return QStringLiteral(">>2x");
        case 7:
            return QStringLiteral(">>4x");
        case 8:
            return QStringLiteral(">>8x");
        case 9:
            return QStringLiteral(">>16x");
        default:
            return QString();
    }
}

}  // namespace localspeed
