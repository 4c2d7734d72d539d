/*
 * Builds the local recording page and the dialog that asks for a record disk before it.
 * createLocalRecordPage reads the current record folder and runs that dialog when there is none,
 * then builds the tabbed page. The dialog and the control tab share their disk table and retention
 * code through LocalDiskTableBody, and both work on the same recording models, so an edit goes
 * from the delegate's signal to a rights check, then to the model, and is stored on Save. Record
 * folder reads and disk saves take the disk mutex, which must be free when the dialog or a start
 * begins.
 */
#include "localrecord/settings/local_record_pages.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "localrecord/recording/kx_local_disk.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/settings/record_strategy_editor.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Hands the new combo box and button back through the two references, so the callers' members are
// set only once this returns. The layout has no parent until a caller adds it to its own; the
// expanding spacer pushes the widgets to the right edge.
QHBoxLayout *retentionRow(QWidget *owner, KXXPComboBox *&combo, QPushButton *&save, int spacerWidth)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addItem(new QSpacerItem(spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *label = new QLabel(textById(Text::OldRecordings), owner);
    label->setObjectName(QStringLiteral("m_pLabOverWrite"));
    row->addWidget(label);
    combo = new KXXPComboBox(owner);
    combo->setObjectName(QStringLiteral("m_pComOverWrite"));
    row->addWidget(combo);
    save = new QPushButton(textById(Text::Save_224), owner);
    save->setMinimumWidth(80);
    row->addWidget(save);
    return row;
}

}  // namespace

// ---- kxlocaldiskdelegate -------------------------------------------------------------------------------

kxlocaldiskdelegate::kxlocaldiskdelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // A widget can only have a widget as its parent and the delegate gets a plain QObject, so the
    // button stays without one and the destructor deletes it. It is never shown: paint borrows its
    // style to draw a button in each row without a real widget per row.
    m_editButton = new SSPushButton;
    m_editButton->setSpriteStyle(pngResourcePath(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
    m_editButton->hide();
}

kxlocaldiskdelegate::~kxlocaldiskdelegate()
{
    delete m_editButton;
}

// Centres a 20 by 20 square in the cell: a cell at (100, 40) of 60 by 30 gives (100 + 20, 40 + 5),
// so (120, 45). paint and editorEvent both use it, which keeps the drawn button and the clickable
// area the same.
QRect kxlocaldiskdelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.x() + (cell.width() - 20) / 2, cell.y() + (cell.height() - 20) / 2, 20, 20);
}

void kxlocaldiskdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // The option is const, so a copy loses the focus flag; the base class then draws no focus
    // frame around a single cell of a table that selects whole rows.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != 3)
        return;
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.state = QStyle::State_Enabled;
    // One state serves the whole table, so the last mouse position decides which row it applies
    // to: only the button under that point looks hovered (0) or pressed (1), and the others, like
    // any button at state -1, are drawn plain.
    if (button.rect.contains(m_lastPos)) {
        if (m_buttonState == 0)
            button.state |= QStyle::State_MouseOver;
        else if (m_buttonState == 1)
            button.state |= QStyle::State_Sunken;
    }
    button.icon = QIcon(pngResourcePath(QStringLiteral("Equipmentmanagement/Edit")));
    button.iconSize = QSize(16, 16);
    m_editButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_editButton);
}

