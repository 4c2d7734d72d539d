#pragma once

#include <QString>

class QSqlDatabase;
class QSqlQuery;

// Version texts such as "v1.10.0": an optional leading letter, then dot-separated numbers compared
// numerically part by part (a missing part counts as 0, text that is no number as 0).
bool isNewerVersion(const QString &installVersion, const QString &userVersion);

// Brings back the backed-up settings that the target does not define; the current language only when
// the target's language mask offers it. Always true.
bool mergeSettingsBackup(const QString &targetPath, const QString &backupPath, bool removeBackup);

// Copies every table the target also has from the backed-up database, except the internal ones and
// those set aside by an earlier installation (a word "old" in the name). False only when a table could
// not be copied. A merged backup stays; one that could not be read or merged is removed when
// removeBackup is set.
bool mergeDatabaseBackup(const QString &targetPath, const QString &backupPath, bool removeBackup);

// Copies all rows of one table; the backup's columns must all exist in the target.
bool copyBackupTable(QSqlQuery &backup, QSqlQuery &target, const QString &table);

// Where the user's files come from and go to; main() uses installPaths(), tests their own folders.
struct InstallPaths {
    QString seedSettings;  // default.ini beside the executable
    QString seedDatabase;  // default.db beside the executable
    QString userSettings;  // the user settings file
    QString userDatabase;  // the user database beside it
    QString backupFolder;  // "backup" in the data folder
};
InstallPaths installPaths();

// Creates the user settings file from the seed (merging a backup) or upgrades it when the installation
// is newer, keeping the user's own settings. False when the file cannot be put in place.
bool installSettingsFile(const InstallPaths &paths, const QString &installVersion);
// Creates the user database from the seed when missing, merging a backup. False when it cannot be
// put in place.
bool installDatabase(const InstallPaths &paths);
