#include "logs/kx_log.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "database/kx_user.h"
#include "logs/kx_alarm_log_table.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_timer.h"
#include "logs/kx_log_type_info.h"
#include "logs/kx_operation_log_table.h"
#include "logs/kx_system_log_table.h"

#include <memory>

namespace {

std::function<QString(qint64)> &groupNameLookup()
{
    static std::function<QString(qint64)> lookup;
    return lookup;
}

QString groupName(qint64 groupId)
{
    return groupNameLookup() ? groupNameLookup()(groupId) : QString();
}

bool writesLogs()
{
    return deviceLoginMode() == 0;
}

QString nowText()
{
    return logTimeText(QDateTime::currentDateTime());
}

// Fills the user, time and kind of an operation row.
void storeFields(KXOperationLog &log, int object, int operation)
{
    if (const KXUser *user = Model_ServiceLocator::currentUser()) {
        log.userId = user->ID;
        log.userName = user->Name;
    }
    log.happenTime = nowText();
    log.logType = quint8(object);
    log.contentCode = quint32(operation);
}

// Fills the user and time of an operation row and queues it.
void storeOperationLog(KXOperationLog &log, int object, int operation)
{
    storeFields(log, object, operation);
    KXOperationLogTable().insertLog(log);
}

qint64 currentUserId()
{
    const KXUser *user = Model_ServiceLocator::currentUser();
    return user ? user->ID : 0;
}

}  // namespace

KXLog *KXLog::instance()
{
    // Built on first use and gone at process exit; callers then get null.
    static std::unique_ptr<KXLog> facade(new KXLog);
    return facade.get();
}

void KXLog::setGroupNameLookup(const std::function<QString(qint64)> &lookup)
{
    groupNameLookup() = lookup;
}

void KXLog::insertDeviceLog(const LogDevice &device, int object, int operation)
{
    if (!writesLogs())
        return;
    KXOperationLog log;
    log.groupId = device.groupId;
    log.groupName = groupName(device.groupId);
    log.deviceId = device.id;
    log.deviceName = device.name;
    storeOperationLog(log, object, operation);
}

void KXLog::logDevicesAdded(const QList<LogDevice> &devices)
{
    if (!writesLogs() || devices.isEmpty())
        return;
    KXOperationLog log;
    storeFields(log, Device, Added);
    QVector<SqlStatement> inserts;
    inserts.reserve(devices.size());
    for (const LogDevice &device : devices) {
        log.groupId = device.groupId;
        log.groupName = groupName(device.groupId);
        log.deviceId = device.id;
        log.deviceName = device.name;
        inserts << KXOperationLogTable::insertSql(log);
    }
    KXOperationLogTable().insertLogs(inserts);
}

void KXLog::insertGroupLog(const LogGroup &group, int object, int operation)
{
    if (!writesLogs())
        return;
    KXOperationLog log;
    log.groupId = group.id;
    log.groupName = group.name;
    storeOperationLog(log, object, operation);
}

void KXLog::insertChannelLog(const LogChannel *channel, int object, int operation)
{
    if (!writesLogs() || !channel)
        return;
    KXOperationLog log;
    log.groupId = channel->groupId;
    log.groupName = groupName(channel->groupId);
    log.deviceId = channel->deviceId;
    log.groupChannelId = channel->id;
    log.channelName = channel->name;
    storeOperationLog(log, object, operation);
}

// The system log names what happened to the account: added, changed or deleted.
void KXLog::logUserAdd(const QString &userName)
{
    insertSystemLog(UserAccount, textById(Text::AddUser_710) + QStringLiteral(": ") + userName);
}

void KXLog::logUserModify(const QString &userName)
{
    insertSystemLog(UserAccount, textById(Text::ModifyUser_712) + QStringLiteral(": ") + userName);
}

void KXLog::logUserDelete(const QString &userName)
{
    insertSystemLog(UserAccount, textById(Text::DeleteUser_711) + QStringLiteral(": ") + userName);
}

