/*
 * Runs the log page: the user sets conditions, searches the stored logs or one device's logs,
 * pages through the rows and saves them to a file. A search raises m_searchSerial, starts the
 * query and waits in a modal dialog, inside whose event loop the rows come back as a LogQuery
 * event. customEvent() hands them to the model and resets the pager; local rows first pass
 * takeLocalRows(), which drops those of an overtaken search. A backup runs in the background on
 * the row set it shares with the model, while a timer polls its counter for the progress bar.
 */
#include "logs/page/kx_log_page.h"

#include "app/app_context.h"
#include "app/background_job.h"
#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "database/kx_user.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/kx_dev_param_wrap.h"
#include "devicemgmt/device_roster.h"
#include "logs/kx_log.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"
#include "logs/page/kx_local_logs_model.h"
#include "logs/page/kx_log_search_delegate.h"
#include "logs/page/kx_remote_log_obj.h"
#include "logs/page/log_backup.h"
#include "logs/q_log_event.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"
#include "tree/tree_icons.h"
#include "users/kx_account_table_model.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/tree_width.h"
#include "widgets/waiting_dialog.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// The device log's main types on the device tab, in selector order: text and code.
struct DeviceLogType {
    Text::Id textId;
    int code;
};
// The code travels as the item's data, because row and code differ: Alarm stands in row 3 but has
// code 2.
constexpr DeviceLogType kDeviceLogTypes[] = {
    {Text::All, KXRemoteLogObj::kAllMainTypes},
    {Text::System, 0},
    {Text::Configuration, 1},
    {Text::Alarm_472, 2},
    {Text::Account, 3},
    {Text::Record_477, 4},
    {Text::Storage, 5},
    {Text::IntelligentAnalysis, 7},
};

// Tabs on the west side turn their label a quarter to the left; the picture is turned back so it
// stands upright.
QIcon tabIcon(const QString &name)
{
    const QPixmap picture(pngResourcePath(name));
    return QIcon(picture.isNull() ? picture : picture.transformed(QTransform().rotate(90)));
}

SSToolButton *pagerButton(QWidget *parent, const char *objectName, const char *sprite)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 16, 6, 0);
    return button;
}

}  // namespace

// The accounts model and the tree model come from outside and are not owned here; both may be
// null, and their uses check for it. The order matters: buildForm() makes the widgets that the
// later steps touch, and the signals are connected last, so filling the combos and selecting the
// first tab sets off no slot.
KXLogPage::KXLogPage(const AppContext &context, kxAccountTableModel *accounts, QWidget *parent)
    : QFrame(parent),
      m_log(context.log()),
      m_notices(context.notices()),
      m_treeModel(context.tree()),
      m_accounts(accounts)
{
    setObjectName(QStringLiteral("KXLogPage"));
    resize(1024, 768);
    buildForm();

    // Captions and the pager.
    m_FilterEdit->setPlaceholderText(textById(Text::Search));
    m_FilterEdit->setClearButtonEnabled(true);
    m_filterAction = new QAction(m_FilterEdit);
    m_filterAction->setIcon(QIcon(pngResourcePath(QStringLiteral("preview/Zoom"))));
    m_FilterEdit->addAction(m_filterAction, QLineEdit::TrailingPosition);
    m_pLabUser->setText(textById(Text::UserName_809));
    m_pLabStart->setText(textById(Text::StartTime_810));
    m_pLabMainType->setText(textById(Text::LogType));
    m_pLabEnd->setText(textById(Text::EndTime_812));
    m_pLabSubType->setText(textById(Text::SubType));
    m_pBtnSearch->setText(textById(Text::Search));
    m_pBtnBackup->setText(textById(Text::Backup));
    m_pBtnImport->setText(textById(Text::Import));
    m_pBtnImport->hide();
    m_pLabItems->setText(textById(Text::Total0));

    // Tabs.
    m_pTabWidget->setIconSize(QSize(48, 48));
    m_pTabWidget->setTabToolTip(0, textById(Text::LocalLogs));
    m_pTabWidget->setTabToolTip(1, textById(Text::DeviceLogs));
    m_pTabWidget->setCurrentIndex(0);
    m_pTabWidget->setTabIcon(0, tabIcon(QStringLiteral("Log/LocalLog_hover")));
    m_pTabWidget->setTabIcon(1, tabIcon(QStringLiteral("Log/RemoteLog")));
    m_pTabWidget->tabBar()->setObjectName(QStringLiteral("LogTabBar"));

    fillTypeCombos(false);
    fillUserCombo();
    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_pBtnBackup->setEnabled(false);

    setUpTable();
    setUpTree();
    updatePaging();

    m_remoteLogObj = new KXRemoteLogObj(this);
    m_waitTimer = new QTimer(this);
    m_backupTimer = new QTimer(this);
    // The backup job only counts; five times a second the GUI thread copies the count into the
    // bar, so the writer never touches a widget.
    m_backupTimer->setInterval(200);
    // m_backupWritten is empty while no backup runs. Relaxed order is enough, as the number is
    // only displayed and no other data is read on the strength of it.
    connect(m_backupTimer, &QTimer::timeout, this, [this] {
        if (m_backupWritten)
            m_pBackupProgress->setValue(m_backupWritten->load(std::memory_order_relaxed));
    });
    InitRemoteLogDevList();

    connect(m_pBtnSearch, &QPushButton::clicked, this, &KXLogPage::searchBtnOnClicked);
    connect(m_pBtnBackup, &QPushButton::clicked, this, &KXLogPage::backupBtnOnClicked);
    // The activated signal comes only from the user's own choice, so refilling these combos in
    // code does not run the slots.
    connect(m_pComMainType, QOverload<int>::of(&QComboBox::activated), this,
            &KXLogPage::logTypeCurrentIndexChangedRes);
    connect(m_pComSubType, QOverload<int>::of(&QComboBox::activated), this,
            &KXLogPage::subTypeCurrentIndexChangedRes);
    connect(m_pBtnFrist, &QToolButton::clicked, this, &KXLogPage::firstPage);
    connect(m_pBtnNext, &QToolButton::clicked, this, &KXLogPage::nextPage);
    connect(m_pBtnPrev, &QToolButton::clicked, this, &KXLogPage::prevPage);
    connect(m_pBtnLast, &QToolButton::clicked, this, &KXLogPage::lastPage);
    connect(m_pListDev, &QListWidget::currentItemChanged, this, &KXLogPage::curDevChange);
    // Keyboard and mouse switch tabs alike.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, [this](int index) { onTabBarClicked(index); });
    if (auto *devices = Model_ServiceLocator::service<DeviceRoster>()) {
        connect(devices, &DeviceRoster::delDevForZIVOpReq, this, &KXLogPage::InitRemoteLogDevList);
        connect(devices, &DeviceRoster::devConnectStatusChange, this, &KXLogPage::InitRemoteLogDevList);
    }
    connect(m_waitTimer, &QTimer::timeout, this, &KXLogPage::stopWaitForDialg);
    connect(m_filterAction, &QAction::triggered, this, &KXLogPage::SearchFilter);
}

