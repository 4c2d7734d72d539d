#include "vendors/hikvision/hik_jobs.h"
#include "vendors/vendor_job_steps.h"

#include "files/media_file_names.h"

#include <QDateTime>
#include <QDebug>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

struct LocalSpeed {
    const char *word;
    int steps;  // 0: normal, pause or single frame; otherwise speed steps from normal
};
const LocalSpeed kLocalSpeeds[] = {
    {"normal", 0},          {"pause", 0},           {"single frame", 0},     {"2 times slower", -1},
    {"4 times slower", -2}, {"8 times slower", -3}, {"16 times slower", -4}, {"2 times faster", 1},
    {"4 times faster", 2},  {"8 times faster", 3},  {"16 times faster", 4},
};

}  // namespace

hik_local_playback::hik_local_playback() : hik_base_instance(nullptr) {}

hik_local_playback::~hik_local_playback()
{
    hik_local_playback::stop();
}

bool hik_local_playback::openOnPort(const std::string &path)
{
    if (!PlayM4_SetFileEndCallback(m_port, &hik_local_playback::onFileEnd, this))
        return false;
    m_playing = PlayM4_OpenFile(m_port, path.c_str()) && PlayM4_Play(m_port, m_window);
    return m_playing;
}

void hik_local_playback::closePort()
{
    m_playing = false;
    if (m_port < 0)
        return;
    // Synchronous: once these return, the port's file-end callback runs no more.
    PlayM4_Stop(m_port);
    PlayM4_CloseFile(m_port);
    PlayM4_FreePort(m_port);
    m_port = -1;
}

int hik_local_playback::open(const VendorLocalParams &params)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    if (!PlayM4_GetPort(&m_port))
        return kVendorFail;
    m_window = params.window;
    m_files.reset(params.statusCallback, params.user);
    const std::string fileName = kxwrap::json_text(request, "file name");
    if (!fileName.empty()) {
        if (openOnPort(fileName))
            return kVendorOk;
        stop();
        return kVendorFail;
    }
    for (const vendors::LocalFileList::Entry &entry : vendors::LocalFileList::parse(request["file list"])) {
        m_files.add(entry, !m_playing);
        if (!m_playing)
            openOnPort(entry.path);
    }
    return kVendorOk;
}

int hik_local_playback::stop()
{
    closePort();
    m_files.reset();
    return kVendorOk;
}

bool hik_local_playback::openCurrentFile()
{
    closePort();
    if (!PlayM4_GetPort(&m_port)) {
        m_port = -1;
        return false;
    }
    vendors::LocalFileList::Entry entry;
    return m_files.current(entry) && openOnPort(entry.path);
}

void hik_local_playback::onFileEnd(int32_t, void *user)
{
    static_cast<hik_local_playback *>(user)->m_files.reportFileEnd();
}

// The speed word and sound of the previous file apply to the new one.
void hik_local_playback::reapply()
{
    if (!m_lastSpeed.empty() && m_lastSpeed != "normal")
        applySpeed(m_lastSpeed);
    if (m_sound)
        PlayM4_PlaySoundShare(m_port);
}

bool hik_local_playback::reopenLocalFile()
{
    m_files.advance();
    openCurrentFile();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reapply();
    return false;
}

int hik_local_playback::seekToTime(const char *text)
{
    if (!m_playing || m_port < 0 || !text)
        return kVendorFail;
    const std::string s(text);
    if (s.find('-') == std::string::npos)
        return PlayM4_SetPlayedTimeEx(m_port, uint32_t(std::atoll(text) * 1000)) ? kVendorOk : kVendorFail;
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(s), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid())
        return kVendorFail;
    int64_t offsetMs = 0;
    bool current = false;
    if (m_files.seek(dateTimeToMicroseconds(time), offsetMs, current) < 0)
        return kVendorFail;
    if (current)
        return PlayM4_SetPlayedTimeEx(m_port, uint32_t(offsetMs)) == 1 ? kVendorOk : kVendorFail;
    if (!openCurrentFile())
        return kVendorFail;
    bool placed = false;
    for (int i = 0; i < 21 && !placed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        placed = PlayM4_SetPlayedTimeEx(m_port, uint32_t(offsetMs));
    }
    if (!placed)
        return kVendorFail;
    reapply();
    return kVendorOk;
}

// Speeds are absolute: a speed word starts from normal speed, so it means the same after any other.
int hik_local_playback::applySpeed(const std::string &word)
{
    const LocalSpeed *speed = nullptr;
    for (const LocalSpeed &s : kLocalSpeeds)
        speed = word == s.word ? &s : speed;
    if (!speed)
        return kVendorFail;
    if (word == "pause") {
        PlayM4_Pause(m_port, 1);
    } else if (word == "single frame") {
        PlayM4_OneByOne(m_port);
    } else {
        PlayM4_Play(m_port, m_window);
        for (int i = 0; i < std::abs(speed->steps); ++i) {
            if (!(speed->steps > 0 ? PlayM4_Fast(m_port) : PlayM4_Slow(m_port)))
                return kVendorFail;
        }
    }
    m_lastSpeed = word;
    return kVendorOk;
}

int hik_local_playback::playControl(const char *json)
{
    if (!m_playing || m_port < 0)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    return applySpeed(kxwrap::json_text(request, "operation type"));
}

int hik_local_playback::openSound()
{
    return vendors::switchSound(m_playing && m_port >= 0, m_sound, true,
                                [&] { return PlayM4_PlaySoundShare(m_port) != 0; });
}

int hik_local_playback::closeSound()
{
    return vendors::switchSound(m_playing && m_port >= 0, m_sound, false,
                                [&] { return PlayM4_StopSoundShare(m_port) != 0; });
}

int hik_local_playback::capturePicture(const char *json)
{
    return vendors::capturePicture(m_port >= 0, json,
                                   [&](const std::string &name) { return hikWriteJpeg(m_port, name); });
}

int hik_local_playback::currentPlayTimeText(char *buffer, int size)
{
    if (m_port < 0 || !buffer || size <= 0)
        return kVendorFail;
    if (m_files.empty()) {
        const uint32_t played = PlayM4_GetPlayedTimeEx(m_port);
        if (played == 0)
            return kVendorFail;
        std::memset(buffer, 0, size_t(size));
        std::snprintf(buffer, size_t(size), "%u", played / 1000);
        return kVendorOk;
    }
    // The file's begin on the list (the time line's) and the time played into it, as the Dahua pane
    // counts: the clock stamped in the frames is the recording machine's for a file recorded here and
    // the device's for a downloaded one, and read as the device's it put a file recorded here off by
    // the machine's distance from UTC.
    vendors::LocalFileList::Entry entry;
    const uint32_t played = PlayM4_GetPlayedTimeEx(m_port);
    if (size < 20 || played == 0 || !m_files.current(entry))
        return kVendorFail;
    const QString text = microsecondsToDateTime(entry.begin + int64_t(played) * 1000)
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    std::memset(buffer, 0, size_t(size));
    std::snprintf(buffer, size_t(size), "%s", text.toUtf8().constData());
    return kVendorOk;
}
