#include "sdkwrapper/remote_playback.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/playback_common.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> g_extendedPlayModeEdition{false};

enum : int {
    kRemoteReverseNotSupported = -19,
};

bool remoteIsReverse(int code)
{
    return code >= 50 && code <= 54;
}

bool remoteIsFast(int code)
{
    return code >= 17 && code <= 19;
}

// 0 reverse, 1 slow and normal, 2 fast; -1 for pause and single frame, which belong to no group.
int remoteSpeedGroup(int code)
{
    if (remoteIsReverse(code))
        return 0;
    switch (code) {
        case 7:
        case 6:
        case 5:
        case 4:
        case 1:
        case 16:
            return 1;
        case 17:
        case 18:
        case 19:
            return 2;
        default:
            return -1;
    }
}

const char *remoteNetworkStatusText(int code)
{
    switch (code) {
        case KXNET_PLAYBACK_CLOSED:
            return "preivew closed";
        case KXNET_PLAYBACK_NO_DATA:
            return "record no data";
        case KXNET_PLAYBACK_END:
            return nullptr;
        case KXNET_PLAYBACK_START_OPEN:
            return "start open stream";
        case KXNET_PLAYBACK_OPEN_SUCCESS:
            return "open stream success";
        case KXNET_PLAYBACK_OPEN_FAILED:
            return "open stream failed";
        case KXNET_PLAYBACK_DEVICE_PLAYBACK:
            return "device playback";
        case KXNET_PLAYBACK_HDD_FORMAT:
            return "hdd format";
        case KXNET_PLAYBACK_NO_BANDWIDTH:
            return "not enough bandwidth";
        case KXNET_PLAYBACK_IFRAME_END:
            return "record I frame end";
        case KXNET_PLAYBACK_NO_AUTHORITY:
            return "no authority";
        case KXNET_PLAYBACK_MODIFY_HDD:
            return "modify hdd";
        case KXNET_PLAYBACK_ACTIVE_FAILED:
            return "preview active failed";
        case KXNET_PLAYBACK_FRAME_ARRIVED:
            return "network frame arrieved";
        case KXNET_PLAYBACK_MAX_NUMBER:
            return "max playback number";
        default:
            return "unknown error";
    }
}

const char *remotePlayerMessageText(int message)
{
    return kxplayback::playerMessageText(
        message, {KXPLAY_MSG_FILE_END, KXPLAY_MSG_DECODER_FAILED, KXPLAY_MSG_FILE_CREATE_FAILED,
                  KXPLAY_MSG_FILE_WRITE_FAILED, KXPLAY_MSG_FISHEYE_FRAME, KXPLAY_MSG_NORMAL_FRAME});
}

// A number as atoi reads it from the start of the text.
int remoteAtoi(const char *text)
{
    return std::atoi(text);
}

}  // namespace

int time_text_to_sdk_time(const char *text, KXNetDateTime *out)
{
    if (!text || !out)
        return -1;
    const char *dash1 = std::strchr(text, '-');
    const char *dash2 = dash1 ? std::strchr(dash1 + 1, '-') : nullptr;
    const char *blank = dash2 ? std::strchr(dash2 + 1, ' ') : nullptr;
    const char *colon1 = blank ? std::strchr(blank + 1, ':') : nullptr;
    const char *colon2 = colon1 ? std::strchr(colon1 + 1, ':') : nullptr;
    if (!colon2)
        return -1;
    out->year = static_cast<uint16_t>(remoteAtoi(text));
    out->month = static_cast<uint8_t>(remoteAtoi(dash1 + 1));
    out->day = static_cast<uint8_t>(remoteAtoi(dash2 + 1));
    out->hour = static_cast<uint8_t>(remoteAtoi(blank + 1));
    out->minute = static_cast<uint8_t>(remoteAtoi(colon1 + 1));
    out->second = static_cast<uint8_t>(remoteAtoi(colon2 + 1));
    out->reserved = 0;
    return 0;
}

// ---- tables -----------------------------------------------------------------------------------------

