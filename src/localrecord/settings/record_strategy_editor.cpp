/*
 * Edits the recording strategies: picks one from a list, shows its week grid, stream and file
 * length, and assigns it to channels in the tree. A click in the list or a double click on a
 * channel leads to showStrategy, which loads the editor and records the strategy in m_current and
 * m_shownId. Edits of the grid, stream and file length stay in the widgets until
 * SaveConcreteStrategy copies them into the strategy, saves it and hands the channel assignments
 * to the recording; a wait dialog then stays up until StopWaiting gets the result. List rows and
 * the store's strategies must keep the same order, since both are addressed by row number.
 */
#include "localrecord/settings/record_strategy_editor.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "localrecord/kx_local_record_strategy.h"
#include "localrecord/recording/local_rec_models.h"
#include "tree/kx_item_data.h"
#include "tree/kx_alarm_config_delegate.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "users/kx_account_table_model.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_schedule_frame.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Looks the strategy store up on each use instead of keeping a pointer. The callers test the
// result for null and skip their work when there is no store.
localrecordscheduleModelMng *store()
{
    return Model_ServiceLocator::service<localrecordscheduleModelMng>();
}

}  // namespace

// ---- localrecordscheduleWidget ---------------------------------------------------------------------------

std::function<int()> &localrecordscheduleWidget::confirmHook()
{
    // One function for all editors in the process, returned by reference so that it can be
    // assigned. While it is set, delStraTegy takes its return value as the answer and opens no
    // dialog.
    static std::function<int()> hook;
    return hook;
}

localrecordscheduleWidget::localrecordscheduleWidget(const AppContext &context,
                                                     const LocalRecording &recording, QWidget *parent)
    : QWidget(parent), m_notices(context.notices()), m_recording(recording), m_treeModel(context.tree())
{
    setObjectName(QStringLiteral("localrecordscheduleWidget"));
    resize(1000, 628);
    auto *grid = new QGridLayout(this);

    auto *left = new QVBoxLayout;
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filter->setPlaceholderText(textById(Text::Search));
    m_filter->setClearButtonEnabled(true);
    QAction *search = m_filter->addAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))),
                                          QLineEdit::TrailingPosition);
    left->addWidget(m_filter);
    m_tree = new KxTreeView(this);
    m_tree->setObjectName(QStringLiteral("m_plocalrecordTreeView"));
    m_tree->setFixedWidth(210);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(25, 25));
    m_tree->setLevel3Draggable(false);
    left->addWidget(m_tree);
    grid->addLayout(left, 0, 0);

    auto *middle = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(170);
    middle->addWidget(m_list);
    auto *listButtons = new QHBoxLayout;
    m_add = new QPushButton(textById(Text::Add), this);
    m_add->setObjectName(QStringLiteral("m_pNewStartrgy"));
    m_delete = new QPushButton(textById(Text::Delete), this);
    m_delete->setObjectName(QStringLiteral("m_pDelStrategy"));
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_delete);
    middle->addLayout(listButtons);
    grid->addLayout(middle, 0, 1);

    // Creates the widgets of the right column, among them m_clear, m_save, m_schedule and m_table.
    // The loop below, the connections and showStrategy use them, so this must stay ahead of those.
    QVBoxLayout *right = buildStrategyColumn();
    grid->addLayout(right, 0, 2);
    grid->setColumnStretch(2, 1);
    for (QPushButton *button : {m_add, m_delete, m_clear, m_save})
        button->setObjectName(QStringLiteral("tablebtn"));

    // The view shows the shared tree through a proxy of its own, so filtering and searching here
    // leave the tree model unchanged. Without a tree model no proxy is made, and the slots that
    // need one test for that.
    if (kxTreeModel *tree = m_treeModel) {
        m_proxy = new kxTreeModelProxy(true, this);
        m_proxy->setMode(4);
        m_proxy->setSourceModel(tree);
        m_proxy->setDynamicSortFilter(true);
        m_proxy->refreshFilter();
        m_tree->setTreeModel(tree);
        m_tree->setProxyModel(m_proxy);
        m_tree->setModel(m_proxy);
    }
    auto *delegate = new KXAlarmConfigDelege(0, m_tree);
    m_tree->setItemDelegate(delegate);
    // A repaint of the viewport is enough after a change made through the delegate: the cells are
    // drawn again from the model's current values.
    connect(delegate, &KXAlarmConfigDelege::UpDatascheduleView, m_tree->viewport(),
            QOverload<>::of(&QWidget::update));

    connect(m_tree, &QTreeView::doubleClicked, this, &localrecordscheduleWidget::clickTreeItemRes);
    connect(m_list, &QListWidget::itemClicked, this, &localrecordscheduleWidget::itemClickRes);
    connect(m_add, &QPushButton::clicked, this, &localrecordscheduleWidget::addStrategy);
    connect(m_delete, &QPushButton::clicked, this, &localrecordscheduleWidget::delStraTegy);
    connect(m_save, &QPushButton::clicked, this, &localrecordscheduleWidget::SaveConcreteStrategy);
    connect(m_normal, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordNormal);
    connect(m_alarm, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordAlarm);
    connect(m_clear, &QPushButton::clicked, this, &localrecordscheduleWidget::ClearSchedule);
    // The other half of SaveConcreteStrategy: the outcome of storing the channel schedules comes
    // back through this signal and closes the wait dialog.
    connect(m_recording.channels, &LocalRecOperatModel::dbSchedulesNotify, this,
            &localrecordscheduleWidget::StopWaiting);
    connect(search, &QAction::triggered, this, &localrecordscheduleWidget::SearchFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, &localrecordscheduleWidget::SearchFilter);
    if (kxAccountTableModel *accounts = kxAccountTableModel::instance()) {
        // Another user may be allowed to see other channels, so the filter is run again and the
        // plan checks are renewed before the repaint, which would otherwise draw the former user's
        // state.
        connect(accounts, &kxAccountTableModel::curUserChangeSingal, this, [this] {
            if (m_proxy)
                m_proxy->refreshFilter();
            if (kxTreeModel *tree = m_treeModel)
                tree->refreshRecordPlanChecks();
            m_tree->viewport()->update();
        });
    }

    // The list is filled from the store in the store's order, which showStrategy and delStraTegy
    // rely on when they pass a list row to it.
    if (localrecordscheduleModelMng *strategies = store())
        strategies->fillStrategyList(m_list);
    if (m_list->count() > 0) {
        // Selecting a row from code does not send itemClicked, so the first strategy has to be
        // shown by an explicit call.
        m_list->setCurrentRow(0);
        showStrategy(0);
    }
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMouseTracking(true);
    m_table->horizontalHeader()->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setModel(m_recording.shown);
    // The table sits in a nested layout and can be resized at another moment than the editor; the
    // filter catches that in eventFilter.
    m_table->installEventFilter(this);
    m_recording.channels->updateHeaderCheck();
    m_recording.channels->refresh();
}

