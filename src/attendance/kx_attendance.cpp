#include "attendance/kx_attendance.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/user_watching.h"
#include "app/text_ids.h"
#include "attendance/attendance_cards.h"
#include "attendance/attendance_form.h"
#include "attendance/attendance_export.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance_detail.h"
#include "attendance/kx_attendance_table_delegate.h"
#include "attendance/kx_attendance_timeline.h"
#include "attendance/kx_tree_check_delegate.h"
#include "attendance/sel_attendance_pic_dialog.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_playback_widget.h"
#include "device/kx_dev.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/widgets/alarm_grp_widget.h"
#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/playback_channel.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/page_buttons.h"
#include "widgets/tree_width.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kSearchTag = QStringLiteral("On_AttendanceSearch_ZIV");
const QString kFetchTag = QStringLiteral("On_Attendanceget_ZIV");
const QString kGroupTag = QStringLiteral("Add_GroupPic_ZIV");

// A duty time box of the bar above the table.
QTimeEdit *dutyTimeEdit(QWidget *parent, const char *name, const QTime &t)
{
    auto *e = new QTimeEdit(t, parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("hh:mm"));
    e->setCalendarPopup(true);
    e->setMinimumWidth(65);
    return e;
}

// The four marks of the table, each picture (given by the skin's style sheet) beside its name.
QHBoxLayout *attendanceMarks(QWidget *parent)
{
    struct Mark {
        const char *icon;
        const char *label;
        Text::Id text;
    };
    const Mark marks[] = {{"MyIconNormal", "m_pLabNormal", Text::Normal_159},
                          {"MyIconLate", "m_pLabLate", Text::Late},
                          {"MyIconLeaveEarly", "m_pLabLeaveEarly", Text::LeaveEarly},
                          {"MyIconAbsence", "m_pLabAbsence", Text::Absence}};
    auto *marksRow = new QHBoxLayout;
    marksRow->setSpacing(6);
    marksRow->setContentsMargins(0, 0, 6, 0);
    for (const Mark &m : marks) {
        auto *pair = new QHBoxLayout;
        auto *icon = new QLabel(parent);
        icon->setObjectName(QLatin1String(m.icon));
        icon->setMinimumSize(50, 50);
        pair->addWidget(icon);
        auto *name = new QLabel(textById(m.text), parent);
        name->setObjectName(QLatin1String(m.label));
        pair->addWidget(name);
        marksRow->addLayout(pair);
    }
    return marksRow;
}

bool failed(const QJsonObject &data)
{
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (result.isArray())
        return result.toArray().at(0).toInt() != 0;
    return result.toInt() != 0;
}

}  // namespace

KXAttendance::KXAttendance(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context), m_notices(context.notices()), m_pTreeModel(context.tree())
{
    setObjectName(QStringLiteral("Face_Attendance"));
    m_pTableModel = attendanceTableModel();
    // The model outlives a closed page: a new page starts with no persons and no date headers.
    m_pTableModel->clearAll();
    buildForm();
    showDayColumns(0);
    // The full-screen record window plays the outgoing user's choice: a switch of the user closes it
    // (the small player stops itself).
    userwatching::add(
        this, [this] { return m_player != nullptr; },
        [this] {
            if (auto *frame = qobject_cast<Dialog_Base *>(m_player.data()))
                frame->close();
            else if (m_player)
                m_player->deleteLater();
            m_player = nullptr;
        });
}

KXAttendance::~KXAttendance()
{
    if (m_pTreeModel)
        m_pTreeModel->clearAttendanceSelection();
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    if (m_player)
        m_player->deleteLater();
}

void KXAttendance::notice(Text::Id textId)
{
    m_notices.showNoticeOf(textId);
}

void KXAttendance::buildForm()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildChoiceColumn(), 0);
    QFrame *results = buildResultColumn();
    outer->addWidget(results, 4);
    results->installEventFilter(this);

    m_pOption = new FaceOption(this);
    m_pOption->hide();
    // The group list pop-up, with what a refresh did over the list and the button that asks the
    // device again. Its rows are filled at its first opening for a device.
    auto *groupPopup = new AlarmGrpWidget(this);
    groupPopup->setObjectName(QStringLiteral("AlarmAttendance"));
    groupPopup->setRefreshVisible(true);
    groupPopup->resize(220, 230);
    // The rows' tick boxes stand clear of the pop-up's border, as the options' fields do.
    groupPopup->layout()->setContentsMargins(6, 4, 6, 6);
    groupPopup->hide();
    m_groupPopup = groupPopup;
    m_groupList = groupPopup->list();
    m_groupList->clear();
    m_groupStatus = groupPopup->statusLabel();
    m_pBtnUpdateGroup = groupPopup->refreshButton();
    m_pBtnUpdateGroup->setToolTip(textById(Text::Refresh_1342));

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    connect(m_pWaitTimer, &QTimer::timeout, this, [this] {
        // No answer in time: what arrived stays.
        m_waitingFaces = false;
        if (!m_searching)
            setBusy(false);
    });
    // The search has one time-out for the whole of it, so that loading cards cannot restart or
    // stop it. It ends the wait only: replies that come later still fill the table, and the
    // persons without any snapshot still get their default records at the end.
    m_pSearchTimer = new QTimer(this);
    m_pSearchTimer->setObjectName(QStringLiteral("m_pSearchTimer"));
    m_pSearchTimer->setSingleShot(true);
    connect(m_pSearchTimer, &QTimer::timeout, this, [this] {
        m_searching = false;
        setBusy(false);
    });

    connect(m_pBtnPopUpTime, &QPushButton::clicked, this, &KXAttendance::openTimeConfig);
    connect(m_pBtnSelGroup, &QPushButton::clicked, this, &KXAttendance::JudgeGroupOrPerson);
    // A click on a group's name ticks or unticks it as a click on its box does.
    connect(m_groupList, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *item) { m_pressedGroupState = item ? int(item->checkState()) : -1; });
    connect(m_groupList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item && int(item->checkState()) == m_pressedGroupState)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        m_pressedGroupState = -1;
    });
    connect(m_groupList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // The searched persons stay while their search runs: the tick goes back.
        if (m_searching && item) {
            const QSignalBlocker block(m_groupList);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            refusedWhileBusy();
            return;
        }
        attendanceform::keepAllRow(m_groupList, item);
        onGroupItemChanged();
    });
    connect(m_pCheckAll, &QCheckBox::clicked, this, [this](bool on) { m_pComparePic->setAllChecked(on); });
    connect(m_pComparePic, &kxAttendanceCompareWidget::picSelReq, this, &KXAttendance::setSelAllChkBoxStatus);
    connect(groupPopup, &AlarmGrpWidget::updateGroup, this, &KXAttendance::OnupdateGroup);
    connect(m_pBtnDeleteSel, &QToolButton::clicked, this, &KXAttendance::OnDelBtnClick);
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &KXAttendance::OnPageBtnClick);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &KXAttendance::OnBtnSearchReq);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &KXAttendance::OnBtnRefreshClick);
    connect(m_pBtnExport, &QPushButton::clicked, this, &KXAttendance::OnBtnExportClick);
    connect(m_tableView, &QTableView::clicked, this, &KXAttendance::OnTableClicked);
    connect(m_pTableDelegate, &KXAttendanceTableDelegate::openDetail, this, &KXAttendance::openDetail);
    connect(m_pChart->timeLine(), &KXAttendanceTimeLine::readyPlay, this, &KXAttendance::OnReadyPlay);
    connect(m_pVideo, &KXFacePlaybackWidget::OnFullScreenReq, this, &KXAttendance::OnFullScreenRsp);
}

