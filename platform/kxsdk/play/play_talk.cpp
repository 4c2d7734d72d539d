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
    return storeCallback(m_talkCb, m_talkCtx, cb, ctx);
}

int PlayInstance::setAudioDbCallback(KXPlayAudioDbCallback cb, void *ctx)
{
    return storeCallback(m_dbCb, m_dbCtx, cb, ctx);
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
        KXPlayTalkAudioCallback talkCb = m_talkCb;
        void *talkCtx = m_talkCtx;
        KXPlayAudioDbCallback dbCb = m_dbCb;
        void *dbCtx = m_dbCtx;
        lock.unlock();
        if (talkCb && !block.empty() && m_gate.enter()) {
            talkCb(int(block.size()), block.data(), talkCtx);
            m_gate.leave();
        }
        if (Clock::now() >= nextLevel) {
            nextLevel += std::chrono::seconds(1);
            if (dbCb && m_gate.enter()) {
                dbCb(0, m_playLevel.exchange(0), dbCtx);
                m_gate.leave();
            }
        }
        lock.lock();
    }
}

}  // namespace kxplay