int remote_playback::operationCode(const std::string &type)
{
    static const struct {
        const char *text;
        int code;
    } kCodes[] = {
        {"1 times reverse", 50}, {"2 times reverse", 51},  {"4 times reverse", 52},
        {"8 times reverse", 53}, {"16 times reverse", 54},
    };
    const int code = kxplayback::localOperationCode(type);
    if (code >= 0)
        return code;
    for (const auto &c : kCodes) {
        if (type == c.text)
            return c.code;
    }
    return -1;
}

int remote_playback::networkMode(int k, int code, int lastMode)
{
    if (code == 3 || code == 48)
        return lastMode;
    if (k == 1 && remoteIsFast(code))
        return 1;
    if (k == 2) {
        switch (code) {
            case 17:
                return 2;
            case 18:
                return 4;
            case 19:
                return 5;
            case 50:
            case 51:
                return 20;
            case 52:
                return 21;
            case 53:
                return 22;
            case 54:
                return 23;
            default:
                break;
        }
    }
    return 0;
}

bool remote_playback::restartNeeded(int k, int current, int next, int lastMode)
{
    if (next == current)
        return false;
    if ((next == 50 && current == 51) || (next == 51 && current == 50))
        return false;
    const int groupNext = remoteSpeedGroup(next);
    const int groupCurrent = remoteSpeedGroup(current);
    if (k > 0 && groupNext >= 0 && groupCurrent >= 0 && groupNext != groupCurrent)
        return true;
    if (k == 2 && ((remoteIsReverse(next) && remoteIsReverse(current)) ||
                   (remoteIsFast(next) && remoteIsFast(current))))
        return true;
    return networkMode(k, next, lastMode) != networkMode(k, current, lastMode);
}

const char *remote_playback::networkStatusText(int status)
{
    return remoteNetworkStatusText(status);
}

const char *remote_playback::playerMessageText(int message)
{
    if (message == KXPLAY_MSG_NEED_DATA || message == KXPLAY_MSG_STREAM_END)
        return nullptr;
    return remotePlayerMessageText(message);
}

int remote_playback::streamCode(const std::string &streamType)
{
    if (streamType == "sub stream")
        return 1;
    if (streamType == "mobile stream")
        return 2;
    return 0;
}

void remote_playback::setExtendedPlayModeEdition(bool on)
{
    g_extendedPlayModeEdition.store(on);
}

bool remote_playback::extendedPlayModeEdition()
{
    return g_extendedPlayModeEdition.load();
}

// ---- life -------------------------------------------------------------------------------------------

remote_playback::remote_playback(connection *session)
    : base_instance(session, kKindRemotePlayback, "remote_playback"),
      m_sdkHandle(session ? session->sdkHandle() : nullptr)
{
    std::memset(&m_request, 0, sizeof m_request);
}

remote_playback::~remote_playback()
{
    stop();
}

