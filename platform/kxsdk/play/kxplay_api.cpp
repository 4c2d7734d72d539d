// The C functions of kxplay.h: handle checks and argument reading, then the instance.

#include "kxplay.h"
#include "kxsdk_release_count.h"

#include "audio_output.h"
#include "play_instance.h"
#include "sound_file.h"
#include "world_control.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <map>

namespace kxplay {

namespace {

// The players that callers can reach by handle. The mutex guards the map alone: it is held for a
// lookup or a change, never while a method of a player runs.
struct Registry {
    std::mutex mutex;
    std::map<KXPlayHandle, std::shared_ptr<PlayInstance>> instances;
};

// Built on first use, which C++ makes safe between threads, so it does not depend on the order in
// which globals are constructed.
Registry &registry()
{
    static Registry r;
    return r;
}

// One value for the whole process, from 0 to 100, apart from the volume each player keeps. Being
// atomic, it needs no lock.
std::atomic<int> g_playVolume{50};

// Null becomes a null QString, so functions that do not refuse a null path themselves pass "no
// path" on to the player.
QString playPathText(const char *path)
{
    return path ? QString::fromUtf8(path) : QString();
}

}  // namespace

// The handle is only compared as a key and not dereferenced, so a stale or made-up one gives null.
// The returned shared_ptr keeps the player alive for the length of the call, even if another
// thread destroys it meanwhile.
std::shared_ptr<PlayInstance> findInstance(KXPlayHandle handle)
{
    if (!handle)
        return nullptr;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.instances.find(handle);
    return it == r.instances.end() ? nullptr : it->second;
}

KXPlayHandle registerInstance(std::shared_ptr<PlayInstance> instance)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The handle is the player's own address. It has to be read before the move below, which
    // leaves `instance` empty.
    KXPlayHandle handle = instance.get();
    r.instances.emplace(handle, std::move(instance));
    return handle;
}

// Hands the map's reference to the caller, so that if it is the last one, the player is destroyed
// after the registry lock has been released. Of two calls with the same handle, the second gets
// null.
std::shared_ptr<PlayInstance> unregisterInstance(KXPlayHandle handle)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.instances.find(handle);
    if (it == r.instances.end())
        return nullptr;
    auto instance = std::move(it->second);
    r.instances.erase(it);
    return instance;
}

// A snapshot: callers can loop over it without the lock and unregister players on the way, and
// each entry keeps its player alive until the snapshot goes.
std::vector<std::shared_ptr<PlayInstance>> allInstances()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::shared_ptr<PlayInstance>> out;
    for (auto &kv : r.instances)
        out.push_back(kv.second);
    return out;
}

}  // namespace kxplay

using kxplay::findInstance;
using kxplay::playPathText;

// Declares `instance` in the function that uses it, so it must stand as a statement of its own,
// once per scope. It returns `answer` for an unknown handle: an error code, or 0 where the
// function returns a value or a yes/no.
#define KXPLAY_INSTANCE_OR(handle, answer) \
    auto instance = findInstance(handle);  \
    if (!instance)                         \
        return answer;

