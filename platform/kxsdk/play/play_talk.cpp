// Sound and talk.

#include "play_instance.h"

#include "play_util.h"

#include "audio_capture.h"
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
    m_sound.setOpen(false);
    m_sound.clear(true);
    return KXPLAY_OK;
}

void PlayInstance::handleAudio(const uint8_t *unit, const kxmedia::KxFrameHeader &h, bool present)
{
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
            if (hear)
                dueUs = AudioOutput::steadyNowUs() + (kxmedia::frameTimeUs(h.timestampMs) - now);
        }
    }
    if (audioCb && m_gate.enter()) {
        audioCb(payload, int(h.payloadSize), int(h.codec), manyCtx);
        m_gate.leave();
    }
    if (!hear)
        return;
    if (m_kind == KXPLAY_KIND_LIVE)
        dueUs = m_sound.liveDueUs(kxmedia::frameTimeUs(h.timestampMs));
    m_sound.play(h, payload, dueUs);
}

int PlayInstance::setTalkCallbacks(KXPlayTalkAudioCallback cb, void *ctx)
{
    return storeCallback(m_talk, cb, ctx);
}

int PlayInstance::setAudioDbCallback(KXPlayAudioDbCallback cb, void *ctx)
{
    return storeCallback(m_audioDb, cb, ctx);
}

int PlayInstance::startTalk(const KXPlayTalkAudioFormat &format)
{
    if (m_kind != KXPLAY_KIND_TALK || format.sampleRate < 1000 || format.sampleRate > 192000 ||
        m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_talking)
        return KXPLAY_ERR_FAIL;
    m_talking = true;
    beginRunLocked();
    m_talkThread = std::thread(&PlayInstance::runTalk, this, format);
    return KXPLAY_OK;
}

int PlayInstance::stopTalk()
{
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::thread talk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_talking && !m_talkThread.joinable())
            return KXPLAY_ERR_FAIL;
        m_talking = false;
        talk = std::move(m_talkThread);
    }
    m_cv.notify_all();
    joinThread(talk);
    return KXPLAY_OK;
}

void PlayInstance::runTalk(KXPlayTalkAudioFormat format)
{
    // The default audio input is read in 40 ms blocks and encoded as the device asked: G.711
    // A-law, AAC LC (frames of 1024 samples, each with its ADTS header) or G.726 at 32 kbit/s
    // (always 8 kHz, its only rate). Without an input the local side sends silence at the same
    // pace, as a microphone at rest.
    nameThisThread("kxtalk");
    const kxmedia::Codec codec = format.audioFormat == 10   ? kxmedia::Codec::Aac
                                 : format.audioFormat == 38 ? kxmedia::Codec::G726
                                                            : kxmedia::Codec::G711A;
    const int rate = codec == kxmedia::Codec::G726 ? kxmedia::kG726Rate : format.sampleRate;
    const size_t blockSamples = size_t(std::max(1, rate / 25));
    kxmedia::AudioEncoder encoder;
    const bool encoding = encoder.open(codec, rate);
    AudioCapture microphone;
    microphone.open(rate);
    std::vector<int16_t> samples(blockSamples, 0);
    int recordLevel = 0;
    auto next = Clock::now();
    auto nextLevel = next + std::chrono::seconds(1);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_talking && !m_stopRequested) {
        if (microphone.isOpen()) {
            lock.unlock();
            const bool read = microphone.read(samples, blockSamples);
            lock.lock();
            if (!read) {
                std::fill(samples.begin(), samples.end(), int16_t(0));
                next = Clock::now();
            }
        } else {
            next += std::chrono::milliseconds(40);
            m_cv.wait_until(lock, next, [&] { return !m_talking || m_stopRequested; });
        }
        if (!m_talking || m_stopRequested)
            break;
        const kxbase::RegisteredCallback<KXPlayTalkAudioCallback> talk = m_talk;
        const kxbase::RegisteredCallback<KXPlayAudioDbCallback> audioDb = m_audioDb;
        lock.unlock();
        recordLevel = std::max(recordLevel, kxmedia::pcmLevel(samples.data(), samples.size()));
        if (encoding) {
            for (const std::vector<uint8_t> &block : encoder.encode(samples.data(), samples.size()))
                talk.through(m_gate, int(block.size()), block.data());
        }
        if (Clock::now() >= nextLevel) {
            nextLevel += std::chrono::seconds(1);
            if (audioDb)
                audioDb.through(m_gate, std::exchange(recordLevel, 0), m_sound.takePlayLevel());
        }
        lock.lock();
    }
}

}  // namespace kxplay
