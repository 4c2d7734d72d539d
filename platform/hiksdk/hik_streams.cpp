// Live streams, PTZ and remote playback of the Hikvision network stand-in. Live streams and
// playbacks render through our own player; their frames come from the simulated world.

#include "hik_engine.h"
#include "hik_files.h"
#include "net_engine.h"
#include "net_records.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace hikimpl {

using kxsim::WorldControl;

namespace {

std::atomic<uint32_t> g_captureMode{0};

// A stream shown by a player of our own: a live stream or a remote playback.
class StreamEntry : public Entry {
public:
    ~StreamEntry() override { StreamEntry::stop(); }
    void stop() override
    {
        std::shared_ptr<kxnetimpl::Object> job;
        KXPlayHandle player = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(job, m_job);
            std::swap(player, m_player);
        }
        if (job)
            job->stop();
        if (player)
            KXPlayDestroyPlayInstance(player);
    }
    KXPlayHandle player() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_player;
    }

protected:
    bool createPlayer(int kind, uintptr_t window)
    {
        KXPlayHandle player = KXPlayCreatePlayInstance(kind);
        if (!player)
            return false;
        if (window)
            KXPlaySetPlayWnd(player, window);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_player = player;
        return true;
    }
    static void onFrame(const void *data, int32_t length, void *context)
    {
        auto *self = static_cast<StreamEntry *>(context);
        KXPlayInputNetFrame(self->player(), data, length);
    }

    mutable std::mutex m_mutex;
    KXPlayHandle m_player = nullptr;
    std::shared_ptr<kxnetimpl::Object> m_job;
};

class LiveEntry : public StreamEntry {
public:
    bool start(const Login &login, int index, int streamType, uintptr_t window)
    {
        if (!createPlayer(KXPLAY_KIND_LIVE, window) || KXPlayStartPlay(player()) != KXPLAY_OK)
            return false;
        auto job = kxnetimpl::startLiveStream(login.deviceId, login.account, index, streamType == 0 ? 0 : 1,
                                              true, &StreamEntry::onFrame, nullptr, nullptr, this);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = job;
        return bool(m_job);
    }
};

