// Entry points that act on the player of a running preview or playback job.
#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxplay.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The job's player takes the call when there is one: -5 null job, otherwise 0 (a job without a
// player ignores it).
template <class Call, class... Args>
int pcTellPlayer(base_instance *instance, Call call, Args... args)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        call(player, args...);
    return 0;
}

// -5 null job; 0 when the job's player took the call, -1 without a player or when it refused.
template <class Call, class... Args>
int pcAskPlayer(base_instance *instance, Call call, Args... args)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    return (player && call(player, args...) == KXPLAY_OK) ? 0 : -1;
}

// Position of the text in the table, -1 when it is not there.
template <size_t N>
int pcIndexOf(const char *const (&table)[N], const std::string &text)
{
    for (size_t i = 0; i < N; ++i) {
        if (text == table[i])
            return int(i);
    }
    return -1;
}

}  // namespace

int wrapper_open_sound(base_instance *instance, int exclusive, int reserved)
{
    return pcAskPlayer(instance, &KXPlayOpenSound, exclusive, reserved);
}

int wrapper_close_sound(base_instance *instance, int reserved1, int reserved2)
{
    return pcAskPlayer(instance, &KXPlayCloseSound, reserved1, reserved2);
}

int wrapper_set_volume(base_instance *instance, int volume, int reserved)
{
    return pcAskPlayer(instance, &KXPlaySetVolume, volume, reserved);
}

int wrapper_set_fisheye_mode(base_instance *instance, int mode, int reserved)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    if (!player)
        return -1;
    KXPlaySetFisheyeMode(player, mode, reserved);
    return 0;
}

int wrapper_digital_zoom(base_instance *instance, float a, float b, float c, float d)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    if (!player)
        return 0;
    int w = 0;
    int h = 0;
    KXPlayGetPlayPicSize(player, &w, &h);
    if (w == 0 || h == 0)
        return 0;
    const int left = static_cast<int>(std::trunc(w * a));
    const int right = static_cast<int>(std::trunc(w * (1.0f - c)));
    const int top = static_cast<int>(std::trunc(h * b));
    const int bottom = static_cast<int>(std::trunc(h * (1.0f - d)));
    KXPlayAdjustViewArea(player, left, right, top, bottom);
    return 0;
}

int wrapper_draw_rect(base_instance *instance, const KXPlayRectF *rect, int lineWidth, int reserved)
{
    return pcTellPlayer(instance, &KXPlayDrawRect, rect, lineWidth, reserved);
}

int wrapper_draw_line(base_instance *instance, const KXPlayLineF *line, int lineWidth, int reserved)
{
    return pcTellPlayer(instance, &KXPlayDrawLine, line, lineWidth, reserved);
}

int wrapper_draw_solid_rect(base_instance *instance, const KXPlayRectF *rect, int alpha, int reserved)
{
    return pcTellPlayer(instance, &KXPlayDrawSolidRect, rect, alpha, reserved);
}

int wrapper_draw_hollow_circle(base_instance *instance, const KXPlayCircleF *circle, int lineWidth,
                               int reserved)
{
    return pcTellPlayer(instance, &KXPlayDrawHollowCircle, circle, lineWidth, reserved);
}

int wrapper_draw_text(base_instance *instance, const KXPlayTextF *text, int pixelSize, int reserved)
{
    return pcTellPlayer(instance, &KXPlayDrawText, text, pixelSize, reserved);
}

int wrapper_set_color(base_instance *instance, float red, float green, float blue)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player()) {
        const KXPlayColor color{red, green, blue};
        KXPlaySetColor(player, &color);
    }
    return 0;
}

int64_t wrapper_upload_picture(base_instance *instance, const void *data, int length, int reserved1,
                               int reserved2)
{
    if (!instance)
        return 0;
    KXPlayHandle player = instance->player();
    if (!player)
        return 0;
    const int64_t id = KXPlayUploadPicture(player, data, length, reserved1, reserved2);
    return id > 0 ? id : 0;
}

int wrapper_draw_picture(base_instance *instance, int64_t pictureId, const KXPlayRectF *rect, float alpha)
{
    return pcTellPlayer(instance, &KXPlayDrawPicture, pictureId, rect, alpha);
}

int wrapper_delete_picture(base_instance *instance, int64_t pictureId, int reserved)
{
    return pcTellPlayer(instance, &KXPlayDeletePicture, pictureId, reserved);
}

int wrapper_stop_local_record(base_instance *instance, wrapper_local_record_result *result)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    if (!player)
        return -1;
    uint64_t begin = 0;
    uint64_t end = 0;
    if (KXPlayStoplocalrecord(player, &begin, &end) != KXPLAY_OK)
        return -1;
    if (result) {
        result->begin_time = begin;
        result->end_time = end;
    }
    return 0;
}

