// The vendor switch: the one place where the device layer learns which SDK serves a device. Every
// operation takes the device kind first and goes to the backend of that kind: kind 0 is our own
// SDK through the JSON wrapper, kinds 1 to 3 are the Hikvision, Dahua and ONVIF adapters, which
// plug into the table in vendor_switch.cpp. A kind without backend answers what VendorBackend's
// own bodies answer: -1, null, or 0 where the operation says so. No member holds a lock or state.
#pragma once

#include "base/device_kind.h"
#include "vendors/vendor_records.h"

#include <cstdint>

// What the devices of a kind offer. Pages ask these instead of testing the kind; a kind without
// backend offers nothing.
struct VendorCapabilities {
    bool remotePlayback = false;    // recordings played back from the device
    bool talk = false;              // talk from the live pane's menu
    bool fisheye = false;           // the fisheye window over a live pane
    bool paneColour = false;        // colour and picture settings from the live pane's menu
    bool paneImagePanel = false;    // picture values from the live pane's bar (where the menu has none)
    bool mobileStream = false;      // a third (mobile) stream beside main and sub
    bool defaultSubStream = false;  // live panes follow the default-stream setting
    bool playedTimeText = false;    // the stream's own time text (kept when a pane stops)
    bool accountRights = false;     // the device says what its account may do, per right
    bool parameterPages = false;    // the remote configuration pages
    bool loginWords = false;        // login answers carry our own control words
    bool polledAlarms = false;      // alarm states are asked for periodically
    bool jpegCaptures = false;      // snapshots come as JPEG files
    bool httpPort = false;          // logs in on the HTTP port (not the media port)
    bool inEveryEdition = false;    // offered also in editions without the vendor protocols
    bool ownPlayer = false;         // pictures shown by our own player (digital zoom)
};
// Answers shared by the device layer.
enum : int {
    kDevOk = 0,
    kDevFail = -1,
    kDevNullSession = -4,
    kDevNullInstance = -5,
    kDevNoRight = -18,  // the device refused its account the right (a parameter page's answer)
};

// One SDK behind the switch. The bodies here are the answers of a kind that has no backend.
class VendorBackend {
public:
    virtual ~VendorBackend() = default;

    virtual VendorCapabilities capabilities() const { return VendorCapabilities(); }

    // The serial of a live instance of this backend (0 for none), and whether the instance that
    // had that serial still lives at that address.
    virtual uint64_t instanceSerial(VendorInstance) { return 0; }
    virtual bool isLiveInstance(VendorInstance, uint64_t) { return false; }

    // Connection, device queries and commands.
    virtual VendorSession createConnection() { return nullptr; }
    virtual int destroyConnection(VendorSession) { return kDevFail; }
    virtual int login(const VendorLoginParams &) { return kDevFail; }
    virtual int logout(VendorSession) { return kDevFail; }
    virtual int resetConnection(VendorSession) { return kDevFail; }
    virtual int getDeviceType(VendorSession) { return kDevFail; }
    virtual int deviceInfoFlag1(VendorSession) { return kDevFail; }
    virtual int deviceInfoFlag2(VendorSession) { return kDevFail; }
    virtual int getDeviceInfo(VendorSession, char *, int) { return kDevFail; }
    virtual int ptzControl(VendorSession, const char *) { return kDevFail; }
    virtual int captureFromDevice(VendorSession, const char *) { return kDevFail; }
    virtual int simpleCommand(VendorSession, const VendorSimpleCommand &) { return kDevFail; }
    virtual int paramRequest(VendorSession, const char *, char *, int) { return kDevFail; }
    virtual int paramSet(VendorSession, const char *, const char *) { return kDevFail; }
    virtual uint32_t asyncQueryParam(VendorSession, const AsyncParamRequest &) { return 0; }
    virtual uint32_t asyncSetParam(VendorSession, const AsyncParamRequest &) { return 0; }
    virtual int asyncStopParam(VendorSession, uint32_t) { return kDevFail; }
    virtual int remoteTest(VendorSession, int, const char *, DevCodeTextCallback, void *) { return kDevFail; }
    virtual int onvifQueryParam(VendorSession, const char *, char *, int) { return kDevFail; }
    virtual int onvifSetParam(VendorSession, const char *) { return kDevFail; }
    virtual int onvifGetServices(VendorSession, char *, int) { return kDevFail; }
    virtual int init(const char *) { return kDevFail; }