// Handles the mouse for the check box, path and edit columns without calling the base class, so no
// default toggling happens here. True tells the view that the event is used up; false lets the
// view go on with its own handling, such as selecting the row.
bool kxlocaldiskdelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!(index.flags() & Qt::ItemIsEnabled))
        return false;
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (!mouse)
        return false;
    auto *m = static_cast<QMouseEvent *>(event);
    if (index.column() == 0 && (index.flags() & Qt::ItemIsUserCheckable)) {
        // The box toggles on the press alone. The release and the double click that belong to the
        // same clicks are reported as handled without a change, since acting on them too would
        // turn the box back.
        if (type != QEvent::MouseButtonPress)
            return type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
        if (m->button() != Qt::LeftButton)
            return false;
        // The style needs the option filled from the index to know where the check indicator lies;
        // without initStyleOption the rectangle would not account for the row's check box and
        // text. A press beside the indicator falls through to the view.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        if (!style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget)
                 .contains(m->pos()))
            return false;
        // State 2 is Qt::Checked and goes to 0, while 0 and a partial 1 both go to 2. The model
        // gets the new value through setData, so whether it sticks is the model's decision.
        const int state = index.data(Qt::CheckStateRole).toInt() == 2 ? 0 : 2;
        model->setData(index, state, Qt::CheckStateRole);
        return true;
    }
    if (index.column() == 2 && type == QEvent::MouseButtonDblClick) {
        emit ChangePath(index.row());
        return false;
    }
    if (index.column() == 3) {
        const bool inside = buttonRect(option.rect).contains(m->pos());
        // Each mouse event in this column first clears the state and notes the position, then sets
        // hover or press again if it applies. Leaving the button within the cell therefore ends
        // the highlight, and a release leaves the button drawn plain.
        m_buttonState = -1;
        m_lastPos = m->pos();
        if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && inside) {
            m_buttonState = 1;
            return false;
        }
        // The dialog opens on the release, not on the press, and only if the pointer is still over
        // the button; dragging off before letting go cancels the click.
        if (type == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton && inside) {
            emit ModifyPath(index.row());
            return true;
        }
        if (type == QEvent::MouseMove && inside)
            m_buttonState = 0;
        return true;
    }
    return false;
}

// ---- shared by both bodies --------------------------------------------------------------------------------

QList<QPair<Text::Id, int>> LocalDiskTableBody::retentionChoices()
{
    // The 2-day choice (Text::Keep2Days) belongs to an edition this build does not make.
    QList<QPair<Text::Id, int>> choices = {
        {Text::NeverDelete, -1}, {Text::OverwriteTheOldestWhenTheDisks, 0}, {Text::Keep1Day, 1}};
    // The second value is what the settings store: a number of days when positive, with -1 and 0
    // for the two choices that count no days. Rows may be reordered or added without changing what
    // a stored setting means.
    choices << qMakePair(Text::Keep3Days, 3) << qMakePair(Text::Keep7Days, 7)
            << qMakePair(Text::Keep14Days, 14) << qMakePair(Text::Keep30Days, 30)
            << qMakePair(Text::Keep90Days, 90) << qMakePair(Text::Keep180Days, 180)
            << qMakePair(Text::Keep365Days, 365);
    return choices;
}

void LocalDiskTableBody::fillRetention(KXXPComboBox *combo, const Model_AppConfig &config)
{
    for (const auto &choice : retentionChoices())
        combo->addItem(textById(choice.first), choice.second);
    // The stored number is looked up among the item data and is not used as a row: a stored 7
    // selects row 4. A number that matches no choice makes findData return -1, which leaves the
    // combo box with nothing selected.
    const int stored = config.readIntSetting(AppSetting::LocalRecordOverwriteIndex);
    combo->setCurrentIndex(combo->findData(stored));
}

void LocalDiskTableBody::setUpTable(QTableView *table, KXEquipmentHeadView *&header)
{
    table->verticalHeader()->hide();
    // Without tracking, the table gets mouse moves only while a button is down, and the disk
    // delegate's edit button would never show its hover state.
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    // A long record folder keeps its start and its end in the narrow path column.
    table->setTextElideMode(Qt::ElideMiddle);
    header = new KXEquipmentHeadView(0, Qt::Horizontal, table);
    header->setMouseTracking(true);
    header->setStretchLastSection(true);
    table->setHorizontalHeader(header);
}

