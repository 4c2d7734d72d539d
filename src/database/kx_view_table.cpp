#include "database/kx_view_table.h"

#include "database/data_base_wrap.h"
#include "database/kx_view.h"
#include "database/sql_send.h"
#include "database/sql_values.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

}  // namespace

KXCruisePlanTable::KXCruisePlanTable(QObject *parent) : QObject(parent) {}

bool KXCruisePlanTable::addPlan(KXCruisePlan *plan)
{
    sendStatement(SqlStatement(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, ?)"),
                               {sqlText(plan->name), plan->isDefault ? 1 : 0}),
                  [plan](QSqlQuery *query, bool) { plan->id = query->lastInsertId().toLongLong(); });
    return plan->id > 0;
}

bool KXCruisePlanTable::renamePlan(const KXCruisePlan *plan)
{
    return sendStatement(SqlStatement(QStringLiteral("UPDATE TCruisePlan SET Name = ? WHERE ID = ?"),
                                      {sqlText(plan->name), plan->id}));
}

void KXCruisePlanTable::deletePlan(qint64 planId)
{
    postStatement(SqlStatement(QStringLiteral("DELETE FROM TCruisePlan WHERE ID = ?"), {planId}));
}

void KXCruisePlanTable::loadPlans(QList<KXCruisePlan *> &plans)
{
    sendStatement(QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"),
                  [&plans](QSqlQuery *query, bool) {
                      while (query->next()) {
                          auto *plan = new KXCruisePlan;
                          plan->id = query->value(0).toLongLong();
                          plan->name = query->value(1).toString();
                          plan->isDefault = query->value(2).toInt() != 0;
                          plans << plan;
                      }
                  });
}

KXViewTable::KXViewTable(QObject *parent) : QObject(parent) {}

bool KXViewTable::addView(KXView *view)
{
    sendStatement(SqlStatement(QStringLiteral(
                                   "INSERT INTO TView(Name,ScreenIndex, Time, CruisePlanID) VALUES(?,?,?,?)"),
                               {sqlText(view->name), view->screenIndex, view->time, view->cruisePlanId}),
                  [view](QSqlQuery *query, bool) { view->id = query->lastInsertId().toLongLong(); });
    return view->id > 0;
}

bool KXViewTable::updateView(const KXView *view)
{
    return sendStatement(SqlStatement(
        QStringLiteral("UPDATE TView SET Name = ?, ScreenIndex = ?, Time = ?, CruisePlanID = ? WHERE ID = ?"),
        {sqlText(view->name), view->screenIndex, view->time, view->cruisePlanId, view->id}));
}

bool KXViewTable::deleteView(qint64 viewId)
{
    // The panes go with their view, so that nothing of it is ever loaded again.
    postStatement(SqlStatement(QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = ?"), {viewId}));
    postStatement(SqlStatement(QStringLiteral("DELETE FROM TView WHERE ID = ?"), {viewId}));
    return true;
}

void KXViewTable::deleteViewsOfPlan(qint64 planId)
{
    postStatement(SqlStatement(
        QStringLiteral(
            "DELETE FROM TViewChannel WHERE ViewID IN (SELECT ID FROM TView WHERE CruisePlanID = ?)"),
        {planId}));
    postStatement(SqlStatement(QStringLiteral("DELETE FROM TView WHERE CruisePlanID = ?"), {planId}));
}

void KXViewTable::loadViews(QList<KXView *> &views, qint64 planId)
{
    sendStatement(
        SqlStatement(QStringLiteral("SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView WHERE "
                                    "CruisePlanID = ? ORDER BY ID"),
                     {planId}),
        [&views](QSqlQuery *query, bool) {
            while (query->next()) {
                auto *view = new KXView;
                view->id = query->value(0).toLongLong();
                view->name = query->value(1).toString();
                view->screenIndex = query->value(2).toInt();
                view->cruisePlanId = query->value(3).toLongLong();
                view->time = query->value(4).toInt();
                views << view;
            }
        });
}

bool KXViewTable::addViewChannels(const KXView *view)
{
    if (view->channels.isEmpty())
        return true;
    QStringList rows;
    QVariantList values;
    for (auto it = view->channels.cbegin(); it != view->channels.cend(); ++it) {
        rows << QStringLiteral("(?, ?, ?, ?)");
        values << it.value().channelId << it.key() << it.value().stream << view->id;
    }
    return sendStatement(
        SqlStatement(QStringLiteral("INSERT INTO TViewChannel (ChID,VideoIndex,ViewChStream,ViewID) VALUES") +
                         rows.join(','),
                     values));
}

bool KXViewTable::replaceViewChannels(const KXView *view)
{
    if (!sendStatement(SqlStatement(QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = ?"), {view->id})))
        return false;
    return addViewChannels(view);
}

void KXViewTable::loadViewChannels(QMap<qint64, ViewChannelInfo> &channels, qint64 viewId)
{
    channels.clear();
    sendStatement(
        SqlStatement(
            QStringLiteral(
                "SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel WHERE ViewID = ? ORDER BY ID"),
            {viewId}),
        [&channels](QSqlQuery *query, bool) {
            while (query->next()) {
                ViewChannelInfo info;
                info.channelId = query->value(0).toULongLong();
                info.stream = query->value(2).toLongLong();
                channels.insert(query->value(1).toLongLong(), info);
            }
        });
}
