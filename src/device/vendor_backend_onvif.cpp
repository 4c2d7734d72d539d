// The ONVIF adapter behind the vendor switch (device kind 3): live video, PTZ, parameters and LAN
// search; an ONVIF camera keeps no recordings the client could search, play or download.

#include "device/vendor_switch.h"

#include "vendors/onvif/onvif_api.h"
#include "vendors/vendor_base_instances.h"

namespace {

class OnvifBackend final : public VendorBackend {
public:
    VendorCapabilities capabilities() const override
    {
        VendorCapabilities c;
        c.parameterPages = true;
        c.paneImagePanel = true;  // the camera's imaging service
        c.polledAlarms = true;
        c.httpPort = true;
        c.inEveryEdition = true;
        c.ownPlayer = true;
        return c;
    }
    uint64_t instanceSerial(VendorInstance i) override
    {
        return vendors::JobSerial::serialAt(static_cast<onvif_base_instance *>(i));
    }
    bool isLiveInstance(VendorInstance i, uint64_t serial) override
    {
        return vendors::JobSerial::isLive(static_cast<onvif_base_instance *>(i), serial);
    }
    VendorSession createConnection() override { return onvifCreateConnection(); }
    int destroyConnection(VendorSession s) override { return onvifDestroyConnection(s); }
    int login(const VendorLoginParams &p) override { return onvifLogin(&p); }
    int logout(VendorSession s) override { return onvifLogout(s); }
    int getDeviceType(VendorSession s) override { return onvifGetDeviceType(s); }
    int deviceInfoFlag1(VendorSession s) override { return onvifGetDeviceInfoFlag1(s); }
    // An ONVIF camera has no analog inputs: its channels are numbered from the first IP channel.
    int deviceInfoFlag2(VendorSession) override { return 0; }
    int getDeviceInfo(VendorSession s, char *b, int n) override { return onvifGetDeviceInfo(s, b, n); }
    int ptzControl(VendorSession s, const char *j) override { return onvifPtzControl(s, j); }
    int captureFromDevice(VendorSession s, const char *j) override { return onvifCaptureFromDevice(s, j); }
    int paramRequest(VendorSession s, const char *r, char *b, int n) override
    {
        return onvifParamRequest(s, r, b, n);
    }
    int paramSet(VendorSession s, const char *r, const char *d) override { return onvifParamSet(s, r, d); }
    int onvifQueryParam(VendorSession s, const char *r, char *b, int n) override
    {
        return ::onvifQueryParam(s, r, b, n);
    }
    int onvifSetParam(VendorSession s, const char *r) override { return ::onvifSetParam(s, r); }
    int onvifGetServices(VendorSession s, char *b, int n) override { return ::onvifGetServices(s, b, n); }

    VendorInstance startPreview(const VendorStreamParams &p) override { return onvifStartPreview(&p); }
    // The preview is the only instance; every way of ending it goes through its connection.
    int stopPreview(VendorInstance i) override { return onvifDestroyInstance(i); }
    int stopInstance(VendorInstance i) override { return onvifDestroyInstance(i); }
    int destroyInstance(VendorInstance i) override { return onvifDestroyInstance(i); }
    int destroyOwnInstance(VendorInstance i) override { return onvifDestroyInstance(i); }

    int openSound(VendorInstance i) override { return onvifOpenSound(i); }
    int closeSound(VendorInstance i) override { return onvifCloseSound(i); }
    int switchStream(VendorInstance i, const char *j) override { return onvifSwitchStream(i, j); }
    int startLocalRecord(VendorInstance i, const char *j) override { return onvifStartLocalRecord(i, j); }
    int stopLocalRecord(VendorInstance i, VendorRecordInfo *info) override
    {
        return onvifStopLocalRecord(i, info);
    }
    int capturePicture(VendorInstance i, const char *j) override { return onvifCapturePicture(i, j); }
    int digitalZoom(VendorInstance i, const DevShape &r) override { return onvifDigitalZoom(i, r); }
    int setColor(VendorInstance i, const DevColor &c) override { return onvifSetColor(i, c); }
    int drawRect(VendorInstance i, const DevShape &s, int v) override { return onvifDrawRect(i, s, v); }

    int searchDevStart(const char *j, DevSearchCallback cb, void *u) override
    {
        return onvifSearchDevStart(j, cb, u);
    }
    int searchDevStop() override { return onvifSearchDevStop(); }
};

}  // namespace

VendorBackend &onvifVendorBackend()
{
    static OnvifBackend backend;
    return backend;
}
