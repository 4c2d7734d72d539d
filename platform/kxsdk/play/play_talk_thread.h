#pragma once

// The local side of a talk: a thread that reads the default audio input in 40 ms blocks, encodes it
// as the device asked and hands it to the caller's talk callback, and reports the levels of both
// sides once a second. Its callbacks pass through the instance's gate (handed in, with the
// instance's sound, which measures the device's side); its state has a lock of its own.

#include "base/callback_gate.h"
#include "kxplay.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kxplay {

class PlaySound;

class PlayTalk {
public:
    PlayTalk(kxbase::CallbackGate &gate, PlaySound &sound);
    ~PlayTalk();

    int setTalkCallbacks(KXPlayTalkAudioCallback cb, void *ctx);
    int setAudioDbCallback(KXPlayAudioDbCallback cb, void *ctx);
    bool talking() const;
    // Starts the talk's thread (the caller checked that none runs).
    void start(const KXPlayTalkAudioFormat &format);
    // Ends the talk and waits for its thread; false when none ran.
    bool stop();

private:
    void run(KXPlayTalkAudioFormat format);

    kxbase::CallbackGate &m_gate;
    PlaySound &m_sound;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_talking = false;
    std::thread m_thread;
    kxbase::RegisteredCallback<KXPlayTalkAudioCallback> m_talk;
    kxbase::RegisteredCallback<KXPlayAudioDbCallback> m_audioDb;
};

}  // namespace kxplay
