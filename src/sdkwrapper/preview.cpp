#include "preview.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/playback_common.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <cstring>

preview::preview(connection *session) : base_instance(session, kKindPreview, "preview")
{
    std::memset(&m_streamParam, 0, sizeof m_streamParam);
    if (session)
        m_connectionHandle = session->sdkHandle();
}

preview::~preview()
{
    stop();
}

int preview::streamCodeOf(const std::string &text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    if (text == "zero channel stream")
        return 4;
    return 0;
}

const char *preview::streamStatusText(int code)
{
    switch (code) {
        case KXNET_STREAM_START_OPEN:
            return "start open stream";
        case KXNET_STREAM_OPEN_SUCCESS:
            return "open stream success";
        case KXNET_STREAM_OPEN_FAILED:
            return "open stream failed";
        case KXNET_STREAM_CLOSED:
            return "preivew closed";
        case KXNET_STREAM_MAX_PREVIEW:
            return "max preivew number";
        case KXNET_STREAM_FRAME_ARRIVED:
            return "network frame arrieved";
        case KXNET_STREAM_DEVICE_PLAYBACK:
            return "device playback";
        case KXNET_STREAM_NO_BANDWIDTH:
            return "not enough bandwidth";
        case KXNET_STREAM_NO_AUTHORITY:
            return "no authority";
        case KXNET_STREAM_ACTIVE_FAILED:
            return "preview active failed";
        case KXNET_STREAM_4K_FRAME:
            return "4k frame";
        default:
            return nullptr;
    }
}

const char *preview::playerMessageText(int code)
{
    return kxplayback::playerMessageText(
        code, {KXPLAY_MSG_DECODER_FAILED, KXPLAY_MSG_FISHEYE_FRAME, KXPLAY_MSG_NORMAL_FRAME});
}

int preview::start(const wrapper_preview_record &record)
{
    stop();

    Json::Value request;
    if (!kxwrap::parse_json(record.json, request) || !request.isObject()) {
        wrapper_log("[%s] call <preview start> error:kx_parse_json_error\n", m_logName.c_str());
        return -3;
    }
    m_disableHardwareDecode = kxwrap::json_bool(request, "disable hardware decode");

    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
    if (!player)
        return -1;
    setPlayer(player);
    m_statusCallback.store(record.status_callback);
    m_context.store(record.context);

    KXPlaySetCallbackMessageEx(player, &preview::playerMessageCallback, this);
    KXPlayRenderOptions options;
    std::memset(&options, 0, sizeof options);
    options.disableHardwareDecode = m_disableHardwareDecode ? 1 : 0;
    KXPlaySetPlayWndEx(player, record.picture_callback ? 0 : KXPlayWindowId(record.window), &options);
    KXPlaySetCushionRange(player, 1, 200);
    if (record.draw_callback)
        KXPlayRegisterSdkwrapperDrawCallback(player, record.draw_callback, record.context);
    if (record.zoom_callback) {
        m_zoomCallback.store(record.zoom_callback);
        KXPlaySetZoomCallback(player, &preview::zoomCallback, this);
    }
    if ((record.picture_data && record.picture_length > 0) || record.picture_callback) {
        KXPlayPictureParam picture;
        std::memset(&picture, 0, sizeof picture);
        picture.callback = record.picture_callback;
        if (record.picture_callback)
            picture.context = record.context;
        picture.pictureData = record.picture_data;
        picture.pictureLength = record.picture_length;
        KXPlayRegisterPictureCallback(player, &picture);
    }
    if (record.decoded_frame_callback || record.stream_info_callback || record.audio_frame_callback) {
        KXPlayRegisterManyCallbacks(player, record.context, record.decoded_frame_callback,
                                    record.stream_info_callback, record.audio_frame_callback);
    }
    KXPlayStartPlay(player);

    m_channel = kxwrap::json_int(request, "channel");
    std::memset(&m_streamParam, 0, sizeof m_streamParam);
    m_streamParam.channel = m_channel;
    m_streamParam.streamCode = static_cast<uint8_t>(streamCodeOf(kxwrap::json_text(request, "stream type")));
    m_streamParam.autoConnect = kxwrap::json_bool(request, "auto connect") ? 1 : 0;
    m_streamParam.frameCallback = &preview::frameCallback;
    m_streamParam.context = this;
    m_streamParam.statusCallback = &preview::streamStatusCallback;
    m_streamParam.textCallback = &preview::textCallback;

    // Running before the stream opens, so its first frames and states are not dropped.
    setRunning(true);
    KXNetHandle stream = KXNetStartPreviewV1(m_connectionHandle, &m_streamParam);
    m_stream.store(stream);
    setRunning(stream != nullptr);
    wrapper_log("[%s ch:%d] call <preview start> result:%s\n", m_logName.c_str(), m_channel,
                stream ? "success" : "fail");
    return stream ? 0 : -1;
}

