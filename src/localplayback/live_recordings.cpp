/*
 * Finds a channel's live clips by walking the "Manual Record" day folders and judging each file by
 * its name; nothing is cached, so each call reads the disk again. Both public functions share that
 * walk. The day mask needs only the stamps in the names, while the search for a span also opens
 * each clip in a player to learn the times it holds.
 */
#include "localplayback/live_recordings.h"

#include "files/media_file_names.h"
#include "files/media_file_search.h"

#include <QDir>
#include <QFileInfo>

#include <kxplay.h>

namespace {

// The live view's clips are named "<channel>_1_<name>_<stamp>": kind number 1 is a live recording.
bool isLiveClipOf(const QString &path, qint64 channelId)
{
    // Only the first pieces matter, so underscores inside the name do no harm:
    // "4_1_Front_Gate_<stamp>" still has "1" as its second piece.
    const QStringList pieces = QFileInfo(path).completeBaseName().split(QLatin1Char('_'));
    return pieces.size() >= 3 && pieces.at(1) == QLatin1String("1") &&
           qint64(channelIdOfMediaFile(path)) == channelId;
}

// The clips of the channel in the day folders from the first to the last day, with their stamps.
QStringList liveClips(const QString &root, qint64 channelId, const QDate &first, const QDate &last)
{
    QStringList clips;
    if (root.isEmpty() || channelId <= 0)
        return clips;
    const QDir kind(root + QStringLiteral("/Manual Record"));
    if (!kind.exists())
        return clips;
    // An invalid first or last day ends the loop before its first turn, which gives an empty list.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        const QDir folder(kind.filePath(day.toString(QStringLiteral("yyyyMMdd"))));
        if (!folder.exists())
            continue;
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
            const QString path = file.absoluteFilePath();
            // The stamp must be valid because liveRecordingDays() shifts by its day minus one; an
            // invalid date has day 0 and would shift by -1.
            if (isVideoFile(path) && isLiveClipOf(path, channelId) && stampOfMediaFile(path).isValid())
                clips << path;
        }
    }
    return clips;
}

}  // namespace

QList<LiveRecording> liveRecordingsOf(const QString &videoRoot, qint64 channelId, const QDateTime &begin,
                                      const QDateTime &end)
{
    QList<LiveRecording> found;
    if (!begin.isValid() || !end.isValid())
        return found;
    // A clip started the day before may run into the span.
    const QStringList clips = liveClips(videoRoot, channelId, begin.date().addDays(-1), end.date());
    if (clips.isEmpty())
        return found;
    // One player serves all the clips in turn, so each file is closed before the next is opened,
    // also when reading it failed.
    KXPlayHandle reader = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    if (!reader)
        return found;
    for (const QString &path : clips) {
        uint64_t first = 0;
        uint64_t last = 0;
        const bool read = KXPlayOpenPlayFile(reader, path.toUtf8().constData()) == KXPLAY_OK &&
                          KXPlayGetPlayFileTimeRange(reader, &first, &last) == KXPLAY_OK;
        KXPlayClosePlayFile(reader);
        if (!read || first == 0 || last < first)
            continue;
        LiveRecording clip;
        clip.path = path;
        // The player counts in microseconds, Qt in milliseconds: 1700000000123456 becomes
        // 1700000000123.
        clip.begin = QDateTime::fromMSecsSinceEpoch(qint64(first / 1000));
        clip.end = QDateTime::fromMSecsSinceEpoch(qint64(last / 1000));
        // Touching the span is enough: for 00:00 to 23:59:59, a clip from 23:50 the day before to
        // 00:10 stays, one that ended at 23:55 goes.
        if (clip.end < begin || clip.begin > end)
            continue;
        found << clip;
    }
    KXPlayDestroyPlayInstance(reader);
    return found;
}

qint64 liveRecordingDays(const QString &videoRoot, qint64 channelId, const QDate &anyDayOfMonth)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    qint64 mask = 0;
    // A clip of the 3rd sets bit 2 (value 4); more clips of that day change nothing.
    for (const QString &path : liveClips(videoRoot, channelId, first, first.addMonths(1).addDays(-1)))
        mask |= qint64(1) << (stampOfMediaFile(path).date().day() - 1);
    return mask;
}
