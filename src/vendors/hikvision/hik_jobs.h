// The jobs of the Hikvision adapter: live preview, remote playback, record search, download and
// local-file playback. Each is a hik_base_instance; the flat functions of hik_api.h create them.
#pragma once

#include "vendors/hikvision/hik_connection.h"
#include "vendors/vendor_record_search.h"
#include "vendors/vendor_local_files.h"

#include "sdkwrapper/wrapper_utilities.h"

#include "hikplay.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A found record: the SDK's file record and the search's "channel" as the request gave it.
struct HikFoundRecord {
    HikFoundFile file;
    int32_t channel;
};
static_assert(sizeof(HikFoundRecord) == 324, "found record");

// Stream type of a "stream type" word: main 0, sub 1, mobile 2 (mobileCode), anything else 0.
int hikStreamType(const std::string &word, int mobileCode = 2);

// What a live preview and a remote playback share: the SDK's stream handle of a login (-1 while
// none), which records into a local file through the same SDK calls. A new local recording closes
// the one running first.
class hik_stream_job : public hik_base_instance {
public:
    hik_stream_job(hik_connection *connection, int32_t loginId)
        : hik_base_instance(connection), m_loginId(loginId)
    {
    }
    int startLocalRecord(const char *json) override;
    int stopLocalRecord() override;

protected:
    bool m_playing = false;
    const int32_t m_loginId;
    int32_t m_handle = -1;
    bool m_sound = false;
    bool m_recording = false;
};

class hik_preview : public hik_stream_job {
public:
    using hik_stream_job::hik_stream_job;
    ~hik_preview() override;
    int open(const VendorStreamParams &params);
    int stop() override;
    int openSound() override;
    int closeSound() override;
    int switchStream(const char *json) override;
    int capturePicture(const char *json) override;

private:
    // The stream's first data: the status "network frame arrieved" for the pane, as our own
    // library reports it.
    static void onRealData(int32_t handle, uint32_t kind, uint8_t *data, uint32_t length, void *user);

    HikPreviewInfo m_info{};
    DevTextCallback m_status = nullptr;
    void *m_statusUser = nullptr;
};

class hik_remote_playback : public hik_stream_job {
public:
    using hik_stream_job::hik_stream_job;
    ~hik_remote_playback() override;
    int open(const VendorStreamParams &params);
    int stop() override;
    int seekToTime(const char *time) override;
    int playControl(const char *json) override;
    int openSound() override;
    int closeSound() override;
    int setVolume(int volume) override;
    int switchStream(const char *json) override;
    int capturePicture(const char *json) override;
    int currentPlayTimeText(char *buffer, int size) override;
    // The SDK's playback handle (the player port of the playback), -1 while stopped.
    int32_t playHandle() const { return m_handle; }

private:
    int startByTime(const HikPlaybackCondition &condition);
    // Starts the playback the SDK opened (m_handle).
    int startOpened();

    DevTextCallback m_callback = nullptr;
    void *m_session = nullptr;
    int32_t m_channel = 0;
    int m_streamType = 0;
    uintptr_t m_window = 0;
    HikTime m_end{};
    bool m_byTime = false;
    std::string m_lastMode;
    HikPlaybackCondition m_condition{};
};

class hik_search_record : public hik_base_instance {
public:
    hik_search_record(hik_connection *connection, int32_t loginId);
    ~hik_search_record() override;
    int start(const char *json, DevTextCallback monthCallback, DevTextCallback dayCallback, void *user);
    int stop() override;
    bool copyFoundRecord(int32_t index, HikFoundRecord *out) override;

private:
    enum class Found { File, End, Failure };
    int searchDay(const Json::Value &request);
    int searchMonthByFiles(const Json::Value &request);
    int searchMonthByConfig(const Json::Value &request);
    void addFoundRecord(Found status, const HikFoundFile *file);
    void reportMonth(const uint8_t *days);

    bool m_running = false;
    vendors::FoundRecords<HikFoundRecord> m_found;
    int32_t m_loginId;
    int32_t m_findHandle = 0;
    vendors::SearchReports m_reports;
    int32_t m_channel = 0;
    int m_streamType = 0;
};

// A download reports its progress from a thread of its own: each new percentage once, then
// "download ok" and "download close", or "net error"; its stop waits for that thread.
class hik_download_record : public hik_base_instance {
public:
    hik_download_record(hik_connection *connection, int32_t loginId);
    ~hik_download_record() override;
    int open(const HikFoundRecord &record, const char *json, DevTextCallback callback, void *user,
             bool byFile);
    int stop() override;

private:
    void progress();
    void report(const char *status, int percent);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_running = false;
    int32_t m_loginId;
    int32_t m_handle = -1;
    DevTextCallback m_callback = nullptr;
    void *m_user = nullptr;
    std::thread m_thread;
};

class hik_local_playback : public hik_base_instance {
public:
    hik_local_playback();
    ~hik_local_playback() override;
    int open(const VendorLocalParams &params);
    int stop() override;
    int seekToTime(const char *text) override;
    int playControl(const char *json) override;
    int openSound() override;
    int closeSound() override;
    int capturePicture(const char *json) override;
    int currentPlayTimeText(char *buffer, int size) override;
    bool reopenLocalFile() override;
    int32_t port() const { return m_port; }

private:
    bool openCurrentFile();
    bool openOnPort(const std::string &path);
    void closePort();
    int applySpeed(const std::string &word);
    void reapply();
    static void onFileEnd(int32_t port, void *user);

    bool m_playing = false;
    int32_t m_port = -1;
    uintptr_t m_window = 0;
    bool m_sound = false;
    std::string m_lastSpeed;
    vendors::LocalFileList m_files;
};

// Writes a JPEG picture of a player port to a file; 0 written, -1 otherwise.
int hikWriteJpeg(int32_t port, const std::string &path);
