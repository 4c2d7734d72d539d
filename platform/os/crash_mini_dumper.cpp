/*
 * Turns a fatal signal into a text report on disk, then lets the process die of that signal.
 * install runs in normal context and fills the file-level buffers, the clock offset and the
 * alternate stack; onFatalSignal later reads them and hands over to writeReport, which formats
 * through Text and writes to a plain file descriptor. This state is shared by the whole process,
 * not held per MiniDumper object. A folder set before install is kept; otherwise install chooses
 * one.
 */
#include "crash_mini_dumper.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Everything the signal handler touches is prepared at installation: the handler only formats into
// fixed buffers and calls async-signal-safe functions (backtrace is warmed up so it does not load
// its unwinder from inside the handler).
constexpr int kPathMax = 4096;
// The position in this list is also the index into g_previous, where install saves the old action
// and uninstall finds it.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

std::atomic<bool> g_installed{false};
std::atomic<bool> g_dumpsEnabled{true};
// Set by the first crashing thread and not cleared again, so a process writes at most one report.
std::atomic_flag g_writing = ATOMIC_FLAG_INIT;
bool g_debugOutput = false;
const char *g_version = "";
char g_folder[kPathMax] = {};
char g_appName[256] = {};
char g_dumpPath[kPathMax] = {};
long g_utcOffset = 0;
struct sigaction g_previous[kSignalCount];
// 64 KiB for the handler to run on, so that a stack overflow in the thread that called install can
// still be reported; reportFailure alone puts more than 4 KiB on it.
char g_altStack[1 << 16];

// Fixed-buffer text building, usable inside the handler.
struct Text {
    char *buf;
    int cap;
    int len = 0;
    Text(char *b, int c) : buf(b), cap(c) { buf[0] = '\0'; }
    // Text that does not fit is cut off silently: one byte is kept for the terminator, so len
    // stays at most cap - 1.
    Text &add(const char *s)
    {
        while (*s && len < cap - 1)
            buf[len++] = *s++;
        buf[len] = '\0';
        return *this;
    }
    // Digits come out lowest first into tmp, are padded with zeros to width, then copied
    // backwards: num(7, 2) stores '7', '0' and appends 07. The do loop makes a zero value yield
    // one digit.
    Text &num(unsigned long v, int width = 0, int base = 10)
    {
        char tmp[32];
        int n = 0;
        do {
            tmp[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 32);
        while (n < width && n < 32)
            tmp[n++] = '0';
        while (n > 0 && len < cap - 1)
            buf[len++] = tmp[--n];
        buf[len] = '\0';
        return *this;
    }
};

void writeAll(int fd, const char *s, size_t n)
{
    // write may take only part of the data, so the loop moves on by what was taken and retries an
    // interrupted call.
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            return;
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void writeText(int fd, const Text &t)
{
    writeAll(fd, t.buf, static_cast<size_t>(t.len));
}

// Civil date from a day count (days since 1970-01-01), without the locale machinery of localtime.
void civilFromDays(long z, int *y, unsigned *m, unsigned *d)
{
    // Counts from 1 March of year 0, so that the leap day ends a year. Day 0 becomes 719468: era
    // 4, day 135080 of the era, year 369 of it, day 306, month index 10, which gives 1 January
    // and, as January belongs to the next civil year, 1600 + 369 + 1 = 1970.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

struct LocalTime {
    int year;
    unsigned month, day, hour, minute, second;
};

LocalTime localNow()
{
    const long t = static_cast<long>(::time(nullptr)) + g_utcOffset;
    long days = t / 86400;
    long secs = t % 86400;
    // Division rounds towards zero, so a time before 1970 needs a borrow: -1 becomes day -1,
    // second 86399, or 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    LocalTime lt{};
    civilFromDays(days, &lt.year, &lt.month, &lt.day);
    lt.hour = static_cast<unsigned>(secs / 3600);
    lt.minute = static_cast<unsigned>(secs / 60 % 60);
    lt.second = static_cast<unsigned>(secs % 60);
    return lt;
}

const char *signalName(int sig)
{
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGFPE:
            return "SIGFPE (arithmetic fault)";
        case SIGABRT:
            return "SIGABRT (abort)";
        default:
            return "signal";
    }
}

void reportFailure(const char *what, const char *path, int error)
{
    if (!g_debugOutput)
        return;
    char buf[kPathMax + 256];
    Text t(buf, sizeof buf);
    t.add("-----------MiniDumper-----------\n").add(what).add(" '").add(path).add("' (error ");
    t.num(static_cast<unsigned long>(error)).add(")\n");
    writeText(STDERR_FILENO, t);
}

void writeReport(int sig, const siginfo_t *info)
{
    const LocalTime lt = localNow();
    Text path(g_dumpPath, sizeof g_dumpPath);
    path.add(g_folder).add("/").add(g_appName).add("_");
    path.num(static_cast<unsigned long>(lt.year), 4).add("_").num(lt.month, 2).add("_").num(lt.day, 2);
    path.add("_").num(lt.hour, 2).add("_").num(lt.minute, 2).add("_").num(lt.second, 2).add(".dmp");

    ::mkdir(g_folder, 0700);
    const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        reportFailure("Failed to create the mini-dump file", g_dumpPath, errno);
        return;
    }
    char buf[1024];
    Text t(buf, sizeof buf);
    t.add("Crash report\nprogram: ").add(g_appName).add(" ").add(g_version).add("\n");
    t.add("time: ").num(static_cast<unsigned long>(lt.year), 4).add("-").num(lt.month, 2).add("-");
    t.num(lt.day, 2).add(" ").num(lt.hour, 2).add(":").num(lt.minute, 2).add(":").num(lt.second, 2).add("\n");
    t.add("signal: ").num(static_cast<unsigned long>(sig)).add(" ").add(signalName(sig)).add("\n");
    // si_addr holds a fault address for these four signals; SIGABRT has none to print.
    if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE)) {
        t.add("address: 0x").num(reinterpret_cast<unsigned long>(info->si_addr), 0, 16).add("\n");
    }
    t.add("process: ").num(static_cast<unsigned long>(::getpid()));
    t.add(" thread: ")
        .num(static_cast<unsigned long>(::syscall(SYS_gettid)))
        .add("\n\nstack of the crashing thread:\n");
    // Written before the stack walk, so the header is already in the file if walking a damaged
    // stack faults.
    writeText(fd, t);
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    // EINVAL means the target cannot be synchronised, as with some special files, and does not
    // count as a failure.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    if (::close(fd) != 0 || !ok)
        reportFailure("Failed to save the mini-dump file to", g_dumpPath, error);
}