    // Opening instances: the handle, or null.
    virtual VendorInstance startPreview(const VendorStreamParams &) { return nullptr; }
    virtual VendorInstance startPlayback(const VendorStreamParams &) { return nullptr; }
    virtual VendorInstance searchByDay(VendorSession, const char *, DevTextCallback, void *)
    {
        return nullptr;
    }
    virtual VendorInstance searchByMonth(VendorSession, const char *, DevTextCallback, void *)
    {
        return nullptr;
    }
    virtual VendorInstance downloadByFile(VendorSession, const char *, DevTextCallback, void *)
    {
        return nullptr;
    }
    virtual VendorInstance downloadByTime(VendorSession, const char *, DevTextCallback, void *)
    {
        return nullptr;
    }
    virtual VendorInstance startTalk(VendorSession, const char *, DevTextCallback, void *) { return nullptr; }
    virtual VendorInstance startUpgrade(VendorSession, const char *, DevTextCallback, void *)
    {
        return nullptr;
    }
    virtual VendorInstance startFaceAlarmReport(const VendorFaceParams &) { return nullptr; }
    virtual VendorInstance startFaceRemoteParam(const VendorFaceParams &) { return nullptr; }
    virtual VendorInstance startP2PTunnel(const char *, DevTextCallback, void *) { return nullptr; }
    virtual VendorInstance createSyncPlayback(const VendorSyncParams &) { return nullptr; }
    virtual VendorInstance startLocalPlayback(const VendorLocalParams &) { return nullptr; }
    virtual VendorInstance convertFile(const char *, DevTextCallback, void *) { return nullptr; }

    // Stopping: through the owning session (stopPreview, stopInstance, stopOwnInstance), also
    // without one (destroyInstance), or stop and delete (destroyOwnInstance).
    virtual int stopPreview(VendorInstance) { return kDevFail; }
    virtual int stopInstance(VendorInstance) { return kDevFail; }
    virtual int stopOwnInstance(VendorInstance) { return kDevFail; }
    virtual int destroyInstance(VendorInstance) { return kDevFail; }
    virtual int destroyOwnInstance(VendorInstance) { return kDevFail; }

    // Instance controls.
    virtual int openSound(VendorInstance) { return kDevFail; }
    virtual int closeSound(VendorInstance) { return kDevFail; }
    virtual int setVolume(VendorInstance, int) { return kDevFail; }
    virtual int getVolume(VendorInstance) { return kDevFail; }
    virtual int playControl(VendorInstance, const char *) { return kDevFail; }
    virtual int seek(VendorInstance, const char *) { return kDevFail; }
    virtual int switchStream(VendorInstance, const char *) { return kDevFail; }
    virtual int startLocalRecord(VendorInstance, const char *) { return kDevFail; }
    virtual int stopLocalRecord(VendorInstance, VendorRecordInfo *) { return kDevFail; }
    virtual int switchRecordFile(VendorInstance, const char *) { return kDevFail; }
    virtual int capturePicture(VendorInstance, const char *) { return kDevFail; }
    virtual int getPlayedTimeText(VendorInstance, char *, int) { return kDevFail; }
    virtual uint64_t getPlayedTimeMs(VendorInstance) { return 0; }
    virtual int setRenderProportion(VendorInstance, const char *) { return kDevFail; }
    virtual int setFishEyeMode(VendorInstance, int) { return kDevFail; }
    virtual int fishEyeMouse(VendorInstance, const char *) { return kDevFail; }
    virtual int fishEyePtz(VendorInstance, const char *) { return kDevFail; }
    virtual int digitalZoom(VendorInstance, const DevShape &) { return kDevFail; }
    virtual int setColor(VendorInstance, const DevColor &) { return kDevFail; }
    virtual int drawRect(VendorInstance, const DevShape &, int) { return kDevFail; }
    virtual int drawLine(VendorInstance, const DevShape &, int) { return kDevFail; }
    virtual int drawHollowCircle(VendorInstance, const DevShape &, int) { return kDevFail; }
    virtual int drawSolidRect(VendorInstance, const DevShape &, int, float) { return kDevFail; }
    virtual int drawText(VendorInstance, const DevShape &, int) { return kDevFail; }
    virtual int drawPicture(VendorInstance, int64_t, const DevShape &, float) { return kDevFail; }
    virtual int64_t uploadPicture(VendorInstance, const void *, int) { return 0; }
    virtual int deletePicture(VendorInstance, int64_t) { return kDevFail; }
    virtual int sendFaceJson(VendorInstance, const char *, int) { return kDevFail; }
    virtual bool reopenLocalFile(VendorInstance) { return false; }
    virtual int getFileTimeRange(const char *, char *, int) { return kDevFail; }

