#pragma once

#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_file_info.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class Model_AppConfig;
class kxDiskWorkThreadWrap;
class kxLocalRecDiskModel;
struct LocalRecDiskEntry;

// Keeps local recording on a disk with room: every 3 s, on its own job thread, it measures the record
// disks and the watched folders, warns when a watched folder's drive runs low, moves the current disk
// to the next one with room, and deletes old recordings by age (retention) or, when every disk is
// full, the oldest ones (overwrite). Only finished recordings under a record disk's folder are
// deleted, never a file being written, and an index row goes only once its file is gone.
class kxLocalDiskMng : public QObject {
    Q_OBJECT
public:
    static constexpr int kRunIntervalMs = 3000;
    // A file without an end time larger than this may still be written.
    static constexpr qint64 kOpenFileMinimum = 102400;

    // What a run asks of the recording engine; the start-up sets them (empty: nothing is written, no
    // channel is started or online).
    struct RecordingProbes {
        // The files the engine writes now.
        std::function<QStringList()> openFiles;
        // The number of started channels (at least 1 deletion per overwrite run).
        std::function<int()> startedChannels;
        // Whether a recording channel is online (the disk table's in-use column).
        std::function<bool()> recordingOnline;
    };

    // The process's manager (LocalRecording::shared()).
    static kxLocalDiskMng *instance();
    kxLocalDiskMng(kxLocalRecDiskModel &disks, const Model_AppConfig &config, QObject *parent = nullptr);
    ~kxLocalDiskMng() override;
    // Set before the job thread starts.
    void setRecordingProbes(RecordingProbes probes);

    // Starts the job thread (again, after a stop ended the previous one).
    void start();
    // Ends the job thread (shut-down).
    void stop();
    kxDiskWorkThreadWrap *jobThread() const { return m_jobThread; }

    // The path of the process's first disk entry with status 2, or empty; the caller holds the
    // record-disk mutex.
    static QString currentRecordDiskPath();
    // One run (job thread; tests call it directly).
    void run();
    // Forgets the candidates of earlier runs (a new session, another database).
    void reset();

signals:
    void diskFullReq(QString path);
    void diskPathChange(QString path);

private:
    struct Candidates {
        RecordFileList rows;
        QList<qint64> removedIds;
        QString day;
    };

    bool measure(QList<LocalRecDiskEntry> &disks);
    void switchDisk(QList<LocalRecDiskEntry> &disks);
    void overwrite(const QStringList &fullDrives, int days);
    void retain(int days);
    // Deletes candidates; true when something was deleted.
    bool deleteOldFiles(Candidates &c, int days, bool overwriting);
    // Removes a recording and its picture; true when the file is gone.
    bool removeFile(const QString &path);
    void markRoom(const QString &path);
    bool isUnderRecordFolder(const QString &path) const;
    static void clearCandidates(Candidates &c);

    kxLocalRecDiskModel &m_disks;
    const Model_AppConfig &m_config;
    RecordingProbes m_probes;
    Candidates m_overwrite;
    Candidates m_retention;
    int m_measureCounter = 0;
    QPointer<kxDiskWorkThreadWrap> m_jobThread;
};
