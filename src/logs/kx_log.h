#pragma once

#include "database/kx_data_base.h"
#include "logs/log_query.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class KXUser;

// A device as the log writers need it.
struct LogDevice {
    qint64 id = -1;
    qint64 groupId = -1;
    QString name;
};

// A group as the log writers need it.
struct LogGroup {
    qint64 id = -1;
    QString name;
};

// The one place pages write log rows through: one method per kind of event fills a record with the
// current user, the item's names and IDs, the time and the codes, and hands it to its table. Also
// serves the log page (type names, searches) and purges old rows once a day. GUI thread only.
// Nothing is written to the operation and system logs in device-login mode.
class KXLog : public QObject {
    Q_OBJECT
public:
    // Object codes of the operation log.
    enum Object {
        Device = 1,
        Group = 2,
        Channel = 3,
        RemoteSetting = 4,
        Preview = 5,
        Ptz = 6,
        VideoSetting = 7,
        Playback = 8,
        LocalPlayback = 9
    };
    // Operation codes of the operation log.
    enum Operation { Added = 0, Deleted = 1, Modified = 2, Started = 3, Stopped = 4, Set = 5 };
    // System log types (the Content column holds the same number).
    enum SystemType {
        Login = 1,
        Logout = 2,
        LockScreen = 3,
        UnlockScreen = 4,
        LogSearch = 5,
        LogBackup = 6,
        UserAccount = 7
    };

    // The process-wide facade, made on first use; null after process exit has destroyed it.
    static KXLog *instance();

    // The tree model tells the facade the names of groups by ID; unknown groups stay nameless.
    static void setGroupNameLookup(const std::function<QString(qint64)> &lookup);

    void logDeviceAdd(const LogDevice &device) { insertDeviceLog(device, Device, Added); }
    void logDeviceDelete(const LogDevice &device) { insertDeviceLog(device, Device, Deleted); }
    void logDeviceModify(const LogDevice &device) { insertDeviceLog(device, Device, Modified); }
    void logRemoteSetting(const LogDevice &device) { insertDeviceLog(device, RemoteSetting, Set); }
    void logGroupAdd(const LogGroup &group) { insertGroupLog(group, Group, Added); }
    void logGroupDelete(const LogGroup &group) { insertGroupLog(group, Group, Deleted); }
    void logGroupModify(const LogGroup &group) { insertGroupLog(group, Group, Modified); }
    void logChannelAdd(const LogChannel *channel) { insertChannelLog(channel, Channel, Added); }
    void logChannelDelete(const LogChannel *channel) { insertChannelLog(channel, Channel, Deleted); }
    void logChannelModify(const LogChannel *channel) { insertChannelLog(channel, Channel, Modified); }
    void logPreviewOpen(const LogChannel *channel) { insertChannelLog(channel, Preview, Started); }
    void logPreviewClose(const LogChannel *channel) { insertChannelLog(channel, Preview, Stopped); }
    void logPtzControl(const LogChannel *channel) { insertChannelLog(channel, Ptz, Set); }
    void logVideoSetting(const LogChannel *channel) { insertChannelLog(channel, VideoSetting, Set); }
    void logPlaybackStart(const LogChannel *channel) { insertChannelLog(channel, Playback, Started); }
    void logPlaybackStop(const LogChannel *channel) { insertChannelLog(channel, Playback, Stopped); }
    void logLocalPlaybackStart(const LogChannel *channel)
    {
        insertChannelLog(channel, LocalPlayback, Started);
    }
    void logLocalPlaybackStop(const LogChannel *channel)
    {
        insertChannelLog(channel, LocalPlayback, Stopped);
    }

    void insertDeviceLog(const LogDevice &device, int object, int operation);
    // One "added" row per device, queued at once (the devices of an import).
    void logDevicesAdded(const QList<LogDevice> &devices);
    void insertGroupLog(const LogGroup &group, int object, int operation);
    // A null channel writes nothing.
    void insertChannelLog(const LogChannel *channel, int object, int operation);

    void logLogin() { insertSystemLog(Login, QString()); }
    // Queues the row for the worker's batch: call it before the SQL worker is stopped, whose last
    // batch then stores it.
    void logLogout() { insertSystemLog(Logout, QString()); }
    void logLockScreen() { insertSystemLog(LockScreen, QString()); }
    void logUnlockScreen() { insertSystemLog(UnlockScreen, QString()); }
    void logLogSearch() { insertSystemLog(LogSearch, QString()); }
    void logLogBackup() { insertSystemLog(LogBackup, QString()); }
    void logUserAdd(const QString &userName);
    void logUserModify(const QString &userName);
    void logUserDelete(const QString &userName);
    void insertSystemLog(int type, const QString &comment);

    // One alarm row of a device (for example type 15, a disk alarm); callers check the session mode.
    void logDeviceAlarm(const LogDevice &device, int logType, const QDateTime &time, const QString &text);
    // The INSERT of a channel alarm's row for the alarm distributor's batches, or an empty statement
    // for an alarm type that is not logged.
    SqlStatement channelAlarmLogSql(int alarmType, const LogChannel *channel, const QDateTime &time);
    // The log type an alarm of the distributor is stored as, or -1 when it is not logged.
    static int alarmLogType(int alarmType);

    // Display names of the types of a log kind (0 alarm, 1 operation, 2 system) in selector order.
    QStringList logTypeNames(int kind) const;
    // Starts the search of a kind's table with the type at that selector position; the rows reach
    // the receiver as one QlogEvent (1040). The search never leaves the current user's scope.
    void searchLogs(const KXUser *user, const QList<LogChannel> &channels, int typeIndex,
                    const QDateTime &begin, const QDateTime &end, int kind, QObject *receiver);

    // Deletes the rows of the three logs at or before the retention cut-off and re-arms the midnight
    // timer. Runs at start-up and at every midnight.
    void purgeOldLogs();
    // The cut-off for a "gen/logkeepingtime" value: 7, 15 or 30 days kept counting today (7 for any
    // other value), at 00:00:00.
    static QDateTime retentionCutOff(int keepingSetting, const QDate &today);
    // Whole seconds from now to the next 00:00:00, in milliseconds.
    static qint64 msecsToNextMidnight(const QDateTime &now);

private:
    KXLog() = default;
};
