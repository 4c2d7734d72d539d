// Local playback job: plays one record file of this computer, or a list of them one after the
// other, into the caller's window, with speed control and seeking. Needs no session. Started with
// "sync play" it is prepared only and a synchronous group drives it.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/wrapper_playback.h"

#include <kxplay.h>

#include <atomic>
#include <string>

class local_playback : public base_instance {
public:
    // Job answers of the player's file-open codes.
    enum : int {
        kFileOtherError = -2,
        kFileNotFound = -8,
        kFileAccessError = -9,
        kFileNeedPassword = -10,
        kFileForeignMp4 = -15,
        kFileUnknownMp4 = -16,
    };
    // The player's file-open answer -> the job's answer (0 stays 0) and the log's error word.
    static int fileErrorCode(int playerAnswer);
    static const char *fileErrorWord(int playerAnswer);

    local_playback();
    ~local_playback() override;

    // 0 started; -1 no player, empty "file list" or no memory; -3; a file error code.
    int start(const local_playback_param &record);

    int stop() override;
    std::unique_ptr<queued_frame> take_queued_frame() override;
    int seek_by_time(const char *timeText) override;
    int play_control(const char *json) override;
    int seek_by_key_frame(int fileIndex, int keyFrameIndex, int reserved) override;
    bool is_sync_play() override;

    // A group whose start failed hands the job back to its owner as an ordinary job.
    void leave_sync_group();

private:
    static void playerMessage(int message, void *context);
    static void playerZoom(const KXPlayZoomInfo *zoom, void *context);

    std::atomic<wrapper_text_callback> m_statusCallback{nullptr};
    std::atomic<void *> m_context{nullptr};
    std::atomic<wrapper_text_callback> m_zoomCallback{nullptr};
    std::atomic<bool> m_syncPlay{false};
    bool m_disableHardwareDecode = false;
    kxwrap::critical_section m_queueLock{1500};
};

// Conversion job: converts one record file into another format (by the target's extension) with
// the player library and reports {"progress": n}.
class convert_file_type : public base_instance {
public:
    convert_file_type();
    ~convert_file_type() override;

    // 0 started; -1 no player or the player refused; -3.
    int start(const char *json, wrapper_text_callback callback, void *context);
    int stop() override;

private:
    static void progressReport(int progress, void *context);

    kx_player_handle m_convertPlayer = nullptr;
    std::atomic<wrapper_text_callback> m_callback{nullptr};
    std::atomic<void *> m_context{nullptr};
};
