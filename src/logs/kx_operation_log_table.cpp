#include "logs/kx_operation_log_table.h"

#include "app/language_text_table.h"
#include "database/data_base_wrap.h"
#include "database/sql_values.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"

#include <QPointer>
#include <QSqlQuery>

namespace {

constexpr int kTypeNames[] = {0, 919, 738, 739, 740, 741, 689, 742, 216, 743, 744, 745, 654};

// Text ids of the sentence per object and operation 0..5; 0 none. A negative id names the device
// right after the text.
constexpr int kSentences[][6] = {
    {0, 0, 0, 0, 0, 0},                    // unused
    {-690, -691, -692, 0, 0, 0},           // device
    {0, 0, 0, 0, 0, 0},                    // group: fixed English texts below
    {699, 700, 701, 0, 0, 0},              // channel
    {-707, -707, -707, -707, -707, -707},  // remote configuration
    {0, 0, 0, 696, 697, 0},                // live view
    {0, 0, 0, 0, 0, 698},                  // PTZ
    {702, 702, 702, 702, 702, 702},        // image settings
    {0, 0, 0, 703, 704, 0},                // remote playback
    {0, 0, 0, 705, 706, 0},                // local playback
    {708, 708, 708, 708, 708, 708},        // log search
    {709, 709, 709, 709, 709, 709},        // log backup
    {710, 711, 712, 0, 0, 0},              // account
};

// Objects whose sentence does not depend on the operation at all.
bool operationIndependent(int logType)
{
    return logType == 4 || logType == 7 || logType == 10 || logType == 11;
}

}  // namespace

KXOperationLogTable::KXOperationLogTable(QObject *parent) : QObject(parent) {}

SqlStatement KXOperationLogTable::insertSql(const KXOperationLog &log)
{
    return SqlStatement(
        QStringLiteral(
            "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
            "Comment, UserName, GroupName, ChannelName, DeviceName)VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {log.userId, log.groupId, log.groupChannelId, sqlText(log.happenTime), int(log.logType),
         QString::number(log.contentCode), sqlText(log.comment), sqlText(log.userName),
         sqlText(log.groupName), sqlText(log.channelName), sqlText(log.deviceName)});
}

void KXOperationLogTable::insertLog(const KXOperationLog &log)
{
    insertLogs({insertSql(log)});
}

void KXOperationLogTable::insertLogs(const QVector<SqlStatement> &inserts)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (wrap && !inserts.isEmpty())
        wrap->postStatements(inserts);
}

void KXOperationLogTable::queryLogs(const KXUser *user, const QList<LogChannel> &channels, int type,
                                    const QDateTime &begin, const QDateTime &end, QObject *receiver,
                                    const KXUser *currentUser)
{
    LogConditions conditions;
    conditions.addUserScope(user, currentUser);
    // Device and group rows have no channel, so a channel choice does not narrow them.
    if (!channels.isEmpty() && type != 1 && type != 2) {
        const ChannelFilter filter(channels);
        if (type == 4)
            conditions.add(filter.groupPart, filter.groupValues);
        else if (type == KXLogTypeInfo::kAllOperationTypes)
            conditions.add("(" + filter.channelPart + " OR " + filter.groupPart + ")",
                           filter.channelValues + filter.groupValues);
        else
            conditions.add(filter.channelPart, filter.channelValues);
    }
    if (type != KXLogTypeInfo::kAllOperationTypes)
        conditions.add(QStringLiteral("LogType = ?"), {type});
    conditions.addTimeRange(begin, end);
    const SqlStatement select = conditions.statement(
        QStringLiteral("SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment, "
                       "UserName, GroupName, ChannelName, DeviceName FROM TOperationLog"));

    QPointer<QObject> target(receiver);
    auto reader = [target](QSqlQuery *query, bool ok) {
        QList<KXLogBaseClass *> records;
        while (ok && query && query->next()) {
            auto *log = new KXOperationLog;
            log->userId = query->value(1).toLongLong();
            log->groupId = query->value(2).toLongLong();
            log->groupChannelId = query->value(3).toLongLong();
            log->happenTime = query->value(4).toString();
            log->logType = quint8(query->value(5).toUInt());
            log->contentCode = query->value(6).toUInt();
            log->comment = query->value(7).toString();
            log->userName = query->value(8).toString();
            log->groupName = query->value(9).toString();
            log->channelName = query->value(10).toString();
            log->deviceName = query->value(11).toString();
            log->typeName = typeName(log->logType);
            log->content = log->userName + QStringLiteral(": ") +
                           sentence(log->logType, log->contentCode, log->deviceName);
            records << log;
        }
        postLogRecords(target, records);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}

void KXOperationLogTable::deleteBefore(const QDateTime &cutOff)
{
    deleteLogsBefore(QStringLiteral("TOperationLog"), cutOff);
}

QString KXOperationLogTable::typeName(int logType)
{
    if (logType < 1 || logType > 12)
        return QString();
    return textById(kTypeNames[logType]);
}

QString KXOperationLogTable::sentence(int logType, quint32 operation, const QString &deviceName)
{
    if (logType < 1 || logType > 12)
        return QString();
    if (logType == 2) {
        static const char *const kGroup[] = {"Add group", "Delete group", "Modify group"};
        return operation < 3 ? QString::fromLatin1(kGroup[operation]) : QString();
    }
    if (!operationIndependent(logType) && operation > 5)
        return QString();
    const int id = kSentences[logType][operationIndependent(logType) ? 0 : operation];
    if (id == 0)
        return QString();
    return id < 0 ? textById(-id) + deviceName : textById(id);
}
