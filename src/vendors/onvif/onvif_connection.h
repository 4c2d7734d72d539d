// One ONVIF device of the device layer: its instance set, its device session and the identifier of
// the last picture taken on the device.
#pragma once

#include "vendors/onvif/onvif_device.h"
#include "vendors/vendor_base_instances.h"
#include "vendors/vendor_instance_set.h"

#include <atomic>

class onvif_connection {
public:
    vendors::InstanceSet<onvif_base_instance> &instances() { return m_instances; }
    onvif_device &device() { return m_device; }
    std::atomic<uint32_t> &captureId() { return m_captureId; }

private:
    vendors::InstanceSet<onvif_base_instance> m_instances;
    onvif_device m_device;
    std::atomic<uint32_t> m_captureId{0};
};
