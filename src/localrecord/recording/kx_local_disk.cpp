/*
 * Finds the file systems that recordings can go to and holds the table in which the user picks
 * them. Two lists run side by side: m_disks is what is in force, m_rows what the user is editing,
 * and equal indexes mean the same disk. Status 0 is an unused disk, 1 a chosen one, 2 the current
 * one, and 3 a watched folder that has no row and stands at the end. Loading reads the saved
 * disks, adds unlisted volumes and builds the rows; saving copies the rows back, writes the
 * settings and reports a changed current disk.
 */
#include "localrecord/recording/kx_local_disk.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/recording/local_recording.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QStorageInfo>

namespace {

struct DiskSources {
    QMutex mutex;
    KXLocalDiskInfo::SpaceSource space;
    KXLocalDiskInfo::VolumeSource volumes;
};

DiskSources &sources()
{
    static DiskSources s;
    return s;
}

QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool machineSpace(const QString &path, quint64 &total, quint64 &free)
{
    // The folder may not exist yet: the nearest existing parent is on the same file system.
    QString existing = path;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        // Searching from -2 steps over a closing slash: "/a/b/" becomes "/a", and "/a" becomes
        // "/". A relative path with no slash left ends up empty, which counts as unreadable.
        const int cut = existing.lastIndexOf(QLatin1Char('/'), existing.endsWith(QLatin1Char('/')) ? -2 : -1);
        existing = cut > 0 ? existing.left(cut) : (cut == 0 ? QStringLiteral("/") : QString());
    }
    if (existing.isEmpty())
        return false;
    QStorageInfo info(existing);
    if (!info.isValid() || !info.isReady())
        return false;
    total = quint64(info.bytesTotal());
    free = quint64(info.bytesFree());
    return true;
}

// Pseudo and packed file systems never hold recordings.
bool isStorageType(const QByteArray &type)
{
    static const QList<QByteArray> skipped = {"tmpfs",       "devtmpfs", "proc",       "sysfs",     "cgroup",
                                              "cgroup2",     "squashfs", "overlay",    "devpts",    "mqueue",
                                              "debugfs",     "tracefs",  "securityfs", "pstore",    "autofs",
                                              "binfmt_misc", "fusectl",  "configfs",   "hugetlbfs", "bpf",
                                              "efivarfs",    "ramfs",    "iso9660",    "udf",       "nsfs"};
    return !skipped.contains(type);
}

int volumeType(const QStorageInfo &info)
{
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"};
    // Network file systems are sorted out first because the device of a share ends in a remote
    // name, which the search below could take for a local disk.
    if (network.contains(info.fileSystemType()))
        return 4;
    const QString device = QString::fromLocal8Bit(info.device());
    const QString name = device.section(QLatin1Char('/'), -1);
    // A block device the kernel marks removable (USB sticks, card readers).
    QString base = name;
    // Partitions have no entry of their own directly under /sys/block, so characters are cut from
    // the end until the disk is found: "sdb1" leads to "sdb" and "nvme0n1p2" to "nvme0n1". A
    // device with no match ends up empty and counts as fixed, type 3.
    while (!base.isEmpty() && !QFileInfo::exists(QStringLiteral("/sys/block/") + base))
        base.chop(1);
    if (!base.isEmpty()) {
        QFile removable(QStringLiteral("/sys/block/%1/removable").arg(base));
        if (removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
            return 2;
    }
    return 3;
}

QList<LocalVolume> machineVolumes()
{
    QList<LocalVolume> out;
    const QString system = QStorageInfo::root().rootPath();
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        // The system's root stays whatever it is mounted as (a container's root is an overlay).
        if (info.rootPath() != system && !isStorageType(info.fileSystemType()))
            continue;
        LocalVolume volume;
        volume.root = withSlash(info.rootPath());
        volume.type = volumeType(info);
        volume.readOnly = info.isReadOnly();
        out << volume;
    }
    return out;
}

constexpr int kDiskCentred = Qt::AlignHCenter | Qt::AlignVCenter;

}  // namespace

// ---- KXLocalDiskInfo --------------------------------------------------------------------------------------

void KXLocalDiskInfo::setSpaceSource(const SpaceSource &source)
{
    QMutexLocker lock(&sources().mutex);
    sources().space = source;
}

void KXLocalDiskInfo::setVolumeSource(const VolumeSource &source)
{
    QMutexLocker lock(&sources().mutex);
    sources().volumes = source;
}

