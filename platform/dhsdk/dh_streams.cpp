// Live streams, PTZ and remote playback of the Dahua network stand-in. Streams render through our
// own player; their frames come from the simulated world.

#include "dh_engine.h"
#include "vendor_sim_logins.h"

#include <QJsonObject>

#include <algorithm>
#include <atomic>

namespace dhimpl {

using kxsim::WorldControl;

namespace {

class DhLiveEntry : public vendorsim::LiveEntry {};

// A playback by time that reports its position in whole seconds of the span.
class DhPlaybackEntry : public vendorsim::PlaybackEntry {
public:
    void watch(int64_t handle, DhPlayPosCallback callback, void *user)
    {
        m_handle = handle;
        m_callback = callback;
        m_user = user;
        setProgress([this](bool end) { report(end); });
    }

private:
    // On the playback's feeding thread, which a stop ends before it returns.
    void report(bool end)
    {
        if (!m_callback)
            return;
        const uint32_t total = uint32_t((endMs() - beginMs()) / 1000);
        if (end) {
            m_callback(m_handle, total, DH_PLAY_END, m_user);
            return;
        }
        const KXPlayHandle p = player();
        const int64_t shownMs = p ? int64_t(KXPlayGetPlayedTime(p) / 1000) : 0;
        const uint32_t played = uint32_t(std::clamp<int64_t>((shownMs - beginMs()) / 1000, 0, total));
        m_callback(m_handle, total, played, m_user);
    }

    int64_t m_handle = 0;
    DhPlayPosCallback m_callback = nullptr;
    void *m_user = nullptr;
};

bool loginAndChannel(int64_t login, int32_t channel, Login *l, int *index)
{
    const vendorsim::LoginChannel found = vendorsim::findLoginChannel(login, channel, l, index);
    if (found != vendorsim::LoginChannel::Found)
        setLastError(found == vendorsim::LoginChannel::NoLogin ? DH_ERR_HANDLE : DH_ERR_CHANNEL);
    return found == vendorsim::LoginChannel::Found;
}

std::shared_ptr<vendorsim::StreamEntry> streamEntry(int64_t handle)
{
    auto e = netEntry<vendorsim::StreamEntry>(handle);
    setLastError(e ? DH_ERR_NONE : DH_ERR_HANDLE);
    return e;
}

bool ptzAllowed(int64_t login, int32_t channel, const QJsonObject &detail)
{
    Login l;
    int index = -1;
    if (!loginAndChannel(login, channel, &l, &index))
        return false;
    const vendorsim::PtzCheck check = vendorsim::checkPtz(l.deviceId, l.account, index, detail);
    setLastError(check == vendorsim::PtzCheck::Allowed        ? DH_ERR_NONE
                 : check == vendorsim::PtzCheck::NotSupported ? DH_ERR_NOT_SUPPORT
                                                              : DH_ERR_NO_RIGHT);
    return check == vendorsim::PtzCheck::Allowed;
}

bool knownMove(int32_t command)
{
    return (command >= DH_PTZ_UP && command <= DH_PTZ_IRIS_CLOSE) || command == DH_PTZ_AUTO_SCAN ||
           (command >= DH_PTZ_UP_LEFT && command <= DH_PTZ_DOWN_RIGHT);
}

}  // namespace

}  // namespace dhimpl

using namespace dhimpl;

int64_t DhNetRealPlay(int64_t login, int32_t channel, uintptr_t window, int32_t type, DhDataCallback data,
                      void *dataUser)
{
    Login l;
    int index = -1;
    if (!loginAndChannel(login, channel, &l, &index))
        return 0;
    WorldControl &wc = WorldControl::instance();
    if (!l.account.preview.has(index)) {
        setLastError(DH_ERR_NO_RIGHT);
        return 0;
    }
    if (!wc.channelOnline(l.deviceId, index) || (type != 0 && type != DH_PLAY_MAIN && type != DH_PLAY_SUB)) {
        setLastError(DH_ERR_CHANNEL);
        return 0;
    }
    const bool sub = type == DH_PLAY_SUB;
    wc.record({l.deviceId,
               QStringLiteral("preview"),
               QJsonObject{{"channel", index}, {"stream", sub ? 1 : 0}},
               {}});
    auto e = std::make_shared<DhLiveEntry>();
    // The handle is known only once the entry is in the table; a head before that reports 0.
    auto known = std::make_shared<std::atomic<int64_t>>(0);
    vendorsim::LiveEntry::FirstPicture first;
    if (data)
        first = [data, dataUser, known] { data(known->load(), DH_DATA_HEAD, nullptr, 0, dataUser); };
    if (!e->start(l.deviceId, l.account, index, sub, window, first)) {
        setLastError(DH_ERR_NETWORK);
        return 0;
    }
    const int64_t handle = addNetEntry(e);
    known->store(handle);
    setLastError(handle ? DH_ERR_NONE : DH_ERR_TOO_MANY);
    return handle;
}

int32_t DhNetStopRealPlay(int64_t handle)
{
    return answerOf(netEntry<DhLiveEntry>(handle) && removeNetEntry(handle));
}

int32_t DhNetOpenSound(int64_t handle)
{
    auto e = streamEntry(handle);
    return answerOf(e && e->player() && KXPlayOpenSound(e->player()) == KXPLAY_OK);
}

int32_t DhNetCloseSound()
{
    netTable().closeSoundOfAll<vendorsim::StreamEntry>();
    return DH_TRUE;
}

