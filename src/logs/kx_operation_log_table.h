#pragma once

#include "database/kx_data_base.h"
#include "logs/log_query.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class KXOperationLog;
class KXUser;

// Statements on TOperationLog: what users did to devices, groups and channels. Each row keeps the
// names as they were when it was written. Made on the caller's stack; every call returns at once.
class KXOperationLogTable : public QObject {
    Q_OBJECT
public:
    explicit KXOperationLogTable(QObject *parent = nullptr);

    // Queues the row for the worker's next batch.
    void insertLog(const KXOperationLog &log);
    // Queues rows made by insertSql at once (the devices of an import).
    void insertLogs(const QVector<SqlStatement> &inserts);
    static SqlStatement insertSql(const KXOperationLog &log);
    // Rows of the object type (13 all) from begin to end, newest first, narrowed to the ticked
    // channels, as one QlogEvent (1040) to the receiver; the user scope is that of the system log.
    void queryLogs(const KXUser *user, const QList<LogChannel> &channels, int type, const QDateTime &begin,
                   const QDateTime &end, QObject *receiver, const KXUser *currentUser);
    void deleteBefore(const QDateTime &cutOff);

    static QString typeName(int logType);
    // The sentence of an operation on an object; some name the device right after the text.
    static QString sentence(int logType, quint32 operation, const QString &deviceName);
};
