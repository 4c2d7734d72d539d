#pragma once

#include <QString>

#include <functional>

// The machine's sound output as the alarm sounds use it. Without a sound server or device every
// attempt to play logs connection errors from the audio back end; the output is probed once per run
// instead, and plays are dropped quietly while there is none.
namespace soundoutput {

// Whether an audio output exists; probed on first use and kept for the run.
bool available();
// Plays the file once; nothing without an output.
void play(const QString &file);
// What available() asks (tests replace it); by default the output devices the audio back end lists.
std::function<bool()> &probe();
// Forgets the probe's answer (tests).
void reset();

}  // namespace soundoutput