// Wires the header's check box and the disk model in both directions: a click on the header goes
// to the rows, and a change of the rows goes back to the header. The caller gets the delegate to
// connect its path signals, since the dialog and the control tab each have their own slot.
kxlocaldiskdelegate *LocalDiskTableBody::showDisks(QTableView *table, KXEquipmentHeadView *&header,
                                                   kxLocalRecDiskModel *disks)
{
    setUpTable(table, header);
    table->setModel(disks);
    QObject::connect(header, &KXEquipmentHeadView::checkStateChange, disks,
                     &kxLocalRecDiskModel::onCheckStateChange);
    QObject::connect(disks, &kxLocalRecDiskModel::checkStateToHeaderView, header,
                     &KXEquipmentHeadView::onCheckStateChangeToTable);
    // Comes after both connections, so a check state the model reports at this point reaches the
    // new header.
    disks->refreshHeader();
    // A view does not take ownership of its delegate; the table as parent is what deletes it.
    auto *delegate = new kxlocaldiskdelegate(table);
    table->setItemDelegate(delegate);
    return delegate;
}

// Sets column widths and row heights from the current texts and the table's current size, so it
// has to run again after a resize. It serves the disk and the channel table alike and leaves a
// table with no model or with fewer than four columns untouched.
void LocalDiskTableBody::sizeColumns(QTableView *table)
{
    QAbstractItemModel *model = table->model();
    const int columns = model ? model->columnCount() : 0;
    if (columns < 4)
        return;
    // Every column at least as wide as its heading, whatever the rows hold: the number columns share
    // what the third leaves, and a long path on one of the machine's disks shortens the third, never
    // a heading beside it.
    QHeaderView *header = table->horizontalHeader();
    const QFontMetrics headingMetrics(header->font());
    QVector<int> least(columns, 40);
    least[0] = 20;
    least[2] = 150;
    least[3] = 150;
    for (int c = 0; c < columns; ++c) {
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        if (!heading.isEmpty())
            least[c] = qMax(least[c], headingMetrics.horizontalAdvance(heading) + 16);
        // The header's own minimum and size hint count too, as they can exceed the text width plus
        // its 16 pixels of margin, for instance where the header draws more than text.
        least[c] = qMax(least[c], qMax(header->minimumSectionSize(), header->sectionSizeHint(c)));
    }
    int others = 0;
    for (int c = 0; c < columns; ++c)
        others += c == 2 ? 0 : least[c];
    // The third column (a record folder, a channel) as wide as its longest text, up to half the
    // table, so a path shows whole while the number columns beside it have room to spare.
    const QFontMetrics metrics(table->font());
    // Caps the measuring at 200 rows so a resize stays quick on a long table. Rows past the cap
    // neither widen the third column nor get their height set below.
    const int rows = qMin(model->rowCount(), 200);
    int widest = least[2];
    for (int row = 0; row < rows; ++row)
        widest = qMax(widest, metrics.horizontalAdvance(model->index(row, 2).data().toString()) + 16);
    // The room inside the table's frame, beside its scroll bar.
    QScrollBar *bar = table->verticalScrollBar();
    const int room = table->width() - 2 * table->frameWidth() - (bar->isVisible() ? bar->width() : 0);
    // With room 1000, a longest text of 400, and least widths of 20, 40, 150 and 150 plus 100, 300
    // and 100 for three more columns, others is 710. The third column then gets min(400, max(150,
    // min(500, 290))), which is 290. In a table too narrow for that, its least width wins.
    const int third = qMin(widest, qMax(least[2], qMin(room / 2, room - others)));
    for (int c = 0; c < 4; ++c)
        table->setColumnWidth(c, c == 2 ? third : least[c]);
    // The columns after the fourth share the rest evenly; one whose heading needs more than its share
    // keeps that width, and the others share what is left.
    QVector<bool> own(columns, false);
    int share = 0;
    // Repeats because taking one wide column out shrinks the share of the rest, which may push
    // another below its need. Going on with the numbers above, 500 is left for three columns and
    // the share is 166; the one needing 300 keeps it, and the other two share 200 and get 100
    // each. A pass marks at least one more column or is the last, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        int left = room - least[0] - least[1] - least[3] - third;
        int sharing = 0;
        for (int c = 4; c < columns; ++c) {
            if (own[c])
                left -= least[c];
            else
                ++sharing;
        }
        share = sharing > 0 ? left / sharing : 0;
        for (int c = 4; c < columns; ++c) {
            if (!own[c] && least[c] > share) {
                own[c] = true;
                changed = true;
            }
        }
    }
    for (int c = 4; c < columns; ++c)
        table->setColumnWidth(c, own[c] ? least[c] : share);
    // A text longer than its column wraps: its row grows to hold every line of it.
    const int usual = table->verticalHeader()->defaultSectionSize();
    for (int row = 0; row < rows; ++row) {
        // The height is set even when nothing wraps, so rows that grew while the table was narrow
        // return to the usual height once it is wide enough. A wrapped row never gets lower than
        // that height.
        if (widest > third)
            table->resizeRowToContents(row);
        table->setRowHeight(row, widest > third ? qMax(usual, table->rowHeight(row)) : usual);
    }
}

