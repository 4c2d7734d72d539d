#include "sdkwrapper/playback_common.h"

#include <algorithm>

#include "sdkwrapper/wrapper_utilities.h"

#include "base/date_time.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace kxplayback {

const char *playerMessageText(int message, std::initializer_list<int> reported)
{
    static const struct {
        int message;
        const char *text;
    } kTexts[] = {
        {KXPLAY_MSG_NEED_DATA, "net file not enough"},
        {KXPLAY_MSG_FILE_END, "file play end"},
        {KXPLAY_MSG_DECODER_FAILED, "create decoder failed"},
        {KXPLAY_MSG_FILE_CREATE_FAILED, "file create failed"},
        {KXPLAY_MSG_FILE_WRITE_FAILED, "file write failed"},
        {KXPLAY_MSG_FISHEYE_FRAME, "fisheye frame"},
        {KXPLAY_MSG_NORMAL_FRAME, "normal frame"},
    };
    if (std::find(reported.begin(), reported.end(), message) == reported.end())
        return "unknown error";
    for (const auto &t : kTexts) {
        if (t.message == message)
            return t.text;
    }
    return "unknown error";
}

namespace {

// Rounded to the nearest second.
kxbase::CivilTime breakDownUtc(uint64_t us)
{
    return kxbase::civilFromSeconds(int64_t((us + 500000ULL) / 1000000ULL));
}

}  // namespace

std::string microsecondsToText(uint64_t us)
{
    return kxbase::formatDateTime(breakDownUtc(us));
}

KXNetDateTime microsecondsToSdkTime(uint64_t us)
{
    KXNetDateTime out;
    std::memset(&out, 0, sizeof out);
    const kxbase::CivilTime t = breakDownUtc(us);
    out.year = static_cast<uint16_t>(t.year);
    out.month = static_cast<uint8_t>(t.month);
    out.day = static_cast<uint8_t>(t.day);
    out.hour = static_cast<uint8_t>(t.hour);
    out.minute = static_cast<uint8_t>(t.minute);
    out.second = static_cast<uint8_t>(t.second);
    return out;
}

std::string zoomText(const KXPlayZoomInfo &zoom)
{
    Json::Value v;
    v["picture width"] = zoom.pictureWidth;
    v["picture height"] = zoom.pictureHeight;
    v["zoom left"] = zoom.zoomLeft;
    v["zoom top"] = zoom.zoomTop;
    v["zoom width"] = zoom.zoomWidth;
    v["zoom height"] = zoom.zoomHeight;
    return kxwrap::write_json(v);
}

void reportZoom(const KXPlayZoomInfo *zoom, wrapper_text_callback callback, void *context)
{
    if (!zoom || !callback)
        return;
    const std::string text = zoomText(*zoom);
    callback(text.c_str(), context);
}

int localOperationCode(const std::string &type)
{
    static const struct {
        const char *text;
        int code;
    } kCodes[] = {
        {"normal", 1},          {"pause", 3},           {"single frame", 48},    {"16 times slower", 7},
        {"8 times slower", 6},  {"4 times slower", 5},  {"2 times slower", 4},   {"2 times faster", 16},
        {"4 times faster", 17}, {"8 times faster", 18}, {"16 times faster", 19},
    };
    for (const auto &c : kCodes) {
        if (type == c.text)
            return c.code;
    }
    return -1;
}

int playerPlayControl(KXPlayHandle player, const char *json)
{
    if (!player)
        return kWrapperFail;
    Json::Value request;
    if (!kxwrap::parse_json(json, request))
        return kWrapperBadJson;
    const int code = localOperationCode(kxwrap::json_text(request, "operation type"));
    if (code < 0)
        return kWrapperFail;
    // The player's own answer is passed on: a refused mode is not reported as done.
    return KXPlaySetPlayMode(player, code, 0) == KXPLAY_OK ? kWrapperOk : kWrapperFail;
}

void setUpPlayerWindow(KXPlayHandle player, void *window, bool disableHardwareDecode)
{
    KXPlayRenderOptions options;
    std::memset(&options, 0, sizeof options);
    options.disableHardwareDecode = disableHardwareDecode ? 1 : 0;
    KXPlaySetPlayWndEx(player, reinterpret_cast<KXPlayWindowId>(window), &options);
}

void registerCallerCallbacks(KXPlayHandle player, void *context, void *drawCallback, void *callback1,
                             void *callback2, void *callback3)
{
    if (drawCallback)
        KXPlayRegisterSdkwrapperDrawCallback(player, reinterpret_cast<KXPlayDrawCallback>(drawCallback),
                                             context);
    if (callback1 || callback2 || callback3) {
        KXPlayRegisterManyCallbacks(player, context, reinterpret_cast<KXPlayDecodedFrameCallback>(callback1),
                                    reinterpret_cast<KXPlayStreamInfoCallback>(callback2),
                                    reinterpret_cast<KXPlayAudioFrameCallback>(callback3));
    }
}

}  // namespace kxplayback