extern "C" {

// Limits the thread count rather than refusing it: 0 becomes 1 and 40 becomes 16. The other two
// arguments are ignored.
int KXPlayInitPlayLib(int decodeThreads, int, int)
{
    kxplay::g_decodeThreads = std::clamp(decodeThreads, 1, 16);
    return KXPLAY_OK;
}

int KXPlayDeinitPlayLib(void)
{
    kxsdkCountRelease(KxSdkLibrary::Player);
    for (auto &instance : kxplay::allInstances()) {
        // Taken out of the registry first, so new calls with this handle fail while the player
        // shuts down. The snapshot still holds a reference, so shutdown() runs on a live object.
        kxplay::unregisterInstance(instance.get());
        instance->shutdown();
    }
    return KXPLAY_OK;
}

int KXPlaySetMaxHardwareDecodeNumber(int count)
{
    // Zero is a valid limit; only negative counts are refused.
    if (count < 0)
        return KXPLAY_ERR_FAIL;
    kxplay::setMaxHardwareDecoders(count);
    return KXPLAY_OK;
}

int KXPlayGetMaxHardwareDecodeNumber(void)
{
    return kxplay::maxHardwareDecoders();
}

int KXPlayGetPlayVolume(void)
{
    return kxplay::g_playVolume.load();
}

int KXPlaySetPlayVolume(int volume)
{
    // Out-of-range values are refused and the old volume stays, unlike the drawing functions
    // below, which clamp theirs.
    if (volume < 0 || volume > 100)
        return KXPLAY_ERR_FAIL;
    kxplay::g_playVolume = volume;
    return KXPLAY_OK;
}

KXPlayHandle KXPlayCreatePlayInstance(int kind)
{
    // Relies on the kind constants being consecutive, with FILE the lowest and SYNC the highest. A
    // new kind has to lie between them or move these bounds.
    if (kind < KXPLAY_KIND_FILE || kind > KXPLAY_KIND_SYNC)
        return nullptr;
    // Lets the simulated world make creation fail on request. It is asked only after the kind has
    // passed the check.
    if (kxsim::WorldControl::instance().takeFailure(kxsim::Call::PlayInstance) !=
        kxsim::WorldControl::kNoFailure)
        return nullptr;
    return kxplay::registerInstance(std::make_shared<kxplay::PlayInstance>(kind));
}

int KXPlayDestroyPlayInstance(KXPlayHandle player)
{
    auto instance = findInstance(player);
    // A player cannot be destroyed from inside one of its own callbacks; the call fails and the
    // player stays registered.
    if (!instance || instance->inOwnCallback())
        return KXPLAY_ERR_FAIL;
    // Runs without the registry lock, so other threads, and callbacks still under way, can look up
    // handles meanwhile. This handle stays valid until shutdown() has returned, the reverse of the
    // order in KXPlayDeinitPlayLib.
    instance->shutdown();
    kxplay::unregisterInstance(player);
    return KXPLAY_OK;
}

int KXPlaySetPlayWnd(KXPlayHandle player, KXPlayWindowId window)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setWindow(window, false);
}

// Null options are allowed and mean the same as KXPlaySetPlayWnd, which passes false for the
// hardware decoding switch.
int KXPlaySetPlayWndEx(KXPlayHandle player, KXPlayWindowId window, const KXPlayRenderOptions *options)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setWindow(window, options && options->disableHardwareDecode);
}

int KXPlaySetCushionRange(KXPlayHandle player, int minFrames, int maxFrames)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setCushion(minFrames, maxFrames);
}

int KXPlayStartPlay(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->startPlay();
}

int KXPlayStopPlay(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->stopPlay();
}

int KXPlayInputNetFrame(KXPlayHandle player, const void *data, int length)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->inputFrame(data, length);
}

int KXPlayClearFrameBuffer(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->clearBuffer();
}

int KXPlayClearFlagEx(KXPlayHandle player, int flags)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->clearFlags(flags);
}

int KXPlayClearTime(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->clearTime();
}

int KXPlaySetPlayMode(KXPlayHandle player, int mode, int value)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setPlayMode(mode, value, false);
}

// Differs from KXPlaySetPlayMode for value 1 alone, where the last argument becomes true. With any
// other value the two do the same.
int KXPlaySetPlayModeEx(KXPlayHandle player, int mode, int value)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setPlayMode(mode, value, value == 1);
}

// An unknown handle gives 0, as the unsigned result has no room for a negative error code.
uint64_t KXPlayGetPlayedTime(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, 0)
    return instance->playedTime();
}

int KXPlaySetCallbackMessageEx(KXPlayHandle player, KXPlayMessageCallback callback, void *context)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setMessageCallback(callback, context);
}

int KXPlayRegisterSdkwrapperDrawCallback(KXPlayHandle player, KXPlayDrawCallback callback, void *context)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setDrawCallback(callback, context);
}

int KXPlaySetZoomCallback(KXPlayHandle player, KXPlayZoomCallback callback, void *context)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setZoomCallback(callback, context);
}