// The chosen strategy's column: the file length and stream, its week schedule with Clear and Save,
// and the table of the channels that record by it.
void localrecordscheduleWidget::editorNotice(Text::Id textId)
{
    m_notices.showNoticeOf(textId);
}

QVBoxLayout *localrecordscheduleWidget::buildStrategyColumn()
{
    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    right->setContentsMargins(0, 10, 0, 0);
    auto *switchRow = new QHBoxLayout;
    auto *switchLabel = new QLabel(textById(Text::NewFileEvery), this);
    switchLabel->setObjectName(QStringLiteral("m_pSwitchVideoNotify"));
    m_switchTime = new QSpinBox(this);
    m_switchTime->setObjectName(QStringLiteral("m_pSwitchVideoTime"));
    m_switchTime->setMinimumWidth(40);
    // The spin box clamps whatever it is given: a strategy holding 3 minutes is shown as 5, and
    // saving it then stores 5.
    m_switchTime->setRange(5, 60);
    auto *minutes = new QLabel(textById(Text::Minutes), this);
    minutes->setObjectName(QStringLiteral("m_pMinute"));
    switchRow->addWidget(switchLabel);
    switchRow->addWidget(m_switchTime);
    switchRow->addWidget(minutes);
    switchRow->addSpacing(20);
    auto *streamLabel = new QLabel(textById(Text::Stream), this);
    streamLabel->setObjectName(QStringLiteral("label_2"));
    m_stream = new KXXPComboBox(this);
    m_stream->setObjectName(QStringLiteral("m_ComStream"));
    m_stream->setMinimumSize(150, 30);
    // The order of the two entries matters: SaveConcreteStrategy stores the index itself as the
    // stream type, 0 for main and 1 for sub.
    m_stream->addItem(textById(Text::MainStream_1062));
    m_stream->addItem(textById(Text::SubStream_1063));
    switchRow->addWidget(streamLabel);
    switchRow->addWidget(m_stream);
    m_normal = new QRadioButton(textById(Text::NormalRecording), this);
    m_normal->setObjectName(QStringLiteral("radioNormal"));
    m_normal->setChecked(true);
    m_normal->hide();
    m_alarm = new QRadioButton(textById(Text::AlarmRecording), this);
    m_alarm->setObjectName(QStringLiteral("radioAlarm"));
    m_alarm->hide();
    switchRow->addWidget(m_normal);
    switchRow->addWidget(m_alarm);
    switchRow->addStretch();
    right->addLayout(switchRow);
    m_schedule = new kxScheduleFrame(this);
    m_schedule->setObjectName(QStringLiteral("Schedulesframe"));
    m_schedule->setMinimumHeight(220);
    m_schedule->setFrameShape(QFrame::StyledPanel);
    m_schedule->setFrameShadow(QFrame::Raised);
    right->addWidget(m_schedule);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_clear = new QPushButton(textById(Text::Clear), this);
    m_clear->setObjectName(QStringLiteral("m_strategyClear"));
    m_clear->setMinimumWidth(80);
    m_save = new QPushButton(textById(Text::Save_224), this);
    m_save->setObjectName(QStringLiteral("m_strategySave"));
    m_save->setMinimumWidth(80);
    saveRow->addWidget(m_clear);
    saveRow->addWidget(m_save);
    right->addLayout(saveRow);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *frameLayout = new QVBoxLayout(frame);
    m_table = new QTableView(frame);
    m_table->setObjectName(QStringLiteral("m_pTableInfoShow"));
    frameLayout->addWidget(m_table);
    right->addWidget(frame, 1);
    return right;
}

