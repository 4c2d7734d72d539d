#include "vendors/onvif/onvif_preview.h"

#include "sdkwrapper/preview.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QDebug>

#include <cstring>

namespace {

int onvifStreamTypeOf(const std::string &word)
{
    if (word == "sub stream")
        return 1;
    if (word == "mobile stream")
        return 2;
    return 0;
}

}  // namespace

// The texts of our own previews' stream statuses, without the 4K-frame notice, and the refusal of a
// camera whose RTSP asks for the password in clear (the login status's text).
const char *onvifStreamStatusText(int32_t code)
{
    if (code == KXONVIF_STREAM_CLEAR_PASSWORD_REFUSED)
        return kClearPasswordRefusedStatus;
    return code == KXNET_STREAM_4K_FRAME ? nullptr : preview::streamStatusText(code);
}

onvif_preview::onvif_preview(onvif_connection *connection, KXOnvifHandle handle)
    : onvif_base_instance(connection), m_handle(handle)
{
}

onvif_preview::~onvif_preview()
{
    onvif_preview::stop();
}

KXPlayHandle onvif_preview::createPlayer()
{
    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
    if (!player)
        return nullptr;
    if (m_window)
        KXPlaySetPlayWnd(player, m_window);
    KXPlaySetCushionRange(player, 1, 200);
    if (m_drawCallback)
        KXPlayRegisterSdkwrapperDrawCallback(player, m_drawCallback, m_session);
    if (m_pictureCallback) {
        KXPlayPictureParam picture;
        std::memset(&picture, 0, sizeof picture);
        picture.callback = m_pictureCallback;
        picture.context = m_session;
        KXPlayRegisterPictureCallback(player, &picture);
    }
    return player;
}

// The preview is open once the library has answered with its identifier: frames and reports that
// come before are dropped.
bool onvif_preview::startStream()
{
    m_previewId = m_handle ? KXOnvifStartPreview(m_handle, &m_start) : 0;
    m_open = m_previewId != 0;
    return m_open;
}

int onvif_preview::open(const VendorStreamParams &params)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    // The camera's channels are numbered from 0; the library refuses any other.
    const int channel = kxwrap::json_int(request, "channel");
    // The session and its callbacks are kept only with a player: a preview without one shows and
    // reports nothing, though its stream runs.
    m_session = params.user;
    m_drawCallback = params.drawCallback;
    m_pictureCallback = params.pictureCallback;
    m_window = params.window;
    if (KXPlayHandle player = createPlayer()) {
        m_callback = params.statusCallback;
        KXPlayStartPlay(player);
        m_player = player;
    } else {
        m_session = nullptr;
        m_drawCallback = nullptr;
        m_pictureCallback = nullptr;
    }
    std::memset(&m_start, 0, sizeof m_start);
    m_start.channel = channel;
    m_start.streamType = uint8_t(onvifStreamTypeOf(kxwrap::json_text(request, "stream type")));
    m_start.autoConnect = kxwrap::json_bool(request, "auto connect") ? 1 : 0;
    m_start.frameCallback = &onvif_preview::onFrame;
    m_start.userPointer = this;
    m_start.window = reinterpret_cast<void *>(params.window);
    m_start.statusCallback = &onvif_preview::onStreamStatus;
    // The answer follows the stream, with or without a player.
    return startStream() ? kVendorOk : kVendorFail;
}

// Ends the stream and the player; the callbacks of the session stay for a stream switch.
void onvif_preview::closeStream()
{
    m_open = false;
    if (m_previewId != 0) {
        // When it returns no frame or status of this preview runs any more.
        KXOnvifStopPreview(m_handle, m_previewId);
        m_previewId = 0;
    }
    if (KXPlayHandle player = m_player.exchange(nullptr)) {
        KXPlayStopPlay(player);
        KXPlayDestroyPlayInstance(player);
    }
}

int onvif_preview::stop()
{
    closeStream();
    m_callback = nullptr;
    m_session = nullptr;
    m_drawCallback = nullptr;
    m_pictureCallback = nullptr;
    return kVendorOk;
}

void onvif_preview::onFrame(const void *data, int32_t length, void *user)
{
    auto *self = static_cast<onvif_preview *>(user);
    if (!self || !self->m_open || !data || length <= 0)
        return;
    if (KXPlayHandle player = self->m_player)
        KXPlayInputNetFrame(player, data, length);
}

