#pragma once

// The local recording of the stream a player instance plays: the file being written (one at a
// time), switched to a next file without a gap, and the cover picture due once the file started.
// Its state has a mutex of its own: the player thread writes, the caller starts and stops. Handed
// the instance's sound, whose codec the file's sound track takes.

#include "kxplay.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

namespace kxplay {

class LocalRecorder;
class PlaySound;

class PlayRecorder {
public:
    PlayRecorder(int kind, const PlaySound &sound);
    ~PlayRecorder();

    int start(const QString &file, const QString &picture, int maxMB);
    int stop(uint64_t *begin, uint64_t *end);
    int switchTo(const QString &file);
    // Writes a frame unit; the message to send when the file could not be created or written
    // (writing stops, what was written stays readable), else 0.
    int write(const uint8_t *unit, size_t size);
    // The path of the cover picture due now (taken once), or empty.
    QString takePendingCover();
    void close();

private:
    const int m_kind;
    const PlaySound &m_sound;
    std::mutex m_recMutex;
    std::unique_ptr<LocalRecorder> m_recorder;
};

}  // namespace kxplay
