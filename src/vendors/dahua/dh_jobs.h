// The jobs of the Dahua adapter: live preview, remote playback, record search, download and
// local-file playback. Each is a dh_base_instance; the flat functions of dh_api.h create them.
#pragma once

#include "vendors/dahua/dh_connection.h"
#include "vendors/vendor_record_search.h"
#include "vendors/vendor_local_files.h"

#include "sdkwrapper/wrapper_utilities.h"

#include "dhplay.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// A found record: the SDK's record file and the channel of the search that found it.
struct DhFoundRecord {
    DhRecordFile file;
    int32_t channel;
};
static_assert(sizeof(DhFoundRecord) == 200 && offsetof(DhFoundRecord, channel) == 196, "found record");

// Picture format of a snapshot name: BMP when it holds ".BMP" or ".bmp", JPEG otherwise.
int32_t dhPictureFormat(const std::string &name);
// Speed words of the playbacks: the steps from normal speed (negative slower), or 0 for no speed word.
int dhSpeedSteps(const std::string &word);

// What a live preview and a remote playback share: the SDK's stream handle (0 while none), whose
// sound, snapshots and local recording go through the same SDK calls. Sound and snapshots answer -1
// while the job is not open or has no stream; a new local recording closes the one running first.
class dh_stream_job : public dh_base_instance {
public:
    using dh_base_instance::dh_base_instance;
    int openSound() override;
    int closeSound() override;
    int startLocalRecord(const char *json) override;
    int stopLocalRecord() override;
    int capturePicture(const char *json) override;

protected:
    bool m_open = false;
    int64_t m_handle = 0;
    int32_t m_channel = 0;
    uintptr_t m_window = 0;
    bool m_sound = false;
    bool m_recording = false;
};

class dh_preview : public dh_stream_job {
public:
    using dh_stream_job::dh_stream_job;
    ~dh_preview() override;
    int open(const VendorStreamParams &params);
    int stop() override;
    int switchStream(const char *json) override;

private:
    // Opens the stream of the current type; its head is reported as the stream's first picture.
    int64_t realPlay();
    static int32_t onData(int64_t handle, uint32_t kind, const uint8_t *data, uint32_t length, void *user);

    int32_t m_type = DH_PLAY_MAIN;
    DevTextCallback m_status = nullptr;
    void *m_statusUser = nullptr;
};

class dh_remote_playback : public dh_stream_job {
public:
    explicit dh_remote_playback(dh_connection *connection);
    ~dh_remote_playback() override;
    int open(const VendorStreamParams &params);
    int stop() override;
    int seekToTime(const char *time) override;
    int playControl(const char *json) override;
    int setVolume(int volume) override;
    int currentPlayTimeText(char *buffer, int size) override;
    int currentPlayTimeSeconds() override;
    int64_t playHandle() const { return m_handle; }

private:
    static void onPosition(int64_t handle, uint32_t total, uint32_t played, void *user);
    bool shownTime(DhTime *shown) const;

    int64_t m_login;
    int64_t m_beginMs = 0;
    std::string m_playWord;
    // Touched by the position callback on the SDK's thread.
    std::mutex m_mutex;
    DevTextCallback m_callback = nullptr;
    void *m_session = nullptr;
    uint32_t m_lastTotal = 0;
    uint32_t m_lastPlayed = 0;
    bool m_endSent = false;
};

class dh_search_record : public dh_base_instance {
public:
    explicit dh_search_record(dh_connection *connection);
    ~dh_search_record() override;
    int start(const char *json, DevTextCallback monthCallback, DevTextCallback dayCallback, void *session);
    int stop() override;
    bool copyFoundRecord(int32_t index, DhFoundRecord *out) override;

private:
    int searchMonth(const Json::Value &request);
    int searchDay(const Json::Value &request);
    void addFoundRecord(const DhRecordFile &file);

    bool m_open = false;
    int64_t m_login;
    vendors::FoundRecords<DhFoundRecord> m_found;
    vendors::SearchReports m_reports;
    int32_t m_channel = 0;
    int32_t m_streamType = 0;
};

// A download reports its progress from the SDK's thread: each new percentage once, then
// "download ok" and "download close" once.
class dh_download_record : public dh_base_instance {
public:
    explicit dh_download_record(dh_connection *connection);
    ~dh_download_record() override;
    int open(const DhFoundRecord &record, const char *json, DevTextCallback callback, void *session,
             bool byFile);
    int stop() override;
    // The progress of a download in kilobytes, as the SDK reports it.
    void progress(uint32_t total, uint32_t downloaded);

private:
    void report(const char *status, int percent);
    static void onFileProgress(int64_t handle, uint32_t total, uint32_t downloaded, void *user);
    static void onTimeProgress(int64_t handle, uint32_t total, uint32_t downloaded, int32_t index,
                               const DhRecordFile *file, void *user);

    int64_t m_login;
    int64_t m_handle = 0;
    bool m_active = false;
    std::mutex m_mutex;
    DevTextCallback m_callback = nullptr;
    void *m_session = nullptr;
    int64_t m_lastPercent = -1;
    bool m_finished = false;
};

class dh_local_playback : public dh_base_instance {
public:
    dh_local_playback();
    ~dh_local_playback() override;
    int open(const VendorLocalParams &params);
    int stop() override;
    int seekToTime(const char *text) override;
    int playControl(const char *json) override;
    int openSound() override;
    int closeSound() override;
    int setVolume(int volume) override;
    int capturePicture(const char *json) override;
    int currentPlayTimeText(char *buffer, int size) override;
    int currentPlayTimeSeconds() override;
    bool reopenLocalFile() override;
    int32_t port() const { return m_port; }

private:
    bool playOnPort(const std::string &path);
    void releasePort();
    bool openCurrentFile();
    int applyWord(const std::string &word);
    void reapply();
    bool seekInList(int64_t t);
    static void onFileEnd(int32_t port, void *user);

    bool m_open = false;
    int32_t m_port = -1;
    uintptr_t m_window = 0;
    bool m_sound = false;
    // The last speed word applied: a repeat of it does nothing, and the next file plays at it.
    std::string m_speedWord;
    int64_t m_baseTime = 0;
    vendors::LocalFileList m_files;
};
