#include "liveview/tools/kx_cruise_plans.h"

#include "app/language_text_table.h"
#include "database/kx_view.h"
#include "database/kx_view_table.h"

KXCruisePlans::KXCruisePlans(QObject *parent) : QObject(parent)
{
    load();
}

// The plans live as long as the store, which lives for the whole run.
KXCruisePlans::~KXCruisePlans()
{
    for (KXCruisePlan *plan : plans) {
        qDeleteAll(plan->views);
        delete plan;
    }
}

void KXCruisePlans::load()
{
    QList<KXCruisePlan *> stored;
    KXCruisePlanTable().loadPlans(stored);
    if (stored.isEmpty()) {
        auto *plan = new KXCruisePlan;
        plan->isDefault = true;
        plan->name = textById(Text::Plan) + QStringLiteral("0");
        if (!addPlan(plan))
            delete plan;
        return;
    }
    KXViewTable views;
    for (KXCruisePlan *plan : stored) {
        views.loadViews(plan->views, plan->id);
        for (KXView *view : plan->views)
            views.loadViewChannels(view->channels, view->id);
        plans << plan;
    }
}

bool KXCruisePlans::addPlan(KXCruisePlan *plan)
{
    if (!KXCruisePlanTable().addPlan(plan))
        return false;
    plans << plan;
    emit planOPReq(plan->id, plan->name, PlanAdded);
    return true;
}

bool KXCruisePlans::renamePlan(KXCruisePlan *plan)
{
    // Only a stored name reaches the live page's tour list.
    if (!KXCruisePlanTable().renamePlan(plan))
        return false;
    emit planOPReq(plan->id, plan->name, PlanRenamed);
    return true;
}

void KXCruisePlans::deletePlan(qint64 planId)
{
    KXCruisePlanTable().deletePlan(planId);
    KXViewTable().deleteViewsOfPlan(planId);
    emit planOPReq(planId, QString(), PlanDeleted);
    for (int i = 0; i < plans.size(); ++i) {
        if (plans.at(i)->id == planId) {
            plans.removeAt(i);
            break;
        }
    }
}
