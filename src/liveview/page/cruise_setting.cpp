/*
 * Lets the user edit tour plans: a tickable list of plans on the left, and on the right one tile
 * for each task (a KXView) of the current plan. A change of the list's current row leads to
 * CruiseSetting::currentRowChanged, which has the tiles rebuilt from that plan. List, tiles and
 * plan store work on the same plan and view objects through plain pointers, so whatever points to
 * an object must be dropped before it is freed. Renaming or deleting a plan, and any change to its
 * tasks, is refused while its tour runs. New and edited tasks reach the database before the shared
 * objects change.
 */
#include "liveview/page/cruise_setting.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "app/state_icons.h"
#include "app/text_ids.h"
#include "database/kx_view.h"
#include "database/kx_view_table.h"
#include "liveview/page/kx_preview.h"
#include "liveview/page/live_notice.h"
#include "liveview/tools/cruise_task_dialog.h"
#include "liveview/tools/cruise_task_widget.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "shell/page_registry.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_flowlayout.h"
#include "widgets/kx_modify_name_dialog.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Looked up at each use and not kept; every caller tests the result for null.
KXCruisePlans *planStore()
{
    return Model_ServiceLocator::service<KXCruisePlans>();
}

// Names already taken, for the name dialog. A rename passes its own plan as the exception, so that
// the plan's present name does not count as taken; a new plan passes null and gets all names.
QStringList planNames(const KXCruisePlan *except)
{
    QStringList names;
    if (KXCruisePlans *store = planStore()) {
        for (const KXCruisePlan *p : store->plans) {
            if (p != except)
                names << p->name;
        }
    }
    return names;
}

// Serves double clicks as well as presses, by the type passed in. That type must be one of the
// mouse events: the comparison comes first and is what makes the cast to QMouseEvent valid.
bool isLeftPress(const QEvent *event, QEvent::Type type)
{
    return event->type() == type && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

}  // namespace

// True means "stop here", and the user has then already been told why, so callers just return. A
// null plan is not refused; callers that need a plan test for it themselves.
bool refuseRunningPlan(Model_MsgHelper &notices, const KXCruisePlan *plan)
{
    if (!plan || !runningTourPlans().value(plan->id))
        return false;
    liveNotice(notices, Text::TheTourOfThisPlanIs);
    return true;
}

// ---- a row of the plan list -------------------------------------------------------------------------

