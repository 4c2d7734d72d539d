#pragma once

// Sound files played once through the audio output (the alarm sounds): RIFF WAVE files of 8- or
// 16-bit PCM, A-law or u-law, mono or stereo, 8 to 48 kHz, at most 16 MiB.

#include <QString>

#include <cstdint>
#include <vector>

namespace kxplay {

struct SoundSamples {
    int rate = 8000;
    std::vector<int16_t> samples;  // mono
};

// Reads a WAVE file; false (and nothing kept) for any other or unreadable file.
bool readWaveFile(const QString &path, SoundSamples &out);

// Starts a file; answers its id (> 0), or 0 without an audio server or for a file not played.
int64_t playSoundFile(const QString &path);
bool soundFilePlaying(int64_t id);
bool stopSoundFile(int64_t id);

}  // namespace kxplay
