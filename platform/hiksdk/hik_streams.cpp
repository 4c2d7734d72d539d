// Live streams, PTZ and remote playback of the Hikvision network stand-in. Live streams and
// playbacks render through our own player; their frames come from the simulated world.

#include "hik_engine.h"
#include "vendor_sim_logins.h"
#include "hik_files.h"

#include <QFile>

#include <cstring>

namespace hikimpl {

using kxsim::WorldControl;

namespace {

// One setting for all streams, atomic because it can be set on one thread while another takes a
// picture. 1 gives jpg, 0 gives bmp.
std::atomic<uint32_t> g_captureMode{0};

using vendorsim::LiveEntry;
using vendorsim::PlaybackEntry;
using vendorsim::StreamEntry;

// A remote playback starts with HIK_PLAY_START; speed steps are absolute from normal speed.
bool control(PlaybackEntry &e, uint32_t code, uint32_t value)
{
    // Without a player every code is refused, including HIK_PLAY_START.
    if (!e.player())
        return false;
    switch (code) {
        case HIK_PLAY_START:
            return e.begin();
        case HIK_PLAY_PAUSE:
            return e.pause(true);
        case HIK_PLAY_RESTART:
            return e.pause(false);
        case HIK_PLAY_FAST:
            return e.stepBy(1);
        case HIK_PLAY_SLOW:
            return e.stepBy(-1);
        case HIK_PLAY_NORMAL:
            return e.setStep(0);
        case HIK_PLAY_FRAME:
            return e.singleFrame();
        case HIK_PLAY_SOUND_ON:
            return e.sound(true);
        case HIK_PLAY_SOUND_OFF:
            return e.sound(false);
        case HIK_PLAY_SET_VOLUME:
            // Scales 0 to 0xFFFF down to 0 to 100: 0x8000 gives 3276800 / 65535 = 50. The range
            // test comes first and also keeps the product within 32 bits.
            return value <= 0xFFFF && e.volume(int(value * 100 / 0xFFFF));
        default:
            return false;
    }
}

std::shared_ptr<StreamEntry> streamEntry(int32_t handle)
{
    auto e = entryAs<StreamEntry>(handle);
    // Sets the last error on success too, so callers only need to report failures that come after
    // the lookup.
    setLastError(e ? HIK_ERR_NONE : HIK_ERR_PARAMETER);
    return e;
}

// On success *login and *index are filled and the index may be used in the rights checks; on
// failure the last error is already set, so callers just return.
bool loginAndChannel(int32_t userId, int32_t sdkChannel, Login *login, int *index)
{
    const vendorsim::LoginChannel found = vendorsim::findLoginChannel(userId, sdkChannel, login, index);
    if (found != vendorsim::LoginChannel::Found)
        setLastError(found == vendorsim::LoginChannel::NoLogin ? HIK_ERR_ORDER : HIK_ERR_CHANNEL);
    return found == vendorsim::LoginChannel::Found;
}

// Shared by playback by name and by time. It only prepares the entry and puts it in the table; the
// picture runs once the caller sends HIK_PLAY_START to the returned handle.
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
    if (!e->prepare(login.deviceId, login.account, index, beginMs, endMs, streamType != 0, window)) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    const int32_t handle = addEntry(e);
    // The table is shared with player ports, live streams and downloads, so any of them can use up
    // the numbers and cause this error.
    setLastError(handle < 0 ? HIK_ERR_OVER_MAX_LINK : HIK_ERR_NONE);
    return handle;
}

// Common end of the three PTZ functions. The command's values travel in detail, get their kind
// added and go to checkPtz, whose verdict becomes the last error and the answer.
bool ptzAllowed(int32_t userId, int32_t channel, const char *what, const QJsonObject &detail)
{
    Login login;
    int index = -1;
    if (!loginAndChannel(userId, channel, &login, &index))
        return false;
    // The caller's object is const, so the kind is added to a copy.
    QJsonObject d = detail;
    d.insert("kind", QString::fromLatin1(what));
    const vendorsim::PtzCheck check = vendorsim::checkPtz(login.deviceId, login.account, index, d);
    setLastError(check == vendorsim::PtzCheck::Allowed        ? HIK_ERR_NONE
                 : check == vendorsim::PtzCheck::NotSupported ? HIK_ERR_NOT_SUPPORT
                                                              : HIK_ERR_NO_RIGHT);
    return check == vendorsim::PtzCheck::Allowed;
}

}  // namespace

}  // namespace hikimpl

using namespace hikimpl;

int32_t NET_DVR_SetCapturePictureMode(uint32_t mode)
{
    if (mode > 1) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    // Takes effect from the next captured picture on, also for streams that are already running.
    g_captureMode = mode;
    return HIK_TRUE;
}