void KXLog::insertSystemLog(int type, const QString &comment)
{
    if (!writesLogs())
        return;
    KXSystemLog log;
    log.userId = currentUserId();
    log.happenTime = nowText();
    log.logType = quint8(type);
    log.contentCode = quint32(type);
    log.comment = comment;
    KXSystemLogTable().insertLog(log);
}

void KXLog::logDeviceAlarm(const LogDevice &device, int logType, const QDateTime &time, const QString &text)
{
    KXAlarmLog log;
    log.userId = currentUserId();
    log.groupId = device.groupId;
    log.happenTime = logTimeText(time);
    log.logType = quint8(logType);
    log.contentCode = quint32(logType);
    log.idKind = KXAlarmLog::UserAndGroup;
    log.comment = text;
    KXAlarmLogTable().addLog(log);
}

int KXLog::alarmLogType(int alarmType)
{
    // Alarm types of the distributor 0..14; -1 where the type is not logged.
    static constexpr int kLogTypes[] = {3, 5, 4, -1, -1, 8, 9, 10, 11, 4, 12, 13, 14, 7, 6};
    if (alarmType < 0 || alarmType >= int(sizeof(kLogTypes) / sizeof(kLogTypes[0])))
        return -1;
    return kLogTypes[alarmType];
}

SqlStatement KXLog::channelAlarmLogSql(int alarmType, const LogChannel *channel, const QDateTime &time)
{
    const int logType = alarmLogType(alarmType);
    if (logType < 0 || !channel)
        return SqlStatement();
    KXAlarmLog log;
    log.userId = currentUserId();
    log.groupId = channel->groupId;
    log.deviceId = channel->deviceId;
    log.channelId = channel->id;
    log.happenTime = logTimeText(time);
    log.logType = quint8(logType);
    log.contentCode = quint32(logType);
    log.idKind = KXAlarmLog::UserGroupDeviceChannel;
    return KXAlarmLogTable::insertSql(log);
}

QStringList KXLog::logTypeNames(int kind) const
{
    QStringList names;
    for (const LogTypeEntry &entry : KXLogTypeInfo::instance()->types(kind))
        names << entry.name;
    return names;
}

void KXLog::searchLogs(const KXUser *user, const QList<LogChannel> &channels, int typeIndex,
                       const QDateTime &begin, const QDateTime &end, int kind, QObject *receiver)
{
    const QList<LogTypeEntry> &types = KXLogTypeInfo::instance()->types(kind);
    if (typeIndex < 0 || typeIndex >= types.size())
        return;
    const int code = types.at(typeIndex).code;
    const KXUser *current = Model_ServiceLocator::currentUser();
    switch (kind) {
        case LogKind::Alarm:
            KXAlarmLogTable().queryLogs(user, channels, code, begin, end, receiver, current);
            break;
        case LogKind::Operation:
            KXOperationLogTable().queryLogs(user, channels, code, begin, end, receiver, current);
            break;
        case LogKind::System:
            KXSystemLogTable().queryLogs(user, code, begin, end, receiver, current);
            break;
        default:
            break;
    }
}

void KXLog::purgeOldLogs()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime cutOff =
        retentionCutOff(Model_AppConfig::readIntSetting(QStringLiteral("gen/logkeepingtime"), 0), now.date());
    KXAlarmLogTable().deleteBefore(cutOff);
    KXOperationLogTable().deleteBefore(cutOff);
    KXSystemLogTable().deleteBefore(cutOff);
    if (KXLogTimer *timer = KXLogTimer::current())
        timer->arm(msecsToNextMidnight(now));
}

QDateTime KXLog::retentionCutOff(int keepingSetting, const QDate &today)
{
    int daysBack = 6;
    if (keepingSetting == 1)
        daysBack = 14;
    else if (keepingSetting == 2)
        daysBack = 29;
    return QDateTime(today.addDays(-daysBack), QTime(0, 0, 0));
}

qint64 KXLog::msecsToNextMidnight(const QDateTime &now)
{
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0, 0));
    return now.secsTo(midnight) * 1000;
}
