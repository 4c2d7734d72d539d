#pragma once

#include "localrecord/kx_local_record_file_info.h"

#include <QObject>

// Statements on the day tables of the record-file index: one table "TLocalRecordFileInfo_yyyyMMdd"
// per day folder, made by the first insert of the day. Times are stored as "yyyyMMdd hh:mm:ss", an
// unset time as ''. Blocking operations wait for the SQL worker (never call them on it); queued ones
// answer with a QLocalPbDataEvent (1046 rows, 1047 day mask) and fill the shared list first. Table
// names are only ever made of the base name and eight digits.
class KXLocalRecordFileInfoTable : public QObject {
    Q_OBJECT
public:
    static constexpr int kDayRowsEvent = 1046;
    static constexpr int kMonthMarksEvent = 1047;
    // Smallest file the repair looks at is one byte more than this.
    static constexpr qint64 kRepairMinimumSize = 102400;

    explicit KXLocalRecordFileInfoTable(QObject *parent = nullptr);

    // The day table of a file, named after its day folder; empty when that folder is not a day.
    static QString dayTableName(const QString &filePath);
    // The day of a table name, or a null date.
    static QDate tableDay(const QString &table);
    static bool isTableOlderThan(const QString &table, int days, QDate *day = nullptr);

    bool tableExists(const QString &table);
    bool insertFileInfo(KXLocalRecordFileInfo *row);
    bool updateRow(const KXLocalRecordRowUpdate &update);
    // Every update in one transaction.
    void updateRows(const QList<KXLocalRecordRowUpdate> &updates);
    bool deleteRows(const QString &table, const QList<qint64> &ids);
    bool dropTable(const QString &table);
    // The oldest day table; its rows when it is older than the days.
    QString oldestTable(int days, RecordFileList &rows);
    // The oldest day table older than the days with files under one of the folders, with those rows.
    QString oldestTableOnDrives(int days, const QStringList &folders, RecordFileList &rows);
    // The channel's rows of the begin's day whose file exists; false (and no event) without a table.
    bool queryChannelDay(qint64 channelId, const QDateTime &begin, const QDateTime &end, QObject *receiver,
                         const SharedRecordFileList &rows);
    // Day mask of the channel's rows between the dates; bit d-1 for day d.
    void queryMonthMarks(qint64 channelId, const QDate &first, const QDate &last, QObject *receiver);
    // Incomplete rows of the newest day table whose file is ours and big enough to be read.
    void collectIncompleteRows(QObject *receiver, const SharedRecordFileList &rows,
                               const std::shared_ptr<QString> &table);
};
