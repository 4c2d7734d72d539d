#include "vendors/dahua/dh_jobs.h"
#include "vendors/vendor_job_steps.h"

#include <QDebug>

namespace {

// Real-play type of a "stream type" word: main 2, sub 3; -1 for the mobile stream, which the
// device does not offer; fallback for any other word.
int32_t dhPlayType(const Json::Value &request, int32_t fallback)
{
    const std::string word = kxwrap::json_text(request, "stream type");
    if (word == "main stream")
        return DH_PLAY_MAIN;
    if (word == "sub stream")
        return DH_PLAY_SUB;
    if (word == "mobile stream")
        return -1;
    return fallback;
}

}  // namespace

int32_t dhPictureFormat(const std::string &name)
{
    return name.find(".BMP") != std::string::npos || name.find(".bmp") != std::string::npos ? DH_PICTURE_BMP
                                                                                            : DH_PICTURE_JPEG;
}

int dh_stream_job::openSound()
{
    return vendors::switchSound(m_open && m_handle != 0, m_sound, true,
                                [&] { return DhNetOpenSound(m_handle) != 0; });
}

int dh_stream_job::closeSound()
{
    return vendors::switchSound(m_open && m_handle != 0, m_sound, false,
                                [&] { return DhNetCloseSound() != 0; });
}

int dh_stream_job::startLocalRecord(const char *json)
{
    if (m_recording)
        stopLocalRecord();
    return vendors::startLocalRecord(m_handle != 0, json, m_recording, [&](const std::string &name) {
        if (DhNetSaveRealData(m_handle, name.c_str()))
            return true;
        qDebug() << "dh save real data error:" << DhNetGetLastError();
        return false;
    });
}

int dh_stream_job::stopLocalRecord()
{
    return vendors::stopLocalRecord(m_handle != 0, m_recording, [&] {
        if (DhNetStopSaveRealData(m_handle))
            return true;
        DhNetGetLastError();
        return false;
    });
}

int dh_stream_job::capturePicture(const char *json)
{
    return vendors::capturePicture(m_handle != 0, json, [&](const std::string &name) {
        return DhNetCapturePicture(m_handle, name.c_str(), dhPictureFormat(name)) ? kVendorOk : kVendorFail;
    });
}

dh_preview::~dh_preview()
{
    if (m_handle != 0)
        dh_preview::stop();
}

int dh_preview::open(const VendorStreamParams &params)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    const int32_t type = dhPlayType(request, DH_PLAY_MAIN);
    if (type < 0)
        return kVendorFail;
    m_channel = kxwrap::json_int(request, "channel");
    m_window = params.window;
    m_type = type;
    m_status = params.statusCallback;
    m_statusUser = params.user;
    DhNetGetLastError();
    m_handle = realPlay();
    DhNetGetLastError();
    if (m_handle == 0)
        return kVendorFail;
    m_open = true;
    return kVendorOk;
}

int64_t dh_preview::realPlay()
{
    return DhNetRealPlay(connection()->loginHandle(), m_channel, m_window, m_type,
                         m_status ? &dh_preview::onData : nullptr, this);
}

// Runs on the library's stream thread; a stop of the stream waits for it.
int32_t dh_preview::onData(int64_t, uint32_t kind, const uint8_t *, uint32_t, void *user)
{
    auto *self = static_cast<dh_preview *>(user);
    if (kind == DH_DATA_HEAD && self->m_status)
        self->m_status("{\"status\":\"network frame arrieved\"}", self->m_statusUser);
    return 1;
}

int dh_preview::stop()
{
    if (m_handle == 0)
        return kVendorFail;
    // A recording ends with its stream, its file closed first.
    if (m_recording) {
        m_recording = false;
        DhNetStopSaveRealData(m_handle);
    }
    if (!DhNetStopRealPlay(m_handle))
        return kVendorFail;
    m_handle = 0;
    return kVendorOk;
}

// The new stream keeps the sound of the old one; a local recording of the old stream is closed
// (its file keeps what was written) rather than started anew over the same file.
int dh_preview::switchStream(const char *json)
{
    if (m_handle == 0)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const int32_t type = dhPlayType(request, 0);
    if (type < 0)
        return kVendorFail;
    if (type == m_type)
        return kVendorOk;
    m_type = type;
    stop();
    DhNetGetLastError();
    m_handle = realPlay();
    DhNetGetLastError();
    if (m_handle == 0)
        return kVendorFail;
    if (m_sound && !DhNetOpenSound(m_handle))
        m_sound = false;
    return kVendorOk;
}
