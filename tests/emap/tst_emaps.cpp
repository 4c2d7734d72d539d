/*
 * These tests drive the map tables and the map model against a temporary store that is made anew
 * for each test. Rows are written through the table classes or the model and checked either by raw
 * SQL on the store or by reading them back into objects. Loads report to an EventSink, so a test
 * waits for the sink before it reads the loaded list. A model needs two results, then
 * takeFirstLoad and takeSecondLoad in that order, before its maps can be used.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "emap/kx_emap.h"
#include "emap/kx_emap_table.h"
#include "emap/kx_emaps_model.h"

#include <memory>

namespace {

// A spot sets no LinkMapID, which objectsByType expects to be stored as null. Its Type is stored
// as 0.
KXEmapObject spot(qint64 map, qint64 channel)
{
    KXEmapObject object;
    object.Type = KXEmapObject::ChannelSpot;
    object.EmapID = map;
    object.ChannelID = channel;
    object.picType = 3;
    return object;
}

// The mirror of spot: the link is set, while ChannelID and picType stay unset. Its Type is stored
// as 1.
KXEmapObject region(qint64 map, qint64 linked)
{
    KXEmapObject object;
    object.Type = KXEmapObject::MapLink;
    object.EmapID = map;
    object.LinkMapID = linked;
    return object;
}

}  // namespace

class TstEmaps : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;

    // insertMap writes the new row's ID into the object it is given, and that ID is returned. A
    // failed insert gives -1, which is why callers test for a value above 0.
    qint64 addMap(const QString &name)
    {
        KXEmap map(name, "/maps/" + name + ".png");
        return KXEmapTable().insertMap(&map) ? map.ID : -1;
    }
    // The object is taken by value, so the ID that insertObject fills in reaches the caller only
    // as the return value. A test that needs the ID in its own object calls insertObject directly.
    qint64 addObject(KXEmapObject object)
    {
        return KXEmapObjectTable().insertObject(&object) ? object.ID : -1;
    }

private slots:
    void init()
    {
        // cleanup has already released the previous store, so two stores never exist side by side.
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        // The marker is static and outlives a test. modelLoadsAndMarksChannels sets a lambda that
        // refers to its own local lists, so it must be replaced before another test loads or
        // deletes maps.
        KXEMapsModel::setChannelMarker({});
    }
    void cleanup() { m_store.reset(); }

    void objectsByType()
    {
        const qint64 map = addMap("Floor1");
        QVERIFY(map > 0);
        KXEmapObject hot = spot(map, 12);
        hot.Name = "Door 'A'";
        hot.ColorName = "Red";
        hot.CoordinateX = 1234.5678;
        hot.CoordinateY = 0.5;
        QVERIFY(KXEmapObjectTable().insertObject(&hot));
        QVERIFY(addObject(region(map, 77)) > 0);
        // Coordinates are stored with six significant digits, so 1234.5678 becomes 1234.57 while
        // 0.5 stays as it is.
        QCOMPARE(
            m_store
                ->value(QStringLiteral("SELECT IFNULL(LinkMapID, 'null') || '|' || picType || '|' || "
                                       "CoordinateX || '|' || CoordinateY FROM TEmapObject WHERE ID = %1")
                            .arg(hot.ID))
                .toString(),
            QString("null|3|1234.57|0.5"));
        // Type 1 is the region: its unset channel and picture type are written as null, not as 0.
        QCOMPARE(
            m_store
                ->value("SELECT IFNULL(ChannelID, 'null') || '|' || IFNULL(picType, 'null') FROM TEmapObject "
                        "WHERE Type = 1")
                .toString(),
            QString("null|null"));
        // The list receives plain pointers that the test owns and deletes at the end.
        QList<KXEmapObject *> objects;
        KXEmapObjectTable().selectObjectsOfMap(map, objects);
        QCOMPARE(objects.size(), 2);
        QCOMPARE(objects.at(0)->Name, QString("Door 'A'"));
        // A null column reads back as 0, so 0 means "no link" here and "no channel" for the region
        // below.
        QCOMPARE(objects.at(0)->LinkMapID, qint64(0));
        QCOMPARE(objects.at(0)->ChannelID, qint64(12));
        QCOMPARE(objects.at(1)->ChannelID, qint64(0));
        QCOMPARE(objects.at(1)->LinkMapID, qint64(77));
        // region sets neither colour, so these are the defaults of a new object after a round
        // trip.
        QCOMPARE(objects.at(1)->ColorName, QString("Black"));
        QCOMPARE(objects.at(1)->Reserve4, QString("White"));
        // The quote would end a text literal if the name were pasted into the statement. The name
        // must come back unchanged and TEmap must keep its one row.
        hot.Name = "x'); DELETE FROM TEmap; --";
        hot.picType = 5;
        QVERIFY(KXEmapObjectTable().updateObject(&hot));
        QCOMPARE(m_store
                     ->value(QStringLiteral("SELECT Name || '|' || picType FROM TEmapObject WHERE ID = %1")
                                 .arg(hot.ID))
                     .toString(),
                 QString("x'); DELETE FROM TEmap; --|5"));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TEmap").toInt(), 1);
        qDeleteAll(objects);
    }

    void mapsRoundTrip()
    {
        // The name holds quotes and a %1, which a later QString::arg on the assembled statement
        // would replace.
        KXEmap map("Site 'B' 100%1", "/p/it's.png");
        QVERIFY(KXEmapTable().insertMap(&map));
        map.ZoomRate = 1.5;
        map.CoordinateX = 10.123456789;
        map.Width = 640;
        map.Height = 480.25;
        QVERIFY(KXEmapTable().updateMap(&map));
        auto maps = std::make_shared<QList<KXEmap *>>();
        storetest::EventSink sink;
        KXEmapTable().loadMaps(maps, &sink);
        // The list may be read only after this wait. The shared pointer owns the list but not the
        // maps in it, hence the qDeleteAll below.
        QVERIFY(sink.waitResults());
        QCOMPARE(sink.results.first().type, 1048);
        QCOMPARE(maps->size(), 1);
        const KXEmap *read = maps->first();
        QCOMPARE(read->Name, map.Name);
        QCOMPARE(read->Path, map.Path);
        QCOMPARE(read->ZoomRate, 1.5);
        // Six significant digits again: 10.123456789 comes back as 10.1235.
        QCOMPARE(read->CoordinateX, 10.1235);
        QCOMPARE(read->Height, 480.25);
        qDeleteAll(*maps);
        QVERIFY(!KXEmapTable().insertMap(nullptr));
    }

    void linkCandidates()
    {
        const qint64 a = addMap("A"), b = addMap("B"), c = addMap("C");
        QVERIFY(addObject(region(a, b)) > 0);
        QVERIFY(addObject(spot(a, 5)) > 0);
        auto maps = std::make_shared<QList<KXEmap *>>();
        storetest::EventSink sink;
        // Of the three maps, A is the one asked about and B is already linked from it, which
        // leaves C. The channel spot on A has no link and rules out nothing.
        KXEmapTable().loadLinkCandidates(a, maps, &sink);
        QVERIFY(sink.waitResults());
        QCOMPARE(maps->size(), 1);
        QCOMPARE(maps->first()->ID, c);
        qDeleteAll(*maps);
    }

    void deletingAMapTakesItsObjectsAndLinks()
    {
        const qint64 a = addMap("A"), b = addMap("B");
        addObject(spot(a, 1));
        addObject(region(a, b));
        addObject(region(b, a));
        addObject(spot(b, 2));
        KXEMapsModel model;
        storetest::EventSink sink;
        model.loadFromDatabase(&sink);
        QVERIFY(sink.waitResults(2));
        model.takeFirstLoad();
        model.takeSecondLoad();
        // Three of the four objects go: the two on A, and the region on B that links to A. The
        // spot on B remains, so the query below gives 0 followed by B's ID.
        QVERIFY(model.deleteMap(model.mapById(a)));
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TEmap").toInt(), 1);
        QCOMPARE(m_store->value("SELECT group_concat(Type || ':' || EmapID) FROM TEmapObject").toString(),
                 QStringLiteral("0:%1").arg(b));
        QCOMPARE(model.maps().size(), 1);
    }

    void modelLoadsAndMarksChannels()
    {
        const qint64 a = addMap("A"), b = addMap("B");
        addObject(spot(a, 7));
        addObject(spot(b, 7));
        addObject(spot(b, 8));
        addObject(region(a, b));
        QList<qint64> marked, unmarked;
        KXEMapsModel::setChannelMarker(
            [&](const QList<qint64> &channels, bool mark) { (mark ? marked : unmarked) << channels; });
        KXEMapsModel model;
        storetest::EventSink sink;
        model.loadFromDatabase(&sink);
        QVERIFY(sink.waitResults(2));
        // The maps arrive first (1048), then the second load (1049).
        QCOMPARE(sink.results.at(0).type, 1048);
        QCOMPARE(sink.results.at(1).type, 1049);
        model.takeFirstLoad();
        model.takeSecondLoad();
        QCOMPARE(model.maps().size(), 2);
        // The marker gets one entry per spot, so channel 7 appears twice. The region adds none.
        QCOMPARE(marked, QList<qint64>({7, 7, 8}));
        QCOMPARE(model.mapsOfChannel(7), QList<int>({int(a), int(b)}));
        QVERIFY(!model.isChannelOnCurrentMap(7));
        model.currentMapId = b;
        QVERIFY(model.isChannelOnCurrentMap(8));
        QVERIFY(model.hasMapNamed("A"));
        QVERIFY(!model.hasMapNamed("a"));
        // Channel 7 stays on map B; channel 8 leaves every map with B.
        QVERIFY(model.deleteMap(model.mapById(a)));
        QVERIFY(unmarked.isEmpty());
        QVERIFY(model.deleteMap(model.mapById(b)));
        QCOMPARE(unmarked, QList<qint64>({7, 8}));
        // This map was never added to the model, so deleting it is refused.
        KXEmap stray;
        QVERIFY(!model.deleteMap(&stray));
    }

    void removeChannelFromMap_data()
    {
        QTest::addColumn<QList<int>>("maps");
        QTest::addColumn<int>("remove");
        QTest::addColumn<bool>("onNoMap");
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("missing id in three") << QList<int>{1, 2, 3} << 9 << false << QList<int>{1, 2, 3};
        // Only one entry goes even when the map is listed twice: {1, 2, 2} without 2 leaves {1,
        // 2}.
        QTest::newRow("one of three") << QList<int>{1, 2, 2} << 2 << false << QList<int>{1, 2};
        // A channel on one other map stays on it: only the map named leaves the list.
        QTest::newRow("one entry of another map") << QList<int>{4} << 9 << false << QList<int>{4};
        QTest::newRow("its only map") << QList<int>{4} << 4 << true << QList<int>{};
        // -1 clears the whole list, yet the result is false. It is true in the row where removing
        // a named map empties the list.
        QTest::newRow("all") << QList<int>{1, 2} << -1 << false << QList<int>{};
    }
    void removeChannelFromMap()
    {
        QFETCH(QList<int>, maps);
        QFETCH(int, remove);
        QFETCH(bool, onNoMap);
        QFETCH(QList<int>, left);
        KXEMapsModel model;
        // addChannelToMap keeps duplicates, which the {1, 2, 2} row relies on.
        for (int map : maps)
            model.addChannelToMap(5, map);
        QCOMPARE(model.removeChannelFromMap(5, remove), onNoMap);
        QCOMPARE(model.mapsOfChannel(5), left);
    }

    void failedAddKeepsTheList()
    {
        KXEMapsModel model;
        // Without its table the insert fails. The model must then not keep the pointer, which here
        // leads to a local object.
        QVERIFY(m_store->exec({"DROP TABLE TEmap"}));
        KXEmap map("X", "/x.png");
        QVERIFY(!model.addMap(&map));
        QVERIFY(model.maps().isEmpty());
    }

    void upgradeAddsPicTypeOnce()
    {
        QVERIFY(m_store->exec(
            {"DROP TABLE TEmapObject",
             "CREATE TABLE TEmapObject (ID INTEGER PRIMARY KEY, Type INTEGER, ChannelID INTEGER)",
             "INSERT INTO TEmapObject(Type, ChannelID) VALUES(0, 3)"}));
        // The first run adds the missing column and the second meets a table that already has it.
        // The old row must read 0 afterwards; a null would give an empty string.
        for (int run = 0; run < 2; ++run) {
            DataBaseWrap::instance()->sendCallback(
                [](QSqlQuery *query, bool) { KXEmapObjectTable::upgradeSchema(query); });
        }
        QCOMPARE(m_store->value("SELECT picType FROM TEmapObject").toString(), QString("0"));
    }
};

KX_TEST(TstEmaps)
#include "tst_emaps.moc"
