#pragma once

// The application context a test hands to the pages and windows it builds, as the start-up hands
// its own: the configuration, the notices and the log of the test's process, and the SQL worker,
// the tree and the device prompts the test chose (none by default, so a test that needs none
// starts no SQL thread).

#include "app/app_context.h"
#include "app/model_app_config.h"
#include "logs/kx_log.h"
#include "widgets/model_msg_helper.h"

namespace kxtest {

inline AppContext appContext(DataBaseWrap *database = nullptr, kxTreeModel *tree = nullptr,
                             DevicePrompts *devicePrompts = nullptr)
{
    return AppContext(Model_AppConfig::instance(), *Model_MsgHelper::instance(), *KXLog::instance(), database,
                      tree, devicePrompts);
}

}  // namespace kxtest
