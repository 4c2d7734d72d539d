#include "wrapper_log_capture.h"

#include "sdkwrapper/wrapper_log.h"

#include <mutex>

namespace wraptest {

namespace {

std::mutex g_captureLock;
QStringList g_captureLines;
int g_captureCount = 0;

void captureLogSink(const char *text, int)
{
    std::lock_guard<std::mutex> lock(g_captureLock);
    g_captureLines << QString::fromUtf8(text);
}

}  // namespace

LogCapture::LogCapture()
{
    bool first = false;
    {
        // The sink takes this lock under the wrapper's log lock, so the sink is installed without it.
        std::lock_guard<std::mutex> lock(g_captureLock);
        first = g_captureCount++ == 0;
        if (first)
            g_captureLines.clear();
    }
    if (first)
        wrapper_set_log_sink(&captureLogSink);
}

LogCapture::~LogCapture()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(g_captureLock);
        last = --g_captureCount == 0;
    }
    if (last)
        wrapper_set_log_sink(nullptr);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(g_captureLock);
    return g_captureLines;
}

bool LogCapture::contains(const QString &part) const
{
    for (const QString &line : lines()) {
        if (line.contains(part))
            return true;
    }
    return false;
}

}  // namespace wraptest
