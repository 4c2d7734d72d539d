// The serial of every job of the adapters: a number no other job of the process ever has. The
// device layer keeps a job handle with its serial and asks with both, so a new job at the address
// of a deleted one is not taken for it.
#pragma once

#include <cstdint>

namespace vendors {

class JobSerial {
public:
    JobSerial();
    uint64_t serial() const { return m_serial; }
    ~JobSerial();
    JobSerial(const JobSerial &) = delete;
    JobSerial &operator=(const JobSerial &) = delete;

    // The serial of the job that lives at this address, 0 when none does (the address is not read).
    static uint64_t serialAt(const JobSerial *job);
    static bool isLive(const JobSerial *job, uint64_t serial)
    {
        return serial != 0 && serialAt(job) == serial;
    }

private:
    uint64_t m_serial;
};

}  // namespace vendors
