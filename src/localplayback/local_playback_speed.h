// The speed levels of local playback: levels 1..9 (5 normal) and the player's play modes, the
// one-step ladders of the faster and slower buttons and the labels shown for a level. Shared by a
// pane, the page's synchronous group and the fisheye window. Pure functions, any thread.
#pragma once

#include <QString>

namespace localspeed {

// A level 1..9 as the player's play mode (KXPLAY_MODE_...); normal outside 1..9.
int modeOfLevel(int level);
// A play mode as its level; 5 for any mode that is not a speed.
int levelOfMode(int mode);
// The one-step ladders: faster 6, 7, 8, 9, 6...; slower 4, 3, 2, 1, 4...; a restart (or a level
// outside the ladder) begins at the first step of the direction.
int nextFasterLevel(int level, bool restart);
int nextSlowerLevel(int level, bool restart);
// The label of a one-step level (">>2x", ">>1/2"...), empty for normal.
QString stepLabel(int level);
// The label of a speed bar level ("1/16" .. "1x" .. "16x"), empty outside 1..9.
QString levelLabel(int level);

}  // namespace localspeed
