#pragma once

// The speaker side of one player instance: whether its sound is open, the volume, the sound
// decoder and the output (made on first use), the offset that times live sound to its pictures,
// the codec of the stream's sound once met, and the loudest answer of a talk. Its state has a
// mutex and atomics of its own: the player thread, the pool's workers and the caller's thread use
// it.

#include "kxplay.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kxmedia {
class AudioDecoder;
struct KxFrameHeader;
}  // namespace kxmedia

namespace kxplay {

class AudioOutput;

class PlaySound {
public:
    explicit PlaySound(int kind);
    ~PlaySound();

    bool isOpen() const { return m_soundOpen.load(); }
    void setOpen(bool open) { m_soundOpen = open; }
    int setVolume(int volume);
    int volume() const { return m_volume.load(); }
    // Drops the sound queued (seek, mode change); `release` also lets the output go.
    void clear(bool release);

    // The codec (kxmedia::Codec) and rate of the stream's sound, once met; -1 before.
    void noteCodec(const kxmedia::KxFrameHeader &h);
    int audioCodec() const { return m_audioCodec.load(); }
    int audioRate() const { return m_audioRate.load(); }

    // A live picture shown now: keeps the offset between the stream's times and the steady clock.
    void noteLivePicture(int64_t timeUs);
    void forgetLiveOffset() { m_liveOffsetUs = kNoOffset; }
    // The steady time at which live sound of stream time `timeUs` is due; 0 (at once) before a
    // picture was shown.
    int64_t liveDueUs(int64_t timeUs) const;

    // Plays decoded audio of the stream when its time comes (`dueUs` steady time, 0 at once).
    void play(const kxmedia::KxFrameHeader &h, const uint8_t *payload, int64_t dueUs);
    // The device's side of a talk: its level, and the speaker while `talking`.
    void hearTalkAnswer(const kxmedia::KxFrameHeader &h, const uint8_t *payload, bool talking);
    // The talk's loudest answer since the last call.
    int takePlayLevel() { return m_playLevel.exchange(0); }

private:
    // Decodes one audio frame with the sound decoder; m_soundMutex held.
    bool decodeSoundLocked(const kxmedia::KxFrameHeader &h, const uint8_t *payload,
                           std::vector<int16_t> &samples);
    // Hands decoded samples to the output, made on first use; m_soundMutex held.
    void playSamplesLocked(std::vector<int16_t> samples, int rate, int64_t dueUs);

    const int m_kind;
    std::mutex m_soundMutex;  // the output and its decoder
    std::unique_ptr<AudioOutput> m_soundOut;
    std::unique_ptr<kxmedia::AudioDecoder> m_soundDecoder;
    static constexpr int64_t kNoOffset = INT64_MIN;
    std::atomic<int64_t> m_liveOffsetUs{kNoOffset};  // steady time minus stream time of live pictures
    std::atomic<bool> m_soundOpen{false};
    std::atomic<int> m_audioCodec{-1};
    std::atomic<int> m_audioRate{8000};
    std::atomic<int> m_volume{50};
    std::atomic<int> m_playLevel{0};
};

}  // namespace kxplay
