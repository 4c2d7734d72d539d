// Synchronous group: binds remote playbacks started with "sync play" and local playbacks to one
// synchronous player so that they play in step. The group owns the jobs that joined it and deletes
// them when it is stopped for good; a group start that fails leaves them to their owner.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/wrapper_playback.h"

#include <atomic>
#include <set>
#include <unordered_map>
#include <vector>

class sync_playback : public base_instance {
public:
    sync_playback();
    ~sync_playback() override;

    // 0 started; -1 no sync player, empty or null member array, a null member or member player,
    // or a remote member whose network playback did not start.
    int start(const sync_playback_param &record);

    int stop() override;
    int seek_by_time(const char *timeText) override;
    int play_control(const char *json) override;
    int add_member(base_instance *member) override;
    int remove_member(base_instance *member) override;
    bool is_sync_play() override { return false; }

    size_t memberCount() const { return m_members.size(); }
    size_t synchronisedCount() const { return m_synchronised.size(); }

private:
    static void playerMessage(int message, void *context);
    // Stops the group; for good also deletes the members and forgets them.
    void stopGroup(bool forGood);
    // Undoes a half-done start: every member joined so far leaves the sync player and the group
    // and goes back to its owner as an ordinary (prepared, not playing) job.
    void releaseMembersAfterFailedStart();

    std::vector<base_instance *> m_members;
    // The members' serial numbers: a member deleted behind the group's back is never mistaken
    // for a new job at its address.
    std::unordered_map<const base_instance *, uint64_t> m_memberSerials;
    bool memberLive(const base_instance *member) const;
    std::set<base_instance *> m_synchronised;
    std::atomic<wrapper_text_callback> m_statusCallback{nullptr};
    std::atomic<void *> m_context{nullptr};
};
