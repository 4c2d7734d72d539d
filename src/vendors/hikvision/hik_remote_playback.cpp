#include "vendors/hikvision/hik_jobs.h"
#include "vendors/vendor_job_steps.h"

#include "base/date_time.h"

#include <QDebug>

#include <cstdio>
#include <cstring>

namespace {

bool readTime(const std::string &text, HikTime *out)
{
    kxbase::CivilTime t;
    if (text.empty() || !kxbase::parseDateTimeText(text, t))
        return false;
    *out = HikTime{uint32_t(t.year), uint32_t(t.month),  uint32_t(t.day),
                   uint32_t(t.hour), uint32_t(t.minute), uint32_t(t.second)};
    return true;
}

// Speed words: the control that steps the speed and how many steps from normal speed.
struct SpeedWord {
    const char *word;
    uint32_t code;
    int steps;
};
const SpeedWord kSpeedWords[] = {
    {"normal", HIK_PLAY_NORMAL, 1},        {"pause", HIK_PLAY_PAUSE, 1},
    {"single frame", HIK_PLAY_FRAME, 1},   {"2 times slower", HIK_PLAY_SLOW, 1},
    {"4 times slower", HIK_PLAY_SLOW, 2},  {"8 times slower", HIK_PLAY_SLOW, 3},
    {"16 times slower", HIK_PLAY_SLOW, 4}, {"2 times faster", HIK_PLAY_FAST, 1},
    {"4 times faster", HIK_PLAY_FAST, 2},  {"8 times faster", HIK_PLAY_FAST, 3},
    {"16 times faster", HIK_PLAY_FAST, 4},
};

}  // namespace

hik_remote_playback::~hik_remote_playback()
{
    m_playing = false;
    if (m_handle >= 0)
        NET_DVR_StopPlayBack(m_handle);
}

int hik_remote_playback::startByTime(const HikPlaybackCondition &condition)
{
    m_handle = NET_DVR_PlayBackByTime_V40(m_loginId, &condition);
    return startOpened();
}

int hik_remote_playback::startOpened()
{
    if (m_handle < 0)
        return kVendorFail;
    if (!NET_DVR_PlayBackControl_V40(m_handle, HIK_PLAY_START, nullptr, 0, nullptr, nullptr)) {
        stop();
        return kVendorFail;
    }
    m_playing = true;
    return kVendorOk;
}

int hik_remote_playback::open(const VendorStreamParams &params)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    m_channel = connection()->device().sdkChannel(uint32_t(kxwrap::json_int(request, "channel")));
    m_window = params.window;
    const std::string recordName = kxwrap::json_text(request, "record name");
    if (!recordName.empty()) {
        m_handle = NET_DVR_PlayBackByName(m_loginId, recordName.c_str(), m_window);
        return startOpened();
    }
    m_callback = params.statusCallback;
    m_session = params.user;
    m_streamType = hikStreamType(kxwrap::json_text(request, "stream type"));
    std::memset(&m_condition, 0, sizeof m_condition);
    m_condition.size = sizeof m_condition;
    m_condition.stream.size = sizeof m_condition.stream;
    m_condition.stream.channel = m_channel;
    m_condition.window = m_window;
    m_condition.streamType = uint8_t(m_streamType);
    if (!readTime(kxwrap::json_text(request, "begin time"), &m_condition.begin) ||
        !readTime(kxwrap::json_text(request, "end time"), &m_condition.end))
        return kVendorFail;
    m_end = m_condition.end;
    m_byTime = true;
    return startByTime(m_condition);
}

int hik_remote_playback::stop()
{
    m_playing = false;
    if (m_handle < 0)
        return kVendorFail;
    const int32_t stopped = NET_DVR_StopPlayBack(m_handle);
    m_handle = -1;
    return stopped ? kVendorOk : kVendorFail;
}