// Runs the folder dialog for one row and puts the choice into the model. It checks no rights
// itself, so the slots that call it do that first. A row outside the model is ignored.
void LocalDiskTableBody::modifyVideoPath(QWidget *parent, int row, kxLocalRecDiskModel *model,
                                         Model_MsgHelper &notices)
{
    if (row < 0 || row >= model->rowCount())
        return;
    QString start = model->rows().at(row).path;
    // The drive comes from the row's stored path before start may be replaced, because the choice
    // is compared with it further down. If the stored folder does not exist, the dialog opens at
    // that drive, or at the root when no drive is known.
    const QString drive = KXLocalDiskInfo::driveOf(start);
    if (!QFileInfo(start).isDir())
        start = drive.isEmpty() ? QDir::rootPath() : drive;
    KXFileDialog dialog(parent);
    dialog.fileMode = QFileDialog::Directory;
    dialog.option = QFileDialog::ShowDirsOnly;
    dialog.optionEnabled = true;
    dialog.directory = start;
    dialog.exec();
    // value(0) gives an empty string for an empty list, so closing the dialog without a folder
    // leaves the row as it was.
    const QString chosen = dialog.selectedFiles.value(0);
    if (chosen.isEmpty())
        return;
    // The folder must be on the disk of the row.
    if (KXLocalDiskInfo::driveOf(chosen) != drive) {
        notices.showNoticeOf(Text::ChooseAFolderOnTheSame);
        return;
    }
    model->setRowPath(row, chosen);
}

bool LocalDiskTableBody::saveDisks(KXXPComboBox *combo, Model_AppConfig &config, kxLocalRecDiskModel *disks)
{
    // Held until the function returns, so the retention choice and the disk table are saved as one
    // step for code that reads the current record folder under the same mutex.
    QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
    const QVariant chosen = combo->currentData();
    // With nothing selected the combo box has no data, and 0 is stored, the choice that overwrites
    // the oldest recordings when the disks are full. The retention setting is written before the
    // disks are saved and does not depend on their result.
    config.writeSetting(AppSetting::LocalRecordOverwriteIndex, chosen.isValid() ? chosen.toInt() : 0);
    return disks->SaveDiskChangeState();
}

// ---- kxLocalRecManger
// ----------------------------------------------------------------------------------------

