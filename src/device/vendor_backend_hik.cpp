// The Hikvision adapter behind the vendor switch (device kind 1).

#include "device/vendor_backend_forwards.h"
#include "device/vendor_switch.h"

#include "vendors/hikvision/hik_api.h"
#include "vendors/vendor_base_instances.h"

namespace {

class HikBackend final : public VendorBackend {
public:
    KX_VENDOR_BACKEND_FORWARDS(hik, hik_base_instance)

    VendorCapabilities capabilities() const override
    {
        VendorCapabilities c;
        c.remotePlayback = true;
        c.polledAlarms = true;
        c.jpegCaptures = true;
        return c;
    }
    int deviceInfoFlag2(VendorSession s) override { return hikGetDeviceInfoFlag2(s); }
    int simpleCommand(VendorSession s, const VendorSimpleCommand &c) override
    {
        return hikSimpleCommand(s, &c);
    }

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
