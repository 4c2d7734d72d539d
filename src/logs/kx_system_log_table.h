#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class KXSystemLog;
class KXUser;

// Statements on TSystemLog: log-ins, log-outs, screen locks, log searches and backups, account
// changes. Made on the caller's stack; every call returns at once and the statements run on the SQL
// worker.
class KXSystemLogTable : public QObject {
    Q_OBJECT
public:
    explicit KXSystemLogTable(QObject *parent = nullptr);

    // Queues the row for the worker's next batch.
    void insertLog(const KXSystemLog &log);
    // Rows of the type (8 all types) from begin to end, newest first, as one QlogEvent (1040) to the
    // receiver, also when the statement fails. The user, when given, must lie in the current user's
    // scope (himself and the users he created, or anyone for the super user).
    void queryLogs(const KXUser *user, int type, const QDateTime &begin, const QDateTime &end,
                   QObject *receiver, const KXUser *currentUser);
    // Removes every row at or before the cut-off.
    void deleteBefore(const QDateTime &cutOff);

    // The display name and the sentence (used when the comment is empty) of a system log type.
    static QString typeName(int type);
    static QString sentence(int type);
};
