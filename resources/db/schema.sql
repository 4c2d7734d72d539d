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