int KXPlayRegisterPictureCallback(KXPlayHandle player, const KXPlayPictureParam *param)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!param)
        return KXPLAY_ERR_FAIL;
    // Only the first 28 bytes are defined for callers; copy just those.
    KXPlayPictureParam copy{};
    // Counts up to the end of pictureLength, so a caller's shorter structure is not read past its
    // end. The fields after it keep the zeros that `copy` started with.
    std::memcpy(&copy, param, offsetof(KXPlayPictureParam, pictureLength) + sizeof copy.pictureLength);
    return instance->setPictureParam(copy);
}

int KXPlayRegisterManyCallbacks(KXPlayHandle player, void *context, KXPlayDecodedFrameCallback decoded,
                                KXPlayStreamInfoCallback streamInfo, KXPlayAudioFrameCallback audio)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setManyCallbacks(context, decoded, streamInfo, audio);
}

int KXPlayIsSoundAvailable(void)
{
    return kxplay::AudioOutput::available() ? 1 : 0;
}

// Sound files belong to no player: the functions for them take the returned id instead of a
// handle. A null path gives 0 without trying to play.
int64_t KXPlayPlaySoundFile(const char *path)
{
    return path ? kxplay::playSoundFile(QString::fromUtf8(path)) : 0;
}

int KXPlayIsSoundFilePlaying(int64_t id)
{
    return kxplay::soundFilePlaying(id) ? 1 : 0;
}

int KXPlayStopSoundFile(int64_t id)
{
    return kxplay::stopSoundFile(id) ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

// Only the value 1 means exclusive; any other number opens this sound and leaves the rest open.
// The last argument is ignored.
int KXPlayOpenSound(KXPlayHandle player, int exclusive, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (exclusive == 1) {
        // Works on a snapshot, so the registry is not locked while other players close their
        // sound. This player is left out and opened afterwards.
        for (auto &other : kxplay::allInstances())
            if (other != instance)
                other->closeSound();
    }
    return instance->openSound(exclusive == 1);
}

int KXPlayCloseSound(KXPlayHandle player, int, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->closeSound();
}

int KXPlayIsSoundOpen(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, 0)
    return instance->soundOpen() ? 1 : 0;
}

int KXPlaySetVolume(KXPlayHandle player, int volume, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setVolume(volume);
}

int KXPlayGetVolume(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->volume();
}

int KXPlayRegisterSetDualCallback(KXPlayHandle player, KXPlayTalkAudioCallback callback, void *context)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setTalkCallbacks(callback, context);
}

int KXPlayRegisterSetAudioDbCallback(KXPlayHandle player, KXPlayAudioDbCallback callback, void *context)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setAudioDbCallback(callback, context);
}

int KXPlayStartDualTalk(KXPlayHandle player, const KXPlayTalkAudioFormat *format)
{
    // The handle is checked before the format, and the format must not be null because it is
    // dereferenced for startTalk().
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!format)
        return KXPLAY_ERR_FAIL;
    return instance->startTalk(*format);
}

int KXPlayStopDualTalk(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->stopTalk();
}

int KXPlayCapturePicture(KXPlayHandle player, const char *path)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->capture(playPathText(path));
}

int KXPlayStartlocalrecordFileEx(KXPlayHandle player, const KXPlayLocalRecordParam *param)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!param)
        return KXPLAY_ERR_FAIL;
    // Either name may be null and then arrives as a null QString; only a null `param` is refused
    // here.
    return instance->startRecord(playPathText(param->fileName), playPathText(param->pictureName),
                                 param->maxSingleFileSizeMB);
}

int KXPlayStoplocalrecord(KXPlayHandle player, uint64_t *beginTime, uint64_t *endTime)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->stopRecord(beginTime, endTime);
}

int KXPlaySwitchRecordFile(KXPlayHandle player, const char *fileName, int, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->switchRecord(playPathText(fileName));
}

int KXPlayRenderActualProportion(KXPlayHandle player, int proportion)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setProportion(proportion);
}

int KXPlayGetPlayPicSize(KXPlayHandle player, int *width, int *height)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->pictureSize(width, height);
}

int KXPlayAdjustViewArea(KXPlayHandle player, int left, int right, int top, int bottom)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->adjustViewArea(left, right, top, bottom);
}

