#include "app_install.h"

#include "app/model_app_config.h"
#include "app/language_text_table.h"
#include "database/kx_data_base.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const char kBackConnection[] = "sqlite_connection_back";
const char kTargetConnection[] = "sqlite_connection";

QStringList versionParts(QString text)
{
    if (!text.isEmpty() && !text.at(0).isDigit())
        text.remove(0, 1);
    return text.split(QLatin1Char('.'));
}

QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool columnsOf(QSqlQuery &query, const QString &table, QStringList *names, QStringList *types)
{
    if (!query.exec(QStringLiteral("pragma table_info(%1)").arg(quotedIdentifier(table))))
        return false;
    while (query.next()) {
        names->append(query.value(1).toString());
        if (types)
            types->append(query.value(2).toString());
    }
    return true;
}

// Plain tables of a database; false when the file is no readable database.
bool tablesOf(QSqlQuery &query, QStringList *tables)
{
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid")))
        return false;
    while (query.next())
        tables->append(query.value(0).toString());
    return true;
}

// Tables an earlier installation set aside under a name with the word "old" in it ("TUserOld",
// "TDevice_old", "OLD_TUser"): a word of the name, split at "_" and where the letter case turns,
// is "old" in any case. "THoldPlan" or "TFolder" are ordinary tables.
bool isSetAsideTable(const QString &table)
{
    static const QRegularExpression words(QStringLiteral("[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+"));
    QRegularExpressionMatchIterator it = words.globalMatch(table);
    while (it.hasNext()) {
        if (it.next().captured().compare(QLatin1String("old"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isMergedTable(const QString &table, const QStringList &targetTables)
{
    return table != QLatin1String("sqlite_sequence") && table != QLatin1String("sqlite_stat1") &&
           !isSetAsideTable(table) && targetTables.contains(table);
}

bool copySeed(const QString &seed, const QString &target)
{
    if (!QFile::copy(seed, target))
        return false;
    // The seed may be installed read-only; the user's copy must be writable.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser);
    return true;
}

}  // namespace

bool isNewerVersion(const QString &installVersion, const QString &userVersion)
{
    const QStringList a = versionParts(installVersion);
    const QStringList b = versionParts(userVersion);
    const int n = qMax(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const qlonglong x = i < a.size() ? a.at(i).toLongLong() : 0;
        const qlonglong y = i < b.size() ? b.at(i).toLongLong() : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

bool mergeSettingsBackup(const QString &targetPath, const QString &backupPath, bool removeBackup)
{
    if (!QFileInfo::exists(backupPath))
        return true;
    {
        QSettings target(targetPath, QSettings::IniFormat);
        QSettings backup(backupPath, QSettings::IniFormat);
        const QStringList targetKeys = target.allKeys();
        QStringList backupKeys = backup.allKeys();
        const QString current = QStringLiteral("function-customize/LanguageCurrent");
        if (backup.contains(current)) {
            const uint mask = target.value(QStringLiteral("function-customize/LanguageMask"), 1u).toUInt();
            const uint language = backup.value(current, 1u).toUInt();
            if (mask & language)
                target.setValue(current, language);
        }
        for (const QString &key : targetKeys)
            backupKeys.removeAll(key);
        for (const QString &key : backupKeys)
            target.setValue(key, backup.value(key));
        target.sync();
    }
    if (removeBackup)
        QFile::remove(backupPath);
    return true;
}

bool copyBackupTable(QSqlQuery &backup, QSqlQuery &target, const QString &table)
{
    QStringList backupColumns;
    QStringList backupTypes;
    if (!columnsOf(backup, table, &backupColumns, &backupTypes))
        return false;
    QStringList targetColumns;
    if (!columnsOf(target, table, &targetColumns, nullptr))
        return false;
    // A column the new layout dropped has no place for the user's values: the table is not merged.
    for (const QString &column : backupColumns) {
        if (!targetColumns.contains(column))
            return false;
    }
    if (!backup.exec(QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(table))))
        return false;

    QStringList columnList;
    QStringList placeholders;
    for (const QString &column : backupColumns) {
        columnList << quotedIdentifier(column);
        placeholders << QStringLiteral("?");
    }
    // The backup's columns by name, so one statement serves a table of the same layout and one that
    // gained columns (each takes its default). The installation seeds rows an earlier one had too
    // (the device tree's root group): the user's own row of the same key takes the seed's place.
    const QString statement =
        QStringLiteral("INSERT OR REPLACE INTO %1(%2) VALUES(%3)")
            .arg(quotedIdentifier(table), columnList.join(", "), placeholders.join(", "));
    if (!target.prepare(statement))
        return false;
    while (backup.next()) {
        for (int i = 0; i < backupColumns.size(); ++i) {
            const QVariant value = backup.value(i);
            if (backupTypes.at(i) == QLatin1String("INTEGER"))
                target.bindValue(i, value.isNull() ? qlonglong(0) : value.toLongLong());
            else if (value.isNull())
                target.bindValue(i, QString(""));
            else
                target.bindValue(i, value);  // text stays text, pictures stay bytes
        }
        if (!target.exec()) {
            qWarning() << "backup merge: row of" << table << "not copied:" << target.lastError().text();
            return false;
        }
    }
    return true;
}

BackupMergeResult mergeDatabaseBackup(const QString &targetPath, const QString &backupPath)
{
    BackupMergeResult result;
    result.backupFile = backupPath;
    if (!QFileInfo::exists(backupPath))
        return result;
    {
        QSqlDatabase back = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kBackConnection);
        QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kTargetConnection);
        back.setDatabaseName(backupPath);
        back.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        target.setDatabaseName(targetPath);
        QStringList backTables;
        QStringList targetTables;
        if (back.open() && target.open()) {
            QSqlQuery backQuery(back);
            QSqlQuery targetQuery(target);
            result.readable = tablesOf(backQuery, &backTables) && tablesOf(targetQuery, &targetTables);
            if (result.readable && targetQuery.exec(QStringLiteral("BEGIN"))) {
                // Each table stands alone: one that does not fit the new layout goes back to how the
                // installation made it, and the others are still merged.
                for (const QString &table : backTables) {
                    if (!isMergedTable(table, targetTables))
                        continue;
                    targetQuery.exec(QStringLiteral("SAVEPOINT backup_table"));
                    if (copyBackupTable(backQuery, targetQuery, table)) {
                        targetQuery.exec(QStringLiteral("RELEASE backup_table"));
                    } else {
                        qWarning() << "backup merge: table" << table << "could not be copied";
                        targetQuery.exec(QStringLiteral("ROLLBACK TO backup_table"));
                        targetQuery.exec(QStringLiteral("RELEASE backup_table"));
                        result.tablesNotMerged << table;
                    }
                }
                if (!targetQuery.exec(QStringLiteral("COMMIT"))) {
                    qWarning() << "backup merge: not committed:" << targetQuery.lastError().text();
                    targetQuery.exec(QStringLiteral("ROLLBACK"));
                    result.readable = false;
                }
            } else {
                result.readable = false;
            }
        } else {
            result.readable = false;
        }
        if (!result.readable)
            qWarning() << "backup merge: the backed-up database could not be read";
        back.close();
        target.close();
    }
    QSqlDatabase::removeDatabase(kBackConnection);
    QSqlDatabase::removeDatabase(kTargetConnection);
    // The backup stays in the backup folder whatever came of the merge: it is the user's earlier data.
    return result;
}

QString backupMergeNotice(const BackupMergeResult &merge)
{
    if (merge.complete())
        return QString();
    const QString folder = QDir::toNativeSeparators(QFileInfo(merge.backupFile).absoluteFilePath());
    if (!merge.readable)
        return textById(Text::TheBackupOfTheEarlierInstallation).arg(folder);
    return textById(Text::NotAllTheDataOfThe).arg(merge.tablesNotMerged.join(QStringLiteral(", ")), folder);
}

InstallPaths installPaths()
{
    InstallPaths paths;
    paths.seedSettings = Model_AppConfig::executableFolder() + "default.ini";
    paths.seedDatabase = Model_AppConfig::executableFolder() + "default.db";
    paths.userSettings = Model_AppConfig::settingsFileName();
    paths.userDatabase = kxDataBase::databasePathFor(paths.userSettings);
    paths.backupFolder = Model_AppConfig::dataFolder() + "/backup";
    return paths;
}

bool installSettingsFile(const InstallPaths &paths, const QString &installVersion)
{
    const QString backup = paths.backupFolder + QLatin1Char('/') + QFileInfo(paths.userSettings).fileName();
    if (QFileInfo::exists(paths.userSettings)) {
        QString userVersion;
        {
            QSettings user(paths.userSettings, QSettings::IniFormat);
            userVersion =
                user.value(QStringLiteral("function-customize/version"), QStringLiteral("v1.0.0")).toString();
        }
        if (installVersion != userVersion && isNewerVersion(installVersion, userVersion)) {
            qInfo() << "settings file from" << userVersion << "replaced by the installation's"
                    << installVersion;
            // The installation's keys win, but the user's own settings come back as from a backup.
            const QString previous = paths.userSettings + QStringLiteral(".previous");
            QFile::remove(previous);
            if (!QFile::rename(paths.userSettings, previous)) {
                qWarning() << "settings file could not be set aside; it is kept as it is";
                return true;
            }
            if (!QFile::copy(paths.seedSettings, paths.userSettings)) {
                qWarning() << "installation settings could not be copied; the previous file is kept";
                QFile::rename(previous, paths.userSettings);
                return true;
            }
            QFile::setPermissions(paths.userSettings, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadUser | QFileDevice::WriteUser);
            mergeSettingsBackup(paths.userSettings, previous, true);
        }
        return true;
    }
    const QString folder = QFileInfo(paths.userSettings).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning() << "settings folder cannot be created:" << folder;
        return false;
    }
    if (!QFile::copy(paths.seedSettings, paths.userSettings)) {
        qWarning() << "installation settings cannot be copied from" << paths.seedSettings;
        return false;
    }
    QFile::setPermissions(paths.userSettings, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser);
    if (QFileInfo(paths.backupFolder).isDir())
        mergeSettingsBackup(paths.userSettings, backup, true);
    return true;
}

bool installDatabase(const InstallPaths &paths, BackupMergeResult *merge)
{
    if (QFileInfo::exists(paths.userDatabase))
        return true;
    QDir().mkpath(QFileInfo(paths.userDatabase).absolutePath());
    if (!copySeed(paths.seedDatabase, paths.userDatabase)) {
        qWarning() << "installation database cannot be copied from" << paths.seedDatabase;
        return false;
    }
    if (!QFileInfo(paths.backupFolder).isDir())
        return true;
    const QString backup = paths.backupFolder + QLatin1Char('/') + QFileInfo(paths.userDatabase).fileName();
    // What could not be merged stays as the installation made it; the rest is the user's.
    const BackupMergeResult result = mergeDatabaseBackup(paths.userDatabase, backup);
    if (merge)
        *merge = result;
    return true;
}
