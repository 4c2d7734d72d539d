// Sound and talk.

#include "play_instance.h"

#include "play_util.h"

#include "audio_codec.h"
#include "audio_output.h"

#include <algorithm>
#include <utility>

namespace kxplay {

// ---------------------------------------------------------------------------------------------
// Sound and talk

int PlayInstance::openSound(bool)
{
    if (m_kind == KXPLAY_KIND_SYNC)
        return KXPLAY_ERR_FAIL;
    m_sound.setOpen(true);
    return KXPLAY_OK;
}

int PlayInstance::closeSound()
{
    // The flag falls first, so audio handled from here on no longer asks for sound; then the
    // output and decoder go, and play() makes new ones when next needed.
    m_sound.setOpen(false);
    m_sound.clear(true);
    return KXPLAY_OK;
}

void PlayInstance::handleAudio(const uint8_t *unit, const kxmedia::KxFrameHeader &h, bool present)
{
    // The payload follows the header directly; the caller must pass a unit that holds payloadSize
    // bytes after it.
    const uint8_t *payload = unit + sizeof h;
    m_sound.noteCodec(h);
    KXPlayAudioFrameCallback audioCb = nullptr;
    void *manyCtx = nullptr;
    int64_t dueUs = 0;
    bool hear = present && m_sound.isOpen();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        audioCb = m_audioCb;
        manyCtx = m_manyCtx;
        if (hear && m_kind != KXPLAY_KIND_LIVE && m_kind != KXPLAY_KIND_TALK) {
            // Recorded sound is heard at the normal speed, forward, while playing, when the
            // picture of its time is shown.
            const std::shared_ptr<PlayClock> clk = clock();
            const int64_t now = clk->now();
            hear = !m_paused && !m_reverse && m_speedMode == KXPLAY_MODE_NORMAL && !clk->paused() &&
                   clk->speed() == 1.0 && now != PlayClock::kUnset;
            // The distance between frame and play clock is carried over to the steady clock: a
            // frame at 5,000,000 us with the clock at 4,960,000 is due 40 ms from now.
            if (hear)
                dueUs = AudioOutput::steadyNowUs() + (kxmedia::frameTimeUs(h.timestampMs) - now);
        }
    }
    // The callback gets the still encoded payload even when the sound is closed or paused. It runs
    // without m_mutex, and each successful enter() needs its leave().
    if (audioCb && m_gate.enter()) {
        audioCb(payload, int(h.payloadSize), int(h.codec), manyCtx);
        m_gate.leave();
    }
    if (!hear)
        return;
    // Live sound follows the offset kept from shown pictures; a talk keeps 0, which means at once.
    if (m_kind == KXPLAY_KIND_LIVE)
        dueUs = m_sound.liveDueUs(kxmedia::frameTimeUs(h.timestampMs));
    m_sound.play(h, payload, dueUs);
}

int PlayInstance::startTalk(const KXPlayTalkAudioFormat &format)
{
    if (m_kind != KXPLAY_KIND_TALK || format.sampleRate < 1000 || format.sampleRate > 192000 ||
        m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    // m_lifeMutex comes before m_mutex and keeps a start from overlapping a stop.
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_talk.talking())
        return KXPLAY_ERR_FAIL;
    beginRunLocked();
    m_talk.start(format);
    return KXPLAY_OK;
}

int PlayInstance::stopTalk()
{
    // stop() joins the talk thread, so a call from inside one of its callbacks would wait for
    // itself.
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    return m_talk.stop() ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

}  // namespace kxplay