int KXPlaySetFisheyeMode(KXPlayHandle player, int mode, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->setFisheyeMode(mode);
}

int KXPlayFishControl(KXPlayHandle player, const KXPlayFisheyeControl *control)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!control)
        return KXPLAY_ERR_FAIL;
    return instance->fishControl(*control);
}

int KXPlaySetColor(KXPlayHandle player, const KXPlayColor *color)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!color)
        return KXPLAY_ERR_FAIL;
    return instance->setColor(*color);
}

namespace {

// Builds the rectangle from two corners, so left 0.25 and right 0.75 give a width of 0.5. Nothing
// is normalized: right before left gives a negative width.
QRectF playRectOf(const KXPlayRectF &r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

}  // namespace

int KXPlayDrawRect(KXPlayHandle player, const KXPlayRectF *rect, int lineWidth, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!rect)
        return KXPLAY_ERR_FAIL;
    kxplay::OverlayOp op;
    op.kind = kxplay::OverlayOp::Rect;
    op.rect = playRectOf(*rect);
    // A width of 0 or less still draws a line one unit wide, and anything above 32 is cut to 32.
    op.width = std::clamp(lineWidth, 1, 32);
    return instance->addOverlay(std::move(op));
}

int KXPlayDrawLine(KXPlayHandle player, const KXPlayLineF *line, int lineWidth, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!line)
        return KXPLAY_ERR_FAIL;
    kxplay::OverlayOp op;
    op.kind = kxplay::OverlayOp::Line;
    // The rectangle only carries the two end points as its corners. A line from (10, 50) to (4,
    // 20) has width -6 and height -30, so normalizing it would change the line's direction on the
    // screen.
    op.rect = QRectF(QPointF(line->x1, line->y1), QPointF(line->x2, line->y2));
    op.width = std::clamp(lineWidth, 1, 32);
    return instance->addOverlay(std::move(op));
}

int KXPlayDrawSolidRect(KXPlayHandle player, const KXPlayRectF *rect, int alpha, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!rect)
        return KXPLAY_ERR_FAIL;
    kxplay::OverlayOp op;
    op.kind = kxplay::OverlayOp::SolidRect;
    op.rect = playRectOf(*rect);
    // Limited to one byte's range: -5 becomes 0 and 300 becomes 255.
    op.alpha = std::clamp(alpha, 0, 255);
    return instance->addOverlay(std::move(op));
}

int KXPlayDrawHollowCircle(KXPlayHandle player, const KXPlayCircleF *circle, int lineWidth, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!circle)
        return KXPLAY_ERR_FAIL;
    kxplay::OverlayOp op;
    op.kind = kxplay::OverlayOp::Circle;
    // Only the position counts here: it is the centre, in a rectangle of no size. The radius
    // travels in its own field and is not limited.
    op.rect = QRectF(circle->centerX, circle->centerY, 0, 0);
    op.radius = circle->radius;
    op.width = std::clamp(lineWidth, 1, 32);
    return instance->addOverlay(std::move(op));
}

int KXPlayDrawText(KXPlayHandle player, const KXPlayTextF *text, int pixelSize, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!text || !text->text)
        return KXPLAY_ERR_FAIL;
    kxplay::OverlayOp op;
    op.kind = kxplay::OverlayOp::Text;
    op.rect = QRectF(text->x, text->y, 0, 0);
    // Reads at most 4096 bytes, so a longer or unterminated text is cut there. The limit counts
    // bytes, not characters: a cut inside a multi-byte character leaves a replacement character at
    // the end.
    op.text = QString::fromUtf8(text->text, int(strnlen(text->text, 4096)));
    // For text, `width` carries the letter size in pixels, kept between 6 and 200.
    op.width = std::clamp(pixelSize, 6, 200);
    return instance->addOverlay(std::move(op));
}

// Gives 0 for an unknown handle. The id it returns otherwise is what KXPlayDrawPicture and
// KXPlayDeletePicture take, on the same player.
int64_t KXPlayUploadPicture(KXPlayHandle player, const void *data, int length, int, int)
{
    KXPLAY_INSTANCE_OR(player, 0)
    return instance->uploadPicture(data, length);
}

