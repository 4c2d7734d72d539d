#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// One log row as it travels between the log facade, the log tables and the log page. A reader builds
// the records on the SQL thread (or a device callback thread) and hands them over inside a QlogEvent;
// from then on the receiver owns them.
class KXLogBaseClass : public QObject {
    Q_OBJECT
public:
    explicit KXLogBaseClass(QObject *parent = nullptr);

    QString userName;
    QString groupName;
    QString deviceName;
    // Channel name, or "CH<n>" (counted from 1) for a row of a device's own log.
    QString channelName;
    // "yyyy-MM-dd hh:mm:ss" for database rows.
    QString happenTime;
    // The display sentence, composed by the reader.
    QString content;
    // The display name of the row's type, set by the reader.
    QString typeName;
    QString comment;
};

// A row of TOperationLog: what a user did to a device, group or channel.
class KXOperationLog : public KXLogBaseClass {
    Q_OBJECT
public:
    explicit KXOperationLog(QObject *parent = nullptr);

    qint64 userId = -1;
    qint64 groupId = -1;
    // Filled by the facade for channel rows; not a column, so rows read back keep -1.
    qint64 deviceId = -1;
    qint64 groupChannelId = -1;
    // The operation code (0 add ... 5 control or apply settings).
    quint32 contentCode = 0;
    // The object code (1 device ... 9 local playback).
    quint8 logType = 0;
};

// A row of TSystemLog: log-in, log-out, screen lock, log search or backup, account change.
class KXSystemLog : public KXLogBaseClass {
    Q_OBJECT
public:
    explicit KXSystemLog(QObject *parent = nullptr);

    qint64 userId = 0;
    // The type code again.
    quint32 contentCode = 0;
    quint8 logType = 0;
};

// A row of TAlarmLog: an alarm that a device or channel raised.
class KXAlarmLog : public KXLogBaseClass {
    Q_OBJECT
public:
    // Which IDs an insert carries.
    enum IdKind { UserOnly = 1, UserAndGroup = 2, UserGroupDevice = 4, UserGroupDeviceChannel = 5 };

    explicit KXAlarmLog(QObject *parent = nullptr);

    qint64 userId = 0;
    qint64 groupId = 0;
    qint64 deviceId = 0;
    qint64 channelId = 0;
    quint32 contentCode = 0;
    quint8 logType = 0;
    int idKind = UserOnly;
};
