// Record search and download of the Hikvision network stand-in.

#include "hik_files.h"
#include "vendor_sim_logins.h"

#include "net_engine.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace hikimpl {

using kxsim::WorldControl;

namespace {

// A running search: its files, and the busy answer and forced failure it gives first.
struct Find : vendorsim::FileSearch<HikFoundFile> {
    // Starts true, so the first call on a new search answers HIK_FIND_BUSY even when files are
    // ready; the caller has to ask again to get the first one.
    bool busyOnce = true;
    // Set once when the search is opened and not cleared by nextFile, so such a search answers
    // HIK_FIND_EXCEPTION on every call and hands out no file.
    bool failAtFirst = false;
};
vendorsim::FindTable<int32_t, Find> g_finds(1);

// The answer of a search to the next call: a failure forced at its start, once busy, then its files
// one by one, then no file or no more.
int32_t nextFile(Find &find, HikFoundFile *file)
{
    // Tested before the busy answer, so a search that is forced to fail does not report busy
    // first.
    if (find.failAtFirst)
        return HIK_FIND_EXCEPTION;
    if (find.busyOnce) {
        find.busyOnce = false;
        return HIK_FIND_BUSY;
    }
    if (find.takeNext(file))
        return HIK_FIND_FILE_SUCCESS;
    // Tells a search that found nothing from one that is used up. This holds only while takeNext
    // leaves the files it has handed out in the vector.
    return find.files.empty() ? HIK_FIND_NO_FILE : HIK_FIND_NO_MORE;
}

// The file type a recording of a world type is listed with.
uint8_t fileTypeOf(const QString &type)
{
    return vendorsim::recordKindCode(type, {HIK_FILE_TIMED, HIK_FILE_MOTION, HIK_FILE_ALARM, HIK_FILE_SMART});
}

bool typeMatches(uint32_t wanted, uint8_t type)
{
    // The combined filter needs its own test because a file is listed as either alarm or motion,
    // not under the combined code.
    return wanted == HIK_FILE_ALL || wanted == type ||
           (wanted == HIK_FILE_ALARM_OR_MOTION && (type == HIK_FILE_ALARM || type == HIK_FILE_MOTION));
}

// Builds the whole result list at once. *ok turns false, with an empty list, when a time is
// invalid or the stop lies before the start; equal times are accepted.
std::vector<HikFoundFile> findFiles(const Login &login, int index, const HikFindCondition &c, bool *ok)
{
    bool ok1 = false, ok2 = false;
    const int64_t from = timeMs(c.start, &ok1);
    const int64_t to = timeMs(c.stop, &ok2);
    *ok = ok1 && ok2 && to >= from;
    std::vector<HikFoundFile> files;
    if (!*ok)
        return files;
    // Sizes are what a download of the file writes.
    const int64_t rate = kxnetimpl::recordBytesPerSecond(login.deviceId, index, c.streamType == 0 ? 0 : 1);
    // Record times have whole seconds, so the extra 1000 ms makes the stop second part of the
    // search: a stop of 10:00:00 also covers 10:00:00.999, and equal start and stop still search
    // one second.
    for (const kxsim::RecordSpan &s : vendorsim::spansOf(login.deviceId, index, from, to + 1000)) {
        const uint8_t type = fileTypeOf(s.type);
        if (!typeMatches(c.fileType, type))
            continue;
        HikFoundFile f{};
        // The name carries the SDK channel number, not the world index, because
        // NET_DVR_GetFileByName and NET_DVR_PlayBackByName read the channel back from it.
        FileName name{c.channel, s.beginMs, s.endMs, c.streamType};
        const std::string text = formatFileName(name);
        // f starts zeroed and at most size - 1 bytes are copied, so the name stays terminated even
        // if it is cut.
        std::memcpy(f.fileName, text.data(), std::min(text.size(), sizeof f.fileName - 1));
        f.start = hikTime(s.beginMs);
        f.stop = hikTime(s.endMs);
        f.fileSize = kxnetimpl::recordedSize(s.endMs - s.beginMs, rate);
        f.fileType = type;
        // Counts only the files that passed the filter, so the indexes run 0, 1, 2 without gaps.
        f.fileIndex = uint32_t(files.size());
        f.streamType = c.streamType;
        files.push_back(f);
    }
    return files;
}

// Shared by both download functions: checks login, channel, local path and right in that order,
// then prepares the entry. The data does not start to flow here; the caller starts it with
// HIK_PLAY_START through NET_DVR_PlayBackControl_V40.
int32_t startDownload(int32_t userId, int32_t sdkChannel, int64_t beginMs, int64_t endMs, int streamType,
                      const char *localFile)
{
    Login login;
    if (!loginOf(userId, &login)) {
        setLastError(HIK_ERR_ORDER);
        return -1;
    }
    const int index = channelIndex(login, sdkChannel);
    if (index < 0 || !localFile || !*localFile) {
        // A wrong channel is reported ahead of a missing local file name when both apply.
        setLastError(index < 0 ? HIK_ERR_CHANNEL : HIK_ERR_PARAMETER);
        return -1;
    }
    // Downloading needs the backup right, while searching needs the playback right, so an account
    // can list files it may not download.
    if (!login.account.backup.has(index)) {
        setLastError(HIK_ERR_NO_RIGHT);
        return -1;
    }
    auto e = std::make_shared<DownloadEntry>();
    const DownloadEntry::Prepared prepared =
        e->prepare(login.deviceId, index, beginMs, endMs, streamType != 0, QString::fromUtf8(localFile));
    if (prepared != DownloadEntry::Prepared::Ok) {
        setLastError(prepared == DownloadEntry::Prepared::NoFile ? HIK_ERR_NO_FILE : HIK_ERR_CREATE_FILE);
        return -1;
    }
    // The entry joins the table only after it is prepared. With a full table the handle is -1, and
    // the entry is released when e goes out of scope.
    const int32_t handle = addEntry(e);
    setLastError(handle < 0 ? HIK_ERR_OVER_MAX_LINK : HIK_ERR_NONE);
    return handle;
}

}  // namespace

