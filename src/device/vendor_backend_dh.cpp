// The Dahua adapter behind the vendor switch (device kind 2).

#include "device/vendor_backend_forwards.h"
#include "device/vendor_switch.h"

#include "vendors/dahua/dh_api.h"
#include "vendors/vendor_base_instances.h"

#include <algorithm>

namespace {

class DhBackend final : public VendorBackend {
public:
    KX_VENDOR_BACKEND_FORWARDS(dh, dh_base_instance)

    VendorCapabilities capabilities() const override
    {
        VendorCapabilities c;
        c.remotePlayback = true;
        c.polledAlarms = true;
        return c;
    }
    // The analog channel count is a Hikvision fact; a Dahua device answers 0.
    int deviceInfoFlag2(VendorSession) override { return 0; }

    // The played-seconds slot, which only the Dahua jobs offer.
    uint64_t getPlayedTimeMs(VendorInstance i) override
    {
        return uint64_t(std::max(0, dhCurrentPlayTimeSeconds(i)));
    }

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