QFrame *KXAttendance::buildChoiceColumn()
{
    // The device tree, the person choice with its cards, and the search.
    QVBoxLayout *lv = nullptr;
    QFrame *left = attendanceform::panel(this, "frame_3", lv);
    left->setMinimumWidth(250);
    left->setMaximumWidth(480);
    m_FilterEdit = attendancetree::filterEdit(left);
    lv->addWidget(m_FilterEdit);
    // The magnifier at the end of the filter box filters the tree (Return does not).
    m_pFilterAction =
        new QAction(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))), QString(), m_FilterEdit);
    m_FilterEdit->addAction(m_pFilterAction, QLineEdit::TrailingPosition);
    // The project's tree view: its menu expands or collapses a device's channels.
    auto *tree = new KxTreeView(left);
    tree->setTreeModel(m_pTreeModel);
    m_treeView = attendancetree::checkTree(tree, "treeView", new KXAttendanceDelegate);
    m_treeView->setMinimumHeight(220);
    m_pProxy = attendancetree::showTreeModel(m_treeView, m_pTreeModel, this);
    tree->setProxyModel(m_pProxy);
    // Channel names show whole, the column as wide as they need.
    treewidth::followNames(m_treeView, 0, 460);
    if (m_pTreeModel)
        connect(m_pTreeModel, &kxTreeModel::UpdataAttendance, this, &KXAttendance::setAttendanceDevice);
    auto filterTree = [this] {
        if (!m_pProxy)
            return;
        m_pProxy->searchAndExpand(m_treeView, kxTreeModelProxy::searchPattern(m_FilterEdit->text()));
    };
    connect(m_pFilterAction, &QAction::triggered, this, filterTree);
    lv->addWidget(m_treeView, 2);

    // The labels one above the other; beside them the mode with its chooser button, and below
    // those the date-range button.
    auto *choose = new QHBoxLayout;
    choose->setSpacing(0);
    auto *labels = new QVBoxLayout;
    auto *selectMode = new QLabel(textById(Text::ChooseBy), left);
    selectMode->setObjectName(QStringLiteral("m_pLabSelectMode"));
    labels->addWidget(selectMode);
    auto *setTime = new QLabel(textById(Text::Time_493), left);
    setTime->setObjectName(QStringLiteral("m_pLabSetTime"));
    labels->addWidget(setTime);
    choose->addLayout(labels);
    auto *controls = new QVBoxLayout;
    controls->setSpacing(6);
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(10);
    modeRow->setContentsMargins(0, 0, 0, 0);
    m_pComBoxGroup = new KXXPComboBox(left);
    m_pComBoxGroup->setObjectName(QStringLiteral("m_pComBoxGroup"));
    m_pComBoxGroup->setMinimumSize(90, 25);
    m_pComBoxGroup->addItem(textById(Text::FaceGroup));
    m_pComBoxGroup->addItem(textById(Text::Person_1334));
    modeRow->addWidget(m_pComBoxGroup, 1);
    m_pBtnSelGroup = new QPushButton(left);
    m_pBtnSelGroup->setObjectName(QStringLiteral("m_pBtnSelGroup"));
    m_pBtnSelGroup->setIcon(QIcon(pngResourcePath(QStringLiteral("faceID/grouporperson"))));
    m_pBtnSelGroup->setToolTip(textById(Text::ChoosePersons));
    m_pBtnSelGroup->setMinimumHeight(25);
    m_pBtnSelGroup->setMaximumSize(30, 30);
    modeRow->addWidget(m_pBtnSelGroup);
    controls->addLayout(modeRow);
    m_pBtnPopUpTime = new QPushButton(textById(Text::DateRange), left);
    m_pBtnPopUpTime->setObjectName(QStringLiteral("m_pBtnPopUpTime"));
    m_pBtnPopUpTime->setMinimumSize(90, 25);
    controls->addWidget(m_pBtnPopUpTime);
    choose->addLayout(controls, 1);
    lv->addLayout(choose);

    auto *cardScroll = new QScrollArea(left);
    cardScroll->setWidgetResizable(true);
    m_pComparePic = new kxAttendanceCompareWidget;
    m_pComparePic->setMinimumHeight(265);
    cardScroll->setWidget(m_pComparePic);
    lv->addWidget(cardScroll, 3);

    auto *pager = new QHBoxLayout;
    pager->addStretch();
    attendanceform::addPager(pager, left, 40, QStringLiteral("/0"), m_pBtnFirst, m_pBtnPrev, m_pLinePage,
                             m_pLabPage, m_pBtnNext, m_pBtnLast);
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pLinePage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        w->hide();
    lv->addLayout(pager);

    auto *bottom = new QGridLayout;
    m_pCheckAll = new QCheckBox(textById(Text::SelectAll_1336), left);
    m_pCheckAll->setObjectName(QStringLiteral("m_pCheckAll"));
    m_pCheckAll->setEnabled(false);
    bottom->addWidget(m_pCheckAll, 0, 0, 1, 2);
    m_pBtnDeleteSel = new SSToolButton(left);
    m_pBtnDeleteSel->setObjectName(QStringLiteral("m_pBtnDeleteSel"));
    m_pBtnDeleteSel->setSpriteStyle(pngResourcePath(QStringLiteral("faceID/delete")), 3, 20, 6, 0);
    m_pBtnDeleteSel->setMinimumSize(24, 25);
    m_pBtnDeleteSel->setToolTip(textById(Text::Delete));
    m_pBtnDeleteSel->setEnabled(false);
    m_pBtnConfig = new SSToolButton(left);
    m_pBtnConfig->setObjectName(QStringLiteral("m_pBtnConfig"));
    m_pBtnConfig->setSpriteStyle(pngResourcePath(QStringLiteral("faceID/Chroma")), 0, 0, 0, 0);
    m_pBtnConfig->setMinimumSize(24, 25);
    m_pBtnConfig->setVisible(false);
    auto *cardButtons = new QHBoxLayout;
    cardButtons->setSpacing(0);
    cardButtons->addWidget(m_pBtnDeleteSel);
    cardButtons->addWidget(m_pBtnConfig);
    bottom->addLayout(cardButtons, 0, 3);
    auto *similarityLabel = new QLabel(textById(Text::Similarity_796), left);
    similarityLabel->setObjectName(QStringLiteral("m_pLabSimilarity"));
    bottom->addWidget(similarityLabel, 1, 0);
    m_pEditSimilarity = attendanceform::percentEdit(left, "m_pEditSimilarity", QStringLiteral("70"), 50);
    m_pEditSimilarity->setMinimumHeight(23);
    bottom->addWidget(m_pEditSimilarity, 1, 1);
    auto *percentLabel = new QLabel(QStringLiteral("%"), left);
    percentLabel->setObjectName(QStringLiteral("m_pLabPercent"));
    bottom->addWidget(percentLabel, 1, 2);
    m_pBtnSearch = new QPushButton(textById(Text::Search), left);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumSize(90, 25);
    bottom->addWidget(m_pBtnSearch, 1, 3);
    lv->addLayout(bottom);
    return left;
}

