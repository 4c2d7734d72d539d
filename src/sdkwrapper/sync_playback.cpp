#include "sdkwrapper/sync_playback.h"

#include "sdkwrapper/local_playback.h"
#include "sdkwrapper/playback_common.h"
#include "sdkwrapper/remote_playback.h"
#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxplay.h>

#include <algorithm>

namespace {

const char *syncPlayerMessageText(int message)
{
    return kxplayback::playerMessageText(
        message, {KXPLAY_MSG_FILE_END, KXPLAY_MSG_DECODER_FAILED, KXPLAY_MSG_FILE_CREATE_FAILED,
                  KXPLAY_MSG_FILE_WRITE_FAILED});
}

// Only playbacks prepared for a group may join, and each once: the group deletes its members, so a
// job its owner still destroys itself, or one listed twice, would be freed twice.
bool syncMayJoin(base_instance *member)
{
    if (!member || !member->player() || !member->is_sync_play())
        return false;
    return dynamic_cast<remote_playback *>(member) || dynamic_cast<local_playback *>(member);
}

// A remote member streams from its device; its network playback is started and stopped by the
// group. (Its session may already be gone: the session's removal paths drop it.)
bool syncIsRemote(base_instance *member)
{
    return dynamic_cast<remote_playback *>(member) != nullptr;
}

void syncLeaveGroup(base_instance *member)
{
    if (auto *remote = dynamic_cast<remote_playback *>(member))
        remote->leave_sync_group();
    else if (auto *local = dynamic_cast<local_playback *>(member))
        local->leave_sync_group();
}

}  // namespace

sync_playback::sync_playback() : base_instance(nullptr, kKindSyncPlayback, "sync_playback") {}

sync_playback::~sync_playback()
{
    stopGroup(true);
}

int sync_playback::start(const sync_playback_param &record)
{
    stop();
    if (!record.members || record.member_count <= 0) {
        wrapper_log("[:] call <sync_playback start> result:fail\n");
        return kWrapperFail;
    }
    KXPlayHandle syncPlayer = KXPlayCreatePlayInstance(KXPLAY_KIND_SYNC);
    if (!syncPlayer) {
        wrapper_log("[:] call <sync_playback start> result:fail\n");
        return kWrapperFail;
    }
    setPlayer(syncPlayer);
    m_statusCallback.store(record.status_callback);
    m_context.store(record.context);

    for (int32_t i = 0; i < record.member_count; ++i) {
        base_instance *member = record.members[i];
        bool ok = syncMayJoin(member) && !m_synchronised.count(member) &&
                  KXPlayAddSyncPlayInstance(syncPlayer, member->player()) == KXPLAY_OK;
        if (ok && syncIsRemote(member)) {
            ok = member->start_record_play() == kWrapperOk;
            if (!ok)
                KXPlayDelSyncPlayInstance(syncPlayer, member->player());
        }
        if (!ok) {
            releaseMembersAfterFailedStart();
            // Every job handed in goes back to its owner as an ordinary job, joined or not.
            for (int32_t j = 0; j < record.member_count; ++j) {
                if (record.members[j])
                    syncLeaveGroup(record.members[j]);
            }
            wrapper_log("[:] call <sync_playback start> result:fail\n");
            return kWrapperFail;
        }
        m_members.push_back(member);
        m_memberSerials[member] = member->serial();
        m_synchronised.insert(member);
    }
    KXPlaySetCallbackMessageEx(syncPlayer, &sync_playback::playerMessage, this);
    KXPlayStartPlay(syncPlayer);
    setRunning(true);
    wrapper_log("[:] call <sync_playback start> result:success\n");
    return kWrapperOk;
}

void sync_playback::releaseMembersAfterFailedStart()
{
    for (base_instance *member : m_members) {
        if (syncIsRemote(member))
            member->stop_record_play();
        KXPlayDelSyncPlayInstance(m_player, member->player());
        // The owner still holds the handle and will destroy it; it must do so as an ordinary job.
        syncLeaveGroup(member);
    }
    m_members.clear();
    m_memberSerials.clear();
    m_synchronised.clear();
    KXPlayDestroyPlayInstance(m_player);
    setPlayer(nullptr);
    m_statusCallback.store(nullptr);
    m_context.store(nullptr);
}

