#pragma once

#include <QString>

#include <functional>

// The machine's sound output as the alarm sounds use it. Without a sound server or device every
// attempt to play logs connection errors from the audio back end; the output is probed once per run
// instead, and plays are dropped quietly while there is none. The client's start-up points the
// probe and the player at the player library's audio output (kxshell::deviceLibrariesInitialised),
// so alarm sounds, the sound of the panes and the talk share one output.
namespace soundoutput {

// Whether an audio output exists; probed on first use and kept for the run.
bool available();
// Plays the file once; nothing without an output.
void play(const QString &file);
// What available() asks (tests replace it); by default the output devices the audio back end lists.
std::function<bool()> &probe();
// What play() does with a file once there is an output; by default Qt Multimedia plays it.
std::function<void(const QString &file)> &player();
// Forgets the probe's answer (tests).
void reset();

}  // namespace soundoutput
