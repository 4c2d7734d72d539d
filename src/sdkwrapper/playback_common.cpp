#include "sdkwrapper/playback_common.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace kxplayback {

namespace {

bool breakDownUtc(uint64_t us, std::tm &out)
{
    const time_t seconds = static_cast<time_t>((us + 500000ULL) / 1000000ULL);
    std::memset(&out, 0, sizeof out);
    return gmtime_r(&seconds, &out) != nullptr;
}

}  // namespace

std::string microsecondsToText(uint64_t us)
{
    std::tm t;
    if (!breakDownUtc(us, t))
        return std::string();
    char text[64] = {0};
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

KXNetDateTime microsecondsToSdkTime(uint64_t us)
{
    KXNetDateTime out;
    std::memset(&out, 0, sizeof out);
    std::tm t;
    if (!breakDownUtc(us, t))
        return out;
    out.year = static_cast<uint16_t>(t.tm_year + 1900);
    out.month = static_cast<uint8_t>(t.tm_mon + 1);
    out.day = static_cast<uint8_t>(t.tm_mday);
    out.hour = static_cast<uint8_t>(t.tm_hour);
    out.minute = static_cast<uint8_t>(t.tm_min);
    out.second = static_cast<uint8_t>(t.tm_sec);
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
