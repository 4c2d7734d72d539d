#include "device/vendor_switch.h"

#include "params/param_dispatch.h"
#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/human_face_alarm_report.h"
#include "sdkwrapper/human_face_remote_param.h"
#include "sdkwrapper/p2p_tunnel.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "sdkwrapper/wrapper_playback.h"

#include <kxplay.h>

namespace {

connection *ownSession(VendorSession s)
{
    return static_cast<connection *>(s);
}

// A handle of our own SDK is used only while its job exists: one kept past its session's logout
// (which deletes every job) answers as a null one instead of reaching freed memory.
base_instance *ownJob(VendorInstance i)
{
    auto *job = static_cast<base_instance *>(i);
    return base_instance::isLive(job) ? job : nullptr;
}

// The operations of our own SDK that pass straight to one wrapper function, one line each.
// (session) -> answer
#define KX_OWN_SESSION_CALLS(X)                       \
    X(destroyConnection, wrapper_destroy_connection)  \
    X(logout, wrapper_logout)                         \
    X(getDeviceType, wrapper_get_device_type)         \
    X(deviceInfoFlag1, wrapper_get_device_info_flag1) \
    X(deviceInfoFlag2, wrapper_get_device_info_flag2)
// (session, JSON) -> answer
#define KX_OWN_SESSION_TEXT_CALLS(X)   \
    X(ptzControl, wrapper_ptz_control) \
    X(captureFromDevice, wrapper_capture_from_device)
// (session, JSON, status callback, user) -> job
#define KX_OWN_SESSION_JOBS(X)                       \
    X(searchByDay, wrapper_search_record_by_day)     \
    X(searchByMonth, wrapper_search_record_by_month) \
    X(downloadByFile, wrapper_download_by_file)      \
    X(downloadByTime, wrapper_download_by_time)      \
    X(startTalk, wrapper_start_talk)                 \
    X(startUpgrade, wrapper_start_upgrade)
// (job, JSON) -> answer
#define KX_OWN_JOB_TEXT_CALLS(X)                          \
    X(startLocalRecord, wrapper_start_local_record)       \
    X(switchRecordFile, wrapper_switch_record_file)       \
    X(capturePicture, wrapper_capture_picture)            \
    X(setRenderProportion, wrapper_set_render_proportion) \
    X(fishEyeMouse, wrapper_fisheye_mouse)                \
    X(fishEyePtz, wrapper_fisheye_ptz)

#define KX_OWN_SESSION_CALL(member, call) \
    int member(VendorSession s) override  \
    {                                     \
        return call(ownSession(s));       \
    }
#define KX_OWN_SESSION_TEXT_CALL(member, call)          \
    int member(VendorSession s, const char *j) override \
    {                                                   \
        return call(ownSession(s), j);                  \
    }
#define KX_OWN_SESSION_JOB(member, call)                                                        \
    VendorInstance member(VendorSession s, const char *j, DevTextCallback cb, void *u) override \
    {                                                                                           \
        return call(ownSession(s), j, cb, u);                                                   \
    }
#define KX_OWN_JOB_TEXT_CALL(member, call)               \
    int member(VendorInstance i, const char *j) override \
    {                                                    \
        return call(ownJob(i), j);                       \
    }

// Our own SDK, through the flat functions of the JSON wrapper.
class OwnSdkBackend final : public VendorBackend {
public:
    KX_OWN_SESSION_CALLS(KX_OWN_SESSION_CALL)
    KX_OWN_SESSION_TEXT_CALLS(KX_OWN_SESSION_TEXT_CALL)
    KX_OWN_SESSION_JOBS(KX_OWN_SESSION_JOB)
    KX_OWN_JOB_TEXT_CALLS(KX_OWN_JOB_TEXT_CALL)

