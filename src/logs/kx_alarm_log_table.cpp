#include "logs/kx_alarm_log_table.h"

#include "database/data_base_wrap.h"
#include "database/sql_values.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"

#include <QDebug>
#include <QPointer>
#include <QSqlQuery>

namespace {

constexpr LogTypeTexts kAlarmTexts[] = {{3, Text::MotionDetection_731, Text::MotionDetected},
                                        {4, Text::VideoLoss_732, Text::VideoLossDetected},
                                        {5, Text::AlarmInput_733, Text::AlarmInputTriggered},
                                        {6, Text::SoundAlarm, Text::SoundAlarm},
                                        {8, Text::AreaIntrusionDetected, Text::AreaIntrusionDetected},
                                        {9, Text::LineCrossingDetected, Text::LineCrossingDetected},
                                        {10, Text::StationaryObjectDetected, Text::StationaryObjectDetected},
                                        {11, Text::VideoTampering, Text::VideoTampering},
                                        {12, Text::PedestrianDetected, Text::PedestrianDetected},
                                        {13, Text::FaceDetected, Text::FaceDetected},
                                        {14, Text::CrossCounting_688, Text::CrossCounting_688},
                                        {15, Text::DiskAlarm, Text::NoText},
                                        {16, Text::FireDetected, Text::FireDetected},
                                        {17, Text::SmokeDetected, Text::SmokeDetected},
                                        {18, Text::LowTemperature, Text::LowTemperature},
                                        {19, Text::HighTemperature, Text::HighTemperature}};

bool isDeviceAlarmType(int type)
{
    return type >= 15 && type <= 19;
}

void readRows(QSqlQuery *query, QList<KXAlarmLog *> &rows)
{
    while (rows.size() < KXAlarmLogTable::kMaxRows && query->next()) {
        auto *log = new KXAlarmLog;
        log->userId = query->value(1).toLongLong();
        log->groupId = query->value(2).toLongLong();
        log->channelId = query->value(3).toLongLong();
        log->happenTime = query->value(4).toString();
        log->logType = quint8(query->value(5).toUInt());
        log->contentCode = query->value(6).toUInt();
        log->comment = query->value(7).toString();
        log->typeName = KXAlarmLogTable::typeName(log->logType);
        log->content = log->comment.isEmpty() ? KXAlarmLogTable::contentText(log->logType) : log->comment;
        rows << log;
    }
}

}  // namespace

KXAlarmLogTable::KXAlarmLogTable(QObject *parent) : QObject(parent) {}

SqlStatement KXAlarmLogTable::insertSql(const KXAlarmLog &log)
{
    const QVariantList tail{sqlText(log.happenTime), int(log.logType), log.contentCode, sqlText(log.comment)};
    switch (log.idKind) {
        case KXAlarmLog::UserOnly:
            return SqlStatement(QStringLiteral("INSERT INTO TAlarmLog(UserID, HappenTime, LogType, Content, "
                                               "Comment)VALUES(?, ?, ?, ?, ?)"),
                                QVariantList{log.userId} + tail);
        case KXAlarmLog::UserAndGroup:
            return SqlStatement(
                QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, HappenTime, LogType, Content, "
                               "Comment)VALUES(?, ?, ?, ?, ?, ?)"),
                QVariantList{log.userId, log.groupId} + tail);
        case KXAlarmLog::UserGroupDevice:
            return SqlStatement(
                QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, HappenTime, "
                               "LogType, Content, Comment)VALUES(?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{log.userId, log.groupId, log.deviceId} + tail);
        case KXAlarmLog::UserGroupDeviceChannel:
            return SqlStatement(
                QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, "
                               "HappenTime, LogType, Content, Comment)VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{log.userId, log.groupId, log.deviceId, log.channelId} + tail);
        default:
            return SqlStatement();
    }
}

void KXAlarmLogTable::addLog(const KXAlarmLog &log)
{
    const SqlStatement insert = insertSql(log);
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (wrap && !insert.text.isEmpty())
        wrap->postSql(insert);
}

bool KXAlarmLogTable::addLogStatements(const QVector<SqlStatement> &statements)
{
    QVector<SqlStatement> inserts;
    for (const SqlStatement &statement : statements) {
        if (!statement.text.isEmpty())
            inserts << statement;
    }
    if (DataBaseWrap *wrap = DataBaseWrap::instance(); wrap && !inserts.isEmpty())
        wrap->postStatements(inserts);
    return true;
}

void KXAlarmLogTable::deleteBefore(const QDateTime &cutOff)
{
    deleteLogsBefore(QStringLiteral("TAlarmLog"), cutOff);
}

void KXAlarmLogTable::queryLogs(const KXUser *user, const QList<LogChannel> &channels, int type,
                                const QDateTime &begin, const QDateTime &end, QObject *receiver,
                                const KXUser *currentUser)
{
    LogConditions conditions;
    conditions.addUserScope(user, currentUser);
    if (!channels.isEmpty()) {
        // Device alarms carry the device's group but no channel.
        const ChannelFilter filter(channels);
        if (isDeviceAlarmType(type))
            conditions.add(filter.groupPart, filter.groupValues);
        else if (type == KXLogTypeInfo::kAllAlarmTypes)
            conditions.add("(" + filter.channelPart + " OR " + filter.groupPart + ")",
                           filter.channelValues + filter.groupValues);
        else
            conditions.add(filter.channelPart, filter.channelValues);
    }
    if (type != KXLogTypeInfo::kAllAlarmTypes)
        conditions.add(QStringLiteral("LogType = ?"), {type});
    conditions.addTimeRange(begin, end);
    const SqlStatement select = conditions.statement(QStringLiteral(
        "SELECT ID, UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment FROM TAlarmLog"));
    qDebug() << "sql:" << select.text;

    // Named by its id, taken here on the receiver's thread: the SQL thread posts through the registry.
    const ReceiverId target = KxReceivers::idOf(receiver);
    auto reader = [target](QSqlQuery *query, bool ok) {
        QList<KXAlarmLog *> rows;
        if (ok && query)
            readRows(query, rows);
        LogNameCache names(kxDataBase::current());
        QList<KXLogBaseClass *> records;
        for (KXAlarmLog *log : rows) {
            log->userName = names.name(QStringLiteral("TUser"), log->userId);
            log->groupName = names.name(QStringLiteral("TGroup"), log->groupId);
            log->channelName = names.name(QStringLiteral("TGroupChannel"), log->channelId);
            records << log;
        }
        postLogRecords(target, records);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(select, reader);
}

QString KXAlarmLogTable::nameById(kxDataBase *connection, const QString &table, qint64 id)
{
    if (!connection || !connection->isOpen())
        return QString();
    QSqlQuery query(*connection);
    query.prepare(QStringLiteral("SELECT Name FROM '%1' WHERE ID = ?").arg(table));
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QString KXAlarmLogTable::typeName(int logType)
{
    const LogTypeTexts *texts = findLogTypeTexts(kAlarmTexts, logType);
    return texts ? logText(texts->nameId) : QString();
}

QString KXAlarmLogTable::contentText(int logType)
{
    const LogTypeTexts *texts = findLogTypeTexts(kAlarmTexts, logType);
    return texts ? logText(texts->sentenceId) : QString();
}