kxLocalRecManger::kxLocalRecManger(const AppContext &context, const LocalRecording &recording,
                                   QWidget *parent)
    : QWidget(parent), m_context(context), m_recording(recording)
{
    setObjectName(QStringLiteral("kxLocalRecManger"));
    resize(666, 453);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    // This call sets m_pComOverWrite and m_btnSaveDiskInfo, so the naming, filling and connecting
    // further down must stay after it.
    layout->addLayout(retentionRow(this, m_pComOverWrite, m_btnSaveDiskInfo, 40));
    m_pTableDisk = new QTableView(this);
    m_pTableDisk->setObjectName(QStringLiteral("m_pTableDisk"));
    layout->addWidget(m_pTableDisk);
    m_pTableRecord = new QTableView(this);
    m_pTableRecord->setObjectName(QStringLiteral("m_pTableRecord"));
    layout->addWidget(m_pTableRecord);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pStartRecord = new QPushButton(textById(Text::StartRecording_1070), this);
    m_pStartRecord->setMinimumWidth(90);
    m_pStopRecord = new QPushButton(textById(Text::StopRecording_1069), this);
    buttons->addWidget(m_pStartRecord);
    buttons->addWidget(m_pStopRecord);
    layout->addLayout(buttons);
    // The three buttons share one object name, so a single style sheet rule by name can cover
    // them; looking one up by that name is ambiguous, and the accessors in the header return the
    // exact button.
    for (QPushButton *button : {m_btnSaveDiskInfo, m_pStartRecord, m_pStopRecord})
        button->setObjectName(QStringLiteral("tablebtn"));

    LocalDiskTableBody::fillRetention(m_pComOverWrite, m_context.config());
    kxlocaldiskdelegate *diskDelegate =
        LocalDiskTableBody::showDisks(m_pTableDisk, m_diskHeader, m_recording.disks);

    // The channel table gets the same look and the same two-way header wiring as the disk table,
    // but its own delegate. The model belongs to the recording, not to this page, so the page only
    // attaches to it.
    LocalRecOperatModel *channels = m_recording.channels;
    LocalDiskTableBody::setUpTable(m_pTableRecord, m_channelHeader);
    m_pTableRecord->setModel(channels);
    m_pTableRecord->setItemDelegate(new LocalRecDelegate(m_pTableRecord));
    connect(m_channelHeader, &KXEquipmentHeadView::checkStateChange, channels,
            &LocalRecOperatModel::onCheckStateChange);
    connect(channels, &LocalRecOperatModel::checkStateToHeaderView, m_channelHeader,
            &KXEquipmentHeadView::onCheckStateChangeToTable);
    channels->updateHeaderCheck();

    connect(m_btnSaveDiskInfo, &QPushButton::clicked, this, &kxLocalRecManger::SaveDiskChange);
    // The edit button and the double click on the path end in the same slot, so both go through
    // the same rights check.
    connect(diskDelegate, &kxlocaldiskdelegate::ModifyPath, this, &kxLocalRecManger::ModifyVideoPath);
    connect(diskDelegate, &kxlocaldiskdelegate::ChangePath, this, &kxLocalRecManger::ModifyVideoPath);
    connect(m_pStartRecord, &QPushButton::clicked, this, &kxLocalRecManger::OnStartCheckedRecord);
    connect(m_pStopRecord, &QPushButton::clicked, this, &kxLocalRecManger::OnStopCheckedRecord);
    // The counterpart of OnStopCheckedRecord, which disables both buttons until the stop is
    // complete. Naming this as the receiver ends the connection when the page is destroyed,
    // although the model may live on.
    connect(channels, &LocalRecOperatModel::StopRecordComplete, this, [this] {
        m_pStartRecord->setEnabled(true);
        m_pStopRecord->setEnabled(true);
    });
}

void kxLocalRecManger::ModifyVideoPath(int Row)
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    LocalDiskTableBody::modifyVideoPath(this, Row, m_recording.disks, m_context.notices());
}

void kxLocalRecManger::SaveDiskChange()
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    LocalDiskTableBody::saveDisks(m_pComOverWrite, m_context.config(), m_recording.disks);
}

