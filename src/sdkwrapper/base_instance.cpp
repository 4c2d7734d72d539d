#include "base_instance.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/wrapper_log.h"

#include <mutex>
#include <unordered_map>

namespace {
std::mutex &baseInstanceLiveLock()
{
    static std::mutex lock;
    return lock;
}
// Every job that exists, with its serial number.
std::unordered_map<const base_instance *, uint64_t> &baseInstanceLiveSet()
{
    static std::unordered_map<const base_instance *, uint64_t> jobs;
    return jobs;
}
uint64_t baseInstanceLastSerial = 0;  // under the live lock
}  // namespace

base_instance::base_instance(connection *session, int32_t kind, const char *className)
    : m_session(session), m_kind(kind), m_className(className ? className : "")
{
    if (session)
        m_logName = session->logName();
    std::lock_guard<std::mutex> lock(baseInstanceLiveLock());
    m_serial = ++baseInstanceLastSerial;
    baseInstanceLiveSet()[this] = m_serial;
}

base_instance::~base_instance()
{
    std::lock_guard<std::mutex> lock(baseInstanceLiveLock());
    baseInstanceLiveSet().erase(this);
}

bool base_instance::isLive(const base_instance *instance)
{
    if (!instance)
        return false;
    std::lock_guard<std::mutex> lock(baseInstanceLiveLock());
    return baseInstanceLiveSet().count(instance) != 0;
}

bool base_instance::isLive(const base_instance *instance, uint64_t serial)
{
    return serial != 0 && liveSerial(instance) == serial;
}

uint64_t base_instance::liveSerial(const base_instance *instance)
{
    std::lock_guard<std::mutex> lock(baseInstanceLiveLock());
    const auto it = baseInstanceLiveSet().find(instance);
    return it == baseInstanceLiveSet().end() ? 0 : it->second;
}

void base_instance::setRunning(bool running)
{
    if (running)
        m_reports.open();
    m_running.store(running);
    if (!running)
        m_reports.close();
}

std::unique_ptr<queued_frame> base_instance::take_queued_frame()
{
    return nullptr;
}

int base_instance::switch_stream(const char *)
{
    return -1;
}

int base_instance::seek_by_time(const char *)
{
    return -1;
}

int base_instance::play_control(const char *)
{
    return -1;
}

int base_instance::seek_by_key_frame(int, int, int)
{
    return -1;
}

int base_instance::reserved_slot7()
{
    return -1;
}

int base_instance::send_json(const char *, int)
{
    return -1;
}

int base_instance::start_record_play()
{
    return -1;
}

int base_instance::stop_record_play()
{
    return -1;
}

bool base_instance::is_sync_play()
{
    return false;
}

void base_instance::detach_from_session() {}

int base_instance::add_member(base_instance *)
{
    return -1;
}

int base_instance::remove_member(base_instance *)
{
    return -1;
}

int base_instance::mark_stopped()
{
    return -1;
}

int base_instance::reserved_slot16()
{
    return -1;
}

base_instance *keep_started_instance(base_instance *job, int startAnswer, connection *session)
{
    if (startAnswer != kWrapperOk) {
        delete job;
        return nullptr;
    }
    if (session)
        session->addInstance(job);
    return job;
}

int base_instance::handleOpened(void *handle)
{
    if (!handle)
        setRunning(false);
    wrapper_log("[%s] call <%s start> result:%s\n", m_logName.c_str(), m_className.c_str(),
                handle ? "success" : "fail");
    return handle ? kWrapperOk : kWrapperFail;
}

void base_instance::handleClosed()
{
    wrapper_log("[%s] call <%s stop> result:success\n", m_logName.c_str(), m_className.c_str());
}
