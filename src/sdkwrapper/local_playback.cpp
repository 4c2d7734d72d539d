#include "sdkwrapper/local_playback.h"

#include "sdkwrapper/playback_common.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include "base/date_time.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

const char *localPlayerMessageText(int message)
{
    return kxplayback::playerMessageText(
        message,
        {KXPLAY_MSG_NEED_DATA, KXPLAY_MSG_FILE_END, KXPLAY_MSG_DECODER_FAILED, KXPLAY_MSG_FILE_CREATE_FAILED,
         KXPLAY_MSG_FILE_WRITE_FAILED, KXPLAY_MSG_FISHEYE_FRAME, KXPLAY_MSG_NORMAL_FRAME});
}

uint64_t localJsonUInt64(const Json::Value &obj, const char *key)
{
    if (!obj.isObject())
        return 0;
    const Json::Value *v = obj.find(key, key + std::strlen(key));
    if (!v)
        return 0;
    if (v->isUInt64())
        return v->asUInt64();
    if (v->isInt64())
        return static_cast<uint64_t>(v->asInt64());
    if (v->isDouble() && v->asDouble() >= 0)
        return static_cast<uint64_t>(v->asDouble());
    return 0;
}

void localFillEntry(KXPlayFileEntry &entry, const std::string &path, const std::string &password,
                    uint64_t beginTime, uint64_t endTime)
{
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.path, path.data(),
                path.size() < sizeof entry.path - 1 ? path.size() : sizeof entry.path - 1);
    std::memcpy(entry.password, password.data(),
                password.size() < sizeof entry.password - 1 ? password.size() : sizeof entry.password - 1);
    entry.beginTime = beginTime;
    entry.endTime = endTime;
}

}  // namespace

// ---- local playback ---------------------------------------------------------------------------------

int local_playback::fileErrorCode(int answer)
{
    switch (answer) {
        case KXPLAY_OK:
            return kWrapperOk;
        case KXPLAY_ERR_FILE_NOT_FOUND:
            return kFileNotFound;
        case KXPLAY_ERR_FILE_ACCESS:
            return kFileAccessError;
        case KXPLAY_ERR_NEED_PASSWORD:
            return kFileNeedPassword;
        case KXPLAY_ERR_VENDOR_MP4:
            return kFileForeignMp4;
        case KXPLAY_ERR_UNKNOWN_MP4:
            return kFileUnknownMp4;
        default:
            return kFileOtherError;
    }
}

const char *local_playback::fileErrorWord(int answer)
{
    switch (answer) {
        case KXPLAY_ERR_FILE_NOT_FOUND:
            return "kx_file_not_found";
        case KXPLAY_ERR_FILE_ACCESS:
            return "kx_file_access_error";
        case KXPLAY_ERR_NEED_PASSWORD:
            return "kx_need_input_password";
        case KXPLAY_ERR_VENDOR_MP4:
            return "kx_hk_mp4_file";
        case KXPLAY_ERR_UNKNOWN_MP4:
            return "kx_unknown_mp4_file";
        default:
            return "kx_unknown_error";
    }
}

local_playback::local_playback() : base_instance(nullptr, kKindLocalPlayback, "local_playback") {}

local_playback::~local_playback()
{
    stop();
}