void onFatalSignal(int sig, siginfo_t *info, void *)
{
    if (g_installed.load() && g_dumpsEnabled.load()) {
        // Several threads may crash at once: the first writes, the others wait for the end.
        if (g_writing.test_and_set()) {
            for (;;)
                ::pause();
        }
        writeReport(sig, info);
    }
    // Die of the same signal: the default action ends the process with a failure status.
    struct sigaction dfl {};
    // The signal is blocked while its handler runs, so the raised one stays pending and ends the
    // process when the handler returns.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

}  // namespace

MiniDumper::MiniDumper(const char *programVersion)
{
    g_version = programVersion ? programVersion : "";
}

MiniDumper::~MiniDumper()
{
    uninstall();
}

void MiniDumper::install(bool debugOutput)
{
    g_debugOutput = debugOutput;
    char exe[kPathMax] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    const char *base = "program";
    if (n > 0) {
        exe[n] = '\0';
        const char *slash = std::strrchr(exe, '/');
        base = slash ? slash + 1 : exe;
    }
    Text name(g_appName, sizeof g_appName);
    name.add(base);
    // Cuts the last suffix: viewer.bin becomes viewer.
    if (char *dot = std::strrchr(g_appName, '.'))
        *dot = '\0';
    if (g_folder[0] == '\0') {
        const char *home = std::getenv("HOME");
        Text folder(g_folder, sizeof g_folder);
        folder.add(home && *home ? home : "/tmp").add("/").add(g_appName);
    }
    ::tzset();
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    g_utcOffset = local.tm_gmtoff;

    void *warm[4];
    ::backtrace(warm, 4);

    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    ::sigaltstack(&ss, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    // Set last: until then the handler skips the report and goes straight to the default action.
    g_installed.store(true);
}

void MiniDumper::uninstall()
{
    // The exchange lets only the first call after an install restore the saved actions, so the
    // destructor does nothing after an explicit uninstall.
    if (!g_installed.exchange(false))
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

void MiniDumper::setDumpsEnabled(bool enabled)
{
    g_dumpsEnabled.store(enabled);
}

bool MiniDumper::dumpsEnabled()
{
    return g_dumpsEnabled.load();
}

void MiniDumper::setDumpFolder(const char *folder)
{
    Text t(g_folder, sizeof g_folder);
    t.add(folder ? folder : "");
}

const char *MiniDumper::lastDumpPath()
{
    return g_dumpPath;
}