QList<LocalVolume> KXLocalDiskInfo::volumes()
{
    VolumeSource source;
    {
        QMutexLocker lock(&sources().mutex);
        // The source is copied under the lock and called outside it, so a slow source blocks
        // nobody and one that sets a source itself does not deadlock. diskSpace does the same.
        source = sources().volumes;
    }
    return source ? source() : machineVolumes();
}

QString KXLocalDiskInfo::driveOf(const QString &path)
{
    // Both sides end in a slash so that whole folder names are compared: "/media/usb2/" does not
    // match the volume "/media/usb/". An empty path turns into "/" and finds the root's volume, so
    // callers have to test for it themselves.
    const QString full = withSlash(QDir::fromNativeSeparators(path));
    QString best;
    for (const LocalVolume &volume : volumes()) {
        // The longest matching root wins, since "/" is a prefix of every absolute path:
        // "/media/usb/rec" belongs to "/media/usb/" if that is mounted. With no match the result
        // is empty.
        if (full.startsWith(volume.root) && volume.root.size() > best.size())
            best = volume.root;
    }
    return best;
}

QString KXLocalDiskInfo::systemDrive()
{
    return driveOf(QDir::rootPath());
}

bool KXLocalDiskInfo::diskSpace(const QString &path, quint64 &totalMiB, quint64 &freeMiB)
{
    SpaceSource source;
    {
        QMutexLocker lock(&sources().mutex);
        source = sources().space;
    }
    quint64 total = 0, free = 0;
    const bool ok = source ? source(path, total, free) : machineSpace(path, total, free);
    if (!ok) {
        qDebug() << "ERROR: the space of" << path << "cannot be read.";
        return false;
    }
    // Bytes become whole MiB, rounded down: 1,500,000 bytes count as 1. On failure the caller's
    // values are not touched.
    totalMiB = total >> 20;
    freeMiB = free >> 20;
    return true;
}

quint64 KXLocalDiskInfo::diskFreeSpace(const QString &path)
{
    quint64 total = 0, free = 0;
    // Returns 0 both for a full disk and for one that cannot be read; use diskSpace where the
    // difference matters.
    return diskSpace(path, total, free) ? free : 0;
}

// ---- kxLocalRecDiskModel ------------------------------------------------------------------------------

void kxLocalRecDiskModel::setRecordingLinks(RecordingLinks links)
{
    // Either link may be left empty; saving tests each one before calling it.
    m_links = std::move(links);
}

QMutex &kxLocalRecDiskModel::diskMutex()
{
    static QMutex mutex;
    return mutex;
}

kxLocalRecDiskModel *kxLocalRecDiskModel::instance()
{
    return LocalRecording::shared().disks;
}

QString kxLocalRecDiskModel::gibText(quint64 mib)
{
    // Amounts are kept in MiB and shown in GiB with three decimals, so 1536 appears as "1.500".
    return QString::number(double(mib) / 1024.0, 'f', 3);
}

kxLocalRecDiskModel::kxLocalRecDiskModel(LocalRecOperatModel &channels, const Model_AppConfig &config,
                                         QObject *parent)
    : QAbstractTableModel(parent), m_channels(channels), m_config(config)
{
    // The order fixes the column numbers that data(), flags() and setRowPath() use, and the size
    // is the column count; column 0 holds the check box and has no title.
    m_headers << QString() << textById(Text::No_107) << textById(Text::RecordFolder) << textById(Text::Change)
              << textById(Text::SizeGB) << textById(Text::FreeGB) << textById(Text::KeepFreeGB)
              << textById(Text::InUse);
    load();
    // Emitted by the disk manager with the record-disk mutex held: the copy runs later, on this thread.
    connect(this, &kxLocalRecDiskModel::UpdataFreesize, this, &kxLocalRecDiskModel::UpdataDiskFreesize,
            Qt::QueuedConnection);
}

void kxLocalRecDiskModel::reload()
{
    // The rows are rebuilt from the settings, so edits that were not saved are lost, and views
    // must drop their old indexes.
    beginResetModel();
    load();
    endResetModel();
}

void kxLocalRecDiskModel::load()
{
    {
        QMutexLocker lock(&diskMutex());
        m_disks.clear();
        m_rows.clear();
        m_currentPath.clear();
        // Saved disks come first because addVolumes skips the volumes they already cover; the rows
        // come last because they mirror the finished list and pick out the current path.
        readSavedDisks();
        addVolumes();
        buildRows();
    }
    // The block above has released the record-disk mutex by now, so this function never holds the
    // two locks together.
    QMutexLocker lock(&m_channels.mutex());
    m_channels.setRecordPath(m_currentPath);
}