int local_playback::start(const local_playback_param &record)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(record.json, request)) {
        wrapper_log("[:] call <local_playback start> error:kx_parse_json_error\n");
        return kWrapperBadJson;
    }
    m_disableHardwareDecode = kxwrap::json_bool(request, "disable hardware decode");
    const bool syncPlay = kxwrap::json_bool(request, "sync play");

    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    if (!player) {
        wrapper_log("[:] call <local_playback start> result:fail\n");
        return kWrapperFail;
    }
    setPlayer(player);
    m_statusCallback.store(record.status_callback);
    m_context.store(record.context);
    kxplayback::setUpPlayerWindow(player, record.window, m_disableHardwareDecode);

    const std::string password = kxwrap::json_text(request, "password");
    const std::string fileName = kxwrap::json_text(request, "file name");
    std::vector<KXPlayFileEntry> entries;
    if (!fileName.empty()) {
        entries.resize(1);
        localFillEntry(entries[0], fileName, password, 0, 0);
    } else {
        const Json::Value &list = request.isObject() ? request["file list"] : Json::Value::nullSingleton();
        if (!list.isArray() || list.empty()) {
            wrapper_log("[:] call <local_playback start> result:\"file list\" is empty\n");
            return kWrapperFail;
        }
        try {
            entries.resize(list.size());
        } catch (const std::bad_alloc &) {
            wrapper_log("[:] call <local_playback start> result:new failed\n");
            return kWrapperFail;
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value &element = list[i];
            localFillEntry(entries[i], kxwrap::json_text(element, "path"), password,
                           localJsonUInt64(element, "begin time"), localJsonUInt64(element, "end time"));
        }
    }
    KXPlayFileList fileList;
    std::memset(&fileList, 0, sizeof fileList);
    fileList.entries = entries.data();
    fileList.count = static_cast<int32_t>(entries.size());
    const int answer = KXPlayNewOpenPlayFileListExV1(player, &fileList);
    // The entries carry the password; they are wiped before they are released.
    for (auto &entry : entries)
        std::memset(&entry, 0, sizeof entry);
    entries.clear();
    if (answer != KXPLAY_OK) {
        wrapper_log("[:] call <local_playback start> error:%s\n", fileErrorWord(answer));
        return fileErrorCode(answer);
    }

    KXPlaySetCallbackMessageEx(player, &local_playback::playerMessage, this);
    if (record.zoom_callback) {
        m_zoomCallback.store(record.zoom_callback);
        KXPlaySetZoomCallback(player, &local_playback::playerZoom, this);
    }
    kxplayback::registerCallerCallbacks(player, record.context, record.draw_callback, record.player_callback1,
                                        record.player_callback2, record.player_callback3);
    m_syncPlay.store(syncPlay);
    if (!syncPlay)
        KXPlayStartPlay(player);
    setRunning(true);
    wrapper_log("[:] call <local_playback start> result:success\n");
    return kWrapperOk;
}

int local_playback::stop()
{
    if (!running() && !m_player)
        return kWrapperOk;
    setRunning(false);
    if (m_player) {
        KXPlayStopPlay(m_player);
        KXPlayDestroyPlayInstance(m_player);
        setPlayer(nullptr);
    }
    m_statusCallback.store(nullptr);
    m_zoomCallback.store(nullptr);
    m_context.store(nullptr);
    m_syncPlay.store(false);
    kxwrap::scoped_lock lock(m_queueLock);
    wrapper_log("[:] call <local_playback stop> result:success\n");
    return kWrapperOk;
}

std::unique_ptr<queued_frame> local_playback::take_queued_frame()
{
    return nullptr;
}

int local_playback::seek_by_time(const char *timeText)
{
    if (!m_player || !timeText)
        return kWrapperFail;
    // An unreadable text (or month 13, hour 24 ...) is refused instead of seeking to the start of
    // 1970; so is a time before it.
    kxbase::CivilTime t;
    if (!kxbase::parseDateTimeText(timeText, t))
        return kWrapperFail;
    const int64_t us = kxbase::secondsSinceEpoch(t) * 1000000LL;
    if (us < 0)
        return kWrapperFail;
    return KXPlaySetCurPlayedTimeEX(m_player, static_cast<uint64_t>(us)) == KXPLAY_OK ? kWrapperOk
                                                                                      : kWrapperFail;
}

int local_playback::play_control(const char *json)
{
    return kxplayback::playerPlayControl(m_player, json);
}

int local_playback::seek_by_key_frame(int fileIndex, int keyFrameIndex, int reserved)
{
    if (!m_player)
        return kWrapperFail;
    return KXPlaySeekByKeyFrameIndex(m_player, fileIndex, keyFrameIndex, reserved) == KXPLAY_OK
               ? kWrapperOk
               : kWrapperFail;
}

bool local_playback::is_sync_play()
{
    return m_syncPlay.load();
}

void local_playback::leave_sync_group()
{
    m_syncPlay.store(false);
}

void local_playback::playerMessage(int message, void *context)
{
    auto *job = static_cast<local_playback *>(context);
    if (!job || !job->running())
        return;
    wrapper_text_callback callback = job->m_statusCallback.load();
    if (!callback)
        return;
    Json::Value v;
    v["status"] = localPlayerMessageText(message);
    const std::string text = kxwrap::write_json(v);
    callback(text.c_str(), job->m_context.load());
}

void local_playback::playerZoom(const KXPlayZoomInfo *zoom, void *context)
{
    auto *job = static_cast<local_playback *>(context);
    if (job && job->running())
        kxplayback::reportZoom(zoom, job->m_zoomCallback.load(), job->m_context.load());
}

// ---- conversion ---------------------------------------------------------------------------------------

convert_file_type::convert_file_type() : base_instance(nullptr, kKindConvertFileType, "convert_file_type") {}

