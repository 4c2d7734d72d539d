// Sound and talk.

#include "play_instance.h"

#include "play_util.h"

namespace kxplay {

// ---------------------------------------------------------------------------------------------
// Sound and talk

int PlayInstance::openSound(bool)
{
    if (m_kind == KXPLAY_KIND_SYNC)
        return KXPLAY_ERR_FAIL;
    m_soundOpen = true;
    return KXPLAY_OK;
}

int PlayInstance::closeSound()
{
    m_soundOpen = false;
    return KXPLAY_OK;
}

int PlayInstance::setVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return KXPLAY_ERR_FAIL;
    m_volume = volume;
    return KXPLAY_OK;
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
    // No capture device: the local side sends silence in 40 ms blocks, as a microphone at rest.
    const int samples = format.sampleRate / 25;
    std::vector<uint8_t> block;
    if (format.audioFormat == 38)
        block.assign(size_t(samples / 2), 0x00);  // G.726 32 kbit/s
    else if (format.audioFormat != 10)
        block.assign(size_t(samples), 0xD5);  // G.711 A-law silence
    auto next = Clock::now();
    auto nextLevel = next + std::chrono::seconds(1);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_talking && !m_stopRequested) {
        next += std::chrono::milliseconds(40);
        m_cv.wait_until(lock, next, [&] { return !m_talking || m_stopRequested; });
        if (!m_talking || m_stopRequested)
            break;
        const kxbase::RegisteredCallback<KXPlayTalkAudioCallback> talk = m_talk;
        const kxbase::RegisteredCallback<KXPlayAudioDbCallback> audioDb = m_audioDb;
        lock.unlock();
        if (!block.empty())
            talk.through(m_gate, int(block.size()), block.data());
        if (Clock::now() >= nextLevel) {
            nextLevel += std::chrono::seconds(1);
            if (audioDb)
                audioDb.through(m_gate, 0, m_playLevel.exchange(0));
        }
        lock.lock();
    }
}

}  // namespace kxplay
