// One Hikvision device of the device layer: its instance set and its device session.
#pragma once

#include "vendors/hikvision/hik_device.h"
#include "vendors/vendor_base_instances.h"
#include "vendors/vendor_instance_set.h"

class hik_connection {
public:
    vendors::InstanceSet<hik_base_instance> &instances() { return m_instances; }
    hik_device &device() { return m_device; }

private:
    vendors::InstanceSet<hik_base_instance> m_instances;
    hik_device m_device;
};