int KXPlayDrawPicture(KXPlayHandle player, int64_t pictureId, const KXPlayRectF *rect, float alpha)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!rect)
        return KXPLAY_ERR_FAIL;
    // The rectangle goes on in the caller's form and alpha as a float without clamping, unlike the
    // overlays above, which are turned into an OverlayOp here.
    return instance->drawPicture(pictureId, *rect, alpha);
}

int KXPlayDeletePicture(KXPlayHandle player, int64_t pictureId, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->deletePicture(pictureId);
}

int KXPlayOpenPlayFile(KXPlayHandle player, const char *path)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!path)
        return KXPLAY_ERR_FILE_NOT_FOUND;
    std::vector<KXPlayFileEntry> entries(1);
    // Clears every field, so the entry carries no password and the path stays terminated: the copy
    // below never touches its last byte.
    std::memset(&entries[0], 0, sizeof(KXPlayFileEntry));
    std::strncpy(entries[0].path, path, sizeof entries[0].path - 1);
    // A path that does not fit with its terminator is refused, so a shortened name cannot open
    // some other file. In a field of N bytes, N - 1 is the longest that passes.
    if (std::strlen(path) >= sizeof entries[0].path)
        return KXPLAY_ERR_FILE_NOT_FOUND;
    return instance->openFiles(entries);
}

int KXPlayNewOpenPlayFileListExV1(KXPlayHandle player, const KXPlayFileList *list)
{
    // The count is checked before it sizes the copy, so a negative or absurd number cannot lead to
    // a huge allocation.
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!list || !list->entries || list->count <= 0 || list->count > 100000)
        return KXPLAY_ERR_FAIL;
    // A copy of the caller's array, because the loop below writes into the entries and the list is
    // const.
    std::vector<KXPlayFileEntry> entries(list->entries, list->entries + list->count);
    for (KXPlayFileEntry &e : entries) {
        // The caller's texts need not be terminated; never read past the fields.
        e.path[sizeof e.path - 1] = '\0';
        // A text that fills its whole field loses its last byte to the terminator.
        e.password[sizeof e.password - 1] = '\0';
    }
    return instance->openFiles(entries);
}

int KXPlayClosePlayFile(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->closeFiles();
}

int KXPlayGetPlayFileTimeRange(KXPlayHandle player, uint64_t *beginTime, uint64_t *endTime)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->fileTimeRange(beginTime, endTime);
}

int KXPlaySetCurPlayedTimeEX(KXPlayHandle player, uint64_t timeUs)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->seekTime(timeUs);
}

int KXPlaySeekByKeyFrameIndex(KXPlayHandle player, int fileIndex, int keyFrameIndex, int)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->seekKeyFrame(fileIndex, keyFrameIndex);
}

int KXPlayConvertFileStart(KXPlayHandle player, const char *sourcePath, const char *targetPath, void *context,
                           KXPlayConvertProgressCallback progress)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    if (!sourcePath || !targetPath)
        return KXPLAY_ERR_FAIL;
    // `context` and `progress` are passed on unchecked; only the two paths are required here.
    return instance->convertStart(playPathText(sourcePath), playPathText(targetPath), context, progress);
}

int KXPlayConvertFileStop(KXPlayHandle player)
{
    KXPLAY_INSTANCE_OR(player, KXPLAY_ERR_FAIL)
    return instance->convertStop();
}

int KXPlayAddSyncPlayInstance(KXPlayHandle syncPlayer, KXPlayHandle member)
{
    // Both handles are looked up, and both players stay alive for the call. An unknown member
    // reaches addMember() as null, so the answer for it comes from there.
    KXPLAY_INSTANCE_OR(syncPlayer, KXPLAY_ERR_FAIL)
    return instance->addMember(findInstance(member));
}

int KXPlayDelSyncPlayInstance(KXPlayHandle syncPlayer, KXPlayHandle member)
{
    // The member is found by its handle, so it has to be still registered: after
    // KXPlayDestroyPlayInstance the lookup gives null.
    KXPLAY_INSTANCE_OR(syncPlayer, KXPLAY_ERR_FAIL)
    return instance->removeMember(findInstance(member));
}

}  // extern "C"