// A remote playback: starts with HIK_PLAY_START; speed steps are absolute from normal speed.
class PlaybackEntry : public StreamEntry {
public:
    bool prepare(const Login &login, int index, int64_t beginMs, int64_t endMs, int streamType,
                 uintptr_t window)
    {
        if (endMs <= beginMs || !createPlayer(KXPLAY_KIND_REMOTE, window))
            return false;
        m_login = login;
        std::memset(&m_param, 0, sizeof m_param);
        m_param.channel = uint32_t(index);
        m_param.begin = kxnetimpl::toNetTime(beginMs);
        m_param.end = kxnetimpl::toNetTime(endMs);
        m_param.streamType = uint8_t(streamType == 0 ? 0 : 1);
        m_param.dataCallback = &PlaybackEntry::onData;
        m_param.context = this;
        KXPlaySetCallbackMessageEx(player(), &PlaybackEntry::onMessage, this);
        return true;
    }
    bool control(uint32_t code, uint32_t value)
    {
        KXPlayHandle p = player();
        if (!p)
            return false;
        switch (code) {
            case HIK_PLAY_START:
                return begin();
            case HIK_PLAY_PAUSE:
                return KXPlaySetPlayMode(p, KXPLAY_MODE_PAUSE, 0) == KXPLAY_OK;
            case HIK_PLAY_RESTART:
                return KXPlaySetPlayMode(p, playModeOfStep(m_step), 0) == KXPLAY_OK;
            case HIK_PLAY_FAST:
            case HIK_PLAY_SLOW: {
                const int step = m_step + (code == HIK_PLAY_FAST ? 1 : -1);
                if (step < -4 || step > 4 || KXPlaySetPlayMode(p, playModeOfStep(step), 0) != KXPLAY_OK)
                    return false;
                m_step = step;
                return true;
            }
            case HIK_PLAY_NORMAL:
                m_step = 0;
                return KXPlaySetPlayMode(p, KXPLAY_MODE_NORMAL, 0) == KXPLAY_OK;
            case HIK_PLAY_FRAME:
                return KXPlaySetPlayMode(p, KXPLAY_MODE_SINGLE_FRAME, 0) == KXPLAY_OK;
            case HIK_PLAY_SOUND_ON:
                return KXPlayOpenSound(p) == KXPLAY_OK;
            case HIK_PLAY_SOUND_OFF:
                return KXPlayCloseSound(p) == KXPLAY_OK;
            case HIK_PLAY_SET_VOLUME:
                return value <= 0xFFFF && KXPlaySetVolume(p, int(value * 100 / 0xFFFF)) == KXPLAY_OK;
            default:
                return false;
        }
    }
    int speedStep() const override { return m_step; }

private:
    bool begin()
    {
        if (m_started)
            return true;
        if (KXPlayStartPlay(player()) != KXPLAY_OK)
            return false;
        auto job = kxnetimpl::startRecordPlayOf(m_login.deviceId, m_login.account, m_param);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = job;
        m_started = bool(job);
        return m_started;
    }
    static int32_t onData(const void *data, int32_t length, void *context)
    {
        auto *self = static_cast<PlaybackEntry *>(context);
        return KXPlayInputNetFrame(self->player(), data, length) == KXPLAY_OK ? 1 : 0;
    }
    static void onMessage(int message, void *context)
    {
        auto *self = static_cast<PlaybackEntry *>(context);
        if (message != KXPLAY_MSG_NEED_DATA)
            return;
        std::shared_ptr<kxnetimpl::Object> job;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            job = self->m_job;
        }
        kxnetimpl::requestRecordData(job);
    }

    Login m_login;
    KXNetRecordPlayParam m_param{};
    std::atomic<int> m_step{0};
    bool m_started = false;
};

std::shared_ptr<StreamEntry> streamEntry(int32_t handle)
{
    auto e = entryAs<StreamEntry>(handle);
    setLastError(e ? HIK_ERR_NONE : HIK_ERR_PARAMETER);
    return e;
}

bool loginAndChannel(int32_t userId, int32_t sdkChannel, Login *login, int *index)
{
    if (!loginOf(userId, login)) {
        setLastError(HIK_ERR_ORDER);
        return false;
    }
    *index = channelIndex(*login, sdkChannel);
    if (*index < 0) {
        setLastError(HIK_ERR_CHANNEL);
        return false;
    }
    return true;
}

int32_t startPlayback(int32_t userId, int32_t sdkChannel, int64_t beginMs, int64_t endMs, int streamType,
                      uintptr_t window)
{
    Login login;
    int index = -1;
    if (!loginAndChannel(userId, sdkChannel, &login, &index))
        return -1;
    if (!login.account.playback.has(index)) {
        setLastError(HIK_ERR_NO_RIGHT);
        return -1;
    }
    auto e = std::make_shared<PlaybackEntry>();
    if (!e->prepare(login, index, beginMs, endMs, streamType, window)) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    const int32_t handle = addEntry(e);
    setLastError(handle < 0 ? HIK_ERR_OVER_MAX_LINK : HIK_ERR_NONE);
    return handle;
}

bool ptzAllowed(int32_t userId, int32_t channel, const char *what, const QJsonObject &detail)
{
    Login login;
    int index = -1;
    if (!loginAndChannel(userId, channel, &login, &index))
        return false;
    WorldControl &wc = WorldControl::instance();
    bool ptz = false;
    wc.withDevice(login.deviceId, [&](const kxsim::Device &d) { ptz = d.channels[index].ptz; });
    const int forced = wc.takeFailure(kxsim::Call::Ptz);
    if (!ptz || !login.account.ptz.has(index) || forced != WorldControl::kNoFailure) {
        setLastError(!ptz ? HIK_ERR_NOT_SUPPORT : HIK_ERR_NO_RIGHT);
        return false;
    }
    QJsonObject d = detail;
    d.insert("kind", QString::fromLatin1(what));
    d.insert("channel", index);
    wc.record({login.deviceId, QStringLiteral("ptz"), d, {}});
    setLastError(HIK_ERR_NONE);
    return true;
}

}  // namespace

