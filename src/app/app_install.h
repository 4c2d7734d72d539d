#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlQuery;

// Version texts such as "v1.10.0": an optional leading letter, then dot-separated numbers compared
// numerically part by part (a missing part counts as 0, text that is no number as 0).
bool isNewerVersion(const QString &installVersion, const QString &userVersion);

// Brings back the backed-up settings that the target does not define; the current language only when
// the target's language mask offers it. Always true.
bool mergeSettingsBackup(const QString &targetPath, const QString &backupPath, bool removeBackup);

// What a database merge brought over from a backup.
struct BackupMergeResult {
    QString backupFile;
    bool readable = true;         // false: the backed-up database could not be opened or read
    QStringList tablesNotMerged;  // tables whose layout no longer fits, left as installed
    bool complete() const { return readable && tablesNotMerged.isEmpty(); }
};

// Copies every table the target also has from the backed-up database, except the internal ones and
// those set aside by an earlier installation (a word "old" in the name). A backed-up row takes the
// place of an installed row of the same key; a table that cannot be copied is left as installed and
// the others are still merged. The backup file is never removed.
BackupMergeResult mergeDatabaseBackup(const QString &targetPath, const QString &backupPath);
// What the person is told after a merge that was not complete (empty when it was).
QString backupMergeNotice(const BackupMergeResult &merge);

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
// Creates the user database from the seed when missing, merging a backup (what came of it in merge).
// False when it cannot be put in place.
bool installDatabase(const InstallPaths &paths, BackupMergeResult *merge = nullptr);
