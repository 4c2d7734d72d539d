// Playback of local files: the file list, the reading thread, seeking by time and key frame.

#include "play_instance.h"

#include "play_files.h"
#include "play_util.h"
#include "video_decoder.h"

#include <algorithm>
#include <cstring>

namespace kxplay {

// Plays the file list on the player thread: each turn of the loop handles a stop, then a pending
// seek, then one frame. Other threads only set the seek fields under m_mutex, bump m_epoch and
// notify; this thread alone positions and reads the sources. The lock is held at the top of the
// loop and dropped for reading, pacing, decoding and messages, so after each gap the state is
// checked afresh. Moving on to the next file is itself a seek, to that file's begin.
void PlayInstance::runFile()
{
    nameThisThread("kxplay");
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<uint8_t> frame;
    for (;;) {
        if (m_stopRequested)
            break;
        if (m_seekPending) {
            m_seekPending = false;
            m_fileEnded = false;
            if (m_fileIndex < m_files.size()) {
                FileItem &item = *m_files[m_fileIndex];
                if (m_seekKey >= 0) {
                    item.source->seekToKeyFrame(m_seekKey);
                    // With a target of 0 the key frame itself and what follows it are shown,
                    // whatever time was sought before.
                    m_seekTarget = 0;
                } else {
                    m_seekTarget = std::max(m_seekTarget, item.begin);
                    item.source->seekToTime(m_seekTarget);
                }
                m_seekKey = -1;
            }
            m_needKey = true;
            m_showOnce = true;
            if (m_decoder)
                m_decoder->flush();
            // A group's clock also paces the other members, so one member's seek leaves it alone;
            // seekTime on the group resets it once for all.
            if (!m_groupClock)
                m_ownClock->reset();
            ++m_epoch;
            lock.unlock();
            m_sound.clear(false);
            lock.lock();
            continue;  // a stop or another seek may have come in meanwhile
        }
        if (m_fileEnded || m_fileIndex >= m_files.size()) {
            // No predicate is needed, as the loop tests stop, seek and file end again after every
            // wake-up.
            m_cv.wait(lock);
            continue;
        }
        FileItem &item = *m_files[m_fileIndex];
        const uint64_t epoch = m_epoch;
        lock.unlock();
        // The item outlives the unlocked read because openFiles and closeFiles stop this thread
        // before they replace the list.
        const bool got = item.source->readNext(frame);
        kxmedia::KxFrameHeader h{};
        const bool valid = got && parseHeader(frame, h);
        const int64_t t = kxmedia::frameTimeUs(h.timestampMs);
        lock.lock();
        // The frame belongs to the old position and is dropped; a stop bumps the epoch too and is
        // seen at the top of the loop.
        if (epoch != m_epoch)
            continue;  // a seek came in while reading
        // An end of 0 sets no bound. With an end of 5000000, a frame at 5040000 finishes the file
        // just as a failed read does.
        if (!valid || (item.end > 0 && t > item.end)) {
            if (m_fileIndex + 1 < m_files.size()) {
                ++m_fileIndex;
                m_seekPending = true;
                m_seekTarget = m_files[m_fileIndex]->begin;
                continue;
            }
            m_fileEnded = true;
            auto group = m_group.lock();
            // memberEnded locks the m_mutex of each member, this one included, so holding it here
            // would deadlock.
            lock.unlock();
            sendMessage(KXPLAY_MSG_FILE_END);
            if (group)
                group->memberEnded();
            lock.lock();
            continue;
        }
        // Frames between the place the source was set to and the target are decoded as references
        // but not shown.
        const bool show = t >= m_seekTarget;
        lock.unlock();
        // Recording comes before pacing, so a wait that is interrupted does not cost the recording
        // this frame.
        recordFrame(frame.data(), frame.size());
        if (h.kind == kxmedia::FrameKind::Audio) {
            handleAudio(frame.data(), h, show);
        } else if (!show || paceTo(t, epoch)) {
            handleFrame(frame, show);
        }
        lock.lock();
    }
}

// ---------------------------------------------------------------------------------------------
// Files

int PlayInstance::openFiles(const std::vector<KXPlayFileEntry> &entries)
{
    // Inside a callback stopPlay would refuse, and the list would be replaced under a running
    // thread.
    if (m_kind != KXPLAY_KIND_FILE || entries.empty() || m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    // All files are opened before the current playback is touched, so one that fails to open
    // leaves the old list playing.
    std::vector<std::unique_ptr<FileItem>> items;
    for (const KXPlayFileEntry &e : entries) {
        auto item = std::make_unique<FileItem>();
        item->entry = e;
        const QString path = QString::fromUtf8(e.path, int(strnlen(e.path, sizeof e.path)));
        kxmedia::OpenResult rc = kxmedia::OpenResult::AccessError;
        item->source = kxmedia::FrameSource::open(path, &rc);
        if (!item->source)
            return int(rc);
        item->begin = item->source->beginUs();
        item->end = item->source->endUs();
        // The entry's times can only narrow the file's own range: a file of 0 to 60 s asked for 10
        // to 90 s plays 10 to 60 s.
        if (e.beginTime)
            item->begin = std::max<int64_t>(item->begin, int64_t(e.beginTime));
        if (e.endTime)
            item->end = std::min<int64_t>(item->end, int64_t(e.endTime));
        items.push_back(std::move(item));
    }
    stopPlay();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files = std::move(items);
    m_fileIndex = 0;
    // The first turn of runFile thus positions the source at the begin of its stretch.
    m_seekPending = true;
    m_seekTarget = m_files.front()->begin;
    m_fileEnded = false;
    m_playedUs = 0;
    return KXPLAY_OK;
}

int PlayInstance::closeFiles()
{
    if (stopPlay() != KXPLAY_OK)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty())
        return KXPLAY_ERR_FAIL;
    m_files.clear();
    return KXPLAY_OK;
}

int PlayInstance::fileTimeRange(uint64_t *begin, uint64_t *end)
{
    if (!begin || !end)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty())
        return KXPLAY_ERR_FAIL;
    // The range spans the whole list, gaps included: files of 0 to 10 s and 20 to 30 s give 0 to
    // 30 s.
    int64_t b = m_files.front()->begin, e = m_files.front()->end;
    for (auto &f : m_files) {
        b = std::min(b, f->begin);
        e = std::max(e, f->end);
    }
    *begin = uint64_t(std::max<int64_t>(0, b));
    *end = uint64_t(std::max<int64_t>(0, e));
    return KXPLAY_OK;
}