    VendorCapabilities capabilities() const override
    {
        VendorCapabilities c;
        c.remotePlayback = true;
        c.talk = true;
        c.fisheye = true;
        c.paneColour = true;
        c.mobileStream = true;
        c.defaultSubStream = true;
        c.playedTimeText = true;
        c.accountRights = true;
        c.parameterPages = true;
        c.loginWords = true;
        c.inEveryEdition = true;
        c.ownPlayer = true;
        return c;
    }
    uint64_t instanceSerial(VendorInstance i) override
    {
        return wrapper_instance_serial(static_cast<base_instance *>(i));
    }
    bool isLiveInstance(VendorInstance i, uint64_t serial) override
    {
        return base_instance::isLive(static_cast<base_instance *>(i), serial);
    }
    VendorSession createConnection() override { return wrapper_create_connection(); }
    int login(const VendorLoginParams &p) override
    {
        wrapper_login_record r;
        r.session = ownSession(p.session);
        r.json = p.json;
        r.status_callback = p.statusCallback;
        r.alarm_json_callback = p.alarmMessageCallback;
        r.raw_message_callback = p.binaryAlarmCallback;
        r.context = p.user;
        return wrapper_login(&r);
    }
    int resetConnection(VendorSession s) override { return wrapper_reset_connection(ownSession(s), 0, 0, 0); }
    int getDeviceInfo(VendorSession s, char *b, int n) override
    {
        return wrapper_get_device_info(ownSession(s), b, n);
    }
    int simpleCommand(VendorSession s, const VendorSimpleCommand &c) override
    {
        wrapper_simple_command_record r;
        r.main_code = c.code;
        r.sub_code = c.parameter;
        r.data = c.data;
        r.data_length = c.length;
        return wrapper_simple_command(ownSession(s), &r);
    }
    int paramRequest(VendorSession s, const char *r, char *b, int n) override
    {
        return wrapper_param_request(ownSession(s), r, b, n);
    }
    int paramSet(VendorSession s, const char *r, const char *d) override
    {
        return wrapper_param_set(ownSession(s), r, d);
    }
    uint32_t asyncQueryParam(VendorSession s, const AsyncParamRequest &a) override
    {
        const auto r = asyncRecord<wrapper_param_query_record, wrapper_param_query_hook>(a);
        return wrapper_async_query_param(ownSession(s), &r);
    }
    uint32_t asyncSetParam(VendorSession s, const AsyncParamRequest &a) override
    {
        const auto r = asyncRecord<wrapper_param_set_record, wrapper_param_set_hook>(a);
        return wrapper_async_set_param(ownSession(s), &r);
    }
    int asyncStopParam(VendorSession s, uint32_t h) override
    {
        return wrapper_async_stop_param(ownSession(s), h);
    }
    int remoteTest(VendorSession s, int code, const char *j, DevCodeTextCallback cb, void *u) override
    {
        return wrapper_remote_test(ownSession(s), code, j, cb, u);
    }
    int init(const char *j) override { return wrapper_init(j); }

    VendorInstance startPreview(const VendorStreamParams &p) override
    {
        wrapper_preview_record r;
        r.session = ownSession(p.session);
        r.json = p.json;
        r.window = p.window;
        r.status_callback = p.statusCallback;
        r.context = p.user;
        r.draw_callback = p.drawCallback;
        r.picture_data = p.pictureData;
        r.picture_length = p.pictureLength;
        r.picture_callback = p.pictureCallback;
        return wrapper_start_preview(&r);
    }
    VendorInstance startPlayback(const VendorStreamParams &p) override
    {
        remote_playback_param r;
        r.session = ownSession(p.session);
        r.json = p.json;
        r.window = reinterpret_cast<void *>(p.window);
        r.status_callback = p.statusCallback;
        r.context = p.user;
        r.draw_callback = reinterpret_cast<void *>(p.drawCallback);
        return wrapper_start_remote_playback(&r);
    }
    VendorInstance startFaceAlarmReport(const VendorFaceParams &p) override
    {
        const wrapper_face_record r = faceRecord(p);
        return wrapper_start_face_alarm_report(&r);
    }
    VendorInstance startFaceRemoteParam(const VendorFaceParams &p) override
    {
        const wrapper_face_record r = faceRecord(p);
        return wrapper_start_face_remote_param(&r);
    }
    VendorInstance startP2PTunnel(const char *j, DevTextCallback cb, void *u) override
    {
        return create_p2p_tunnel(j, cb, u);
    }
    VendorInstance createSyncPlayback(const VendorSyncParams &p) override
    {
        base_instance *members[kMaxSyncPlaybackMembers] = {};
        const int count = qBound(0, int(p.memberCount), kMaxSyncPlaybackMembers);
        for (int i = 0; i < count; ++i)
            members[i] = ownJob(p.members[i]);
        sync_playback_param r;
        r.members = members;
        r.member_count = count;
        r.status_callback = p.statusCallback;
        r.context = p.user;
        return create_sync_playback(&r);
    }
    VendorInstance startLocalPlayback(const VendorLocalParams &p) override
    {
        local_playback_param r;
        r.json = p.json;
        r.window = reinterpret_cast<void *>(p.window);
        r.status_callback = p.statusCallback;
        r.context = p.user;
        r.draw_callback = reinterpret_cast<void *>(p.drawCallback);
        return create_local_playback(&r);
    }
    VendorInstance convertFile(const char *j, DevTextCallback cb, void *u) override
    {
        return create_convert_file_type(j, cb, u);
    }