// Copies the grid with an explicit length, because a plan is binary and its zero bytes would end a
// plain string early. The copy no longer depends on the frame and stays as it is when the grid is
// edited further.
QByteArray localrecordscheduleWidget::gridPlan() const
{
    return QByteArray(reinterpret_cast<const char *>(m_schedule->schedule()), kxScheduleBoard::kBytes);
}

// Makes the strategy of a list row the current one and loads it into the grid, the stream and file
// length fields and the tree's channel checks. A row without a strategy changes nothing.
void localrecordscheduleWidget::showStrategy(int row)
{
    localrecordscheduleModelMng *strategies = store();
    if (!strategies || row < 0 || row >= m_list->count())
        return;
    KXLocalRecordStrategy *strategy = strategies->strategyAt(row);
    if (!strategy)
        return;
    m_current = strategy;
    // Choosing the strategy that is already shown returns here, so a second click does not throw
    // away unsaved edits in the grid. delStraTegy sets m_shownId to -1 so that the next strategy
    // is loaded in full.
    if (qint64(strategy->ID) == m_shownId)
        return;
    // Only a pointer is passed, without a length, so the plan has to be as long as the board
    // expects; gridPlan writes plans of kxScheduleBoard::kBytes bytes.
    m_schedule->setSchedule(reinterpret_cast<const quint8 *>(strategy->plan.constData()));
    m_stream->setCurrentIndex(strategy->LocalRecordStreamType != 0 ? 1 : 0);
    m_switchTime->setValue(strategy->switchFileTime);
    const int type = m_alarm->isChecked() ? 1 : 0;
    strategy->RecordType = type;
    m_schedule->setRecordType(type);
    // The tree marks channels for one plan at a time, so it is switched together with the editor;
    // the repaint at the end makes the new marks visible.
    if (kxTreeModel *tree = m_treeModel)
        tree->selectRecordPlan(qint64(strategy->ID));
    m_shownId = qint64(strategy->ID);
    m_schedule->update();
    m_tree->viewport()->update();
}

void localrecordscheduleWidget::itemClickRes(QListWidgetItem *pItem)
{
    if (pItem)
        showStrategy(m_list->row(pItem));
}

