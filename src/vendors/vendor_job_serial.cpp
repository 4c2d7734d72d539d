#include "vendors/vendor_job_serial.h"

#include <mutex>
#include <unordered_map>

namespace vendors {

namespace {

struct LiveJobs {
    std::mutex lock;
    uint64_t last = 0;
    std::unordered_map<const JobSerial *, uint64_t> serials;
};

LiveJobs &liveJobs()
{
    static LiveJobs jobs;
    return jobs;
}

}  // namespace

JobSerial::JobSerial()
{
    LiveJobs &jobs = liveJobs();
    std::lock_guard<std::mutex> lock(jobs.lock);
    m_serial = ++jobs.last;
    jobs.serials[this] = m_serial;
}

JobSerial::~JobSerial()
{
    LiveJobs &jobs = liveJobs();
    std::lock_guard<std::mutex> lock(jobs.lock);
    jobs.serials.erase(this);
}

uint64_t JobSerial::serialAt(const JobSerial *job)
{
    if (!job)
        return 0;
    LiveJobs &jobs = liveJobs();
    std::lock_guard<std::mutex> lock(jobs.lock);
    const auto found = jobs.serials.find(job);
    return found == jobs.serials.end() ? 0 : found->second;
}

}  // namespace vendors
