#pragma once

// A download of the vendor SDK stand-ins: writes the recorded frames of a span of a channel to a
// record file our player reads, at the world's download speed, on its own thread once started.

#include "vendor_sim_entries.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <thread>

namespace vendorsim {

class DownloadEntry : public Entry {
public:
    enum class Prepared { Ok, NoFile, CannotCreate };

    ~DownloadEntry() override;
    Prepared prepare(const QString &deviceId, int index, int64_t beginMs, int64_t endMs, bool sub,
                     const QString &localFile);
    bool start();
    void stop() override;
    // Percent done, 100 complete, 200 failed.
    int32_t position() const;
    // Recorded milliseconds written so far and in all.
    int64_t doneMs() const { return m_doneMs.load(); }
    int64_t totalMs() const { return m_totalMs; }

private:
    void run();

    mutable std::mutex m_mutex;
    QString m_deviceId;
    int m_index = 0;
    bool m_sub = false;
    QString m_file;
    QVector<QPair<int64_t, int64_t>> m_spans;
    int64_t m_totalMs = 0;
    std::atomic<int64_t> m_doneMs{0};
    std::atomic<int32_t> m_state{0};  // 0 running or idle, 100 complete, 200 failed
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace vendorsim
