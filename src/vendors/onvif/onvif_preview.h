// The live preview of an ONVIF camera: the library signals the stream and hands over its frames,
// which the player decodes and draws into the pane's window. The only job an ONVIF device offers.
#pragma once

#include "vendors/onvif/onvif_connection.h"

#include "kxonvif.h"
#include "kxplay.h"

#include <atomic>
#include <string>

class onvif_preview : public onvif_base_instance {
public:
    onvif_preview(onvif_connection *connection, KXOnvifHandle handle);
    ~onvif_preview() override;

    // 0 when the library started the stream; -1 it did not; -3 unreadable JSON.
    int open(const VendorStreamParams &params);
    int stop() override;
    int openSound() override;
    int closeSound() override;
    int switchStream(const char *json) override;
    int startLocalRecord(const char *json) override;
    int stopLocalRecord(VendorRecordInfo *info = nullptr) override;
    int capturePicture(const char *json) override;
    int digitalZoom(const DevShape &rect) override;
    int setColor(const DevColor &color) override;
    int drawRect(const DevShape &rect, int lineWidth) override;

    // The library's callbacks (static trampolines, on its threads); user is the preview.
    static void onFrame(const void *data, int32_t length, void *user);
    static void onStreamStatus(int32_t code, void *user);

private:
    KXPlayHandle createPlayer();  // with window and callbacks, not started
    bool startStream();
    void closeStream();
    int setSound(bool on);

    const KXOnvifHandle m_handle;
    // Read by the library's threads without a lock: the stream is stopped (and its callbacks
    // have returned) before the player goes away.
    std::atomic<bool> m_open{false};
    std::atomic<KXPlayHandle> m_player{nullptr};
    DevTextCallback m_callback = nullptr;
    void *m_session = nullptr;
    DevDrawCallback m_drawCallback = nullptr;
    DevPictureCallback m_pictureCallback = nullptr;
    uintptr_t m_window = 0;
    KXOnvifPreviewParam m_start{};
    uint32_t m_previewId = 0;
    bool m_recording = false;
    bool m_sound = false;
};

// The status text of a stream report; null for a code that is not reported.
const char *onvifStreamStatusText(int32_t code);
