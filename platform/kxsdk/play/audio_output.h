#pragma once

// The player's sound: blocks of mono 16-bit samples played through the desktop's audio server
// (PulseAudio, or PipeWire's PulseAudio service) with libpulse's simple API, on a thread of the
// output's own, each block when its time comes.
//
// Without an audio server nothing is made: available() says so once per process, and the player
// keeps its sound state without playing (no errors are logged for it).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct pa_simple;

namespace kxplay {

class AudioOutput {
public:
    // Whether an audio server answers; asked once per process, the answer is kept.
    static bool available();
    // Forgets the answer (tests that start their own audio server after the first question).
    static void forgetAvailability();
    // Microseconds of the steady clock, the time base of play()'s due times.
    static int64_t steadyNowUs();

    // `name`: the stream's name shown by the audio server's mixers; `maxQueued`: blocks waiting at
    // most (a stream that runs far ahead loses its oldest).
    explicit AudioOutput(const char *name = "video", size_t maxQueued = 64);
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // Queues a block. `dueUs`: the steady time (steadyNowUs) at which its first sample should be
    // heard, 0 as soon as possible. A block whose time has long passed is dropped.
    void play(std::vector<int16_t> samples, int rate, int64_t dueUs);
    // 0..100, applied to the blocks written from now on.
    void setGain(int percent);
    // Drops what is queued and what the server has not played yet (a seek, a pause).
    void clear();
    // Blocks queued and not yet written (tests).
    size_t queued() const;

private:
    struct Block {
        std::vector<int16_t> samples;
        int rate = 8000;
        int64_t dueUs = 0;
    };
    void run();
    bool openStream(int rate);
    void closeStream();

    std::string m_name;
    size_t m_maxQueued;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Block> m_queue;
    bool m_stop = false;
    bool m_flush = false;
    int m_gain = 50;
    std::thread m_thread;
    // The thread's own
    pa_simple *m_stream = nullptr;
    int m_rate = 0;
    int64_t m_retryUs = 0;  // after a failed open, not before this time
};

}  // namespace kxplay
