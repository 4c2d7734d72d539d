#pragma once

// The first time in a run that a person asks for sound (a pane's or a playback's sound, a talk)
// on a machine without an audio server, one notice says that sound is off; pictures play on.
// GUI thread only.
namespace soundoff {

// Shows the notice once per run when there is no audio output; later calls do nothing.
void noteSoundWanted();
// Forgets that the notice was shown (tests).
void forget();

}  // namespace soundoff