bool pictureOf(KXPlayHandle player, const QString &suffix, QByteArray *out)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.") + suffix);
    if (!player || !dir.isValid() || KXPlayCapturePicture(player, path.toUtf8().constData()) != KXPLAY_OK)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return !out->isEmpty();
}

}  // namespace hikimpl

using namespace hikimpl;

int32_t NET_DVR_SetCapturePictureMode(uint32_t mode)
{
    if (mode > 1) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    g_captureMode = mode;
    return HIK_TRUE;
}

int32_t NET_DVR_RealPlay_V40(int32_t userId, const HikPreviewInfo *info, HikRealDataCallback, void *)
{
    Login login;
    int index = -1;
    if (!info || !loginAndChannel(userId, info->channel, &login, &index))
        return -1;
    WorldControl &wc = WorldControl::instance();
    if (!login.account.preview.has(index)) {
        setLastError(HIK_ERR_NO_RIGHT);
        return -1;
    }
    if (!wc.channelOnline(login.deviceId, index) || info->streamType < 0 || info->streamType > 2) {
        setLastError(HIK_ERR_CHANNEL);
        return -1;
    }
    wc.record({login.deviceId,
               QStringLiteral("preview"),
               QJsonObject{{"channel", index}, {"stream", info->streamType}},
               {}});
    auto e = std::make_shared<LiveEntry>();
    if (!e->start(login, index, info->streamType, info->window)) {
        setLastError(HIK_ERR_CONNECT);
        return -1;
    }
    const int32_t handle = addEntry(e);
    setLastError(handle < 0 ? HIK_ERR_OVER_MAX_LINK : HIK_ERR_NONE);
    return handle;
}