int32_t DhNetSaveRealData(int64_t handle, const char *fileName)
{
    const vendorsim::RecordStart started = vendorsim::startRecord(streamEntry(handle).get(), fileName);
    if (started == vendorsim::RecordStart::BadParameter)
        setLastError(DH_ERR_PARAMETER);
    else if (started == vendorsim::RecordStart::NotCreated)
        setLastError(DH_ERR_CREATE_FILE);
    return answerOf(started == vendorsim::RecordStart::Started);
}

int32_t DhNetStopSaveRealData(int64_t handle)
{
    return answerOf(vendorsim::stopRecord(streamEntry(handle).get()));
}

int32_t DhNetCapturePicture(int64_t handle, const char *fileName, int32_t format)
{
    auto e = streamEntry(handle);
    if (!e || !fileName || (format != DH_PICTURE_BMP && format != DH_PICTURE_JPEG)) {
        setLastError(DH_ERR_PARAMETER);
        return DH_FALSE;
    }
    if (!vendorsim::writePicture(e->player(), QString::fromLatin1(format == DH_PICTURE_BMP ? "bmp" : "jpg"),
                                 fileName)) {
        setLastError(DH_ERR_CREATE_FILE);
        return DH_FALSE;
    }
    return DH_TRUE;
}

int32_t DhNetPtzControl(int64_t login, int32_t channel, int32_t command, int32_t parameter1,
                        int32_t parameter2, int32_t parameter3, int32_t stop)
{
    const bool preset = command >= DH_PTZ_PRESET_CALL && command <= DH_PTZ_PRESET_CLEAR;
    if (preset ? (parameter2 < 1 || parameter2 > 255 || stop != 0)
               : (!knownMove(command) || parameter2 < 1 || parameter2 > 8 || stop < 0 || stop > 1)) {
        setLastError(DH_ERR_PARAMETER);
        return DH_FALSE;
    }
    const QJsonObject detail =
        preset ? QJsonObject{{"kind", "preset"}, {"command", command}, {"preset", parameter2}}
               : QJsonObject{{"kind", "move"}, {"command", command},       {"speed", parameter2},
                             {"stop", stop},   {"parameter1", parameter1}, {"parameter3", parameter3}};
    return answerOf(ptzAllowed(login, channel, detail));
}

int64_t DhNetPlayBackByTime(int64_t login, int32_t channel, const DhTime *begin, const DhTime *end,
                            uintptr_t window, DhPlayPosCallback position, void *positionUser, DhDataCallback,
                            void *)
{
    Login l;
    int index = -1;
    if (!loginAndChannel(login, channel, &l, &index))
        return 0;
    int64_t beginMs = 0, endMs = 0;
    if (!begin || !end || !timeMs(*begin, &beginMs) || !timeMs(*end, &endMs) || endMs <= beginMs) {
        setLastError(DH_ERR_PARAMETER);
        return 0;
    }
    if (!l.account.playback.has(index)) {
        setLastError(DH_ERR_NO_RIGHT);
        return 0;
    }
    if (vendorsim::spansOf(l.deviceId, index, beginMs, endMs).isEmpty()) {
        setLastError(DH_ERR_NO_FILE);
        return 0;
    }
    auto e = std::make_shared<DhPlaybackEntry>();
    if (!e->prepare(l.deviceId, l.account, index, beginMs, endMs, l.recordStream == 2, window)) {
        setLastError(DH_ERR_PARAMETER);
        return 0;
    }
    const int64_t handle = addNetEntry(e);
    if (!handle) {
        setLastError(DH_ERR_TOO_MANY);
        return 0;
    }
    e->watch(handle, position, positionUser);
    if (!e->begin()) {
        removeNetEntry(handle);
        setLastError(DH_ERR_NETWORK);
        return 0;
    }
    setLastError(DH_ERR_NONE);
    return handle;
}

int32_t DhNetStopPlayBack(int64_t handle)
{
    return answerOf(netEntry<DhPlaybackEntry>(handle) && removeNetEntry(handle));
}

int32_t DhNetSeekPlayBack(int64_t handle, uint32_t offsetSeconds, uint32_t)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return answerOf(e && e->restartAt(e->beginMs() + int64_t(offsetSeconds) * 1000));
}

int32_t DhNetPausePlayBack(int64_t handle, int32_t pause)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return answerOf(e && e->pause(pause != 0));
}

int32_t DhNetNormalPlayBack(int64_t handle)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return answerOf(e && e->setStep(0));
}

int32_t DhNetFastPlayBack(int64_t handle)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return answerOf(e && e->stepBy(1));
}

int32_t DhNetSlowPlayBack(int64_t handle)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return answerOf(e && e->stepBy(-1));
}

int32_t DhNetSetVolume(int64_t handle, int32_t volume)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return answerOf(e && e->volume(volume));
}

int32_t DhNetGetPlayBackOsdTime(int64_t handle, DhTime *shown, DhTime *begin, DhTime *end)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    const uint64_t us = e && e->player() ? KXPlayGetPlayedTime(e->player()) : 0;
    if (!shown || us == 0)
        return DH_FALSE;
    *shown = dhTime(int64_t(us / 1000));
    if (begin)
        *begin = dhTime(e->beginMs());
    if (end)
        *end = dhTime(e->endMs());
    return DH_TRUE;
}

int32_t dhNetPlaybackSpeedStep(int64_t handle)
{
    auto e = netEntry<DhPlaybackEntry>(handle);
    return e ? e->speedStep() : 0;
}
