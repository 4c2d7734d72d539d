#include "localrecord/recording/kx_local_disk_mng.h"
#include "localrecord/recording/local_recording.h"

#include "app/model_app_config.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "localrecord/kx_local_record_file_infos_mng.h"
#include "localrecord/recording/kx_local_disk.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

namespace {

QString slashed(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool isRecordSuffix(const QString &path)
{
    static const QStringList suffixes = {QStringLiteral("rf"), QStringLiteral("lf"), QStringLiteral("mp4"),
                                         QStringLiteral("avi")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

kxLocalDiskMng *kxLocalDiskMng::instance()
{
    return LocalRecording::shared().manager;
}

kxLocalDiskMng::kxLocalDiskMng(kxLocalRecDiskModel &disks, const Model_AppConfig &config, QObject *parent)
    : QObject(parent), m_disks(disks), m_config(config)
{
}

void kxLocalDiskMng::setRecordingProbes(RecordingProbes probes)
{
    m_probes = std::move(probes);
}

kxLocalDiskMng::~kxLocalDiskMng()
{
    clearCandidates(m_overwrite);
    clearCandidates(m_retention);
}

void kxLocalDiskMng::start()
{
    if (m_jobThread && m_jobThread->thread()->isRunning())
        return;
    delete m_jobThread.data();
    reset();
    m_jobThread = new kxDiskWorkThreadWrap(this);
    m_jobThread->startWork(
        kRunIntervalMs, [this] { run(); }, true);
}

void kxLocalDiskMng::stop()
{
    if (m_jobThread && m_jobThread->thread()->isRunning())
        emit m_jobThread->stopWorkSig();
}

QString kxLocalDiskMng::currentRecordDiskPath()
{
    return instance()->m_disks.currentRecordDiskPath();
}

void kxLocalDiskMng::reset()
{
    clearCandidates(m_overwrite);
    clearCandidates(m_retention);
    m_overwrite.day.clear();
    m_retention.day.clear();
    m_measureCounter = 0;
}

void kxLocalDiskMng::clearCandidates(Candidates &c)
{
    qDeleteAll(c.rows);
    c.rows.clear();
    c.removedIds.clear();
}

void kxLocalDiskMng::run()
{
    kxLocalRecDiskModel *model = &m_disks;
    QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
    QList<LocalRecDiskEntry> &disks = model->disks();
    const Model_AppConfig &config = m_config;
    const quint64 lowFolder = quint64(config.readIntSetting(AppSetting::DiskFree));
    int enabled = 0;
    int full = 0;
    QStringList fullDrives;
    for (const LocalRecDiskEntry &entry : qAsConst(disks)) {
        const quint64 free = KXLocalDiskInfo::diskFreeSpace(entry.path);
        if (entry.status == 1 || entry.status == 2) {
            ++enabled;
            if (free <= entry.reserved) {
                ++full;
                const QString drive = KXLocalDiskInfo::driveOf(entry.path);
                if (!drive.isEmpty() && !fullDrives.contains(drive))
                    fullDrives << drive;
            }
        } else if (entry.status == 3 && !entry.path.isEmpty() && free <= lowFolder) {
            emit diskFullReq(entry.path);
        }
    }
    const int days = config.readIntSetting(AppSetting::LocalRecordOverwriteIndex);
    if (enabled > 0 && full == enabled) {
        overwrite(fullDrives, days);
    } else {
        if (measure(disks))
            switchDisk(disks);
        if (days > 0)
            retain(days);
    }
    const bool active = m_probes.recordingOnline && m_probes.recordingOnline();
    if (active != model->recordingActive) {
        // The in-use column shows the change at once, not at the next measure of the free space.
        model->recordingActive = active;
        emit model->UpdataFreesize();
    }
}

bool kxLocalDiskMng::measure(QList<LocalRecDiskEntry> &disks)
{
    m_measureCounter = m_measureCounter >= 2 ? 0 : m_measureCounter + 1;
    bool demoted = false;
    for (LocalRecDiskEntry &entry : disks) {
        const quint64 free = KXLocalDiskInfo::diskFreeSpace(entry.path);
        if (m_measureCounter == 0)
            entry.free = free;
        if (free > entry.reserved) {
            entry.hasRoom = 1;
        } else {
            entry.hasRoom = 0;
            if (entry.status == 2) {
                entry.status = 1;
                demoted = true;
            }
        }
    }
    if (m_measureCounter == 0)
        emit m_disks.UpdataFreesize();
    return demoted;
}

void kxLocalDiskMng::switchDisk(QList<LocalRecDiskEntry> &disks)
{
    for (LocalRecDiskEntry &entry : disks) {
        if (entry.status == 1 && entry.hasRoom == 1) {
            entry.status = 2;
            emit diskPathChange(entry.path);
            return;
        }
    }
}

void kxLocalDiskMng::overwrite(const QStringList &fullDrives, int days)
{
    if (days < 0) {
        emit diskPathChange(QString());
        return;
    }
    if (m_overwrite.rows.isEmpty()) {
        clearCandidates(m_overwrite);
        m_overwrite.day = KXLocalRecordFileInfosMng().oldestTableOnDrives(0, fullDrives, m_overwrite.rows);
    }
    bool deleted = false;
    if (!m_overwrite.rows.isEmpty()) {
        const KXLocalRecordFileInfo *first = m_overwrite.rows.first();
        const bool oldEnough = days == 0 || !first->SaveTime.isValid() ||
                               first->SaveTime.date().addDays(days) <= QDate::currentDate();
        if (oldEnough)
            deleted = deleteOldFiles(m_overwrite, days, true);
    }
    // Space was freed: recording goes on; the next runs see the room.
    if (!deleted)
        emit diskPathChange(QString());
}

void kxLocalDiskMng::retain(int days)
{
    if (m_retention.day.isEmpty() || KXLocalRecordFileInfoTable::isTableOlderThan(m_retention.day, days)) {
        QList<qint64> none;
        m_retention.removedIds = none;
        RecordFileList rows;
        m_retention.day = KXLocalRecordFileInfosMng().oldestTable(days, rows);
        if (!rows.isEmpty()) {
            qDeleteAll(m_retention.rows);
            m_retention.rows = rows;
        } else if (KXLocalRecordFileInfoTable::isTableOlderThan(m_retention.day, days)) {
            // An old day without rows: its table goes.
            qDeleteAll(m_retention.rows);
            m_retention.rows.clear();
            KXLocalRecordFileInfosMng().dropTable(m_retention.day);
            m_retention.day.clear();
            return;
        }
    }
    if (m_retention.rows.isEmpty())
        return;
    const KXLocalRecordFileInfo *first = m_retention.rows.first();
    if (!first->SaveTime.isValid() || first->SaveTime.date().addDays(days) < QDate::currentDate())
        deleteOldFiles(m_retention, days, false);
}

bool kxLocalDiskMng::isUnderRecordFolder(const QString &path) const
{
    // A recording lies in a day folder of a record disk's drive and has a record file's suffix.
    const QFileInfo file(path);
    static const QRegularExpression day(QStringLiteral("^\\d{8}$"));
    if (!isRecordSuffix(path) || !day.match(file.dir().dirName()).hasMatch())
        return false;
    const QString drive = KXLocalDiskInfo::driveOf(path);
    if (drive.isEmpty())
        return false;
    for (const LocalRecDiskEntry &entry : m_disks.disks()) {
        if (entry.status != 3 && KXLocalDiskInfo::driveOf(entry.path) == drive)
            return true;
    }
    return false;
}

bool kxLocalDiskMng::deleteOldFiles(Candidates &c, int days, bool overwriting)
{
    if (c.rows.isEmpty())
        return false;
    if (!c.rows.first()) {
        qDebug() << "delOldVideoFile:" << c.rows.size();
        return false;
    }
    if (days < 0)
        return false;
    const QString firstPath = slashed(c.rows.first()->filePath);
    const QDate tableDay = KXLocalRecordFileInfoTable::tableDay(c.day);
    const bool today = overwriting && days == 0 && tableDay.isValid() && tableDay == QDate::currentDate();
    int limit = -1;
    if (overwriting && days == 0) {
        limit = m_probes.startedChannels ? m_probes.startedChannels() : 0;
        limit = qMax(1, limit);
    }
    const QStringList open = m_probes.openFiles ? m_probes.openFiles() : QStringList();
    int deleted = 0;
    for (int i = 0; i < c.rows.size() && (limit < 0 || deleted < limit);) {
        KXLocalRecordFileInfo *row = c.rows.at(i);
        const QString path = slashed(row->filePath);
        // A file being written stays, and so does its row.
        if (open.contains(path)) {
            ++i;
            continue;
        }
        bool gone = true;
        if (!isUnderRecordFolder(path)) {
            qDebug() << "not a recording, the index row goes but the file stays:" << path;
        } else if (QFileInfo::exists(path)) {
            gone = removeFile(path);
        }
        if (!gone) {
            // Not deletable now: the row stays with its file; the next load tries again.
            ++i;
            continue;
        }
        c.removedIds << row->ID;
        delete c.rows.takeAt(i);
        ++deleted;
    }
    const bool anyDeleted = deleted > 0;
    if (!c.rows.isEmpty() || today) {
        if (!c.removedIds.isEmpty())
            KXLocalRecordFileInfosMng().deleteRows(c.day, c.removedIds);
    } else {
        KXLocalRecordFileInfosMng().dropTable(c.day);
        const QString folder = firstPath.left(firstPath.lastIndexOf(QLatin1Char('/')));
        const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')));
        if (!parent.isEmpty() && QDir(parent).exists()) {
            const bool removed = QDir(parent).rmdir(QFileInfo(folder).fileName());
            qDebug() << "remove dir:" << folder << "r:" << removed;
        }
        if (!overwriting)
            c.day.clear();
    }
    clearCandidates(c);
    return anyDeleted;
}

bool kxLocalDiskMng::removeFile(const QString &path)
{
    if (!QFile::remove(path))
        return false;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString picture = (dot > slash ? path.left(dot) : path) + QStringLiteral(".png");
    QFile::remove(picture);
    markRoom(path);
    return true;
}

void kxLocalDiskMng::markRoom(const QString &path)
{
    const QString file = slashed(path);
    const QString dayFolder = file.left(file.lastIndexOf(QLatin1Char('/')));
    const QString recordFolder = dayFolder.left(dayFolder.lastIndexOf(QLatin1Char('/')));
    QList<LocalRecDiskEntry> &disks = m_disks.disks();
    bool hadCurrent = false;
    for (const LocalRecDiskEntry &entry : qAsConst(disks))
        hadCurrent = hadCurrent || entry.status == 2;
    for (LocalRecDiskEntry &entry : disks) {
        const QString own = slashed(entry.path);
        if (own != recordFolder && own != recordFolder + QLatin1Char('/'))
            continue;
        entry.hasRoom = 1;
        if (!hadCurrent && entry.status == 1) {
            entry.status = 2;
            hadCurrent = true;
        }
    }
}
