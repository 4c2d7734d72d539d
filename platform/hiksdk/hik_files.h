#pragma once

// Record files of the Hikvision stand-in: the names under which a device's search lists its files
// (the name tells the channel, the span and the stream), and the download job.

#include "hik_engine.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <thread>

namespace hikimpl {

struct FileName {
    int32_t sdkChannel = 0;
    int64_t beginMs = 0;
    int64_t endMs = 0;
    int streamType = 0;
};
// "ch0033_20241213080000_20241213090000_0": channel, begin, end (UTC), stream type.
std::string formatFileName(const FileName &name);
bool parseFileName(const char *text, FileName *out);

// A download: writes the recorded frames of a span to a record file our player reads, at the
// world's download speed, on its own thread once started.
class DownloadEntry : public Entry {
public:
    ~DownloadEntry() override;
    // False with the last error set when nothing can be downloaded.
    bool prepare(const Login &login, int index, int64_t beginMs, int64_t endMs, int streamType,
                 const QString &localFile);
    bool start();
    void stop() override;
    // Percent done, 100 complete, 200 failed.
    int32_t position() const;

private:
    void run();
    bool writeSpan(int64_t fromMs, int64_t toMs);

    mutable std::mutex m_mutex;
    Login m_login;
    int m_index = 0;
    int m_streamType = 0;
    QString m_file;
    QVector<QPair<int64_t, int64_t>> m_spans;
    int64_t m_totalMs = 0;
    std::atomic<int64_t> m_doneMs{0};
    std::atomic<int32_t> m_state{0};  // 0 running or idle, 100 complete, 200 failed
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace hikimpl