QFrame *KXAttendance::buildResultColumn()
{
    // The duty times, the table, the legend, the small player and the day time lines.
    QVBoxLayout *rv = nullptr;
    QFrame *right = attendanceform::panel(this, "frame_2", rv);
    auto *top = new QHBoxLayout;
    // The device the page works with, as a tab; there is nothing to close.
    m_pWidDevName = new KXFaceDevBtn(right);
    m_pWidDevName->setObjectName(QStringLiteral("m_pWidDevName"));
    m_pWidDevName->setMinimumWidth(50);
    m_pWidDevName->hideCloseButton();
    m_pWidDevName->setSelected(true);
    m_pWidDevName->hide();
    top->addWidget(m_pWidDevName);
    top->addStretch();
    auto *onDuty = new QLabel(textById(Text::OnDuty), right);
    onDuty->setObjectName(QStringLiteral("On_Duty_Time"));
    top->addWidget(onDuty);
    m_onTime = dutyTimeEdit(right, "OnTime", QTime(8, 30));
    top->addWidget(m_onTime);
    auto *offDuty = new QLabel(textById(Text::OffDuty), right);
    offDuty->setObjectName(QStringLiteral("Off_Duty_Time"));
    top->addWidget(offDuty);
    m_offTime = dutyTimeEdit(right, "OffTime", QTime(17, 30));
    top->addWidget(m_offTime);
    m_onDutyMs = m_onTime->time().msecsSinceStartOfDay();
    m_offDutyMs = m_offTime->time().msecsSinceStartOfDay();
    m_pBtnRefresh = new QPushButton(textById(Text::Refresh_1342), right);
    m_pBtnRefresh->setObjectName(QStringLiteral("m_pBtnRefresh"));
    m_pBtnRefresh->setMinimumHeight(25);
    top->addWidget(m_pBtnRefresh);
    m_pBtnExport = new QPushButton(textById(Text::Export), right);
    m_pBtnExport->setObjectName(QStringLiteral("m_pBtnExport"));
    m_pBtnExport->setMinimumHeight(25);
    top->addWidget(m_pBtnExport);
    rv->addLayout(top);

    auto *split = new QSplitter(Qt::Vertical, right);
    m_tableView = new QTableView(split);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_pTableModel);
    m_pTableDelegate = new KXAttendanceTableDelegate(m_tableView);
    m_tableView->setItemDelegate(m_pTableDelegate);
    attendanceform::rowTable(m_tableView, 28);
    m_tableView->horizontalHeader()->setMinimumSectionSize(20);
    m_tableView->horizontalHeader()->setDefaultSectionSize(40);
    m_tableView->setAlternatingRowColors(true);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *legend = new QHBoxLayout;
    legend->setSpacing(6);
    m_pStatus = new QLabel(lower);
    m_pStatus->setObjectName(QStringLiteral("m_pStatus"));
    legend->addWidget(m_pStatus);
    legend->addStretch();
    legend->addLayout(attendanceMarks(lower));
    lowerLayout->addLayout(legend);
    // The small player of the appearance chosen in the day time lines beside it.
    auto *chartRow = new QHBoxLayout;
    m_pVideo = attendanceform::smallPlayer(m_context, lower);
    // Its own Play starts the last span again: the player asks the playback right itself.
    chartRow->addWidget(m_pVideo, 1);
    m_pChart = new KXAttendanceScroll(lower);
    chartRow->addWidget(m_pChart, 2);
    lowerLayout->addLayout(chartRow, 1);
    split->addWidget(m_tableView);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    rv->addWidget(split, 1);
    return right;
}

void KXAttendance::setBusy(bool busy)
{
    // The buttons stay usable: what cannot be done meanwhile says so (refusedWhileBusy).
    m_pStatus->setText(busy ? textById(Text::Searching) : QString());
}

bool KXAttendance::refusedWhileBusy(bool cardsToo)
{
    if (!m_searching && !(cardsToo && m_waitingFaces))
        return false;
    notice(Text::PleaseWaitUntilTheSearchOr);
    return true;
}

