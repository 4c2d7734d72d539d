#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class KXCruisePlan;
class KXView;
struct ViewChannelInfo;

// Statements on TCruisePlan. Reads and inserts wait for the SQL worker (not on the SQL thread);
// deletes are posted.
class KXCruisePlanTable : public QObject {
    Q_OBJECT
public:
    explicit KXCruisePlanTable(QObject *parent = nullptr);

    // Stores a new plan and gives it its ID; true when the ID is above 0.
    bool addPlan(KXCruisePlan *plan);
    bool renamePlan(const KXCruisePlan *plan);
    void deletePlan(qint64 planId);
    // Appends every stored plan in ID order; the caller owns them.
    void loadPlans(QList<KXCruisePlan *> &plans);
};

// Statements on TView and TViewChannel. Reads and inserts wait for the SQL worker; deletes are
// posted. Deleting a view also deletes its panes.
class KXViewTable : public QObject {
    Q_OBJECT
public:
    explicit KXViewTable(QObject *parent = nullptr);

    // Stores a new view (without panes) and gives it its ID; true when the ID is above 0.
    bool addView(KXView *view);
    bool updateView(const KXView *view);
    bool deleteView(qint64 viewId);
    void deleteViewsOfPlan(qint64 planId);
    // Appends the plan's views in ID order; the caller owns them.
    void loadViews(QList<KXView *> &views, qint64 planId);
    // Stores every pane of the view in pane order, as one statement; true without panes.
    bool addViewChannels(const KXView *view);
    // Replaces the stored panes of the view by its current ones.
    bool replaceViewChannels(const KXView *view);
    // Fills the pane map of a view; a later row for the same pane replaces an earlier one.
    void loadViewChannels(QMap<qint64, ViewChannelInfo> &channels, qint64 viewId);
};
