#pragma once

#include "base/device_kind.h"
#include "localrecord/kx_local_record_file_info.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

// A recording channel as the index needs it.
struct RecordFileChannel {
    // The channel item's ID.
    qint64 id = 0;
    // The TDevice row of its device and the device's kind.
    qint64 deviceId = 0;
    DeviceKind deviceKind = DeviceKind::Own;
};

// Keeps the record-file index in step with the files the recording engine writes: one open row per
// recording channel, completed when its file closes, at once or queued and written in one
// transaction. Called by one thread at a time (the recording engine's); every database step waits for
// the SQL worker.
class KXLocalRecordFileInfosMng : public QObject {
    Q_OBJECT
public:
    explicit KXLocalRecordFileInfosMng(QObject *parent = nullptr);
    ~KXLocalRecordFileInfosMng() override;

    // Indexes a new file of the channel (open, no times); the row belongs to the caller. Null for a
    // null channel; a row with ID 0 when the insert failed.
    KXLocalRecordFileInfo *addRecordFile(const RecordFileChannel *channel, const QString &filePath);
    void queueFileTimes(const RecordFileChannel *channel, const QDateTime &begin, const QDateTime &end);
    void queueFileTimes(const RecordFileChannel *channel, qint64 beginUs, qint64 endUs);
    void saveFileTimes(const RecordFileChannel *channel, const QDateTime &begin, const QDateTime &end);
    void saveFileTimes(const RecordFileChannel *channel, qint64 beginUs, qint64 endUs);
    // Writes every queued completion in one transaction.
    void flushQueuedTimes();

    bool deleteRows(const QString &table, const QList<qint64> &ids);
    bool dropTable(const QString &table);
    QString oldestTable(int days, RecordFileList &rows);
    QString oldestTableOnDrives(int days, const QStringList &folders, RecordFileList &rows);

    int pendingCount() const { return m_pending.size(); }

private:
    // Takes the channel's open row with its completion times; false when it has none.
    bool takeCompleted(const RecordFileChannel *channel, const QDateTime &begin, const QDateTime &end,
                       KXLocalRecordRowUpdate &update);

    QMap<quint64, KXLocalRecordRowUpdate> m_openRows;
    QList<KXLocalRecordRowUpdate> m_pending;
};
