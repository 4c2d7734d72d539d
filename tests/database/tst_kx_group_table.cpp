/*
 * Exercises the group and channel tables against a temporary store that is rebuilt for every test.
 * Rows go in through the table calls or plain SQL, and the stored result is read back with SQL
 * through the same store. Some calls return their outcome directly, while the others report it to
 * an EventSink, so a test must wait on the sink before it reads the result or the map the call
 * fills. Refusals by the database are staged with triggers that abort a chosen statement.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/kx_equipment_table.h"
#include "database/kx_group_table.h"

#include <memory>

class TstKxGroupTable : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;

    // addGroup of the table writes the new row's ID into the record, and that ID is handed back
    // here. A failed insert gives -1, which no check for a positive ID accepts.
    qint64 addGroup(const QString &name, qint64 parent)
    {
        KXGroupRecord group;
        group.name = name;
        group.parentId = parent;
        return kxgroupTable().addGroup(group) ? group.id : -1;
    }
    qint64 addChannel(const QString &name, qint64 group, qint64 device, qint64 no)
    {
        KXGroupChannelRecord channel;
        channel.name = name;
        channel.groupId = group;
        channel.deviceId = device;
        channel.no = no;
        // Stream type 1 and reserve2 7 are the same for every channel made here; the tests that
        // read a channel back expect exactly these values, for example the ending "|1|7".
        channel.streamType = 1;
        channel.reserve2 = 7;
        return kxgroupChTable().addChannel(channel) ? channel.id : -1;
    }
    // A rights row of the user on the channel.
    bool grantRight(qint64 user, qint64 channel)
    {
        // The row is written with plain SQL, past the table classes. Both values are numbers, so
        // splicing them into the text needs no quoting.
        return m_store->exec({QString("INSERT INTO TChannelRight(UserID, GroupChannelID) VALUES(%1, %2)")
                                  .arg(user)
                                  .arg(channel)});
    }

private slots:
    void init()
    {
        m_store.reset(new storetest::TempStore);
        // When a check fails in init, Qt Test does not run the test function, so the tests can
        // rely on an open store.
        QVERIFY(m_store->ok);
    }
    // Dropping the store after each test also drops the triggers and rows it added, so a refusal
    // staged in one test cannot reach the next.
    void cleanup() { m_store.reset(); }

    // The shipped database holds the top group; names with quotes are stored as typed.
    void namesAreBoundNotSpliced()
    {
        // Joining the columns with || checks a row in one comparison. A NULL in any column makes
        // the whole value NULL, so it also fails when a column was left unset.
        QCOMPARE(m_store->value("SELECT Name || '|' || parentID FROM TGroup WHERE ID = 1").toString(),
                 QString("Device Tree|0"));
        const QString name = "Lobby'); DROP TABLE TGroup; --";
        const qint64 id = addGroup(name, 1);
        // ID 1 belongs to the top group, so an added group has to get a higher one.
        QVERIFY(id > 1);
        const qint64 channel = addChannel("Cam 'A'", id, 5, 0);
        QVERIFY(channel > 0);
        QCOMPARE(m_store->value(QString("SELECT Name FROM TGroup WHERE ID = %1").arg(id)).toString(), name);
        QCOMPARE(
            m_store
                ->value(QString("SELECT Name || '|' || GroupID || '|' || DeviceID || '|' || NO || '|' || "
                                "StreamType || '|' || Reserve2 FROM TGroupChannel WHERE ID = %1")
                            .arg(channel))
                .toString(),
            QString("Cam 'A'|%1|5|0|1|7").arg(id));
    }

    void loadAllAndSubtree()
    {
        // The tree is 1 > a > b > c, with other as a second child of 1. Three levels below the top
        // show that the subtree load goes deeper than direct children.
        const qint64 a = addGroup("A", 1);
        const qint64 b = addGroup("B", a);
        const qint64 c = addGroup("C", b);
        const qint64 other = addGroup("Other", 1);
        storetest::EventSink sink;
        auto all = std::make_shared<GroupRecordMap>();
        // A root of 0 asks for every group; any other value asks for that group and all below it.
        kxgroupTable().loadGroups(all, &sink, 0);
        QVERIFY(sink.waitResults(1));
        QCOMPARE(sink.results.at(0).type, int(KxEventType::GroupTable));
        // The op number tells the kinds of change apart: a load reports 3 here, while the channel
        // calls further down report 4 for adding, 2 for deleting and 1 for updating.
        QCOMPARE(sink.results.at(0).op, 3);
        // Five is the top group of the shipped database plus the four added above.
        QCOMPARE(all->size(), 5);
        QCOMPARE(all->value(c).parentId, b);

        auto subtree = std::make_shared<GroupRecordMap>();
        kxgroupTable().loadGroups(subtree, &sink, a);
        // The sink keeps its earlier results, so the count to wait for grows with each call: 2 for
        // this load and 3 for the next one.
        QVERIFY(sink.waitResults(2));
        QCOMPARE(subtree->keys(), (QList<qint64>{a, b, c}));

        // Moving a group carries its subtree along.
        KXGroupRecord moved{b, "B", other};
        QVERIFY(kxgroupTable().updateGroup(moved));
        auto underOther = std::make_shared<GroupRecordMap>();
        kxgroupTable().loadGroups(underOther, &sink, other);
        QVERIFY(sink.waitResults(3));
        // The subtree includes its own root. The lists are compared in order, and other comes last
        // because it was added after b and c.
        QCOMPARE(underOther->keys(), (QList<qint64>{b, c, other}));
    }

    // A damaged table where two groups are each other's parent: the subtree load still ends.
    void subtreeOfALoopEnds()
    {
        const qint64 a = addGroup("A", 1);
        const qint64 b = addGroup("B", a);
        // Group a was created under 1 and now goes under its own child, so following parents runs
        // a, b, a without ever reaching the top.
        QVERIFY(kxgroupTable().updateGroup(KXGroupRecord{a, "A", b}));
        storetest::EventSink sink;
        auto subtree = std::make_shared<GroupRecordMap>();
        kxgroupTable().loadGroups(subtree, &sink, a);
        QVERIFY(sink.waitResults(1));
        QVERIFY(sink.results.at(0).success);
        // Each group of the loop is found once, and the top group is not part of the result
        // because neither of them hangs below it any more.
        QCOMPARE(subtree->keys(), (QList<qint64>{a, b}));
    }

    // A database of an older version kept a full path in every row through triggers; the upgrade
    // drops them (twice is harmless) and the rows and subtrees stay as they were.
    void upgradeDropsThePathTriggers()
    {
        // The insert trigger builds a path from the parent's path, the new ID and a slash. The top
        // group's path is empty but not NULL, so COALESCE keeps it instead of using '/': a group
        // with ID 2 under it gets "2/", without a leading slash.
        QVERIFY(m_store->exec(
            {"CREATE INDEX TGroupPath ON TGroup (Path)",
             "CREATE TRIGGER TGroupPathInsert AFTER INSERT ON TGroup BEGIN UPDATE TGroup SET Path = "
             "COALESCE((SELECT Path FROM TGroup WHERE ID = NEW.parentID AND ID <> NEW.ID), '/') || NEW.ID "
             "|| '/' WHERE ID = NEW.ID; END",
             "CREATE TRIGGER TGroupPathMove AFTER UPDATE OF parentID ON TGroup BEGIN UPDATE TGroup SET "
             "Path = '' WHERE ID = NEW.ID; END",
             "DROP INDEX TGroupParent"}));
        const qint64 a = addGroup("A", 1);
        // This proves that the trigger works before the upgrade; without it, the later check that
        // paths are no longer written could pass for the wrong reason.
        QCOMPARE(m_store->value(QString("SELECT Path FROM TGroup WHERE ID = %1").arg(a)).toString(),
                 QString("%1/").arg(a));
        // The second run meets a table that has already been upgraded, with no path triggers or
        // path index left to drop.
        for (int run = 0; run < 2; ++run) {
            DataBaseWrap::instance()->sendCallback(
                [](QSqlQuery *query, bool) { kxgroupTable::upgradeSchema(query); });
        }
        // One name remains: the path index and both triggers are gone, and the parent index
        // dropped in the setup is back. The inner ORDER BY keeps the joined list stable should
        // there be several names.
        QCOMPARE(m_store
                     ->value("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE "
                             "tbl_name = 'TGroup' AND type IN ('index', 'trigger') ORDER BY name)")
                     .toString(),
                 QString("TGroupParent"));
        // This group is added after the upgrade. Had the insert trigger survived, its path would
        // continue that of a, such as "2/3/"; the expected text ends in an empty path instead.
        const qint64 b = addGroup("B", a);
        QCOMPARE(
            m_store
                ->value(
                    QString("SELECT Name || '|' || parentID || '|' || Path FROM TGroup WHERE ID = %1").arg(b))
                .toString(),
            QString("B|%1|").arg(a));
        storetest::EventSink sink;
        auto subtree = std::make_shared<GroupRecordMap>();
        // Group a still carries its old path and b has none, yet both are found, so the subtree
        // has to come from parentID.
        kxgroupTable().loadGroups(subtree, &sink, a);
        QVERIFY(sink.waitResults(1));
        QCOMPARE(subtree->keys(), (QList<qint64>{a, b}));
    }

    void addChannelsReportsEachInsert()
    {
        const qint64 group = addGroup("G", 1);
        // The list is shared with the call, which writes the new IDs into its records; they are
        // read only after the sink has reported.
        auto channels = std::make_shared<QList<KXGroupChannelRecord>>();
        for (int i = 0; i < 3; ++i) {
            KXGroupChannelRecord channel;
            channel.name = QString("c%1").arg(i);
            channel.groupId = group;
            channel.deviceId = 9;
            channel.no = i;
            *channels << channel;
        }
        // The second insert is refused by the database; its record keeps the ID it had.
        (*channels)[1].id = 55;
        // RAISE(ABORT) fails the single insert whose name is 'c1' and leaves the other inserts of
        // the batch alone.
        QVERIFY(
            m_store->exec({"CREATE TRIGGER refuseC1 BEFORE INSERT ON TGroupChannel WHEN NEW.Name = 'c1' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"}));
        storetest::EventSink sink;
        kxgroupChTable().addChannels(channels, &sink);
        QVERIFY(sink.waitResults(1));
        QCOMPARE(sink.results.at(0).op, 4);
        // One refused insert makes the result of the whole batch false, but it does not stop the
        // batch: the third record still gets its ID.
        QCOMPARE(sink.results.at(0).success, false);
        QVERIFY(channels->at(0).id > 0);
        QCOMPARE(channels->at(1).id, qint64(55));
        QVERIFY(channels->at(2).id > 0);
    }

    // Every road that deletes a channel takes the users' rights rows on it along, and leaves the rows
    // of the other channels.
    void aDeletedChannelTakesItsRightsRows_data()
    {
        // The number picks the branch of the switch in the test, so a new row here needs a case of
        // its own; any number without one falls into the device branch.
        QTest::addColumn<int>("road");
        QTest::newRow("one channel") << 0;
        QTest::newRow("a batch of channels") << 1;
        QTest::newRow("channels on the connection") << 2;
        QTest::newRow("a deleted device") << 3;
    }
    void aDeletedChannelTakesItsRightsRows()
    {
        QFETCH(int, road);
        // The two channels sit on different devices, 5 and 6, so deleting device 5 must leave the
        // second one untouched.
        const qint64 gone = addChannel("gone", 1, 5, 0);
        const qint64 kept = addChannel("kept", 1, 6, 0);
        QVERIFY(gone > 0 && kept > 0);
        // Two users on two channels give four rights rows, of which the two on the kept channel
        // must survive.
        for (qint64 user : {2, 3})
            for (qint64 channel : {gone, kept})
                QVERIFY(grantRight(user, channel));
        storetest::EventSink sink;
        switch (road) {
            case 0:
                QVERIFY(kxgroupChTable().deleteChannel(gone));
                break;
            case 1:
                kxgroupChTable().deleteChannels({gone}, &sink);
                QVERIFY(sink.waitResults(1));
                QVERIFY(sink.results.at(0).success);
                break;
            case 2: {
                bool ok = false;
                // deleteChannelsOn works on the connection of a transaction that its caller has
                // opened. The flag is captured by reference and read right after, which relies on
                // sendCallback returning only once the callback has run. The counts below require
                // the deletion to stand after the transaction has gone out of scope.
                m_store->wrap->sendCallback([&ok, gone](QSqlQuery *, bool) {
                    DataBaseTransaction transaction;
                    ok = kxgroupChTable::deleteChannelsOn({gone}, &transaction.dataBase());
                });
                QVERIFY(ok);
                break;
            }
            default:
                KXEquipmentTable().deleteDevices({}, {5}, {gone}, &sink);
                QVERIFY(sink.waitResults(1));
                QVERIFY(sink.results.at(0).success);
        }
        const QString rows("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID = %1");
        QCOMPARE(
            m_store->value(QString("SELECT COUNT(*) FROM TGroupChannel WHERE ID = %1").arg(gone)).toInt(), 0);
        QCOMPARE(m_store->value(rows.arg(gone)).toInt(), 0);
        // Two rows are left, one each for users 2 and 3.
        QCOMPARE(m_store->value(rows.arg(kept)).toInt(), 2);
    }

    // A statement of a change of several rows that the database refuses leaves none of the change:
    // neither the channels' rows nor their users' rights rows, and the caller learns of the failure.
    void aRefusedStatementLeavesNoHalfChange_data()
    {
        QTest::addColumn<int>("road");
        QTest::newRow("one channel deleted") << 0;
        QTest::newRow("a batch of channels deleted") << 1;
        QTest::newRow("a batch of channels renamed") << 2;
    }
    void aRefusedStatementLeavesNoHalfChange()
    {
        QFETCH(int, road);
        const qint64 first = addChannel("first", 1, 5, 0);
        const qint64 second = addChannel("second", 1, 5, 1);
        QVERIFY(first > 0 && second > 0);
        // User 2 gets one row on each channel, so the count at the end must still be 2 on every
        // road.
        for (qint64 channel : {first, second})
            QVERIFY(grantRight(2, channel));
        // The channel's own row goes first, its rights rows after; the second channel's row is refused.
        QVERIFY(m_store->exec(
            {QString("CREATE TRIGGER keepSecond BEFORE DELETE ON TGroupChannel WHEN OLD.ID = %1 BEGIN "
                     "SELECT RAISE(ABORT, 'kept'); END")
                 .arg(second),
             QString("CREATE TRIGGER keepSecondName BEFORE UPDATE OF Name ON TGroupChannel WHEN OLD.ID = %1 "
                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                 .arg(second)}));
        storetest::EventSink sink;
        switch (road) {
            case 0:
                QVERIFY(!kxgroupChTable().deleteChannel(second));
                break;
            case 1:
                // The first channel can be deleted, the second cannot. The batch has to report
                // failure and also bring back the first channel with its rights row.
                kxgroupChTable().deleteChannels({first, second}, &sink);
                QVERIFY(sink.waitResults(1));
                QCOMPARE(sink.results.at(0).op, 2);
                QCOMPARE(sink.results.at(0).success, false);
                break;
            // Apart from the name, each record repeats what addChannel stored, so the name is the
            // only difference. The first rename would succeed on its own and must be undone when
            // the second is refused.
            default: {
                QList<KXGroupChannelRecord> renamed;
                for (qint64 id : {first, second}) {
                    KXGroupChannelRecord channel;
                    channel.id = id;
                    channel.name = QString("renamed %1").arg(id);
                    channel.groupId = 1;
                    channel.deviceId = 5;
                    channel.no = id == first ? 0 : 1;
                    channel.streamType = 1;
                    channel.reserve2 = 7;
                    renamed << channel;
                }
                kxgroupChTable().updateChannels(renamed, &sink);
                QVERIFY(sink.waitResults(1));
                QCOMPARE(sink.results.at(0).op, 1);
                QCOMPARE(sink.results.at(0).success, false);
            }
        }
        // A half-finished batch would show here as "second" alone after a delete, or as "renamed
        // 1,second" after a rename if the first ID is 1.
        QCOMPARE(m_store
                     ->value("SELECT group_concat(Name, ',') FROM (SELECT Name FROM TGroupChannel "
                             "WHERE DeviceID = 5 ORDER BY ID)")
                     .toString(),
                 QString("first,second"));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TChannelRight WHERE UserID = 2").toInt(), 2);
        // The transaction was ended, not left open: the next change of the tables goes through.
        QVERIFY(kxgroupChTable().deleteChannel(first));
        QCOMPARE(
            m_store->value(QString("SELECT COUNT(*) FROM TGroupChannel WHERE ID = %1").arg(first)).toInt(),
            0);
    }

    void deletesReportTheirOutcome()
    {
        storetest::EventSink sink;
        // Neither ID exists. Deleting nothing still counts as success: the result says that the
        // statements ran, not that a row was removed.
        kxgroupChTable().deleteChannels({424242, 434343}, &sink);
        QVERIFY(sink.waitResults(1));
        QCOMPARE(sink.results.at(0).op, 2);
        QCOMPARE(sink.results.at(0).success, true);

        KXGroupRecord missing{777, "nobody", 1};
        // The same holds for an update that matches no row.
        QVERIFY(kxgroupTable().updateGroup(missing));

        const qint64 group = addGroup("G", 1);
        QVERIFY(kxgroupTable().deleteGroup(group));
        QCOMPARE(m_store->value(QString("SELECT COUNT(*) FROM TGroup WHERE ID = %1").arg(group)).toInt(), 0);
        // This trigger has no WHEN, so it refuses every delete of a group, while inserts still
        // work and the next group can be added. It comes after the delete that has to succeed.
        QVERIFY(
            m_store->exec({"CREATE TRIGGER keepGroups BEFORE DELETE ON TGroup BEGIN SELECT RAISE(ABORT, "
                           "'kept'); END"}));
        const qint64 kept = addGroup("K", 1);
        QVERIFY(!kxgroupTable().deleteGroup(kept));

        // The flag starts as true so that the check below fails if the callback never runs.
        bool onThread = true;
        m_store->wrap->sendCallback([&onThread, kept](QSqlQuery *, bool) {
            DataBaseTransaction transaction;
            onThread = kxgroupTable::deleteGroupsOn({kept}, &transaction.dataBase());
        });
        QVERIFY(!onThread);
        // Without a database the call reports failure.
        QVERIFY(!kxgroupTable::deleteGroupsOn({kept}, nullptr));
    }

    void loadChannelsOneOrAll()
    {
        const qint64 group = addGroup("G", 1);
        const qint64 first = addChannel("one", group, 3, 0);
        addChannel("two", group, 3, 1);
        storetest::EventSink sink;
        auto one = std::make_shared<GroupChannelRecordMap>();
        // The last argument is the ID of one channel, and 0 loads them all, as with the groups.
        kxgroupChTable().loadChannels(one, &sink, first);
        QVERIFY(sink.waitResults(1));
        QCOMPARE(one->size(), 1);
        QCOMPARE(one->value(first).name, QString("one"));
        QCOMPARE(one->value(first).reserve2, 7);
        auto all = std::make_shared<GroupChannelRecordMap>();
        kxgroupChTable().loadChannels(all, &sink, 0);
        QVERIFY(sink.waitResults(2));
        // Only the two channels added here are found, so the shipped database brings none of its
        // own.
        QCOMPARE(all->size(), 2);
        QCOMPARE(sink.results.at(1).type, int(KxEventType::GroupChannelTable));
    }
};

KX_TEST(TstKxGroupTable)
#include "tst_kx_group_table.moc"
