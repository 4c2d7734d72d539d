// Remote playback job: plays a channel's recording kept on the device. The device streams it over
// the session's connection into the job's own player, which renders it into the caller's window.
// Speed and direction changes, seeks and stream switches restart the network playback only where
// the device needs it. Started with "sync play" the job is prepared only and waits for its group.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/wrapper_playback.h"

#include <kxnet.h>
#include <kxplay.h>

#include <atomic>
#include <cstdint>
#include <mutex>

class remote_playback : public base_instance {
public:
    // Play-mode codes of the "operation type" texts ("normal" 1, "pause" 3, ... "16 times reverse"
    // 54); -1 for an unknown text.
    static int operationCode(const std::string &operationType);
    // Network playback mode of a code for a device of fast-playback kind k; pause and single frame
    // keep lastMode.
    static int networkMode(int k, int code, int lastMode);
    // Whether changing from code `current` to code `next` must restart the network playback.
    static bool restartNeeded(int k, int current, int next, int lastMode);
    // Text of a network playback status, or null for a status that reports nothing.
    static const char *networkStatusText(int status);
    // Text of a player message (null for the messages the job handles itself: 1 and 33).
    static const char *playerMessageText(int message);
    // Stream code of a "stream type" text: 0 main (also for unknown texts), 1 sub, 2 mobile.
    static int streamCode(const std::string &streamType);

    // The one customer edition whose devices take the extended play-mode call and ignore the
    // device's fast-playback kind. Set once at start-up from the edition flags.
    static void setExtendedPlayModeEdition(bool on);
    static bool extendedPlayModeEdition();

    explicit remote_playback(connection *session);
    ~remote_playback() override;

    // 0 started (or prepared with "sync play"); -1 no player, unreadable time or refused; -3.
    int start(const remote_playback_param &record);

    int stop() override;
    std::unique_ptr<queued_frame> take_queued_frame() override;
    int switch_stream(const char *json) override;
    int seek_by_time(const char *timeText) override;
    int play_control(const char *json) override;
    int start_record_play() override;
    int stop_record_play() override;
    bool is_sync_play() override;
    void detach_from_session() override;
    int mark_stopped() override;

    // A group whose start failed hands the job back to its owner as an ordinary job.
    void leave_sync_group();

    // For tests and the group: the request as it was last sent, and the current operation code.
    KXNetRecordPlayParam request() const;
    int operationCodeNow() const { return m_operationCode; }
    int lastNetworkMode() const { return m_lastNetworkMode; }
    // How often the network playback was started (start, restarts, group start).
    int networkStarts() const { return m_networkStarts.load(); }
    // Whether a network playback runs (a stream end stops it).
    bool networkRunning() const { return m_playHandle.load() != nullptr; }
    // The player's message callback (on the player's thread); context is the job.
    static void playerMessage(int message, void *context);

private:
    static int32_t sdkData(const void *data, int32_t length, void *context);
    static void sdkStatus(int32_t status, void *context);
    static void sdkPassThrough(void *pointer, void *context);
    static void playerZoom(const KXPlayZoomInfo *zoom, void *context);

    void report(const char *text);
    // The device's fast-playback kind (0 in the extended play-mode edition).
    int fastPlaybackKind() const;
    bool deviceCanReverse() const;
    // Stops the network playback (under the player lock) and clears the player's frames and flags.
    void stopNetworkAndClear();
    // Starts the network playback with the current request; false when no handle came back.
    bool startNetwork();
    void setPlayerMode(int code);
    // The player's played time, rounded to whole seconds, into the request's begin time; false
    // when the player has not shown a picture yet.
    bool playedTimeToBegin();
    bool playerUsable() const { return m_player && !m_playerEnded.load(); }

    void *m_sdkHandle = nullptr;
    KXNetRecordPlayParam m_request;
    int m_operationCode = 1;
    int m_lastNetworkMode = 0;
    std::atomic<void *> m_playHandle{nullptr};
    int m_channel = 0;
    std::atomic<wrapper_text_callback> m_statusCallback{nullptr};
    std::atomic<void *> m_context{nullptr};
    std::atomic<wrapper_text_callback> m_zoomCallback{nullptr};
    std::atomic<bool> m_syncPlay{false};
    bool m_reverseOn = false;
    bool m_disableHardwareDecode = false;
    // The player said the stream ended: the network playback is stopped and the player is
    // released at the next stop (the player cannot be destroyed from its own callback).
    std::atomic<bool> m_playerEnded{false};
    std::atomic<int> m_networkStarts{0};
    kxwrap::critical_section m_playerLock{1500};
    kxwrap::critical_section m_queueLock{1500};
};