// A seek plays anew from the time to the end of the last by-time open. A playback opened by file
// name has no such span: its seek is refused and it keeps playing.
int hik_remote_playback::seekToTime(const char *time)
{
    if (!m_playing || m_handle < 0) {
        stop();
        return kVendorFail;
    }
    if (!m_byTime)
        return kVendorFail;
    stop();
    HikPlaybackCondition condition = m_condition;
    condition.stream.channel = m_channel;
    condition.streamType = uint8_t(m_streamType);
    condition.end = m_end;
    if (!time || !readTime(time, &condition.begin))
        return kVendorFail;
    return startByTime(condition);
}

// Speeds are absolute: every speed word starts from normal speed, so the same word always gives the
// same speed, whatever came before.
int hik_remote_playback::playControl(const char *json)
{
    if (m_handle < 0)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string word = kxwrap::json_text(request, "operation type");
    if (word.empty())
        return kVendorOk;
    const SpeedWord *speed = nullptr;
    for (const SpeedWord &w : kSpeedWords)
        speed = word == w.word ? &w : speed;
    if (!speed)
        return kVendorFail;
    qDebug() << "play_mode:" << speed->code << "lastplay:" << m_lastMode.c_str() << "times:" << speed->steps;
    const bool stepped = speed->code == HIK_PLAY_FAST || speed->code == HIK_PLAY_SLOW;
    if (stepped && !NET_DVR_PlayBackControl_V40(m_handle, HIK_PLAY_NORMAL, nullptr, 0, nullptr, nullptr))
        return kVendorFail;
    for (int i = 0; i < speed->steps; ++i) {
        if (!NET_DVR_PlayBackControl_V40(m_handle, speed->code, nullptr, 0, nullptr, nullptr)) {
            NET_DVR_GetLastError();
            return kVendorFail;
        }
    }
    m_lastMode = word;
    return kVendorOk;
}

int hik_remote_playback::openSound()
{
    return vendors::switchSound(m_playing && m_handle >= 0, m_sound, true, [&] {
        return NET_DVR_PlayBackControl_V40(m_handle, HIK_PLAY_SOUND_ON, nullptr, 0, nullptr, nullptr) != 0;
    });
}

int hik_remote_playback::closeSound()
{
    return vendors::switchSound(m_playing && m_handle >= 0, m_sound, false, [&] {
        return NET_DVR_PlayBackControl_V40(m_handle, HIK_PLAY_SOUND_OFF, nullptr, 0, nullptr, nullptr) != 0;
    });
}

int hik_remote_playback::setVolume(int volume)
{
    if (!m_playing || m_handle < 0 || !m_sound || volume < 0 || volume > 100)
        return kVendorFail;
    return NET_DVR_PlayBackControl(m_handle, HIK_PLAY_SET_VOLUME, uint32_t(volume) * 65535 / 100, nullptr)
               ? kVendorOk
               : kVendorFail;
}

int hik_remote_playback::switchStream(const char *json)
{
    if (m_handle < 0)
        return kVendorFail;
    // Only a by-time playback has a kept record to restart with.
    if (!m_byTime)
        return kVendorFail;
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    m_condition.streamType = uint8_t(hikStreamType(kxwrap::json_text(request, "stream type")));
    return startByTime(m_condition);
}

int hik_remote_playback::capturePicture(const char *json)
{
    return vendors::capturePicture(m_handle >= 0, json,
                                   [&](const std::string &name) { return hikWriteJpeg(m_handle, name); });
}

int hik_remote_playback::currentPlayTimeText(char *buffer, int size)
{
    HikTime t{};
    if (m_handle < 0 || !buffer || size < 20 || !NET_DVR_GetPlayBackOsdTime(m_handle, &t))
        return kVendorFail;
    std::snprintf(buffer, size_t(size), "%04d-%02d-%02d %02d:%02d:%02d", int(t.year), int(t.month),
                  int(t.day), int(t.hour), int(t.minute), int(t.second));
    return kVendorOk;
}
