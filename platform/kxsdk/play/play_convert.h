#pragma once

// Conversion of a record file to another container on a thread of its own, for a file player
// instance. Its progress callback passes through the instance's callback gate (handed in, with the
// mutex that serialises the instance's start, stop and shutdown); its own state has its own mutex.

#include "base/callback_gate.h"
#include "kxplay.h"

#include <QString>

#include <mutex>
#include <thread>

namespace kxplay {

class PlayConverter {
public:
    PlayConverter(int kind, kxbase::CallbackGate &gate, std::mutex &lifeMutex);
    ~PlayConverter();

    int start(const QString &source, const QString &target, void *ctx, KXPlayConvertProgressCallback cb);
    // Stops a conversion; one cut short leaves no half-written target behind.
    int stop();

private:
    void run(QString source, QString target);

    const int m_kind;
    kxbase::CallbackGate &m_gate;
    std::mutex &m_lifeMutex;
    std::mutex m_mutex;
    KXPlayConvertProgressCallback m_convertCb = nullptr;
    void *m_convertCtx = nullptr;
    bool m_converting = false;
    bool m_convertStopRequested = false;
    std::thread m_convertThread;
    QString m_convertTarget;
};

}  // namespace kxplay