void KXAttendance::showDayColumns(int days)
{
    const int shown = days + KXAttendanceTableModel::kFixedColumns;
    for (int c = 0; c < m_pTableModel->maxColumns(); ++c)
        m_tableView->setColumnHidden(c, c >= shown);
    m_tableView->setColumnWidth(0, 50);
    m_tableView->setColumnWidth(1, 110);
    m_tableView->setColumnWidth(2, 80);
    // A date column is wide enough for its header ("12.30") in the header's bold face; the details
    // column is 50 wide unless its header needs more.
    QFont bold = m_tableView->horizontalHeader()->font();
    bold.setBold(true);
    const QString details = m_pTableModel->headerData(3, Qt::Horizontal).toString();
    m_tableView->setColumnWidth(3, std::max(50, QFontMetrics(bold).horizontalAdvance(details) + 14));
    const int dayWidth = std::max(2 * KXAttendanceTableDelegate::kIconSize,
                                  QFontMetrics(bold).horizontalAdvance(QStringLiteral("88.88")) + 14);
    for (int c = 4; c < days + 4; ++c)
        m_tableView->setColumnWidth(c, dayWidth);
    for (int c = days + 4; c < shown; ++c)
        m_tableView->setColumnWidth(c, 90);
}

void KXAttendance::followDevice(DeviceIteminfo *device)
{
    FaceOperateObj *face = FaceOperateObj::forDevice(device);
    if (!face || m_followed.contains(face))
        return;
    m_followed.insert(face);
    connect(face, &FaceOperateObj::faceReply, this, &KXAttendance::onFaceReply);
    connect(face, &FaceOperateObj::updateAlarmGrpReq, this, &KXAttendance::OnupdateAlarmGrpReq);
    connect(face, &QObject::destroyed, this, [this, face] { m_followed.remove(face); });
}

void KXAttendance::setAttendanceDevice(DeviceIteminfo *device)
{
    m_treeView->viewport()->update();
    if (!device) {
        m_pWidDevName->hide();
        m_pSelectedDev = nullptr;
        return;
    }
    m_pSelectedDev = device;
    if (m_pWidDevName->text() != device->Name)
        m_pWidDevName->setText(device->Name);
    m_pWidDevName->show();
    // Another device is told by its name: a device edited or removed leaves no object to compare.
    if (m_lastDevName.isEmpty()) {
        m_lastDevName = device->Name;
    } else if (m_lastDevName == device->Name) {
        m_bDevChanged = false;
    } else {
        // Its groups are asked for at the next opening of the group list.
        m_groupList->clear();
        m_bDevChanged = true;
        m_lastDevName = device->Name;
    }
    m_pCurrentDev = device;
    followDevice(device);
    if (m_bDevChanged) {
        // The search of the device before ends, and the person is told; cards of its persons
        // still on their way are not this device's.
        if (m_searching)
            notice(Text::TheSearchWasStoppedAnotherDevice);
        if (m_searchOpen)
            failSearch(false);
        if (m_waitingFaces) {
            m_waitingFaces = false;
            m_pWaitTimer->stop();
            setBusy(false);
        }
        // The small player plays the other device's record: it stops, and full screen has no span
        // to open until a record of this device is played.
        if (isPlaying())
            m_pVideo->OnStopBtnClick();
        m_playChannel = -1;
        m_playStart = QDateTime();
        m_playEnd = QDateTime();
    }
    // The result side starts again: without its grid, its date columns and its cards (the
    // persons are chosen again for the channels now ticked).
    m_tableView->setShowGrid(false);
    m_tableView->viewport()->update();
    showDayColumns(0);
    m_pCheckAll->setChecked(false);
    m_pComparePic->removeAll();
    setSelAllChkBoxStatus(0);
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pLinePage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        w->hide();
    m_pChart->timeLine()->clear();
    m_pChart->update();
    if (!device->faceGroupsLoaded) {
        if (FaceOperateObj *face = FaceOperateObj::forDevice(device))
            face->requestGroupConfig(device, this);
    }
}

void KXAttendance::openTimeConfig()
{
    // Beside the person choice: at the left edge of the result side, its bottom level with the
    // button's bottom.
    m_pOption->adjustSize();
    m_pOption->move(popupPoint());
    m_pOption->show();
}

bool KXAttendance::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        watched == findChild<QFrame *>(QStringLiteral("frame_2"))) {
        for (QWidget *popup : {static_cast<QWidget *>(m_pOption), static_cast<QWidget *>(m_groupPopup)})
            if (popup && popup->isVisible())
                popup->move(popupPoint());
    }
    return QFrame::eventFilter(watched, event);
}

void KXAttendance::JudgeGroupOrPerson()
{
    if (refusedWhileBusy())
        return;
    if (m_pComBoxGroup->currentIndex() == 1)
        pickPersons();
    else
        showGroupPopup();
}

bool KXAttendance::faceDeviceChosen(bool groups)
{
    if (!m_pCurrentDev) {
        notice(Text::PleaseChooseADevice);
        return false;
    }
    if (groups && m_pCurrentDev->faceGroups.isEmpty()) {
        notice(Text::TheDeviceHasNoFaceService);
        return false;
    }
    return true;
}

void KXAttendance::pickPersons()
{
    if (!faceDeviceChosen(false))
        return;
    auto *picker = new SelAttendancePicDialog(m_notices, m_pCurrentDev);
    Dialog_Base frame(picker, textById(Text::ChoosePersons));
    if (frame.exec() != 1)
        return;
    // The picked records are the persons: their pages are turned here, the device is not asked.
    m_chosenPersons = picker->selectedFaces();
    m_pComparePic->setFaces(m_chosenPersons.mid(0, kCardsPerPage));
    faceIDToPersen();
}

void KXAttendance::faceIDToPersen()
{
    m_nTotal = int(m_chosenPersons.size());
    m_pLinePage->setText(QStringLiteral("1"));
    updatePager();
    loadCurrentPage();
}

QPoint KXAttendance::popupPoint() const
{
    QWidget *frame = findChild<QWidget *>(QStringLiteral("frame_2"));
    const int x = frame ? frame->mapToGlobal(QPoint(0, 0)).x() : mapToGlobal(QPoint(0, 0)).x();
    const int bottom = m_pBtnPopUpTime->mapToGlobal(QPoint(0, m_pBtnPopUpTime->height())).y();
    return QPoint(x, bottom - m_pOption->height());
}

