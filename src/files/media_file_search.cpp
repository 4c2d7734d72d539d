#include "files/media_file_search.h"

#include "base/date_time.h"
#include "files/media_file_names.h"

#include <QDir>

#include <algorithm>

namespace {

kxbase::CivilTime civilOf(const QDateTime &t)
{
    kxbase::CivilTime c;
    c.year = t.date().year();
    c.month = t.date().month();
    c.day = t.date().day();
    c.hour = t.time().hour();
    c.minute = t.time().minute();
    c.second = t.time().second();
    return c;
}

QDateTime dateTimeOf(const uint8_t *packed)
{
    const kxbase::CivilTime c = kxbase::readPackedTime(packed);
    if (!kxbase::civilTimeValid(c))
        return QDateTime();
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second));
}

// The pieces of a file name without its extension.
QStringList namePieces(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf('.');
    return (dot < 0 ? fileName : fileName.left(dot)).split('_');
}

bool isDigits(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

void KXFileSearch::setTimes(const QDateTime &begin, const QDateTime &end)
{
    kxbase::writePackedTime(beginTime, civilOf(begin));
    kxbase::writePackedTime(endTime, civilOf(end));
}

QDateTime KXFileSearch::begin() const
{
    return dateTimeOf(beginTime);
}

QDateTime KXFileSearch::end() const
{
    return dateTimeOf(endTime);
}

bool KXFileSearch::addChannel(uint64_t id)
{
    if (channelCount >= uint32_t(kMaxChannels))
        return false;
    channelIds[channelCount++] = id;
    return true;
}

void registerFileSearchType()
{
    static const int id = qRegisterMetaType<KXFileSearch>("KXFileSearch");
    Q_UNUSED(id)
}

QString kindFolderName(int mediaType, int fileKind)
{
    switch (fileKind) {
        case 0:
            return QString();
        case 1:
            return mediaType == 0 ? QStringLiteral("Manual Capture") : QStringLiteral("Manual Record");
        case 2:
            return mediaType == 0 ? QStringLiteral(".") : QStringLiteral("Download Record");
        case 3:
            return mediaType == 0 ? QStringLiteral("Alarm Capture") : QStringLiteral("Alarm Record");
        default:
            return QStringLiteral(".");
    }
}

quint32 channelIdOfMediaFile(const QString &path)
{
    bool ok = false;
    const qulonglong id = namePieces(path).first().toULongLong(&ok, 10);
    return ok && id <= 0xFFFFFFFFull ? quint32(id) : 0;
}

QDateTime stampOfMediaFile(const QString &path)
{
    QStringList pieces = namePieces(path);
    // A second name within one second carries a sequence number after the stamp.
    if (pieces.size() > 1 && isDigits(pieces.last(), 3) && isDigits(pieces.at(pieces.size() - 2), 14))
        pieces.removeLast();
    QString stamp = pieces.last();
    stamp.remove('-');
    return QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
}

QList<QFileInfo> listDayFolders(const QString &folder, bool allKinds)
{
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkdir(folder);
        return {};
    }
    const auto subFolders = [](const QDir &d) {
        QList<QFileInfo> list;
        for (const QFileInfo &info : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
            if (!info.baseName().isEmpty())
                list << info;
        }
        return list;
    };
    if (!allKinds)
        return subFolders(dir);
    QList<QFileInfo> days;
    for (const QFileInfo &kind : subFolders(dir)) {
        if (kind.exists())
            days << subFolders(QDir(kind.absoluteFilePath()));
    }
    return days;
}

QStringList selectMediaFiles(const QList<QFileInfo> &dayFolders, const KXFileSearch &request,
                             const QDateTime &begin, const QDateTime &end)
{
    QStringList found;
    if (!begin.isValid() || !end.isValid())
        return found;
    const uint32_t count = std::min<uint32_t>(request.channelCount, uint32_t(KXFileSearch::kMaxChannels));
    const uint64_t *idsBegin = request.channelIds;
    const uint64_t *idsEnd = request.channelIds + count;
    const bool invert = request.searchMode == 1;
    for (const QFileInfo &day : dayFolders) {
        const QString name = day.absoluteFilePath().split('/').last();
        const QDate date = QDate::fromString(name, QStringLiteral("yyyyMMdd"));
        if (!date.isValid() || date < begin.date() || date > end.date() || !day.exists())
            continue;
        const QDir dir(day.absoluteFilePath());
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::NoSort)) {
            const QString path = file.absoluteFilePath();
            const QDateTime stamp = stampOfMediaFile(path);
            if (!stamp.isValid() || stamp < begin || stamp > end)
                continue;
            const uint64_t id = channelIdOfMediaFile(path);
            const bool listed = std::find(idsBegin, idsEnd, id) != idsEnd;
            if (listed == invert)
                continue;
            if (request.mediaType == 1) {
                if (!isVideoFile(path) || file.size() < 20480)
                    continue;
            } else if (!isPictureFile(path)) {
                continue;
            }
            found << path;
        }
    }
    return found;
}

QStringList searchMediaFiles(const KXFileSearch &request, const MediaRoots &roots)
{
    QString root;
    if (request.mediaType == 0)
        root = roots.pictures;
    else if (request.mediaType == 1)
        root = roots.videos;
    else
        return {};
    if (root.isEmpty() || !QDir(root).exists())
        return {};
    QList<QFileInfo> days;
    const QString kind = kindFolderName(request.mediaType, request.fileKind);
    if (kind.isEmpty())
        days = listDayFolders(root, true);
    else
        days = listDayFolders(kind == QLatin1String(".") ? root + '/' : root + '/' + kind, false);
    if (days.isEmpty())
        return {};
    return selectMediaFiles(days, request, request.begin(), request.end());
}