void localrecordscheduleWidget::clickTreeItemRes(QModelIndex index)
{
    kxTreeModel *tree = m_treeModel;
    if (!index.isValid() || !tree || !m_proxy)
        return;
    // The index belongs to the proxy, whose internal pointer is not a tree item. It has to be
    // mapped to the source model before the pointer may be cast.
    auto *item = static_cast<kxItemData *>(m_proxy->mapToSource(index).internalPointer());
    auto *channel = qobject_cast<kxChannelData *>(item);
    // Goes on only for a channel that has a plan (-1 means none) and whose plan is not the one on
    // show; other items, such as groups, are left to the tree's own handling.
    if (!channel || item->itemType() != kxItemData::Channel || channel->m_nRecordPlanId == -1 ||
        channel->m_nRecordPlanId == m_shownId)
        return;
    localrecordscheduleModelMng *strategies = store();
    KXLocalRecordStrategy *strategy =
        strategies ? strategies->findStrategy(quint64(channel->m_nRecordPlanId)) : nullptr;
    if (!strategy)
        return;
    // The list holds only names, so the strategy found by its ID is matched to a row by its exact
    // name. With two equal names the first row would be taken, which is why addStrategy gives out
    // numbered names.
    const QList<QListWidgetItem *> found = m_list->findItems(strategy->Name, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_list->setCurrentItem(found.first());
    // setCurrentItem only moves the selection and sends no itemClicked, so the slot is called
    // directly to load the strategy.
    itemClickRes(found.first());
}

void localrecordscheduleWidget::addStrategy()
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    if (m_list->count() >= kMaxStrategies) {
        editorNotice(Text::NoMoreCanBeAddedThe);
        return;
    }
    int highest = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        // The number is the part after the first hyphen. Names ending in -2 and -5 give a highest
        // of 5 and a new name with -6; the gaps at 3 and 4 are not filled. A part that is no
        // number counts as 0, and an empty list starts at -1.
        const QStringList parts = m_list->item(i)->text().split(QLatin1Char('-'));
        if (parts.size() > 1)
            highest = qMax(highest, parts.at(1).toInt());
    }
    const QString name = textById(Text::Plan1).arg(QStringLiteral("-%1").arg(highest + 1));
    localrecordscheduleModelMng *strategies = store();
    // The store comes first, and the list gets its row only if the store took the strategy. A row
    // without a strategy behind it would shift the two against each other.
    if (!strategies || !strategies->addStrategy(name))
        return;
    auto *item = new QListWidgetItem(name, m_list);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 25));
    m_list->setCurrentItem(item);
    itemClickRes(item);
}

void localrecordscheduleWidget::delStraTegy()
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    if (!m_current || m_shownId < 0)
        return;
    // Only an answer of 0 deletes. The start value of -1 and whatever else the dialog or the hook
    // returns leave the strategy in place.
    int answer = -1;
    if (confirmHook()) {
        answer = confirmHook()();
    } else {
        Dialog_Base dialog(new Widget_ConfirmBox(textById(Text::DeleteThisStrategy)),
                           textById(Text::Delete_45), this);
        answer = dialog.exec();
    }
    if (answer != 0)
        return;
    localrecordscheduleModelMng *strategies = store();
    if (!strategies)
        return;
    const int row = m_list->currentRow();
    bool deleted = false;
    {
        // The tree's assignments and the store change under one lock, so code that takes the same
        // mutex does not see one without the other. The tree goes first, while m_current can still
        // be read for its ID.
        QMutexLocker lock(&strategies->mutex());
        if (kxTreeModel *tree = m_treeModel)
            tree->deleteRecordPlan(qint64(m_current->ID));
        deleted = strategies->deleteStrategy(row);
    }
    if (!deleted)
        return;
    // Both are reset before another row is shown, because the strategy they stood for is gone. If
    // the list is now empty they stay that way, and Save answers with its notice that there is
    // nothing to save.
    m_current = nullptr;
    m_shownId = -1;
    // takeItem removes the row but hands the item over to the caller, so it must be deleted here.
    // The list then picks a neighbour as current, which is loaded next.
    delete m_list->takeItem(row);
    if (m_list->currentItem())
        itemClickRes(m_list->currentItem());
}