int PlayInstance::seekTime(uint64_t timeUs)
{
    if (m_kind == KXPLAY_KIND_SYNC) {
        std::vector<std::shared_ptr<PlayInstance>> members;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            members = liveMembersLocked();
            m_groupEndSent = false;
        }
        if (members.empty())
            return KXPLAY_ERR_FAIL;
        // Members do not reset a shared clock themselves, so it is done here before they seek.
        m_ownClock->reset();
        for (auto &m : members)
            m->seekTime(timeUs);
        return KXPLAY_OK;
    }
    if (m_kind != KXPLAY_KIND_FILE)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty())
        return KXPLAY_ERR_FAIL;
    // Capping first keeps a huge unsigned time from turning negative in the cast.
    const int64_t t = int64_t(std::min<uint64_t>(timeUs, uint64_t(INT64_MAX)));
    size_t index = m_files.size() - 1;
    // The first file that ends at or after the time wins. With files of 0 to 10 s and 20 to 30 s,
    // 15 s picks the second, where runFile raises the target to 20 s; 35 s is refused.
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i]->end >= t) {
            index = i;
            break;
        }
    }
    if (t > m_files[index]->end)
        return KXPLAY_ERR_FAIL;  // beyond the last frame
    m_fileIndex = index;
    m_seekTarget = t;
    m_seekKey = -1;
    m_seekPending = true;
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

int PlayInstance::seekKeyFrame(int fileIndex, int keyIndex)
{
    if (m_kind != KXPLAY_KIND_FILE)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_files.size())
        return KXPLAY_ERR_FAIL;
    FileItem &item = *m_files[size_t(fileIndex)];
    if (keyIndex < 0 || keyIndex >= item.source->keyFrameCount())
        return KXPLAY_ERR_FAIL;
    // The source is positioned by the player thread, which alone reads it.
    m_fileIndex = size_t(fileIndex);
    m_seekPending = true;
    m_seekKey = keyIndex;
    // The new epoch makes the player thread discard a frame it is reading or waiting to show.
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

}  // namespace kxplay