// The channels chosen for a search are kept in the tree model, not in the page, so they would stay
// chosen if they were not cleared here. The view lets go of the proxy before the proxy is deleted;
// it was made without a parent, so the page deletes it itself.
KXLogPage::~KXLogPage()
{
    closeWaitDialog();
    if (m_treeModel)
        m_treeModel->clearLogSearchSelection();
    m_pTreeGrp->setModel(nullptr);
    m_pTreeGrp->setProxyModel(nullptr);
    delete m_treeProxy;
}

// Makes the form's widgets and layouts only; captions, contents and connections come from the
// constructor and its other helpers. Those use the member widgets without a null check, so a
// widget they need must be made here. Parents and nested layouts see to the deletion.
void KXLogPage::buildForm()
{
    auto *verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(2, 2, 2, 2);

    // First row: the search conditions.
    auto *horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *gridLayout = new QGridLayout;
    m_pLabUser = new QLabel(this);
    m_pComUser = new KXXPComboBox(this);
    m_pLabMainType = new QLabel(this);
    m_pComMainType = new KXXPComboBox(this);
    m_pLabSubType = new QLabel(this);
    m_pComSubType = new KXXPComboBox(this);
    m_pComUser->setObjectName(QStringLiteral("m_pComUser"));
    m_pComMainType->setObjectName(QStringLiteral("m_pComMainType"));
    m_pComSubType->setObjectName(QStringLiteral("m_pComSubType"));
    gridLayout->addWidget(m_pLabUser, 0, 0);
    gridLayout->addWidget(m_pComUser, 0, 1);
    gridLayout->addWidget(m_pLabMainType, 1, 0);
    gridLayout->addWidget(m_pComMainType, 1, 1);
    gridLayout->addWidget(m_pLabSubType, 2, 0);
    gridLayout->addWidget(m_pComSubType, 2, 1);
    auto *verticalLayout = new QVBoxLayout;
    auto *gridLayout_2 = new QGridLayout;
    m_pLabStart = new QLabel(this);
    m_pDateStart = new KxDateTimeEdit(this);
    m_pLabEnd = new QLabel(this);
    m_pDateEnd = new KxDateTimeEdit(this);
    for (KxDateTimeEdit *edit : {m_pDateStart, m_pDateEnd}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    gridLayout_2->addWidget(m_pLabStart, 0, 0);
    gridLayout_2->addWidget(m_pDateStart, 0, 1);
    gridLayout_2->addWidget(m_pLabEnd, 1, 0);
    gridLayout_2->addWidget(m_pDateEnd, 1, 1);
    auto *horizontalLayout_2 = new QHBoxLayout;
    m_pBtnSearch = new QPushButton(this);
    m_pBtnBackup = new QPushButton(this);
    m_pBtnImport = new QPushButton(this);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_pBtnImport->setObjectName(QStringLiteral("m_pBtnImport"));
    for (QPushButton *button : {m_pBtnSearch, m_pBtnBackup, m_pBtnImport}) {
        button->setMinimumHeight(25);
        horizontalLayout_2->addWidget(button);
    }
    verticalLayout->addLayout(gridLayout_2);
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout_3->addLayout(gridLayout);
    horizontalLayout_3->addLayout(verticalLayout);
    horizontalLayout_3->setStretch(0, 1);
    horizontalLayout_3->setStretch(1, 1);
    horizontalLayout_3->setStretch(2, 1);
    verticalLayout_2->addLayout(horizontalLayout_3);

    // Second row: the sources beside the result table.
    auto *horizontalLayout_5 = new QHBoxLayout;
    horizontalLayout_5->setSpacing(5);
    m_pTabWidget = new QTabWidget(this);
    m_pTabWidget->setObjectName(QStringLiteral("m_pTabWidget"));
    m_pTabWidget->setTabPosition(QTabWidget::West);
    m_pTabWidget->setTabShape(QTabWidget::Rounded);
    m_pTabWidget->setElideMode(Qt::ElideNone);
    m_pTabWidget->setUsesScrollButtons(true);
    m_pTabWidget->setTabsClosable(false);
    m_pTabWidget->setMovable(false);
    auto *m_pTabLocalLog = new QWidget;
    auto *verticalLayout_4 = new QVBoxLayout(m_pTabLocalLog);
    verticalLayout_4->setSpacing(2);
    verticalLayout_4->setContentsMargins(5, 0, 0, 0);
    auto *horizontalLayout = new QHBoxLayout;
    m_FilterEdit = new QLineEdit(m_pTabLocalLog);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    horizontalLayout->addWidget(m_FilterEdit);
    verticalLayout_4->addLayout(horizontalLayout);
    m_pTreeGrp = new KxTreeView(m_pTabLocalLog);
    m_pTreeGrp->setObjectName(QStringLiteral("m_pTreeGrp"));
    verticalLayout_4->addWidget(m_pTreeGrp);
    auto *m_pTabRemoteLog = new QWidget;
    auto *verticalLayout_3 = new QVBoxLayout(m_pTabRemoteLog);
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(5, 0, 0, 0);
    m_pListDev = new QListWidget(m_pTabRemoteLog);
    m_pListDev->setObjectName(QStringLiteral("m_pListDev"));
    verticalLayout_3->addWidget(m_pListDev);
    // The order is relied on: index 0 is the local tab and any other index the device tab, see
    // remoteTabCurrent(). The tabs carry no text; the constructor gives them icons and tool tips.
    m_pTabWidget->addTab(m_pTabLocalLog, QString());
    m_pTabWidget->addTab(m_pTabRemoteLog, QString());
    m_pTableLog = new QTableView(this);
    m_pTableLog->setObjectName(QStringLiteral("m_pTableLog"));
    horizontalLayout_5->addWidget(m_pTabWidget, 1);
    horizontalLayout_5->addWidget(m_pTableLog, 4);
    verticalLayout_2->addLayout(horizontalLayout_5);

    // Third row: the pager.
    auto *horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->setContentsMargins(0, 0, 0, 3);
    // Takes the left end of the row and stays hidden until startBackup() shows it; the spacer
    // after it keeps the pager at the right.
    m_pBackupProgress = new QProgressBar(this);
    m_pBackupProgress->setObjectName(QStringLiteral("m_pBackupProgress"));
    m_pBackupProgress->setMinimumWidth(260);
    m_pBackupProgress->setTextVisible(true);
    m_pBackupProgress->hide();
    horizontalLayout_4->addWidget(m_pBackupProgress);
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLabItems = new QLabel(this);
    m_pLabItems->setObjectName(QStringLiteral("m_pLabItems"));
    m_pBtnFrist = pagerButton(this, "m_pBtnFrist", "faceID/first");
    m_pBtnPrev = pagerButton(this, "m_pBtnPrev", "faceID/prev");
    m_pEditPage = new QLineEdit(this);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setMaximumWidth(50);
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_pLabPages = new QLabel(this);
    m_pLabPages->setObjectName(QStringLiteral("m_pLabPages"));
    m_pBtnNext = pagerButton(this, "m_pBtnNext", "faceID/next");
    m_pBtnLast = pagerButton(this, "m_pBtnLast", "faceID/last");
    horizontalLayout_4->addWidget(m_pLabItems);
    horizontalLayout_4->addWidget(m_pBtnFrist);
    horizontalLayout_4->addWidget(m_pBtnPrev);
    horizontalLayout_4->addWidget(m_pEditPage);
    horizontalLayout_4->addWidget(m_pLabPages);
    horizontalLayout_4->addWidget(m_pBtnNext);
    horizontalLayout_4->addWidget(m_pBtnLast);
    verticalLayout_2->addLayout(horizontalLayout_4);
}

void KXLogPage::setUpTable()
{
    m_pTableLog->verticalHeader()->hide();
    m_model = new KXLocalLogsModel(this);
    m_pTableLog->setModel(m_model);
    m_pTableLog->verticalHeader()->setDefaultSectionSize(28);
    m_pTableLog->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The delegate takes the grid colour and line style from the table when it is made and draws
    // the line under each cell itself, so the table's own grid is turned off.
    m_pTableLog->setItemDelegate(new QLineDelegate(m_pTableLog));
    m_pTableLog->setShowGrid(false);
    m_pTableLog->horizontalHeader()->setStretchLastSection(true);
    m_pTableLog->setFocusPolicy(Qt::NoFocus);
    m_pTableLog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableLog->setAlternatingRowColors(true);
    // The time column fits "yyyy-MM-dd hh:mm:ss" and a device's "[date] from-to" form.
    fitColumns();
}

void KXLogPage::fitColumns()
{
    // Each column keeps its base width and widens to its longest text on the page shown (a device's
    // event type such as "Person and vehicle detection"); the last column takes the rest.
    // (Small bases: a wide base column would leave the last one less than its text needs.)
    const int widths[] = {50, 130, 130, 110, 150, 130};
    const int last = m_model->columnCount() - 1;
    // QTableView makes sizeHintForColumn() protected; through the base class it is public, and the
    // virtual call still reaches the table's own version.
    const QAbstractItemView *view = m_pTableLog;
    for (int column = 0; column < 6; ++column) {
        int width = widths[column];
        // With the six alarm columns last is 5, so columns 0 to 4 are measured against both the
        // rows and the header. With the four system columns only 0 to 2 are. The measuring sees
        // the rows now in the model, so a page must be shown before its columns are fitted.
        if (column < last)
            width = qMax(width, qMax(view->sizeHintForColumn(column),
                                     m_pTableLog->horizontalHeader()->sectionSizeHint(column)));
        m_pTableLog->setColumnWidth(column, width);
    }
}

void KXLogPage::notice(Text::Id textId)
{
    m_notices.showNoticeOf(textId);
}

void KXLogPage::setUpTree()
{
    m_pTreeGrp->setFocusPolicy(Qt::ClickFocus);
    m_pTreeGrp->header()->hide();
    m_pTreeGrp->header()->setStretchLastSection(false);
    m_pTreeGrp->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTreeGrp->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_treeProxy = new kxTreeModelProxy(true);
    m_treeProxy->setMode(1);
    m_treeProxy->setDynamicSortFilter(true);
    // Without a tree model the proxy stays empty: no channel can be chosen, and only searches that
    // need none will start.
    if (m_treeModel)
        m_treeProxy->setSourceModel(m_treeModel);
    m_pTreeGrp->setItemDelegate(new KXLogSearchDelege(m_pTreeGrp));
    m_pTreeGrp->setModel(m_treeProxy);
    m_pTreeGrp->setProxyModel(m_treeProxy);
    m_pTreeGrp->setFrameShadow(QFrame::Sunken);
    m_pTreeGrp->setIndentation(20);
    m_pTreeGrp->setAllColumnsShowFocus(true);
    m_pTreeGrp->setAnimated(true);
    m_pTreeGrp->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeGrp->setMouseTracking(true);
    m_pTreeGrp->resizeColumnToContents(0);
    m_pTreeGrp->expandToDepth(0);
    // Device and channel names show whole, the tree as wide as they need.
    treewidth::followNames(m_pTreeGrp, 0, 480);
}

void KXLogPage::fillUserCombo()
{
    m_pComUser->clear();
    // Row 0 means no particular user: searchLocalLogs() passes a null user for it. With no current
    // user it is the only entry.
    m_pComUser->addItem(textById(Text::All));
    const KXUser *current = Model_ServiceLocator::currentUser();
    // Only the accounts whose logs this user may read: all of them for the super user, else his own.
    if (current && current->Type == 0) {
        QStringList names;
        if (m_accounts)
            m_accounts->userNames(names);
        m_pComUser->addItems(names);
    } else if (current) {
        m_pComUser->addItem(current->Name);
    }
}

// Refills both combos for one tab. On the device tab each main type carries its code as item data
// and the sub type stays empty. On the local tab the row number itself is the log kind, so the
// three entries must stand in LogKind order: alarm 0, operation 1, system 2.
void KXLogPage::fillTypeCombos(bool remote)
{
    m_pComMainType->clear();
    m_pComSubType->clear();
    if (remote) {
        for (const DeviceLogType &type : kDeviceLogTypes)
            m_pComMainType->addItem(textById(type.textId), type.code);
        return;
    }
    m_pComMainType->addItem(textById(Text::Alarm_472));
    m_pComMainType->addItem(textById(Text::Operation_473));
    m_pComMainType->addItem(textById(Text::System));
    m_pComMainType->setCurrentIndex(LogKind::Alarm);
    m_pComSubType->addItems(m_log.logTypeNames(LogKind::Alarm));
}

bool KXLogPage::remoteTabCurrent() const
{
    return m_pTabWidget->currentIndex() != 0;
}

void KXLogPage::onTabBarClicked(int index)
{
    const bool remote = index != 0;
    m_pTabWidget->setTabIcon(
        0, tabIcon(remote ? QStringLiteral("Log/LocalLog") : QStringLiteral("Log/LocalLog_hover")));
    m_pTabWidget->setTabIcon(
        1, tabIcon(remote ? QStringLiteral("Log/RemoteLog_hover") : QStringLiteral("Log/RemoteLog")));
    // Needed on each switch, since the same row has another meaning on the other tab: row 2 is
    // system for local logs and configuration for a device.
    fillTypeCombos(remote);
    // A device search uses neither the user nor the sub type, so their fields are shown on the
    // local tab only.
    for (QWidget *widget : {static_cast<QWidget *>(m_pLabUser), static_cast<QWidget *>(m_pComUser),
                            static_cast<QWidget *>(m_pLabSubType), static_cast<QWidget *>(m_pComSubType)})
        widget->setVisible(!remote);
    // The table keeps the rows it shows, under the columns of the search that found them; the next
    // search on this tab replaces them.
}

// Keeps the sub types in step with the chosen local kind, whose row number is the kind. The device
// tab has no sub types, so nothing is filled there.
void KXLogPage::logTypeCurrentIndexChangedRes(int index)
{
    if (remoteTabCurrent())
        return;
    if (index == LogKind::Operation || index == LogKind::System)
        m_pTreeGrp->clearSelection();
    const QSignalBlocker blocker(m_pComSubType);
    m_pComSubType->clear();
    m_pComSubType->addItems(m_log.logTypeNames(index));
}

// For operation logs, sub types 0 and 1 drop the chosen channels, both the highlight in the view
// and the search selection in the tree model, so the next search runs without them. Sub type 2
// keeps them, and those above 2 need them: searchLocalLogs() refuses these without a channel.
void KXLogPage::subTypeCurrentIndexChangedRes(int index)
{
    if (m_pComMainType->currentIndex() != LogKind::Operation || (index != 0 && index != 1))
        return;
    m_pTreeGrp->clearSelection();
    if (m_treeModel)
        m_treeModel->clearLogSearchSelection();
}

void KXLogPage::SearchFilter()
{
    m_treeProxy->searchAndExpand(m_pTreeGrp, kxTreeModelProxy::searchPattern(m_FilterEdit->text()));
}

namespace {

// The receiver of one local search's rows: it hands them to the page, which shows them only while
// that search is its latest.
class LocalLogSearch : public QObject {
public:
    // One receiver is made for each search and keeps that search's serial, so late rows can still
    // be told apart. The page is its parent, so the receiver goes when the page does and is not
    // left with a dead pointer.
    LocalLogSearch(KXLogPage *page, quint64 search) : QObject(page), m_page(page), m_search(search) {}

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) != KxEventType::LogQuery)
            return;
        m_page->takeLocalRows(m_search, event);
        // One event is the whole answer, so the receiver has done its work. It is still inside its
        // own event handler, so the deletion has to wait for the event loop.
        deleteLater();
    }

