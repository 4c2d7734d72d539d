#include "client_run.h"
#include "sql_test_fixture.h"

#include "emap/kx_emaps_model.h"
#include "users/kx_cms_login_tables.h"
#include "users/users_services.h"

using namespace roadtest;

// A database of an older version, opened by the client's own start-up: the group table loses the
// path triggers (which made a deep chain of groups quadratic to store) and gains the index on the
// parent, the device table gains its added column, the e-map hot spots their picture type and the
// remembered device logins their P2P identifier; the groups, devices, hot spots and remembered logins
// stay as they were and are read.
class TstDatabaseUpgradeRoad : public RoadTest {
    Q_OBJECT

private slots:
    void olderDatabaseIsUpgradedAtStartUp()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // The database as an older version left it: the path triggers and their index, no index on
        // the parent, no AnalogNum column; two groups one under the other, and a device in the lower.
        QVERIFY(sqltest::execOnOwnConnection(
            m_paths.userDatabase,
            {"DROP INDEX TGroupParent", "CREATE INDEX TGroupPath ON TGroup (Path)",
             "CREATE TRIGGER TGroupPathInsert AFTER INSERT ON TGroup BEGIN UPDATE TGroup SET Path = "
             "COALESCE((SELECT Path FROM TGroup WHERE ID = NEW.parentID AND ID <> NEW.ID), '/') || NEW.ID || "
             "'/' WHERE ID = NEW.ID; END",
             "CREATE TRIGGER TGroupPathMove AFTER UPDATE OF parentID ON TGroup WHEN OLD.parentID <> "
             "NEW.parentID BEGIN UPDATE TGroup SET Path = COALESCE((SELECT Path FROM TGroup WHERE ID = "
             "NEW.parentID AND ID <> NEW.ID), '/') || NEW.ID || '/' WHERE ID = NEW.ID; END",
             "ALTER TABLE TDevice DROP COLUMN AnalogNum", "ALTER TABLE TEmapObject DROP COLUMN picType",
             "ALTER TABLE TDevForCMSLogin DROP COLUMN newP2PID",
             "INSERT INTO TEmap (ID, Name, Path) VALUES (3, 'Ground floor', '')",
             "INSERT INTO TEmapObject (Type, EmapID, ChannelID, Name) VALUES (0, 3, 42, 'Gate camera')",
             "INSERT INTO TDevForCMSLogin (IP, Port, User) VALUES ('10.9.0.2', 9000, 'admin')",
             "INSERT INTO TGroup (ID, Name, parentID) VALUES (5, 'Lobby', 1)",
             "INSERT INTO TGroup (ID, Name, parentID) VALUES (6, 'Yard', 5)",
             "INSERT INTO TDevice (Name, Address, Port, GroupID) VALUES ('Yard recorder', '10.9.0.1', 9000, "
             "6)"}));
        QCOMPARE(
            sqltest::committedValue(m_paths.userDatabase, "SELECT Path FROM TGroup WHERE ID = 6").toString(),
            QString("5/6/"));
        answerWizardAndLogin();

        QString shownParent;
        QString shownDevice;
        QList<int> mapsOfGate;
        bool rememberedLogin = false;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            kxTreeModel *tree = kxTreeModel::instance();
            kxGroupData *yard = tree ? tree->groupById(6) : nullptr;
            if (yard && yard->parentItem())
                shownParent = yard->parentItem()->name();
            if (DeviceIteminfo *device = deviceNamed(QStringLiteral("Yard recorder")))
                shownDevice = QString::number(device->GroupID);
            if (auto *maps = Model_ServiceLocator::service<KXEMapsModel>())
                mapsOfGate = maps->mapsOfChannel(42);
            if (KXDevForCMSLogins *logins = usersservices::devForCMSLogins())
                rememberedLogin = logins->findByAddress(QStringLiteral("10.9.0.2"), 9000);
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        const int result = runClient();
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        // The groups are in the tree where they were, the device in its group.
        QCOMPARE(shownParent, QString("Lobby"));
        QCOMPARE(shownDevice, QString("6"));
        // The hot spot marks its channel as on its map; the remembered login is offered again.
        QCOMPARE(mapsOfGate, QList<int>{3});
        QVERIFY(rememberedLogin);
        const auto value = [this](const char *select) {
            return sqltest::committedValue(m_paths.userDatabase, QString::fromLatin1(select));
        };
        QCOMPARE(value("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE tbl_name = "
                       "'TGroup' AND type IN ('index', 'trigger') ORDER BY name)")
                     .toString(),
                 QString("TGroupParent"));
        QCOMPARE(
            value("SELECT group_concat(ID || ':' || Name || ':' || parentID) FROM TGroup WHERE ID IN (5, 6)")
                .toString(),
            QString("5:Lobby:1,6:Yard:5"));
        QCOMPARE(value("SELECT AnalogNum FROM TDevice WHERE Name = 'Yard recorder'").toInt(), 0);
        QCOMPARE(value("SELECT picType FROM TEmapObject WHERE Name = 'Gate camera'").toInt(), 0);
        QCOMPARE(value("SELECT count(*) FROM pragma_table_info('TDevForCMSLogin') WHERE name = 'newP2PID'")
                     .toInt(),
                 1);
        // A group stored after the upgrade no longer gets a path.
        QVERIFY(sqltest::execOnOwnConnection(
            m_paths.userDatabase, {"INSERT INTO TGroup (ID, Name, parentID) VALUES (7, 'Gate', 5)"}));
        QCOMPARE(value("SELECT Path FROM TGroup WHERE ID = 7").toString(), QString());
    }
};

KX_TEST(TstDatabaseUpgradeRoad)
#include "tst_database_upgrade_road.moc"
