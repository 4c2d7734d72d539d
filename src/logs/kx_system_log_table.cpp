/*
 * Stores, searches and words the rows of the system log. A row holds only the user's ID, so the
 * reader works in two passes: it first reads the whole result, then looks up user names and
 * composes the content. The finished records go to the receiver in one post, addressed by an id
 * taken before the search was queued.
 */
#include "logs/kx_system_log_table.h"

#include "database/data_base_wrap.h"
#include "database/sql_values.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"
#include "logs/log_query.h"

#include <QPointer>
#include <QSqlQuery>

namespace {

// Each entry is a type code, its display name and its sentence. Type 7 has no sentence of its own;
// its display text is expected in the row's comment, which takes precedence in the reader.
constexpr LogTypeTexts kSystemTexts[] = {{1, Text::LogIn, Text::Login},
                                         {2, Text::LogOut_714, Text::LoggedOut_716},
                                         {3, Text::Lock, Text::Lock},
                                         {4, Text::Unlock, Text::Unlock},
                                         {5, Text::Log_744, Text::SearchedTheLogs},
                                         {6, Text::LogBackup, Text::BackedUpTheLogs},
                                         {7, Text::AccountManagement, Text::NoText}};

}  // namespace

KXSystemLogTable::KXSystemLogTable(QObject *parent) : QObject(parent) {}

void KXSystemLogTable::insertLog(const KXSystemLog &log)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return;
    // The placeholders bind by position, so the values must follow the column list. Content
    // receives the code as text.
    const SqlStatement insert(
        QStringLiteral(
            "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)VALUES(?, ?, ?, ?, ?)"),
        {log.userId, sqlText(log.happenTime), int(log.logType), QString::number(log.contentCode),
         sqlText(log.comment)});
    wrap->postStatements(QVector<SqlStatement>{insert});
}

void KXSystemLogTable::queryLogs(const KXUser *user, int type, const QDateTime &begin, const QDateTime &end,
                                 QObject *receiver, const KXUser *currentUser)
{
    LogConditions conditions;
    conditions.addUserScope(user, currentUser);
    // Code 8 means all types and matches no row type from 1 to 7, so the type condition is left
    // out for it.
    if (type != KXLogTypeInfo::kAllSystemTypes)
        conditions.add(QStringLiteral("LogType = ?"), {type});
    conditions.addTimeRange(begin, end);
    const SqlStatement select = conditions.statement(
        QStringLiteral("SELECT ID, UserID, HappenTime, LogType, Content, Comment FROM TSystemLog"));

    // Named by its id, taken here on the receiver's thread: the SQL thread posts through the registry.
    const ReceiverId target = KxReceivers::idOf(receiver);
    // Executed on the SQL thread after queryLogs has returned; it captures only the id and uses
    // static members, so it does not depend on this object still existing.
    auto reader = [target](QSqlQuery *query, bool ok) {
        QList<KXLogBaseClass *> records;
        // Keeps the derived type for the second pass, which needs userId; the list that is posted
        // holds base class pointers without that field.
        QList<KXSystemLog *> rows;
        while (ok && query && query->next()) {
            auto *log = new KXSystemLog;
            log->userId = query->value(1).toLongLong();
            log->happenTime = query->value(2).toString();
            log->logType = quint8(query->value(3).toUInt());
            log->contentCode = query->value(4).toUInt();
            log->comment = query->value(5).toString();
            log->typeName = typeName(log->logType);
            rows << log;
        }
        // The names are looked up only once every row has been read.
        LogNameCache names(kxDataBase::current());
        for (KXSystemLog *log : rows) {
            log->userName = names.name(QStringLiteral("TUser"), log->userId);
            // A comment replaces the whole content, including the user name prefix. With an empty
            // comment, a type 5 row of user "anna" becomes "anna: " plus the SearchedTheLogs text.
            log->content = log->comment.isEmpty()
                               ? log->userName + QStringLiteral(": ") + sentence(log->logType)
                               : log->comment;
            records << log;
        }
        // Reached after a failed statement too, then with an empty list, so the receiver is not
        // left waiting for a result.
        postLogRecords(target, records);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}

void KXSystemLogTable::deleteBefore(const QDateTime &cutOff)
{
    deleteLogsBefore(QStringLiteral("TSystemLog"), cutOff);
}

QString KXSystemLogTable::typeName(int type)
{
    // The lookup is by code, not by index; a code missing from the table gives null and so an
    // empty name.
    const LogTypeTexts *texts = findLogTypeTexts(kSystemTexts, type);
    return texts ? logText(texts->nameId) : QString();
}

QString KXSystemLogTable::sentence(int type)
{
    const LogTypeTexts *texts = findLogTypeTexts(kSystemTexts, type);
    return texts ? logText(texts->sentenceId) : QString();
}