private:
    KXLogPage *m_page;
    quint64 m_search;
};

}  // namespace

void KXLogPage::takeLocalRows(quint64 search, QEvent *event)
{
    auto *rows = static_cast<QlogEvent *>(event);
    // If search 5 has overtaken search 4, the rows of 4 still arrive and are deleted here. The
    // list must be emptied afterwards, because the event deletes the records left in it.
    if (search != m_searchSerial) {
        qDeleteAll(rows->logs);
        rows->logs.clear();
        return;
    }
    customEvent(event);
}

void KXLogPage::searchBtnOnClicked()
{
    const bool remote = remoteTabCurrent();
    // Set before the query starts, because the arriving rows are read through the columns of this
    // mode. For a device the row passed as the kind has no effect.
    m_model->setMode(m_pComMainType->currentIndex(), !remote);
    m_log.logLogSearch();
    const bool started = remote ? searchRemoteLogs() : searchLocalLogs();
    // A refused search has nothing to wait for. A dialog still open from an earlier search serves
    // this one too, since customEvent() closes whichever is open.
    if (!started || m_waitDialog)
        return;
    QPointer<WaitingDialog> dialog = new WaitingDialog(nullptr, 1);
    m_waitDialog = dialog;
    dialog->startMovie();
    m_waitTimer->start(kWaitMs);
    // The rows, the time-out or the keyboard ends it; the rows arrive inside its event loop.
    dialog->exec();
    // Still equal when the user closed the dialog himself; the timer is then stopped here. Ending
    // the wait does not end the search: its rows are shown whenever they come, as long as no newer
    // search has started.
    if (m_waitDialog == dialog)
        closeWaitDialog();
    delete dialog.data();
}

