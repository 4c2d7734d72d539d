#include "sdkwrapper/talk.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <cstdio>
#include <cstring>

talk::mode_flags talk::modeFlags(const std::string &talkMode, bool enableAec)
{
    mode_flags flags;
    const int32_t aecOff = enableAec ? 0 : 1;
    if (talkMode == "full duplex") {
        flags.fullDuplex = 1;
        flags.echoCancellationOff = aecOff;
    } else if (talkMode == "old mode") {
        flags.protocol = 0;
        flags.echoCancellationOff = aecOff;
    } else if (talkMode == "analogue audio") {
        flags.protocol = 0;
        flags.analogue = 1;
        flags.echoCancellationOff = aecOff;
    }
    return flags;
}

int talk::audioFormatCode(const std::string &audioFormat)
{
    if (audioFormat == "aac lc")
        return 10;
    if (audioFormat == "g726 asf")
        return 38;
    return 1;
}

talk::talk(connection *session)
    : base_instance(session, kKindTalk, "talk"), m_sdkHandle(session ? session->sdkHandle() : nullptr)
{
}

talk::~talk()
{
    stop();
}

int talk::start(const char *json, wrapper_text_callback callback, void *context)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(json, request)) {
        wrapper_log("[%s] call <talk start> error:kx_parse_json_error\n", m_logName.c_str());
        return kWrapperBadJson;
    }
    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
    if (!player)
        return kWrapperFail;
    setPlayer(player);
    m_callback.store(callback);
    m_context.store(context);
    m_reportLevels.store(kxwrap::json_bool(request, "enable db"));
    const bool enableAec = kxwrap::json_bool(request, "enable aec");
    const int channel = kxwrap::json_int(request, "channel");
    const mode_flags flags = modeFlags(kxwrap::json_text(request, "talk mode"), enableAec);
    int sampleRate = kxwrap::json_int(request, "sample rate");
    if (sampleRate == 0)
        sampleRate = 8000;
    const int format = audioFormatCode(kxwrap::json_text(request, "audio format"));

    std::memset(&m_request, 0, sizeof m_request);
    m_request.audioCallback = &talk::deviceAudio;
    m_request.context = this;
    m_request.protocol = flags.protocol;
    m_request.fullDuplex = flags.fullDuplex;
    m_request.analogue = flags.analogue;
    m_request.channel = channel;
    // The device is told what the player will send it, so that it decodes G.726 as such.
    m_request.audioFormat = format;
    m_request.statusCallback = &talk::networkStatus;
    m_request.passThrough = &talk::passThrough;

    // Running before the call: device audio may arrive while the start is still in progress.
    setRunning(true);
    void *handle = KXNetStartDualtalk(m_sdkHandle, &m_request);
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_talkHandle = handle;
    }
    if (!handle) {
        setRunning(false);
        wrapper_log("[%s] call <talk start> result:fail\n", m_logName.c_str());
        return kWrapperFail;
    }
    KXPlayRegisterSetDualCallback(player, &talk::localAudio, this);
    KXPlayRegisterSetAudioDbCallback(player, &talk::audioLevels, this);
    std::memset(&m_format, 0, sizeof m_format);
    m_format.sampleRate = sampleRate;
    m_format.bitsPerSample = 16;
    m_format.audioFormat = format;
    m_format.aecOff = flags.echoCancellationOff;
    m_format.reserved = 0;
    KXPlayStartDualTalk(player, &m_format);
    wrapper_log("[%s] call <talk start> result:success\n", m_logName.c_str());
    return kWrapperOk;
}

int talk::stop()
{
    if (!running() && !m_talkHandle && !m_player)
        return kWrapperOk;
    setRunning(false);
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        if (m_talkHandle)
            KXNetStopDualtalk(&m_talkHandle);
        m_talkHandle = nullptr;
    }
    if (m_player) {
        KXPlayStopDualTalk(m_player);
        KXPlayDestroyPlayInstance(m_player);
        setPlayer(nullptr);
    }
    m_callback.store(nullptr);
    m_context.store(nullptr);
    m_reportLevels.store(false);
    wrapper_log("[%s] call <talk stop> result:success\n", m_logName.c_str());
    return kWrapperOk;
}

void talk::deviceAudio(const void *data, int32_t length, void *context)
{
    auto *job = static_cast<talk *>(context);
    if (!job || !job->running() || !job->m_player)
        return;
    KXPlayInputNetFrame(job->m_player, data, length);
}

void talk::localAudio(int length, const unsigned char *data, void *context)
{
    auto *job = static_cast<talk *>(context);
    if (!job || !job->running())
        return;
    std::lock_guard<std::mutex> lock(job->m_sendLock);
    if (job->m_talkHandle)
        KXNetSendDualtalkData(job->m_talkHandle, data, length);
}

void talk::audioLevels(int recordDb, int playDb, void *context)
{
    auto *job = static_cast<talk *>(context);
    if (!job)
        return;
    char text[64] = {0};
    std::snprintf(text, sizeof text, "{\"record db\": %d, \"play db\": %d}", recordDb, playDb);
    job->deliver([&] {
        wrapper_text_callback callback = job->m_callback.load();
        if (job->m_reportLevels.load() && callback)
            callback(text, job->m_context.load());
    });
}

void talk::networkStatus(int32_t status, void *context)
{
    auto *job = static_cast<talk *>(context);
    if (!job || status != 350)
        return;
    Json::Value v;
    v["status"] = "talk close";
    const std::string text = kxwrap::write_json(v);
    job->deliver([&] {
        if (wrapper_text_callback callback = job->m_callback.load())
            callback(text.c_str(), job->m_context.load());
    });
}

void talk::passThrough(void *pointer, void *context)
{
    auto *job = static_cast<talk *>(context);
    if (!job || !pointer)
        return;
    job->deliver([&] {
        if (wrapper_text_callback callback = job->m_callback.load())
            callback(static_cast<const char *>(pointer), job->m_context.load());
    });
}

base_instance *wrapper_start_talk(connection *session, const char *json, wrapper_text_callback callback,
                                  void *context)
{
    if (!session)
        return nullptr;
    auto *job = new talk(session);
    return keep_started(job, job->start(json, callback, context), session);
}