std::string formatFileName(const FileName &name)
{
    auto stamp = [](int64_t ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
            .toString(QStringLiteral("yyyyMMddHHmmss"))
            .toStdString();
    };
    // Large enough for every 32-bit number: "ch", at most 11 characters and the terminator make
    // 14. Four digits are a minimum width, not a limit.
    char channel[16];
    std::snprintf(channel, sizeof channel, "ch%04d", name.sdkChannel);
    return std::string(channel) + "_" + stamp(name.beginMs) + "_" + stamp(name.endMs) + "_" +
           std::to_string(name.streamType);
}

bool parseFileName(const char *text, FileName *out)
{
    // Reads at most 100 bytes, so a name field without a terminator is not overrun. The text
    // itself must not be null; both callers check that.
    const QStringList parts = QString::fromUtf8(text, int(strnlen(text, 100))).split(QLatin1Char('_'));
    if (parts.size() != 4 || !parts[0].startsWith(QLatin1String("ch")))
        return false;
    bool ok = false;
    // Fields are written while parsing, so *out may be partly filled when the answer is false.
    out->sdkChannel = parts[0].mid(2).toInt(&ok);
    const QDateTime begin = QDateTime::fromString(parts[1], QStringLiteral("yyyyMMddHHmmss"));
    const QDateTime end = QDateTime::fromString(parts[2], QStringLiteral("yyyyMMddHHmmss"));
    bool okStream = false;
    out->streamType = parts[3].toInt(&okStream);
    if (!ok || !okStream || !begin.isValid() || !end.isValid())
        return false;
    // fromString yields local time, but the stamps were written in UTC. Taking the same date and
    // clock reading as UTC avoids a shift: at UTC+2, "080000" would otherwise become 06:00 UTC.
    out->beginMs = QDateTime(begin.date(), begin.time(), Qt::UTC).toMSecsSinceEpoch();
    out->endMs = QDateTime(end.date(), end.time(), Qt::UTC).toMSecsSinceEpoch();
    return out->endMs > out->beginMs;
}

}  // namespace hikimpl

