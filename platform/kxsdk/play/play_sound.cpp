// The speaker side of a player instance.

#include "play_sound.h"

#include "play_util.h"

#include "audio_codec.h"
#include "audio_output.h"

#include <utility>

namespace kxplay {

PlaySound::PlaySound(int kind) : m_kind(kind) {}

PlaySound::~PlaySound() = default;

void PlaySound::noteCodec(const kxmedia::KxFrameHeader &h)
{
    if (kxmedia::isAudioCodec(h.codec)) {
        m_audioRate = kxmedia::audioRateOf(h);
        m_audioCodec = int(h.codec);
    }
}

int64_t PlaySound::liveDueUs(int64_t timeUs) const
{
    const int64_t offset = m_liveOffsetUs.load();
    return offset == kNoOffset ? 0 : timeUs + offset;
}

int PlaySound::setVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return KXPLAY_ERR_FAIL;
    m_volume = volume;
    std::lock_guard<std::mutex> lock(m_soundMutex);
    if (m_soundOut)
        m_soundOut->setGain(volume);
    return KXPLAY_OK;
}

void PlaySound::clear(bool release)
{
    std::unique_ptr<AudioOutput> gone;
    {
        std::lock_guard<std::mutex> lock(m_soundMutex);
        if (release) {
            gone = std::move(m_soundOut);
            m_soundDecoder.reset();
        } else if (m_soundOut) {
            m_soundOut->clear();
        }
    }
    // Let go outside the lock: its thread may be finishing a write to the server.
    gone.reset();
}

void PlaySound::noteLivePicture(int64_t timeUs)
{
    // The smallest offset seen is the picture that came quickest; a slower one moves it only a
    // little, a jump of the stream's clock (a device whose time was set) takes the new one at once.
    const int64_t offset = AudioOutput::steadyNowUs() - timeUs;
    const int64_t current = m_liveOffsetUs.load();
    if (current == kNoOffset || offset < current || offset - current > kJumpUs)
        m_liveOffsetUs = offset;
    else
        m_liveOffsetUs = current + (offset - current) / 32;
}

void PlaySound::play(const kxmedia::KxFrameHeader &h, const uint8_t *payload, int64_t dueUs)
{
    const int rate = kxmedia::audioRateOf(h);
    if (!kxmedia::isAudioCodec(h.codec) || !kxmedia::isAudioRate(rate) || !AudioOutput::available())
        return;
    std::lock_guard<std::mutex> lock(m_soundMutex);
    std::vector<int16_t> samples;
    if (decodeSoundLocked(h, payload, samples))
        playSamplesLocked(std::move(samples), rate, dueUs);
}

bool PlaySound::decodeSoundLocked(const kxmedia::KxFrameHeader &h, const uint8_t *payload,
                                  std::vector<int16_t> &samples)
{
    const int rate = kxmedia::audioRateOf(h);
    if (!kxmedia::isAudioCodec(h.codec) || !kxmedia::isAudioRate(rate))
        return false;
    if (!m_soundDecoder)
        m_soundDecoder = std::make_unique<kxmedia::AudioDecoder>();
    return m_soundDecoder->decode(h.codec, rate, payload, h.payloadSize, samples) && !samples.empty();
}

void PlaySound::playSamplesLocked(std::vector<int16_t> samples, int rate, int64_t dueUs)
{
    if (!m_soundOut) {
        m_soundOut = std::make_unique<AudioOutput>(m_kind == KXPLAY_KIND_TALK ? "talk" : "video");
        m_soundOut->setGain(m_volume.load());
    }
    m_soundOut->play(std::move(samples), rate, dueUs);
}

void PlaySound::hearTalkAnswer(const kxmedia::KxFrameHeader &h, const uint8_t *payload, bool talking)
{
    // The level is measured on the decoded samples, as the microphone's is, whatever the codec
    // (the bytes of AAC or G.726 say nothing of the loudness); the loudest frame of the second is
    // reported.
    std::lock_guard<std::mutex> lock(m_soundMutex);
    std::vector<int16_t> samples;
    if (!decodeSoundLocked(h, payload, samples))
        return;
    const int level = kxmedia::pcmLevel(samples.data(), samples.size());
    int seen = m_playLevel.load();
    while (level > seen && !m_playLevel.compare_exchange_weak(seen, level)) {
    }
    if (talking && AudioOutput::available())
        playSamplesLocked(std::move(samples), kxmedia::audioRateOf(h), 0);
}

}  // namespace kxplay
