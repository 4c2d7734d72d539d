#pragma once

#include "database/kx_data_base.h"
#include "logs/log_query.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class KXAlarmLog;
class KXUser;

// Statements on TAlarmLog: the alarms devices and channels raised. Single rows are posted, bursts go
// through the worker's batch, searches answer with a QlogEvent (1040). Nothing blocks the caller.
class KXAlarmLogTable : public QObject {
    Q_OBJECT
public:
    // A search answers with at most this many rows, the newest.
    static constexpr int kMaxRows = 4000;

    explicit KXAlarmLogTable(QObject *parent = nullptr);

    // The INSERT for the record's ID kind (1, 2, 4 or 5); an empty statement for any other kind.
    static SqlStatement insertSql(const KXAlarmLog &log);
    // Posts the record's INSERT without waiting.
    void addLog(const KXAlarmLog &log);
    // Queues INSERTs from insertSql for the batch; empty ones are skipped.
    bool addLogStatements(const QVector<SqlStatement> &statements);
    void deleteBefore(const QDateTime &cutOff);
    // Rows of the type (20 all) from begin to end, newest first, at most kMaxRows, narrowed to the
    // ticked channels; the user scope is that of the other logs.
    void queryLogs(const KXUser *user, const QList<LogChannel> &channels, int type, const QDateTime &begin,
                   const QDateTime &end, QObject *receiver, const KXUser *currentUser);

    // The Name of a row of one of the program's tables; empty when there is no such row or connection.
    static QString nameById(kxDataBase *connection, const QString &table, qint64 id);
    static QString typeName(int logType);
    // The text shown for a row without comment.
    static QString contentText(int logType);
};
