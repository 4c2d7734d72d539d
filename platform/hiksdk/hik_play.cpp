// The shared handle table and the player functions (PlayM4_*) of the Hikvision stand-ins. A file
// port plays our record files through our own player (kxplay.h); live streams and remote playbacks
// of the network functions stand in the same table, so the player functions reach their pictures.

#include "hik_engine.h"

#include "base/date_time.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace hikimpl {

namespace {

struct Table {
    std::mutex mutex;
    std::shared_ptr<Entry> entries[kHikPlayMaxPorts];
};

Table &table()
{
    static Table t;
    return t;
}

// A port of the player: one record file played into a window.
class FilePort : public Entry {
public:
    ~FilePort() override { stop(); }
    void stop() override { closeFile(); }
    KXPlayHandle player() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_player;
    }

    void setEndCallback(HikFileEndCallback callback, void *user, int32_t port)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = callback;
        m_user = user;
        m_port = port;
    }
    bool openFile(const char *path)
    {
        closeFile();
        if (!path || !QFile::exists(QString::fromUtf8(path)))
            return false;
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        if (!player)
            return false;
        uint64_t begin = 0, end = 0;
        if (KXPlayOpenPlayFile(player, path) != KXPLAY_OK ||
            KXPlayGetPlayFileTimeRange(player, &begin, &end) != KXPLAY_OK) {
            KXPlayDestroyPlayInstance(player);
            return false;
        }
        KXPlaySetCallbackMessageEx(player, &FilePort::onMessage, this);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_player = player;
        m_beginUs = begin;
        m_endUs = end;
        m_playing = false;
        m_step = 0;
        return true;
    }
    void closeFile()
    {
        KXPlayHandle player = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(player, m_player);
            m_playing = false;
        }
        // Synchronous: once it returns no message of the player runs.
        if (player)
            KXPlayDestroyPlayInstance(player);
    }
    bool play(uintptr_t window)
    {
        KXPlayHandle player = nullptr;
        bool playing = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            player = m_player;
            playing = m_playing;
            m_step = 0;
        }
        if (!player)
            return false;
        if (playing)
            return KXPlaySetPlayMode(player, KXPLAY_MODE_NORMAL, 0) == KXPLAY_OK;
        if (window)
            KXPlaySetPlayWnd(player, window);
        const bool started = KXPlayStartPlay(player) == KXPLAY_OK;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playing = started && m_player == player;
        return m_playing;
    }
    bool stopPlay()
    {
        KXPlayHandle player = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            player = m_player;
            m_playing = false;
        }
        return player && KXPlayStopPlay(player) == KXPLAY_OK;
    }
    bool mode(int mode)
    {
        KXPlayHandle player = playingPlayer();
        return player && KXPlaySetPlayMode(player, mode, 0) == KXPLAY_OK;
    }
    bool pause(bool on)
    {
        KXPlayHandle player = playingPlayer();
        return player && KXPlaySetPlayMode(player, on ? KXPLAY_MODE_PAUSE : playModeOfStep(speedStep()), 0) ==
                             KXPLAY_OK;
    }
    bool stepSpeed(int delta)
    {
        KXPlayHandle player = playingPlayer();
        const int step = speedStep() + delta;
        if (!player || step < -4 || step > 4 ||
            KXPlaySetPlayMode(player, playModeOfStep(step), 0) != KXPLAY_OK)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step;
        return true;
    }
    int speedStep() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_step;
    }
    bool seek(uint32_t ms)
    {
        KXPlayHandle player = nullptr;
        uint64_t target = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            player = m_player;
            target = m_beginUs + uint64_t(ms) * 1000;
            if (target > m_endUs)
                return false;
        }
        return player && KXPlaySetCurPlayedTimeEX(player, target) == KXPLAY_OK;
    }
    // Microseconds since the epoch of the picture shown, or 0.
    uint64_t shownUs() const
    {
        KXPlayHandle p = player();
        return p ? KXPlayGetPlayedTime(p) : 0;
    }
    uint32_t playedMs() const
    {
        const uint64_t shown = shownUs();
        std::lock_guard<std::mutex> lock(m_mutex);
        return shown > m_beginUs ? uint32_t((shown - m_beginUs) / 1000) : 0;
    }
    uint32_t fileMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_endUs > m_beginUs ? uint32_t((m_endUs - m_beginUs) / 1000) : 0;
    }