// Common head of the JSON job operations: -5 null job, -1 no player, -3 unreadable JSON.
static int playerJsonRequest(base_instance *instance, const char *json, KXPlayHandle &player,
                             Json::Value &request)
{
    if (!instance)
        return -5;
    player = instance->player();
    if (!player)
        return -1;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return -3;
    return 0;
}

int wrapper_start_local_record(base_instance *instance, const char *json)
{
    KXPlayHandle player = nullptr;
    Json::Value request;
    if (const int head = playerJsonRequest(instance, json, player, request))
        return head;
    const std::string fileName = kxwrap::json_text(request, "file name");
    const std::string pictureName = kxwrap::json_text(request, "picture name");
    KXPlayLocalRecordParam param;
    std::memset(&param, 0, sizeof param);
    param.fileName = fileName.c_str();
    param.pictureName = pictureName.c_str();
    param.maxSingleFileSizeMB = kxwrap::json_int(request, "max single file size");
    return KXPlayStartlocalrecordFileEx(player, &param) == KXPLAY_OK ? 0 : -1;
}

int wrapper_switch_record_file(base_instance *instance, const char *json)
{
    KXPlayHandle player = nullptr;
    Json::Value request;
    if (const int head = playerJsonRequest(instance, json, player, request))
        return head;
    const std::string fileName = kxwrap::json_text(request, "file name");
    return KXPlaySwitchRecordFile(player, fileName.c_str(), 0, 0) == KXPLAY_OK ? 0 : -1;
}

int wrapper_capture_picture(base_instance *instance, const char *json)
{
    KXPlayHandle player = nullptr;
    Json::Value request;
    if (const int head = playerJsonRequest(instance, json, player, request))
        return head;
    const std::string path = kxwrap::json_text(request, "picture name");
    return KXPlayCapturePicture(player, path.c_str()) == KXPLAY_OK ? 0 : -1;
}

int wrapper_set_render_proportion(base_instance *instance, const char *json)
{
    KXPlayHandle player = nullptr;
    Json::Value request;
    if (const int head = playerJsonRequest(instance, json, player, request))
        return head;
    const std::string text = kxwrap::json_text(request, "proportion");
    int code = KXPLAY_PROPORTION_FULL_WINDOW;
    if (text == "picture proportion")
        code = KXPLAY_PROPORTION_PICTURE;
    else if (text == "4:3 proportion")
        code = KXPLAY_PROPORTION_4_3;
    else if (text == "16:9 proportion")
        code = KXPLAY_PROPORTION_16_9;
    KXPlayRenderActualProportion(player, code);
    return 0;
}

int wrapper_fisheye_mouse(base_instance *instance, const char *json)
{
    KXPlayHandle player = nullptr;
    Json::Value request;
    if (const int head = playerJsonRequest(instance, json, player, request))
        return head;
    static const char *const kFlags[] = {
        "mouse move",       "mouse wheel",           "mouse lbutton down",
        "mouse lbutton up", "mouse lbutton dbclick", "mouse rbutton dbclick"};
    const int code = pcIndexOf(kFlags, kxwrap::json_text(request, "mouse flag"));
    if (code < 0)
        return -3;
    KXPlayFisheyeControl control;
    std::memset(&control, 0, sizeof control);
    control.isMouseEvent = 1;
    control.code = code;
    control.value1 = static_cast<float>(kxwrap::json_double(request, "mouse x"));
    control.value2 = static_cast<float>(kxwrap::json_double(request, "mouse y"));
    control.value3 = static_cast<float>(kxwrap::json_double(request, "mouse delta"));
    KXPlayFishControl(player, &control);
    return 0;
}

int wrapper_fisheye_ptz(base_instance *instance, const char *json)
{
    KXPlayHandle player = nullptr;
    Json::Value request;
    if (const int head = playerJsonRequest(instance, json, player, request))
        return head;
    static const char *const kOperations[] = {"left",    "right",    "up",        "down",
                                              "up left", "up right", "down left", "down right",
                                              "zoom in", "zoom out", "auto scan"};
    const int code = pcIndexOf(kOperations, kxwrap::json_text(request, "operation"));
    if (code < 0)
        return -3;
    KXPlayFisheyeControl control;
    std::memset(&control, 0, sizeof control);
    control.isMouseEvent = 0;
    control.code = code;
    control.value1 = static_cast<float>(kxwrap::json_int(request, "speed")) / 10.0f;
    control.value2 = code == 8 ? 1.0f : (code == 9 ? -1.0f : 0.0f);
    control.start = kxwrap::json_text(request, "flag") == "start" ? 1 : 0;
    KXPlayFishControl(player, &control);
    return 0;
}
