#pragma once

// The dialogs through which device items ask the person at the screen (see device/device_prompts.h):
// the firmware upgrade prompt, the waiting dialog, the urgent alarm dialog of the main window, the
// alarm sound, the face-alarm news for the notice service.

class Model_MsgHelper;

namespace kxdevicedialogs {

// Installs the dialogs for every device item of the process (once; a later call only changes where
// the face-alarm news goes).
void install(Model_MsgHelper &notices);

}  // namespace kxdevicedialogs