int remote_playback::start(const remote_playback_param &record)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(record.json, request)) {
        wrapper_log("[%s] call <remote_playback start> error:kx_parse_json_error\n", m_logName.c_str());
        return kWrapperBadJson;
    }
    m_disableHardwareDecode = kxwrap::json_bool(request, "disable hardware decode");
    m_syncPlay.store(kxwrap::json_bool(request, "sync play"));
    m_statusCallback.store(record.status_callback);
    m_context.store(record.context);

    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_REMOTE);
    if (!player)
        return kWrapperFail;
    setPlayer(player);
    m_playerEnded.store(false);

    m_channel = static_cast<int>(kxwrap::json_uint(request, "channel"));
    KXPlaySetCallbackMessageEx(player, &remote_playback::playerMessage, this);
    kxplayback::setUpPlayerWindow(player, record.window, m_disableHardwareDecode);
    if (record.zoom_callback) {
        m_zoomCallback.store(record.zoom_callback);
        KXPlaySetZoomCallback(player, &remote_playback::playerZoom, this);
    }
    kxplayback::registerCallerCallbacks(player, record.context, record.draw_callback, record.player_callback1,
                                        record.player_callback2, record.player_callback3);
    if (!m_syncPlay.load())
        KXPlayStartPlay(player);

    const int stream = streamCode(kxwrap::json_text(request, "stream type"));
    std::memset(&m_request, 0, sizeof m_request);
    const std::string begin = kxwrap::json_text(request, "begin time");
    const std::string end = kxwrap::json_text(request, "end time");
    if (!begin.empty() && !end.empty()) {
        if (time_text_to_sdk_time(begin.c_str(), &m_request.begin) != 0 ||
            time_text_to_sdk_time(end.c_str(), &m_request.end) != 0)
            return kWrapperFail;
    }
    m_request.channel = kxwrap::json_uint(request, "channel");
    m_request.recordType = kxwrap::json_uint(request, "record type");
    m_request.dataCallback = &remote_playback::sdkData;
    m_request.statusCallback = &remote_playback::sdkStatus;
    m_request.context = this;
    m_request.passThrough = &remote_playback::sdkPassThrough;
    m_request.streamType = static_cast<uint8_t>(stream);

    if (m_syncPlay.load()) {
        setRunning(true);
        wrapper_log("[%s ch:%d] call <remote_playback start> result:success\n", m_logName.c_str(), m_channel);
        return kWrapperOk;
    }
    // Running before the network playback starts: its first report (a refusal among them) may come
    // before the start returns.
    setRunning(true);
    const bool started = startNetwork();
    if (!started)
        setRunning(false);
    wrapper_log("[%s ch:%d] call <remote_playback start> result:%s\n", m_logName.c_str(), m_channel,
                started ? "success" : "fail");
    return started ? kWrapperOk : kWrapperFail;
}

int remote_playback::stop()
{
    {
        kxwrap::scoped_lock lock(m_lock);
        setRunning(false);
    }
    stop_record_play();
    {
        kxwrap::scoped_lock lock(m_playerLock);
        if (m_player) {
            KXPlayStopPlay(m_player);
            KXPlayDestroyPlayInstance(m_player);
            setPlayer(nullptr);
        }
    }
    {
        kxwrap::scoped_lock lock(m_queueLock);
        m_operationCode = 1;
        m_syncPlay.store(false);
        m_reverseOn = false;
        m_disableHardwareDecode = false;
        m_playerEnded.store(false);
        m_zoomCallback.store(nullptr);
        wrapper_log("[%s ch:%d] call <remote_playback stop> result:success\n", m_logName.c_str(), m_channel);
    }
    return kWrapperOk;
}

std::unique_ptr<queued_frame> remote_playback::take_queued_frame()
{
    return nullptr;
}

// ---- network playback ---------------------------------------------------------------------------------

bool remote_playback::startNetwork()
{
    bool started = false;
    {
        kxwrap::scoped_lock lock(m_playerLock);
        // A second start would otherwise leave the first network playback running unreachable.
        if (void *old = m_playHandle.exchange(nullptr))
            KXNetStopRecordPlay(&old);
        // The stream ended (between the stop and this start of a restart): nothing more is played.
        if (m_playerEnded.load())
            return false;
        void *handle = KXNetStartRecordPlayEx(m_sdkHandle, &m_request);
        ++m_networkStarts;
        m_playHandle.store(handle);
        m_lastNetworkMode = m_request.networkMode;
        started = handle != nullptr;
    }
    // A stream end that came while this start held the player could not stop the playback it
    // started; it is stopped here.
    if (m_playerEnded.load()) {
        stop_record_play();
        return false;
    }
    return started;
}

int remote_playback::start_record_play()
{
    if (startNetwork())
        return kWrapperOk;
    // The group's start of a prepared job was refused: the job plays nothing, so it is neither left
    // running nor prepared for a group any more, and its owner ends it as an ordinary job.
    setRunning(false);
    m_syncPlay.store(false);
    wrapper_log("[%s ch:%d] call <remote_playback start_record_play> result:fail\n", m_logName.c_str(),
                m_channel);
    return kWrapperFail;
}

int remote_playback::stop_record_play()
{
    kxwrap::scoped_lock lock(m_playerLock);
    if (void *handle = m_playHandle.exchange(nullptr))
        KXNetStopRecordPlay(&handle);
    return kWrapperOk;
}

