#include "vendors/hikvision/hik_jobs.h"
#include "vendors/vendor_job_steps.h"

#include <QDebug>
#include <QFile>

#include <cstring>
#include <vector>

int hikStreamType(const std::string &word, int mobileCode)
{
    if (word == "sub stream")
        return 1;
    if (word == "mobile stream")
        return mobileCode;
    return 0;
}

int hikWriteJpeg(int32_t port, const std::string &path)
{
    constexpr uint32_t kBufferSize = 2097152;
    std::vector<uint8_t> buffer(kBufferSize, 0);
    uint32_t size = 0;
    if (!PlayM4_GetJPEG(port, buffer.data(), kBufferSize, &size) || size > kBufferSize)
        return kVendorFail;
    // A picture that was not written is a failure.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(buffer.data()), qint64(size)) != qint64(size))
        return kVendorFail;
    return kVendorOk;
}

hik_preview::~hik_preview()
{
    hik_preview::stop();
}

int hik_preview::open(const VendorStreamParams &params)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    int streamType = hikStreamType(kxwrap::json_text(request, "stream type"), -1);
    if (streamType < 0)
        return kVendorFail;
    if (!NET_DVR_SetCapturePictureMode(1))
        return kVendorFail;
    hik_device &device = connection()->device();
    m_info.channel = device.sdkChannel(kxwrap::json_uint(request, "channel"));
    if (m_info.channel > 32) {
        if (kxwrap::json_int(request, "play mode") == 4096)
            streamType = device.supportsSubStreamRecord(m_loginId, m_info.channel) ? 1 : 0;
        else if (streamType == 1 && !device.supportsSubStreamRecord(m_loginId, m_info.channel))
            return kVendorFail;
    }
    m_info.streamType = streamType;
    m_info.window = params.window;
    m_info.displayBuffers = params.window ? 4 : 0;
    m_status = params.statusCallback;
    m_statusUser = params.user;
    m_handle = NET_DVR_RealPlay_V40(m_loginId, &m_info, m_status ? &hik_preview::onRealData : nullptr, this);
    m_playing = m_handle != -1;
    return m_playing ? kVendorOk : kVendorFail;
}

// Runs on the library's stream thread; a stop of the stream waits for it.
void hik_preview::onRealData(int32_t, uint32_t kind, uint8_t *, uint32_t, void *user)
{
    auto *self = static_cast<hik_preview *>(user);
    if (kind == HIK_REALDATA_SYSHEAD && self->m_status)
        self->m_status("{\"status\":\"network frame arrieved\"}", self->m_statusUser);
}

int hik_preview::stop()
{
    if (m_handle >= 0) {
        NET_DVR_StopRealPlay(m_handle);
        m_handle = -1;
    }
    return kVendorOk;
}

int hik_preview::openSound()
{
    return vendors::switchSound(m_playing && m_handle >= 0, m_sound, true,
                                [&] { return NET_DVR_OpenSound(m_handle) != 0; });
}

int hik_preview::closeSound()
{
    return vendors::switchSound(m_playing && m_handle >= 0, m_sound, false,
                                [&] { return NET_DVR_CloseSound() != 0; });
}

int hik_preview::switchStream(const char *json)
{
    if (m_handle < 0)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const int streamType = hikStreamType(kxwrap::json_text(request, "stream type"));
    if (streamType == m_info.streamType)
        return kVendorOk;
    m_info.streamType = streamType;
    stop();
    m_handle = NET_DVR_RealPlay_V40(m_loginId, &m_info, m_status ? &hik_preview::onRealData : nullptr, this);
    if (m_handle == -1) {
        qDebug() << "play err:" << NET_DVR_GetLastError();
        return kVendorFail;
    }
    return kVendorOk;
}

int hik_stream_job::startLocalRecord(const char *json)
{
    if (m_recording)
        stopLocalRecord();
    return vendors::startLocalRecord(m_handle >= 0, json, m_recording, [&](const std::string &name) {
        return NET_DVR_SaveRealData(m_handle, name.c_str()) != 0;
    });
}

int hik_stream_job::stopLocalRecord()
{
    return vendors::stopLocalRecord(m_handle >= 0, m_recording,
                                    [&] { return NET_DVR_StopSaveRealData(m_handle) != 0; });
}

int hik_preview::capturePicture(const char *json)
{
    return vendors::capturePicture(m_handle >= 0, json, [&](const std::string &name) {
        return NET_DVR_CapturePicture(m_handle, name.c_str()) ? kVendorOk : kVendorFail;
    });
}
