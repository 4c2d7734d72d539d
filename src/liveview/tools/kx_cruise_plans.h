#pragma once

#include <QList>
#include <QObject>
#include <QString>

class KXCruisePlan;

// The saved tour plans with their views, loaded at start-up; the tour settings page changes them and
// the live-view page runs them. Lives on the GUI thread; the statements wait for the SQL worker. A
// store built from an empty TCruisePlan holds one default plan.
class KXCruisePlans : public QObject {
    Q_OBJECT
public:
    enum PlanOp { PlanAdded = 0, PlanRenamed = 1, PlanDeleted = 2 };

    // Loads every plan, its views and their panes.
    explicit KXCruisePlans(QObject *parent = nullptr);
    ~KXCruisePlans() override;

    // Stores and keeps the plan; on failure the caller still owns it.
    bool addPlan(KXCruisePlan *plan);
    // Stores the name the caller has put into the plan; only a stored name is signalled (a caller
    // puts the old name back on failure).
    bool renamePlan(KXCruisePlan *plan);
    // Deletes the plan's row and its views and forgets the plan; the objects stay with the caller.
    void deletePlan(qint64 planId);

    // Plans in ID order as loaded, new plans appended.
    QList<KXCruisePlan *> plans;

signals:
    void planOPReq(qint64 id, const QString &name, int op);

private:
    void load();
};