namespace {

// Starting and stopping the local recording of a channel needs the user's remote-record right on it,
// the right that puts a channel under local recording; the table may still hold channels of the user
// logged in before.
bool mayStartOrStopChecked(LocalRecOperatModel *model, bool everyRow = false)
{
    // Starts at true, so an empty table or one without a checked row passes. One channel without
    // the right is enough to refuse the whole request: of three checked channels with two
    // permitted, none is started or stopped.
    bool held = true;
    {
        // Guards the channel list while it is walked. The block ends before checkHeld, so the
        // model is not locked while the outcome is dealt with.
        QMutexLocker lock(&model->mutex());
        for (const kxChannelData *channel : model->channels()) {
            // With everyRow the unchecked rows count as well, which toggleRecordAll needs because
            // it asks before it checks them.
            if ((everyRow || channel->m_nRecordCheck != 0) && !mayRecordRemotely(channel))
                held = false;
        }
    }
    return userrights::checkHeld(held, "remote record");
}

}  // namespace

void kxLocalRecManger::OnStartCheckedRecord()
{
    if (!mayStartOrStopChecked(m_recording.channels))
        return;
    QString path;
    {
        // Only the copy of the path is made under the lock; the notice and the start run after it
        // is released and cannot hold up other users of the disk table.
        QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
        path = m_recording.disks->currentRecordDiskPath();
    }
    if (path.isEmpty()) {
        m_context.notices().showNoticeOf(Text::NoRecordDiskIsInUse);
        return;
    }
    m_recording.channels->startCheckedChannels(path);
}

void kxLocalRecManger::OnStopCheckedRecord()
{
    if (!mayStartOrStopChecked(m_recording.channels))
        return;
    // Both buttons are disabled before the job is posted. In the other order, a quick completion
    // signal could enable them first and this would then disable them with no signal left to come.
    m_pStartRecord->setEnabled(false);
    m_pStopRecord->setEnabled(false);
    m_recording.engine->postStopJob(false);
}

// The tables are measured by their present width, so the column widths are worked out anew with
// each resize of the page.
void kxLocalRecManger::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LocalDiskTableBody::sizeColumns(m_pTableDisk);
    LocalDiskTableBody::sizeColumns(m_pTableRecord);
}

// ---- kxLocalSetRecPath
// ----------------------------------------------------------------------------------------

kxLocalSetRecPath::kxLocalSetRecPath(const AppContext &context, const LocalRecording &recording,
                                     QWidget *parent)
    : Widget_DialogBase(parent), m_context(context), m_recording(recording)
{
    setObjectName(QStringLiteral("kxLocalSetRecPath"));
    resize(1015, 300);
    setMinimumSize(1015, 300);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->addLayout(retentionRow(this, m_pComOverWrite, m_btnSaveDiskInfo, 108));
    // retentionRow leaves the Save button without an object name; this gives it the one the
    // control tab's buttons use.
    m_btnSaveDiskInfo->setObjectName(QStringLiteral("tablebtn"));
    m_pTableDisk = new QTableView(this);
    m_pTableDisk->setObjectName(QStringLiteral("m_pTableDisk"));
    column->addWidget(m_pTableDisk);
    grid->addLayout(column, 0, 0);

    LocalDiskTableBody::fillRetention(m_pComOverWrite, m_context.config());
    kxlocaldiskdelegate *delegate =
        LocalDiskTableBody::showDisks(m_pTableDisk, m_diskHeader, m_recording.disks);
    connect(m_btnSaveDiskInfo, &QPushButton::clicked, this, &kxLocalSetRecPath::SaveDiskChange);
    connect(delegate, &kxlocaldiskdelegate::ModifyPath, this, &kxLocalSetRecPath::ModifyVideoPath);
    connect(delegate, &kxlocaldiskdelegate::ChangePath, this, &kxLocalSetRecPath::ModifyVideoPath);
}

void kxLocalSetRecPath::ModifyVideoPath(int Row)
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    LocalDiskTableBody::modifyVideoPath(this, Row, m_recording.disks, m_context.notices());
}

