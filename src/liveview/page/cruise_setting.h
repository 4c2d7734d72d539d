// The tour settings page (feature page 8): the tour plans in a list with check boxes on the left, the
// current plan's tasks (saved views) as picture tiles on the right, behind an add tile. Every change
// is stored at once; a plan whose tour runs in the live page is not changed (notice). GUI thread only.
#pragma once

#include "app/app_context.h"

#include <QFrame>
#include <QListWidget>
#include <QMap>

class KXCruisePlan;
class KXCruisePlanListItem;
class KXCruisePlanWidget;
class KXCruisePlans;
class KXCruiseTaskWidget;
class KXFlowlayout;
class KXView;
class Model_MsgHelper;
class QCheckBox;
class QLabel;
class QToolButton;
class SSToolButton;

// One row of the plan list: check box (none on the default plan), name and an edit button shown
// while the pointer is over the row.
class KXCruisePlanListItem : public QWidget {
    Q_OBJECT
public:
    KXCruisePlanListItem(const QString &name, QListWidgetItem *item, QWidget *parent, bool isDefault);

    bool isChecked() const;
    void setChecked(bool checked);
    void setName(const QString &name);
    void setEditVisible(bool visible);
    QString name() const;
    bool isDefault() const { return m_isDefault; }
    QListWidgetItem *listItem() const { return m_listItem; }
    QCheckBox *checkBox() const { return m_check; }
    SSToolButton *editButton() const { return m_edit; }

signals:
    void modifyItemReq(KXCruisePlanListItem *item);
    void stateChangeReq(int state);

private:
    QCheckBox *m_check;
    QLabel *m_mark;
    QLabel *m_name;
    SSToolButton *m_edit;
    QListWidgetItem *m_listItem;
    bool m_isDefault;
};

class KXCruisePlanList : public QListWidget {
    Q_OBJECT
public:
    // Refusals and failed stores are told through the context's notices.
    explicit KXCruisePlanList(const AppContext &context, QWidget *parent = nullptr);

    KXCruisePlanListItem *addItem(const QString &name, bool isDefault);
    KXCruisePlan *currentPlan() const;
    KXCruisePlan *planAt(int row) const;
    KXCruisePlanListItem *itemWidgetAt(int row) const;
    void setAllChecked(bool checked);
    // False (after the notice) when a ticked plan's tour is running.
    bool tickedPlansIdle() const;
    void deleteCheckedPlans();
    // Asks for a name and stores a new plan.
    void addPlan();
    // Asks for a new name of the row's plan and stores it.
    void renamePlan(KXCruisePlanListItem *row);

signals:
    void switchCruisePlan(KXCruisePlan *plan);
    void StateChangeReq(int state);

public slots:
    void ModifyItemRsp(KXCruisePlanListItem *itemWidget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter(KXCruisePlanListItem *row, KXCruisePlan *plan);

    AppContext m_context;
    QMap<KXCruisePlanListItem *, KXCruisePlan *> m_items;
};

// The current plan's tasks as tiles in a flow, the add tile first.
class KXCruisePlanWidget : public QFrame {
    Q_OBJECT
public:
    // The edition, the notices and the task editor's tree come from the context.
    explicit KXCruisePlanWidget(const AppContext &context, QWidget *parent = nullptr);

    // The most tasks a plan holds (64 in the edition with the larger limit).
    int taskLimit() const;
    KXCruiseTaskWidget *addTile() const { return m_addTile; }
    QList<KXCruiseTaskWidget *> taskTiles() const;
    KXView *viewOf(KXCruiseTaskWidget *tile) const { return m_tiles.value(tile); }
    KXCruisePlan *currentPlan() const { return m_currentPlan; }
    // Runs the add, edit and delete rules (also what the tiles' presses and buttons do).
    void addTask();
    void editTask(KXCruiseTaskWidget *tile);
    void deleteTask(KXCruiseTaskWidget *tile);

signals:
    void removeTaskWidget(QWidget *widget);

public slots:
    void OnSelPlanChanged(KXCruisePlan *plan);
    void ModifyOrDelRsp(bool bMod);
    void setAddBtnVisble(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KXCruiseTaskWidget *makeTile(KXView *view);
    bool planRunning() const;

    AppContext m_context;
    KXFlowlayout *m_flow;
    KXCruiseTaskWidget *m_addTile;
    QMap<KXCruiseTaskWidget *, KXView *> m_tiles;
    KXCruisePlan *m_currentPlan = nullptr;
};

class CruiseSetting : public QFrame {
    Q_OBJECT
public:
    // The page hands the context on to its plan list and its task area.
    explicit CruiseSetting(const AppContext &context, QWidget *parent = nullptr);

    KXCruisePlanList *planList() const { return m_list; }
    KXCruisePlanWidget *taskArea() const { return m_tasks; }
    QCheckBox *checkAll() const { return m_checkAll; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *planName() const { return m_planName; }
    int tickedCount() const { return m_tickedCount; }

public slots:
    void StateChangeRsp(int state);

private:
    void currentRowChanged();
    void deleteTicked();

    KXCruisePlanList *m_list;
    KXCruisePlanWidget *m_tasks;
    QCheckBox *m_checkAll;
    QToolButton *m_add;
    QToolButton *m_delete;
    QLabel *m_planName;
    int m_tickedCount = 0;
};

// Whether a plan's tour runs in the live page; shows the notice when it does.
bool refuseRunningPlan(Model_MsgHelper &notices, const KXCruisePlan *plan);