void localrecordscheduleWidget::SaveConcreteStrategy()
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    if (m_list->count() == 0 || !m_current) {
        editorNotice(Text::ThereIsNoStrategyToSave);
        return;
    }
    // The editor's values go into the strategy object itself, and saveStrategy is then given that
    // object, so these lines have to come before that call.
    m_current->plan = gridPlan();
    m_current->LocalRecordStreamType = m_stream->currentIndex();
    m_current->RecordType = m_normal->isChecked() ? 0 : 1;
    m_current->switchFileTime = m_switchTime->value();
    QList<quint64> ids;
    QMap<quint64, kxChannelData *> assigned;
    // Fills both containers by reference with the channels affected by the tree's checks. They are
    // handed to saveSchedules only after the strategy itself has been saved, so channels are not
    // pointed at a plan whose save failed.
    if (kxTreeModel *tree = m_treeModel)
        tree->applyRecordPlanSelection(ids, assigned);
    localrecordscheduleModelMng *strategies = store();
    if (!strategies || !strategies->saveStrategy(m_current)) {
        editorNotice(Text::SavingFailed);
        return;
    }
    m_recording.channels->saveSchedules(ids, assigned);
    m_recording.shown->loadChannels(m_treeModel);
    // If a wait dialog is still open from an earlier save, it serves this one too; a second would
    // overwrite the pointer StopWaiting uses to close the first.
    if (m_waiting)
        return;
    m_waiting = new WaitingDialog(this, 1);
    // Places the dialog over the middle of the editor in screen coordinates: with a centre at
    // (500, 300) and a dialog of 200 by 100, its corner goes to (400, 250).
    m_waiting->move(mapToGlobal(rect().center()) - QPoint(m_waiting->width() / 2, m_waiting->height() / 2));
    m_waiting->startMovie();
    m_waiting->activateWindow();
    // Blocks this slot in an event loop of its own, which still delivers signals, until
    // StopWaiting calls done.
    m_waiting->exec();
}

void localrecordscheduleWidget::StopWaiting(int type, bool ok)
{
    // Notifications of another type do not answer a save from this editor and must not close its
    // wait dialog.
    if (type != 0)
        return;
    editorNotice(ok ? Text::Saved : Text::SavingFailed);
    if (m_waiting) {
        WaitingDialog *dialog = m_waiting;
        // Cleared first, so a further notification or save that arrives during the closing steps
        // finds no dialog and does not close this one twice.
        m_waiting = nullptr;
        dialog->stopMovie();
        dialog->done(0);
        dialog->setParent(nullptr);
        // exec is still on the stack in SaveConcreteStrategy, so the dialog may not be deleted at
        // once; deleteLater waits until control is back in the event loop. Without a parent, it is
        // also no longer deleted along with the editor.
        dialog->deleteLater();
    }
}

void localrecordscheduleWidget::RecordNormal()
{
    // With no strategy selected only the grid changes its type, so cells drawn from now on still
    // get the chosen one. RecordAlarm works the same way with type 1.
    if (m_current)
        m_current->RecordType = 0;
    m_schedule->setRecordType(0);
}

void localrecordscheduleWidget::RecordAlarm()
{
    if (m_current)
        m_current->RecordType = 1;
    m_schedule->setRecordType(1);
}

// Empties only the grid on screen; the strategy keeps its plan until Save copies the zeros over
// it. Clicking the same strategy again does not bring the plan back, since showStrategy returns
// early for the ID on show, but going to another strategy and back does.
void localrecordscheduleWidget::ClearSchedule()
{
    const QByteArray zeros(kxScheduleBoard::kBytes, '\0');
    m_schedule->setSchedule(reinterpret_cast<const quint8 *>(zeros.constData()));
    m_schedule->update();
}

void localrecordscheduleWidget::SearchFilter()
{
    if (!m_proxy)
        return;
    // Runs on Enter or on a click on the search icon, not on each typed letter, so the tree is
    // filtered and expanded once per search.
    m_proxy->searchAndExpand(m_tree, kxTreeModelProxy::searchPattern(m_filter->text()));
}

void localrecordscheduleWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeColumns();
}

bool localrecordscheduleWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The layout gives the table its width after the editor's own resize: the widths follow it.
    if (watched == m_table && event->type() == QEvent::Resize)
        sizeColumns();
    // The resize is only observed: passing the base class's answer on lets the table still receive
    // the event and lay itself out.
    return QWidget::eventFilter(watched, event);
}

void localrecordscheduleWidget::sizeColumns()
{
    // A table without a model counts as 0 columns and returns here, which also keeps the division
    // below from dividing by zero.
    const int columns = m_table->model() ? m_table->model()->columnCount() : 0;
    if (columns <= 0)
        return;
    // The check column stays narrow and the others get equal parts: a width of 830 with 8 columns
    // gives (830 - 30) / 8, so 100 each. What rounding and the narrow first column leave over goes
    // to the last one, which stretches.
    m_table->setColumnWidth(0, 40);
    for (int c = 1; c < columns; ++c)
        m_table->setColumnWidth(c, (m_table->width() - 30) / columns);
}
