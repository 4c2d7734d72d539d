#pragma once

#include "device/dev_base.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_file_infos_mng.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class KXLocalRecordStrategy;
class LocalRecOperatModel;
class Model_AppConfig;
class LocalRecShowModel;
class kxChannelData;
class kxDiskWorkThreadWrap;
class kxLocalRecDiskModel;

// The local recording engine: every 10 s, on its own job thread, each started channel inside its
// strategy's plan gets a live stream without a window and the device layer writes that stream, as it
// arrives, to a record file on the current record disk; a new file begins at the strategy's switch time
// and at midnight, and every file has its row in the record-file index. Its maps are guarded by the
// recording channel table's mutex. It reports to the two channel tables and the record-disk table it
// was made with.
class KXLocalRecordOperator : public QObject {
    Q_OBJECT
public:
    // Record status numbers shown in the recording channel table.
    enum Status {
        Writing = 0,
        Stopped = 2,
        ChannelOffline = 3,
        StreamFailed = 4,
        DisksFull = 5,
        NoFileName = 6,
        OutsidePlan = 8,
        RelayMode = 9,
        ModelExcluded = 11,
        Added = 10,
        StartRequested = 12,
    };
    static constexpr int kCheckIntervalMs = 10000;
    // Megabytes; the device layer starts a new file past it.
    static constexpr int kMaxFileSizeMb = 2048;

    // The process's engine (LocalRecording::shared()).
    static KXLocalRecordOperator *instance();
    // The record format comes from the configuration.
    KXLocalRecordOperator(LocalRecOperatModel &channels, LocalRecShowModel &shown, kxLocalRecDiskModel &disks,
                          const Model_AppConfig &config, QObject *parent = nullptr);

    // Starts the job thread (again, after a stop job ended the previous one).
    void start();
    void addRecordChannel(kxChannelData *channel, int status);
    void removeRecordChannel(kxChannelData *channel);
    bool isAnyRecordingChannelOnline();
    // Files being written now (their index rows are open), under the mutex.
    QStringList openFiles();
    // Whether a channel writes a file now. Read on the GUI thread: it takes only the short lock of
    // the writing set, never the table's mutex, which a pass holds across device and SQL calls.
    bool isWriting(const kxChannelData *channel) const;
    // One pass over every channel; the caller holds the mutex.
    void checkAllChannels();
    // The stop job (job thread).
    void stopJob(bool quit);
    // Forgets every channel of the last session (the caller holds the mutex).
    void clear();
    // Posts the stop job to the job thread; quit is the shut-down's (the flags are saved first and
    // every stream ends). The channel table tells the end (StopRecordComplete, recThreadStop).
    void postStopJob(bool quit);

    kxDiskWorkThreadWrap *jobThread() const { return m_jobThread; }
    KXLocalRecordFileInfosMng &index() { return m_index; }

    // Record path + "/yyyyMMdd/" + id_name_stamp[_dh|_hik] + extension of the record type (the setting
    // "file/RecordType": 0 the player's own files, 1 AVI, 2 MP4); empty when it cannot be made.
    static QString makeRecordFileName(const kxChannelData *channel, const QDateTime &time,
                                      const QString &path, int recordType);
    // Whether the strategy's plan records at the moment.
    static bool insidePlan(const KXLocalRecordStrategy *strategy, const QDateTime &now);
    // The clock the engine reads (the machine's unless a test moves it).
    void setClock(std::function<QDateTime()> clock);

public slots:
    // A change of record disk from the disk manager (empty: every disk is full).
    void onDiskPathChange(const QString &path);

signals:
    void localRecordStatusChanegeReq(kxChannelData *channel, int status);
    void InsertChannelInfo(kxChannelData *pChannel);
    void SigMsgDiskFull();
    // A file began or ended (the index row was opened or completed); for the pages that follow it.
    void recordFileChanged();

protected:
    // The stream statuses (1003) the device layer posts from its stream thread.
    void customEvent(QEvent *event) override;

private:
    struct Recording {
        QDateTime start;
        QString fileName;
    };

    QDateTime currentTime() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    void openChannelStream(devBase *device, kxChannelData *channel);
    void startRecording(devBase *device, kxChannelData *channel);
    // Closes the channel's file (its index row completed now or in the next flush) and its stream.
    void stopRecording(kxChannelData *channel, int status, bool quiet, bool batched);
    // Ends the file; true when the device layer closed it (the row is completed).
    bool closeFile(devBase *device, kxChannelData *channel, bool batched);
    void checkFileSwitch(kxChannelData *channel);
    RecordFileChannel indexChannel(const kxChannelData *channel) const;
    // Every change of the recording map goes through these (the caller holds the table's mutex), so
    // that the writing set follows it.
    void beginWriting(kxChannelData *channel, const Recording &recording);
    void endWriting(kxChannelData *channel);

    LocalRecOperatModel &m_channels;
    LocalRecShowModel &m_shown;
    kxLocalRecDiskModel &m_disks;
    const Model_AppConfig &m_config;
    std::function<QDateTime()> m_clock;
    QMap<kxChannelData *, SessionId> m_streams;
    QMap<kxChannelData *, Recording> m_recording;
    // The channels of the recording map, under a lock of their own that is held only to read or
    // change the set.
    mutable QMutex m_writingMutex;
    QSet<const kxChannelData *> m_writing;
    QMap<kxChannelData *, int> m_startResults;
    QPointer<kxDiskWorkThreadWrap> m_jobThread;
    KXLocalRecordFileInfosMng m_index;
};