void onvif_preview::onStreamStatus(int32_t code, void *user)
{
    auto *self = static_cast<onvif_preview *>(user);
    if (!self || !self->m_open || !self->m_callback)
        return;
    const char *text = onvifStreamStatusText(code);
    if (!text)
        return;
    Json::Value status;
    status["status"] = text;
    self->m_callback(kxwrap::write_json(status).c_str(), self->m_session);
}

int onvif_preview::setSound(bool on)
{
    KXPlayHandle player = m_player;
    if (!m_open || !player)
        return kVendorFail;
    if (m_sound == on)
        return kVendorOk;
    if ((on ? KXPlayOpenSound(player) : KXPlayCloseSound(player)) != KXPLAY_OK)
        return kVendorFail;
    m_sound = on;
    return kVendorOk;
}

int onvif_preview::openSound()
{
    return setSound(true);
}

int onvif_preview::closeSound()
{
    return setSound(false);
}

// The stream is opened again with the new type into the same window; the session's status callback,
// the overlay drawing and the pictures stay, so the pane keeps hearing of the new stream (a failure of
// the new stream would otherwise go unreported). A preview
// without a window starts nothing and stays closed with its new player.
int onvif_preview::switchStream(const char *json)
{
    if (!m_player)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const int type = onvifStreamTypeOf(kxwrap::json_text(request, "stream type"));
    if (type == m_start.streamType)
        return kVendorFail;
    m_start.streamType = uint8_t(type);
    closeStream();
    KXPlayHandle player = createPlayer();
    m_player = player;
    if (!player || !m_window)
        return kVendorFail;
    KXPlayStartPlay(player);
    return startStream() ? kVendorOk : kVendorFail;
}

int onvif_preview::startLocalRecord(const char *json)
{
    KXPlayHandle player = m_player;
    if (m_recording || !player)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string file = kxwrap::json_text(request, "file name");
    const std::string picture = kxwrap::json_text(request, "picture name");
    const int maxSize = kxwrap::json_int(request, "max single file size");
    qDebug() << "onvif rec file:" << file.c_str() << "pic:" << picture.c_str() << "size:" << maxSize;
    KXPlayLocalRecordParam record;
    std::memset(&record, 0, sizeof record);
    record.fileName = file.c_str();
    record.pictureName = picture.c_str();
    record.maxSingleFileSizeMB = maxSize;
    if (KXPlayStartlocalrecordFileEx(player, &record) != KXPLAY_OK)
        return kVendorFail;
    m_recording = true;
    return kVendorOk;
}

int onvif_preview::stopLocalRecord(VendorRecordInfo *info)
{
    KXPlayHandle player = m_player;
    if (!m_recording || !player)
        return kVendorFail;
    m_recording = false;
    uint64_t first = 0;
    uint64_t second = 0;
    if (KXPlayStoplocalrecord(player, &first, &second) != KXPLAY_OK)
        return kVendorFail;
    if (info) {
        info->first = first;
        info->second = second;
    }
    return kVendorOk;
}

int onvif_preview::capturePicture(const char *json)
{
    KXPlayHandle player = m_player;
    if (!player)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string name = kxwrap::json_text(request, "picture name");
    return KXPlayCapturePicture(player, name.c_str()) == KXPLAY_OK ? kVendorOk : kVendorFail;
}

int onvif_preview::digitalZoom(const DevShape &rect)
{
    KXPlayHandle player = m_player;
    if (!player)
        return kVendorOk;
    int width = 0;
    int height = 0;
    KXPlayGetPlayPicSize(player, &width, &height);
    if (width > 0 && height > 0)
        KXPlayAdjustViewArea(player, int(width * rect.a), int(width * (1 - rect.c)), int(height * rect.b),
                             int(height * (1 - rect.d)));
    return kVendorOk;
}

int onvif_preview::setColor(const DevColor &color)
{
    KXPlayHandle player = m_player;
    if (m_open && player) {
        const KXPlayColor c{color.red, color.green, color.blue};
        KXPlaySetColor(player, &c);
    }
    return kVendorOk;
}

int onvif_preview::drawRect(const DevShape &rect, int lineWidth)
{
    KXPlayHandle player = m_player;
    if (m_open && player) {
        const KXPlayRectF r{rect.a, rect.b, rect.c, rect.d};
        KXPlayDrawRect(player, &r, lineWidth);
    }
    return kVendorOk;
}
