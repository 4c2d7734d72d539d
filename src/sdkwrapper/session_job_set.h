// The jobs started on one session (previews, playbacks, searches, downloads, talks, ...). The
// session owns them: a job is added when it starts and removed when it is destroyed, and logout
// stops and deletes every job still in the set. The set's own lock guards it; no job is stopped
// while the lock is held, since a stop may reach the session again.
#pragma once

#include "sdkwrapper/wrapper_utilities.h"

#include <cstddef>
#include <set>
#include <string>

class base_instance;

class session_job_set {
public:
    session_job_set() = default;
    session_job_set(const session_job_set &) = delete;
    session_job_set &operator=(const session_job_set &) = delete;

    kxwrap::critical_section &lock() { return m_lock; }
    void add(base_instance *job);
    // Erases the job from the set; false when it was not there.
    bool remove(base_instance *job);
    bool contains(base_instance *job);
    size_t size();
    // The removal path of the device layer: stops and deletes the job when it is in the set
    // (a synchronous-group member is only marked stopped: its group deletes it). 0.
    int destroy(base_instance *job);
    // Logout: empties the set and stops every job; logName prefixes the log lines.
    void stopAll(const std::string &logName);

private:
    std::set<base_instance *> m_jobs;
    kxwrap::critical_section m_lock{1500};
};