int sync_playback::stop()
{
    stopGroup(true);
    return kWrapperOk;
}

void sync_playback::stopGroup(bool forGood)
{
    if (!running() && !m_player) {
        // Stopped earlier by remove_member: the members are already stopped and detached, but the
        // group still owns them and releases them when it goes for good.
        if (forGood) {
            for (base_instance *member : m_members) {
                if (memberLive(member))
                    delete member;
            }
            m_members.clear();
            m_memberSerials.clear();
        }
        return;
    }
    setRunning(false);
    // A member deleted behind the group's back (it should not be) is dropped, not touched.
    m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                                   [this](base_instance *member) { return !memberLive(member); }),
                    m_members.end());
    for (base_instance *member : m_members) {
        if (syncIsRemote(member))
            member->stop_record_play();
    }
    if (m_player) {
        KXPlayStopPlay(m_player);
        for (base_instance *member : m_members) {
            member->stop();
            member->detach_from_session();
            if (forGood)
                delete member;
        }
        KXPlayDestroyPlayInstance(m_player);
        setPlayer(nullptr);
    }
    if (forGood) {
        m_members.clear();
        m_memberSerials.clear();
    }
    m_synchronised.clear();
    wrapper_log("[:] call <sync_playback stop> result:success\n");
}

int sync_playback::seek_by_time(const char *timeText)
{
    if (!m_player)
        return kWrapperFail;
    for (base_instance *member : m_members) {
        if (memberLive(member))
            member->seek_by_time(timeText);
    }
    return kWrapperOk;
}

int sync_playback::play_control(const char *json)
{
    return kxplayback::playerPlayControl(m_player, json);
}

int sync_playback::add_member(base_instance *member)
{
    if (!member || !member->session())
        return kWrapperFail;
    if (!m_player) {
        // Starting anew releases the members of the stopped group; the one joining now is not one
        // of them any more.
        m_members.erase(std::remove(m_members.begin(), m_members.end(), member), m_members.end());
        base_instance *const members[] = {member};
        sync_playback_param record;
        record.members = members;
        record.member_count = 1;
        return start(record);
    }
    if (!syncMayJoin(member) || std::find(m_members.begin(), m_members.end(), member) != m_members.end() ||
        KXPlayAddSyncPlayInstance(m_player, member->player()) != KXPLAY_OK)
        return kWrapperFail;
    if (member->start_record_play() != kWrapperOk) {
        KXPlayDelSyncPlayInstance(m_player, member->player());
        return kWrapperFail;
    }
    m_members.push_back(member);
    m_memberSerials[member] = member->serial();
    m_synchronised.insert(member);
    return kWrapperOk;
}

int sync_playback::remove_member(base_instance *member)
{
    if (!member || !member->session())
        return kWrapperFail;
    if (m_synchronised.size() < 2) {
        stopGroup(false);
        return kWrapperOk;
    }
    if (member->player())
        KXPlayDelSyncPlayInstance(m_player, member->player());
    m_synchronised.erase(member);
    return kWrapperOk;
}

void sync_playback::playerMessage(int message, void *context)
{
    auto *group = static_cast<sync_playback *>(context);
    if (!group || !group->running())
        return;
    group->deliver([&] {
        wrapper_text_callback callback = group->m_statusCallback.load();
        if (!callback)
            return;
        Json::Value v;
        v["channel"] = static_cast<Json::UInt>(0xFFFFFFFFu);
        v["status"] = syncPlayerMessageText(message);
        const std::string text = kxwrap::write_json(v);
        callback(text.c_str(), group->m_context.load());
    });
}

bool sync_playback::memberLive(const base_instance *member) const
{
    const auto it = m_memberSerials.find(member);
    return it != m_memberSerials.end() && base_instance::isLive(member, it->second);
}

base_instance *create_sync_playback(const sync_playback_param *record)
{
    auto *group = new sync_playback();
    const sync_playback_param empty;
    if (group->start(record ? *record : empty) != kWrapperOk) {
        delete group;
        return nullptr;
    }
    return group;
}
