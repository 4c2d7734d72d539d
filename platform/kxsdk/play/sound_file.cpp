/*
 * Reads a whole WAVE file into mono 16-bit samples and queues them at once, in 40 ms blocks, on an
 * audio output made for that sound. Started sounds live in one map from id to output and expected
 * end, under one mutex. No timer clears the map: starting a sound or asking about one sweeps out
 * those whose end has passed. Outputs are moved out of the map under the lock and destroyed after
 * it is released.
 */
#include "sound_file.h"

#include "audio_codec.h"
#include "audio_output.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace kxplay {

namespace {

constexpr qint64 kMaxWaveBytes = 16 * 1024 * 1024;

uint32_t u32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The end is worked out from the sound's length on the AudioOutput::steadyNowUs clock; nothing
// reports it back from the output.
struct Playing {
    std::unique_ptr<AudioOutput> output;
    int64_t endUs = 0;
};

std::mutex g_mutex;
std::map<int64_t, Playing> g_playing;
// Starts at 1, since playSoundFile answers 0 for a sound that did not start.
int64_t g_nextId = 1;

// Lets go of the sounds that ended; g_mutex held. Returns them, to be destroyed unlocked.
std::vector<std::unique_ptr<AudioOutput>> takeEndedLocked(int64_t now)
{
    std::vector<std::unique_ptr<AudioOutput>> ended;
    for (auto it = g_playing.begin(); it != g_playing.end();) {
        if (now >= it->second.endUs) {
            ended.push_back(std::move(it->second.output));
            it = g_playing.erase(it);
        } else {
            ++it;
        }
    }
    return ended;
}

}  // namespace

bool readWaveFile(const QString &path, SoundSamples &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWaveBytes || file.size() < 44)
        return false;
    const QByteArray all = file.readAll();
    const auto *b = reinterpret_cast<const uint8_t *>(all.constData());
    const size_t size = size_t(all.size());
    if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t *data = nullptr;
    size_t dataSize = 0;
    for (size_t pos = 12; pos + 8 <= size;) {
        const uint32_t length = u32(b + pos + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body within size, so the subtraction cannot wrap, whereas body
        // + length could where size_t has 32 bits.
        if (length > size - body)
            break;  // a cut-off chunk ends the file
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && length >= 16) {
            format = u16(b + body);
            channels = u16(b + body + 2);
            rate = int(u32(b + body + 4));
            bits = u16(b + body + 14);
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            data = b + body;
            dataSize = length;
        }
        // Chunks start on even offsets: one of 5 bytes is followed by a padding byte that its
        // length leaves out.
        pos = body + length + (length & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool g711 = (format == 6 || format == 7) && bits == 8;
    if (!data || (!pcm && !g711) || channels < 1 || channels > 2 || !kxmedia::isAudioRate(rate))
        return false;
    const size_t bytesPerSample = size_t(bits / 8);
    // Rounds down, so a partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2
    // frames.
    const size_t frames = dataSize / (bytesPerSample * size_t(channels));
    out.rate = rate;
    out.samples.resize(frames);
    // Channels are averaged into one sample. 8-bit PCM is unsigned around 128, so a byte of 255
    // counts as 127 * 256 = 32512.
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const uint8_t *s = data + (i * size_t(channels) + size_t(c)) * bytesPerSample;
            if (format == 6)
                sum += kxmedia::alawToLinear(*s);
            else if (format == 7)
                sum += kxmedia::ulawToLinear(*s);
            else if (bits == 8)
                sum += (int(*s) - 128) << 8;
            else
                sum += int16_t(u16(s));
        }
        out.samples[i] = int16_t(sum / channels);
    }
    return !out.samples.empty();
}

int64_t playSoundFile(const QString &path)
{
    if (!AudioOutput::available())
        return 0;
    SoundSamples sound;
    if (!readWaveFile(path, sound))
        return 0;
    const size_t block = size_t(sound.rate / 25);
    // Rounded up for a short last block: 1000 samples at 8000 Hz make 4 blocks, three of 320 and
    // one of 40.
    const size_t blocks = (sound.samples.size() + block - 1) / block;
    auto output = std::make_unique<AudioOutput>("alarm", blocks + 1);
    output->setGain(100);
    for (size_t i = 0; i < sound.samples.size(); i += block) {
        const size_t n = std::min(block, sound.samples.size() - i);
        output->play(std::vector<int16_t>(sound.samples.begin() + std::ptrdiff_t(i),
                                          sound.samples.begin() + std::ptrdiff_t(i + n)),
                     sound.rate, 0);
    }
    const int64_t now = AudioOutput::steadyNowUs();
    const int64_t lengthUs = int64_t(sound.samples.size()) * 1000000 / sound.rate;
    std::vector<std::unique_ptr<AudioOutput>> ended;
    int64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ended = takeEndedLocked(now);
        id = g_nextId++;
        // Heard until its last sample has left the server (its buffer adds a little).
        g_playing[id] = Playing{std::move(output), now + lengthUs + 200000};
    }
    return id;
}

bool soundFilePlaying(int64_t id)
{
    // Declared before the lock, so it is destroyed after it: the mutex is free again by the time
    // the ended outputs go.
    std::vector<std::unique_ptr<AudioOutput>> ended;
    std::lock_guard<std::mutex> lock(g_mutex);
    ended = takeEndedLocked(AudioOutput::steadyNowUs());
    return g_playing.count(id) > 0;
}

bool stopSoundFile(int64_t id)
{
    // Outlives the inner block, so the output is destroyed without g_mutex held.
    std::unique_ptr<AudioOutput> gone;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_playing.find(id);
        if (it == g_playing.end())
            return false;
        gone = std::move(it->second.output);
        g_playing.erase(it);
    }
    return true;
}

}  // namespace kxplay
