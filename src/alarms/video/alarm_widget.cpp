/*
 * Shows the alarm list in a table above a row of filter boxes and opens the files that belong to
 * an alarm. A changed box travels through stateChanged to the alarm model, which receives the
 * complete list of checked types. A click is traced from the table row to its record, then the
 * user's right on the channel is checked, and only then does the snapshot dialog or the recording
 * player open. At most one snapshot dialog is kept, in m_pictureDialog.
 */
#include "alarms/video/alarm_widget.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/alarm_tablemodel.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "files/page/widget_menu_open_picture.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "users/device_login_items.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/kx_channel_right.h"
#include "users/rights_guard.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Caption text of each box and the alarm types it shows.
struct FilterBox {
    Text::Id text;
    QVector<int> types;
};
// The order here is the order of the boxes in the row. One box may stand for several types, as {2,
// 9} does, or for none. Callers use box() without a null check, so an entry they ask for must stay
// in this table.
const FilterBox kFilterBoxes[] = {
    {Text::MotionDetection_148, {0}},
    {Text::VideoException_307, {2, 9}},
    {Text::Exception, {}},
    {Text::PIRAlarm_189, {8}},
    {Text::IOAlarm, {1}},
    {Text::IntelligentAlarm_110, {4}},
    {Text::PersonDetection, {16}},
};

void setUpTable(QTableView *table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table takes no keyboard focus; mouse clicks still arrive, and they are what opens the
    // files.
    table->setFocusPolicy(Qt::NoFocus);
    table->setItemDelegate(new QStyledItemDelegate(table));
    table->setShowGrid(false);
    // The user can reorder the rows, so a row number does not identify an alarm; clicked() goes by
    // the record's serial instead.
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

}  // namespace

Widget_StatusBottom::Widget_StatusBottom(const Model_AppConfig &config, QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    for (const FilterBox &box : kFilterBoxes) {
        auto *check = new QCheckBox(textById(box.text), this);
        check->setChecked(true);
        // The key by which box() finds this check box again.
        check->setProperty("textId", int(box.text));
        connect(check, &QCheckBox::stateChanged, this, &Widget_StatusBottom::stateChanged);
        layout->addWidget(check);
        m_boxes << check;
    }
    layout->addStretch();
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Hiding a box does not uncheck it, here or below: its types stay in checkedTypes(), so alarms
    // of a hidden group are not filtered out.
    box(Text::Exception)->hide();
    const bool taspo = config.editionFlag(EditionFlag::Relay);
    // Outside device login mode there is no login device, so capabilities stays null and the
    // person box below is hidden in any edition.
    DeviceIteminfo *loginDevice = deviceLoginMode() != 0 ? devicelogin::loginDeviceItem() : nullptr;
    KXDevParamWrap *capabilities = loginDevice ? loginDevice->capabilities() : nullptr;
    // In device login mode the boxes follow the device. If it is missing, both boxes are hidden,
    // since each condition needs it.
    if (deviceLoginMode() != 0) {
        box(Text::IOAlarm)->setVisible(capabilities && capabilities->anyChannelHasAlarmIn());
        box(Text::VideoException_307)
            ->setVisible(loginDevice && !loginDevice->isIPC() &&
                         !(capabilities && capabilities->modelFlag3()));
    }
    // Must come after the device block, which could otherwise show the video exception box again.
    if (taspo) {
        box(Text::VideoException_307)->hide();
        box(Text::IntelligentAlarm_110)->hide();
    }
    box(Text::PersonDetection)
        ->setVisible(taspo && capabilities && capabilities->productName() == QLatin1String("T607K3"));
}

QCheckBox *Widget_StatusBottom::box(Text::Id textId) const
{
    for (QCheckBox *check : m_boxes) {
        if (Text::Id(check->property("textId").toInt()) == textId)
            return check;
    }
    return nullptr;
}

QVector<int> Widget_StatusBottom::checkedTypes() const
{
    // Read in the order motion, video exception, I/O, PIR, intelligent, person; the exception box
    // stands for nothing.
    static const Text::Id order[] = {
        Text::MotionDetection_148, Text::VideoException_307,   Text::IOAlarm,
        Text::PIRAlarm_189,        Text::IntelligentAlarm_110, Text::PersonDetection};
    QVector<int> types;
    for (Text::Id text : order) {
        QCheckBox *check = box(text);
        if (!check || !check->isChecked())
            continue;
        // With only motion and video exception checked, the result is {0, 2, 9}.
        for (const FilterBox &filter : kFilterBoxes) {
            if (filter.text == text)
                types << filter.types;
        }
    }
    return types;
}

alarm_widget::alarm_widget(const AppContext &context, alarm_tablemodel *alarms, QAbstractItemModel *eventList,
                           QWidget *parent)
    : QWidget(parent), m_context(context), m_alarms(alarms)
{
    m_alarmTable = new alarm_tableview(this);
    m_alarmTable->setObjectName(QStringLiteral("alarmTable"));
    m_eventTable = new alarm_tableview(this);
    m_eventTable->setObjectName(QStringLiteral("eventTable"));
    setUpTable(m_alarmTable);
    setUpTable(m_eventTable);
    if (m_alarms)
        m_alarmTable->setModel(m_alarms->itemModel());
    // The event list of the process; nothing fills it.
    m_eventTable->setModel(eventList);
    // Widths are set after the model, because a header has no sections to size before that.
    m_eventTable->setColumnWidth(0, 130);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_alarmTable);
    m_stack->addWidget(m_eventTable);
    m_stack->setCurrentIndex(0);
    m_filters = new Widget_StatusBottom(m_context.config(), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    layout->addWidget(m_filters);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    connect(m_alarmTable, &QTableView::clicked, this, &alarm_widget::clicked);
    connect(m_filters, &Widget_StatusBottom::stateChanged, this, &alarm_widget::stateChanged);
    // The model can ask for the column widths to be applied again; the table does not keep them by
    // itself in every case.
    if (m_alarms)
        connect(m_alarms, &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::setColumnWidths);
    setColumnWidths();
}