void kxLocalRecDiskModel::readSavedDisks()
{
    QSettings &s = Model_AppConfig::settings();
    const QString system = KXLocalDiskInfo::systemDrive();
    const int count = s.beginReadArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < count; ++i) {
        s.setArrayIndex(i);
        if (!s.contains(QStringLiteral("Filepath")))
            continue;
        const QString path = QDir::fromNativeSeparators(s.value(QStringLiteral("Filepath")).toString());
        const QString drive = KXLocalDiskInfo::driveOf(path);
        // A disk whose file system is not mounted now is dropped.
        if (path.isEmpty() || drive.isEmpty() || !QFileInfo(drive).isDir())
            continue;
        LocalRecDiskEntry entry;
        entry.path = path;
        entry.status = int(s.value(QStringLiteral("status"), 0).toLongLong());
        // Status 3 is refused along with unknown values: it marks watched folders, and a saved
        // disk carrying it would get no row and stop the loops that end at the first such entry.
        if (entry.status < 0 || entry.status > 2)
            entry.status = 0;
        // The reserve itself is in MiB; retainSize is the GiB text the table shows for it.
        entry.reserved = s.value(QStringLiteral("reservedSize"), kDefaultReservedMiB).toULongLong();
        entry.reservedText = s.value(QStringLiteral("retainSize"), QStringLiteral("3")).toString();
        entry.systemDrive = drive == system;
        // Room means strictly more free space than the reserve: a disk with exactly its reserve
        // left has none.
        if (KXLocalDiskInfo::diskSpace(path, entry.total, entry.free))
            entry.hasRoom = entry.free > entry.reserved ? 1 : 0;
        m_disks << entry;
    }
    s.endArray();
}

void kxLocalRecDiskModel::addVolumes()
{
    const QList<LocalVolume> volumes = KXLocalDiskInfo::volumes();
    const QString system = KXLocalDiskInfo::systemDrive();
    // Nothing saved yet: the client's first start.
    const bool firstStart =
        Model_AppConfig::settings().beginReadArray(QStringLiteral("LocalRecordSaveMng")) == 0;
    // beginReadArray opens a group even when it is called just for the count; left open, later
    // keys would be looked up inside it.
    Model_AppConfig::settings().endArray();
    // The file system of the user's data folder records into that folder, not at the file system's
    // root, which is not the user's; on a first start it is the current record disk.
    const QString dataFolder = withSlash(Model_AppConfig::dataFolder());
    const QString dataDrive = KXLocalDiskInfo::driveOf(dataFolder);
    QStringList known;
    for (const LocalRecDiskEntry &entry : qAsConst(m_disks))
        known << KXLocalDiskInfo::driveOf(entry.path);
    for (const LocalVolume &volume : volumes) {
        // One record disk per volume: a volume that holds a saved disk is not offered again,
        // whatever folder the disk uses. Types 2 to 4 are the removable, fixed and network
        // volumes.
        if (known.contains(volume.root) || volume.readOnly || volume.type < 2 || volume.type > 4)
            continue;
        LocalRecDiskEntry entry;
        entry.path = volume.root + QStringLiteral("localRecordFile/");
        const bool dataVolume = volume.root == dataDrive;
        if (dataVolume) {
            entry.path = dataFolder + QStringLiteral("localRecordFile/");
        } else if (!QFileInfo(volume.root).isWritable()) {
            // A file system whose root the user cannot write to is no record disk.
            continue;
        }
        // The folder need not exist yet, as machineSpace reads the nearest parent that does.
        // Volumes below the minimum size are left out.
        if (!KXLocalDiskInfo::diskSpace(entry.path, entry.total, entry.free) ||
            entry.total < kMinimumTotalMiB)
            continue;
        // Noted at once, so a root that the volume list names twice still gives one entry.
        known << volume.root;
        entry.systemDrive = volume.root == system;
        if (entry.free > kDefaultReservedMiB) {
            entry.reserved = kDefaultReservedMiB;
            entry.hasRoom = 1;
        } else {
            entry.hasRoom = 0;
            // Short of room, a disk other than the system drive reserves exactly what is free now,
            // so it has room again as soon as more is freed. The system drive keeps the full
            // default reserve and has to be cleared up to that mark.
            entry.reserved = entry.systemDrive ? kDefaultReservedMiB : entry.free;
        }
        entry.reservedText = gibText(entry.reserved);
        if (firstStart && dataVolume)
            entry.status = 2;
        m_disks << entry;
    }
    const Model_AppConfig &config = m_config;
    // The watched folders must be added last: rows are matched to disks by index, and several
    // loops stop at the first entry of status 3.
    for (AppSetting folder : {AppSetting::FilePicture, AppSetting::FileVideo, AppSetting::DevicePicture,
                              AppSetting::DeviceVideo}) {
        LocalRecDiskEntry watched;
        watched.path = config.readSettingString(folder);
        watched.status = 3;
        m_disks << watched;
    }
}

