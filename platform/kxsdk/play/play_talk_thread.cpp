// The local side of a talk.

#include "play_talk_thread.h"

#include "play_sound.h"
#include "play_util.h"

#include "audio_capture.h"
#include "audio_codec.h"

#include <algorithm>
#include <utility>

namespace kxplay {

PlayTalk::PlayTalk(kxbase::CallbackGate &gate, PlaySound &sound) : m_gate(gate), m_sound(sound) {}

PlayTalk::~PlayTalk()
{
    stop();
}

int PlayTalk::setTalkCallbacks(KXPlayTalkAudioCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talk = {cb, ctx};
    return KXPLAY_OK;
}

int PlayTalk::setAudioDbCallback(KXPlayAudioDbCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audioDb = {cb, ctx};
    return KXPLAY_OK;
}

bool PlayTalk::talking() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_talking;
}

void PlayTalk::start(const KXPlayTalkAudioFormat &format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talking = true;
    m_thread = std::thread(&PlayTalk::run, this, format);
}

bool PlayTalk::stop()
{
    std::thread talk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_talking && !m_thread.joinable())
            return false;
        m_talking = false;
        talk = std::move(m_thread);
    }
    m_cv.notify_all();
    joinThread(talk);
    return true;
}

void PlayTalk::run(KXPlayTalkAudioFormat format)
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
    while (m_talking) {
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
            m_cv.wait_until(lock, next, [&] { return !m_talking; });
        }
        if (!m_talking)
            break;
        const kxbase::RegisteredCallback<KXPlayTalkAudioCallback> talk = m_talk;
        const kxbase::RegisteredCallback<KXPlayAudioDbCallback> audioDb = m_audioDb;
        lock.unlock();
        recordLevel = std::max(recordLevel, kxmedia::pcmLevel(samples.data(), samples.size()));
        if (encoding) {
            for (const std::vector<uint8_t> &block : encoder.encode(samples.data(), samples.size()))
                talk.through(m_gate, int(block.size()), block.data());
        }
        const auto now = Clock::now();
        if (now >= nextLevel) {
            // Each report covers a second from the last one, also after this thread was held up
            // (a busy machine, a slow callback): catching up would report the seconds missed
            // one after the other, each over a moment with nothing in it.
            nextLevel = now + std::chrono::seconds(1);
            if (audioDb)
                audioDb.through(m_gate, std::exchange(recordLevel, 0), m_sound.takePlayLevel());
        }
        lock.lock();
    }
}

}  // namespace kxplay