void remote_playback::stopNetworkAndClear()
{
    stop_record_play();
    if (playerUsable()) {
        KXPlayClearFrameBuffer(m_player);
        KXPlayClearFlagEx(m_player, KXPLAY_CLEAR_DECODER);
    }
}

bool remote_playback::playedTimeToBegin()
{
    const uint64_t played = KXPlayGetPlayedTime(m_player);
    if (played == 0)
        return false;
    m_request.begin = kxplayback::microsecondsToSdkTime(played);
    return true;
}

int remote_playback::fastPlaybackKind() const
{
    if (extendedPlayModeEdition() || !m_session)
        return 0;
    return m_session->deviceInfo()[282];
}

bool remote_playback::deviceCanReverse() const
{
    if (!m_session)
        return false;
    uint32_t bits = 0;
    std::memcpy(&bits, m_session->deviceInfo() + 500, sizeof bits);
    return (bits & 0x2u) != 0;
}

void remote_playback::setPlayerMode(int code)
{
    int mode = code;
    if (code == 3) {
        mode = 3;
    } else if (remoteIsReverse(code)) {
        if (!m_reverseOn) {
            KXPlaySetPlayMode(m_player, KXPLAY_MODE_REVERSE, 0);
            m_reverseOn = true;
        }
        static const int kForward[] = {1, 16, 17, 18, 19};
        mode = kForward[code - 50];
    } else if (m_reverseOn) {
        KXPlaySetPlayMode(m_player, KXPLAY_MODE_FORWARD, 0);
        m_reverseOn = false;
    }
    if (extendedPlayModeEdition())
        KXPlaySetPlayModeEx(m_player, mode, 1);
    else
        KXPlaySetPlayMode(m_player, mode, 0);
}

int remote_playback::seek_by_time(const char *timeText)
{
    if (!m_playHandle.load() || !playerUsable())
        return kWrapperFail;
    KXNetDateTime begin;
    if (time_text_to_sdk_time(timeText, &begin) != 0)
        return kWrapperFail;
    m_request.begin = begin;
    m_request.end.hour = 23;
    m_request.end.minute = 59;
    m_request.end.second = 59;
    stopNetworkAndClear();
    KXPlayClearTime(m_player);
    m_request.networkMode =
        static_cast<uint8_t>(networkMode(fastPlaybackKind(), m_operationCode, m_lastNetworkMode));
    const uint8_t previous = m_request.seek;
    m_request.seek = 1;
    const bool started = startNetwork();
    m_request.seek = previous;
    return started ? kWrapperOk : kWrapperFail;
}

int remote_playback::switch_stream(const char *json)
{
    if (!m_playHandle.load() || !playerUsable())
        return kWrapperFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request))
        return kWrapperBadJson;
    const int code = streamCode(kxwrap::json_text(request, "stream type"));
    if (code == m_request.streamType)
        return kWrapperOk;
    m_request.streamType = static_cast<uint8_t>(code);
    stopNetworkAndClear();
    playedTimeToBegin();
    return startNetwork() ? kWrapperOk : kWrapperFail;
}

int remote_playback::play_control(const char *json)
{
    if (!playerUsable())
        return kWrapperFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request))
        return kWrapperBadJson;
    const int next = operationCode(kxwrap::json_text(request, "operation type"));
    if (next < 0)
        return kWrapperFail;
    if (remoteIsReverse(next) && !deviceCanReverse())
        return kRemoteReverseNotSupported;

    const int k = fastPlaybackKind();
    if (!restartNeeded(k, m_operationCode, next, m_lastNetworkMode)) {
        if (next != 3)
            m_operationCode = next;
        setPlayerMode(next);
        return kWrapperOk;
    }
    if (next != 3)
        m_operationCode = next;
    stopNetworkAndClear();
    // Before the first picture the player knows no played time; the span then starts where the
    // request already points instead of at 1970-01-01.
    const uint64_t played = KXPlayGetPlayedTime(m_player);
    setPlayerMode(next);
    if (played != 0)
        m_request.begin = kxplayback::microsecondsToSdkTime(played);
    const uint8_t previous = m_request.speedChange;
    m_request.speedChange = 1;
    m_request.networkMode = static_cast<uint8_t>(networkMode(k, next, m_lastNetworkMode));
    const bool started = startNetwork();
    m_request.speedChange = previous;
    return started ? kWrapperOk : kWrapperFail;
}

