// The Hikvision adapter behind the vendor switch (device kind 1).

#include "device/vendor_switch.h"

#include "vendors/hikvision/hik_api.h"
#include "vendors/vendor_base_instances.h"

namespace {

class HikBackend final : public VendorBackend {
public:
    VendorCapabilities capabilities() const override
    {
        VendorCapabilities c;
        c.remotePlayback = true;
        c.polledAlarms = true;
        c.jpegCaptures = true;
        return c;
    }
    uint64_t instanceSerial(VendorInstance i) override
    {
        return vendors::JobSerial::serialAt(static_cast<hik_base_instance *>(i));
    }
    bool isLiveInstance(VendorInstance i, uint64_t serial) override
    {
        return vendors::JobSerial::isLive(static_cast<hik_base_instance *>(i), serial);
    }
    VendorSession createConnection() override { return hikCreateConnection(); }
    int destroyConnection(VendorSession s) override { return hikDestroyConnection(s); }
    int login(const VendorLoginParams &p) override { return hikLogin(&p); }
    int logout(VendorSession s) override { return hikLogout(s); }
    int getDeviceType(VendorSession s) override { return hikGetDeviceType(s); }
    int deviceInfoFlag1(VendorSession s) override { return hikGetDeviceInfoFlag1(s); }
    int deviceInfoFlag2(VendorSession s) override { return hikGetDeviceInfoFlag2(s); }
    int getDeviceInfo(VendorSession s, char *b, int n) override { return hikGetDeviceInfo(s, b, n); }
    int ptzControl(VendorSession s, const char *j) override { return hikPtzControl(s, j); }
    int simpleCommand(VendorSession s, const VendorSimpleCommand &c) override
    {
        return hikSimpleCommand(s, &c);
    }

    VendorInstance startPreview(const VendorStreamParams &p) override { return hikStartPreview(&p); }
    VendorInstance startPlayback(const VendorStreamParams &p) override { return hikStartPlayback(&p); }
    VendorInstance searchByDay(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return hikSearchRecordByDay(s, j, cb, u);
    }
    VendorInstance searchByMonth(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return hikSearchRecordByMonth(s, j, cb, u);
    }
    VendorInstance downloadByFile(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return hikDownloadByFile(s, j, cb, u);
    }
    VendorInstance downloadByTime(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return hikDownloadByTime(s, j, cb, u);
    }
    VendorInstance startLocalPlayback(const VendorLocalParams &p) override
    {
        return hikStartLocalPlayback(&p);
    }

    // Preview, search and download leave through their connection; playbacks (remote or of a local
    // file) through the play variant, which also serves an instance without connection.
    int stopPreview(VendorInstance i) override { return hikDestroyInstance(i); }
    int stopInstance(VendorInstance i) override { return hikDestroyInstance(i); }
    int destroyInstance(VendorInstance i) override { return hikDestroyPlayInstance(i); }
    int destroyOwnInstance(VendorInstance i) override { return hikDestroyPlayInstance(i); }

    int openSound(VendorInstance i) override { return hikOpenSound(i); }
    int closeSound(VendorInstance i) override { return hikCloseSound(i); }
    int setVolume(VendorInstance i, int v) override { return hikSetVolume(i, v); }
    int playControl(VendorInstance i, const char *j) override { return hikPlayControl(i, j); }
    int seek(VendorInstance i, const char *t) override { return hikSeekToTime(i, t); }
    int switchStream(VendorInstance i, const char *j) override { return hikSwitchStream(i, j); }
    int startLocalRecord(VendorInstance i, const char *j) override { return hikStartLocalRecord(i, j); }
    int stopLocalRecord(VendorInstance i, VendorRecordInfo *) override { return hikStopLocalRecord(i); }
    int capturePicture(VendorInstance i, const char *j) override { return hikCapturePicture(i, j); }
    int getPlayedTimeText(VendorInstance i, char *b, int n) override
    {
        return hikCurrentPlayTimeText(i, b, n);
    }
    bool reopenLocalFile(VendorInstance i) override { return hikReopenLocalFile(i); }
    int getFileTimeRange(const char *f, char *b, int n) override { return hikGetFileTimeRange(f, b, n); }

    // A Hikvision device is not searched for on the LAN: the start answers 0 and nothing arrives.
    int searchDevStart(const char *, DevSearchCallback, void *) override { return kDevOk; }
    int searchDevStop() override { return kDevFail; }
};

}  // namespace

VendorBackend &hikVendorBackend()
{
    static HikBackend backend;
    return backend;
}