void kxLocalRecDiskModel::buildRows()
{
    for (const LocalRecDiskEntry &entry : qAsConst(m_disks)) {
        if (entry.status == 3)
            continue;
        LocalRecDiskRow row;
        row.path = entry.path;
        row.total = entry.total;
        row.free = entry.free;
        row.reserved = entry.reserved;
        row.reservedText = entry.reservedText;
        row.systemDrive = entry.systemDrive;
        row.checkState = entry.status == 1 || entry.status == 2 ? 2 : 0;
        row.inUse = entry.status == 2 ? 1 : 0;
        // If several saved entries claim status 2, the first one gives the current path, the same
        // choice currentRecordDiskPath makes.
        if (entry.status == 2 && m_currentPath.isEmpty())
            m_currentPath = entry.path;
        m_rows << row;
    }
}

int kxLocalRecDiskModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int kxLocalRecDiskModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant kxLocalRecDiskModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LocalRecDiskRow &row = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return kDiskCentred;
    // The edit value is the reserve text in whatever column it is asked for; flags() limits
    // editing to column 6.
    if (role == Qt::EditRole)
        return row.reservedText;
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.checkState;
    if (role == Qt::ToolTipRole && index.column() == 2)
        return row.path;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case 1:
            return index.row() + 1;
        case 2:
            return row.path;
        case 4:
            return gibText(row.total);
        case 5:
            return gibText(row.free);
        case 6:
            return row.reservedText;
        case 7:
            // A current disk is marked as in use only while recording is active; at other times
            // the cell is empty.
            return row.inUse && recordingActive ? textById(Text::Recording_1120) : QString();
        default:
            return {};
    }
}

bool kxLocalRecDiskModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    // Edits change the row alone; the disk entry keeps its old values until SaveDiskChangeState
    // copies them over.
    LocalRecDiskRow &row = m_rows[index.row()];
    if (role == Qt::CheckStateRole) {
        row.checkState = value.toInt();
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // The header's box sums up the whole column, so it is told of each single change.
        emit checkStateToHeaderView(headerState());
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    bool ok = false;
    const double gib = value.toString().trimmed().toDouble(&ok);
    // The system drive must keep at least 3 GiB free, and no disk can reserve more than it has
    // free now: with 10240 MiB free, 10 is accepted and 12 refused. On false the old value stays.
    const double minimum = row.systemDrive ? 3.0 : 0.0;
    if (!ok || gib < minimum || gib > double(row.free) / 1024.0)
        return false;
    row.reservedText = QString::number(gib, 'f', 3);
    // Fractions of a MiB are cut off: 2.5 gives 2560, and 2.0005 gives 2048.
    row.reserved = quint64(gib * 1024.0);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), m_headers.size() - 1));
    return true;
}

Qt::ItemFlags kxLocalRecDiskModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    // setData does not look at the column of an edited value, so this flag is what keeps views
    // from editing elsewhere.
    if (index.column() == 6)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant kxLocalRecDiskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return {};
}

int kxLocalRecDiskModel::headerState() const
{
    int checked = 0;
    for (const LocalRecDiskRow &row : m_rows) {
        if (row.checkState == 2)
            ++checked;
    }
    // The result is a Qt check state: with three rows, none checked gives 0, one or two give 1,
    // and three give 2. Testing for 0 first makes an empty table unchecked rather than fully
    // checked.
    return checked == 0 ? 0 : (checked == m_rows.size() ? 2 : 1);
}

void kxLocalRecDiskModel::refreshHeader()
{
    emit checkStateToHeaderView(headerState());
    beginResetModel();
    endResetModel();
}

// Copies the current-disk mark from the entries into the rows and leaves the user's unsaved check
// boxes, paths and reserves alone.
void kxLocalRecDiskModel::refreshCurrentMarks()
{
    for (int i = 0; i < m_rows.size() && i < m_disks.size(); ++i) {
        if (m_disks.at(i).status == 3)
            break;
        m_rows[i].inUse = m_disks.at(i).status == 2 ? 1 : 0;
    }
    refreshHeader();
}

