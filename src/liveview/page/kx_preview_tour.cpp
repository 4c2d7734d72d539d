// Tours of saved views, saving the grid as a view and the picture scale of the live page.
#include "liveview/page/kx_preview.h"

#include "liveview/page/live_notice.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "database/kx_view.h"
#include "liveview/page/saved_view_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int kNoPlan = -1;
// A dwell of 0 s would switch as fast as the event loop turns; the shortest dwell is one second.
constexpr int kShortestDwellMs = 1000;

int dwellMs(const KXView *view)
{
    return view ? qMax(kShortestDwellMs, view->time * 1000) : kShortestDwellMs;
}

}  // namespace

void KXPreview::fillTourPlans()
{
    m_pComSwitch->clear();
    auto *plans = Model_ServiceLocator::service<KXCruisePlans>();
    if (plans) {
        connect(plans, &KXCruisePlans::planOPReq, this, &KXPreview::OnPlanOPRsp);
        for (KXCruisePlan *plan : plans->plans) {
            m_pComSwitch->addItem(plan->name, plan->id);
            runningTourPlans().insert(plan->id, false);
        }
    }
    if (m_pComSwitch->count() == 0)
        m_pComSwitch->addItem(textById(Text::None), kNoPlan);
}

void KXPreview::OnSwitchBtnClick()
{
    if (m_tourRunning) {
        stopTour();
        return;
    }
    if (m_grid->hasInstantPlayback()) {
        liveNotice(m_context.notices(), Text::CloseTheInstantPlaybackBeforeStarting);
        return;
    }
    const qint64 planId = m_pComSwitch->currentData().toLongLong();
    if (planId == kNoPlan) {
        auto *box = new Widget_ConfirmBox(textById(Text::ThereIsNoTourPlanYet));
        Dialog_Base dialog(box, textById(Text::Tour));
        dialog.exec();
        return;
    }
    KXCruisePlan *plan = nullptr;
    if (auto *plans = Model_ServiceLocator::service<KXCruisePlans>()) {
        for (KXCruisePlan *p : plans->plans) {
            if (p->id == planId)
                plan = p;
        }
    }
    m_tourViews.clear();
    if (plan) {
        for (KXView *view : plan->views)
            m_tourViews << view;
    }
    if (m_tourViews.isEmpty()) {
        liveNotice(m_context.notices(), Text::ThisTourPlanHoldsNoView);
        return;
    }
    m_tourRunning = true;
    m_grid->setTourRunning(true);
    m_pComSwitch->setEnabled(false);
    skinBarButton(m_pBtnAutoSwitchScreen, QStringLiteral("preview/TourStop"), QStringLiteral("Stop tour"));
    m_tourPosition = 0;
    runningTourPlans()[planId] = true;
    OnSwitchScreenViewRsp(m_tourViews.first());
    m_tourTimer->start(dwellMs(m_tourViews.first()));
}

void KXPreview::stopTour()
{
    m_tourRunning = false;
    m_grid->setTourRunning(false);
    m_pComSwitch->setEnabled(true);
    m_tourTimer->stop();
    skinBarButton(m_pBtnAutoSwitchScreen, QStringLiteral("preview/auto-switch-screen"),
                  QStringLiteral("Tour"));
    const qint64 planId = m_pComSwitch->currentData().toLongLong();
    if (runningTourPlans().contains(planId))
        runningTourPlans()[planId] = false;
}

void KXPreview::OnTimeOut()
{
    m_tourTimer->stop();
    if (!m_tourRunning || m_tourViews.isEmpty())
        return;
    m_tourPosition = (m_tourPosition + 1) % m_tourViews.size();
    KXView *view = m_tourViews.at(m_tourPosition);
    OnSwitchScreenViewRsp(view);
    m_tourTimer->start(dwellMs(view));
}

void KXPreview::OnSwitchScreenViewRsp(KXView *view)
{
    if (!view)
        return;
    m_currentView = view;
    QMap<qint64, QPair<quint64, quint64>> panes;
    for (auto it = view->channels.cbegin(); it != view->channels.cend(); ++it)
        panes.insert(it.key(), {it.value().channelId, quint64(it.value().stream)});
    openChannelsInPanes(panes, view->screenIndex);
}

void KXPreview::OnPlanOPRsp(qint64 id, const QString &name, int op)
{
    if (op == KXCruisePlans::PlanAdded) {
        if (m_pComSwitch->count() == 1 && m_pComSwitch->itemData(0).toLongLong() == kNoPlan)
            m_pComSwitch->removeItem(0);
        m_pComSwitch->addItem(name, id);
        runningTourPlans().insert(id, false);
        return;
    }
    const int row = m_pComSwitch->findData(id);
    if (op == KXCruisePlans::PlanRenamed) {
        if (row >= 0)
            m_pComSwitch->setItemText(row, name);
        return;
    }
    if (row >= 0)
        m_pComSwitch->removeItem(row);
    if (m_pComSwitch->count() == 0)
        m_pComSwitch->addItem(textById(Text::None), kNoPlan);
}

void KXPreview::OnAddViewClicked()
{
    auto *item = new kxTreeItem;
    item->m_screenIndex = m_layoutIndex;
    const QMap<int, QPair<qint64, qint64>> panes = m_grid->getViewChannels();
    for (auto it = panes.cbegin(); it != panes.cend(); ++it)
        item->m_channels.insert(it.key(), {quint64(it.value().first), quint64(it.value().second)});
    m_pListView->addoralter(item, 2);
}

void KXPreview::OnSwitchScaleChange(int index)
{
    m_grid->OnSwitchVideoScale(index);
}
