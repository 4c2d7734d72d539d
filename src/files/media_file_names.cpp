#include "files/media_file_names.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/user_notices.h"
#include "base/device_kind.h"
#include "files/media_file_search.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct KindEntry {
    int code;
    int number;
    const char *folder;
};

constexpr KindEntry kKinds[] = {
    {MediaKind::LiveCapture, 0, "Manual Capture"},     {MediaKind::LiveRecord, 1, "Manual Record"},
    {MediaKind::PlaybackCapture, 2, "Manual Capture"}, {MediaKind::PlaybackRecord, 3, "Manual Record"},
    {MediaKind::TimeCapture, 4, "Manual Capture"},     {MediaKind::TimeRecord, 5, "Manual Record"},
    {MediaKind::AlarmRecord, 6, "Alarm Record"},       {MediaKind::AlarmCapture, 7, "Alarm Capture"},
    {MediaKind::DownloadRecord, 8, "Download Record"}, {MediaKind::VideoCapture, 9, "Manual Capture"},
    {MediaKind::VideoRecord, 10, "Manual Record"},     {MediaKind::LocalCapture, 11, "Manual Capture"}};

// Texts of the kind numbers 0..11, as the file description shows them.
const char *const kKindTexts[] = {"MainView Capture", "MainView Record", "Playback Capture",
                                  "Playback Record",  "Time Capture",    "Time Record",
                                  "Alarm Record",     "Alarm Capture",   "Download Record",
                                  "Video Capture",    "Video Record",    "Local Captrue"};