KXCruisePlanListItem::KXCruisePlanListItem(const QString &name, QListWidgetItem *item, QWidget *parent,
                                           bool isDefault)
    : QWidget(parent), m_listItem(item), m_isDefault(isDefault)
{
    setObjectName(QStringLiteral("KXCruisePlanListItem"));
    resize(190, 30);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(12, 0, 8, 0);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("m_pChkSel"));
    m_check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("label"));
    m_mark->setFixedSize(13, 13);
    m_name = new QLabel(name, this);
    m_name->setObjectName(QStringLiteral("m_pLabName"));
    m_edit = new SSToolButton(this);
    m_edit->setObjectName(QStringLiteral("m_pBtnModify"));
    m_edit->setIconSize(QSize(20, 20));
    m_edit->setFixedSize(20, 20);
    row->addWidget(m_check);
    row->addWidget(m_mark);
    row->addWidget(m_name, 1);
    row->addWidget(m_edit);
    m_edit->hide();
    m_edit->setSpriteStyle(pngResourcePath(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
    // Null stands for "the row that sent this"; KXCruisePlanList::ModifyItemRsp then finds the row
    // through sender().
    connect(m_edit, &SSToolButton::clicked, this, [this] { emit modifyItemReq(nullptr); });
    connect(m_check, &QCheckBox::stateChanged, this, [this](int state) { emit stateChangeReq(state); });
    // The default plan shows a mark in place of the tick box. As deletion works on ticked rows
    // only, this is what keeps the default plan from being deleted.
    if (isDefault)
        m_check->hide();
    else
        m_mark->hide();
}

bool KXCruisePlanListItem::isChecked() const
{
    return !m_isDefault && m_check->isChecked();
}

// Does nothing on the default row, so "all" cannot tick its hidden box and upset the page's count
// of ticked rows.
void KXCruisePlanListItem::setChecked(bool checked)
{
    if (!m_isDefault)
        m_check->setChecked(checked);
}

void KXCruisePlanListItem::setName(const QString &name)
{
    m_name->setText(name);
}

QString KXCruisePlanListItem::name() const
{
    return m_name->text();
}

void KXCruisePlanListItem::setEditVisible(bool visible)
{
    m_edit->setVisible(visible);
}

// ---- the plan list ------------------------------------------------------------------------------------

KXCruisePlanList::KXCruisePlanList(const AppContext &context, QWidget *parent)
    : QListWidget(parent), m_context(context)
{
    setViewMode(QListView::ListMode);
    if (KXCruisePlans *store = planStore()) {
        // Each row is entered in m_items with its plan; the later look-ups, from a click, a tick
        // or the current row, go through that map.
        for (KXCruisePlan *plan : store->plans)
            enter(addItem(plan->name, plan->isDefault), plan);
    }
}

void KXCruisePlanList::enter(KXCruisePlanListItem *row, KXCruisePlan *plan)
{
    m_items.insert(row, plan);
}

// Makes the list entry and the widget laid over it, but does not link them to a plan: the caller
// must follow with enter(), or planAt() gives null for the row.
KXCruisePlanListItem *KXCruisePlanList::addItem(const QString &name, bool isDefault)
{
    auto *item = new QListWidgetItem(this);
    item->setSizeHint(QSize(0, 30));
    auto *row = new KXCruisePlanListItem(name, item, this, isDefault);
    connect(row, &KXCruisePlanListItem::modifyItemReq, this, &KXCruisePlanList::ModifyItemRsp);
    connect(row, &KXCruisePlanListItem::stateChangeReq, this, &KXCruisePlanList::StateChangeReq);
    // The row widget covers its entry, so the list watches the widget's mouse events to select,
    // rename and show the edit button.
    row->installEventFilter(this);
    setItemWidget(item, row);
    return row;
}

KXCruisePlanListItem *KXCruisePlanList::itemWidgetAt(int row) const
{
    return qobject_cast<KXCruisePlanListItem *>(itemWidget(item(row)));
}

KXCruisePlan *KXCruisePlanList::planAt(int row) const
{
    return m_items.value(itemWidgetAt(row));
}

// Null when no row is current, which the page shows as an empty right side.
KXCruisePlan *KXCruisePlanList::currentPlan() const
{
    return currentRow() < 0 ? nullptr : planAt(currentRow());
}

// A box that really changes emits stateChangeReq, so the page's count follows by itself; one
// already in the wanted state emits nothing and is not counted twice.
void KXCruisePlanList::setAllChecked(bool checked)
{
    for (int r = 0; r < count(); ++r) {
        if (KXCruisePlanListItem *row = itemWidgetAt(r))
            row->setChecked(checked);
    }
}

// Stops at the first ticked plan whose tour runs, so the user gets one notice and not one per
// plan. To be called before deleteCheckedPlans, which makes no such test itself.
bool KXCruisePlanList::tickedPlansIdle() const
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.key()->isChecked() && refuseRunningPlan(m_context.notices(), it.value()))
            return false;
    }
    return true;
}

void KXCruisePlanList::deleteCheckedPlans()
{
    KXCruisePlans *store = planStore();
    // Goes from the last row up, because takeItem moves the later rows down by one. With rows 1
    // and 2 ticked, an upward count would remove row 1, find the old row 2 at place 1 and step
    // past it.
    for (int r = count() - 1; r >= 0; --r) {
        KXCruisePlanListItem *row = itemWidgetAt(r);
        if (!row || !row->isChecked())
            continue;
        // The map entry goes first, so that no look-up can return the plan once it is freed. The
        // views belong to the plan and are freed with it.
        KXCruisePlan *plan = m_items.take(row);
        if (store && plan) {
            store->deletePlan(plan->id);
            qDeleteAll(plan->views);
            delete plan;
        }
        delete takeItem(r);
    }
}

