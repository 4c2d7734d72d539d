/*
 * Plays sound files through a replaceable player, but only when a replaceable probe, asked once
 * and remembered, has reported an audio output.
 */
#include "sound_output.h"

#include <QAudioDeviceInfo>
#include <QSound>

namespace soundoutput {

namespace {

int &known()
{
    // -1 not probed yet, else 0 or 1.
    static int state = -1;
    return state;
}

}  // namespace

std::function<bool()> &probe()
{
    static std::function<bool()> ask = [] {
        return !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
    };
    return ask;
}

bool available()
{
    // A probe replaced after the first answer is not asked until reset() puts the state back to
    // -1.
    if (known() < 0)
        known() = probe()() ? 1 : 0;
    return known() == 1;
}

std::function<void(const QString &)> &player()
{
    static std::function<void(const QString &)> play = [](const QString &file) { QSound::play(file); };
    return play;
}

void play(const QString &file)
{
    if (available())
        player()(file);
}

void reset()
{
    known() = -1;
}

}  // namespace soundoutput