// Returns true once the query is handed to m_log, and false when the conditions do not allow it.
// The refusals come before the serial is raised, so a refused search leaves one that is still
// running alone.
bool KXLogPage::searchLocalLogs()
{
    const KXUser *user = nullptr;
    if (m_pComUser->currentIndex() != 0) {
        const QString name = m_pComUser->currentText();
        const KXUser *current = Model_ServiceLocator::currentUser();
        // The current user is tried first, so his own name is found even without an accounts
        // model. The loop below then has nothing to do; otherwise it stops at the first account of
        // that name.
        if (current && current->Name == name)
            user = current;
        const kxAccountTableModel *accounts = m_accounts;
        for (int row = 0; !user && accounts && row < accounts->rowCount(); ++row) {
            const KXUser *account = accounts->userAt(row);
            if (account && account->Name == name)
                user = account;
        }
        // A name with no account behind it must not go on as a null user, which would widen the
        // search to all users.
        if (!user)
            return false;
    }
    if (m_pDateStart->dateTime() >= m_pDateEnd->dateTime()) {
        notice(Text::TheStartTimeMustBeEarlier);
        return false;
    }
    const int kind = m_pComMainType->currentIndex();
    const int subType = m_pComSubType->currentIndex();
    QList<LogChannel> channels;
    if (m_treeModel) {
        for (const kxChannelData *channel : m_treeModel->logSearchSelection())
            channels << logChannelOf(channel);
    }
    // Alarm searches need a channel, and so do operation searches from sub type 3 up. System
    // searches and operation sub types 0 to 2 run without one.
    if (channels.isEmpty() && (kind == LogKind::Alarm || (kind == LogKind::Operation && subType > 2))) {
        notice(Text::SelectAChannelFirst);
        return false;
    }
    // A new search ends the one before: the device's late rows, or an earlier local search's, are
    // dropped and never take this search's place.
    ++m_searchSerial;
    m_remoteLogObj->stop();
    // The receiver must be made after the serial is raised; with the old number its rows would
    // count as overtaken and be dropped.
    m_log.searchLogs(user, channels, subType, m_pDateStart->dateTime(), m_pDateEnd->dateTime(), kind,
                     new LocalLogSearch(this, m_searchSerial));
    return true;
}

