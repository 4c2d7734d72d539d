// Synchronous groups: members share the group's clock and start, stop and seek together.

#include "play_instance.h"

#include <algorithm>

namespace kxplay {

// Lets several instances play as one against the clock of a group instance. The group holds its
// members weakly and each member points back weakly, so neither keeps the other alive, and expired
// entries are skipped here. Members are collected under the group's m_mutex and called after it is
// released, so a group's lock and a member's are not held together.
std::vector<std::shared_ptr<PlayInstance>> PlayInstance::liveMembersLocked() const
{
    std::vector<std::shared_ptr<PlayInstance>> members;
    for (auto &w : m_members)
        if (auto m = w.lock())
            members.push_back(m);
    return members;
}

uint64_t PlayInstance::playedTime() const
{
    if (m_kind != KXPLAY_KIND_SYNC)
        return m_playedUs.load();
    std::vector<std::shared_ptr<PlayInstance>> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        members = liveMembersLocked();
    }
    // The member furthest ahead gives the group's time; without live members it is 0.
    uint64_t best = 0;
    for (auto &m : members)
        best = std::max(best, m->playedTime());
    return best;
}

void PlayInstance::memberEnded()
{
    std::vector<std::shared_ptr<PlayInstance>> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running || m_groupEndSent)
            return;
        members = liveMembersLocked();
    }
    // Only file members count. If one ends at 10 s and another at 12 s, the first call returns
    // here and the second sends the message.
    for (auto &m : members) {
        std::lock_guard<std::mutex> lock(m->m_mutex);
        if (m->m_kind == KXPLAY_KIND_FILE && !m->m_fileEnded)
            return;
    }
    {
        // Two members ending together can both pass the loop above, so the flag is tested again
        // under the lock and one message goes out.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_groupEndSent)
            return;
        m_groupEndSent = true;
    }
    sendMessage(KXPLAY_MSG_FILE_END);
}

// ---------------------------------------------------------------------------------------------
// Synchronous groups

int PlayInstance::addMember(const std::shared_ptr<PlayInstance> &member)
{
    if (m_kind != KXPLAY_KIND_SYNC || !member || member.get() == this ||
        (member->m_kind != KXPLAY_KIND_FILE && member->m_kind != KXPLAY_KIND_REMOTE))
        return KXPLAY_ERR_FAIL;
    bool running;
    {
        std::lock_guard<std::mutex> lock(member->m_mutex);
        // A member has one group at a time; a group that no longer exists does not count.
        if (member->m_group.lock())
            return KXPLAY_ERR_FAIL;
        member->m_group = shared_from_this();
        member->m_groupClock = m_ownClock;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_members.push_back(member);
        running = m_running;
    }
    // Joining a running group starts the member at once.
    if (running)
        member->startPlay();
    return KXPLAY_OK;
}

int PlayInstance::removeMember(const std::shared_ptr<PlayInstance> &member)
{
    if (m_kind != KXPLAY_KIND_SYNC || !member)
        return KXPLAY_ERR_FAIL;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_members.begin(); it != m_members.end();) {
            auto m = it->lock();
            // Expired entries are swept out along the way but do not count as found.
            if (!m || m == member) {
                found = found || m == member;
                it = m_members.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!found)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(member->m_mutex);
    member->m_group.reset();
    member->m_groupClock.reset();
    // The member is not stopped here; it goes on with its own clock, and the notification wakes
    // its thread if it is waiting.
    member->m_cv.notify_all();
    return KXPLAY_OK;
}

}  // namespace kxplay