private:
    KXPlayHandle playingPlayer() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_playing ? m_player : nullptr;
    }
    static void onMessage(int message, void *context)
    {
        if (message != KXPLAY_MSG_FILE_END)
            return;
        auto *self = static_cast<FilePort *>(context);
        HikFileEndCallback callback = nullptr;
        void *user = nullptr;
        int32_t port = -1;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            callback = self->m_callback;
            user = self->m_user;
            port = self->m_port;
        }
        if (callback)
            callback(port, user);
    }

    mutable std::mutex m_mutex;
    KXPlayHandle m_player = nullptr;
    HikFileEndCallback m_callback = nullptr;
    void *m_user = nullptr;
    int32_t m_port = -1;
    uint64_t m_beginUs = 0;
    uint64_t m_endUs = 0;
    bool m_playing = false;
    int m_step = 0;
};

std::shared_ptr<FilePort> filePort(int32_t port)
{
    std::shared_ptr<FilePort> p = entryAs<FilePort>(port);
    setLastError(p ? HIK_ERR_NONE : HIK_ERR_PARAMETER);
    return p;
}

int32_t answer(bool ok)
{
    return ok ? HIK_TRUE : HIK_FALSE;
}

}  // namespace

int32_t addEntry(const std::shared_ptr<Entry> &entry)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (int32_t i = 0; i < kHikPlayMaxPorts; ++i) {
        if (!t.entries[i]) {
            t.entries[i] = entry;
            return i;
        }
    }
    return -1;
}

std::shared_ptr<Entry> entry(int32_t handle)
{
    if (handle < 0 || handle >= kHikPlayMaxPorts)
        return nullptr;
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.entries[handle];
}

bool removeEntry(int32_t handle)
{
    if (handle < 0 || handle >= kHikPlayMaxPorts)
        return false;
    std::shared_ptr<Entry> e;
    {
        Table &t = table();
        std::lock_guard<std::mutex> lock(t.mutex);
        e = std::move(t.entries[handle]);
    }
    if (!e)
        return false;
    e->stop();
    return true;
}

int64_t timeMs(const HikTime &t, bool *ok)
{
    kxbase::CivilTime c;
    c.year = int(t.year);
    c.month = int(t.month);
    c.day = int(t.day);
    c.hour = int(t.hour);
    c.minute = int(t.minute);
    c.second = int(t.second);
    *ok = t.year < 10000 && kxbase::civilTimeValid(c);
    return *ok ? kxbase::secondsSinceEpoch(c) * 1000 : 0;
}

HikTime hikTime(int64_t ms)
{
    const kxbase::CivilTime c = kxbase::civilFromSeconds(ms / 1000);
    return HikTime{uint32_t(c.year), uint32_t(c.month),  uint32_t(c.day),
                   uint32_t(c.hour), uint32_t(c.minute), uint32_t(c.second)};
}

int playModeOfStep(int step)
{
    static const int kModes[9] = {KXPLAY_MODE_SLOW16, KXPLAY_MODE_SLOW8,  KXPLAY_MODE_SLOW4,
                                  KXPLAY_MODE_SLOW2,  KXPLAY_MODE_NORMAL, KXPLAY_MODE_FAST2,
                                  KXPLAY_MODE_FAST4,  KXPLAY_MODE_FAST8,  KXPLAY_MODE_FAST16};
    return kModes[std::clamp(step, -4, 4) + 4];
}

}  // namespace hikimpl

using namespace hikimpl;

uint32_t PlayM4_GetSdkVersion()
{
    return 0x07030000U;
}

