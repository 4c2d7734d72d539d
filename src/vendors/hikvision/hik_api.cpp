/*
 * Turns the adapter's flat calls into calls on C++ objects: a handle is cast back to its type, and
 * the work goes to the connection's device or to a job. Device questions are answered directly
 * after a null check. Streams, searches, downloads and local playback go through templates shared
 * in vendors, which receive the job type or a function that makes the job. A connection is created
 * first, then logged in, and jobs are started on it with the login id it has at that moment.
 */
#include "vendors/hikvision/hik_api.h"

#include "vendors/hikvision/hik_jobs.h"
#include "vendors/vendor_connection_calls.h"

#include <QDebug>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// The cast checks nothing: the handle must come from hikCreateConnection. Null stays null, which
// the callers test.
hik_connection *connectionOf(HikHandle handle)
{
    return static_cast<hik_connection *>(handle);
}

// A cast from void * does not adjust the address, so the handle must have been made from a
// hik_base_instance pointer, not from one to a derived job.
hik_base_instance *instanceOf(HikInstance handle)
{
    return static_cast<hik_base_instance *>(handle);
}

// A job of the connection's login.
template <class Job>
std::unique_ptr<Job> jobOf(hik_connection *c)
{
    // The login id is read here, when the job is made, so the login has to come before it.
    return std::make_unique<Job>(c, c->device().loginId());
}

// Each caller sets one of month and day and leaves the other null; nothing else in the call tells
// the two kinds of search apart.
HikInstance search(HikHandle handle, const char *json, DevTextCallback month, DevTextCallback day,
                   void *session)
{
    return vendors::startSearch<hik_connection>(handle, &jobOf<hik_search_record>, json, month, day, session);
}

// byFile is all that separates the two download functions; it is handed on with the request.
HikInstance download(HikHandle handle, const char *json, DevTextCallback callback, void *session, bool byFile)
{
    return vendors::startDownload<HikFoundRecord, hik_connection>(handle, &jobOf<hik_download_record>, json,
                                                                  callback, session, byFile);
}

}  // namespace

HikHandle hikCreateConnection()
{
    // The caller owns the connection and gives it back through hikDestroyConnection.
    return new hik_connection;
}

int hikDestroyConnection(HikHandle connection)
{
    return vendors::destroyConnection<hik_connection>(connection);
}

int hikLogin(const VendorLoginParams *params)
{
    // There is no separate handle argument: the connection to log in has to come from params. The
    // lambda only names the device call to make on it.
    return vendors::loginConnection<hik_connection>(
        params, [](hik_connection &c, const VendorLoginParams &p) { return c.device().login(p); });
}

int hikLogout(HikHandle connection)
{
    return vendors::logoutConnection<hik_connection>(connection,
                                                     [](hik_connection &c) { return c.device().logout(); });
}

// Answers a count, not a flag. A null connection gives kVendorFail here and in the next two
// functions, while the device text and PTZ calls give kVendorNullConnection.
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
    // The last argument is the answer for a text that does not fit into size.
    return vendors::copyAnswerText(c->device().deviceInfoJson(), buffer, size, kVendorBufferTooSmall);
}

int hikPtzControl(HikHandle connection, const char *json)
{
    hik_connection *c = connectionOf(connection);
    if (!c)
        return kVendorNullConnection;
    return c->device().ptzControl(c->device().loginId(), json);
}

// Null pointers and any command other than the channel state query give the same kVendorFail. The
// null tests must stay first, since the last one reads the command.
int hikSimpleCommand(HikHandle connection, const VendorSimpleCommand *command)
{
    hik_connection *c = connectionOf(connection);
    // The device layer sends its simple commands as its relay command with the command of the
    // device in the second field ("parameter"): 611 asks for the channel states.
    if (!c || !command || command->parameter != kHikChannelStatusCommand)
        return kVendorFail;
    return c->device().queryChannelStatus();
}

HikInstance hikStartPreview(const VendorStreamParams *params)
{
    return vendors::startStream<hik_connection>(params, &jobOf<hik_preview>);
}

HikInstance hikStartPlayback(const VendorStreamParams *params)
{
    return vendors::startStream<hik_connection>(params, &jobOf<hik_remote_playback>);
}

HikInstance hikSearchRecordByDay(HikHandle connection, const char *json, DevTextCallback callback,
                                 void *session)
{
    // The callback's place makes this a search by day: month is null. The search by month below
    // swaps the two.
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
    // No connection is involved, so a local file plays without a login. The first type is the base
    // that instance handles are cast back to, so the shared instance calls work on this job too.
    return vendors::startLocalPlayback<hik_base_instance, hik_local_playback>(params);
}

int hikGetFileTimeRange(const char *path, char *buffer, int size)
{
    // The entries are matched by position, so their order must follow the fields of FilePortCalls.
    // The table holds only function addresses and is built once.
    static const vendors::FilePortCalls calls{&PlayM4_GetPort,     &PlayM4_OpenFile, &PlayM4_Play,
                                              &PlayM4_GetFileTime, &PlayM4_Stop,     &PlayM4_CloseFile,
                                              &PlayM4_FreePort};
    return vendors::readFileTimeRange(calls, path, buffer, size);
}

int hikDestroyInstance(HikInstance instance)
{
    // The cast gives the template the type it needs, as a void * alone would not tell it what to
    // destroy.
    return vendors::destroyInstance(instanceOf(instance));
}

int hikDestroyPlayInstance(HikInstance instance)
{
    return vendors::destroyPlayInstance(instanceOf(instance));
}