void KXCruisePlanList::addPlan()
{
    // The unique_ptr frees the plan on cancel and when storing fails. Only after the store has
    // accepted it is it released; from then on the row's map entry carries it, and
    // deleteCheckedPlans frees it.
    auto plan = std::make_unique<KXCruisePlan>();
    auto *ask = new KXModifyNameDialog;
    ask->setNames(planNames(nullptr), QString());
    Dialog_Base frame(ask, textById(Text::NewTourPlan));
    if (frame.exec() != 1)
        return;
    plan->name = ask->name();
    KXCruisePlans *store = planStore();
    if (!store || !store->addPlan(plan.get())) {
        liveNotice(m_context.notices(), Text::TheChangeCouldNotBeSaved, NoticeKind::Error);
        return;
    }
    KXCruisePlan *stored = plan.release();
    enter(addItem(stored->name, false), stored);
}

// A row without a plan, a null row included, is ignored. Cancelling or leaving the name as it was
// writes nothing.
void KXCruisePlanList::renamePlan(KXCruisePlanListItem *row)
{
    KXCruisePlan *plan = m_items.value(row);
    if (!plan || refuseRunningPlan(m_context.notices(), plan))
        return;
    auto *ask = new KXModifyNameDialog;
    ask->setNames(planNames(plan), plan->name);
    Dialog_Base frame(ask, textById(Text::RenameTourPlan));
    if (frame.exec() != 1 || ask->name() == plan->name)
        return;
    // The store is handed the plan object itself, so the new name has to be in it before the call;
    // the old one is kept to be put back on failure.
    const QString old = plan->name;
    plan->name = ask->name();
    KXCruisePlans *store = planStore();
    if (!store || !store->renamePlan(plan)) {
        // The stored name stays; so does the shown one.
        plan->name = old;
        liveNotice(m_context.notices(), Text::TheChangeCouldNotBeSaved, NoticeKind::Error);
        return;
    }
    row->setName(plan->name);
}

void KXCruisePlanList::ModifyItemRsp(KXCruisePlanListItem *itemWidget)
{
    if (!itemWidget)
        itemWidget = qobject_cast<KXCruisePlanListItem *>(sender());
    renamePlan(itemWidget);
}

// Returns false for row events, so the row and its children still handle them. A press makes the
// row current, which switches the tiles through currentRowChanged; as a double click starts with a
// press, the plan being renamed is the current one by then.
bool KXCruisePlanList::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<KXCruisePlanListItem *>(watched);
    if (!row)
        return QListWidget::eventFilter(watched, event);
    if (isLeftPress(event, QEvent::MouseButtonPress)) {
        setCurrentItem(row->listItem());
        emit switchCruisePlan(m_items.value(row));
    } else if (isLeftPress(event, QEvent::MouseButtonDblClick)) {
        renamePlan(row);
    } else if (event->type() == QEvent::Enter) {
        row->setEditVisible(true);
    } else if (event->type() == QEvent::Leave) {
        row->setEditVisible(false);
    }
    return false;
}

// ---- the task tiles -----------------------------------------------------------------------------------

KXCruisePlanWidget::KXCruisePlanWidget(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context)
{
    setObjectName(QStringLiteral("m_pWidgetTask"));
    // The flow holds the "add" tile first and the task tiles after it. That tile lives as long as
    // this widget, so the layout's count is one more than the number of tasks.
    m_flow = new KXFlowlayout(this, 22, 18, 18);
    m_addTile = new KXCruiseTaskWidget(pngResourcePath(QStringLiteral("cruise/AddPlan")), false, this);
    m_addTile->setObjectName(QStringLiteral("m_pAddTile"));
    m_addTile->setTileSize(QSize(165, 127), false);
    m_addTile->setToolTip(textById(Text::AddTask));
    m_addTile->installEventFilter(this);
    m_flow->addWidget(m_addTile);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Queued, because deleteTask runs inside a signal of the very tile that is to go. The tile is
    // deleted from the event loop, after its own code has returned.
    connect(
        this, &KXCruisePlanWidget::removeTaskWidget, this,
        [](QWidget *widget) {
            widget->setParent(nullptr);
            delete widget;
        },
        Qt::QueuedConnection);
}

int KXCruisePlanWidget::taskLimit() const
{
    return m_context.config().editionFlag(EditionFlag::WhiteText) ? 64 : 16;
}

