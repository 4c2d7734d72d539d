/*
 * Checks installSettingsFile, installDatabase and their helpers against real files in a temporary
 * folder tree. Before a test runs, init writes a seed ini and a read-only seed database and points
 * m_paths at them; the test then adds a user file or a backup, calls the install function and
 * reads the result back from disk. Database fixtures are built with runSql and inspected with
 * rows, both over short-lived SQLite connections, so the fixtures hold nothing open while the
 * install code works. No test depends on another, because cleanup throws the tree away.
 */
#include "kx_test.h"

#include "app/app_install.h"
#include "widget_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Runs statements on a database file through a connection of its own.
bool runSql(const QString &file, const QStringList &statements, const QVariantList &blobs = {})
{
    bool ok = true;
    {
        // The handle and the query live in this inner block so that both are destroyed before
        // removeDatabase; Qt warns about a connection that is still in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_install_fixture");
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements) {
            // The first failure ends the run, and so does a failed open, before any statement.
            // There is no transaction, so statements that already succeeded stay in the file.
            if (!ok)
                break;
            // A statement with a question mark is prepared and gets the blobs bound from position
            // 0; the others run as plain text. Binding lets a fixture store bytes that cannot be
            // written inside an SQL string.
            if (s.contains('?')) {
                q.prepare(s);
                for (int i = 0; i < blobs.size(); ++i)
                    q.bindValue(i, blobs.at(i));
                ok = q.exec();
            } else {
                ok = q.exec(s);
            }
            if (!ok)
                qWarning() << q.lastError().text() << s;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_install_fixture");
    return ok;
}

// Returns the rows in select order, each as a list of its column values. A select that fails gives
// an empty list, and callers read single cells with value(0).value(0), which yields an invalid
// QVariant instead of an out-of-range access.
QList<QVariantList> rows(const QString &file, const QString &select)
{
    QList<QVariantList> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tst_install_rows");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(select);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("tst_install_rows");
    return result;
}

// Layout of the seed and of most backups. Tests pick tables by index, 0 for TUser and 1 for
// TDevice, so the order matters. An INTEGER PRIMARY KEY accepts only whole numbers, which the
// refused-row case below relies on.
const QStringList kSchema = {
    "CREATE TABLE TUser(ID INTEGER PRIMARY KEY, Name TEXT, Password TEXT)",
    "CREATE TABLE TDevice(ID INTEGER PRIMARY KEY, Name TEXT, Picture BLOB, Port INTEGER)",
};

}  // namespace

class TstAppInstall : public QObject {
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Rebuilt by init, so a test may redirect a path without affecting the next one.
    InstallPaths m_paths;