bool KXLogPage::searchRemoteLogs()
{
    if (m_pDateStart->dateTime() >= m_pDateEnd->dateTime()) {
        notice(Text::TheStartTimeMustBeEarlier);
        return false;
    }
    const int mainType = m_pComMainType->currentData(Qt::UserRole).toInt();
    DeviceIteminfo *device = remoteDeviceOf(m_pListDev->currentItem());
    if (!device) {
        notice(Text::SelectADeviceFirst);
        return false;
    }
    // The query replaces the one before (whose late rows are dropped) and any local search's rows.
    ++m_searchSerial;
    m_remoteLogObj->query(m_pDateStart->dateTime(), m_pDateEnd->dateTime(), mainType, device);
    return true;
}

// Shows the rows of any LogQuery event that gets here; for local rows takeLocalRows() has already
// checked the serial. The model takes the records over, so the event's list is emptied, or the
// event would delete them as well. The result is set before the wait ends, because
// stopWaitForDialg() reads the model's row count for its notice.
void KXLogPage::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::LogQuery)
        return;
    auto *rows = static_cast<QlogEvent *>(event);
    m_model->setRows(rows->logs);
    rows->logs.clear();
    showResult();
    if (m_waitDialog)
        stopWaitForDialg();
}

void KXLogPage::showResult()
{
    m_currentPage = 1;
    m_model->showPage(1);
    fitColumns();
    const int total = m_model->rowTotal();
    m_pLabItems->setText(textById(Text::Total1).arg(total));
    // No second backup is offered while one runs; backupEnded() sets the button again from the
    // result then in the table.
    m_pBtnBackup->setEnabled(total > 0 && !m_backupRunning);
    // Rounds up: with 30 rows to a page, 30 rows give 1 page and 31 give 2. An empty result still
    // counts as one page, so page 1 is always a valid page to show.
    m_pageCount = total > 0 ? (total + kPageSize - 1) / kPageSize : 1;
    updatePaging();
    m_pTableLog->scrollToTop();
}

