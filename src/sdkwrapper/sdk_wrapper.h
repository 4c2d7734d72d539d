// Flat entry points of the device SDK JSON wrapper: JSON texts in, JSON texts out, over our KXNet /
// KXPlay layer. Two opaque handle kinds: a session (connection) per device and a job
// (base_instance) per open stream or request. A null session handle answers -4, a null job
// handle -5, unless the entry point says otherwise.
//
// Answers shared by all entry points:
//   0  success, or the request was handed to the SDK (the outcome arrives through a callback)
//  -1  the SDK refused, the job is not running or has no player, or the job does not support it
//  -3  the JSON text is unreadable
//  -4  null session handle
//  -5  null job handle, null member or null request handle
//  -6  a result text is empty or does not fit the caller's buffer
// Jobs add their own codes (-2, -8..-19).
//
// Callbacks run on the SDK's and player's own threads and get texts that live only for the
// call: a callee that keeps a text copies it first.
#pragma once

#include <cstdint>

class connection;
class base_instance;

// Result codes of the frame.
enum : int {
    kWrapperOk = 0,
    kWrapperFail = -1,
    kWrapperBadJson = -3,
    kWrapperNullSession = -4,
    kWrapperNullInstance = -5,
    kWrapperBufferTooSmall = -6,
    kWrapperNoPage = -11,
    kWrapperBadPtzRequest = -12,
    kWrapperNotConnected = -13,
    kWrapperNoRight = -18,
};

// (text, context): status and result reports of sessions and jobs.
typedef void (*wrapper_text_callback)(const char *text, void *context);
// (message name, JSON text, context): translated device messages of a session.
typedef void (*wrapper_alarm_json_callback)(const char *name, const char *text, void *context);
// (message type cut to 16 bits, data, length, context): every SDK message of a session unchanged.
typedef void (*wrapper_raw_message_callback)(uint16_t type, const char *data, int length, void *context);
// (code, text, context): remote test answers and parameter reports.
typedef void (*wrapper_code_text_callback)(int code, const char *text, void *context);
// (result JSON or null at the end, context, the library's two end values): LAN search results.
typedef void (*wrapper_search_callback)(const char *text, void *context, int value1, int value2);

// ---- process-wide -------------------------------------------------------------------------------

// SDK set-up: P2P directory and servers, hardware decoder limit, edition and region. 0 or -3.
int wrapper_init(const char *json);

// LAN search ({"oem type", "start ip", "stop ip"}): the callback gets one JSON text per found
// device, then exactly one call with a null text. 0 started, -3 unreadable JSON.
int searh_device(const char *json, wrapper_search_callback callback, void *context);
// Network modification of a device found by the search. 0 accepted, -1 refused or a malformed
// address, -3 unreadable JSON.
int modify_device(const char *json);

// ---- sessions -----------------------------------------------------------------------------------

struct wrapper_login_record {
    connection *session = nullptr;
    // {"ip or id", "media port", "user", "password", "p2p type", "ddns id server addr",
    //  "oem type", "disable auto send msg"}
    const char *json = nullptr;
    wrapper_text_callback status_callback = nullptr;              // {"status": text[, "info": {...}]}
    wrapper_alarm_json_callback alarm_json_callback = nullptr;    // optional
    wrapper_raw_message_callback raw_message_callback = nullptr;  // optional
    void *context = nullptr;
};

// (main code, sub code, data, length) of a plain device request; its answer arrives as a device
// message (main code 890 with 610 all status, 611 channel status records).
struct wrapper_simple_command_record {
    int32_t main_code = 0;
    int32_t sub_code = 0;
    void *data = nullptr;
    int32_t data_length = 0;
};