    int stopPreview(VendorInstance i) override
    {
        base_instance *job = ownJob(i);
        if (!job || !job->session())
            return kDevNullInstance;
        return job->session()->destroy_instance(job);
    }
    int stopInstance(VendorInstance i) override { return stopPreview(i); }
    int stopOwnInstance(VendorInstance i) override { return stopPreview(i); }
    int destroyInstance(VendorInstance i) override
    {
        base_instance *job = ownJob(i);
        if (!job)
            return kDevNullInstance;
        if (job->session())
            return job->session()->destroy_instance(job);
        return destroy_instance_checked(job);
    }
    int destroyOwnInstance(VendorInstance i) override { return wrapper_destroy_instance(ownJob(i)); }

    int openSound(VendorInstance i) override { return wrapper_open_sound(ownJob(i), 0, 0); }
    int closeSound(VendorInstance i) override { return wrapper_close_sound(ownJob(i), 0, 0); }
    int setVolume(VendorInstance i, int v) override { return wrapper_set_volume(ownJob(i), v, 0); }
    int getVolume(VendorInstance i) override
    {
        base_instance *job = ownJob(i);
        if (!job)
            return kDevNullInstance;
        return job->player() ? KXPlayGetVolume(job->player()) : kDevFail;
    }
    int playControl(VendorInstance i, const char *j) override
    {
        base_instance *job = ownJob(i);
        return job ? job->play_control(j) : kDevNullInstance;
    }
    int seek(VendorInstance i, const char *j) override
    {
        base_instance *job = ownJob(i);
        return job ? job->seek_by_time(j) : kDevNullInstance;
    }
    int switchStream(VendorInstance i, const char *j) override
    {
        base_instance *job = ownJob(i);
        return job ? job->switch_stream(j) : kDevNullInstance;
    }
    int stopLocalRecord(VendorInstance i, VendorRecordInfo *info) override
    {
        wrapper_local_record_result result;
        const int answer = wrapper_stop_local_record(ownJob(i), info ? &result : nullptr);
        if (info) {
            info->first = result.begin_time;
            info->second = result.end_time;
        }
        return answer;
    }
    int getPlayedTimeText(VendorInstance i, char *b, int n) override
    {
        return wrapper_get_played_time_text(ownJob(i), b, n);
    }
    uint64_t getPlayedTimeMs(VendorInstance i) override { return wrapper_get_played_time_ms(ownJob(i)); }
    int setFishEyeMode(VendorInstance i, int m) override { return wrapper_set_fisheye_mode(ownJob(i), m, 0); }
    int digitalZoom(VendorInstance i, const DevShape &r) override
    {
        return wrapper_digital_zoom(ownJob(i), r.a, r.b, r.c, r.d);
    }
    int setColor(VendorInstance i, const DevColor &c) override
    {
        return wrapper_set_color(ownJob(i), c.red, c.green, c.blue);
    }
    int drawRect(VendorInstance i, const DevShape &s, int v) override
    {
        const KXPlayRectF r{s.a, s.b, s.c, s.d};
        return wrapper_draw_rect(ownJob(i), &r, v, 0);
    }
    int drawLine(VendorInstance i, const DevShape &s, int v) override
    {
        const KXPlayLineF l{s.a, s.b, s.c, s.d};
        return wrapper_draw_line(ownJob(i), &l, v, 0);
    }
    int drawHollowCircle(VendorInstance i, const DevShape &s, int v) override
    {
        const KXPlayCircleF c{s.a, s.b, s.c};
        return wrapper_draw_hollow_circle(ownJob(i), &c, v, 0);
    }
    int drawSolidRect(VendorInstance i, const DevShape &s, int v, float) override
    {
        const KXPlayRectF r{s.a, s.b, s.c, s.d};
        return wrapper_draw_solid_rect(ownJob(i), &r, v, 0);
    }
    int drawText(VendorInstance i, const DevShape &s, int v) override
    {
        const KXPlayTextF t{s.a, s.b, s.text};
        return wrapper_draw_text(ownJob(i), &t, v, 0);
    }
    int drawPicture(VendorInstance i, int64_t id, const DevShape &s, float alpha) override
    {
        const KXPlayRectF r{s.a, s.b, s.c, s.d};
        return wrapper_draw_picture(ownJob(i), id, &r, alpha);
    }
    int64_t uploadPicture(VendorInstance i, const void *b, int n) override
    {
        return wrapper_upload_picture(ownJob(i), b, n, 0, 0);
    }
    int deletePicture(VendorInstance i, int64_t id) override
    {
        return wrapper_delete_picture(ownJob(i), id, 0);
    }
    int sendFaceJson(VendorInstance i, const char *d, int n) override
    {
        base_instance *job = ownJob(i);
        return job ? job->send_json(d, n) : kDevNullInstance;
    }
    int getFileTimeRange(const char *f, char *b, int n) override
    {
        return wrapper_get_file_time_range(f, b, n);
    }