    void writeIni(const QString &path, const QVariantMap &values)
    {
        // QSettings writes its values out when it is destroyed, so the file is complete on disk
        // once this function returns.
        QSettings s(path, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
    }

private slots:
    // The notices after a merge say what was kept, in words.
    void initTestCase() { widgettest::loadEnglishTexts(); }
    // Qt Test calls this before each test function and again for each data row, so rows never see
    // one another's files.
    void init()
    {
        m_dir = new QTemporaryDir;
        const QString root = m_dir->path();
        m_paths.seedSettings = root + "/install/default.ini";
        m_paths.seedDatabase = root + "/install/default.db";
        m_paths.userSettings = root + "/config/company/App/app.ini";
        m_paths.userDatabase = root + "/config/company/App/app.db";
        m_paths.backupFolder = root + "/data/backup";
        // Only the install folder is created here. The config and backup folders are absent until
        // a test makes them, so a first start also proves that the install functions create the
        // user's folder.
        QDir().mkpath(root + "/install");
        writeIni(m_paths.seedSettings, {{"function-customize/version", "v1.3.0"},
                                        {"function-customize/LanguageMask", 5},
                                        {"function-customize/LanguageCurrent", 1},
                                        {"function-customize/AlarmPopup", false}});
        QVERIFY(runSql(m_paths.seedDatabase, kSchema));
        // A copy that carries over the seed's permissions would be read-only too, so this makes
        // firstStartCopiesTheSeeds check that the user's database is made writable. Tests that
        // change the seed must lift this first.
        QFile::setPermissions(m_paths.seedDatabase, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    }
    void cleanup()
    {
        // Destroying the QTemporaryDir deletes the whole tree.
        delete m_dir;
        m_dir = nullptr;
    }

    // The column "newer" is true only if the install version is strictly greater; equal versions
    // give false.
    void versions_data()
    {
        QTest::addColumn<QString>("install");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("newer");
        QTest::newRow("minor step") << "v1.3.0"
                                    << "v1.2.3" << true;
        QTest::newRow("minor step, high patch") << "v1.3.0"
                                                << "v1.2.9" << true;
        // The second parts decide: 2 is less than 10, so the install is older. Compared as text,
        // "2" would sort after "10" and give the wrong answer.
        QTest::newRow("numeric not textual") << "v1.2.3"
                                             << "v1.10.0" << false;
        QTest::newRow("ten above nine") << "v1.10.0"
                                        << "v1.9.0" << true;
        QTest::newRow("equal") << "v1.2.3"
                               << "v1.2.3" << false;
        // With the first three parts equal, the extra fourth part makes the longer version the
        // larger one.
        QTest::newRow("more parts, larger") << "v1.2.3.1"
                                            << "v1.2.3" << true;
        // The third parts, 3 against 4, decide before the extra part is looked at.
        QTest::newRow("more parts, smaller") << "v1.2.3.1"
                                             << "v1.2.4" << false;
        QTest::newRow("fewer parts") << "v1.3"
                                     << "v1.2.9" << true;
        QTest::newRow("older") << "v1.0.0"
                               << "v1.0.1" << false;
        QTest::newRow("without letter vs with") << "1.3.0"
                                                << "v1.2.0" << true;
        QTest::newRow("without letter, older") << "1.0.0"
                                               << "v1.0.0" << false;
        // Reads as 1.0.1 against 1.0.0: the unreadable middle part ties with 0 and the last part
        // decides.
        QTest::newRow("text part counts as zero") << "v1.x.1"
                                                  << "v1.0.0" << true;
    }
    void versions()
    {
        QFETCH(QString, install);
        QFETCH(QString, user);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(install, user), newer);
    }

    // Neither a user file nor a backup exists here, so the results come from the seeds alone.
    void firstStartCopiesTheSeeds()
    {
        QVERIFY(installSettingsFile(m_paths, "v1.3.0"));
        QVERIFY(installDatabase(m_paths));
        QSettings user(m_paths.userSettings, QSettings::IniFormat);
        QCOMPARE(user.value("function-customize/version").toString(), QStringLiteral("v1.3.0"));
        QVERIFY(QFileInfo(m_paths.userDatabase).isWritable());
        // The owner bit is checked as well because isWritable asks about the current process, and
        // for root that is true even on a read-only file.
        QVERIFY(QFileInfo(m_paths.userDatabase).permissions().testFlag(QFileDevice::WriteOwner));
        QCOMPARE(rows(m_paths.userDatabase, "SELECT count(*) FROM TUser").value(0).value(0).toInt(), 0);
    }

    void missingSeedsFail()
    {
        QFile::remove(m_paths.seedSettings);
        QVERIFY(!installSettingsFile(m_paths, "v1.3.0"));
        // Windows refuses to delete a read-only file, so the write permission comes back before
        // the removal.
        QFile::setPermissions(m_paths.seedDatabase, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(m_paths.seedDatabase);
        QVERIFY(!installDatabase(m_paths));
        // A failed install must leave no file behind: a later start would take it for the user's
        // own database, which is left untouched.
        QVERIFY(!QFileInfo::exists(m_paths.userDatabase));
    }

    // Going from v1.2.3 to v1.3.0, a key that the seed defines takes the seed's value, so
    // AlarmPopup turns from true to false. LanguageCurrent is the exception and keeps the user's
    // 4. Keys unknown to the seed, such as gen/autolive, survive.
    void upgradeKeepsTheUsersSettings()
    {
        QDir().mkpath(QFileInfo(m_paths.userSettings).absolutePath());
        writeIni(m_paths.userSettings, {{"function-customize/version", "v1.2.3"},
                                        {"function-customize/AlarmPopup", true},
                                        {"function-customize/LanguageCurrent", 4},
                                        {"gen/autolive", true},
                                        {"file/video", "/my/videos"}});
        QVERIFY(installSettingsFile(m_paths, "v1.3.0"));
        QSettings user(m_paths.userSettings, QSettings::IniFormat);
        QCOMPARE(user.value("function-customize/version").toString(), QStringLiteral("v1.3.0"));
        QCOMPARE(user.value("function-customize/AlarmPopup").toBool(), false);
        QCOMPARE(user.value("function-customize/LanguageCurrent").toUInt(), 4u);
        QCOMPARE(user.value("gen/autolive").toBool(), true);
        QCOMPARE(user.value("file/video").toString(), QStringLiteral("/my/videos"));
        // No ".previous" file may remain beside the settings after a successful upgrade.
        QVERIFY(!QFileInfo::exists(m_paths.userSettings + ".previous"));
    }

    // 1.10.0 is above 1.3.0, so no upgrade takes place.
    void newerUserFileIsLeftAlone()
    {
        QDir().mkpath(QFileInfo(m_paths.userSettings).absolutePath());
        writeIni(m_paths.userSettings, {{"function-customize/version", "v1.10.0"}, {"gen/autolive", true}});
        QVERIFY(installSettingsFile(m_paths, "v1.3.0"));
        QSettings user(m_paths.userSettings, QSettings::IniFormat);
        QCOMPARE(user.value("function-customize/version").toString(), QStringLiteral("v1.10.0"));
        // The seed has LanguageMask and the user file does not, so its absence shows that nothing
        // was merged in.
        QVERIFY(!user.contains("function-customize/LanguageMask"));
    }

    void settingsBackupMerge_data()
    {
        QTest::addColumn<uint>("backupLanguage");
        QTest::addColumn<uint>("expectedLanguage");
        // The seed's LanguageMask is 5, which is 4 + 1. The bit 4 is in it, so the backup's
        // language is taken; the bit 2 is not, so the seed's language 1 stays in the next row.
        QTest::newRow("offered language returns") << 4u << 4u;
        QTest::newRow("language not offered stays") << 2u << 1u;
    }
    // There is no user file, so the backup is merged over a fresh seed copy under the same
    // precedence as an upgrade.
    void settingsBackupMerge()
    {
        QFETCH(uint, backupLanguage);
        QFETCH(uint, expectedLanguage);
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.ini";
        writeIni(backup, {{"function-customize/LanguageCurrent", backupLanguage},
                          {"function-customize/AlarmPopup", true},
                          {"gen/substream", true},
                          {"hotkey/LockScreen", 12}});
        QVERIFY(installSettingsFile(m_paths, "v1.3.0"));
        QSettings user(m_paths.userSettings, QSettings::IniFormat);
        QCOMPARE(user.value("function-customize/LanguageCurrent").toUInt(), expectedLanguage);
        QCOMPARE(user.value("function-customize/AlarmPopup").toBool(), false);  // defined by the seed
        QCOMPARE(user.value("gen/substream").toBool(), true);
        QCOMPARE(user.value("hotkey/LockScreen").toInt(), 12);
        // Unlike a database backup, a settings backup is removed once it has been merged.
        QVERIFY(!QFileInfo::exists(backup));
    }

    void databaseBackupMerge()
    {
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.db";
        // The length is given because the data holds a zero byte: taken as a C string it would end
        // after four bytes, and the test would not notice a blob cut off there.
        const QByteArray picture("\x89PNG\0\x01\x02\xff", 8);
        // Besides plain rows, the backup holds a quote inside a name, a NULL name, a NULL port, a
        // set-aside table and a record table the seed lacks.
        QVERIFY(runSql(backup,
                       kSchema + QStringList{"CREATE TABLE TUserOld(ID INTEGER, Name TEXT)",
                                             "CREATE TABLE TRecord_20240101(ID INTEGER)",
                                             "INSERT INTO TUser VALUES(1, 'O''Brien', 'x')",
                                             "INSERT INTO TUser VALUES(2, NULL, 'y')",
                                             "INSERT INTO TUserOld VALUES(5, 'old')",
                                             "INSERT INTO TRecord_20240101 VALUES(7)",
                                             "INSERT INTO TDevice VALUES(3, 'cam', ?, NULL)"},
                       {picture}));
        QVERIFY(installDatabase(m_paths));
        const auto users = rows(m_paths.userDatabase, "SELECT ID, Name FROM TUser ORDER BY ID");
        QCOMPARE(users.size(), 2);
        QCOMPARE(users.at(0).at(1).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(users.at(1).at(1).toString(), QString(""));
        const auto devices = rows(m_paths.userDatabase, "SELECT Picture, Port FROM TDevice");
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.at(0).at(0).toByteArray(), picture);
        // Port was NULL in the backup; toLongLong gives 0 for NULL and for a stored 0 alike.
        QCOMPARE(devices.at(0).at(1).toLongLong(), 0);
        // The merge fills tables the seed already has and does not create others.
        QVERIFY(rows(m_paths.userDatabase, "SELECT name FROM sqlite_master WHERE name LIKE 'TRecord%'")
                    .isEmpty());
        QVERIFY(QFileInfo::exists(backup));  // a merged backup stays in the backup folder
    }

    // Only tables set aside by an earlier installation (the word "old" in the name) stay behind; a
    // name that merely contains the letters is an ordinary table. Each table exists on both sides.
    void setAsideTablesAreSkipped_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("copied");
        QTest::newRow("suffix") << "TUserOld" << false;
        QTest::newRow("upper case after underscore") << "TDevice_OLD" << false;
        QTest::newRow("prefix") << "old_TGroup" << false;
        QTest::newRow("word with digits") << "TView_old2" << false;
        QTest::newRow("inside a word") << "THoldPlan" << true;
        QTest::newRow("inside a lower-case word") << "TFolder" << true;
        QTest::newRow("ordinary") << "TDevice" << true;
    }
    void setAsideTablesAreSkipped()
    {
        QFETCH(QString, table);
        QFETCH(bool, copied);
        // IF NOT EXISTS is needed for the TDevice row, whose table the seed already holds with
        // four columns. The backup then has a TDevice with ID alone, which still merges.
        const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1(ID INTEGER)").arg(table);
        QFile::setPermissions(m_paths.seedDatabase, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(runSql(m_paths.seedDatabase, {create}));
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.db";
        QVERIFY(runSql(backup, {create, QStringLiteral("INSERT INTO %1(ID) VALUES(4)").arg(table)}));
        QVERIFY(installDatabase(m_paths));
        const auto found = rows(m_paths.userDatabase, QStringLiteral("SELECT ID FROM %1").arg(table));
        QCOMPARE(found.size(), copied ? 1 : 0);
    }

    // A backup whose rows meet installed rows of the same key, or whose tables do not all fit the
    // new layout: what fits is merged, the backed-up row wins over the installed one, a table that
    // does not fit stays as installed, and the backup stays in its folder, told to the person.
    void mergeKeepsWhatFitsAndTheBackup_data()
    {
        // backupSchema holds the statements that build the backup, rows included. users lists the
        // expected names in ID order, devices the expected row count, and notMerged the tables
        // that must be reported.
        QTest::addColumn<QStringList>("backupSchema");
        QTest::addColumn<QStringList>("seedRows");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QStringList>("notMerged");
        // ID 1 exists on both sides and the backup's "a" replaces "seed"; ID 2 is simply added.
        QTest::newRow("row meets a seed row")
            << QStringList{kSchema.at(0), kSchema.at(1), "INSERT INTO TUser VALUES(1, 'a', 'b')",
                           "INSERT INTO TUser VALUES(2, 'c', 'd')",
                           "INSERT INTO TDevice VALUES(5, 'cam', '', 0)"}
            << QStringList{"INSERT INTO TUser VALUES(1, 'seed', 'z')"} << QStringList{"a", "c"} << 1
            << QStringList{};
        // Extra has no place to go, so TUser as a whole stays as installed and is reported, while
        // TDevice is still merged.
        QTest::newRow("column the new schema lacks")
            << QStringList{"CREATE TABLE TUser(ID INTEGER PRIMARY KEY, Name TEXT, Password TEXT, Extra TEXT)",
                           kSchema.at(1), "INSERT INTO TUser VALUES(1, 'a', 'b', 'c')",
                           "INSERT INTO TDevice VALUES(5, 'cam', '', 0)"}
            << QStringList{"INSERT INTO TUser VALUES(1, 'seed', 'z')"} << QStringList{"seed"} << 1
            << QStringList{"TUser"};
        QTest::newRow("column the new schema added")
            << QStringList{"CREATE TABLE TUser(ID INTEGER PRIMARY KEY, Name TEXT)", kSchema.at(1),
                           "INSERT INTO TUser VALUES(1, 'a')", "INSERT INTO TDevice VALUES(5, 'cam', '', 0)"}
            << QStringList{"INSERT INTO TUser VALUES(1, 'seed', 'z')"} << QStringList{"a"} << 1
            << QStringList{};
        // Values must be matched by column name, since by position "a" would land in ID. The IDs
        // are 4 for "a" and 2 for "c", hence the expected order c, a.
        QTest::newRow("columns in another order")
            << QStringList{"CREATE TABLE TUser(Name TEXT, Password TEXT, ID INTEGER PRIMARY KEY)",
                           kSchema.at(1), "INSERT INTO TUser VALUES('a', 'b', 4)",
                           "INSERT INTO TUser VALUES('c', 'd', 2)"}
            << QStringList{} << QStringList{"c", "a"} << 0 << QStringList{};
        // '5' converts to the integer key 5 but 'x' cannot. The one refused row undoes its whole
        // table, so the expected count is 0 and not 1.
        QTest::newRow("row the new schema refuses")
            << QStringList{kSchema.at(0),
                           "CREATE TABLE TDevice(ID TEXT, Name TEXT, Picture BLOB, Port INTEGER)",
                           "INSERT INTO TUser VALUES(3, 'a', 'b')",
                           "INSERT INTO TDevice VALUES('5', 'cam', '', 0)",
                           "INSERT INTO TDevice VALUES('x', 'second', '', 0)"}
            << QStringList{} << QStringList{"a"} << 0 << QStringList{"TDevice"};
    }
    void mergeKeepsWhatFitsAndTheBackup()
    {
        QFETCH(QStringList, backupSchema);
        QFETCH(QStringList, seedRows);
        QFETCH(QStringList, users);
        QFETCH(int, devices);
        QFETCH(QStringList, notMerged);
        QFile::setPermissions(m_paths.seedDatabase, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(runSql(m_paths.seedDatabase, seedRows));
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.db";
        QVERIFY(runSql(backup, backupSchema));
        BackupMergeResult merge;
        QVERIFY(installDatabase(m_paths, &merge));
        QStringList names;
        for (const QVariantList &row : rows(m_paths.userDatabase, "SELECT Name FROM TUser ORDER BY ID"))
            names << row.at(0).toString();
        QCOMPARE(names, users);
        QCOMPARE(rows(m_paths.userDatabase, "SELECT count(*) FROM TDevice").value(0).value(0).toInt(),
                 devices);
        QVERIFY(QFileInfo::exists(backup));
        QVERIFY(merge.readable);
        QCOMPARE(merge.tablesNotMerged, notMerged);
        const QString notice = backupMergeNotice(merge);
        // The person is told something exactly when a table was left out; a full merge gives an
        // empty notice.
        QCOMPARE(notice.isEmpty(), notMerged.isEmpty());
        for (const QString &table : notMerged)
            QVERIFY2(notice.contains(table), qPrintable(notice));
        if (!notMerged.isEmpty())
            QVERIFY2(notice.contains(QDir::toNativeSeparators(backup)), qPrintable(notice));
    }

    // The database the installation ships seeds the device tree's root group, which every earlier
    // installation's database holds too: the user's groups and the root's name come back.
    void shippedSeedMergesAnEarlierInstallationsGroups()
    {
        if (qEnvironmentVariableIsEmpty("KX_BUILD_DIR"))
            QSKIP("run through ctest, which names the build folder");
        m_paths.seedDatabase = qEnvironmentVariable("KX_BUILD_DIR") + "/stage/default.db";
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.db";
        // Starting the backup as a copy of the seed guarantees that the root group, ID 1, exists
        // on both sides and collides in the merge.
        QVERIFY(QFile::copy(m_paths.seedDatabase, backup));
        // QFile::copy carries the permissions over, so a read-only seed would make a read-only
        // backup.
        QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(runSql(backup, {"UPDATE TGroup SET Name = 'Head office' WHERE ID = 1",
                                "INSERT INTO TGroup (ID, Name, parentID) VALUES (2, 'Gate', 1)"}));
        BackupMergeResult merge;
        QVERIFY(installDatabase(m_paths, &merge));
        QVERIFY(merge.complete());
        const auto groups = rows(m_paths.userDatabase, "SELECT ID, Name, parentID FROM TGroup ORDER BY ID");
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).at(1).toString(), QStringLiteral("Head office"));
        QCOMPARE(groups.at(1).at(1).toString(), QStringLiteral("Gate"));
        // The user's group must still hang below the root, so the parent link is checked along
        // with the names.
        QCOMPARE(groups.at(1).at(2).toInt(), 1);
        QVERIFY(QFileInfo::exists(backup));
    }

    void unreadableBackupIsKeptAndTold()
    {
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.db";
        QFile f(backup);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These bytes lack the header of an SQLite file, so reading it as a database fails.
        f.write(QByteArray(4096, 'z'));
        f.close();
        BackupMergeResult merge;
        // An unreadable backup does not fail the installation; it is reported through
        // merge.readable and the notice.
        QVERIFY(installDatabase(m_paths, &merge));
        QVERIFY(!merge.readable);
        QVERIFY(QFileInfo::exists(backup));
        QVERIFY2(backupMergeNotice(merge).contains(QDir::toNativeSeparators(backup)),
                 qPrintable(backupMergeNotice(merge)));
    }

    // Same damaged backup, but called without a result object, which is optional; the user still
    // gets a usable database with the seed's tables.
    void unreadableBackupLeavesASeedCopy()
    {
        QDir().mkpath(m_paths.backupFolder);
        const QString backup = m_paths.backupFolder + "/app.db";
        QFile f(backup);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
        f.close();
        QVERIFY(installDatabase(m_paths));
        QCOMPARE(rows(m_paths.userDatabase, "SELECT count(*) FROM TUser").value(0).value(0).toInt(), 0);
    }

    void existingDatabaseIsNotTouched()
    {
        QDir().mkpath(QFileInfo(m_paths.userDatabase).absolutePath());
        // This database has no TDevice and one row of its own, so copying the seed over it would
        // lose "mine".
        QVERIFY(runSql(m_paths.userDatabase, {kSchema.at(0), "INSERT INTO TUser VALUES(9, 'mine', 'p')"}));
        QVERIFY(installDatabase(m_paths));
        QCOMPARE(rows(m_paths.userDatabase, "SELECT Name FROM TUser").value(0).value(0).toString(),
                 QStringLiteral("mine"));
    }
};

KX_TEST(TstAppInstall)
#include "tst_app_install.moc"