// Returns a list of its own, so a caller may take tiles out of the layout while going through it.
QList<KXCruiseTaskWidget *> KXCruisePlanWidget::taskTiles() const
{
    QList<KXCruiseTaskWidget *> tiles;
    for (int i = 0; i < m_flow->count(); ++i) {
        auto *tile = qobject_cast<KXCruiseTaskWidget *>(m_flow->itemAt(i)->widget());
        if (tile && tile != m_addTile)
            tiles << tile;
    }
    return tiles;
}

// Also posts the notice when it returns true, so it belongs in the path of a user's action, not in
// a silent state check.
bool KXCruisePlanWidget::planRunning() const
{
    return refuseRunningPlan(m_context.notices(), m_currentPlan);
}

// Ties the tile to its view in m_tiles, which eventFilter, editTask and deleteTask rely on. The
// view stays the plan's: deleting a tile does not free it.
KXCruiseTaskWidget *KXCruisePlanWidget::makeTile(KXView *view)
{
    auto *tile = new KXCruiseTaskWidget(cruiseLayoutIconPath(view->screenIndex), true, this);
    connect(tile, &KXCruiseTaskWidget::ModifyOrDelReq, this, &KXCruisePlanWidget::ModifyOrDelRsp);
    tile->setTitle(view->name);
    tile->setFixedSize(165, 127);
    tile->installEventFilter(this);
    m_flow->addWidget(tile);
    m_tiles.insert(tile, view);
    tile->show();
    return tile;
}

// Rebuilds the tiles from nothing, also when the same plan is passed again. Null leaves the widget
// without a plan, and the page uses that to drop the view pointers in m_tiles before a plan is
// deleted. Tiles are deleted at once here, so this must not be called from a tile's own signal.
void KXCruisePlanWidget::OnSelPlanChanged(KXCruisePlan *plan)
{
    for (KXCruiseTaskWidget *tile : taskTiles()) {
        m_flow->removeWidget(tile);
        tile->setParent(nullptr);
        delete tile;
    }
    m_tiles.clear();
    m_currentPlan = plan;
    if (!plan) {
        m_addTile->hide();
        return;
    }
    m_addTile->show();
    for (KXView *view : plan->views)
        makeTile(view);
}

void KXCruisePlanWidget::setAddBtnVisble(bool visible)
{
    m_addTile->setVisible(visible);
}

void KXCruisePlanWidget::addTask()
{
    if (!m_currentPlan)
        return;
    // The count includes the "add" tile. With a limit of 16, 15 tasks give 16 > 16, false, and one
    // more is allowed; 16 tasks give 17 > 16 and are refused.
    if (m_flow->count() > taskLimit()) {
        liveNotice(m_context.notices(), Text::NoMoreCanBeAddedThe);
        return;
    }
    if (planRunning())
        return;
    // The dialog fills this view in. Until the release below, each early return frees it and
    // leaves the plan and the tiles as they were.
    auto view = std::make_unique<KXView>();
    view->time = 10;
    view->screenIndex = 1;
    auto *dialog = new AddCruiseTaskDialog(m_context, view.get());
    QStringList names;
    for (const KXView *v : m_currentPlan->views)
        names << v->name;
    dialog->setNames(names);
    Dialog_Base frame(dialog, textById(Text::AddTask));
    if (frame.exec() != 1)
        return;
    // Set before storing, so that the record is written with the plan it belongs to.
    view->cruisePlanId = m_currentPlan->id;
    KXViewTable table;
    if (!table.addView(view.get())) {
        liveNotice(m_context.notices(), Text::TheChangeCouldNotBeSaved, NoticeKind::Error);
        return;
    }
    // A task is stored in two steps, the view and then its channels. When the second fails, the
    // first is undone, so no view without channels stays behind.
    if (!table.addViewChannels(view.get())) {
        table.deleteView(view->id);
        liveNotice(m_context.notices(), Text::TheChangeCouldNotBeSaved, NoticeKind::Error);
        return;
    }
    KXView *stored = view.release();
    m_currentPlan->views << stored;
    makeTile(stored);
}