// Reached from the rows' arrival and from the time-out. With no dialog open it does nothing, so a
// wait that is already over is not ended twice.
void KXLogPage::stopWaitForDialg()
{
    if (!m_waitDialog)
        return;
    if (m_model->rowTotal() >= kManyRows)
        notice(Text::T4000OrMoreLogsWereFound);
    closeWaitDialog();
}

// May be called with or without an open dialog; the timer stops either way. m_waitDialog is
// cleared before done() lets exec() return, so searchBtnOnClicked() sees that this dialog has been
// dealt with and does not close it again.
void KXLogPage::closeWaitDialog()
{
    m_waitTimer->stop();
    WaitingDialog *dialog = m_waitDialog;
    m_waitDialog = nullptr;
    if (!dialog)
        return;
    dialog->stopMovie();
    // The search's exec() deletes it once its event loop has returned.
    dialog->done(0);
}

// Does not check the page number; the callers do. nextPage() and prevPage() test the bounds,
// keyPressEvent() tests the typed number, and firstPage() and lastPage() pass the bounds
// themselves. The columns are fitted after the model has the page, since their widths follow its
// rows.
void KXLogPage::showPage(int page)
{
    m_currentPage = page;
    m_model->showPage(page);
    fitColumns();
    updatePaging();
    m_pTableLog->scrollToTop();
}

