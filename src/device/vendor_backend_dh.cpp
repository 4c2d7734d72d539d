// The Dahua adapter behind the vendor switch (device kind 2).

#include "device/vendor_switch.h"

#include "vendors/dahua/dh_api.h"
#include "vendors/vendor_base_instances.h"

#include <algorithm>

namespace {

class DhBackend final : public VendorBackend {
public:
    VendorCapabilities capabilities() const override
    {
        VendorCapabilities c;
        c.remotePlayback = true;
        c.polledAlarms = true;
        return c;
    }
    uint64_t instanceSerial(VendorInstance i) override
    {
        return vendors::JobSerial::serialAt(static_cast<dh_base_instance *>(i));
    }
    bool isLiveInstance(VendorInstance i, uint64_t serial) override
    {
        return vendors::JobSerial::isLive(static_cast<dh_base_instance *>(i), serial);
    }
    VendorSession createConnection() override { return dhCreateConnection(); }
    int destroyConnection(VendorSession s) override { return dhDestroyConnection(s); }
    int login(const VendorLoginParams &p) override { return dhLogin(&p); }
    int logout(VendorSession s) override { return dhLogout(s); }
    int getDeviceType(VendorSession s) override { return dhGetDeviceType(s); }
    int deviceInfoFlag1(VendorSession s) override { return dhGetDeviceInfoFlag1(s); }
    // The analog channel count is a Hikvision fact; a Dahua device answers 0.
    int deviceInfoFlag2(VendorSession) override { return 0; }
    int getDeviceInfo(VendorSession s, char *b, int n) override { return dhGetDeviceInfo(s, b, n); }
    int ptzControl(VendorSession s, const char *j) override { return dhPtzControl(s, j); }

    VendorInstance startPreview(const VendorStreamParams &p) override { return dhStartPreview(&p); }
    VendorInstance startPlayback(const VendorStreamParams &p) override { return dhStartPlayback(&p); }
    VendorInstance searchByDay(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return dhSearchRecordByDay(s, j, cb, u);
    }
    VendorInstance searchByMonth(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return dhSearchRecordByMonth(s, j, cb, u);
    }
    VendorInstance downloadByFile(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return dhDownloadByFile(s, j, cb, u);
    }
    VendorInstance downloadByTime(VendorSession s, const char *j, DevTextCallback cb, void *u) override
    {
        return dhDownloadByTime(s, j, cb, u);
    }
    VendorInstance startLocalPlayback(const VendorLocalParams &p) override
    {
        return dhStartLocalPlayback(&p);
    }

    // Preview, search and download leave through their connection; playbacks (remote or of a local
    // file) through the play variant, which also serves an instance without connection.
    int stopPreview(VendorInstance i) override { return dhDestroyInstance(i); }
    int stopInstance(VendorInstance i) override { return dhDestroyInstance(i); }
    int destroyInstance(VendorInstance i) override { return dhDestroyPlayInstance(i); }
    int destroyOwnInstance(VendorInstance i) override { return dhDestroyPlayInstance(i); }

    int openSound(VendorInstance i) override { return dhOpenSound(i); }
    int closeSound(VendorInstance i) override { return dhCloseSound(i); }
    int setVolume(VendorInstance i, int v) override { return dhSetVolume(i, v); }
    int playControl(VendorInstance i, const char *j) override { return dhPlayControl(i, j); }
    int seek(VendorInstance i, const char *t) override { return dhSeekToTime(i, t); }
    int switchStream(VendorInstance i, const char *j) override { return dhSwitchStream(i, j); }
    int startLocalRecord(VendorInstance i, const char *j) override { return dhStartLocalRecord(i, j); }
    int stopLocalRecord(VendorInstance i, VendorRecordInfo *) override { return dhStopLocalRecord(i); }
    int capturePicture(VendorInstance i, const char *j) override { return dhCapturePicture(i, j); }
    int getPlayedTimeText(VendorInstance i, char *b, int n) override
    {
        return dhCurrentPlayTimeText(i, b, n);
    }
    // The played-seconds slot, which only the Dahua jobs offer.
    uint64_t getPlayedTimeMs(VendorInstance i) override
    {
        return uint64_t(std::max(0, dhCurrentPlayTimeSeconds(i)));
    }
    bool reopenLocalFile(VendorInstance i) override { return dhReopenLocalFile(i); }
    int getFileTimeRange(const char *f, char *b, int n) override { return dhGetFileTimeRange(f, b, n); }

    int searchDevStart(const char *j, DevSearchCallback cb, void *u) override
    {
        return dhSearchDevStart(j, cb, u);
    }
    int searchDevStop() override { return dhSearchDevStop(); }
};

}  // namespace

VendorBackend &dhVendorBackend()
{
    static DhBackend backend;
    return backend;
}
