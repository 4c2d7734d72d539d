/*
 * Checks the tables of cruise plans, views and their panes against a temporary store that is
 * rebuilt for every test. A view is written in two steps: addView stores it and sets its ID, then
 * addViewChannels stores its panes under that ID, so the order cannot be swapped. Panes are
 * compared as maps from pane number to channel and stream. The deletes of views give the tests no
 * result to check, so they flush the store before counting rows.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "database/kx_view.h"
#include "database/kx_view_table.h"

#include <memory>

namespace {

using PaneMap = QMap<qint64, ViewChannelInfo>;

// Each entry is pane number, channel ID and stream, so {3, 13, 2} puts stream 2 of channel 13 into
// pane 3. An entry needs all three values, and a repeated pane number replaces the earlier one.
PaneMap panes(const QList<QList<qint64>> &entries)
{
    PaneMap map;
    for (const QList<qint64> &entry : entries)
        map.insert(entry.at(0), ViewChannelInfo{quint64(entry.at(1)), entry.at(2)});
    return map;
}

bool samePanes(const PaneMap &a, const PaneMap &b)
{
    // With equal keys ensured first, the lookups in b below always find an entry and never compare
    // against a default value.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (b.value(it.key()).channelId != it.value().channelId ||
            b.value(it.key()).stream != it.value().stream)
            return false;
    }
    return true;
}

}  // namespace

// A pane map as one column of a data table.
struct Panes {
    PaneMap map;
};
Q_DECLARE_METATYPE(Panes)

class TstKxViewTable : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;

private slots:
    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
    }
    void cleanup() { m_store.reset(); }

    void planNamesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Plan1";
        QTest::newRow("quote trick") << "x', 1); DELETE FROM TView; --";
        QTest::newRow("empty") << "";
        QTest::newRow("non-ASCII") << QString::fromUtf8("\xe5\xb7\xa1\xe8\x88\xaa");
    }
    void planNamesAreStoredAsTyped()
    {
        QFETCH(QString, name);
        KXCruisePlan plan;
        plan.name = name;
        plan.isDefault = true;
        QVERIFY(KXCruisePlanTable().addPlan(&plan));
        QVERIFY(plan.id > 0);
        // The rename finds the plan by the ID that addPlan set, since the name in the object is
        // already the new one.
        plan.name = name + "2";
        QVERIFY(KXCruisePlanTable().renamePlan(&plan));
        QList<KXCruisePlan *> loaded;
        KXCruisePlanTable().loadPlans(loaded);
        // One plan shows both that the rename added no second row and that the store starts
        // without plans.
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first()->name, name + "2");
        QCOMPARE(loaded.first()->isDefault, true);
        QCOMPARE(loaded.first()->id, plan.id);
        qDeleteAll(loaded);
    }

    void panesRoundTrip_data()
    {
        QTest::addColumn<Panes>("panesWritten");
        // Pane 2 is left out on purpose: the pane numbers themselves must be stored, not just the
        // order of the panes.
        QTest::newRow("panes 0, 1 and 3") << Panes{panes({{0, 11, 0}, {1, 12, 1}, {3, 13, 2}})};
        // A view without panes is valid, and writing its empty map must succeed too.
        QTest::newRow("no panes") << Panes{};
        Panes many;
        // The streams cycle through 0, 1 and 2; pane 5, for example, gets channel 1005 and stream
        // 2.
        for (int i = 0; i < 64; ++i)
            many.map.insert(i, ViewChannelInfo{quint64(1000 + i), i % 3});
        QTest::newRow("64 panes") << many;
    }
    void panesRoundTrip()
    {
        QFETCH(Panes, panesWritten);
        const PaneMap written = panesWritten.map;
        KXView view;
        view.name = "O'Hare";
        view.screenIndex = 4;
        view.time = 30;
        // No plan with this ID is stored; it only has to match the one passed to loadViews.
        view.cruisePlanId = 7;
        view.channels = written;
        QVERIFY(KXViewTable().addView(&view));
        QVERIFY(KXViewTable().addViewChannels(&view));
        QList<KXView *> views;
        KXViewTable().loadViews(views, 7);
        QCOMPARE(views.size(), 1);
        QCOMPARE(views.first()->name, QString("O'Hare"));
        QCOMPARE(views.first()->screenIndex, 4);
        QCOMPARE(views.first()->time, 30);
        PaneMap read;
        KXViewTable().loadViewChannels(read, view.id);
        QVERIFY(samePanes(read, written));
        qDeleteAll(views);
    }

    void replacingPanesDropsTheOldOnes()
    {
        KXView view;
        view.cruisePlanId = 1;
        view.channels = panes({{0, 1, 0}, {1, 2, 0}});
        QVERIFY(KXViewTable().addView(&view));
        QVERIFY(KXViewTable().addViewChannels(&view));
        // The new map shares no pane with the old one, so panes 0 and 1 must disappear rather than
        // be overwritten.
        view.channels = panes({{2, 9, 1}});
        view.name = "Renamed";
        QVERIFY(KXViewTable().updateView(&view));
        QVERIFY(KXViewTable().replaceViewChannels(&view));
        PaneMap read;
        KXViewTable().loadViewChannels(read, view.id);
        QVERIFY(samePanes(read, view.channels));
        view.channels.clear();
        QVERIFY(KXViewTable().replaceViewChannels(&view));
        // The map still holds pane 2 from the load before, so it can be empty only if a load
        // clears it first.
        KXViewTable().loadViewChannels(read, view.id);
        QVERIFY(read.isEmpty());
    }

    void laterRowOfAPaneWins()
    {
        QVERIFY(m_store->exec(
            {"INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(5, 0, 0, 3)",
             "INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(6, 0, 1, 3)"}));
        // Pane 9 is no part of view 3 and must be gone after the load. Of the two rows for pane 0,
        // the one inserted later gives channel 6 and stream 1.
        PaneMap read{{9, ViewChannelInfo{1, 1}}};
        KXViewTable().loadViewChannels(read, 3);
        QVERIFY(samePanes(read, panes({{0, 6, 1}})));
    }

    void deletingAViewOrPlanTakesItsPanes()
    {
        KXView first, second;
        first.cruisePlanId = second.cruisePlanId = 2;
        first.channels = second.channels = panes({{0, 1, 0}});
        for (KXView *view : {&first, &second}) {
            QVERIFY(KXViewTable().addView(view));
            QVERIFY(KXViewTable().addViewChannels(view));
        }
        KXViewTable().deleteView(first.id);
        // The count below is only meaningful once the delete has run, so the store is flushed
        // first.
        m_store->flush();
        QCOMPARE(
            m_store
                ->value(QStringLiteral("SELECT COUNT(*) FROM TViewChannel WHERE ViewID = %1").arg(first.id))
                .toInt(),
            0);
        // The other view of the same plan is still there.
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TView").toInt(), 1);
        KXViewTable().deleteViewsOfPlan(2);
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TView").toInt(), 0);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TViewChannel").toInt(), 0);
        // A new view never takes a deleted one's ID.
        KXView third;
        QVERIFY(KXViewTable().addView(&third));
        // The second view had the highest ID before it was deleted, so numbering from the highest
        // remaining row would hand its ID out again.
        QVERIFY(third.id > second.id);
    }

    void failedInsertLeavesTheIdAlone()
    {
        // Without the table, both the insert and the update have to fail.
        QVERIFY(m_store->exec({"DROP TABLE TView"}));
        KXView view;
        QVERIFY(!KXViewTable().addView(&view));
        QCOMPARE(view.id, 0);
        QVERIFY(!KXViewTable().updateView(&view));
    }
};

KX_TEST(TstKxViewTable)
#include "tst_kx_view_table.moc"