void KXLogPage::firstPage()
{
    showPage(1);
}

void KXLogPage::lastPage()
{
    showPage(m_pageCount);
}

void KXLogPage::nextPage()
{
    if (m_currentPage + 1 <= m_pageCount)
        showPage(m_currentPage + 1);
}

void KXLogPage::prevPage()
{
    if (m_currentPage - 1 >= 1)
        showPage(m_currentPage - 1);
}

// Enter turns to the page typed in the page field, whichever child widget passed the key on.
// Spaces around the number are allowed; an empty text, letters, 0 or a number above m_pageCount
// brings the notice and leaves the page as it is.
void KXLogPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bool ok = false;
        const int page = m_pEditPage->text().trimmed().toInt(&ok, 10);
        if (!ok || page < 1 || page > m_pageCount) {
            notice(Text::EnterAPageNumberFrom1);
            event->accept();
            return;
        }
        showPage(page);
    }
    event->ignore();
}

// Sets the four buttons by position. Of 3 pages, page 1 turns off first and previous, page 2
// leaves all on, and page 3 turns off next and last. A single page turns off all four; it is both
// first and last, so it has to be tested before the last-page case.
void KXLogPage::updatePaging()
{
    m_pLabPages->setText(QStringLiteral("/%1").arg(m_pageCount));
    m_pEditPage->setText(QString::number(m_currentPage));
    bool first = true, previous = true, next = true, last = true;
    if (m_currentPage == 1 && m_pageCount > 1) {
        first = previous = false;
    } else if (m_currentPage == 1) {
        first = previous = next = last = false;
    } else if (m_currentPage == m_pageCount) {
        next = last = false;
    }
    m_pBtnFrist->setEnabled(first);
    m_pBtnPrev->setEnabled(previous);
    m_pBtnNext->setEnabled(next);
    m_pBtnLast->setEnabled(last);
}

// The item serves only as the key to a device ID, so the list keeps no pointer to a device that
// may be gone by now. Null comes back without an item, without a roster or for an item that is not
// in the map; otherwise the roster's answer for the ID is returned.
DeviceIteminfo *KXLogPage::remoteDeviceOf(QListWidgetItem *item) const
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    if (!item || !devices || !m_remoteDevices.contains(item))
        return nullptr;
    return devices->findDevice(m_remoteDevices.value(item));
}

// Rebuilds the list from the devices that are logged in and whose capabilities allow a log search.
// The choice is remembered by device ID, not by item, so it survives the rebuild. A chosen device
// that drops out keeps its ID here and is selected again when it returns, unless another was
// chosen meanwhile.
void KXLogPage::InitRemoteLogDevList()
{
    // Clearing the list changes its current item; unblocked, that would reach curDevChange() and
    // could overwrite the remembered ID.
    const QSignalBlocker blocker(m_pListDev);
    m_pListDev->clear();
    // The keys are pointers to the items that clear() has just deleted, so the map must be emptied
    // along with the list.
    m_remoteDevices.clear();
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    if (!devices)
        return;
    for (DeviceIteminfo *device : devices->devices()) {
        KXDevParamWrap *capabilities = device ? device->capabilities() : nullptr;
        if (!capabilities || !capabilities->remoteLogSearchAllowed() ||
            device->loginState != DeviceIteminfo::Success)
            continue;
        // The general state icon is used unless the tree holds a usable fixed icon for the
        // device's group.
        QIcon icon = treeicons::groupStateIcon(0);
        if (m_treeModel) {
            if (kxGroupData *node = m_treeModel->groupById(quint64(device->GroupID))) {
                const QVariant fixed = m_treeModel->indexOf(node).data(kxTreeModel::FixedGroupIconRole);
                if (fixed.canConvert<QIcon>() && !fixed.value<QIcon>().isNull())
                    icon = fixed.value<QIcon>();
            }
        }
        auto *item = new QListWidgetItem(icon, device->Name, m_pListDev);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(item->sizeHint().width(), 30));
        m_remoteDevices.insert(item, device->ID);
        if (device->ID == m_selectedRemoteDeviceId)
            m_pListDev->setCurrentItem(item);
    }
}

