// Talk job: two-way audio with a device or one of its channels. The player records and encodes
// this computer's audio, the job sends it to the device, and the device's audio is played by the
// same player. Reports the talk's end and, on request, the audio levels of both directions.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <kxnet.h>
#include <kxplay.h>

#include <atomic>
#include <mutex>
#include <string>

class talk : public base_instance {
public:
    // Flags of a "talk mode" text (unknown texts talk half duplex).
    struct mode_flags {
        uint8_t protocol = 1;
        uint8_t fullDuplex = 0;
        uint8_t analogue = 0;
        int32_t echoCancellationOff = 1;
    };
    static mode_flags modeFlags(const std::string &talkMode, bool enableAec);
    // "aac lc" 10, "g726 asf" 38, anything else 1.
    static int audioFormatCode(const std::string &audioFormat);

    explicit talk(connection *session);
    ~talk() override;

    // 0 started; -1 no player or the device refused; -3.
    int start(const char *json, wrapper_text_callback callback, void *context);
    int stop() override;

    // What the last start handed to the player and the network library (tests and diagnostics).
    KXPlayTalkAudioFormat audioFormat() const { return m_format; }
    KXNetTalkParam request() const { return m_request; }

private:
    static void deviceAudio(const void *data, int32_t length, void *context);
    static void localAudio(int length, const unsigned char *data, void *context);
    static void audioLevels(int recordDb, int playDb, void *context);
    static void networkStatus(int32_t status, void *context);
    static void passThrough(void *pointer, void *context);

    void *m_sdkHandle = nullptr;
    void *m_talkHandle = nullptr;
    // Held while local audio is sent and while the network side is stopped, so a block from the
    // player thread never goes out on a talk handle that is being released.
    std::mutex m_sendLock;
    std::atomic<wrapper_text_callback> m_callback{nullptr};
    std::atomic<void *> m_context{nullptr};
    std::atomic<bool> m_reportLevels{false};
    KXPlayTalkAudioFormat m_format{};
    KXNetTalkParam m_request{};
};
