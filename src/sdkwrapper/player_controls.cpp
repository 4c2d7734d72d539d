// Entry points that act on the player of a running preview or playback job.
#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxplay.h>

#include <cmath>
#include <cstring>
#include <string>

int wrapper_open_sound(base_instance *instance, int exclusive, int reserved)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    return (player && KXPlayOpenSound(player, exclusive, reserved) == KXPLAY_OK) ? 0 : -1;
}

int wrapper_close_sound(base_instance *instance, int reserved1, int reserved2)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    return (player && KXPlayCloseSound(player, reserved1, reserved2) == KXPLAY_OK) ? 0 : -1;
}

int wrapper_set_volume(base_instance *instance, int volume, int reserved)
{
    if (!instance)
        return -5;
    KXPlayHandle player = instance->player();
    return (player && KXPlaySetVolume(player, volume, reserved) == KXPLAY_OK) ? 0 : -1;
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
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDrawRect(player, rect, lineWidth, reserved);
    return 0;
}

int wrapper_draw_line(base_instance *instance, const KXPlayLineF *line, int lineWidth, int reserved)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDrawLine(player, line, lineWidth, reserved);
    return 0;
}

int wrapper_draw_solid_rect(base_instance *instance, const KXPlayRectF *rect, int alpha, int reserved)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDrawSolidRect(player, rect, alpha, reserved);
    return 0;
}

int wrapper_draw_hollow_circle(base_instance *instance, const KXPlayCircleF *circle, int lineWidth, int reserved)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDrawHollowCircle(player, circle, lineWidth, reserved);
    return 0;
}

int wrapper_draw_text(base_instance *instance, const KXPlayTextF *text, int pixelSize, int reserved)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDrawText(player, text, pixelSize, reserved);
    return 0;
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

int64_t wrapper_upload_picture(base_instance *instance, const void *data, int length, int reserved1, int reserved2)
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
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDrawPicture(player, pictureId, rect, alpha);
    return 0;
}

int wrapper_delete_picture(base_instance *instance, int64_t pictureId, int reserved)
{
    if (!instance)
        return -5;
    if (KXPlayHandle player = instance->player())
        KXPlayDeletePicture(player, pictureId, reserved);
    return 0;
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
static int playerJsonRequest(base_instance *instance, const char *json, KXPlayHandle &player, Json::Value &request)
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
    static const char *const kFlags[] = {"mouse move", "mouse wheel", "mouse lbutton down", "mouse lbutton up",
                                         "mouse lbutton dbclick", "mouse rbutton dbclick"};
    const std::string flag = kxwrap::json_text(request, "mouse flag");
    int code = -1;
    for (int i = 0; i < 6; ++i) {
        if (flag == kFlags[i])
            code = i;
    }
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
    static const char *const kOperations[] = {"left",      "right",     "up",       "down",
                                              "up left",   "up right",  "down left", "down right",
                                              "zoom in",   "zoom out",  "auto scan"};
    const std::string operation = kxwrap::json_text(request, "operation");
    int code = -1;
    for (int i = 0; i < 11; ++i) {
        if (operation == kOperations[i])
            code = i;
    }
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