void KXAttendance::showGroupPopup()
{
    if (!faceDeviceChosen(true))
        return;
    if (m_groupList->count() == 0)
        fillGroupList();
    if (!m_groupStatus->text().isEmpty())
        m_groupStatus->clear();
    m_groupPopup->move(popupPoint());
    m_groupPopup->show();
}

void KXAttendance::fillGroupList()
{
    if (!m_pCurrentDev)
        return;
    QSignalBlocker block(m_groupList);
    auto *all = new QListWidgetItem(textById(Text::All_230), m_groupList);
    all->setData(Qt::UserRole, -1);
    all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    all->setCheckState(Qt::Unchecked);
    all->setSizeHint(QSize(0, 30));
    for (auto it = m_pCurrentDev->faceGroups.cbegin(); it != m_pCurrentDev->faceGroups.cend(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        // Strangers are nobody's attendance.
        if (name == QLatin1String("Stranger") || it.key() == 4)
            continue;
        auto *row = new QListWidgetItem(name, m_groupList);
        row->setData(Qt::UserRole, it.key());
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        row->setSizeHint(QSize(0, 30));
    }
}

void KXAttendance::OnupdateGroup()
{
    if (!m_pCurrentDev) {
        notice(Text::PleaseChooseADevice);
        return;
    }
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pCurrentDev);
    if (!face)
        return;
    m_groupStatus->setText(textById(Text::RefreshingTheGroups));
    face->requestGroupConfig(m_pCurrentDev, this);
}

void KXAttendance::OnupdateAlarmGrpReq(qulonglong deviceId)
{
    if (!m_pCurrentDev || quint64(m_pCurrentDev->ID) != deviceId)
        return;
    // The ticks are lost with the old rows.
    m_groupList->clear();
    fillGroupList();
    m_groupStatus->setText(textById(Text::TheGroupsAreRefreshed));
}

void KXAttendance::setSelAllChkBoxStatus(int)
{
    const int cards = m_pComparePic->cardCount();
    const int ticked = m_pComparePic->checkedCount();
    m_pBtnDeleteSel->setEnabled(ticked > 0);
    const Qt::CheckState state =
        ticked == 0 ? Qt::Unchecked : (ticked == cards ? Qt::Checked : Qt::PartiallyChecked);
    m_pCheckAll->setCheckState(state);
    // Partly ticked only shows; a click ticks every tile, the next one unticks them.
    m_pCheckAll->setTristate(state == Qt::PartiallyChecked);
}

void KXAttendance::onGroupItemChanged()
{
    // A ticked name stands for every group of that name; each group is asked for once.
    QJsonArray groups;
    QSet<qint64> taken;
    for (int i = 0; i < m_groupList->count() && m_pCurrentDev; ++i) {
        const QListWidgetItem *row = m_groupList->item(i);
        if (row->checkState() != Qt::Checked)
            continue;
        for (auto it = m_pCurrentDev->faceGroups.cbegin(); it != m_pCurrentDev->faceGroups.cend(); ++it) {
            const qint64 id = it.key();
            if (it.value().value(QStringLiteral("Name")).toString() != row->text() || taken.contains(id))
                continue;
            taken.insert(id);
            groups.append(FaceOperateObj::idJson(id));
        }
    }
    requestGroupFaceIds(groups);
}

void KXAttendance::clearPersons()
{
    m_pComparePic->removeAll();
    m_pCheckAll->setChecked(false);
    setSelAllChkBoxStatus(0);
    m_faceIds = QJsonArray();
    m_pageFaces.clear();
    m_chosenPersons.clear();
    m_nTotal = 0;
    updatePager();
}

void KXAttendance::requestGroupFaceIds(const QJsonArray &groupIds)
{
    // The searched persons stay while their search runs.
    if (m_searching)
        return;
    if (groupIds.isEmpty()) {
        clearPersons();
        return;
    }
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pCurrentDev);
    if (!face)
        return;
    QJsonObject data{{"MsgId", kGroupTag}, {"GrpId", groupIds}};
    if (face->OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesId"}, {"data", data}}, m_pCurrentDev,
                           this)) {
        // The person waits for the ids (the search buttons rest meanwhile).
        m_waitingFaces = true;
        setBusy(true);
        m_pWaitTimer->start(kWaitMs);
    }
}

int KXAttendance::pageCount() const
{
    return m_nTotal / kCardsPerPage + (m_nTotal % kCardsPerPage ? 1 : 0);
}

void KXAttendance::updatePager()
{
    const bool any = m_nTotal > 0;
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pLinePage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        w->setVisible(any);
    m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
    m_pCheckAll->setEnabled(any);
}

void KXAttendance::loadCurrentPage()
{
    if (m_searching)
        return;
    const int page = m_pLinePage->text().toInt();
    if (page < 1 || page > pageCount())
        return;
    if (!m_chosenPersons.isEmpty()) {
        m_pComparePic->setFaces(m_chosenPersons.mid(kCardsPerPage * (page - 1), kCardsPerPage));
        return;
    }
    QJsonArray ids;
    for (int i = kCardsPerPage * (page - 1); i < std::min(kCardsPerPage * page, m_nTotal); ++i)
        ids.append(m_faceIds.at(i));
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pCurrentDev);
    if (face && face->requestAddedFacesById(ids, kGroupTag, this)) {
        m_waitingFaces = true;
        m_pWaitTimer->start(kWaitMs);
    }
}

void KXAttendance::OnPageBtnClick()
{
    // The pager shows only while there are cards; the searched persons' page stays while their
    // search runs.
    if (refusedWhileBusy(false))
        return;
    const PageButtons buttons{m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast};
    const int page = buttons.target(sender(), m_pLinePage->text().toInt(), pageCount());
    if (page < 1)
        return;
    m_pLinePage->setText(QString::number(page));
    loadCurrentPage();
}

void KXAttendance::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pLinePage->hasFocus()) {
        if (refusedWhileBusy(false))
            return;
        const int page = m_pLinePage->text().toInt();
        if (page < 1 || page > pageCount()) {
            notice(Text::EnterAPageNumberFrom1);
            return;
        }
        loadCurrentPage();
    }
    QFrame::keyPressEvent(event);
}