// The dialog edits a copy; the plan's view takes the values only once they are stored.
void KXCruisePlanWidget::editTask(KXCruiseTaskWidget *tile)
{
    KXView *view = m_tiles.value(tile);
    if (!view || planRunning())
        return;
    KXView edited(*view);
    auto *dialog = new AddCruiseTaskDialog(m_context, &edited);
    QStringList names;
    // The edited task's own name is left out, so keeping it does not clash with itself.
    for (const KXView *v : m_currentPlan->views) {
        if (v != view)
            names << v->name;
    }
    dialog->setNames(names);
    Dialog_Base frame(dialog, textById(Text::EditTask));
    if (frame.exec() != 1)
        return;
    KXViewTable table;
    if (!table.updateView(&edited) || !table.replaceViewChannels(&edited)) {
        liveNotice(m_context.notices(), Text::TheChangeCouldNotBeSaved, NoticeKind::Error);
        return;
    }
    // The values are copied into the existing object, not a new one put in its place, since
    // m_tiles and the plan's list both hold its address.
    view->name = edited.name;
    view->time = edited.time;
    view->screenIndex = edited.screenIndex;
    view->channels = edited.channels;
    tile->setPicture(cruiseLayoutIconPath(view->screenIndex));
    tile->setTitle(view->name);
}

void KXCruisePlanWidget::deleteTask(KXCruiseTaskWidget *tile)
{
    KXView *view = m_tiles.value(tile);
    if (!view || planRunning())
        return;
    {
        // This box goes on with 0, where the edit dialogs go on with 1. The inner scope destroys
        // the dialog before anything is deleted.
        Dialog_Base frame(new Widget_ConfirmBox(textById(Text::DeleteThisTask)), textById(Text::Tour));
        if (frame.exec() != 0)
            return;
    }
    // The plan's list and m_tiles let go of the view before it is freed at the end. The tile
    // outlives this call, hidden; without its entry in m_tiles, eventFilter no longer opens it for
    // editing.
    m_currentPlan->views.removeAll(view);
    KXViewTable().deleteView(view->id);
    m_tiles.remove(tile);
    m_flow->removeWidget(tile);
    tile->hide();
    emit removeTaskWidget(tile);
    delete view;
}

void KXCruisePlanWidget::ModifyOrDelRsp(bool bMod)
{
    auto *tile = qobject_cast<KXCruiseTaskWidget *>(sender());
    if (!tile)
        return;
    if (bMod)
        editTask(tile);
    else
        deleteTask(tile);
}

