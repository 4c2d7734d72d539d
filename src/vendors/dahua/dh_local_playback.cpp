#include "vendors/dahua/dh_jobs.h"
#include "vendors/vendor_job_steps.h"

#include "files/media_file_names.h"

#include <QDateTime>
#include <QDebug>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

dh_local_playback::dh_local_playback() : dh_base_instance(nullptr) {}

dh_local_playback::~dh_local_playback()
{
    dh_local_playback::stop();
}

bool dh_local_playback::playOnPort(const std::string &path)
{
    m_open = DhPlaySetFileEndCallback(m_port, &dh_local_playback::onFileEnd, this) &&
             DhPlayOpenFile(m_port, path.c_str()) && DhPlayPlay(m_port, m_window);
    return m_open;
}

void dh_local_playback::releasePort()
{
    m_open = false;
    if (m_port < 0)
        return;
    // Synchronous: once these return, the port's file-end callback runs no more.
    DhPlayStop(m_port);
    DhPlayCloseFile(m_port);
    DhPlayReleasePort(m_port);
    m_port = -1;
}

int dh_local_playback::open(const VendorLocalParams &params)
{
    stop();
    if (!DhPlayGetFreePort(&m_port)) {
        m_port = -1;
        return kVendorFail;
    }
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    m_window = params.window;
    m_files.reset(params.statusCallback, params.user);
    const std::string fileName = kxwrap::json_text(request, "file name");
    if (!fileName.empty())
        return playOnPort(fileName) ? kVendorOk : kVendorFail;
    for (const vendors::LocalFileList::Entry &entry : vendors::LocalFileList::parse(request["file list"])) {
        m_files.add(entry, !m_open);
        if (!m_open && playOnPort(entry.path))
            m_baseTime = entry.begin;
    }
    return m_open ? kVendorOk : kVendorFail;
}

int dh_local_playback::stop()
{
    // The receiver goes first: a file end racing with the release reports nothing. The files stay
    // until the job is destroyed.
    m_files.detach();
    m_baseTime = 0;
    m_open = false;
    if (m_port < 0)
        return kVendorFail;
    releasePort();
    return kVendorOk;
}

bool dh_local_playback::openCurrentFile()
{
    // The player's sound goes off for the change of file; releasing the port alone ends the sound of
    // a stopped job, as the sound plays on the port's own player.
    if (m_port >= 0 && m_sound)
        DhPlayStopSound();
    releasePort();
    if (!DhPlayGetFreePort(&m_port)) {
        m_port = -1;
        return false;
    }
    vendors::LocalFileList::Entry entry;
    if (!m_files.current(entry) || !playOnPort(entry.path))
        return false;
    m_baseTime = entry.begin;
    return true;
}

void dh_local_playback::onFileEnd(int32_t, void *user)
{
    const int32_t ended = static_cast<dh_local_playback *>(user)->m_files.reportFileEnd();
    if (ended >= 0)
        qDebug() << "file end:" << ended;
}

// The speed and sound of the previous file apply to the new one, which starts playing.
void dh_local_playback::reapply()
{
    if (!m_speedWord.empty()) {
        const std::string word = m_speedWord;
        applyWord(word);
    }
    if (m_sound)
        DhPlayPlaySound(m_port);
}

bool dh_local_playback::reopenLocalFile()
{
    m_files.advance();
    openCurrentFile();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reapply();
    return false;
}

bool dh_local_playback::seekInList(int64_t t)
{
    int64_t offsetMs = 0;
    bool current = false;
    if (m_files.seek(t, offsetMs, current) < 0)
        return false;
    if (current) {
        const int32_t res = DhPlaySetPlayedTime(m_port, uint32_t(offsetMs));
        qDebug() << "seek same file time res:" << res;
        return res == 1;
    }
    if (!openCurrentFile())
        return false;
    int32_t res = 0;
    for (int i = 0; i < 21 && res == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        res = DhPlaySetPlayedTime(m_port, uint32_t(offsetMs));
    }
    if (res == 0)
        return false;
    qDebug() << "seek new file time res:" << res;
    reapply();
    return true;
}

