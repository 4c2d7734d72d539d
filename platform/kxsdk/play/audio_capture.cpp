/*
 * Records mono 16-bit sound over one blocking PulseAudio stream; a failed read closes it, so reads
 * return false until open() succeeds again.
 */
#include "audio_capture.h"

#include "audio_output.h"

#include <pulse/simple.h>

namespace kxplay {

AudioCapture::~AudioCapture()
{
    close();
}

bool AudioCapture::open(int rate)
{
    close();
    // The availability answer is cached: after one failed probe this refuses without asking the
    // server again.
    if (rate < 8000 || rate > 48000 || !AudioOutput::available())
        return false;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.channels = 1;
    spec.rate = uint32_t(rate);
    // Blocks of 40 ms come as they are captured, not in the server's larger default fragments.
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    // In bytes, two per sample: 8000 Hz gives 640, which is 320 samples.
    attr.fragsize = uint32_t(rate * 2 / 25);
    int error = 0;
    m_stream =
        pa_simple_new(nullptr, "kxclient", PA_STREAM_RECORD, nullptr, "talk", &spec, nullptr, &attr, &error);
    return m_stream != nullptr;
}

bool AudioCapture::read(std::vector<int16_t> &samples, size_t count)
{
    if (!m_stream)
        return false;
    samples.resize(count);
    int error = 0;
    if (pa_simple_read(m_stream, samples.data(), count * sizeof(int16_t), &error) < 0) {
        // The samples stay resized to count here, though not validly filled.
        close();
        return false;
    }
    return true;
}

void AudioCapture::close()
{
    if (m_stream)
        pa_simple_free(m_stream);
    m_stream = nullptr;
}

}  // namespace kxplay