    int searchDevStart(const char *j, DevSearchCallback cb, void *u) override
    {
        return searh_device(j, cb, u);
    }
    int modifyDevice(const char *j) override { return modify_device(j); }

private:
    // The query and set records of the asynchronous parameter requests have the same fields.
    template <class Record, class Hook>
    static Record asyncRecord(const AsyncParamRequest &a)
    {
        Record r;
        r.code = a.code;
        r.text = a.json;
        r.length = a.length;
        r.hook = reinterpret_cast<Hook>(a.replyCallback);
        r.context = a.user;
        return r;
    }
    static wrapper_face_record faceRecord(const VendorFaceParams &p)
    {
        wrapper_face_record r;
        r.session = ownSession(p.session);
        r.report_callback = p.reportCallback;
        r.param_callback = p.paramCallback;
        r.status_callback = p.textCallback;
        r.context = p.user;
        return r;
    }
};

#undef KX_OWN_SESSION_CALLS
#undef KX_OWN_SESSION_TEXT_CALLS
#undef KX_OWN_SESSION_JOBS
#undef KX_OWN_JOB_TEXT_CALLS
#undef KX_OWN_SESSION_CALL
#undef KX_OWN_SESSION_TEXT_CALL
#undef KX_OWN_SESSION_JOB
#undef KX_OWN_JOB_TEXT_CALL

}  // namespace

// The switch's table: one backend per device kind. The Dahua and ONVIF adapters take their rows
// here; until then those kinds answer as unsupported.
static OwnSdkBackend ownSdkBackend;
static VendorBackend *const kVendorBackends[kDeviceKindCount] = {
    &ownSdkBackend,         // DeviceKind::Own
    &hikVendorBackend(),    // DeviceKind::Hikvision
    &dhVendorBackend(),     // DeviceKind::Dahua
    &onvifVendorBackend(),  // DeviceKind::Onvif
};

VendorBackend &vendorBackend(int kind)
{
    static VendorBackend unsupported;
    if (kind < 0 || kind >= kDeviceKindCount || !kVendorBackends[kind])
        return unsupported;
    return *kVendorBackends[kind];
}

bool vendorKindServed(int kind)
{
    return kind >= 0 && kind < kDeviceKindCount && kVendorBackends[kind];
}