void KXLogPage::curDevChange()
{
    QListWidgetItem *item = m_pListDev->currentItem();
    if (item && m_remoteDevices.contains(item))
        m_selectedRemoteDeviceId = m_remoteDevices.value(item);
}

void KXLogPage::backupBtnOnClicked()
{
    KXFileDialog chooser;
    chooser.fileMode = QFileDialog::AnyFile;
    chooser.acceptMode = QFileDialog::AcceptSave;
    chooser.nameFilter = QStringLiteral("*.xlsx");
    chooser.exec();
    if (chooser.selectedFiles.isEmpty())
        return;
    const QString chosen = chooser.selectedFiles.first();
    const QString path = logbackup::backupPath(chosen);
    // The dialog asked about the name it was given; a name we completed is asked about here.
    if (path != chosen && QFileInfo(path).isFile()) {
        Dialog_Base frame(new Widget_ConfirmBox(textById(Text::AFileOfThisNameAlready)),
                          textById(Text::Backup));
        // Here 0 means go on; any other result leaves the existing file alone.
        if (frame.exec() != 0)
            return;
    }
    startBackup(path);
}

// Runs one backup at a time. The job captures the path, the shared rows, the row type and the
// counter, but not the page, so nothing it reads depends on what the page does later. The page
// comes in only through the callback that ends the backup.
void KXLogPage::startBackup(const QString &path)
{
    if (m_backupRunning)
        return;
    // The rows are written off the GUI thread from the result as it is now; a search meanwhile
    // replaces the table's rows, not those being written.
    const std::shared_ptr<const LogRowSet> rows = m_model->rowSet();
    const bool deviceRows = remoteTabCurrent();
    // Held by both the job and the page, and freed by whichever lets go last, so the job's pointer
    // to it stays valid even after m_backupWritten is reset.
    auto written = std::make_shared<std::atomic<int>>(0);
    m_backupWritten = written;
    m_backupRunning = true;
    m_pBtnBackup->setEnabled(false);
    // QProgressBar shows a range of 0 to 0 as a busy bar without a value, hence an upper end of at
    // least 1.
    m_pBackupProgress->setRange(0, qMax(1, rows->size()));
    m_pBackupProgress->setValue(0);
    m_pBackupProgress->setFormat(textById(Text::BackingUpVOfMRows));
    m_pBackupProgress->show();
    m_backupTimer->start();
    // Runs off the GUI thread and so touches no widget. The error text goes to the debug output;
    // the page learns only whether the backup worked.
    std::function<bool()> work = [path, rows, deviceRows, written] {
        QString error;
        const bool ok = logbackup::writeBackup(path, *rows, deviceRows, &error, written.get());
        if (!ok)
            qWarning() << "log backup:" << error;
        return ok;
    };
    kxjob::runInBackground<bool>(this, std::move(work), [this, path](bool &ok) { backupEnded(ok, path); });
}

// Undoes what startBackup() set up, whether or not the file was written, and then reports. The
// button follows the result now in the table, which a search may have replaced since the backup
// began. backupFinished is emitted in both outcomes, after the message to the user.
void KXLogPage::backupEnded(bool ok, const QString &path)
{
    m_backupTimer->stop();
    m_backupWritten.reset();
    m_backupRunning = false;
    m_pBackupProgress->hide();
    m_pBtnBackup->setEnabled(m_model->rowTotal() > 0);
    if (!ok) {
        notice(Text::TheBackupFileCouldNotBe);
        emit backupFinished(false);
        return;
    }
    m_log.logLogBackup();
    m_notices.showTypedMessage(path, 3, true, false, 3000, true);
    emit backupFinished(true);
}

namespace {
// The page offers the names of the process's accounts: the one model the login and the start-up share.
QWidget *createLogPage(const AppContext &context, QWidget *parent)
{
    return new KXLogPage(context, kxAccountTableModel::instance(), parent);
}
}  // namespace

KX_REGISTER_PAGE_FACTORY(3, createLogPage)
