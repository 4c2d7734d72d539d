-- Schema of the empty database shipped as default.db (built by tools/installgen at build time).
-- One statement per table or index, each ended by ";" at the end of a line. Append new tables at
-- the end; a table once shipped keeps its columns (upgrades add columns at start-up).

-- Local accounts: one super user (Type 0) and the ordinary users (Type 1). Passwords are kept in
-- their enciphered form. Flags and numbers have integer affinity, so quoted digits compare as numbers.
CREATE TABLE TUser (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    Type INTEGER NOT NULL DEFAULT 1,
    LoginTimes INTEGER NOT NULL DEFAULT 0,
    LastLoginTime TEXT NOT NULL DEFAULT '',
    DeviceOP INTEGER NOT NULL DEFAULT 1,
    GroupOP INTEGER NOT NULL DEFAULT 1,
    LogOP INTEGER NOT NULL DEFAULT 1,
    EmapOP INTEGER NOT NULL DEFAULT 1,
    LocalRecScheOP INTEGER NOT NULL DEFAULT 1,
    AlarmConfig INTEGER NOT NULL DEFAULT 1,
    GetReportOP INTEGER NOT NULL DEFAULT 1,
    AutoLogin INTEGER NOT NULL DEFAULT 0,
    RememberPwd INTEGER NOT NULL DEFAULT 0,
    PwdLength INTEGER NOT NULL DEFAULT 0,
    LastLoginPwd TEXT NOT NULL DEFAULT '',
    VehicleOP INTEGER NOT NULL DEFAULT 1,
    FaceOP INTEGER NOT NULL DEFAULT 1,
    ParentUserID INTEGER NOT NULL DEFAULT 0
);

-- Names used at successful account logins, offered again by the login dialog.
CREATE TABLE TUserForCMSLogin (
    Name TEXT NOT NULL DEFAULT ''
);

-- Device logins of the login dialog. Password holds the enciphered device password, and only when
-- RemeberPwd is set (else ''); the secret store keeps it instead where one runs.
CREATE TABLE TDevForCMSLogin (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IP TEXT NOT NULL DEFAULT '',
    Port INTEGER NOT NULL DEFAULT 0,
    User TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    RemeberPwd INTEGER NOT NULL DEFAULT 0,
    LastLogin INTEGER NOT NULL DEFAULT 0,
    newP2PID TEXT NOT NULL DEFAULT ''
);

-- The super user's two security questions; Answer holds a salted slow hash of the answer.
CREATE TABLE TUserPwdSecurity (
    QuestionID INTEGER NOT NULL DEFAULT 0,
    Answer TEXT NOT NULL DEFAULT ''
);

-- Eight rights per (user, channel); 0 or 1.
CREATE TABLE TChannelRight (
    UserID INTEGER NOT NULL,
    GroupChannelID INTEGER NOT NULL,
    LiveView INTEGER NOT NULL DEFAULT 1,
    PTZControl INTEGER NOT NULL DEFAULT 1,
    Capture INTEGER NOT NULL DEFAULT 1,
    Record INTEGER NOT NULL DEFAULT 1,
    Playback INTEGER NOT NULL DEFAULT 1,
    DownloadRecord INTEGER NOT NULL DEFAULT 1,
    RemoteRecord INTEGER NOT NULL DEFAULT 1,
    LocalPlayBack INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX TChannelRightUser ON TChannelRight(UserID);

-- Alarms that devices and channels raised. HappenTime is "yyyy-MM-dd hh:mm:ss", compared as text.
CREATE TABLE TAlarmLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER NOT NULL DEFAULT 0,
    GroupID INTEGER NOT NULL DEFAULT 0,
    GroupDeviceID INTEGER NOT NULL DEFAULT 0,
    GroupChannelID INTEGER NOT NULL DEFAULT 0,
    HappenTime TEXT NOT NULL DEFAULT '',
    LogType INTEGER NOT NULL DEFAULT 0,
    Content INTEGER NOT NULL DEFAULT 0,
    Comment TEXT NOT NULL DEFAULT ''
);
CREATE INDEX TAlarmLogTime ON TAlarmLog (HappenTime);

-- What users did to devices, groups and channels, with the names as they were then.
CREATE TABLE TOperationLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER NOT NULL DEFAULT 0,
    GroupID INTEGER NOT NULL DEFAULT -1,
    GroupChannelID INTEGER NOT NULL DEFAULT -1,
    HappenTime TEXT NOT NULL DEFAULT '',
    LogType INTEGER NOT NULL DEFAULT 0,
    Content INTEGER NOT NULL DEFAULT 0,
    Comment TEXT NOT NULL DEFAULT '',
    UserName TEXT NOT NULL DEFAULT '',
    GroupName TEXT NOT NULL DEFAULT '',
    ChannelName TEXT NOT NULL DEFAULT '',
    DeviceName TEXT NOT NULL DEFAULT ''
);
CREATE INDEX TOperationLogTime ON TOperationLog (HappenTime);

-- Log-ins, log-outs, screen locks, log searches and backups, account changes.
CREATE TABLE TSystemLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER NOT NULL DEFAULT 0,
    HappenTime TEXT NOT NULL DEFAULT '',
    LogType INTEGER NOT NULL DEFAULT 0,
    Content INTEGER NOT NULL DEFAULT 0,
    Comment TEXT NOT NULL DEFAULT ''
);
CREATE INDEX TSystemLogTime ON TSystemLog (HappenTime);