    // LAN search.
    virtual int searchDevStart(const char *, DevSearchCallback, void *) { return kDevFail; }
    virtual int searchDevStop() { return kDevFail; }
    virtual int modifyDevice(const char *) { return kDevFail; }
};

// The backends of the adapters (each in its own file of this folder).
VendorBackend &hikVendorBackend();
VendorBackend &dhVendorBackend();
VendorBackend &onvifVendorBackend();

// The backend of a kind; the answering-nothing backend for a kind without one.
VendorBackend &vendorBackend(int kind);
// True when a real backend serves the kind.
bool vendorKindServed(int kind);
// What the devices of the kind offer.
inline VendorCapabilities vendorCapabilities(DeviceKind kind)
{
    return vendorBackend(int(kind)).capabilities();
}

// ---- instance handles with their serials ---------------------------------------------------------
// A handle just returned by a start, kept with its serial.
inline VendorJob vendorJobOf(int k, VendorInstance i)
{
    return VendorJob{i, i ? vendorBackend(k).instanceSerial(i) : 0};
}
// The handle while the instance it named lives, else null (which every operation answers as a
// null instance).
inline VendorInstance vendorLiveInstance(int k, const VendorJob &h)
{
    return h.instance && vendorBackend(k).isLiveInstance(h.instance, h.serial) ? h.instance : nullptr;
}

// ---- the flat members, one per operation -------------------------------------------------------
// Operations on an instance take the handle with its serial and reach the backend only with a live
// one.
// clang-format off
inline VendorSession vendorCreateConnection(int k) { return vendorBackend(k).createConnection(); }
inline int vendorDestroyConnection(int k, VendorSession s) { return vendorBackend(k).destroyConnection(s); }
inline int vendorLogin(int k, const VendorLoginParams &p) { return vendorBackend(k).login(p); }
inline int vendorLogout(int k, VendorSession s) { return vendorBackend(k).logout(s); }
inline int vendorResetConnection(int k, VendorSession s) { return vendorBackend(k).resetConnection(s); }
inline int vendorGetDeviceType(int k, VendorSession s) { return vendorBackend(k).getDeviceType(s); }
inline int vendorDeviceInfoFlag1(int k, VendorSession s) { return vendorBackend(k).deviceInfoFlag1(s); }
inline int vendorDeviceInfoFlag2(int k, VendorSession s) { return vendorBackend(k).deviceInfoFlag2(s); }
inline int vendorGetDeviceInfo(int k, VendorSession s, char *b, int n) { return vendorBackend(k).getDeviceInfo(s, b, n); }
inline int vendorPtzControl(int k, VendorSession s, const char *j) { return vendorBackend(k).ptzControl(s, j); }
inline int vendorCaptureFromDevice(int k, VendorSession s, const char *j) { return vendorBackend(k).captureFromDevice(s, j); }
inline int vendorSimpleCommand(int k, VendorSession s, const VendorSimpleCommand &c) { return vendorBackend(k).simpleCommand(s, c); }
inline int vendorParamRequest(int k, VendorSession s, const char *r, char *b, int n) { return vendorBackend(k).paramRequest(s, r, b, n); }
inline int vendorParamSet(int k, VendorSession s, const char *r, const char *d) { return vendorBackend(k).paramSet(s, r, d); }
inline uint32_t vendorAsyncQueryParam(int k, VendorSession s, const AsyncParamRequest &r) { return vendorBackend(k).asyncQueryParam(s, r); }
inline uint32_t vendorAsyncSetParam(int k, VendorSession s, const AsyncParamRequest &r) { return vendorBackend(k).asyncSetParam(s, r); }
inline int vendorAsyncStopParam(int k, VendorSession s, uint32_t h) { return vendorBackend(k).asyncStopParam(s, h); }
inline int vendorRemoteTest(int k, VendorSession s, int code, const char *j, DevCodeTextCallback cb, void *u) { return vendorBackend(k).remoteTest(s, code, j, cb, u); }
inline int vendorOnvifQueryParam(int k, VendorSession s, const char *r, char *b, int n) { return vendorBackend(k).onvifQueryParam(s, r, b, n); }
inline int vendorOnvifSetParam(int k, VendorSession s, const char *r) { return vendorBackend(k).onvifSetParam(s, r); }
inline int vendorOnvifGetServices(int k, VendorSession s, char *b, int n) { return vendorBackend(k).onvifGetServices(s, b, n); }
inline int vendorInit(int k, const char *j) { return vendorBackend(k).init(j); }