void KXAttendance::OnDelBtnClick()
{
    if (refusedWhileBusy())
        return;
    const QList<QJsonObject> taken = m_pComparePic->takeChecked();
    if (taken.isEmpty())
        return;
    m_pCheckAll->setChecked(false);
    setSelAllChkBoxStatus(0);
    const bool personMode = !m_chosenPersons.isEmpty();
    for (const QJsonObject &r : taken) {
        const qint64 id = FaceOperateObj::idValue(r.value(QStringLiteral("Id")));
        for (int i = 0; i < m_chosenPersons.size(); ++i) {
            if (FaceOperateObj::idValue(m_chosenPersons.at(i).value(QStringLiteral("Id"))) == id) {
                m_chosenPersons.removeAt(i);
                break;
            }
        }
        for (int i = 0; i < m_faceIds.size(); ++i) {
            if (FaceOperateObj::idValue(m_faceIds.at(i)) == id) {
                m_faceIds.removeAt(i);
                break;
            }
        }
        for (int i = 0; i < m_pageFaces.size(); ++i) {
            if (FaceOperateObj::idValue(m_pageFaces.at(i).value(QStringLiteral("Id"))) == id) {
                m_pageFaces.removeAt(i);
                break;
            }
        }
        // A person taken out of the choice leaves the results too.
        if (m_pTableModel->attendance(id))
            m_pTableModel->removePerson(id);
    }
    if (personMode) {
        // The picked persons left are paged again from the first; the group ticks stay.
        faceIDToPersen();
        return;
    }
    m_nTotal = int(m_faceIds.size());
    // The pages are counted again and shown from the first.
    m_pLinePage->setText(QStringLiteral("1"));
    updatePager();
    if (m_nTotal == 0) {
        // Nobody left of the groups: they start unticked at the list's next opening.
        m_pageFaces.clear();
        const QSignalBlocker block(m_groupList);
        m_groupList->clear();
        return;
    }
    loadCurrentPage();
}

void KXAttendance::OnBtnSearchReq()
{
    // One search at a time, and not while the persons' cards are still coming.
    if (refusedWhileBusy())
        return;
    const QList<QJsonObject> ticked = m_pComparePic->collectFaces(true);
    if (isPlaying()) {
        notice(Text::StopThePlaybackFirst);
        return;
    }
    if (m_pComparePic->cardCount() == 0) {
        notice(Text::ChoosePersonsFirst);
        return;
    }
    if (ticked.isEmpty()) {
        notice(Text::TickThePersonsToSearchFor);
        return;
    }
    if (m_pSelectedDev)
        m_pCurrentDev = m_pSelectedDev;
    const QList<QDate> dates = m_pOption->dates();
    if (m_pOption->rangeInvalid()) {
        notice(Text::TheDateRangeIsNotValid);
        return;
    }
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pCurrentDev);
    if (!face) {
        notice(Text::TheDeviceHasNoFaceService);
        return;
    }
    followDevice(m_pCurrentDev);
    disconnect(m_failConnection);
    m_failConnection = connect(m_pCurrentDev.data(), &DeviceIteminfo::AttendanceSearchFail, this,
                               &KXAttendance::onDeviceFail);
    // The persons are exactly the ticked cards.
    m_searchPersons = ticked;
    m_pTableModel->setPersons(m_searchPersons, m_pCurrentDev->faceGroups);
    m_pTableModel->setDates(dates);
    // The duty times the refresh button took last, not what the boxes show meanwhile.
    m_pTableModel->setDutyRules(QTime::fromMSecsSinceStartOfDay(m_onDutyMs),
                                QTime::fromMSecsSinceStartOfDay(m_offDutyMs), m_pOption->restDays());
    m_pTableModel->clearAttendances();
    m_pTableDelegate->setDayColumnEnd(int(dates.size()) + 4);
    showDayColumns(int(dates.size()));
    m_pChart->timeLine()->clear();
    m_snapshots.clear();

    QJsonArray channels;
    if (m_pTreeModel)
        for (kxChannelData *ch : m_pTreeModel->attendanceSelection())
            if (deviceOfChannel(ch) == m_pCurrentDev)
                channels.append(int(ch->m_nChNo));
    if (channels.isEmpty()) {
        notice(Text::ChooseAtLeastOneChannel);
        return;
    }
    QJsonArray faceInfo;
    for (const QJsonObject &p : m_searchPersons)
        faceInfo.append(p);
    QJsonObject data{
        {"MsgId", kSearchTag},
        {"StartTime", m_pOption->startDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00"},
        {"EndTime", m_pOption->endDate().toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59"},
        {"Chn", channels},
        {"WithRecord", 1},
        {"Engine", 0},
        {"count", int(m_searchPersons.size())},
        {"FaceInfo", faceInfo}};
    if (!m_pCurrentDev->webApiReachable)
        data.insert(QStringLiteral("Similarity"), m_pEditSimilarity->text().toInt());
    m_lastSearch = QJsonObject{{"msgType", "AI_searchSnapedFaces"}, {"data", data}};
    // No count yet: a batch of an earlier search that comes now is not this one's.
    m_total = -1;
    m_fetched = 0;
    m_searching = true;
    m_searchOpen = true;
    m_tableView->setShowGrid(true);
    setBusy(true);
    m_pSearchTimer->start(kWaitMs);
    // A new search ends the requests of the one before: their late replies are dropped.
    FaceOperateObj::dropPending(this, QStringLiteral("AI_searchSnapedFaces"));
    FaceOperateObj::dropPending(this, QStringLiteral("AI_getSnapedFaces"));
    if (!face->OnOperateRsp(m_lastSearch, m_pCurrentDev, this))
        failSearch(true);
}

void KXAttendance::fetchNextBatch()
{
    FaceOperateObj *face = FaceOperateObj::forDevice(m_pCurrentDev);
    const int count = std::min(kBatch, m_total - m_fetched);
    QJsonObject data{{"MsgId", kFetchTag},      {"Engine", 0},        {"MatchedFaces", 1},
                     {"StartIndex", m_fetched}, {"Count", count},     {"SimpleInfo", 0},
                     {"WithFaceImage", 0},      {"WithBodyImage", 0}, {"WithBackgroud", 1}};
    if (!face || !face->OnOperateRsp(QJsonObject{{"msgType", "AI_getSnapedFaces"}, {"data", data}},
                                     m_pCurrentDev, this))
        failSearch(true);
}

void KXAttendance::onFaceReply(const QJsonObject &reply, QObject *requester)
{
    // Only the answers to this page's own requests.
    if (requester != this)
        return;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString tag = data.value(QStringLiteral("MsgId")).toString();
    if (reply.value(QStringLiteral("status")).toString() == QLatin1String("fail")) {
        // An answer to this page's own request that failed outright.
        onDeviceFail(reply);
        return;
    }
    if (type == QLatin1String("AI_searchSnapedFaces") && tag == kSearchTag) {
        if (!m_searchOpen)
            return;
        if (failed(data)) {
            failSearch(true);
            return;
        }
        m_total = std::max(0, data.value(QStringLiteral("Count")).toInt());
        m_fetched = 0;
        if (m_total == 0)
            finishSearch();
        else
            fetchNextBatch();
    } else if (type == QLatin1String("AI_getSnapedFaces") && tag == kFetchTag) {
        if (!m_searchOpen || m_total < 0)
            return;
        if (failed(data)) {
            failSearch(true);
            return;
        }
        const QJsonArray list = data.value(QStringLiteral("SnapedFaceInfo")).toArray();
        for (const QJsonValue &v : list)
            m_snapshots << v.toObject();
        m_pTableModel->loadMatchedSnapshots(list);
        m_fetched += int(list.size());
        // A page without snapshots ends the search: asking again would get the same.
        if (list.isEmpty() || m_fetched >= m_total)
            finishSearch();
        else
            fetchNextBatch();
    } else if ((type == QLatin1String("AI_getAddedFacesId") ||
                type == QLatin1String("AI_getAddedFacesById")) &&
               tag == kGroupTag && sender() && sender() != FaceOperateObj::forDevice(m_pCurrentDev)) {
        // Persons of the device chosen before: not this device's cards.
        return;
    } else if (type == QLatin1String("AI_getAddedFacesId") && tag == kGroupTag) {
        m_waitingFaces = false;
        m_pWaitTimer->stop();
        setBusy(false);
        if (failed(data)) {
            // The cards shown stay.
            notice(Text::TheMonthSearchCouldNotBe);
            return;
        }
        // The groups' persons from now on.
        m_chosenPersons.clear();
        m_faceIds = data.value(QStringLiteral("FaceIds")).toArray();
        m_nTotal = int(m_faceIds.size());
        m_pLinePage->setText(QStringLiteral("1"));
        updatePager();
        if (m_nTotal == 0)
            m_pComparePic->removeAll();
        loadCurrentPage();
    } else if (type == QLatin1String("AI_getAddedFacesById") && tag == kGroupTag) {
        m_waitingFaces = false;
        m_pWaitTimer->stop();
        if (failed(data)) {
            notice(Text::TheMonthSearchCouldNotBe);
            return;
        }
        // A page asked for before the person picked single persons is not theirs.
        if (!m_chosenPersons.isEmpty())
            return;
        m_pageFaces.clear();
        const QJsonArray faces = data.value(QStringLiteral("FaceInfo")).toArray();
        for (const QJsonValue &v : faces)
            m_pageFaces << v.toObject();
        m_pComparePic->setFaces(m_pageFaces);
    }
}

void KXAttendance::finishSearch()
{
    m_pSearchTimer->stop();
    m_searching = false;
    m_searchOpen = false;
    const QList<qint64> missing = m_pTableModel->personsWithoutRecords();
    if (!missing.isEmpty())
        m_pTableModel->addDefaultRecords(missing);
    setBusy(false);
    showDayColumns(int(m_pTableModel->dates().size()));
}

void KXAttendance::failSearch(bool tell)
{
    m_pSearchTimer->stop();
    m_searching = false;
    m_searchOpen = false;
    setBusy(false);
    if (tell)
        notice(Text::TheMonthSearchCouldNotBe);
}

void KXAttendance::onDeviceFail(const QJsonObject &reply)
{
    // A failure that names another request (of another page) is not this search's.
    const QString tag =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("MsgId")).toString();
    if (!tag.isEmpty() && tag != kSearchTag && tag != kFetchTag && tag != kGroupTag)
        return;
    if (m_searchOpen) {
        failSearch(true);
    } else if (m_waitingFaces) {
        m_waitingFaces = false;
        m_pWaitTimer->stop();
        setBusy(false);
        notice(Text::TheMonthSearchCouldNotBe);
    }
}