int preview::stop()
{
    if (!running() && !m_stream.load() && !player())
        return 0;
    setRunning(false);
    if (KXNetHandle stream = m_stream.load()) {
        KXNetStopPreview(m_connectionHandle, &stream);
        m_stream.store(nullptr);
    }
    if (KXPlayHandle player = this->player()) {
        KXPlayStopPlay(player);
        KXPlayDestroyPlayInstance(player);
        setPlayer(nullptr);
    }
    m_statusCallback.store(nullptr);
    m_zoomCallback.store(nullptr);
    m_context.store(nullptr);
    kxwrap::scoped_lock lock(m_lock);
    m_frames.clear();
    wrapper_log("[%s ch:%d] call <preview stop> result:success\n", m_logName.c_str(), m_channel);
    return 0;
}

std::unique_ptr<queued_frame> preview::take_queued_frame()
{
    kxwrap::scoped_lock lock(m_lock);
    if (m_frames.empty())
        return nullptr;
    std::unique_ptr<queued_frame> frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

int preview::switch_stream(const char *json)
{
    if (!m_stream.load() || !player())
        return -1;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return -3;
    const int code = streamCodeOf(kxwrap::json_text(request, "stream type"));
    if (code == m_streamParam.streamCode)
        return 0;
    m_streamParam.streamCode = static_cast<uint8_t>(code);
    KXNetHandle stream = m_stream.load();
    KXNetStopPreview(m_connectionHandle, &stream);
    m_stream.store(nullptr);
    // No picture of the old stream may show once the new one starts.
    KXPlayClearFrameBuffer(player());
    KXPlayClearFlagEx(player(), KXPLAY_CLEAR_DECODER);
    stream = KXNetStartPreviewV1(m_connectionHandle, &m_streamParam);
    m_stream.store(stream);
    return stream ? 0 : -1;
}

void preview::reportStatus(const char *text)
{
    deliver([&] {
        wrapper_text_callback callback = m_statusCallback.load();
        if (!callback)
            return;
        Json::Value json(Json::objectValue);
        json["status"] = text;
        const std::string out = kxwrap::write_json(json);
        callback(out.c_str(), m_context.load());
    });
}

// Runs once per received frame: no lock, no allocation.
void preview::frameCallback(const void *data, int32_t length, void *context)
{
    auto *self = static_cast<preview *>(context);
    if (!self || !self->running())
        return;
    if (KXPlayHandle player = self->player())
        KXPlayInputNetFrame(player, data, length);
}

void preview::streamStatusCallback(int32_t status, void *context)
{
    auto *self = static_cast<preview *>(context);
    if (!self)
        return;
    if (const char *text = streamStatusText(status))
        self->reportStatus(text);
}

void preview::textCallback(const char *text, void *context)
{
    auto *self = static_cast<preview *>(context);
    if (!self || !text)
        return;
    self->deliver([&] {
        if (wrapper_text_callback callback = self->m_statusCallback.load())
            callback(text, self->m_context.load());
    });
}

void preview::playerMessageCallback(int message, void *context)
{
    if (auto *self = static_cast<preview *>(context))
        self->reportStatus(playerMessageText(message));
}

void preview::zoomCallback(const KXPlayZoomInfo *zoom, void *context)
{
    if (auto *self = static_cast<preview *>(context))
        self->deliver(
            [&] { kxplayback::reportZoom(zoom, self->m_zoomCallback.load(), self->m_context.load()); });
}

preview *create_preview(const wrapper_preview_record &record)
{
    if (!record.session)
        return nullptr;
    auto *job = new preview(record.session);
    return keep_started(job, job->start(record), record.session);
}

base_instance *wrapper_start_preview(const wrapper_preview_record *record)
{
    if (!record)
        return nullptr;
    return create_preview(*record);
}
