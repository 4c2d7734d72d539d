#include "vendors/vendor_local_files.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <QDebug>

#include <chrono>
#include <thread>

namespace vendors {

namespace {

// Reads of the length, 20 ms apart (with the deadline, about a second in all).
constexpr int kMaxLengthReads = 56;

}  // namespace

int readFileTimeRange(const FilePortCalls &calls, const char *path, char *buffer, int size)
{
    int32_t port = -1;
    if (!path || !calls.takePort(&port))
        return kVendorFail;
    uint32_t total = 0;
    bool opened = calls.openFile(port, path) && calls.play(port, 0);
    if (opened) {
        // The player learns the length once it has read the file's index: poll for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
        int readsLeft = kMaxLengthReads;
        while (readsLeft > 0) {
            --readsLeft;
            total = calls.totalMs(port);
            if (total != 0 || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (calls.logReads)
            qDebug() << "count:" << readsLeft << "endtime:" << total;
    }
    // The port is freed only once nothing plays on it and its file is closed.
    calls.stop(port);
    calls.closeFile(port);
    calls.freePort(port);
    if (!opened)
        return kVendorFail;
    Json::Value range;
    range["begin time millisecond"] = 0;
    range["end time millisecond"] = Json::UInt(total);
    return copyAnswerText(kxwrap::write_json(range), buffer, size, kVendorFail);
}

std::vector<LocalFileList::Entry> LocalFileList::parse(const Json::Value &list)
{
    std::vector<Entry> entries;
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const Json::Value &e = list[i];
        if (e.isObject())
            entries.push_back(
                {jsonInt64(e, "begin time"), jsonInt64(e, "end time"), kxwrap::json_text(e, "path")});
        else
            // Keeps the place of every later element: no path (it never opens) and no time in it.
            entries.push_back({0, -1, std::string()});
    }
    return entries;
}

void LocalFileList::reset(DevTextCallback callback, void *context)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.clear();
    m_current = 0;
    m_callback = callback;
    m_context = context;
}

void LocalFileList::detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = 0;
    m_callback = nullptr;
    m_context = nullptr;
}

void LocalFileList::add(const Entry &entry, bool makeCurrent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.push_back(entry);
    if (makeCurrent)
        m_current = int32_t(m_files.size() - 1);
}

bool LocalFileList::current(Entry &out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current < 0 || size_t(m_current) >= m_files.size())
        return false;
    out = m_files[size_t(m_current)];
    return true;
}

bool LocalFileList::empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.empty();
}

void LocalFileList::advance()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_current;
}

int LocalFileList::seek(int64_t t, int64_t &offsetMs, bool &wasCurrent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].begin <= t && t <= m_files[i].end) {
            offsetMs = (t - m_files[i].begin) / 1000;
            wasCurrent = int32_t(i) == m_current;
            m_current = int32_t(i);
            return int(i);
        }
    }
    wasCurrent = false;
    return -1;
}

int32_t LocalFileList::reportFileEnd() const
{
    DevTextCallback callback = nullptr;
    void *context = nullptr;
    bool last = true;
    int32_t current = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        context = m_context;
        current = m_current;
        last = m_files.empty() || size_t(current) + 1 >= m_files.size();
    }
    if (!callback)
        return -1;
    sendStatus(callback, context, last ? "file play end" : "file play next");
    return current;
}

}  // namespace vendors