void kxLocalSetRecPath::SaveDiskChange()
{
    if (!userrights::check(userrights::Feature::RecordPlans))
        return;
    LocalDiskTableBody::saveDisks(m_pComOverWrite, m_context.config(), m_recording.disks);
    // The 1 matches the result that createLocalRecordPage requires before it builds the page. The
    // control tab's Save has no such step because that page stays open.
    emit doneRequest(1, nullptr);
}

void kxLocalSetRecPath::resizeEvent(QResizeEvent *event)
{
    Widget_DialogBase::resizeEvent(event);
    LocalDiskTableBody::sizeColumns(m_pTableDisk);
}

// ---- kxLocalRecordSchedule
// ------------------------------------------------------------------------------------

kxLocalRecordSchedule::kxLocalRecordSchedule(const AppContext &context, const LocalRecording &recording,
                                             QWidget *parent)
    : QWidget(parent), m_context(context), m_recording(recording)
{
    setObjectName(QStringLiteral("kxLocalRecordSchedule"));
    resize(1045, 697);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->tabBar()->setObjectName(QStringLiteral("tabbar"));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    layout->addWidget(m_tabs);
    // The dark red flag is tested first and wins if both flags are set.
    const Model_AppConfig &config = context.config();
    // The editions with a ground of their own show it over the skin's; the others take the skin's.
    if (config.editionFlag(EditionFlag::DarkRed)) {
        KXStyleSheet::showEditionGround(this, QColor(119, 119, 119));
    } else if (config.editionFlag(EditionFlag::LightTheme)) {
        KXStyleSheet::showEditionGround(this, QColor(185, 185, 185));
    } else {
        // A plain child widget does not fill its background from the palette by itself; without
        // this flag the brush set below would not show.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(245, 247, 248)));
        setPalette(pal);
    }
    m_control = new kxLocalRecManger(context, recording, this);
    m_strategies = new localrecordscheduleWidget(context, recording, this);
    m_tabs->addTab(m_control, textById(Text::RecordingControl));
    m_tabs->addTab(m_strategies, textById(Text::RecordStrategies));
}

void kxLocalRecordSchedule::toggleRecordAll()
{
    LocalRecOperatModel *channels = m_recording.channels;
    if (channels->rowCount() == 0) {
        m_context.notices().showNoticeOf(Text::NoChannelIsSetUpFor);
        return;
    }
    // The key ticks every row first: every row's right, before anything changes.
    if (!mayStartOrStopChecked(channels, true))
        return;
    // Flips only after the row count and rights checks, so a refused key press does not use up a
    // turn. It starts false: the first accepted press makes it true and starts, the second makes
    // it false and stops. It follows key presses, not the two buttons.
    m_recordToggle = !m_recordToggle;
    // The start looks at checked rows, so the rows are checked before either slot runs. The header
    // is told separately, through the signal that its check box listens to.
    channels->onCheckStateChange(2);
    emit channels->checkStateToHeaderView(2);
    if (m_recordToggle)
        m_control->OnStartCheckedRecord();
    else
        m_control->OnStopCheckedRecord();
}

// Returns a new page, or null when the user leaves the dialog without saving, so the caller has to
// expect null. The models come from the shared recording, which lets the dialog and the page see
// the same disks.
QWidget *createLocalRecordPage(const AppContext &context, QWidget *parent)
{
    const LocalRecording recording = LocalRecording::shared();
    QString current;
    {
        // The lock has to end before the dialog opens: its Save slot takes the same mutex in
        // saveDisks while exec is still running here.
        QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
        current = recording.disks->currentRecordDiskPath();
    }
    if (current.isEmpty()) {
        Dialog_Base dialog(new kxLocalSetRecPath(context, recording), textById(Text::SelectPath), parent);
        dialog.activateWindow();
        dialog.raise();
        if (dialog.exec() != 1)
            return nullptr;
    }
    return new kxLocalRecordSchedule(context, recording, parent);
}

KX_REGISTER_PAGE_FACTORY(10, createLocalRecordPage)
