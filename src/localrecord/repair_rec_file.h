#pragma once

#include "localrecord/kx_local_record_file_info.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class kxDiskWorkThreadWrap;

// Fills in the times of record files whose recording was cut off, reading them from the files on a
// job thread of its own. At start-up it repairs the incomplete rows of the newest day table and writes
// them back in one transaction; for a local playback pane it only reads the times of the pane's rows.
class repairRecFile : public QObject {
    Q_OBJECT
public:
    // Reads the span recorded in a file; false when it can not be read.
    using FileTimeReader = std::function<bool(const QString &path, QDateTime &begin, QDateTime &end)>;

    explicit repairRecFile(QObject *parent = nullptr);
    ~repairRecFile() override;

    // Start-up repair: collects, reads, writes, then sendRepairFishToUI.
    void startRepair();
    // Pane repair: reads the times of the pane's own-format rows; a row becomes complete when its span
    // lies within begin..end. The rows stay the pane's and must not change until sendRepairFishToUI.
    void repairFileTimes(const RecordFileList &rows, const QDateTime &begin, const QDateTime &end);
    // The same for a shared list, which the job keeps alive until it has read every row (the pane may
    // be given another channel meanwhile).
    void repairFileTimes(const SharedRecordFileList &rows, const QDateTime &begin, const QDateTime &end);

    // The device layer's reader replaces the default one, which reads our record file's header.
    static void setFileTimeReader(const FileTimeReader &reader);
    static bool readFileTimes(const QString &path, QDateTime &begin, QDateTime &end);

signals:
    void repairFishSig();
    void sendRepairFishToUI();
    void repairNullFsFishSig();
    void repairNullFsCount(int count);
    void repairCurNullFsNumber(int number);

public slots:
    void repairFishSlot();
    void repairNullFsFishSlot();

protected:
    // The incomplete rows (1046) the SQL worker posts from its thread.
    void customEvent(QEvent *event) override;

private:
    kxDiskWorkThreadWrap *jobThread();

    QString m_table;
    RecordFileList m_rows;
    SharedRecordFileList m_collected;
    std::shared_ptr<QString> m_collectedTable;
    kxDiskWorkThreadWrap *m_jobThread = nullptr;
};