QString kxLocalRecDiskModel::currentRecordDiskPath() const
{
    for (const LocalRecDiskEntry &entry : m_disks) {
        if (entry.status == 2)
            return entry.path;
    }
    return QString();
}

void kxLocalRecDiskModel::setRowPath(int row, const QString &path)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Stored with forward slashes and a closing slash, the form addVolumes gives its paths, as
    // saving compares paths as plain text. The new folder takes effect on saving.
    m_rows[row].path = withSlash(QDir::fromNativeSeparators(path));
    emit dataChanged(index(row, 2), index(row, 2));
}

// Gives all rows the same state. It does not emit checkStateToHeaderView, so a header connected to
// this slot is not sent its own state back.
void kxLocalRecDiskModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (LocalRecDiskRow &row : m_rows)
        row.checkState = state;
    endResetModel();
}

void kxLocalRecDiskModel::UpdataDiskFreesize()
{
    QMutexLocker lock(&diskMutex());
    for (int i = 0; i < m_rows.size() && i < m_disks.size(); ++i)
        m_rows[i].free = m_disks.at(i).free;
    // Released before the signal, because a connected slot that takes the same mutex on this
    // thread would otherwise deadlock.
    lock.unlock();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_headers.size() - 1));
}

bool kxLocalRecDiskModel::SaveDiskChangeState()
{
    // Read before the statuses are rewritten, since the end of the function compares it with the
    // new path to see whether recording has to move.
    const QString before = currentRecordDiskPath();
    for (int i = 0; i < m_disks.size() && i < m_rows.size(); ++i) {
        if (m_disks.at(i).status != 2)
            continue;
        const LocalRecDiskRow &row = m_rows.at(i);
        // While recording is online, the current disk's own row must keep its path and reserve and
        // stay checked. This is tested before anything is changed, so a refused save leaves
        // entries and settings as they were.
        const bool unchanged =
            row.path == m_disks.at(i).path && row.reserved == m_disks.at(i).reserved && row.checkState != 0;
        if (!unchanged && m_links.recordingOnline && m_links.recordingOnline()) {
            emit noticeRequested(Text::TheCurrentRecordDiskCannotBe);
            return false;
        }
    }
    // The first checked row becomes the current disk and later ones are merely chosen: off, on, on
    // gives statuses 0, 2, 1. With no row checked there is no current disk.
    bool firstChecked = true;
    for (int j = 0; j < m_rows.size() && j < m_disks.size(); ++j) {
        LocalRecDiskEntry &entry = m_disks[j];
        if (entry.status == 3)
            break;
        LocalRecDiskRow &row = m_rows[j];
        row.inUse = 0;
        if (row.checkState == 2) {
            entry.status = firstChecked ? 2 : 1;
            row.inUse = firstChecked ? 1 : 0;
            firstChecked = false;
        } else {
            entry.status = 0;
        }
        entry.path = row.path;
        entry.reserved = row.reserved;
        entry.reservedText = row.reservedText;
    }
    QSettings &s = Model_AppConfig::settings();
    // The old array is removed first, as entries beyond the end of a shorter new list would
    // otherwise stay in the settings.
    s.remove(QStringLiteral("LocalRecordSaveMng"));
    s.beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    int current = -1;
    for (int i = 0; i < m_disks.size(); ++i) {
        const LocalRecDiskEntry &entry = m_disks.at(i);
        if (entry.status == 3)
            continue;
        // The entry's own index can be used without leaving gaps because the skipped watched
        // folders all stand at the end.
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Filepath"), entry.path);
        s.setValue(QStringLiteral("status"), entry.status);
        s.setValue(QStringLiteral("reservedSize"), entry.reserved);
        s.setValue(QStringLiteral("retainSize"), entry.reservedText);
        if (entry.status == 2 && current < 0)
            current = i;
    }
    s.endArray();
    // Written after the array is closed, since the key carries its full path, and after the
    // removal above, which would delete it. It is -1 without a current disk; loading goes by the
    // status values instead.
    s.setValue(QStringLiteral("LocalRecordSaveMng/curSavePathInfoIndex"), current);
    s.sync();
    m_currentPath = currentRecordDiskPath();
    refreshHeader();
    emit noticeRequested(Text::TheRecordDisksAreSaved);
    // The engine writes where the current disk is: a save that names another current disk moves
    // recording there (never two current disks).
    if (!m_currentPath.isEmpty() && m_currentPath != before && m_links.currentDiskChanged)
        m_links.currentDiskChanged(m_currentPath);
    return true;
}
