// Flat entry points of the playback jobs: remote playback of a device's recordings, local playback
// and conversion of record files, synchronous groups of playbacks, and the played-time and file
// time-range queries. Talk and download are declared in sdk_wrapper.h with the other session jobs.
#pragma once

#include "sdkwrapper/sdk_wrapper.h"

#include <cstdint>

class connection;
class base_instance;

// Packed date-time of the device SDK (year, month, day, hour, minute, second, one zero byte).
struct KXNetDateTime;

// Start record of a remote playback (one pane of the remote playback page).
struct remote_playback_param {
    connection *session = nullptr;
    // {"channel", "stream type", "begin time", "end time", "record type", "sync play",
    //  "disable hardware decode"}
    const char *json = nullptr;
    void *window = nullptr;                           // native window id to render into
    wrapper_text_callback status_callback = nullptr;  // {"channel": n, "status": text}
    void *context = nullptr;
    void *draw_callback = nullptr;  // overlay drawing, registered with the player as is (null: none)
    wrapper_text_callback zoom_callback = nullptr;  // zoom notices (null: none)
    void *player_callback1 = nullptr;               // the three extra player callbacks, passed through
    void *player_callback2 = nullptr;
    void *player_callback3 = nullptr;
};

// Start record of a local playback: no session.
struct local_playback_param {
    // {"file name", "password", "file list": [{"path", "begin time", "end time"}], "sync play",
    //  "disable hardware decode"}
    const char *json = nullptr;
    void *window = nullptr;
    wrapper_text_callback status_callback = nullptr;  // {"status": text}
    void *context = nullptr;
    void *draw_callback = nullptr;
    wrapper_text_callback zoom_callback = nullptr;
    void *player_callback1 = nullptr;
    void *player_callback2 = nullptr;
    void *player_callback3 = nullptr;
};

// Start record of a synchronous group: the member jobs (remote playbacks started with "sync play",
// or local playbacks started with "sync play"), their count (not above the array's length), and
// the group's status callback ({"channel": 4294967295, "status": text}).
struct sync_playback_param {
    base_instance *const *members = nullptr;
    int32_t member_count = 0;
    wrapper_text_callback status_callback = nullptr;
    void *context = nullptr;
};

// A running remote playback job, or null (null session, unreadable JSON, no player, unreadable
// time, the device refused).
base_instance *wrapper_start_remote_playback(const remote_playback_param *record);

// A running local playback job, or null. Needs no session; destroyed with wrapper_destroy_instance
// (or, while it is a member of a group, by its group).
base_instance *create_local_playback(const local_playback_param *record);

// A running conversion of {"source file", "target file"}, or null. Progress: {"progress": n}.
base_instance *create_convert_file_type(const char *json, wrapper_text_callback callback, void *context);

// A running synchronous group, or null. A failed start leaves every member to its owner, unchanged
// except that it is no longer a group member.
base_instance *create_sync_playback(const sync_playback_param *record);

// Played time of a job with a player, "YYYY-MM-DD hh:mm:ss" (UTC, whole seconds) into buffer:
// 0; -1 without player or before the first picture; -5 null job; -6 a buffer under 20 bytes.
int wrapper_get_played_time_text(base_instance *instance, char *buffer, int bufferSize);
// Played time in milliseconds; 0 for a null job or a job without player.
uint64_t wrapper_get_played_time_ms(base_instance *instance);

// {"begin time", "end time", "begin time millisecond", "end time millisecond"} of a record file:
// 0; -1 no player; -8 not found, -9 access error, -10 password needed, -15 foreign MP4,
// -16 unknown MP4, -2 other file errors; -6 the text does not fit the buffer.
int wrapper_get_file_time_range(const char *fileName, char *buffer, int bufferSize);

// Reads "Y-M-D h:m:s" (each number read like atoi) into a packed date-time. -1 and the target
// untouched unless the text has "-", "-", " ", ":", ":" in this order; else 0. Values are cut to
// the field widths without a range test.
int time_text_to_sdk_time(const char *text, KXNetDateTime *out);
