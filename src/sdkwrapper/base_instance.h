// Base of every wrapper job (preview, playback, search, download, talk, upgrade, tunnel, HTTP,
// face, conversion): one object per open job, created running by its factory or not at all,
// stopped and deleted through its handle, its session's logout or, for a synchronous group member,
// its group.
#pragma once

#include "sdkwrapper/wrapper_utilities.h"

#include "base/callback_gate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class connection;

// The player instance a job renders with; opaque, owned by the player library.
using kx_player_handle = void *;

// Job kinds (5 and 8 are unused).
enum kx_instance_kind : int32_t {
    kKindConvertFileType = 0,
    kKindDownloadRecord = 1,
    kKindHumanFaceAlarmReport = 2,
    kKindHumanFaceRemoteParam = 3,
    kKindLocalPlayback = 4,
    kKindPreview = 6,
    kKindRemotePlayback = 7,
    kKindSearchRecord = 9,
    kKindTalk = 10,
    kKindUpgrade = 11,
    kKindSyncPlayback = 12,
    kKindP2pTunnel = 13,
    kKindHttpClient = 14,
};

// One entry of a job's frame queue (slot 2). No job of the client fills the queue today; the slot
// stays so a job can hand frames out instead of rendering them.
struct queued_frame {
    std::vector<unsigned char> data;
};

class base_instance {
public:
    // session may be null for jobs that need none (file conversion, local playback). The log name
    // is copied from the session.
    base_instance(connection *session, int32_t kind, const char *className);
    base_instance(const base_instance &) = delete;
    base_instance &operator=(const base_instance &) = delete;

    // Slot 0. Subclasses stop a job that is still running in their own destructor.
    virtual ~base_instance();
    // Slot 1: ends the SDK stream or request and releases the player; answers 0.
    virtual int stop() = 0;
    // Slot 2: removes and answers the oldest queued frame, or null.
    virtual std::unique_ptr<queued_frame> take_queued_frame();
    // Slot 3.
    virtual int switch_stream(const char *json);
    // Slot 4.
    virtual int seek_by_time(const char *timeText);
    // Slot 5.
    virtual int play_control(const char *json);
    // Slot 6.
    virtual int seek_by_key_frame(int fileIndex, int keyFrameIndex, int reserved);
    // Slot 7: unused.
    virtual int reserved_slot7();
    // Slot 8.
    virtual int send_json(const char *text, int length);
    // Slot 9.
    virtual int start_record_play();
    // Slot 10.
    virtual int stop_record_play();
    // Slot 11: true while the job plays as a member of a synchronous group.
    virtual bool is_sync_play();
    // Slot 12: removes the job from its session's job set.
    virtual void detach_from_session();
    // Slot 13.
    virtual int add_member(base_instance *member);
    // Slot 14.
    virtual int remove_member(base_instance *member);
    // Slot 15: clears the running flag under the job lock.
    virtual int mark_stopped();
    // Slot 16: unused.
    virtual int reserved_slot16();

    connection *session() const { return m_session; }
    bool running() const { return m_running.load(); }
    kx_player_handle player() const { return m_player; }
    const std::string &logName() const { return m_logName; }
    int32_t kind() const { return m_kind; }
    const std::string &className() const { return m_className; }
    kxwrap::critical_section &lock() { return m_lock; }

    // True while the object exists: a handle the caller kept past its session's logout (which
    // deletes every job) is refused instead of being used after it was freed.
    static bool isLive(const base_instance *instance);
    // A number no other job of this process has, before or after. A handle kept for later is
    // checked with it: a new job created at the address of a deleted one is not taken for it.
    uint64_t serial() const { return m_serial; }
    static bool isLive(const base_instance *instance, uint64_t serial);
    // The serial of the job at this address, 0 when none exists there.
    static uint64_t liveSerial(const base_instance *instance);

protected:
    // On: reports may reach the caller. Off: also waits until no report of this job is under way
    // (one on the calling thread excepted), so nothing reaches the caller after a stop returned.
    void setRunning(bool running);
    // Runs report (which calls the caller's callback) while the job runs, with no wrapper lock
    // held: the caller may call back into the wrapper, even stop this job, from its callback.
    template <class Report>
    void deliver(Report report)
    {
        if (!m_reports.enter())
            return;
        struct Leave {
            kxbase::CallbackGate &gate;
            ~Leave() { gate.leave(); }
        } leave{m_reports};
        if (running())
            report();
    }
    void setPlayer(kx_player_handle player) { m_player = player; }
    // Lets a job that outlives its session (synchronous group members) drop the pointer.
    void clearSession() { m_session = nullptr; }

    // For jobs that run on one library handle. Running before open() is called, since the first
    // report may arrive before it returns; not running again when no handle came. Logged with the
    // job's class name; kWrapperOk or kWrapperFail.
    template <class Open>
    int openHandle(void *&handle, Open open)
    {
        setRunning(true);
        handle = open();
        return handleOpened(handle);
    }
    // Not running, the handle closed and cleared, then forget() drops what the caller gave; logged.
    // Nothing happens when nothing ran.
    template <class Close, class Forget>
    void closeHandle(void *&handle, Close close, Forget forget)
    {
        if (!running() && !handle)
            return;
        setRunning(false);
        if (handle)
            close(&handle);
        handle = nullptr;
        forget();
        handleClosed();
    }

    connection *m_session;
    // Every callback checks it before doing anything; stop clears it first.
    std::atomic<bool> m_running{false};
    kxwrap::critical_section m_lock{1500};
    kx_player_handle m_player = nullptr;
    std::string m_logName;
    int32_t m_kind;
    std::string m_className;

private:
    kxbase::CallbackGate m_reports;
    uint64_t m_serial = 0;
    int handleOpened(void *handle);
    void handleClosed();
};

// The job when its start answered kWrapperOk, then handed to the session when one is given; a job
// that did not start is deleted and null returned.
base_instance *keep_started_instance(base_instance *job, int startAnswer, connection *session);
template <class Job>
Job *keep_started(Job *job, int startAnswer, connection *session = nullptr)
{
    return static_cast<Job *>(keep_started_instance(job, startAnswer, session));
}
