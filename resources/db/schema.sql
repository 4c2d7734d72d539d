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

-- Configured devices. User and Password hold the enciphered form; GroupID is the device's own group.
CREATE TABLE TDevice (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Address TEXT NOT NULL DEFAULT '',
    DeviceID TEXT NOT NULL DEFAULT '',
    IDType INTEGER NOT NULL DEFAULT 0,
    Port INTEGER NOT NULL DEFAULT 0,
    User TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    ChannelNum INTEGER NOT NULL DEFAULT 0,
    IsVirtualDevice INTEGER NOT NULL DEFAULT 0,
    FactoryType INTEGER NOT NULL DEFAULT 0,
    encode INTEGER NOT NULL DEFAULT 0,
    AgreementType TEXT NOT NULL DEFAULT '',
    EquipmentType TEXT NOT NULL DEFAULT '',
    LoginType INTEGER NOT NULL DEFAULT 0,
    P2PID TEXT NOT NULL DEFAULT '',
    GroupID INTEGER NOT NULL DEFAULT 0,
    SupportFaceOP INTEGER NOT NULL DEFAULT 0,
    AnalogNum INTEGER NOT NULL DEFAULT 0
);

-- Tour plans, their views (layout, dwell time) and the channel of each pane. IDs only grow, so a
-- deleted view's ID never comes back.
CREATE TABLE TCruisePlan (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    bDefault INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE TView (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    ScreenIndex INTEGER NOT NULL DEFAULT 0,
    Time INTEGER NOT NULL DEFAULT 0,
    CruisePlanID INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX TViewPlan ON TView (CruisePlanID);
CREATE TABLE TViewChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChID INTEGER NOT NULL DEFAULT 0,
    VideoIndex INTEGER NOT NULL DEFAULT 0,
    ViewChStream INTEGER NOT NULL DEFAULT 0,
    ViewID INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TViewChannelView ON TViewChannel (ViewID);

-- One linkage row per channel and linkage type (0 motion, 1 alarm input, 2 video loss, 8 PIR, 4 the
-- intelligent types, whose mask is IntelligentBit).
CREATE TABLE TChannelAlarmConfig (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChannelID INTEGER NOT NULL DEFAULT 0,
    TriggerCapture INTEGER NOT NULL DEFAULT 0,
    TriggerRecord INTEGER NOT NULL DEFAULT 0,
    TriggerPopup INTEGER NOT NULL DEFAULT 0,
    TriggerSound INTEGER NOT NULL DEFAULT 0,
    AlarmType INTEGER NOT NULL DEFAULT 0,
    IntelligentBit INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TChannelAlarmConfigChannel ON TChannelAlarmConfig (ChannelID, AlarmType);

-- Weekly local record strategies (plans as 48 "value," entries per day, Sunday first) and the
-- strategy of each channel with its checked and started flags.
CREATE TABLE TLocalRecordStrategy (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    LocalRecordStreamType INTEGER NOT NULL DEFAULT 1,
    RecordType INTEGER NOT NULL DEFAULT 0,
    TemplateType INTEGER NOT NULL DEFAULT 0,
    SundayPlan TEXT NOT NULL DEFAULT '',
    MondayPlan TEXT NOT NULL DEFAULT '',
    TuesdayPlan TEXT NOT NULL DEFAULT '',
    WednesdayPlan TEXT NOT NULL DEFAULT '',
    ThursdayPlan TEXT NOT NULL DEFAULT '',
    FridayPlan TEXT NOT NULL DEFAULT '',
    SaturdayPlan TEXT NOT NULL DEFAULT '',
    switchFileTime INTEGER NOT NULL DEFAULT 30
);
CREATE TABLE TLocalRecordSchedule (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChannelID INTEGER NOT NULL DEFAULT 0,
    StrategyID INTEGER NOT NULL DEFAULT -1,
    IsChecked INTEGER NOT NULL DEFAULT 0,
    IsStart INTEGER NOT NULL DEFAULT 0
);

-- E-maps (picture, last zoom and view rectangle) and the objects placed on them: channel hot spots
-- (Type 0, ChannelID) and hot regions linking to another map (Type 1, LinkMapID).
CREATE TABLE TEmap (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Path TEXT NOT NULL DEFAULT '',
    ZoomRate REAL NOT NULL DEFAULT 0,
    CoordinateX REAL NOT NULL DEFAULT 0,
    CoordinateY REAL NOT NULL DEFAULT 0,
    Width REAL NOT NULL DEFAULT 0,
    Height REAL NOT NULL DEFAULT 0
);
CREATE TABLE TEmapObject (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CoordinateX REAL NOT NULL DEFAULT 0,
    CoordinateY REAL NOT NULL DEFAULT 0,
    Type INTEGER NOT NULL DEFAULT 0,
    EmapID INTEGER NOT NULL DEFAULT 0,
    ChannelID INTEGER,
    LinkMapID INTEGER,
    Name TEXT NOT NULL DEFAULT '',
    ColorName TEXT NOT NULL DEFAULT '',
    picType INTEGER,
    Reserve4 TEXT NOT NULL DEFAULT ''
);
CREATE INDEX TEmapObjectMap ON TEmapObject (EmapID);

-- The channel tree: groups (every device has its own, groups may hang below other groups; ID 1 is the
-- top group) and the channels placed in them. The subtree of a group is found through the index on
-- parentID. Path is no longer kept (a full path in every row made a deep chain of groups quadratic to
-- store); the column stays for databases that still have it.
CREATE TABLE TGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    parentID INTEGER NOT NULL DEFAULT 0,
    Path TEXT NOT NULL DEFAULT ''
);
CREATE INDEX TGroupParent ON TGroup (parentID);
INSERT INTO TGroup (ID, Name, parentID) VALUES (1, 'Device Tree', 0);
CREATE TABLE TGroupChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    GroupID INTEGER NOT NULL DEFAULT 0,
    DeviceID INTEGER NOT NULL DEFAULT 0,
    NO INTEGER NOT NULL DEFAULT 0,
    StreamType INTEGER NOT NULL DEFAULT 0,
    Reserve2 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TGroupChannelGroup ON TGroupChannel (GroupID);
CREATE INDEX TGroupChannelDevice ON TGroupChannel (DeviceID);
CREATE TABLE TTreeGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    ParentID INTEGER NOT NULL DEFAULT 0,
    Path TEXT NOT NULL DEFAULT '',
    ScreenIndex INTEGER NOT NULL DEFAULT 0,
    type INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TTreeGroupParent ON TTreeGroup (ParentID);
-- The top group of the saved views: a group made on the tree's empty space goes under it. Its name
-- holds a space, so no name typed in the group dialog (letters and digits) can take it.
INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (1, 'View Tree', 0, 0, 1);
CREATE TABLE TTreeChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID INTEGER NOT NULL DEFAULT 0,
    ChID INTEGER NOT NULL DEFAULT 0,
    VideoIndex INTEGER NOT NULL DEFAULT 0,
    ChStream INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TTreeChannelGroup ON TTreeChannel (GroupID);
