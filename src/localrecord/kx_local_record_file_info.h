#pragma once

#include "database/owned_list.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One record file in the per-day index: which channel, where, and the span it holds. Whoever
// receives one owns it.
class KXLocalRecordFileInfo : public QObject {
    Q_OBJECT
public:
    explicit KXLocalRecordFileInfo(QObject *parent = nullptr);

    qint64 ID = 0;
    qint64 GroupDevId = 0;
    qint64 ChannelId = 0;
    QString filePath;
    // When the row was completed (file closed or repaired).
    QDateTime SaveTime;
    // When the file was opened.
    QDateTime SaveStartTime;
    QDateTime StartTime;
    QDateTime EndTime;
    // Both StartTime and EndTime are valid.
    bool complete = false;
    int Factory = 0;
};

using RecordFileList = QList<KXLocalRecordFileInfo *>;
// Filled on the SQL thread and read by the receiver of the event that follows (see makeOwnedList).
using SharedRecordFileList = std::shared_ptr<RecordFileList>;
inline SharedRecordFileList makeRecordFileList()
{
    return makeOwnedList<KXLocalRecordFileInfo>();
}

// The completion of one index row.
struct KXLocalRecordRowUpdate {
    QString table;
    qint64 ID = 0;
    QDateTime StartTime;
    QDateTime EndTime;
    QDateTime SaveTime;
};