connection *wrapper_create_connection();
// Logs out and deletes the session; a null session is ignored. 0.
int wrapper_destroy_connection(connection *session);
// 0 handed to the SDK (the outcome arrives as a status), -1 refused, -3, -4.
int wrapper_login(const wrapper_login_record *record);
// Stops and deletes every job of the session and ends the SDK connection. 0, -4.
int wrapper_logout(connection *session);
int wrapper_reset_connection(connection *session, int value1, int value2, int value3);
// The device information as JSON text with its NUL: 0; -6 empty or does not fit; -4.
int wrapper_get_device_info(connection *session, char *buffer, int bufferSize);
// "ChannelNum", "AnalogChNum", the device type (3 recorder, 4 camera, 6 hybrid); -1 for null.
int wrapper_get_device_info_flag1(connection *session);
int wrapper_get_device_info_flag2(connection *session);
int wrapper_get_device_type(connection *session);
// 0 (also when not connected), -4.
int wrapper_simple_command(connection *session, const wrapper_simple_command_record *record);
// {"ptz type", "channel", "speed", "operation", "flag", "index", "time"}:
// 0, -1, -3, -4, -12 unusable request, -18 no right.
int wrapper_ptz_control(connection *session, const char *json);
// {"channel", "picture name"}: the device takes the picture. 0, -1, -3, -4, -13 not connected.
int wrapper_capture_from_device(connection *session, const char *json);

// Defined with their jobs (record search, download, talk, upgrade, remote test). The parameter
// requests are the parameter library's (params/param_dispatch.h).
base_instance *wrapper_search_record_by_day(connection *session, const char *json, wrapper_text_callback cb,
                                            void *context);
base_instance *wrapper_search_record_by_month(connection *session, const char *json, wrapper_text_callback cb,
                                              void *context);
base_instance *wrapper_download_by_file(connection *session, const char *json, wrapper_text_callback cb,
                                        void *context);
base_instance *wrapper_download_by_time(connection *session, const char *json, wrapper_text_callback cb,
                                        void *context);
base_instance *wrapper_start_talk(connection *session, const char *json, wrapper_text_callback cb,
                                  void *context);
base_instance *wrapper_start_upgrade(connection *session, const char *json, wrapper_text_callback cb,
                                     void *context);
int wrapper_remote_test(connection *session, int testCode, const char *json, wrapper_code_text_callback cb,
                        void *context);

// ---- jobs ---------------------------------------------------------------------------------------

struct KXPlayDecodedFrame;

// Player callbacks a preview passes through to the player as they are.
typedef void (*wrapper_draw_callback)(void *player, void *context);
// (JPEG bytes, their length, the frame time in microseconds since the epoch, context).
typedef void (*wrapper_picture_callback)(const unsigned char *data, int length, int64_t timeUs,
                                         void *context);
typedef void (*wrapper_decoded_frame_callback)(const KXPlayDecodedFrame *frame, void *context);
typedef void (*wrapper_stream_info_callback)(int codec, int width, int height, int fps, void *context);
typedef void (*wrapper_audio_frame_callback)(const unsigned char *data, int length, int codec, void *context);

// Live stream of one channel (the only mandatory fields are the session and the request).
struct wrapper_preview_record {
    connection *session = nullptr;
    // {"channel", "stream type": "main stream" | "sub stream" | "mobile stream" |
    //  "zero channel stream", "auto connect", "disable hardware decode"}
    const char *json = nullptr;
    uintptr_t window = 0;  // native window id; ignored when a picture callback is given
    wrapper_text_callback status_callback = nullptr;      // {"status": text}
    void *context = nullptr;                              // handed back to every callback of the job
    wrapper_draw_callback draw_callback = nullptr;        // overlay drawing
    wrapper_picture_callback picture_callback = nullptr;  // pictures of the decoded video; no window then
    const void *picture_data = nullptr;                   // shown until the first decoded picture
    int32_t picture_length = 0;
    // {"picture width", "picture height", "zoom left", "zoom top", "zoom width", "zoom height"}
    wrapper_text_callback zoom_callback = nullptr;
    wrapper_decoded_frame_callback decoded_frame_callback = nullptr;
    wrapper_stream_info_callback stream_info_callback = nullptr;
    wrapper_audio_frame_callback audio_frame_callback = nullptr;
};

// A running preview job or null.
base_instance *wrapper_start_preview(const wrapper_preview_record *record);

