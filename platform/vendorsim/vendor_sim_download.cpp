#include "vendor_sim_download.h"

#include "net_engine.h"
#include "record_file.h"

#include <QFile>

#include <chrono>

namespace vendorsim {

using kxsim::WorldControl;

DownloadEntry::~DownloadEntry()
{
    stop();
}

DownloadEntry::Prepared DownloadEntry::prepare(const QString &deviceId, int index, int64_t beginMs,
                                               int64_t endMs, bool sub, const QString &localFile)
{
    m_deviceId = deviceId;
    m_index = index;
    m_sub = sub;
    m_file = localFile;
    for (const kxsim::RecordSpan &s : spansOf(deviceId, index, beginMs, endMs)) {
        m_spans.append({s.beginMs, s.endMs});
        m_totalMs += s.endMs - s.beginMs;
    }
    if (m_spans.isEmpty())
        return Prepared::NoFile;
    QFile probe(localFile);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Prepared::CannotCreate;
    return Prepared::Ok;
}

bool DownloadEntry::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return true;
    m_thread = std::thread([this] { run(); });
    return true;
}

void DownloadEntry::stop()
{
    m_stop = true;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(thread, m_thread);
    }
    if (thread.joinable())
        thread.join();
}

int32_t DownloadEntry::position() const
{
    const int32_t state = m_state.load();
    if (state != 0)
        return state;
    // 64-bit throughout: long downloads never wrap.
    return int32_t(std::min<int64_t>(99, m_doneMs.load() * 100 / std::max<int64_t>(1, m_totalMs)));
}

// Writes every span, paced at the world's download speed; ends complete, failed or stopped.
void DownloadEntry::run()
{
    kxnetimpl::NetVideo video;
    kxmedia::RecordFileWriter writer;
    if (!video.open(m_deviceId, m_index, m_sub ? 1 : 0) || !writer.open(m_file)) {
        m_state = 200;
        return;
    }
    const int speed = std::max(1, WorldControl::instance().downloadSpeed());
    const int step = 1000 / video.fps;
    uint32_t sequence = 0;
    int64_t budget = 0;
    auto next = std::chrono::steady_clock::now();
    kxnetimpl::NetAudio audio;
    audio.open(m_deviceId, m_index);
    for (const auto &span : m_spans) {
        audio.restartAt(span.first);
        for (int64_t t = span.first; t < span.second; t += step) {
            if (m_stop)
                return;
            if (!WorldControl::instance().deviceOnline(m_deviceId)) {
                m_state = 200;
                return;
            }
            bool written = true;
            const auto write = [&](const QByteArray &f) {
                written = written &&
                          writer.write(reinterpret_cast<const uint8_t *>(f.constData()), size_t(f.size()));
            };
            write(video.frame(t, sequence++));
            audio.sendUntil(t, sequence, write, span.second);
            if (!written) {
                m_state = 200;
                return;
            }
            m_doneMs += step;
            budget += step;
            // Each 100 ms of real time writes speed * 100 ms of recorded time.
            if (budget >= int64_t(speed) * 100) {
                budget = 0;
                next += std::chrono::milliseconds(100);
                std::this_thread::sleep_until(next);
            }
        }
    }
    m_state = writer.close() ? 100 : 200;
}

}  // namespace vendorsim