int32_t NET_DVR_RealPlay_V40(int32_t userId, const HikPreviewInfo *info, HikRealDataCallback callback,
                             void *user)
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
    // An offline channel and a stream type outside 0 to 2 are both reported as a channel error.
    if (!wc.channelOnline(login.deviceId, index) || info->streamType < 0 || info->streamType > 2) {
        setLastError(HIK_ERR_CHANNEL);
        return -1;
    }
    // Recorded before the stream starts, so the request is on record even if the start below
    // fails.
    wc.record({login.deviceId,
               QStringLiteral("preview"),
               QJsonObject{{"channel", index}, {"stream", info->streamType}},
               {}});
    auto e = std::make_shared<LiveEntry>();
    // The handle is known only once the entry is in the table; a first picture before that reports -1.
    auto known = std::make_shared<std::atomic<int32_t>>(-1);
    LiveEntry::FirstPicture first;
    // Captures by value, so the shared number outlives this function and is read when the picture
    // arrives, not when the stream is set up. The callback gets no data, only the sign that the
    // stream has begun.
    if (callback)
        first = [callback, user, known] { callback(known->load(), HIK_REALDATA_SYSHEAD, nullptr, 0, user); };
    // Types 1 and 2 are treated alike: anything but 0 selects the other stream.
    if (!e->start(login.deviceId, login.account, index, info->streamType != 0, info->window, first)) {
        setLastError(HIK_ERR_CONNECT);
        return -1;
    }
    const int32_t handle = addEntry(e);
    // With a full table this stores -1 again, and the entry is not kept beyond this function.
    known->store(handle);
    setLastError(handle < 0 ? HIK_ERR_OVER_MAX_LINK : HIK_ERR_NONE);
    return handle;
}

int32_t NET_DVR_StopRealPlay(int32_t handle)
{
    // The type test keeps this call from removing a playback, a download or a player port that has
    // the given number.
    return entryAs<LiveEntry>(handle) && removeEntry(handle) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_OpenSound(int32_t handle)
{
    auto e = entryAs<LiveEntry>(handle);
    return e && KXPlayOpenSound(e->player()) == KXPLAY_OK ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_CloseSound()
{
    // The call has no handle, so it goes through all live streams; playbacks are not included and
    // have HIK_PLAY_SOUND_OFF instead.
    table().closeSoundOfAll<LiveEntry>();
    return HIK_TRUE;
}

int32_t NET_DVR_SaveRealData(int32_t handle, const char *fileName)
{
    // The temporary shared pointer lives until the end of this statement, so the raw pointer stays
    // valid during the call even if another thread stops the stream. An unknown handle has already
    // set its error in streamEntry.
    const vendorsim::RecordStart started = vendorsim::startRecord(streamEntry(handle).get(), fileName);
    if (started == vendorsim::RecordStart::NotCreated)
        setLastError(HIK_ERR_CREATE_FILE);
    return started == vendorsim::RecordStart::Started ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_StopSaveRealData(int32_t handle)
{
    return vendorsim::stopRecord(streamEntry(handle).get()) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_CapturePicture(int32_t handle, const char *fileName)
{
    auto e = streamEntry(handle);
    if (!e || !fileName)
        return HIK_FALSE;
    // The picture mode is read at this moment, and the format follows from it, not from the ending
    // of the file name.
    if (!vendorsim::writePicture(e->player(), QString::fromLatin1(g_captureMode == 1 ? "jpg" : "bmp"),
                                 fileName)) {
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
    // Checked before the login is looked up, so a bad command is reported as a parameter error
    // even for an unknown user id. Speed 0 is accepted.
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
    // Only these two commands are accepted. Route, point and input have no range check here and
    // are passed on as given.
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
    // The name alone supplies channel, span and stream, so no search has to be open.
    return startPlayback(userId, name.sdkChannel, name.beginMs, name.endMs, name.streamType, window);
}

int32_t NET_DVR_PlayBackByTime_V40(int32_t userId, const HikPlaybackCondition *condition)
{
    // The size field must match this record exactly before any other field is read.
    if (!condition || condition->size != sizeof(HikPlaybackCondition)) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    bool ok1 = false, ok2 = false;
    const int64_t begin = timeMs(condition->begin, &ok1);
    const int64_t end = timeMs(condition->end, &ok2);
    // A playback needs a span longer than zero, whereas the file search also accepts equal times.
    if (!ok1 || !ok2 || end <= begin) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    return startPlayback(userId, condition->stream.channel, begin, end, condition->streamType,
                         condition->window);
}

int32_t NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t code, const void *, uint32_t, void *, uint32_t *)
{
    // A handle may name a download or a playback. A download knows only HIK_PLAY_START here; every
    // other code answers false.
    if (auto download = entryAs<DownloadEntry>(handle))
        return code == HIK_PLAY_START && download->start() ? HIK_TRUE : HIK_FALSE;
    auto e = entryAs<PlaybackEntry>(handle);
    // The input buffer is not read and control gets the value 0 below, which would set the volume
    // to zero, so volume must go through NET_DVR_PlayBackControl.
    if (!e || code == HIK_PLAY_SET_VOLUME) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    return control(*e, code, 0) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_PlayBackControl(int32_t handle, uint32_t code, uint32_t in, uint32_t *)
{
    auto e = entryAs<PlaybackEntry>(handle);
    // Passes the value on directly, so the volume can be set here. It serves playbacks only; a
    // download handle answers false.
    return e && control(*e, code, in) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_StopPlayBack(int32_t handle)
{
    return entryAs<PlaybackEntry>(handle) && removeEntry(handle) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_GetPlayBackOsdTime(int32_t handle, HikTime *time)
{
    auto e = entryAs<PlaybackEntry>(handle);
    const uint64_t us = e ? KXPlayGetPlayedTime(e->player()) : 0;
    // A position of 0 counts as no time known, and *time is then left untouched. Otherwise
    // 1734076800500000 us become 1734076800500 ms, and hikTime drops the half second to give
    // 2024-12-13 08:00:00 UTC.
    if (!time || us == 0)
        return HIK_FALSE;
    *time = hikTime(int64_t(us / 1000));
    return HIK_TRUE;
}
