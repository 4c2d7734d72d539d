#include "sdkwrapper/session_job_set.h"

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/wrapper_log.h"

void session_job_set::add(base_instance *job)
{
    if (!job)
        return;
    kxwrap::scoped_lock hold(m_lock);
    m_jobs.insert(job);
}

bool session_job_set::remove(base_instance *job)
{
    kxwrap::scoped_lock hold(m_lock);
    return m_jobs.erase(job) != 0;
}

bool session_job_set::contains(base_instance *job)
{
    kxwrap::scoped_lock hold(m_lock);
    return m_jobs.count(job) != 0;
}

size_t session_job_set::size()
{
    kxwrap::scoped_lock hold(m_lock);
    return m_jobs.size();
}

int session_job_set::destroy(base_instance *job)
{
    if (!remove(job))
        return 0;
    // A synchronous group member belongs to its group, which stops and deletes it.
    if (job->is_sync_play()) {
        job->mark_stopped();
        return 0;
    }
    job->stop();
    delete job;
    return 0;
}

void session_job_set::stopAll(const std::string &logName)
{
    std::set<base_instance *> jobs;
    {
        kxwrap::scoped_lock hold(m_lock);
        jobs.swap(m_jobs);
    }
    // Stopped outside the lock: a stop may reach the session again.
    for (base_instance *job : jobs) {
        wrapper_log("[%s] call <logout_clear_instance> name:%s\n", logName.c_str(), job->className().c_str());
        // A synchronous-group member belongs to its group, which stops and deletes it; only its
        // network side ends with the connection.
        if (job->is_sync_play()) {
            job->stop_record_play();
            job->mark_stopped();
            continue;
        }
        job->stop();
        delete job;
    }
}
