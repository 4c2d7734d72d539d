// Live stream of one channel: a player bound to the caller's window, fed by the network stream,
// with stream and player states reported as JSON. Switches between main, sub and mobile stream
// without a new job.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <kxnet.h>
#include <kxplay.h>

#include <atomic>
#include <deque>
#include <memory>

class preview : public base_instance {
public:
    explicit preview(connection *session);
    ~preview() override;

    // 0 running; -1 no player or no stream; -3 unreadable request.
    int start(const wrapper_preview_record &record);
    int stop() override;
    std::unique_ptr<queued_frame> take_queued_frame() override;
    // 0 switched or already on that stream; -1 no stream or player, or the new stream did not
    // open; -3 unreadable JSON.
    int switch_stream(const char *json) override;

    int channel() const { return m_channel; }
    int streamCode() const { return m_streamParam.streamCode; }
    bool hasStream() const { return m_stream.load() != nullptr; }

    // "stream type" text -> stream code (any other text: main stream).
    static int streamCodeOf(const std::string &text);
    // Texts of the stream status and player message codes; null when nothing is reported.
    static const char *streamStatusText(int code);
    static const char *playerMessageText(int code);

private:
    static void frameCallback(const void *data, int32_t length, void *context);
    static void streamStatusCallback(int32_t status, void *context);
    static void textCallback(const char *text, void *context);
    static void playerMessageCallback(int message, void *context);
    static void zoomCallback(const KXPlayZoomInfo *zoom, void *context);

    void reportStatus(const char *text);

    KXNetHandle m_connectionHandle = nullptr;
    std::atomic<KXNetHandle> m_stream{nullptr};
    std::atomic<wrapper_text_callback> m_statusCallback{nullptr};
    std::atomic<wrapper_text_callback> m_zoomCallback{nullptr};
    std::atomic<void *> m_context{nullptr};
    int m_channel = 0;
    bool m_disableHardwareDecode = false;
    std::deque<std::unique_ptr<queued_frame>> m_frames;
    KXNetPreviewParam m_streamParam;
};

// wrapper_start_preview's factory: a running job entered in the session's job set, or null.
preview *create_preview(const wrapper_preview_record &record);
