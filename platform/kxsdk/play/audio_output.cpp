#include "audio_output.h"

#include "play_util.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace kxplay {

namespace {

// -1 not asked yet, else 0 or 1.
std::atomic<int> g_available{-1};

// The server holds about this much ahead of what is heard: small enough for pictures and sound
// to stay together, large enough for a busy machine.
constexpr int kTargetMs = 80;
// A block that would be heard later than its time by more than this is left out, so that sound
// that fell behind (a server that was slow to start, a busy machine) catches up with the
// pictures instead of staying late: what is written stays in the server's buffer in order.
constexpr int64_t kLateUs = 40000;

pa_simple *openSimple(const char *name, int rate)
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.channels = 1;
    spec.rate = uint32_t(rate);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(rate * 2 * kTargetMs / 1000);
    // No start-up amount: the stream plays from the start and never stops at an underrun, so its time
    // line runs on with the server's clock. With one, a server that ran dry (this thread or the server
    // held up on a busy machine) would hold the stream until that amount came again and then play all
    // of it from there, late by the time it waited, while the latency it reports still counts as if it
    // had played on: the sound would be heard behind the pictures with nothing here to tell it. Without
    // it, what comes too late for its place is cut by the server, and the latency stays true.
    attr.prebuf = 0;
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int error = 0;
    return pa_simple_new(nullptr, "kxclient", PA_STREAM_PLAYBACK, nullptr, name, &spec, nullptr, &attr,
                         &error);
}

}  // namespace

bool AudioOutput::available()
{
    int known = g_available.load();
    if (known < 0) {
        pa_simple *probe = openSimple("probe", 8000);
        known = probe ? 1 : 0;
        if (probe)
            pa_simple_free(probe);
        g_available = known;
    }
    return known == 1;
}

void AudioOutput::forgetAvailability()
{
    g_available = -1;
}

int64_t AudioOutput::steadyNowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AudioOutput::AudioOutput(const char *name, size_t maxQueued)
    : m_name(name ? name : "video"), m_maxQueued(std::max<size_t>(1, maxQueued))
{
    m_thread = std::thread(&AudioOutput::run, this);
}

AudioOutput::~AudioOutput()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void AudioOutput::play(std::vector<int16_t> samples, int rate, int64_t dueUs)
{
    if (samples.empty() || rate < 8000 || rate > 48000)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    while (m_queue.size() >= m_maxQueued)
        m_queue.pop_front();
    m_queue.push_back(Block{std::move(samples), rate, dueUs});
    m_cv.notify_all();
}

void AudioOutput::setGain(int percent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gain = std::clamp(percent, 0, 100);
}

void AudioOutput::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_flush = true;
    m_cv.notify_all();
}

size_t AudioOutput::queued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

bool AudioOutput::openStream(int rate)
{
    closeStream();
    m_stream = openSimple(m_name.c_str(), rate);
    m_rate = m_stream ? rate : 0;
    return m_stream != nullptr;
}

void AudioOutput::closeStream()
{
    if (m_stream)
        pa_simple_free(m_stream);
    m_stream = nullptr;
    m_rate = 0;
}

void AudioOutput::run()
{
    nameThisThread("kxaudio");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] { return m_stop || m_flush || !m_queue.empty(); });
        if (m_stop)
            break;
        if (m_flush) {
            m_flush = false;
            lock.unlock();
            if (m_stream)
                pa_simple_flush(m_stream, nullptr);
            lock.lock();
            continue;
        }
        Block block = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        int64_t now = steadyNowUs();
        if ((!m_stream || block.rate != m_rate) && now >= m_retryUs && !openStream(block.rate))
            m_retryUs = now + 5000000;  // the server went away: asked again in a while, quietly
        if (!m_stream || block.rate != m_rate) {
            lock.lock();
            continue;
        }
        int error = 0;
        pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
        if (latency == 0) {
            // Nothing left to play, or the server's play position ran past what was written (the
            // server tells that as no latency): what is written now would land behind that position
            // and be cut. Written from the play position on instead.
            pa_simple_flush(m_stream, nullptr);
            latency = pa_simple_get_latency(m_stream, &error);
        }
        if (block.dueUs > 0) {
            const int64_t ahead = int64_t(latency == pa_usec_t(-1) ? 0 : latency);
            const int64_t writeAt = block.dueUs - ahead;
            if (now + ahead > block.dueUs + kLateUs) {
                lock.lock();
                continue;
            }
            if (writeAt > now + 1000) {
                lock.lock();
                const auto until = std::chrono::steady_clock::time_point(std::chrono::microseconds(writeAt));
                if (m_cv.wait_until(lock, until, [&] { return m_stop || m_flush; }))
                    continue;
                lock.unlock();
            }
        }
        int gain = 0;
        {
            std::lock_guard<std::mutex> gainLock(m_mutex);
            gain = m_gain;
        }
        for (int16_t &s : block.samples)
            s = int16_t(int(s) * gain / 100);
        if (pa_simple_write(m_stream, block.samples.data(), block.samples.size() * sizeof(int16_t), &error) <
            0) {
            closeStream();
        } else if (block.dueUs > 0) {
            // A write that waited long (a server waking its speaker) leaves what it holds late:
            // that is dropped rather than heard behind the pictures.
            latency = pa_simple_get_latency(m_stream, &error);
            const int64_t endsAt = steadyNowUs() + int64_t(latency == pa_usec_t(-1) ? 0 : latency);
            const int64_t dueEnd = block.dueUs + int64_t(block.samples.size()) * 1000000 / block.rate;
            if (endsAt > dueEnd + kLateUs)
                pa_simple_flush(m_stream, nullptr);
        }
        lock.lock();
    }
    lock.unlock();
    closeStream();
}

}  // namespace kxplay
