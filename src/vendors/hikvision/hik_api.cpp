#include "vendors/hikvision/hik_api.h"

#include "vendors/hikvision/hik_jobs.h"

#include <QDebug>

#include <chrono>
#include <memory>
#include <thread>

namespace {

hik_connection *connectionOf(HikHandle handle)
{
    return static_cast<hik_connection *>(handle);
}

hik_base_instance *instanceOf(HikInstance handle)
{
    return static_cast<hik_base_instance *>(handle);
}

HikInstance search(HikHandle handle, const char *json, DevTextCallback month, DevTextCallback day,
                   void *session)
{
    hik_connection *c = connectionOf(handle);
    if (!c)
        return nullptr;
    return vendors::openInstance(
        c->instances(), std::make_unique<hik_search_record>(c, c->device().loginId()),
        [&](hik_search_record &job) { return job.start(json, month, day, session); });
}

HikInstance download(HikHandle handle, const char *json, DevTextCallback callback, void *session, bool byFile)
{
    hik_connection *c = connectionOf(handle);
    Json::Value request;
    if (!c || !kxwrap::parse_json(json, request) || !request.isObject())
        return nullptr;
    const int32_t index = kxwrap::json_int(request, "index");
    HikFoundRecord record{};
    if (!c->instances().any([&](hik_base_instance &i) { return i.copyFoundRecord(index, &record); }))
        return nullptr;
    return vendors::openInstance(
        c->instances(), std::make_unique<hik_download_record>(c, c->device().loginId()),
        [&](hik_download_record &job) { return job.open(record, json, callback, session, byFile); });
}

}  // namespace

HikHandle hikCreateConnection()
{
    return new hik_connection;
}

int hikDestroyConnection(HikHandle connection)
{
    hik_connection *c = connectionOf(connection);
    if (c) {
        c->instances().forgetAll();
        delete c;
    }
    return kVendorOk;
}

int hikLogin(const VendorLoginParams *params)
{
    if (!params || !params->session)
        return kVendorNullConnection;
    hik_connection *c = connectionOf(params->session);
    c->instances().stopAll();
    return c->device().login(*params);
}

int hikLogout(HikHandle connection)
{
    hik_connection *c = connectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    c->instances().stopAll();
    return c->device().logout();
}

int hikGetDeviceInfoFlag1(HikHandle connection)
{
    hik_connection *c = connectionOf(connection);
    return c ? c->device().channelCount() : kVendorFail;
}

int hikGetDeviceInfoFlag2(HikHandle connection)
{
    hik_connection *c = connectionOf(connection);
    return c ? c->device().analogChannelCount() : kVendorFail;
}

int hikGetDeviceType(HikHandle connection)
{
    hik_connection *c = connectionOf(connection);
    return c ? c->device().deviceTypeCode() : kVendorFail;
}

int hikGetDeviceInfo(HikHandle connection, char *buffer, int size)
{
    hik_connection *c = connectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    return vendors::copyAnswerText(c->device().deviceInfoJson(), buffer, size, kVendorBufferTooSmall);
}

int hikPtzControl(HikHandle connection, const char *json)
{
    hik_connection *c = connectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    return c->device().ptzControl(c->device().loginId(), json);
}

int hikSimpleCommand(HikHandle connection, const VendorSimpleCommand *command)
{
    hik_connection *c = connectionOf(connection);
    if (!c || !command || command->code != kHikChannelStatusCommand)
        return kVendorFail;
    return c->device().queryChannelStatus();
}

HikInstance hikStartPreview(const VendorStreamParams *params)
{
    hik_connection *c = params ? connectionOf(params->session) : nullptr;
    if (!c)
        return nullptr;
    return vendors::openInstance(c->instances(), std::make_unique<hik_preview>(c, c->device().loginId()),
                                 [&](hik_preview &job) { return job.open(*params); });
}

HikInstance hikStartPlayback(const VendorStreamParams *params)
{
    hik_connection *c = params ? connectionOf(params->session) : nullptr;
    if (!c)
        return nullptr;
    return vendors::openInstance(c->instances(),
                                 std::make_unique<hik_remote_playback>(c, c->device().loginId()),
                                 [&](hik_remote_playback &job) { return job.open(*params); });
}

HikInstance hikSearchRecordByDay(HikHandle connection, const char *json, DevTextCallback callback,
                                 void *session)
{
    return search(connection, json, nullptr, callback, session);
}

HikInstance hikSearchRecordByMonth(HikHandle connection, const char *json, DevTextCallback callback,
                                   void *session)
{
    return search(connection, json, callback, nullptr, session);
}

HikInstance hikDownloadByFile(HikHandle connection, const char *json, DevTextCallback callback, void *session)
{
    return download(connection, json, callback, session, true);
}

HikInstance hikDownloadByTime(HikHandle connection, const char *json, DevTextCallback callback, void *session)
{
    return download(connection, json, callback, session, false);
}

HikInstance hikStartLocalPlayback(const VendorLocalParams *params)
{
    if (!params)
        return nullptr;
    auto job = std::make_unique<hik_local_playback>();
    if (job->open(*params) != kVendorOk)
        return nullptr;
    return static_cast<hik_base_instance *>(job.release());
}

int hikGetFileTimeRange(const char *path, char *buffer, int size)
{
    static const vendors::FilePortCalls calls{&PlayM4_GetPort,     &PlayM4_OpenFile, &PlayM4_Play,
                                              &PlayM4_GetFileTime, &PlayM4_Stop,     &PlayM4_CloseFile,
                                              &PlayM4_FreePort};
    return vendors::readFileTimeRange(calls, path, buffer, size);
}

int hikDestroyInstance(HikInstance instance)
{
    return vendors::destroyInstance(instanceOf(instance));
}

int hikDestroyPlayInstance(HikInstance instance)
{
    return vendors::destroyPlayInstance(instanceOf(instance));
}