int32_t PlayM4_GetPort(int32_t *port)
{
    if (!port)
        return HIK_FALSE;
    *port = addEntry(std::make_shared<FilePort>());
    return answer(*port >= 0);
}

int32_t PlayM4_FreePort(int32_t port)
{
    return answer(filePort(port) && removeEntry(port));
}

int32_t PlayM4_SetFileEndCallback(int32_t port, HikFileEndCallback callback, void *user)
{
    auto p = filePort(port);
    if (p)
        p->setEndCallback(callback, user, port);
    return answer(bool(p));
}

int32_t PlayM4_OpenFile(int32_t port, const char *path)
{
    auto p = filePort(port);
    return answer(p && p->openFile(path));
}

int32_t PlayM4_CloseFile(int32_t port)
{
    auto p = filePort(port);
    if (p)
        p->closeFile();
    return answer(bool(p));
}

int32_t PlayM4_Play(int32_t port, uintptr_t window)
{
    auto p = filePort(port);
    return answer(p && p->play(window));
}

int32_t PlayM4_Stop(int32_t port)
{
    auto p = filePort(port);
    return answer(p && p->stopPlay());
}

int32_t PlayM4_Pause(int32_t port, uint32_t pause)
{
    auto p = filePort(port);
    return answer(p && p->pause(pause != 0));
}

int32_t PlayM4_OneByOne(int32_t port)
{
    auto p = filePort(port);
    return answer(p && p->mode(KXPLAY_MODE_SINGLE_FRAME));
}

int32_t PlayM4_Fast(int32_t port)
{
    auto p = filePort(port);
    return answer(p && p->stepSpeed(1));
}

int32_t PlayM4_Slow(int32_t port)
{
    auto p = filePort(port);
    return answer(p && p->stepSpeed(-1));
}

int32_t PlayM4_SetPlayedTimeEx(int32_t port, uint32_t milliseconds)
{
    auto p = filePort(port);
    return answer(p && p->seek(milliseconds));
}

uint32_t PlayM4_GetPlayedTimeEx(int32_t port)
{
    auto p = filePort(port);
    return p ? p->playedMs() : 0;
}

uint32_t PlayM4_GetFileTime(int32_t port)
{
    auto p = filePort(port);
    return p ? p->fileMs() : 0;
}

int32_t PlayM4_GetSystemTime(int32_t port, HikPlayTime *time)
{
    auto p = filePort(port);
    const uint64_t us = p ? p->shownUs() : 0;
    if (!time || us == 0)
        return HIK_FALSE;
    const HikTime t = hikTime(int64_t(us / 1000));
    *time = HikPlayTime{t.year, t.month, t.day, t.hour, t.minute, t.second, uint32_t(us / 1000 % 1000), 0};
    return HIK_TRUE;
}

int32_t PlayM4_PlaySoundShare(int32_t port)
{
    auto p = filePort(port);
    return answer(p && p->player() && KXPlayOpenSound(p->player()) == KXPLAY_OK);
}

int32_t PlayM4_StopSoundShare(int32_t port)
{
    auto p = filePort(port);
    return answer(p && p->player() && KXPlayCloseSound(p->player()) == KXPLAY_OK);
}

int32_t PlayM4_GetJPEG(int32_t port, uint8_t *buffer, uint32_t bufferSize, uint32_t *size)
{
    std::shared_ptr<Entry> e = entry(port);
    QByteArray picture;
    if (!buffer || !e || !pictureOf(e->player(), QStringLiteral("jpg"), &picture) ||
        uint32_t(picture.size()) > bufferSize)
        return HIK_FALSE;
    std::memcpy(buffer, picture.constData(), size_t(picture.size()));
    if (size)
        *size = uint32_t(picture.size());
    return HIK_TRUE;
}

int32_t hikPlaySpeedStep(int32_t port)
{
    std::shared_ptr<Entry> e = entry(port);
    return e ? e->speedStep() : 0;
}