inline VendorInstance vendorStartPreview(int k, const VendorStreamParams &p) { return vendorBackend(k).startPreview(p); }
inline VendorInstance vendorStartPlayback(int k, const VendorStreamParams &p) { return vendorBackend(k).startPlayback(p); }
inline VendorInstance vendorSearchByDay(int k, VendorSession s, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).searchByDay(s, j, cb, u); }
inline VendorInstance vendorSearchByMonth(int k, VendorSession s, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).searchByMonth(s, j, cb, u); }
inline VendorInstance vendorDownloadByFile(int k, VendorSession s, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).downloadByFile(s, j, cb, u); }
inline VendorInstance vendorDownloadByTime(int k, VendorSession s, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).downloadByTime(s, j, cb, u); }
inline VendorInstance vendorStartTalk(int k, VendorSession s, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).startTalk(s, j, cb, u); }
inline VendorInstance vendorStartUpgrade(int k, VendorSession s, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).startUpgrade(s, j, cb, u); }
inline VendorInstance vendorStartFaceAlarmReport(int k, const VendorFaceParams &p) { return vendorBackend(k).startFaceAlarmReport(p); }
inline VendorInstance vendorStartFaceRemoteParam(int k, const VendorFaceParams &p) { return vendorBackend(k).startFaceRemoteParam(p); }
inline VendorInstance vendorStartP2PTunnel(int k, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).startP2PTunnel(j, cb, u); }
inline VendorInstance vendorCreateSyncPlayback(int k, const VendorSyncParams &p) { return vendorBackend(k).createSyncPlayback(p); }
inline VendorInstance vendorStartLocalPlayback(int k, const VendorLocalParams &p) { return vendorBackend(k).startLocalPlayback(p); }
inline VendorInstance vendorConvertFile(int k, const char *j, DevTextCallback cb, void *u) { return vendorBackend(k).convertFile(j, cb, u); }

inline int vendorStopPreview(int k, const VendorJob &h) { return vendorBackend(k).stopPreview(vendorLiveInstance(k, h)); }
inline int vendorStopInstance(int k, const VendorJob &h) { return vendorBackend(k).stopInstance(vendorLiveInstance(k, h)); }
inline int vendorStopOwnInstance(int k, const VendorJob &h) { return vendorBackend(k).stopOwnInstance(vendorLiveInstance(k, h)); }
inline int vendorDestroyInstance(int k, const VendorJob &h) { return vendorBackend(k).destroyInstance(vendorLiveInstance(k, h)); }
inline int vendorDestroyOwnInstance(int k, const VendorJob &h) { return vendorBackend(k).destroyOwnInstance(vendorLiveInstance(k, h)); }