void KXAttendance::OnBtnRefreshClick()
{
    // The rules the running search judges by stay until it ends.
    if (refusedWhileBusy(false))
        return;
    m_onDutyMs = m_onTime->time().msecsSinceStartOfDay();
    m_offDutyMs = m_offTime->time().msecsSinceStartOfDay();
    m_pTableModel->setDutyRules(m_onTime->time(), m_offTime->time(), m_pOption->restDays());
    KXAttendanceTimeLine *line = m_pChart->timeLine();
    if (line->isEmpty())
        return;
    if (m_offTime->time() < m_onTime->time()) {
        notice(Text::TheEndTimeIsEarlierThan);
        return;
    }
    line->setDutyTimes(m_onTime->time().msecsSinceStartOfDay(), m_offTime->time().msecsSinceStartOfDay());
}

void KXAttendance::OnTableClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (isPlaying()) {
        notice(Text::StopThePlaybackFirst);
        return;
    }
    if (!FaceOperateObj::forDevice(m_pCurrentDev))
        return;
    m_pChart->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const qint64 id = m_pTableModel->personAtRow(index.row());
    m_pChart->timeLine()->showPerson(m_pTableModel->attendance(id), m_pTableModel->dates(),
                                     m_onTime->time().msecsSinceStartOfDay(),
                                     m_offTime->time().msecsSinceStartOfDay());
}

void KXAttendance::OnReadyPlay(const KXAttendanceObj::HumanType &record)
{
    playRecord(record.channel, record.startDateTime, record.endDateTime);
}

kxChannelData *KXAttendance::treeChannel(int channelNumber) const
{
    kxChannelData *channel = nullptr;
    if (m_pTreeModel && m_pCurrentDev) {
        for (kxChannelData *ch : m_pTreeModel->channelsOfDevice(quint64(m_pCurrentDev->ID)))
            if (int(ch->m_nChNo) == channelNumber)
                channel = ch;
    }
    return channel;
}