convert_file_type::~convert_file_type()
{
    stop();
}

int convert_file_type::start(const char *json, wrapper_text_callback callback, void *context)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(json, request)) {
        wrapper_log("[:] call <convert_file_type start> error:kx_parse_json_error\n");
        return kWrapperBadJson;
    }
    const std::string source = kxwrap::json_text(request, "source file");
    const std::string target = kxwrap::json_text(request, "target file");
    m_callback.store(callback);
    m_context.store(context);
    m_convertPlayer = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    bool started = false;
    if (m_convertPlayer) {
        // Running before the call, so a report that comes while the start is still running counts.
        setRunning(true);
        started = KXPlayConvertFileStart(m_convertPlayer, source.c_str(), target.c_str(), this,
                                         &convert_file_type::progressReport) == KXPLAY_OK;
        setRunning(started);
    }
    wrapper_log("[:] call <convert_file_type start> result:%s\n", started ? "success" : "fail");
    return started ? kWrapperOk : kWrapperFail;
}

int convert_file_type::stop()
{
    if (!running() && !m_convertPlayer)
        return kWrapperOk;
    setRunning(false);
    if (m_convertPlayer) {
        KXPlayConvertFileStop(m_convertPlayer);
        KXPlayDestroyPlayInstance(m_convertPlayer);
        m_convertPlayer = nullptr;
    }
    m_callback.store(nullptr);
    m_context.store(nullptr);
    wrapper_log("[:] call <convert_file_type stop> result:success\n");
    return kWrapperOk;
}

void convert_file_type::progressReport(int progress, void *context)
{
    auto *job = static_cast<convert_file_type *>(context);
    if (!job || !job->running())
        return;
    wrapper_text_callback callback = job->m_callback.load();
    if (!callback)
        return;
    Json::Value v;
    v["progress"] = progress;
    const std::string text = kxwrap::write_json(v);
    callback(text.c_str(), job->m_context.load());
}

// ---- entry points -------------------------------------------------------------------------------------

base_instance *create_local_playback(const local_playback_param *record)
{
    if (!record)
        return nullptr;
    auto *job = new local_playback();
    return keep_started(job, job->start(*record));
}

base_instance *create_convert_file_type(const char *json, wrapper_text_callback callback, void *context)
{
    auto *job = new convert_file_type();
    return keep_started(job, job->start(json, callback, context));
}

int wrapper_get_file_time_range(const char *fileName, char *buffer, int bufferSize)
{
    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    if (!player)
        return kWrapperFail;
    const int answer = KXPlayOpenPlayFile(player, fileName ? fileName : "");
    if (answer != KXPLAY_OK) {
        KXPlayDestroyPlayInstance(player);
        return local_playback::fileErrorCode(answer);
    }
    uint64_t begin = 0;
    uint64_t end = 0;
    KXPlayGetPlayFileTimeRange(player, &begin, &end);
    KXPlayClosePlayFile(player);
    KXPlayDestroyPlayInstance(player);

    Json::Value v;
    v["begin time"] = kxplayback::microsecondsToText(begin);
    v["end time"] = kxplayback::microsecondsToText(end);
    v["begin time millisecond"] = static_cast<Json::UInt64>((begin + 500) / 1000);
    v["end time millisecond"] = static_cast<Json::UInt64>((end + 500) / 1000);
    const std::string text = kxwrap::write_json(v);
    if (!buffer || bufferSize <= 0 || text.empty() || text.size() >= static_cast<size_t>(bufferSize))
        return kWrapperBufferTooSmall;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return kWrapperOk;
}

int wrapper_get_played_time_text(base_instance *instance, char *buffer, int bufferSize)
{
    if (!instance)
        return kWrapperNullInstance;
    if (!instance->player())
        return kWrapperFail;
    const uint64_t played = KXPlayGetPlayedTime(instance->player());
    if (played == 0)
        return kWrapperFail;
    // The text is 19 characters and its NUL; a smaller buffer is refused rather than overrun.
    if (!buffer || bufferSize < 20)
        return kWrapperBufferTooSmall;
    std::memset(buffer, 0, static_cast<size_t>(bufferSize));
    const std::string text = kxplayback::microsecondsToText(played);
    std::memcpy(buffer, text.data(), text.size() < 19 ? text.size() : 19);
    return kWrapperOk;
}

uint64_t wrapper_get_played_time_ms(base_instance *instance)
{
    if (!instance || !instance->player())
        return 0;
    return (KXPlayGetPlayedTime(instance->player()) + 500) / 1000;
}
