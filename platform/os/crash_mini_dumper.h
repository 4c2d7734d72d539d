#pragma once

// Writes a readable crash report when the process dies of a fatal signal (segmentation fault, bus
// error, illegal instruction, arithmetic fault, abort): the crashing thread's stack, the time and the
// program version, into the per-user data folder ($HOME/<program name>), named
// "<program name>_YYYY_MM_DD_hh_mm_ss.dmp". The process then still dies of the signal, so its exit
// status reports the failure.
class MiniDumper {
public:
    // programVersion must outlive the writer (a literal or a static text).
    explicit MiniDumper(const char *programVersion = "");
    ~MiniDumper();
    MiniDumper(const MiniDumper &) = delete;
    MiniDumper &operator=(const MiniDumper &) = delete;

    // Routes the fatal signals of every thread here. debugOutput: report a failure to write on stderr.
    void install(bool debugOutput);
    // Gives the signals back to the system's default handling.
    void uninstall();

    // A second instance switches reports off so that a crash during its quick exit leaves nothing.
    static void setDumpsEnabled(bool enabled);
    static bool dumpsEnabled();

    // The report folder, "$HOME/<program name>" unless set (used by tests).
    static void setDumpFolder(const char *folder);
    // The path the report of a crash now would get ("" before install).
    static const char *lastDumpPath();
};