void alarm_widget::setColumnWidths()
{
    static const int widths[] = {150, 260, 130, 180, 260, 130};
    for (int column = 0; column < 6; ++column)
        m_alarmTable->setColumnWidth(column, widths[column]);
}

void alarm_widget::setCurrentIndex(int index)
{
    // 0 is the alarm table and 1 the event table, in the order the constructor added them.
    m_stack->setCurrentIndex(index);
}

void alarm_widget::stateChanged(int)
{
    // The state passed in is ignored, and the whole list is read afresh. Unchecking PIR alone
    // gives {0, 2, 9, 1, 4, 16}.
    if (m_alarms)
        m_alarms->setVisibleTypes(m_filters->checkedTypes());
    // This also undoes widths the user has dragged.
    setColumnWidths();
}

void alarm_widget::SetHideIoAlarm()
{
    m_filters->box(Text::IOAlarm)->hide();
}

void alarm_widget::SetHidePirAlarm()
{
    m_filters->box(Text::PIRAlarm_189)->hide();
}

Dialog_Base *alarm_widget::pictureDialog() const
{
    return qobject_cast<Dialog_Base *>(m_pictureDialog);
}

// The answer is worked out at each call from the current tree and user, not stored with the alarm.
// Without a tree the right is asked for the bare channel id.
bool alarm_widget::mayUseFile(const alarm_modelitem &record, userrights::ChannelRight right) const
{
    RightsChannel channel;
    channel.id = qint64(record.channelId);
    // A channel no longer configured keeps its id only: its files are the administrator's.
    if (kxTreeModel *tree = kxTreeModel::instance()) {
        kxChannelData *known = tree->channelById(record.channelId);
        if (!known)
            return userrights::holdsOnFilesLeftBy();
        channel = rightsChannelOf(known);
    }
    return userrights::holdsOn(right, channel);
}

bool alarm_widget::mayPlayRecording(const alarm_modelitem &record) const
{
    return mayUseFile(record, userrights::ChannelRight::LocalPlayback);
}

bool alarm_widget::mayOpenSnapshot(const alarm_modelitem &record) const
{
    return mayUseFile(record, userrights::ChannelRight::Capture);
}

void alarm_widget::clicked(const QModelIndex &index)
{
    alarm_tablemodel *model = m_alarms;
    if (!index.isValid() || !model)
        return;
    // The serial is read from column 0, whichever column was clicked.
    const QModelIndex first = index.sibling(index.row(), 0);
    alarm_modelitem *record = model->recordBySerial(first.data(alarm_tablemodel::kRecordRole).toULongLong());
    if (!record)
        return;
    // Columns 4 and 5 are the snapshot and recording columns, counted from 0 as in
    // setColumnWidths(). A click on one with an empty path does nothing.
    if (index.column() == 4 && !record->snapshotPath.isEmpty()) {
        // The snapshot is a picture of this computer, as the file page lists it: the person now
        // logged in needs the channel's capture right.
        if (!mayOpenSnapshot(*record)) {
            m_context.notices().showNoticeOf(Text::YouDoNotHavePermissionFor);
            return;
        }
        // Changes the record itself, so the path stays in this form for later clicks: a\b.jpg
        // becomes a/b.jpg.
        record->snapshotPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo file(record->snapshotPath);
        if (!file.exists()) {
            m_context.notices().showNotice(textById(Text::TheFile1DoesNotExist).arg(record->snapshotPath),
                                           NoticeKind::Error);
            return;
        }
        // Closes the previous snapshot, if one is open. Its destroyed signal runs the handler
        // below, which sets the pointer to null before the new dialog is stored.
        delete m_pictureDialog;
        // The file viewer: its chooser offers other pictures, the wheel and the zoom keys enlarge,
        // a double click shows the whole picture again. It reads the file within the bounds of a
        // picture from outside.
        auto *viewer = new Widget_Menu_OpenPicture;
        auto *dialog = new Dialog_Base(viewer, textById(Text::AlarmSnapshot), this, false, 0);
        dialog->setObjectName(QStringLiteral("alarmPictureDialog"));
        // Closing the dialog deletes it, so m_pictureDialog must be cleared by the handler below;
        // otherwise the next click would delete it a second time.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_pictureDialog = dialog;
        connect(dialog, &QObject::destroyed, this, [this, dialog] {
            // Compares addresses only and does not touch the dying dialog. A dialog that is no
            // longer the current one must not clear the pointer to its successor.
            if (m_pictureDialog == dialog)
                m_pictureDialog = nullptr;
        });
        viewer->addPictures(file.absoluteFilePath());
        dialog->show();
    } else if (index.column() == 5 && !record->recordPath.isEmpty()) {
        // The alarm's recording is a file of this computer, as the file page lists it: the person
        // now logged in needs the channel's local playback right, whoever was logged in when the
        // alarm came.
        if (!mayPlayRecording(*record)) {
            m_context.notices().showNoticeOf(Text::YouDoNotHavePermissionFor);
            return;
        }
        openLocalVideoPlayer(record->recordPath);
    }
}