inline int vendorOpenSound(int k, const VendorJob &h) { return vendorBackend(k).openSound(vendorLiveInstance(k, h)); }
inline int vendorCloseSound(int k, const VendorJob &h) { return vendorBackend(k).closeSound(vendorLiveInstance(k, h)); }
inline int vendorSetVolume(int k, const VendorJob &h, int v) { return vendorBackend(k).setVolume(vendorLiveInstance(k, h), v); }
inline int vendorGetVolume(int k, const VendorJob &h) { return vendorBackend(k).getVolume(vendorLiveInstance(k, h)); }
inline int vendorPlayControl(int k, const VendorJob &h, const char *j) { return vendorBackend(k).playControl(vendorLiveInstance(k, h), j); }
inline int vendorSeek(int k, const VendorJob &h, const char *j) { return vendorBackend(k).seek(vendorLiveInstance(k, h), j); }
inline int vendorSwitchStream(int k, const VendorJob &h, const char *j) { return vendorBackend(k).switchStream(vendorLiveInstance(k, h), j); }
inline int vendorStartLocalRecord(int k, const VendorJob &h, const char *j) { return vendorBackend(k).startLocalRecord(vendorLiveInstance(k, h), j); }
inline int vendorStopLocalRecord(int k, const VendorJob &h, VendorRecordInfo *info) { return vendorBackend(k).stopLocalRecord(vendorLiveInstance(k, h), info); }
inline int vendorSwitchRecordFile(int k, const VendorJob &h, const char *j) { return vendorBackend(k).switchRecordFile(vendorLiveInstance(k, h), j); }
inline int vendorCapturePicture(int k, const VendorJob &h, const char *j) { return vendorBackend(k).capturePicture(vendorLiveInstance(k, h), j); }
inline int vendorGetPlayedTimeText(int k, const VendorJob &h, char *b, int n) { return vendorBackend(k).getPlayedTimeText(vendorLiveInstance(k, h), b, n); }
inline uint64_t vendorGetPlayedTimeMs(int k, const VendorJob &h) { return vendorBackend(k).getPlayedTimeMs(vendorLiveInstance(k, h)); }
inline int vendorSetRenderProportion(int k, const VendorJob &h, const char *j) { return vendorBackend(k).setRenderProportion(vendorLiveInstance(k, h), j); }
inline int vendorSetFishEyeMode(int k, const VendorJob &h, int m) { return vendorBackend(k).setFishEyeMode(vendorLiveInstance(k, h), m); }
inline int vendorFishEyeMouse(int k, const VendorJob &h, const char *j) { return vendorBackend(k).fishEyeMouse(vendorLiveInstance(k, h), j); }
inline int vendorFishEyePtz(int k, const VendorJob &h, const char *j) { return vendorBackend(k).fishEyePtz(vendorLiveInstance(k, h), j); }
inline int vendorDigitalZoom(int k, const VendorJob &h, const DevShape &r) { return vendorBackend(k).digitalZoom(vendorLiveInstance(k, h), r); }
inline int vendorSetColor(int k, const VendorJob &h, const DevColor &c) { return vendorBackend(k).setColor(vendorLiveInstance(k, h), c); }
inline int vendorDrawRect(int k, const VendorJob &h, const DevShape &s, int v) { return vendorBackend(k).drawRect(vendorLiveInstance(k, h), s, v); }
inline int vendorDrawLine(int k, const VendorJob &h, const DevShape &s, int v) { return vendorBackend(k).drawLine(vendorLiveInstance(k, h), s, v); }
inline int vendorDrawHollowCircle(int k, const VendorJob &h, const DevShape &s, int v) { return vendorBackend(k).drawHollowCircle(vendorLiveInstance(k, h), s, v); }
inline int vendorDrawSolidRect(int k, const VendorJob &h, const DevShape &s, int v, float f) { return vendorBackend(k).drawSolidRect(vendorLiveInstance(k, h), s, v, f); }
inline int vendorDrawText(int k, const VendorJob &h, const DevShape &s, int v) { return vendorBackend(k).drawText(vendorLiveInstance(k, h), s, v); }
inline int vendorDrawPicture(int k, const VendorJob &h, int64_t id, const DevShape &r, float a) { return vendorBackend(k).drawPicture(vendorLiveInstance(k, h), id, r, a); }
inline int64_t vendorUploadPicture(int k, const VendorJob &h, const void *b, int n) { return vendorBackend(k).uploadPicture(vendorLiveInstance(k, h), b, n); }
inline int vendorDeletePicture(int k, const VendorJob &h, int64_t id) { return vendorBackend(k).deletePicture(vendorLiveInstance(k, h), id); }
inline int vendorSendFaceJson(int k, const VendorJob &h, const char *d, int n) { return vendorBackend(k).sendFaceJson(vendorLiveInstance(k, h), d, n); }
inline bool vendorReopenLocalFile(int k, const VendorJob &h) { return vendorBackend(k).reopenLocalFile(vendorLiveInstance(k, h)); }
inline int vendorGetFileTimeRange(int k, const char *f, char *b, int n) { return vendorBackend(k).getFileTimeRange(f, b, n); }

inline int vendorSearchDevStart(int k, const char *j, DevSearchCallback cb, void *u) { return vendorBackend(k).searchDevStart(j, cb, u); }
inline int vendorSearchDevStop(int k) { return vendorBackend(k).searchDevStop(); }
inline int vendorModifyDevice(int k, const char *j) { return vendorBackend(k).modifyDevice(j); }
// clang-format on
