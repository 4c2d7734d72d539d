/*
 * Exposes the Dahua adapter as flat functions over untyped handles. Connection calls reach a
 * dh_connection, job calls a dh_base_instance, and shared templates in vendors do the common work
 * around a small lambda that names the class to build or the method to run. The LAN search belongs
 * to no connection: its state is one process-wide DhLanSearch, filled by dhSearchDevStart, read by
 * onDhDeviceFound for each SDK result and emptied by endDhLanSearch. Its mutex is released before
 * calls into the SDK's start or stop and before the receiver's callback.
 */
#include "vendors/dahua/dh_api.h"

#include "vendors/dahua/dh_jobs.h"
#include "vendors/vendor_connection_calls.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

dh_connection *dhConnectionOf(DhHandle handle)
{
    return static_cast<dh_connection *>(handle);
}

// The cast from void* can not adjust or check the pointer, so the handle must have been made from
// a dh_base_instance pointer, not from one to a derived job class.
dh_base_instance *dhInstanceOf(DhInstance handle)
{
    return static_cast<dh_base_instance *>(handle);
}

// Day and month searches share one job class; the two entry points each fill one callback slot and
// leave the other null.
DhInstance dhSearch(DhHandle handle, const char *json, DevTextCallback month, DevTextCallback day,
                    void *session)
{
    return vendors::startSearch<dh_connection>(
        handle, [](dh_connection *c) { return std::make_unique<dh_search_record>(c); }, json, month, day,
        session);
}

DhInstance dhDownload(DhHandle handle, const char *json, DevTextCallback callback, void *session, bool byFile)
{
    return vendors::startDownload<DhFoundRecord, dh_connection>(
        handle, [](dh_connection *c) { return std::make_unique<dh_download_record>(c); }, json, callback,
        session, byFile);
}

// The LAN search of the whole adapter. Start and stop run on the GUI thread, results on the SDK's
// search thread; the lock guards the state, and no callback runs under it.
struct DhLanSearch {
    std::mutex mutex;
    // Set before the SDK search starts and cleared before it is stopped, so a result that arrives
    // while the stop is under way is dropped.
    bool active = false;
    int64_t handle = 0;
    DevSearchCallback callback = nullptr;
    void *receiver = nullptr;
    // Addresses already reported in this search. It is emptied when the search ends, so the next
    // search reports the same devices again.
    std::vector<std::string> seen;
};

DhLanSearch &dhLanSearchState()
{
    static DhLanSearch s;
    return s;
}

// Ends the running search; the SDK's stop waits for a result being delivered.
int64_t endDhLanSearch(DhLanSearch &s)
{
    // The handle is handed back instead of being stopped here: the SDK's stop waits for a running
    // onDhDeviceFound, which needs this mutex, so stopping under the lock could block both threads
    // for good.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.active = false;
    s.seen.clear();
    const int64_t handle = s.handle;
    s.handle = 0;
    return handle;
}

// The callback and receiver are copied under the lock and called after it is released, so the
// receiver may itself start or stop a search without locking the mutex twice.
void onDhDeviceFound(const DhDeviceRecord *device, void *)
{
    DhLanSearch &s = dhLanSearchState();
    DevSearchCallback callback = nullptr;
    void *receiver = nullptr;
    std::string json;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.active)
            return;
        callback = s.callback;
        receiver = s.receiver;
        // A null device skips the duplicate check and is passed on as a null text. A real device
        // is reported once per address: if one address answers three times, the second and third
        // answers return here.
        if (device) {
            std::string address;
            if (!dhrec::lanDeviceJson(*device, &address, &json) ||
                std::find(s.seen.begin(), s.seen.end(), address) != s.seen.end())
                return;
            s.seen.push_back(address);
        }
    }
    if (callback)
        callback(device ? json.c_str() : nullptr, receiver, 0, 0);
}

}  // namespace

// The constructor also starts the SDK if this is the first connection of the process.
DhHandle dhCreateConnection()
{
    return new dh_connection;
}

int dhDestroyConnection(DhHandle connection)
{
    return vendors::destroyConnection<dh_connection>(connection);
}

// The answer only tells whether the request was accepted, since dh_connection::login leaves the
// SDK login to its own thread. The outcome arrives through the status callback in params.
int dhLogin(const VendorLoginParams *params)
{
    return vendors::loginConnection<dh_connection>(
        params, [](dh_connection &c, const VendorLoginParams &p) { return c.login(p); });
}

// Ends the session but keeps the object, so the same handle can log in again.
int dhLogout(DhHandle connection)
{
    return vendors::logoutConnection<dh_connection>(connection,
                                                    [](dh_connection &c) { return c.endSession(); });
}