bool KXAttendance::mayPlay(int channelNumber)
{
    // A channel the device tree does not hold (removed since the search) still plays; its right is
    // judged by what is known of it: its device and its number.
    return KXFacePlaybackWidget::mayPlayChannel(m_context, m_pCurrentDev, channelNumber);
}

bool KXAttendance::playRecord(int channelNumber, const QDateTime &start, const QDateTime &end)
{
    if (!mayPlay(channelNumber))
        return false;
    // The recorded span around the snapshot, read as the wall-clock time it shows.
    const QDateTime from(start.date(), start.time(), Qt::LocalTime);
    const QDateTime to(end.date(), end.time(), Qt::LocalTime);
    if (m_pVideo->isPlaying() || m_pVideo->isSearching())
        m_pVideo->OnStopBtnClick();
    m_playChannel = channelNumber;
    m_playStart = from;
    m_playEnd = to;
    m_pVideo->m_attendStartTime = from;
    m_pVideo->m_attendEndTime = to;
    m_pVideo->setAttendancePlaybackParam(m_pCurrentDev, channelNumber, from, to, true);
    m_pVideo->OnPlayBtnClick();
    return true;
}

bool KXAttendance::isPlaying() const
{
    return m_pVideo->isPlaying() || m_pVideo->isSearching();
}

void KXAttendance::OnFullScreenRsp()
{
    DeviceIteminfo *device = m_pCurrentDev;
    if (!device || m_playChannel < 0 || !FaceOperateObj::forDevice(device))
        return;
    if (m_player) {
        m_player->raise();
        return;
    }
    // The right may have been taken away since the small player started.
    if (!mayPlay(m_playChannel))
        return;
    // The record window searches by the tree's channel; a channel gone from the tree has none.
    kxChannelData *channel = treeChannel(m_playChannel);
    if (!channel) {
        notice(Text::ThisChannelIsNoLongerIn);
        return;
    }
    // The record window plays the whole span and then goes to where the small player stands.
    m_fullScreenSeek = -1;
    kxDev *dev = device->device();
    if (m_pVideo->isPlaying() && dev && m_pVideo->session() != 0) {
        char buffer[64] = {};
        if (dev->getPlayedTimeText(m_pVideo->session(), buffer, int(sizeof buffer)) >= 0) {
            const QDateTime played =
                QDateTime::fromString(QString::fromLatin1(buffer, int(qstrnlen(buffer, 64))),
                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (played.isValid())
                m_fullScreenSeek = played.time().msecsSinceStartOfDay();
        }
    }
    if (m_pVideo->isPlaying() || m_pVideo->isSearching())
        m_pVideo->OnStopBtnClick();
    auto *window = new Widget_Playback_Fisheye(m_context, nullptr, Widget_Playback_Fisheye::FullScreen);
    window->setObjectName(QStringLiteral("m_pFullScreenPlayer"));
    window->setFixedSize(1027, 768);
    // Nothing found: the window goes unseen, without a word.
    window->setQuietSearch(true);
    m_player = window;
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, [this, window](bool found) {
        if (window->window() != window)
            return;
        if (!found) {
            window->deleteLater();
            return;
        }
        window->seekTo(m_fullScreenSeek);
        auto *frame = new Dialog_Base(window, textById(Text::Playback), this);
        frame->setObjectName(QStringLiteral("m_pFullScreenDialog"));
        frame->setAttribute(Qt::WA_DeleteOnClose);
        m_player = frame;
        frame->open();
        frame->activateWindow();
        frame->raise();
    });
    window->playChannelRecord(channel, 0, m_playStart, m_playEnd);
    // The search could not even start (the device is gone): nothing to show.
    if (window->pendingSearches() == 0 && m_player == window)
        window->deleteLater();
}

void KXAttendance::openDetail(int row)
{
    const qint64 id = m_pTableModel->personAtRow(row);
    const KXAttendanceObj *person = m_pTableModel->attendance(id);
    if (!person)
        return;
    m_tableView->blockSignals(true);
    // The person's face library record (fields and head picture) is the searched card's.
    QJsonObject record;
    for (const QJsonObject &p : qAsConst(m_searchPersons))
        if (FaceOperateObj::idValue(p.value(QStringLiteral("Id"))) == id)
            record = p;
    QMap<int, QString> channelNames;
    if (m_pTreeModel && m_pCurrentDev)
        for (kxChannelData *ch : m_pTreeModel->channelsOfDevice(quint64(m_pCurrentDev->ID)))
            channelNames.insert(int(ch->m_nChNo), ch->name());
    auto *detail = new KXAttendanceDetail(m_notices, *person, record, m_pTableModel->dates(),
                                          m_pTableModel->restDays(), m_pTableModel->onDutyTime(),
                                          m_pTableModel->offDutyTime(), m_snapshots, channelNames);
    connect(detail, &KXAttendanceDetail::playRequest, this,
            [this](int channel, const QDateTime &s, const QDateTime &e) { playRecord(channel, s, e); });
    Dialog_Base frame(detail, textById(Text::AttendanceDetails));
    frame.exec();
    // The click that closed the dialog does not reach the table.
    QTimer::singleShot(300, m_tableView, [this] { m_tableView->blockSignals(false); });
}

void KXAttendance::OnBtnExportClick()
{
    // A half-filled table is not exported.
    if (refusedWhileBusy(false))
        return;
    KXFileDialog chooser;
    chooser.fileMode = QFileDialog::AnyFile;
    chooser.acceptMode = QFileDialog::AcceptSave;
    chooser.nameFilter = QStringLiteral("*.xlsx");
    chooser.exec();
    if (chooser.selectedFiles.isEmpty())
        return;
    const QString chosen = chooser.selectedFiles.first();
    const QString path = attendanceexport::workbookPath(chosen);
    // The dialog asked about the name it was given; a name completed here is asked about here.
    if (path != chosen && QFileInfo(path).isFile()) {
        Dialog_Base frame(new Widget_ConfirmBox(textById(Text::AFileOfThisNameAlready)),
                          textById(Text::Export));
        if (frame.exec() != 0)
            return;
    }
    if (!attendanceexport::writeWorkbook(path, *m_pTableModel)) {
        notice(Text::TheBackupFileCouldNotBe);
        return;
    }
    m_notices.showTypedMessage(path, 3, true, false, 3000, true);
}

KX_REGISTER_PAGE(16, KXAttendance)
