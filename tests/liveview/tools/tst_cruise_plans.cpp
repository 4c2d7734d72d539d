/*
 * Checks that KXCruisePlans reads tours from the database when constructed, and that its edits
 * reach both the tables and the planOPReq signal. Each test runs against its own temporary store,
 * which must exist before a KXCruisePlans is built. Test data goes in through the table classes or
 * plain SQL beforehand, so that the constructor has something to load. The tests then compare the
 * in-memory list, the emitted signals and, in places, the rows themselves.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "database/kx_view.h"
#include "database/kx_view_table.h"
#include "liveview/tools/kx_cruise_plans.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

class TstCruisePlans : public QObject {
    Q_OBJECT

    QTemporaryDir m_texts;
    std::unique_ptr<storetest::TempStore> m_store;

    // Stores a plan with views named by the list; each view gets one pane per entry of its panes.
    qint64 storePlan(const QString &name, const QStringList &viewNames)
    {
        KXCruisePlan plan;
        plan.name = name;
        // addPlan must come first: it fills in plan.id, which ties the views below to this plan.
        if (!KXCruisePlanTable().addPlan(&plan))
            return -1;
        for (int i = 0; i < viewNames.size(); ++i) {
            KXView view;
            view.name = viewNames.at(i);
            view.cruisePlanId = plan.id;
            view.time = 10 + i;
            // View i gets time 10 + i and channel 100 + i under key i, so "V3" (i = 2) has time 12
            // and channel 102 under key 2.
            view.channels.insert(i, ViewChannelInfo{quint64(100 + i), 1});
            // The view goes in before its channels, and a failed addView skips them. Rows stored
            // before a failure stay.
            if (!KXViewTable().addView(&view) || !KXViewTable().addViewChannels(&view))
                return -1;
        }
        return plan.id;
    }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }
    void init()
    {
        m_store.reset(new storetest::TempStore);
        // If this check fails, Qt Test skips the test function, so no test runs on a store that
        // did not open.
        QVERIFY(m_store->ok);
    }
    void cleanup() { m_store.reset(); }

    void firstStartMakesOneDefaultPlan()
    {
        KXCruisePlans store;
        QCOMPARE(store.plans.size(), 1);
        QCOMPARE(store.plans.first()->name, storetest::t(274) + "0");
        QVERIFY(store.plans.first()->isDefault);
        QVERIFY(store.plans.first()->views.isEmpty());
        // Joining both columns lets one query check the name and the stored default flag; a second
        // row is ruled out by the list size below.
        QCOMPARE(m_store->value("SELECT Name || '|' || bDefault FROM TCruisePlan").toString(),
                 storetest::t(274) + "0|1");
        // A second start finds it and makes no other.
        KXCruisePlans again;
        QCOMPARE(again.plans.size(), 1);
        QCOMPARE(again.plans.first()->id, store.plans.first()->id);
    }

    void loadsPlansViewsAndPanesInOrder()
    {
        const qint64 a = storePlan("Alpha", {"V1", "V2", "V3"});
        const qint64 b = storePlan("Beta", {});
        QVERIFY(a > 0 && b > 0);
        // A later edit does not move a view in its tour.
        QVERIFY(m_store->exec({"UPDATE TView SET Name = 'V1x' WHERE Name = 'V1'"}));
        KXCruisePlans store;
        QCOMPARE(store.plans.size(), 2);
        QCOMPARE(store.plans.at(0)->name, QString("Alpha"));
        // A plan without views is still loaded, with an empty list.
        QCOMPARE(store.plans.at(1)->views.size(), 0);
        const QList<KXView *> &views = store.plans.at(0)->views;
        QCOMPARE(views.size(), 3);
        QCOMPARE(views.at(0)->name, QString("V1x"));
        QCOMPARE(views.at(2)->name, QString("V3"));
        QCOMPARE(views.at(2)->time, 12);
        QCOMPARE(views.at(2)->cruisePlanId, a);
        QCOMPARE(views.at(2)->channels.size(), 1);
        QCOMPARE(views.at(2)->channels.value(2).channelId, quint64(102));
        QCOMPARE(views.at(2)->channels.value(2).stream, qint64(1));
    }

    void planChangesSignalAndStore()
    {
        KXCruisePlans store;
        QSignalSpy spy(&store, &KXCruisePlans::planOPReq);
        auto *plan = new KXCruisePlan;
        plan->name = "Night";
        QVERIFY(store.addPlan(plan));
        QCOMPARE(store.plans.size(), 2);
        // The arguments are plan id, name and operation: 0 for add, 1 for rename, 2 for delete
        // with an empty name. takeFirst also empties the spy, so the next check sees only the next
        // signal.
        QCOMPARE(spy.takeFirst(), QVariantList({plan->id, QString("Night"), 0}));
        plan->name = "Late";
        QVERIFY(store.renamePlan(plan));
        QCOMPARE(spy.takeFirst(), QVariantList({plan->id, QString("Late"), 1}));
        const qint64 id = plan->id;
        store.deletePlan(id);
        QCOMPARE(spy.takeFirst(), QVariantList({id, QString(), 2}));
        QCOMPARE(store.plans.size(), 1);
        // The object is freed only after deletePlan has taken it off the list, which would
        // otherwise hold a dangling pointer.
        delete plan;
        // Deleting an unknown plan still signals and leaves the list alone.
        store.deletePlan(4242);
        QCOMPARE(spy.takeFirst(), QVariantList({qint64(4242), QString(), 2}));
        QCOMPARE(store.plans.size(), 1);
        m_store->flush();
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TCruisePlan").toInt(), 1);
    }

    // A rename that could not be stored tells no one.
    void failedRenameSignalsNothing()
    {
        KXCruisePlans store;
        // The table is dropped after construction, so the default plan is already in memory and
        // only the later writes fail.
        QVERIFY(m_store->exec({"DROP TABLE TCruisePlan"}));
        QSignalSpy spy(&store, &KXCruisePlans::planOPReq);
        KXCruisePlan *plan = store.plans.first();
        plan->name = "Renamed";
        QVERIFY(!store.renamePlan(plan));
        QCOMPARE(spy.size(), 0);
        auto *other = new KXCruisePlan;
        QVERIFY(!store.addPlan(other));
        QCOMPARE(spy.size(), 0);
        QCOMPARE(store.plans.size(), 1);
        // The refused plan never entered the list, so the test still has to free it.
        delete other;
    }
};

KX_TEST(TstCruisePlans)
#include "tst_cruise_plans.moc"