// Stops and deletes the job; the stop answer, -5 for null.
int wrapper_destroy_instance(base_instance *instance);
// Like wrapper_destroy_instance but refuses (-5) a synchronous-group member, which its group owns.
int destroy_instance_checked(base_instance *instance);
// The job's serial number, which no other job of the process ever has; 0 for a handle that names
// no job. A caller that keeps a handle for later keeps the serial with it.
uint64_t wrapper_instance_serial(base_instance *instance);
// wrapper_destroy_instance for a kept handle: -5 unless the handle still names the job of that
// serial (a job deleted at logout, or a new job at the same address, is left alone).
int wrapper_destroy_instance_serial(base_instance *instance, uint64_t serial);

// ---- the player of a job (preview, playback) ------------------------------------------------------
// Each answers -5 for a null job; a job without player answers as listed.

struct KXPlayRectF;
struct KXPlayLineF;
struct KXPlayCircleF;
struct KXPlayTextF;

// 0 when the player accepted; -1 without player or on refusal.
int wrapper_open_sound(base_instance *instance, int exclusive, int reserved);
int wrapper_close_sound(base_instance *instance, int reserved1, int reserved2);
int wrapper_set_volume(base_instance *instance, int volume, int reserved);
// 0; -1 without player.
int wrapper_set_fisheye_mode(base_instance *instance, int mode, int reserved);
// Shows the part of the picture that leaves out the fractions a (left), b (top), c (right) and
// d (bottom). 0.
int wrapper_digital_zoom(base_instance *instance, float a, float b, float c, float d);
// Overlay drawing from the job's draw callback; 0 (nothing is drawn without player).
int wrapper_draw_rect(base_instance *instance, const KXPlayRectF *rect, int lineWidth, int reserved);
int wrapper_draw_line(base_instance *instance, const KXPlayLineF *line, int lineWidth, int reserved);
int wrapper_draw_solid_rect(base_instance *instance, const KXPlayRectF *rect, int alpha, int reserved);
int wrapper_draw_hollow_circle(base_instance *instance, const KXPlayCircleF *circle, int lineWidth,
                               int reserved);
int wrapper_draw_text(base_instance *instance, const KXPlayTextF *text, int pixelSize, int reserved);
int wrapper_set_color(base_instance *instance, float red, float green, float blue);
// The picture's identifier (> 0), else 0; 0 for a null job.
int64_t wrapper_upload_picture(base_instance *instance, const void *data, int length, int reserved1,
                               int reserved2);
int wrapper_draw_picture(base_instance *instance, int64_t pictureId, const KXPlayRectF *rect, float alpha);
int wrapper_delete_picture(base_instance *instance, int64_t pictureId, int reserved);

// Times of the first and last frame written, microseconds since the epoch.
struct wrapper_local_record_result {
    uint64_t begin_time = 0;
    uint64_t end_time = 0;
};
// 0; -1 without player or on refusal. result may be null.
int wrapper_stop_local_record(base_instance *instance, wrapper_local_record_result *result);
// {"file name", "picture name", "max single file size"}: 0, -1, -3.
int wrapper_start_local_record(base_instance *instance, const char *json);
// {"file name"}: 0, -1, -3.
int wrapper_switch_record_file(base_instance *instance, const char *json);
// {"picture name"}: picture of the shown frame (.jpg, .bmp, .png). 0, -1, -3.
int wrapper_capture_picture(base_instance *instance, const char *json);
// {"proportion": "full window" | "picture proportion" | "4:3 proportion" | "16:9 proportion"}: 0, -3.
int wrapper_set_render_proportion(base_instance *instance, const char *json);
// {"mouse flag", "mouse x", "mouse y", "mouse delta"}: 0; -3 unreadable or unknown flag.
int wrapper_fisheye_mouse(base_instance *instance, const char *json);
// {"operation", "speed", "flag"}: 0; -3 unreadable or unknown operation.
int wrapper_fisheye_ptz(base_instance *instance, const char *json);

// The playback jobs' entry points (remote, local and synchronous playback, conversion, played time).
#include "sdkwrapper/wrapper_playback.h"
