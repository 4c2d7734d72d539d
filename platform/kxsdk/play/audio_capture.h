#pragma once

// The talk's microphone: mono 16-bit samples read from the desktop's default audio input through
// libpulse's simple API. Without an audio server (or input) nothing opens, and the talk sends
// silence as a microphone at rest.

#include <cstddef>
#include <cstdint>
#include <vector>

struct pa_simple;

namespace kxplay {

class AudioCapture {
public:
    AudioCapture() = default;
    ~AudioCapture();
    AudioCapture(const AudioCapture &) = delete;
    AudioCapture &operator=(const AudioCapture &) = delete;

    // Opens the default input at `rate`; false when there is none.
    bool open(int rate);
    bool isOpen() const { return m_stream != nullptr; }
    // Reads exactly `count` samples (blocks until they were captured); false when the input went away.
    bool read(std::vector<int16_t> &samples, size_t count);
    void close();

private:
    pa_simple *m_stream = nullptr;
};

}  // namespace kxplay
