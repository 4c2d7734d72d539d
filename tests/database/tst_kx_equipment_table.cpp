/*
 * Drives KXEquipmentTable against a temporary store: adding, loading, updating and deleting device
 * records, and upgrading the table. Much of this work runs on the SQL thread behind DataBaseWrap
 * and reports to an EventSink with an operation number and a success flag, where 1 is an update, 2
 * a delete, 3 a load and 4 an add. A test therefore waits for the sink first and then looks at the
 * rows through m_store. init() builds a new store for each test row, so nothing carries over from
 * one to the next.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "database/kx_equipment_table.h"
#include "database/password_cipher.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Needed before QTest::addColumn and QFETCH can carry whole records. It has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(KXDeviceRecord)

namespace {

// A record with the common fields filled and no ID set. The password holds a quote, so a statement
// that pasted it in unescaped would break.
KXDeviceRecord device(const QString &name, const QString &p2p = QString(), int kind = 0)
{
    KXDeviceRecord d;
    d.name = name;
    d.address = "192.168.1.64";
    d.idType = 1;
    d.port = 8000;
    d.user = "admin";
    d.password = "S3cret'pass";
    d.channelNum = 16;
    // The cast lets a number without a known kind through, such as the 7 of the "unknown kind"
    // row.
    d.factoryType = DeviceKind(kind);
    d.encode = true;
    // A placeholder that must not survive: storing replaces it with the protocol text that belongs
    // to the kind.
    d.agreementType = "any";
    d.equipmentType = "NVR";
    d.loginType = 2;
    d.p2pId = p2p;
    d.groupId = 4;
    d.supportFaceOp = true;
    d.analogNum = 8;
    return d;
}

// Holds each COMMIT of the SQL thread's connection back a moment before it starts, as a busy machine
// may, while it lives: what is reported before the commit is read by the receiver before it is
// stored. (Held where the statement is prepared: the commit itself locks readers out.)
class SlowCommits {
public:
    // Runs in the constructor's body, when m_held and m_on already have their initial values.
    // SQLite keeps the pointer to m_held, so the object must stay where it is while the hook is
    // on.
    SlowCommits() { m_on = install(&m_held); }
    // Takes the hook off before m_held goes away, as a later commit would otherwise count into a
    // dead object.
    ~SlowCommits() { install(nullptr); }
    bool isOn() const { return m_on; }
    int held() const { return m_held; }

private:
    // SQLite calls this while it compiles a statement, and for SQLITE_TRANSACTION the first text
    // names the operation. The answer is SQLITE_OK in all cases, so statements are delayed but not
    // denied.
    static int authorize(void *held, int action, const char *what, const char *, const char *, const char *)
    {
        if (action == SQLITE_TRANSACTION && what && qstricmp(what, "COMMIT") == 0) {
            ++*static_cast<std::atomic<int> *>(held);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return SQLITE_OK;
    }
    // Sets the hook for a counter, or removes it for null. Returns false when the SQL thread has
    // no open connection, and isOn() passes that on for the test to check first.
    static bool install(std::atomic<int> *held)
    {
        bool done = false;
        // The hook has to be set on the thread that owns the connection. The lambda writes to the
        // local "done", which relies on sendCallback() returning after it has run.
        DataBaseWrap::instance()->sendCallback([&](QSqlQuery *, bool) {
            kxDataBase *db = kxDataBase::current();
            sqlite3 *connection = db ? db->sqliteConnection() : nullptr;
            if (!connection)
                return;
            sqlite3_set_authorizer(connection, held ? authorize : nullptr, held);
            done = true;
        });
        return done;
    }
    // Atomic because the SQL thread raises it while the test thread reads it through held().
    std::atomic<int> m_held{0};
    bool m_on = false;
};

// Group and channel rows of the tree, as far as these tests need them.
const QStringList kTreeTables{
    "CREATE TABLE IF NOT EXISTS TGroup (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS TGroupChannel (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL "
    "DEFAULT '', "
    "DeviceID INTEGER NOT NULL DEFAULT 0)"};

}  // namespace

class TstKxEquipmentTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_texts;
    std::unique_ptr<storetest::TempStore> m_store;

    // Returns an empty list on a timeout, a wrong operation number or a failed load, so callers
    // check the size before they take the first record. The list is shared because the SQL side
    // fills it.
    QList<KXDeviceRecord> load()
    {
        auto devices = std::make_shared<QList<KXDeviceRecord>>();
        storetest::EventSink sink;
        KXEquipmentTable().loadDevices(devices, &sink);
        if (!sink.waitResults() || sink.results.first().op != 3 || !sink.results.first().success)
            return {};
        return *devices;
    }

    // Returns the new ID, 0 when the device was refused, or -1 when no report came. The ID is
    // written back into the shared pending entry, and the two empty members mean that no group or
    // channels are inserted with it.
    qint64 storeOne(const KXDeviceRecord &record)
    {
        auto pending = std::make_shared<QVector<PendingDevice>>();
        pending->append(PendingDevice{record, {}, {}});
        storetest::EventSink sink;
        KXEquipmentTable().addDevices(pending, &sink);
        if (!sink.waitResults())
            return -1;
        return pending->first().device.id;
    }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }
    void init()
    {
        // The old store is already gone here, because cleanup() runs after a failed test too.
        // reset() alone would build the new store before dropping the old one.
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        QVERIFY(m_store->exec(kTreeTables));
    }
    void cleanup() { m_store.reset(); }

    void devicesRoundTrip_data()
    {
        QTest::addColumn<KXDeviceRecord>("written");
        QTest::addColumn<QString>("protocol");
        QTest::newRow("own kind with P2P") << device("Gate", "P2P-123'--", 0) << storetest::t(584);
        QTest::newRow("quote trick name")
            << device("x', '', 0); DROP TABLE TDevice; --") << storetest::t(584);
        QTest::newRow("Hikvision") << device("Hall", QString(), 1) << storetest::t(585);
        QTest::newRow("Dahua") << device("Yard", QString(), 2) << storetest::t(586);
        QTest::newRow("ONVIF") << device("Dock", QString(), 3) << storetest::t(587);
        // The column keeps the 7, while the protocol text falls back to the one of kind 0.
        QTest::newRow("unknown kind") << device("Odd", QString(), 7) << storetest::t(584);
        KXDeviceRecord empty = device("NoCredentials");
        empty.user.clear();
        empty.password.clear();
        QTest::newRow("empty credentials") << empty << storetest::t(584);
    }
    void devicesRoundTrip()
    {
        QFETCH(KXDeviceRecord, written);
        QFETCH(QString, protocol);
        const qint64 id = storeOne(written);
        QVERIFY(id > 0);
        const QList<KXDeviceRecord> loaded = load();
        QCOMPARE(loaded.size(), 1);
        const KXDeviceRecord &read = loaded.first();
        QCOMPARE(read.id, id);
        QCOMPARE(read.name, written.name);
        QCOMPARE(read.address, written.address);
        QCOMPARE(read.port, written.port);
        QCOMPARE(read.user, written.user);
        QCOMPARE(read.password, written.password);
        QCOMPARE(read.channelNum, written.channelNum);
        QCOMPARE(read.factoryType, written.factoryType);
        // The column keeps the kind's number (0 own, 1 Hikvision, 2 Dahua, 3 ONVIF; others as written).
        QCOMPARE(
            m_store->value(QStringLiteral("SELECT FactoryType FROM TDevice WHERE ID = %1").arg(id)).toInt(),
            int(written.factoryType));
        QCOMPARE(read.encode, true);
        // Compared with the text for the kind and not with written.agreementType, which is "any":
        // kind 1, for example, must read back as text 585.
        QCOMPARE(read.agreementType, protocol);
        QCOMPARE(read.equipmentType, written.equipmentType);
        QCOMPARE(read.loginType, written.loginType);
        QCOMPARE(read.p2pId, written.p2pId);
        QCOMPARE(read.hasP2pId, !written.p2pId.isEmpty());
        QCOMPARE(read.groupId, written.groupId);
        QCOMPARE(read.supportFaceOp, true);
        QCOMPARE(read.analogNum, written.analogNum);
        // Never stored in the plain.
        const QString stored = m_store->value("SELECT User || Password FROM TDevice").toString();
        // An empty password is let through first, because contains() is true for an empty string
        // and would fail the "empty credentials" row.
        QVERIFY(written.password.isEmpty() || !stored.contains(written.password));
    }

    void updateKeepsP2pIdWithoutOne()
    {
        KXDeviceRecord record = device("Cam", "P2P-1");
        record.id = storeOne(record);
        QVERIFY(record.id > 0);
        // An empty P2P ID in an update means "leave it": the stored P2P-1 stays while name and
        // device ID change. A new one, as P2P-2 further down, replaces it.
        record.p2pId.clear();
        record.name = "Cam 'renamed'";
        record.deviceId = "SN'01";
        // updateDevice() also writes to the record it is given: agreementType goes in as "any" and
        // comes back as the text for the kind.
        QVERIFY(KXEquipmentTable().updateDevice(record));
        QCOMPARE(record.agreementType, storetest::t(584));
        QCOMPARE(m_store->value("SELECT Name || '|' || P2PID || '|' || DeviceID FROM TDevice").toString(),
                 QString("Cam 'renamed'|P2P-1|SN'01"));
        record.p2pId = "P2P-2";
        storetest::EventSink sink;
        KXEquipmentTable().updateDeviceAsync(record, &sink);
        QVERIFY(sink.waitResults());
        QCOMPARE(sink.results.first().op, 1);
        QVERIFY(sink.results.first().success);
        QCOMPARE(m_store->value("SELECT P2PID FROM TDevice").toString(), QString("P2P-2"));
    }

    void overlongCredentialsAreRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The limit is 32 bytes, so 33 is the first length refused.
        QTest::newRow("password of 33 bytes") << "admin" << QString(33, 'p');
        QTest::newRow("user of 33 bytes") << QString(33, 'u') << "pass";
        // Bytes count, not characters: 11 characters of 3 bytes each in UTF-8 make 33, although
        // the text is far shorter than 32 characters.
        QTest::newRow("multi-byte password over 32 bytes") << "admin" << QString(11, QChar(0x4e2d));
    }
    void overlongCredentialsAreRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        KXDeviceRecord record = device("Long");
        record.user = user;
        record.password = password;
        // A refusal shows as a statement with empty text. addDevices() still reports, so
        // storeOne() gives 0 here and not -1.
        QVERIFY(KXEquipmentTable::insertSql(record).text.isEmpty());
        QCOMPARE(storeOne(record), qint64(0));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TDevice").toInt(), 0);
        // The update path needs a valid row to begin with. After the refusal the old password must
        // still be there, compared in its encrypted form.
        KXDeviceRecord stored = device("Short");
        stored.id = storeOne(stored);
        stored.user = user;
        stored.password = password;
        QVERIFY(!KXEquipmentTable().updateDevice(stored));
        QCOMPARE(m_store->value("SELECT Password FROM TDevice").toString(), encryptPassword("S3cret'pass"));
    }

    // Three devices; the second one's channels fail. Nothing of it stays, the others are complete,
    // and they are stored when the report comes, however late the commit ends.
    void failedDeviceLeavesNoOrphans()
    {
        // Switched on before the devices are handed over, so that their commits are held for 300
        // ms. A report sent ahead of the commit would then find the rows missing below.
        SlowCommits slow;
        QVERIFY(slow.isOn());
        auto pending = std::make_shared<QVector<PendingDevice>>();
        for (int i = 0; i < 3; ++i) {
            PendingDevice p;
            p.device = device(QStringLiteral("Dev%1").arg(i));
            // The index is captured by value, since the callbacks run on the SQL thread after the
            // loop has moved on.
            p.insertGroup = [i](kxDataBase &db) -> qint64 {
                if (!db.exec(
                        SqlStatement("INSERT INTO TGroup(Name) VALUES(?)", {QStringLiteral("G%1").arg(i)})))
                    return 0;
                // Has to be read right after the insert, from the same query. The ID becomes the
                // device's group, and 0 stands for failure.
                return db.query().lastInsertId().toLongLong();
            };
            // By now the record carries its new ID and group, so the order is group, device,
            // channels. For the second device the insert itself succeeds and false is returned
            // afterwards: all three rows exist and have to be taken back.
            p.insertChannels = [i](kxDataBase &db, const KXDeviceRecord &d) {
                if (!db.exec(
                        SqlStatement("INSERT INTO TGroupChannel(Name, DeviceID) VALUES('c', ?)", {d.id})))
                    return false;
                return i != 1 && d.groupId > 0;
            };
            pending->append(p);
        }
        storetest::EventSink sink;
        KXEquipmentTable().addDevices(pending, &sink);
        QVERIFY(sink.waitResults());
        QCOMPARE(sink.results.first().op, 4);
        // One failed device makes the whole report a failure, although two are stored. The IDs
        // tell which: the failed one stays at 0.
        QVERIFY(!sink.results.first().success);
        QVERIFY(pending->at(0).device.id > 0);
        QCOMPARE(pending->at(1).device.id, qint64(0));
        QVERIFY(pending->at(2).device.id > 0);
        QCOMPARE(m_store->value("SELECT group_concat(Name) FROM TDevice").toString(), QString("Dev0,Dev2"));
        QCOMPARE(m_store->value("SELECT group_concat(Name) FROM TGroup WHERE ID <> 1").toString(),
                 QString("G0,G2"));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroupChannel").toInt(), 2);
        // Counts 2 only if both stored devices point to groups that exist.
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TDevice d JOIN TGroup g ON g.ID = d.GroupID").toInt(),
                 2);
        // Proves that a commit was really held back; without it the test could pass with the
        // timing untested.
        QVERIFY(slow.held() > 0);
    }

    void deleteReportsAfterItRan_data()
    {
        QTest::addColumn<bool>("dropTable");
        QTest::addColumn<bool>("success");
        QTest::newRow("rows and a missing ID") << false << true;
        // Without its table the channel delete fails, yet the device and group rows must still be
        // gone, so a failure report does not mean that nothing was deleted.
        QTest::newRow("failing delete reports failure") << true << false;
    }
    void deleteReportsAfterItRan()
    {
        QFETCH(bool, dropTable);
        QFETCH(bool, success);
        const qint64 id = storeOne(device("Doomed"));
        QVERIFY(m_store->exec({"INSERT INTO TGroup(ID, Name) VALUES(40, 'g')",
                               "INSERT INTO TGroupChannel(ID, Name) VALUES(50, 'c')"}));
        if (dropTable)
            QVERIFY(m_store->exec({"DROP TABLE TGroupChannel"}));
        storetest::EventSink sink;
        bool goneAtEvent = false;
        // The lists are groups, devices and channels, in this order. ID 999 does not exist, and
        // naming it is no failure.
        KXEquipmentTable().deleteDevices({40}, {id, 999}, {50}, &sink);
        QVERIFY(sink.waitResults());
        // Read as soon as the report is in, since the point is that the rows are gone by then and
        // not some time later.
        goneAtEvent = m_store->value("SELECT COUNT(*) FROM TDevice").toInt() == 0;
        QCOMPARE(sink.results.first().op, 2);
        QCOMPARE(sink.results.first().success, success);
        QVERIFY(goneAtEvent);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroup WHERE ID <> 1").toInt(), 0);
    }

    // A delete of a site's devices names more rows than SQLite binds values to one statement (999 in
    // older releases, 32766 in newer ones): every row named goes, the others stay, and success is
    // reported.
    void deleteOfManyRowsGoesBeyondTheValueLimit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("limit");  // bound values per statement; 0: the library's own
        // 1500 IDs exceed 999 and 33000 exceed 32766, so neither list fits into one statement with
        // a bound value per ID.
        QTest::newRow("older limit") << 1500 << 999;
        QTest::newRow("newer limit") << 33000 << 0;
    }
    void deleteOfManyRowsGoesBeyondTheValueLimit()
    {
        QFETCH(int, count);
        QFETCH(int, limit);
        // Counts from 1 to the given number inside SQLite. With 10 added, 1500 rows get the IDs 11
        // to 1510, the same as the list built below, and the kept rows with ID 5 lie outside.
        const QString rows =
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                .arg(count);
        QVERIFY(
            m_store->exec({rows + "INSERT INTO TGroup(ID, Name) SELECT 10 + i, 'g' FROM n",
                           rows + "INSERT INTO TDevice(ID, Name) SELECT 10 + i, 'd' FROM n",
                           rows + "INSERT INTO TGroupChannel(ID, Name) SELECT 10 + i, 'c' FROM n",
                           rows + "INSERT INTO TChannelRight(UserID, GroupChannelID) SELECT 1, 10 + i FROM n",
                           "INSERT INTO TGroup(ID, Name) VALUES(5, 'kept')",
                           "INSERT INTO TDevice(ID, Name) VALUES(5, 'kept')",
                           "INSERT INTO TGroupChannel(ID, Name) VALUES(5, 'kept')",
                           "INSERT INTO TChannelRight(UserID, GroupChannelID) VALUES(1, 5)"}));
        int before = 0;
        if (limit > 0) {
            // Returns the limit that was in force, which is put back before the stored rows are
            // compared.
            before = m_store->setBoundValueLimit(limit);
            QVERIFY(before > 0);
        }
        QList<qint64> ids;
        for (int i = 1; i <= count; ++i)
            ids << 10 + i;
        storetest::EventSink sink;
        KXEquipmentTable().deleteDevices(ids, ids, ids, &sink);
        QVERIFY(sink.waitResults());
        if (limit > 0)
            m_store->setBoundValueLimit(before);
        QCOMPARE(sink.results.first().op, 2);
        QVERIFY(sink.results.first().success);
        for (const char *table : {"TGroup WHERE ID <> 1", "TDevice", "TGroupChannel"})
            QCOMPARE(m_store->value(QString("SELECT group_concat(Name) FROM ") + table).toString(),
                     QString("kept"));
        // The rights are not named in the call: they have to go along with their channels, leaving
        // the one for channel 5.
        QCOMPARE(m_store->value("SELECT group_concat(GroupChannelID) FROM TChannelRight").toString(),
                 QString("5"));
    }

    void deleteOneRunsQueuedStatementsFirst()
    {
        const qint64 id = storeOne(device("One"));
        // Posted without waiting, so the update may still be queued when the delete is asked for.
        // The delete must succeed all the same and leave no row.
        DataBaseWrap::instance()->postStatements(
            QVector<SqlStatement>{SqlStatement("UPDATE TDevice SET Name = 'queued' WHERE ID = ?", {id})});
        storetest::EventSink sink;
        KXEquipmentTable().deleteDevice(id, {}, {}, &sink);
        QVERIFY(sink.waitResults());
        QVERIFY(sink.results.first().success);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TDevice").toInt(), 0);
    }

    void upgradeAddsAnalogNumOnce()
    {
        // An older table without the AnalogNum column, holding a row that has to survive the
        // upgrade.
        QVERIFY(
            m_store->exec({"DROP TABLE TDevice", "CREATE TABLE TDevice (ID INTEGER PRIMARY KEY, Name TEXT)",
                           "INSERT INTO TDevice(Name) VALUES('old')"}));
        // The second run meets a table that already has the column, and SQLite refuses to add the
        // same column twice.
        for (int run = 0; run < 2; ++run) {
            DataBaseWrap::instance()->sendCallback(
                [](QSqlQuery *query, bool) { KXEquipmentTable::upgradeSchema(query); });
        }
        // The old row must read 0 and not NULL, which would come back as an empty string.
        QCOMPARE(m_store->value("SELECT AnalogNum FROM TDevice").toString(), QString("0"));
    }
};

KX_TEST(TstKxEquipmentTable)
#include "tst_kx_equipment_table.moc"