bool remote_playback::is_sync_play()
{
    return m_syncPlay.load();
}

void remote_playback::detach_from_session()
{
    if (m_session)
        m_session->removeInstance(this);
    // The group may outlive the session; nothing of a detached job reaches for it again.
    clearSession();
}

int remote_playback::mark_stopped()
{
    kxwrap::scoped_lock lock(m_lock);
    setRunning(false);
    // Only the session's removal paths call this, after the session has let go of the job; the
    // group that owns the job may outlive the session, so the job forgets it here.
    clearSession();
    return kWrapperOk;
}

void remote_playback::leave_sync_group()
{
    m_syncPlay.store(false);
}

KXNetRecordPlayParam remote_playback::request() const
{
    return m_request;
}

// ---- callbacks ----------------------------------------------------------------------------------------

void remote_playback::report(const char *text)
{
    if (!text || !*text)
        return;
    deliver([&] {
        wrapper_text_callback callback = m_statusCallback.load();
        if (!callback)
            return;
        Json::Value v;
        v["channel"] = static_cast<Json::UInt>(static_cast<uint32_t>(m_channel));
        v["status"] = text;
        const std::string out = kxwrap::write_json(v);
        callback(out.c_str(), m_context.load());
    });
}

int32_t remote_playback::sdkData(const void *data, int32_t length, void *context)
{
    auto *job = static_cast<remote_playback *>(context);
    if (!job || !job->running() || !job->playerUsable())
        return 0;
    return KXPlayInputNetFrame(job->m_player, data, length) == KXPLAY_E_OUTOFMEMORY ? 0 : 1;
}

void remote_playback::sdkStatus(int32_t status, void *context)
{
    auto *job = static_cast<remote_playback *>(context);
    if (!job)
        return;
    job->report(remoteNetworkStatusText(status));
}

void remote_playback::sdkPassThrough(void *pointer, void *context)
{
    auto *job = static_cast<remote_playback *>(context);
    if (!job || !pointer)
        return;
    job->deliver([&] {
        if (wrapper_text_callback callback = job->m_statusCallback.load())
            callback(static_cast<const char *>(pointer), job->m_context.load());
    });
}

void remote_playback::playerMessage(int message, void *context)
{
    auto *job = static_cast<remote_playback *>(context);
    if (!job)
        return;
    if (message == KXPLAY_MSG_NEED_DATA) {
        // Never wait for the player lock on the player's own thread: stop holds it while it waits
        // for this thread to finish. A busy lock means the network playback is being replaced.
        if (job->m_playerLock.try_lock()) {
            if (void *handle = job->m_playHandle.load())
                KXNetReqRecordData(handle);
            job->m_playerLock.unlock();
        }
        return;
    }
    if (message == KXPLAY_MSG_STREAM_END) {
        // Marked before the lock is tried: a restart holding the player sees the mark once it lets
        // go and stops the network playback itself.
        job->m_playerEnded.store(true);
        if (job->m_playerLock.try_lock()) {
            if (void *handle = job->m_playHandle.exchange(nullptr))
                KXNetStopRecordPlay(&handle);
            job->m_playerLock.unlock();
        }
        return;
    }
    job->report(remotePlayerMessageText(message));
}

void remote_playback::playerZoom(const KXPlayZoomInfo *zoom, void *context)
{
    if (auto *job = static_cast<remote_playback *>(context))
        job->deliver(
            [&] { kxplayback::reportZoom(zoom, job->m_zoomCallback.load(), job->m_context.load()); });
}

// ---- entry points -------------------------------------------------------------------------------------

base_instance *wrapper_start_remote_playback(const remote_playback_param *record)
{
    if (!record || !record->session)
        return nullptr;
    auto *job = new remote_playback(record->session);
    return keep_started(job, job->start(*record), record->session);
}