int dh_local_playback::seekToTime(const char *text)
{
    if (!m_open || m_port < 0 || !text)
        return kVendorFail;
    const std::string s(text);
    if (s.find('-') == std::string::npos)
        return DhPlaySetPlayedTime(m_port, uint32_t(std::strtoul(text, nullptr, 10) * 1000)) ? kVendorOk
                                                                                             : kVendorFail;
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(s), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid())
        return kVendorFail;
    return seekInList(dateTimeToMicroseconds(time)) ? kVendorOk : kVendorFail;
}

// Speeds are absolute: a speed word plays at normal speed first, then steps, so it means the same
// after any other. Only speed words are remembered: the same speed word again does nothing, also
// after "pause" or a single frame (the playback stays paused). "normal" forgets the speed, so the
// next file plays at normal speed and a speed chosen after it applies.
int dh_local_playback::applyWord(const std::string &word)
{
    bool ok = false;
    if (word == "normal") {
        ok = DhPlayPlay(m_port, m_window);
    } else if (word == "pause") {
        ok = DhPlayPause(m_port, 1);
    } else if (word == "single frame") {
        ok = DhPlayOneByOne(m_port);
    } else if (const int steps = dhSpeedSteps(word)) {
        ok = DhPlayPlay(m_port, m_window);
        for (int i = 0; ok && i < std::abs(steps); ++i)
            ok = steps > 0 ? DhPlayFast(m_port) : DhPlaySlow(m_port);
    } else {
        return kVendorFail;
    }
    if (!ok)
        return kVendorFail;
    if (word == "normal")
        m_speedWord.clear();
    else if (dhSpeedSteps(word) != 0)
        m_speedWord = word;
    return kVendorOk;
}

int dh_local_playback::playControl(const char *json)
{
    if (!m_open || m_port < 0)
        return kVendorFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string word = kxwrap::json_text(request, "operation type");
    if (!m_speedWord.empty() && word == m_speedWord)
        return kVendorOk;
    return applyWord(word);
}

int dh_local_playback::openSound()
{
    return vendors::switchSound(m_open && m_port >= 0, m_sound, true,
                                [&] { return DhPlayPlaySound(m_port) != 0; });
}

int dh_local_playback::closeSound()
{
    return vendors::switchSound(m_open && m_port >= 0, m_sound, false,
                                [&] { return DhPlayStopSound() != 0; });
}

int dh_local_playback::setVolume(int volume)
{
    if (!m_open || !m_sound || m_port < 0)
        return kVendorFail;
    return DhPlaySetVolume(m_port, volume) ? kVendorOk : kVendorFail;
}

int dh_local_playback::capturePicture(const char *json)
{
    return vendors::capturePicture(m_port >= 0, json, [&](const std::string &name) {
        return DhPlayCapturePicture(m_port, name.c_str(), dhPictureFormat(name)) ? kVendorOk : kVendorFail;
    });
}

int dh_local_playback::currentPlayTimeText(char *buffer, int size)
{
    if (m_port < 0 || !buffer || size <= 0)
        return kVendorFail;
    const uint32_t played = DhPlayGetPlayedTime(m_port);
    if (played == 0)
        return kVendorFail;
    const bool single = m_files.empty();
    std::memset(buffer, 0, size_t(size));
    if (single) {
        std::snprintf(buffer, size_t(size), "%u", played / 1000);
        return kVendorOk;
    }
    const QString text = microsecondsToDateTime(m_baseTime + int64_t(played) * 1000)
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    std::snprintf(buffer, size_t(size), "%s", text.toUtf8().constData());
    return kVendorOk;
}

int dh_local_playback::currentPlayTimeSeconds()
{
    return m_port < 0 ? 0 : int(DhPlayGetPlayedTime(m_port));
}
