// The flat connection functions that the adapters share: each takes a connection handle (or the
// parameters that name one), reaches the adapter's connection object and its set of jobs, and
// answers as every adapter does. An adapter's flat functions (hikLogin, dhLogin, ...) pass in what
// is their own: the connection type, how a job is made, how a login or logout is done.
#pragma once

#include "vendors/vendor_instance_set.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace vendors {

// Destroys a connection; its jobs are forgotten, not stopped. Always kVendorOk.
template <class Connection>
int destroyConnection(void *handle)
{
    auto *c = static_cast<Connection *>(handle);
    if (c) {
        c->instances().forgetAll();
        delete c;
    }
    return kVendorOk;
}

// A login first stops and deletes every job of the connection, then `login(connection, params)`.
// kVendorNullConnection without parameters or session.
template <class Connection, class Login>
int loginConnection(const VendorLoginParams *params, Login login)
{
    if (!params || !params->session)
        return kVendorNullConnection;
    auto *c = static_cast<Connection *>(params->session);
    c->instances().stopAll();
    return login(*c, *params);
}

// A logout likewise ends every job first, then `logout(connection)`.
template <class Connection, class Logout>
int logoutConnection(void *handle, Logout logout)
{
    auto *c = static_cast<Connection *>(handle);
    if (!c)
        return kVendorNullConnection;
    c->instances().stopAll();
    return logout(*c);
}

// A flat function of a connection that takes a JSON request object: kVendorNullConnection without a
// connection, kVendorBadJson for a request that is no JSON object, otherwise what
// `act(connection, request)` answers.
template <class Connection, class Act>
int withRequest(void *handle, const char *json, Act act)
{
    auto *c = static_cast<Connection *>(handle);
    if (!c)
        return kVendorNullConnection;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    return act(*c, request);
}

// Opens a live preview or remote playback job, `makeJob(connection)`, on the session the
// parameters name; null when there is none or the job does not open.
template <class Connection, class MakeJob>
auto startStream(const VendorStreamParams *params, MakeJob makeJob)
{
    auto *c = params ? static_cast<Connection *>(params->session) : nullptr;
    using Instance = typename std::remove_reference_t<decltype(c->instances())>::value_type;
    if (!c)
        return static_cast<Instance *>(nullptr);
    return openInstance(c->instances(), makeJob(c), [&](auto &job) { return job.open(*params); });
}

// Opens a record search job, `makeJob(connection)`, that reports months, days or both.
template <class Connection, class MakeJob>
auto startSearch(void *handle, MakeJob makeJob, const char *json, DevTextCallback month, DevTextCallback day,
                 void *session)
{
    auto *c = static_cast<Connection *>(handle);
    using Instance = typename std::remove_reference_t<decltype(c->instances())>::value_type;
    if (!c)
        return static_cast<Instance *>(nullptr);
    return openInstance(c->instances(), makeJob(c),
                        [&](auto &job) { return job.start(json, month, day, session); });
}

// Opens a download job, `makeJob(connection)`, of the found record whose "index" the request
// gives, as a job of the connection found it; null for an unknown record.
template <class Record, class Connection, class MakeJob>
auto startDownload(void *handle, MakeJob makeJob, const char *json, DevTextCallback callback, void *session,
                   bool byFile)
{
    auto *c = static_cast<Connection *>(handle);
    using Instance = typename std::remove_reference_t<decltype(c->instances())>::value_type;
    Json::Value request;
    if (!c || !kxwrap::parse_json(json, request) || !request.isObject())
        return static_cast<Instance *>(nullptr);
    const int32_t index = kxwrap::json_int(request, "index");
    Record record{};
    if (!c->instances().any([&](Instance &i) { return i.copyFoundRecord(index, &record); }))
        return static_cast<Instance *>(nullptr);
    return openInstance(c->instances(), makeJob(c),
                        [&](auto &job) { return job.open(record, json, callback, session, byFile); });
}

// Opens a local-file playback: a job of no connection, which its own destroy deletes.
template <class Base, class Job>
Base *startLocalPlayback(const VendorLocalParams *params)
{
    if (!params)
        return nullptr;
    auto job = std::make_unique<Job>();
    if (job->open(*params) != kVendorOk)
        return nullptr;
    return job.release();
}

}  // namespace vendors