const KindEntry *kindOf(int code)
{
    for (const KindEntry &entry : kKinds) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

void showNotice(Text::Id textId)
{
    usernotice::show(textById(textId), NoticeKind::Warning);
}

// The folder exists afterwards, or an empty text.
QString madeFolder(const QString &folder)
{
    return QDir().mkpath(folder) ? folder : QString();
}

QString withSlash(const QString &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

QString lastSuffix(const QString &fileName)
{
    const int dot = fileName.lastIndexOf('.');
    return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

QString filterText(const QStringList &suffixes)
{
    QString text;
    for (const QString &suffix : suffixes)
        text += QStringLiteral("*.") + suffix + ' ';
    return text;
}

}  // namespace

QString mediaFolder(const QDateTime &time, int kindCode, int &kindNumber)
{
    Model_AppConfig &config = Model_AppConfig::instance();
    const QString root = (kindCode & 1) ? config.videoDirectory() : config.pictureDirectory();
    const KindEntry *kind = kindOf(kindCode);
    if (kind)
        kindNumber = kind->number;
    const QString download = Model_ServiceLocator::activeDownloadPath();
    if (kindCode == MediaKind::DownloadRecord && !download.isNull() && download != root) {
        if (download.isEmpty()) {
            showNotice(Text::NoPictureFolderIsSet);
            return QString();
        }
        return madeFolder(download);
    }
    if (root.isEmpty()) {
        showNotice(Text::NoPictureFolderIsSet);
        return QString();
    }
    const QString kindFolder = kind ? QString::fromLatin1(kind->folder) : QString();
    return madeFolder(withSlash(root + '/' + kindFolder) + time.toString(QStringLiteral("yyyyMMdd")));
}

QString mediaBaseName(const QDateTime &time, const MediaChannel &channel, int kindCode, bool uniqueStamp)
{
    int kindNumber = 0;
    const QString folder = mediaFolder(time, kindCode, kindNumber);
    if (folder.isEmpty())
        return QString();
    QString base = QString::number(channel.id) + '_' + QString::number(kindNumber) + '_' + channel.name;
    base += uniqueStamp ? uniqueTimeStamp(time) : '_' + time.toString(QStringLiteral("yyyyMMddhhmmss"));
    for (QChar c : {QChar('/'), QChar(':'), QChar('\\'), QChar('*'), QChar('<'), QChar('>'), QChar('|'),
                    QChar('"'), QChar('\n')})
        base.replace(c, QChar('_'));
    return withSlash(folder) + base;
}

QString captureFileExtension()
{
    switch (Model_AppConfig::readIntSetting(QStringLiteral("file/CaptureType"), 2)) {
        case 0:
            return QStringLiteral(".jpg");
        case 1:
            return QStringLiteral(".bmp");
        default:
            return QStringLiteral(".png");
    }
}

QString captureFileName(const QDateTime &time, const MediaChannel &channel, int kindCode, bool uniqueStamp)
{
    const QString base = mediaBaseName(time, channel, kindCode, uniqueStamp);
    if (base.isEmpty())
        return QString();
    const bool jpg = kindCode == MediaKind::AlarmCapture || channel.deviceKind == DeviceKind::Hikvision;
    return base + (jpg ? QStringLiteral(".jpg") : captureFileExtension());
}

bool useLfRecordFiles()
{
    return Model_AppConfig::instance().editionFlag(EditionFlag::LfRecordFiles);
}

QString recordFileName(const QDateTime &time, const MediaChannel &channel, int kindCode, bool uniqueStamp)
{
    const QString base = mediaBaseName(time, channel, kindCode, uniqueStamp);
    if (base.isEmpty())
        return QString();
    QString extension;
    switch (Model_AppConfig::readIntSetting(QStringLiteral("file/RecordType"), 0)) {
        case 1:
            extension = QStringLiteral(".avi");
            break;
        case 2:
            extension = QStringLiteral(".mp4");
            break;
        case 0:
            extension = useLfRecordFiles() ? QStringLiteral(".lf") : QStringLiteral(".rf");
            break;
        default:
            extension = QStringLiteral(".rf");
            break;
    }
    return QDir::toNativeSeparators(base) + extension;
}

QString uniqueTimeStamp(const QDateTime &time)
{
    static QMutex mutex;
    static int counter = 0;
    static QDateTime lastSecond;
    QMutexLocker lock(&mutex);
    QDateTime second = time.addMSecs(-time.time().msec());
    // A time at or before the last stamped second continues that second's sequence, so that no stamp
    // of this run comes twice, also past a thousand names in one second.
    if (lastSecond.isValid() && second < lastSecond)
        second = lastSecond;
    if (counter >= 999 && second == lastSecond) {
        counter = -1;
        second = second.addSecs(1);
        lastSecond = second;
    }
    if (second == lastSecond) {
        ++counter;
        const QDateTime stamped = second.addMSecs(counter);
        return '_' + stamped.toString(counter ? QStringLiteral("yyyyMMddhhmmss_zzz")
                                              : QStringLiteral("yyyyMMddhhmmss"));
    }
    counter = 0;
    lastSecond = second;
    return '_' + second.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString describeMediaFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    const QString fileName = info.fileName();
    const int dot = fileName.lastIndexOf('.');
    const QStringList parts = (dot < 0 ? fileName : fileName.left(dot)).split('_');
    const int kind = parts.size() > 1 ? parts.at(1).toInt() : 0;
    // Read as the folder search reads it: also a second name of one second, with its running number.
    const QDateTime time = stampOfMediaFile(path);
    QStringList lines;
    lines << QStringLiteral("Type:") +
                 QString::fromLatin1(kind >= 0 && kind <= 11 ? kKindTexts[kind] : "UNKNOWN_TYPE");
    lines << QStringLiteral("Time:") + time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    lines << QStringLiteral("Path:") + info.absolutePath();
    lines << textById(Text::Name_794) + fileName;
    lines << QStringLiteral("Sharding:false");
    return lines.join('\n');
}

QString playerSnapshotFileName(const QString &playedFile, const QString &playedTime)
{
    if (!QFileInfo::exists(playedFile))
        return QString();
    const QDateTime time = QDateTime::fromString(playedTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString root = Model_AppConfig::instance().pictureDirectory();
    if (root.isEmpty()) {
        showNotice(Text::NoPictureFolderIsSet);
        return QString();
    }
    const QString folder = madeFolder(withSlash(root + QStringLiteral("/Manual Capture")) +
                                      time.toString(QStringLiteral("yyyyMMdd")));
    if (folder.isEmpty())
        return QString();
    return folder + '/' + time.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".png");
}

QString replacePictureSuffix(const QString &fileName, bool jpg)
{
    const int dot = fileName.lastIndexOf('.');
    return fileName.left(dot + 1) + pictureFileFilters().at(jpg ? 0 : 1);
}

bool isPictureFile(const QString &fileName)
{
    return pictureFileFilters().contains(lastSuffix(fileName));
}

bool isVideoFile(const QString &fileName)
{
    return videoFileFilters().contains(lastSuffix(fileName));
}

QString pictureFilterText()
{
    return filterText(pictureFileFilters());
}

QString videoFilterText()
{
    return filterText(videoFileFilters());
}

QStringList pictureFileFilters()
{
    return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("tiff")};
}

QStringList videoFileFilters()
{
    return {QStringLiteral("rf"), QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("lf")};
}

QStringList reportFileFilters()
{
    return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx")};
}

qint64 dateTimeToMicroseconds(const QDateTime &time)
{
    QDateTime utc = time;
    utc.setTimeSpec(Qt::UTC);
    const quint32 seconds = quint32(utc.toSecsSinceEpoch());
    return qint64(seconds) * 1000000 - 500000;
}

QDateTime microsecondsToDateTime(qint64 microseconds)
{
    const quint64 seconds = (quint64(microseconds) + 500000) / 1000000;
    return QDateTime::fromSecsSinceEpoch(qint64(quint32(seconds)), Qt::UTC);
}

int recordFileVendorKind(const QString &path)
{
    const QString fileName = QFileInfo(path).completeBaseName();
    const QString last = fileName.section('_', -1).toLower();
    if (last.contains(QLatin1String("hik")))
        return 1;
    if (last.contains(QLatin1String("dh")))
        return 2;
    return 0;
}