using namespace hikimpl;

// Does the complete search before returning; NET_DVR_FindNextFile_V40 only walks through the
// stored result, so recordings added later do not appear in it.
int32_t NET_DVR_FindFile_V40(int32_t userId, const HikFindCondition *condition)
{
    Login login;
    if (!condition || !loginOf(userId, &login)) {
        setLastError(condition ? HIK_ERR_ORDER : HIK_ERR_PARAMETER);
        return -1;
    }
    const int index = channelIndex(login, condition->channel);
    if (index < 0 || !login.account.playback.has(index)) {
        setLastError(index < 0 ? HIK_ERR_CHANNEL : HIK_ERR_NO_RIGHT);
        return -1;
    }
    const int forced = WorldControl::instance().takeFailure(kxsim::Call::RecordSearch);
    // A forced failure of 0 refuses the search as a lost connection. Another forced value lets the
    // search open, and the failure shows at the first request for a file.
    if (forced == 0) {
        setLastError(HIK_ERR_CONNECT);
        return -1;
    }
    Find find;
    bool ok = false;
    find.files = findFiles(login, index, *condition, &ok);
    find.failAtFirst = forced != WorldControl::kNoFailure;
    if (!ok) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    const int32_t handle = g_finds.add(std::move(find));
    setLastError(HIK_ERR_NONE);
    return handle;
}

int32_t NET_DVR_FindNextFile_V40(int32_t findHandle, HikFoundFile *file)
{
    int32_t answer = -1;
    // The answer is written by the lambda while the table has the search at hand. It stays -1 when
    // file is null or the handle is unknown, and only then is the last error set.
    const bool known =
        file && g_finds.withFind(findHandle, [&](Find &find) { answer = nextFile(find, file); });
    if (!known)
        setLastError(HIK_ERR_PARAMETER);
    return answer;
}

int32_t NET_DVR_FindClose_V30(int32_t findHandle)
{
    return g_finds.remove(findHandle) ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_GetFileByName(int32_t userId, const char *deviceFileName, const char *localFileName)
{
    FileName name;
    if (!deviceFileName || !parseFileName(deviceFileName, &name)) {
        setLastError(HIK_ERR_NO_FILE);
        return -1;
    }
    // The name holds channel, span and stream, so a listed file can be fetched after its search is
    // closed.
    return startDownload(userId, name.sdkChannel, name.beginMs, name.endMs, name.streamType, localFileName);
}

int32_t NET_DVR_GetFileByTime_V40(int32_t userId, const char *localFileName,
                                  const HikDownloadCondition *condition)
{
    bool ok1 = false, ok2 = false;
    const int64_t begin = condition ? timeMs(condition->start, &ok1) : 0;
    const int64_t end = condition ? timeMs(condition->stop, &ok2) : 0;
    // A null condition leaves both flags false, so this one test also guards the use of
    // condition->channel below.
    if (!ok1 || !ok2 || end <= begin) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    return startDownload(userId, condition->channel, begin, end, 0, localFileName);
}

int32_t NET_DVR_GetDownloadPos(int32_t handle)
{
    // The typed lookup yields null for a handle of another kind, so a live stream or player port
    // answers -1 like an unknown handle.
    auto e = entryAs<DownloadEntry>(handle);
    return e ? e->position() : -1;
}

int32_t NET_DVR_StopGetFile(int32_t handle)
{
    // The type is checked before removal; otherwise this call could stop a live stream or a
    // playback, whose handles come from the same table.
    return entryAs<DownloadEntry>(handle) && removeEntry(handle) ? HIK_TRUE : HIK_FALSE;
}