int32_t NET_DVR_StopRealPlay(int32_t handle)
{
    return entryAs<LiveEntry>(handle) && removeEntry(handle) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_OpenSound(int32_t handle)
{
    auto e = entryAs<LiveEntry>(handle);
    return e && KXPlayOpenSound(e->player()) == KXPLAY_OK ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_CloseSound()
{
    // Sound plays on one live stream at a time: closing it closes it wherever it plays.
    for (int32_t h = 0; h < kHikPlayMaxPorts; ++h) {
        if (auto e = entryAs<LiveEntry>(h))
            KXPlayCloseSound(e->player());
    }
    return HIK_TRUE;
}

int32_t NET_DVR_SaveRealData(int32_t handle, const char *fileName)
{
    auto e = streamEntry(handle);
    if (!e || !fileName || !*fileName)
        return HIK_FALSE;
    KXPlayLocalRecordParam p{};
    p.fileName = fileName;
    if (KXPlayStartlocalrecordFileEx(e->player(), &p) != KXPLAY_OK) {
        setLastError(HIK_ERR_CREATE_FILE);
        return HIK_FALSE;
    }
    return HIK_TRUE;
}

int32_t NET_DVR_StopSaveRealData(int32_t handle)
{
    auto e = streamEntry(handle);
    return e && KXPlayStoplocalrecord(e->player(), nullptr, nullptr) == KXPLAY_OK ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_CapturePicture(int32_t handle, const char *fileName)
{
    auto e = streamEntry(handle);
    QByteArray picture;
    if (!e || !fileName ||
        !pictureOf(e->player(), QString::fromLatin1(g_captureMode == 1 ? "jpg" : "bmp"), &picture))
        return HIK_FALSE;
    QFile f(QString::fromUtf8(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(picture) != picture.size()) {
        setLastError(HIK_ERR_CREATE_FILE);
        return HIK_FALSE;
    }
    return HIK_TRUE;
}

int32_t NET_DVR_PTZControlWithSpeed_Other(int32_t userId, int32_t channel, uint32_t command, uint32_t stop,
                                          uint32_t speed)
{
    const bool known = (command >= HIK_PTZ_ZOOM_IN && command <= HIK_PTZ_IRIS_CLOSE) ||
                       (command >= HIK_PTZ_UP && command <= HIK_PTZ_AUTO_SCAN);
    if (!known || stop > 1 || speed > 7) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    return ptzAllowed(userId, channel, "move",
                      QJsonObject{{"command", int(command)}, {"stop", int(stop)}, {"speed", int(speed)}})
               ? HIK_TRUE
               : HIK_FALSE;
}

int32_t NET_DVR_PTZPreset_Other(int32_t userId, int32_t channel, uint32_t command, uint32_t preset)
{
    if ((command != HIK_PRESET_SET && command != HIK_PRESET_CLEAR && command != HIK_PRESET_GOTO) ||
        preset < 1 || preset > 255) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    return ptzAllowed(userId, channel, "preset",
                      QJsonObject{{"command", int(command)}, {"preset", int(preset)}})
               ? HIK_TRUE
               : HIK_FALSE;
}

int32_t NET_DVR_PTZCruise_Other(int32_t userId, int32_t channel, uint32_t command, uint8_t route,
                                uint8_t point, uint16_t input)
{
    if (command != HIK_CRUISE_RUN && command != HIK_CRUISE_REMOVE_POINT) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    return ptzAllowed(
               userId, channel, "cruise",
               QJsonObject{{"command", int(command)}, {"route", route}, {"point", point}, {"input", input}})
               ? HIK_TRUE
               : HIK_FALSE;
}

int32_t NET_DVR_PlayBackByName(int32_t userId, const char *fileName, uintptr_t window)
{
    FileName name;
    if (!fileName || !parseFileName(fileName, &name)) {
        setLastError(HIK_ERR_NO_FILE);
        return -1;
    }
    return startPlayback(userId, name.sdkChannel, name.beginMs, name.endMs, name.streamType, window);
}

int32_t NET_DVR_PlayBackByTime_V40(int32_t userId, const HikPlaybackCondition *condition)
{
    if (!condition || condition->size != sizeof(HikPlaybackCondition)) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    bool ok1 = false, ok2 = false;
    const int64_t begin = timeMs(condition->begin, &ok1);
    const int64_t end = timeMs(condition->end, &ok2);
    if (!ok1 || !ok2 || end <= begin) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    return startPlayback(userId, condition->stream.channel, begin, end, condition->streamType,
                         condition->window);
}

int32_t NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t code, const void *, uint32_t, void *, uint32_t *)
{
    if (auto download = entryAs<DownloadEntry>(handle))
        return code == HIK_PLAY_START && download->start() ? HIK_TRUE : HIK_FALSE;
    auto e = entryAs<PlaybackEntry>(handle);
    if (!e || code == HIK_PLAY_SET_VOLUME) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    return e->control(code, 0) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_PlayBackControl(int32_t handle, uint32_t code, uint32_t in, uint32_t *)
{
    auto e = entryAs<PlaybackEntry>(handle);
    return e && e->control(code, in) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_StopPlayBack(int32_t handle)
{
    return entryAs<PlaybackEntry>(handle) && removeEntry(handle) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_GetPlayBackOsdTime(int32_t handle, HikTime *time)
{
    auto e = entryAs<PlaybackEntry>(handle);
    const uint64_t us = e ? KXPlayGetPlayedTime(e->player()) : 0;
    if (!time || us == 0)
        return HIK_FALSE;
    *time = hikTime(int64_t(us / 1000));
    return HIK_TRUE;
}
