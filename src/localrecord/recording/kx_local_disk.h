#pragma once

#include "app/text_ids.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class LocalRecOperatModel;
class Model_AppConfig;

// A mounted file system that may hold recordings.
struct LocalVolume {
    // Mount point, ending with "/".
    QString root;
    // 2 removable, 3 fixed, 4 network; anything else is never a record disk.
    int type = 3;
    bool readOnly = false;
};

// Sizes of the file systems under the record disks. The queries are the machine's mounted file systems
// (QStorageInfo); tests replace the two sources with small stand-ins.
class KXLocalDiskInfo : public QObject {
    Q_OBJECT
public:
    // Total and free bytes of the file system holding the path (the file system's own free bytes, not
    // a user's quota); false when it cannot be read.
    using SpaceSource = std::function<bool(const QString &path, quint64 &totalBytes, quint64 &freeBytes)>;
    using VolumeSource = std::function<QList<LocalVolume>()>;

    // Free MiB of the file system holding the path; 0 when it cannot be read.
    static quint64 diskFreeSpace(const QString &path);
    // Total and free MiB of the file system holding the path; outputs untouched and false on failure.
    static bool diskSpace(const QString &path, quint64 &totalMiB, quint64 &freeMiB);
    // The mounted file systems in mount order.
    static QList<LocalVolume> volumes();
    // The mount point (with "/") of the volume holding the path: the longest volume root it starts
    // with; empty when none.
    static QString driveOf(const QString &path);
    // The mount point of the system's root folder.
    static QString systemDrive();

    // Replace the sources (empty: the machine's own).
    static void setSpaceSource(const SpaceSource &source);
    static void setVolumeSource(const VolumeSource &source);

private:
    using QObject::QObject;
};

// One record disk, or a watched folder of captures and recordings (status 3).
struct LocalRecDiskEntry {
    QString path;
    // MiB.
    quint64 total = 0;
    quint64 free = 0;
    quint64 reserved = 0;
    QString reservedText;
    bool systemDrive = false;
    // 0 not used, 1 standing by, 2 current, 3 watched folder.
    int status = 0;
    int hasRoom = 0;
};

// One row of the record-disk table: the operator's working copy of a disk entry.
struct LocalRecDiskRow {
    QString path;
    quint64 total = 0;
    quint64 free = 0;
    quint64 reserved = 0;
    QString reservedText;
    bool systemDrive = false;
    int inUse = 0;
    int checkState = 0;
};

// The record disks: the saved ones, then the machine's other mounted file systems, then the four
// watched folders; the table rows of the settings pages (eight columns) and their save to the
// "LocalRecordSaveMng" settings. The disk entries are guarded by the record-disk mutex.
class kxLocalRecDiskModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr quint64 kDefaultReservedMiB = 3072;
    static constexpr quint64 kMinimumTotalMiB = 100;

    // What the table asks of the recording engine and tells it; the start-up sets them (empty: no
    // channel records and nobody follows the current disk).
    struct RecordingLinks {
        // Whether a recording channel is online: a change of the current disk is refused then.
        std::function<bool()> recordingOnline;
        // Hands a new current disk chosen by a save to the recording engine.
        std::function<void(const QString &path)> currentDiskChanged;
    };

    // The process's table (LocalRecording::shared()).
    static kxLocalRecDiskModel *instance();
    // Loads the disks (the watched folders from the configuration) and gives the channel table the
    // current disk's path.
    kxLocalRecDiskModel(LocalRecOperatModel &channels, const Model_AppConfig &config,
                        QObject *parent = nullptr);
    void setRecordingLinks(RecordingLinks links);
    // Loads again from the settings and the volumes (a new session).
    void reload();
    static QMutex &diskMutex();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void refreshHeader();
    // The engine changed disks (record-disk mutex held).
    void refreshCurrentMarks();
    // The path of the first disk with status 2, or empty (record-disk mutex held).
    QString currentRecordDiskPath() const;
    // The entries, under the record-disk mutex.
    QList<LocalRecDiskEntry> &disks() { return m_disks; }
    const QList<LocalRecDiskRow> &rows() const { return m_rows; }
    // Replaces a row's path (the operator chose another folder).
    void setRowPath(int row, const QString &path);
    // Set by the record-disk manager's run, read by the table.
    std::atomic<bool> recordingActive{false};

    // Reserved MiB as shown: GiB with three decimals.
    static QString gibText(quint64 mib);

signals:
    void checkStateToHeaderView(int state);
    void UpdataFreesize();
    // A save tells the person how it went (refused: text 1121; saved).
    void noticeRequested(Text::Id textId);

public slots:
    void onCheckStateChange(int state);
    // Applies the rows to the disks and writes the settings; refuses (text 1121) a change of the
    // current disk while recording. True when saved.
    bool SaveDiskChangeState();
    void UpdataDiskFreesize();

private:
    void load();
    void readSavedDisks();
    void addVolumes();
    void buildRows();
    int headerState() const;

    LocalRecOperatModel &m_channels;
    const Model_AppConfig &m_config;
    RecordingLinks m_links;
    QStringList m_headers;
    QList<LocalRecDiskEntry> m_disks;
    QList<LocalRecDiskRow> m_rows;
    QString m_currentPath;
};