// Handled clicks return true and go no further. A tile counts only while it is in m_tiles, so one
// waiting to be deleted is passed over.
bool KXCruisePlanWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_addTile && isLeftPress(event, QEvent::MouseButtonPress)) {
        addTask();
        return true;
    }
    auto *tile = qobject_cast<KXCruiseTaskWidget *>(watched);
    if (tile && m_tiles.contains(tile) && isLeftPress(event, QEvent::MouseButtonDblClick)) {
        editTask(tile);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---- the page -----------------------------------------------------------------------------------------

CruiseSetting::CruiseSetting(const AppContext &context, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CruiseSetting"));
    resize(1020, 722);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(12);
    row->setContentsMargins(0, 0, 0, 0);

    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("m_pCuriseLeftFrame"));
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setSpacing(5);
    leftColumn->setContentsMargins(0, 10, 0, 0);
    auto *allFrame = new QFrame(left);
    allFrame->setObjectName(QStringLiteral("frame"));
    allFrame->setMinimumHeight(30);
    auto *allRow = new QHBoxLayout(allFrame);
    allRow->setSpacing(0);
    allRow->setContentsMargins(12, 0, 0, 0);
    m_checkAll = new QCheckBox(textById(Text::All), allFrame);
    m_checkAll->setObjectName(QStringLiteral("m_pChkAll"));
    allRow->addWidget(m_checkAll);
    allRow->addStretch(1);
    leftColumn->addWidget(allFrame);
    m_list = new KXCruisePlanList(context, left);
    m_list->setObjectName(QStringLiteral("m_pCruiseSettingList"));
    leftColumn->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(8, 8, 8, 20);
    m_add = new QToolButton(left);
    m_add->setText(textById(Text::Add));
    m_delete = new QToolButton(left);
    m_delete->setText(textById(Text::Delete));
    for (QToolButton *b : {m_add, m_delete}) {
        b->setMinimumSize(84, 24);
        b->setMaximumHeight(26);
        b->setIconSize(QSize(32, 32));
        b->setObjectName(QStringLiteral("CruisePlanBtn"));
        buttons->addWidget(b);
    }
    leftColumn->addLayout(buttons);
    row->addWidget(left, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->setContentsMargins(9, 12, 12, 12);
    m_planName = new QLabel(this);
    m_planName->setObjectName(QStringLiteral("m_pLabCruiseName"));
    m_planName->setMinimumHeight(34);
    right->addWidget(m_planName);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tasks = new KXCruisePlanWidget(context, contents);
    grid->addWidget(m_tasks, 0, 0);
    scroll->setWidget(contents);
    right->addWidget(scroll, 1);
    row->addLayout(right, 4);

    connect(m_list, &KXCruisePlanList::StateChangeReq, this, &CruiseSetting::StateChangeRsp);
    // Listens to clicked, which only a user's click sends. The setCheckState calls in
    // StateChangeRsp therefore do not come back here and tick or clear the rows.
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool checked) {
        // Once StateChangeRsp has set the partial state, Qt treats the box as three-state, and a
        // click on the empty box leads to partial, with checked true. Forcing the full tick makes
        // that click mean "all".
        if (checked)
            m_checkAll->setCheckState(Qt::Checked);
        m_list->setAllChecked(checked);
    });
    connect(m_delete, &QToolButton::clicked, this, &CruiseSetting::deleteTicked);
    connect(m_add, &QToolButton::clicked, m_list, &KXCruisePlanList::addPlan);
    connect(m_list, &QListWidget::currentRowChanged, this, &CruiseSetting::currentRowChanged);
    // Comes after the connections and after m_tasks is made: selecting row 0 fills the tiles and
    // the title through currentRowChanged. An empty list sends no such signal, so its blank state
    // is set by hand.
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
    } else {
        m_planName->clear();
        m_tasks->setAddBtnVisble(false);
    }
}

// Reads the current row itself and takes no argument, so deleteTicked can call it directly to
// bring the right side up to date.
void CruiseSetting::currentRowChanged()
{
    KXCruisePlan *plan = m_list->currentPlan();
    m_tasks->OnSelPlanChanged(plan);
    m_planName->setText(plan ? plan->name : QString());
}

// Keeps a running count from single changes. The "- 1" stands for the default plan, which has no
// tick box: in a list of 4, three ticks give 3 == 4 - 1 and a full tick, two give the partial one.
// The "> 0" matters when only the default plan is listed: 0 == 1 - 1 would otherwise show a full
// tick.
void CruiseSetting::StateChangeRsp(int state)
{
    m_tickedCount += state == Qt::Checked ? 1 : -1;
    if (m_tickedCount == m_list->count() - 1 && m_tickedCount > 0)
        m_checkAll->setCheckState(Qt::Checked);
    else if (m_tickedCount != 0)
        m_checkAll->setCheckState(Qt::PartiallyChecked);
    else
        m_checkAll->setCheckState(Qt::Unchecked);
}

void CruiseSetting::deleteTicked()
{
    // All or nothing: one running plan among the ticked ones stops the whole deletion before
    // anything is touched.
    if (!m_list->tickedPlansIdle())
        return;
    const bool currentGoes = m_list->currentRow() >= 0 && m_list->itemWidgetAt(m_list->currentRow()) &&
                             m_list->itemWidgetAt(m_list->currentRow())->isChecked();
    // The tiles point to views that deleteCheckedPlans frees, so they have to go first when the
    // current plan is among those deleted.
    if (currentGoes)
        m_tasks->OnSelPlanChanged(nullptr);
    m_list->deleteCheckedPlans();
    m_checkAll->setCheckState(Qt::Unchecked);
    // The ticked rows vanish without an untick signal, so the count would keep its old value
    // unless it is reset here.
    m_tickedCount = 0;
    currentRowChanged();
}

KX_REGISTER_PAGE(8, CruiseSetting)
