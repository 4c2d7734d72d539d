#include "device/device_prompts.h"

namespace {
DevicePrompts *&installed()
{
    static DevicePrompts *prompts = nullptr;
    return prompts;
}
}  // namespace

DevicePrompts *devicePrompts()
{
    return installed();
}

void setDevicePrompts(DevicePrompts *prompts)
{
    installed() = prompts;
}
