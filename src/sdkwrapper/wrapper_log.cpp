#include "wrapper_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::atomic<wrapper_log_sink> g_wrapperLogSink{nullptr};
std::mutex g_wrapperLogLock;
}  // namespace

wrapper_log_sink wrapper_set_log_sink(wrapper_log_sink sink)
{
    std::lock_guard<std::mutex> lock(g_wrapperLogLock);
    return g_wrapperLogSink.exchange(sink);
}

void wrapper_log(const char *format, ...)
{
    if (!g_wrapperLogSink.load() || !format)
        return;
    char buffer[256] = {0};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_wrapperLogLock);
    if (wrapper_log_sink sink = g_wrapperLogSink.load())
        sink(buffer, 0);
}