// The value is the device's channel count. A null handle gives kVendorFail here and in
// dhGetDeviceType, but kVendorNullConnection in dhGetDeviceInfo and dhPtzControl.
int dhGetDeviceInfoFlag1(DhHandle connection)
{
    dh_connection *c = dhConnectionOf(connection);
    return c ? c->channelCount() : kVendorFail;
}

int dhGetDeviceType(DhHandle connection)
{
    dh_connection *c = dhConnectionOf(connection);
    return c ? c->deviceTypeCode() : kVendorFail;
}

int dhGetDeviceInfo(DhHandle connection, char *buffer, int size)
{
    dh_connection *c = dhConnectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    return vendors::copyAnswerText(c->deviceInfoJson(), buffer, size, kVendorBufferTooSmall);
}

int dhPtzControl(DhHandle connection, const char *json)
{
    dh_connection *c = dhConnectionOf(connection);
    return c ? c->ptzControl(json) : kVendorNullConnection;
}

DhInstance dhStartPreview(const VendorStreamParams *params)
{
    return vendors::startStream<dh_connection>(
        params, [](dh_connection *c) { return std::make_unique<dh_preview>(c); });
}

DhInstance dhStartPlayback(const VendorStreamParams *params)
{
    return vendors::startStream<dh_connection>(
        params, [](dh_connection *c) { return std::make_unique<dh_remote_playback>(c); });
}

DhInstance dhSearchRecordByDay(DhHandle connection, const char *json, DevTextCallback callback, void *session)
{
    return dhSearch(connection, json, nullptr, callback, session);
}

DhInstance dhSearchRecordByMonth(DhHandle connection, const char *json, DevTextCallback callback,
                                 void *session)
{
    return dhSearch(connection, json, callback, nullptr, session);
}

DhInstance dhDownloadByFile(DhHandle connection, const char *json, DevTextCallback callback, void *session)
{
    return dhDownload(connection, json, callback, session, true);
}

DhInstance dhDownloadByTime(DhHandle connection, const char *json, DevTextCallback callback, void *session)
{
    return dhDownload(connection, json, callback, session, false);
}

DhInstance dhStartLocalPlayback(const VendorLocalParams *params)
{
    return vendors::startLocalPlayback<dh_base_instance, dh_local_playback>(params);
}

int dhGetFileTimeRange(const char *path, char *buffer, int size)
{
    // The entries are matched by position, so their order must follow the members of
    // FilePortCalls.
    static const vendors::FilePortCalls calls{
        &DhPlayGetFreePort, &DhPlayOpenFile,  &DhPlayPlay,        &DhPlayGetFileTotalTime,
        &DhPlayStop,        &DhPlayCloseFile, &DhPlayReleasePort, true};
    return vendors::readFileTimeRange(calls, path, buffer, size);
}

int dhDestroyInstance(DhInstance instance)
{
    return vendors::destroyInstance(dhInstanceOf(instance));
}

int dhDestroyPlayInstance(DhInstance instance)
{
    return vendors::destroyPlayInstance(dhInstanceOf(instance));
}

// The first parameter is ignored. A search still running is stopped first, so the new receiver
// replaces the old one.
int dhSearchDevStart(const char *, DevSearchCallback callback, void *receiver)
{
    if (!callback || !receiver)
        return kVendorFail;
    DhLanSearch &s = dhLanSearchState();
    if (const int64_t running = endDhLanSearch(s))
        DhNetStopSearchDevices(running);
    {
        // In place before the SDK's first result.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.callback = callback;
        s.receiver = receiver;
        s.active = true;
    }
    DhNetGetLastError();
    // Called without the lock, because results may come in on the search thread before this
    // returns and need the mutex. They are delivered even while s.handle is still 0, as only
    // active is checked.
    const int64_t handle = DhNetStartSearchDevices(&onDhDeviceFound, nullptr, nullptr);
    DhNetGetLastError();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.handle = handle;
    return handle != 0 ? kVendorOk : kVendorFail;
}

int dhSearchDevStop()
{
    DhLanSearch &s = dhLanSearchState();
    bool active = false;
    {
        // This lock has its own block because endDhLanSearch takes the same non-recursive mutex
        // again below.
        std::lock_guard<std::mutex> lock(s.mutex);
        active = s.active;
    }
    if (!active)
        return kVendorOk;
    const int64_t handle = endDhLanSearch(s);
    return handle != 0 && DhNetStopSearchDevices(handle) ? kVendorOk : kVendorFail;
}
