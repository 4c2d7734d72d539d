// Firmware upgrade job: sends a firmware file to the device over the session's connection (the
// device itself, or the IP cameras on chosen channels of a recorder) and reports progress and
// outcome as {"status"[, "percent"][, "channel"]}. Outcome texts do not end the job; the caller
// destroys it.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <kxnet.h>

#include <cstdint>
#include <string>

class upgrade : public base_instance {
public:
    enum : int { kNoChannelList = -14 };

    explicit upgrade(connection *session);
    ~upgrade() override;

    // 0 started; -1 unknown file type or refused; -3 unreadable JSON; -14 an IP camera upgrade
    // without a usable channel list.
    int start(const char *json, wrapper_text_callback callback, void *context);
    int stop() override;

    // "file type" -> code (3 normal, 4 and 5 IP cameras, 6, 7); -1 for an unknown type.
    static int fileTypeCode(const std::string &text);
    // Channel numbers 0..543 separated by single blanks into the two masks of the request. False
    // for stray text, empty pieces or numbers outside that range.
    static bool channelMasks(const std::string &text, uint32_t &mask, uint32_t maskEx[17]);
    // Progress code (and its value) -> report text.
    static std::string progressText(int32_t code, intptr_t value);

private:
    static void progress(int32_t code, intptr_t value, void *context);

    KXNetHandle m_sdkHandle = nullptr;
    KXNetHandle m_upgradeHandle = nullptr;
    wrapper_text_callback m_callback = nullptr;
    void *m_context = nullptr;
    // Kept while the upgrade runs: the library may read the name until it is stopped.
    std::string m_fileName;
};
