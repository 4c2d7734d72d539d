#include "attendance/kx_repeat_visitors.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "attendance/attendance_form.h"
#include "attendance/kx_repeat_visitors_detail.h"
#include "attendance/kx_repeat_visitors_table_model.h"
#include "attendance/kx_tree_check_delegate.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "face/library/face_pictures.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/widgets/kx_attributes_widget.h"
#include "playback/playback_channel.h"
#include "shell/page_registry.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/page_buttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QRegExpValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kUuidRole = Qt::UserRole + 1;
const QString kAppearanceTag = QStringLiteral("On_RepeatVisitorsGetInfo_ZIV");
const QString kDownloadTag = QStringLiteral("On_ReadyDownLoad_ZIV");
const QString kDetailTag = QStringLiteral("On_RepeatVisitorsDoubleClicked_ZIV");
constexpr int kSnapshotRole = Qt::UserRole + 2;

bool replyFailed(const QJsonObject &data)
{
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (result.isArray())
        return !result.toArray().isEmpty() && result.toArray().at(0).toInt() != 0;
    return result.toInt() != 0;
}

QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(FaceOperateObj::idJson(id));
    return a;
}

// A card's picture: the face on a dark tile, a fixed size whatever the snapshot's.
QIcon cardIcon(const QString &base64)
{
    QPixmap tile(120, 120);
    tile.fill(QColor(0x2b, 0x2b, 0x2b));
    const QPixmap face = facelib::pixmapOf(base64);
    if (!face.isNull()) {
        const QPixmap scaled = face.scaled(tile.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&tile);
        p.drawPixmap((tile.width() - scaled.width()) / 2, (tile.height() - scaled.height()) / 2, scaled);
    }
    return QIcon(tile);
}

// The visitor cards: drawn as the list draws them, with an info mark in the top right corner whose
// release opens the visitor's details.
class VisitorCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(qint64)> onInfo;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect mark = KXRepeatVisitors::infoMarkRect(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xff, 0xff, 0xff), 1.5));
        painter->setBrush(QColor(0x1f, 0x6f, 0xc5));
        painter->drawEllipse(mark.adjusted(1, 1, -1, -1));
        QFont font = painter->font();
        font.setBold(true);
        font.setItalic(true);
        painter->setFont(font);
        painter->drawText(mark, Qt::AlignCenter, QStringLiteral("i"));
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (KXRepeatVisitors::infoMarkRect(option.rect).contains(mouse->pos())) {
                if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && onInfo)
                    onInfo(index.data(kUuidRole).toLongLong());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
};

QListWidget *cardList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(120, 120));
    list->setGridSize(QSize(170, 175));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumHeight(250);
    return list;
}

// Ticked, none, or some of the list's cards: the state of its select-all box.
Qt::CheckState tickState(const QListWidget *list)
{
    int ticked = 0;
    for (int i = 0; i < list->count(); ++i)
        ticked += list->item(i)->checkState() == Qt::Checked;
    return ticked == 0 ? Qt::Unchecked : ticked == list->count() ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

QRect KXRepeatVisitors::infoMarkRect(const QRect &card)
{
    return QRect(card.right() - 24, card.top() + 4, 20, 20);
}

KXRepeatVisitors::KXRepeatVisitors(const AppContext &context, QWidget *parent)
    : QFrame(parent), m_context(context), m_notices(context.notices()), m_pTreeModel(context.tree())
{
    setObjectName(QStringLiteral("Repeat_Visitors"));
    m_search = new RepeatVisitorSearch(this);
    m_pTableModel = repeatVisitorsTableModel();
    m_pTableModel->clear();
    buildForm();
    // No answer to a batch of the export's pictures: what arrived is exported, the rest reported.
    m_exportTimer = new QTimer(this);
    m_exportTimer->setSingleShot(true);
    connect(m_exportTimer, &QTimer::timeout, this, [this] {
        if (m_exporting)
            finishExportFetch(true);
    });
    connect(m_search, &RepeatVisitorSearch::progress, this, [this] {
        m_pStatus->setText(textById(Text::Searching));
        // The visitors found so far, on the page shown (the page count grows; the view stays). A search
        // makes a pass for every face it finds, most of them seen once: the cards are made again only
        // when what they show changes, not thousands of times over.
        showCurrentPage(true);
    });
    connect(m_search, &RepeatVisitorSearch::finished, this,
            [this](Text::Id textId) { onSearchEnded(textId, false); });
    connect(m_search, &RepeatVisitorSearch::failed, this,
            [this](Text::Id textId) { onSearchEnded(textId, true); });
}

KXRepeatVisitors::~KXRepeatVisitors()
{
    if (m_pTreeModel)
        m_pTreeModel->clearRepeatVisitorSelection();
    m_pTableModel->clear();
    if (m_fullScreen)
        m_fullScreen->deleteLater();
}

void KXRepeatVisitors::notice(Text::Id textId)
{
    m_notices.showNoticeOf(textId);
}

void KXRepeatVisitors::buildForm()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    outer->addWidget(buildSearchColumn());
    outer->addWidget(buildResultColumn(), 2);

    m_groupList = attendanceform::groupPopup(this, m_groupPopup);
    m_pAttributes = new KXAttributesWidget(this);
    m_pAttributes->setObjectName(QStringLiteral("m_pAttributes"));
    m_pAttributes->hide();
    // Beside the button, its bottom at the button's bottom.
    connect(m_pBtnAttributes, &QPushButton::clicked, this, [this] {
        const QPoint at = m_pBtnAttributes->mapToGlobal(QPoint(m_pBtnAttributes->width(), 0));
        m_pAttributes->adjustSize();
        m_pAttributes->move(at.x(), at.y() + m_pBtnAttributes->height() - m_pAttributes->height());
        m_pAttributes->show();
    });

    connect(m_pBtnSearch, &QPushButton::clicked, this, &KXRepeatVisitors::OnSearchClick);
    connect(m_pBtnGroup, &QPushButton::clicked, this, &KXRepeatVisitors::showGroupPopup);
    connect(m_groupList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        attendanceform::keepAllRow(m_groupList, item);
        onGroupsChanged();
    });
    connect(m_pLineOccurrences, &QLineEdit::textChanged, this, &KXRepeatVisitors::OnOccurrencesChanged);
    connect(m_pComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (m_bDetailShow)
            return;
        m_pLinePage->setText(QStringLiteral("1"));
        showCurrentPage();
    });
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &KXRepeatVisitors::OnPageBtnClick);
    // The select-all box works on the grid shown: the visitors, or the detail view's snapshots.
    connect(m_pCheckAll, &QCheckBox::clicked, this, [this](bool on) {
        QListWidget *list = m_bDetailShow ? m_pDetail : m_pWidPic;
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    for (QListWidget *list : {m_pWidPic, m_pDetail})
        connect(list, &QListWidget::itemChanged, this, [this, list] {
            QSignalBlocker block(m_pCheckAll);
            m_pCheckAll->setCheckState(tickState(list));
        });
    connect(m_pWidPic, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (m_infoUuid == 0)
            OnPicClickRsp(item->data(kUuidRole).toLongLong());
    });
    connect(m_pWidPic, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (m_infoUuid == 0)
            OnPicDoubleClickReq(item->data(kUuidRole).toLongLong());
    });
    connect(m_pDetail, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { OnDetailPicClickRsp(item->data(kUuidRole).toLongLong()); });
    connect(m_pBtnExit, &QToolButton::clicked, this, &KXRepeatVisitors::OnExitClick);
    connect(m_pVideo, &KXFacePlaybackWidget::OnFullScreenReq, this, &KXRepeatVisitors::OnFullScreenRsp);
    connect(m_pTableDelegate, &KXRepeatVisitorsTableDelegate::playVideo, this,
            &KXRepeatVisitors::OnPlayVideo);
    connect(m_pBtnBackup, &QToolButton::clicked, this, &KXRepeatVisitors::OnExportClick);
    setControlsEnabled(true, false);
}

QFrame *KXRepeatVisitors::buildSearchColumn()
{
    // The device tree and the search inputs.
    QVBoxLayout *lv = nullptr;
    QFrame *left = attendanceform::panel(this, "frame_left", lv);
    left->setMinimumWidth(280);
    left->setMaximumWidth(320);
    lv->setSpacing(10);
    m_FilterEdit = attendancetree::filterEdit(left);
    lv->addWidget(m_FilterEdit);
    m_pDeviceTree = attendancetree::checkTree(left, "m_pDeviceTree", new KXRepeatVisitorsDelegate);
    m_pProxy = attendancetree::showTreeModel(m_pDeviceTree, m_pTreeModel, this);
    if (m_pTreeModel) {
        connect(m_pTreeModel, &kxTreeModel::UpdataRepeatVisitors, this, &KXRepeatVisitors::setDevice);
        connect(m_pTreeModel, &kxTreeModel::delDevByIDSig, this, [this](qulonglong id) {
            if (!m_pSelectedDev || quint64(m_pSelectedDev->ID) != id)
                return;
            m_pTreeModel->removeRepeatVisitorDevice(id);
            if (m_pVideo->isPlaying())
                m_pVideo->OnStopBtnClick();
            m_pVideo->setAttendancePlaybackParam(nullptr, -1, QDateTime(), QDateTime(), false);
            if (m_bDetailShow)
                OnExitClick();
            m_pWidPic->clear();
            m_pTableModel->clear();
            m_pSelectedDev = nullptr;
        });
    }
    connect(m_FilterEdit, &QLineEdit::returnPressed, this, [this] {
        if (!m_pProxy)
            return;
        m_pProxy->setSearchRegExp(kxTreeModelProxy::searchPattern(m_FilterEdit->text()));
        m_pProxy->refreshFilter();
        m_pDeviceTree->expandAll();
    });
    lv->addWidget(m_pDeviceTree, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(textById(Text::Time_493), left), 0, 0);
    const QDate today = QDate::currentDate();
    auto dateEdit = [left](const char *name, const QDateTime &t) {
        auto *e = new QDateTimeEdit(t, left);
        e->setObjectName(QLatin1String(name));
        e->setMinimumSize(180, 20);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return e;
    };
    m_pDateStart = dateEdit("m_pDateStart", QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd = dateEdit("m_pDateEnd", QDateTime(today, QTime(23, 59, 59)));
    grid->addWidget(m_pDateStart, 0, 1, 1, 3);
    grid->addWidget(m_pDateEnd, 1, 1, 1, 3);
    grid->addWidget(new QLabel(textById(Text::MinimumInterval), left), 2, 0, 1, 2);
    m_pLineInterval = new QLineEdit(QStringLiteral("0"), left);
    m_pLineInterval->setObjectName(QStringLiteral("m_pLineInterval"));
    m_pLineInterval->setMaximumWidth(60);
    m_pLineInterval->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{1,5}$")), m_pLineInterval));
    attendanceform::zeroWhenEmpty(m_pLineInterval);
    auto *interval = new QHBoxLayout;
    interval->setSpacing(0);
    interval->addWidget(m_pLineInterval);
    interval->addWidget(new QLabel(QStringLiteral("s"), left));
    grid->addLayout(interval, 2, 2);
    m_pBtnAttributes = new QPushButton(textById(Text::Attributes), left);
    m_pBtnAttributes->setObjectName(QStringLiteral("m_pBtnAttributes"));
    m_pBtnAttributes->setMinimumHeight(25);
    grid->addWidget(m_pBtnAttributes, 2, 3);
    grid->addWidget(new QLabel(textById(Text::Similarity_796), left), 3, 0, 1, 2);
    m_pLineSimilarity = attendanceform::percentEdit(left, "m_pLineSimilarity", QStringLiteral("50"), 60);
    auto *similarity = new QHBoxLayout;
    similarity->setSpacing(0);
    similarity->addWidget(m_pLineSimilarity);
    similarity->addWidget(new QLabel(QStringLiteral("%"), left));
    grid->addLayout(similarity, 3, 2);
    m_pBtnGroup = new QPushButton(textById(Text::FaceGroup), left);
    m_pBtnGroup->setObjectName(QStringLiteral("m_pBtnGroup"));
    m_pBtnGroup->setMinimumHeight(25);
    grid->addWidget(m_pBtnGroup, 3, 3);
    lv->addLayout(grid);
    m_pBtnSearch = new QPushButton(textById(Text::Search), left);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(25);
    lv->addWidget(m_pBtnSearch);
    return left;
}

QFrame *KXRepeatVisitors::buildResultColumn()
{
    // The result controls, the visitor grid, paging and the appearances.
    QVBoxLayout *rv = nullptr;
    QFrame *right = attendanceform::panel(this, "frame_right", rv);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_pDevname = new QLabel(right);
    m_pDevname->setObjectName(QStringLiteral("m_pDevname"));
    m_pDevname->setMinimumWidth(50);
    m_pDevname->hide();
    top->addWidget(m_pDevname);
    top->addWidget(new QLabel(textById(Text::SortBy), right));
    m_pComboBox = new QComboBox(right);
    m_pComboBox->setObjectName(QStringLiteral("m_pComboBox"));
    for (Text::Id t : {Text::TimeEarliestFirst, Text::TimeLatestFirst, Text::AppearancesFewestFirst,
                       Text::AppearancesMostFirst})
        m_pComboBox->addItem(textById(t), m_pComboBox->count());
    m_pComboBox->setCurrentIndex(CountDescending);
    top->addWidget(m_pComboBox);
    top->addWidget(new QLabel(textById(Text::MinimumAppearances), right));
    m_pLineOccurrences = new QLineEdit(QStringLiteral("1"), right);
    m_pLineOccurrences->setObjectName(QStringLiteral("m_pLineOccurrences"));
    m_pLineOccurrences->setMaximumWidth(50);
    m_pLineOccurrences->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{1,5}$")), m_pLineOccurrences));
    top->addWidget(m_pLineOccurrences);
    top->addStretch();
    m_pStatus = new QLabel(right);
    m_pStatus->setObjectName(QStringLiteral("m_pStatus"));
    top->addWidget(m_pStatus);
    m_pBtnExit = new QToolButton(right);
    m_pBtnExit->setObjectName(QStringLiteral("m_pBtnExit"));
    m_pBtnExit->setText(textById(Text::Exit));
    m_pBtnExit->setMinimumSize(40, 24);
    m_pBtnExit->hide();
    top->addWidget(m_pBtnExit);
    m_pBtnBackup = new QToolButton(right);
    m_pBtnBackup->setObjectName(QStringLiteral("compareOPBtn"));
    m_pBtnBackup->setText(textById(Text::Export));
    m_pBtnBackup->setToolTip(textById(Text::Export));
    m_pBtnBackup->setMinimumSize(40, 24);
    top->addWidget(m_pBtnBackup);
    rv->addLayout(top);

    auto *split = new QSplitter(Qt::Vertical, right);
    auto *upper = new QWidget(split);
    auto *uv = new QVBoxLayout(upper);
    uv->setContentsMargins(0, 0, 0, 0);
    m_PicWidget = new QStackedWidget(upper);
    m_PicWidget->setObjectName(QStringLiteral("m_PicWidget"));
    m_pWidPic = cardList("m_pWidPic", m_PicWidget);
    auto *cards = new VisitorCardDelegate(m_pWidPic);
    cards->onInfo = [this](qint64 uuid) {
        // Opened once the click is over, which then lists nothing.
        m_infoUuid = uuid;
        QTimer::singleShot(0, this, [this] {
            const qint64 id = m_infoUuid;
            m_infoUuid = 0;
            OnOpenInfoPageReq(id);
        });
    };
    m_pWidPic->setItemDelegate(cards);
    m_pDetail = cardList("m_pDetail", m_PicWidget);
    m_PicWidget->addWidget(m_pWidPic);
    m_PicWidget->addWidget(m_pDetail);
    uv->addWidget(m_PicWidget, 1);
    auto *pager = new QHBoxLayout;
    m_pCheckAll = new QCheckBox(textById(Text::All_230), upper);
    m_pCheckAll->setObjectName(QStringLiteral("m_pCheckAll"));
    pager->addWidget(m_pCheckAll);
    pager->addStretch();
    attendanceform::addPager(pager, upper, 100, QStringLiteral("/1"), m_pBtnFirst, m_pBtnPrev, m_pLinePage,
                             m_pLabPage, m_pBtnNext, m_pBtnLast);
    uv->addLayout(pager);
    auto *lower = new QSplitter(Qt::Horizontal, split);
    m_pSnapInfoTable = new QTableView(lower);
    m_pSnapInfoTable->setObjectName(QStringLiteral("m_pSnapInfoTable"));
    m_pSnapInfoTable->setModel(m_pTableModel);
    m_pTableDelegate = new KXRepeatVisitorsTableDelegate(m_pSnapInfoTable);
    m_pSnapInfoTable->setItemDelegate(m_pTableDelegate);
    m_pSnapInfoTable->setMouseTracking(true);
    m_pSnapInfoTable->horizontalHeader()->setFixedHeight(30);
    m_pSnapInfoTable->horizontalHeader()->setStretchLastSection(true);
    attendanceform::rowTable(m_pSnapInfoTable, 30);
    for (int c = 0; c < 4; ++c)
        m_pSnapInfoTable->setColumnWidth(c, QList<int>{50, 100, 160, 160}.at(c));
    m_pVideo = attendanceform::smallPlayer(m_context, lower);
    lower->addWidget(m_pSnapInfoTable);
    lower->addWidget(m_pVideo);
    lower->setStretchFactor(0, 1);
    lower->setStretchFactor(1, 1);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    rv->addWidget(split, 1);
    return right;
}

void KXRepeatVisitors::setControlsEnabled(bool inputs, bool paging)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnBackup), static_cast<QWidget *>(m_pLineOccurrences),
                       static_cast<QWidget *>(m_pComboBox), static_cast<QWidget *>(m_pBtnGroup),
                       static_cast<QWidget *>(m_pBtnSearch), static_cast<QWidget *>(m_pDateStart),
                       static_cast<QWidget *>(m_pDateEnd), static_cast<QWidget *>(m_pCheckAll),
                       static_cast<QWidget *>(m_pLineSimilarity), static_cast<QWidget *>(m_pLineInterval),
                       static_cast<QWidget *>(m_pWidPic), static_cast<QWidget *>(m_pBtnAttributes)})
        w->setEnabled(inputs);
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pLinePage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        w->setEnabled(paging);
}

void KXRepeatVisitors::setDevice(DeviceIteminfo *device)
{
    m_pDeviceTree->viewport()->update();
    if (m_pSelectedDev != device)
        m_groupList->clear();
    const bool sameDevice = device && m_pSelectedDev == device;
    m_pSelectedDev = device;
    m_GroupIds.clear();
    m_pLineSimilarity->setEnabled(true);
    if (!device)
        return;
    // Another channel of the same device: the groups the pop-up shows ticked stay chosen.
    if (sameDevice)
        onGroupsChanged();
    FaceOperateObj *face = FaceOperateObj::forDevice(device);
    if (face) {
        connect(face, &FaceOperateObj::faceReply, this, &KXRepeatVisitors::onFaceReply, Qt::UniqueConnection);
        if (!device->faceGroupsLoaded)
            face->requestGroupConfig(device, this);
    }
}

void KXRepeatVisitors::showGroupPopup()
{
    if (!m_pSelectedDev) {
        notice(Text::PleaseChooseADevice);
        return;
    }
    if (m_pSelectedDev->faceGroups.isEmpty()) {
        notice(Text::TheDeviceHasNoFaceService);
        return;
    }
    if (m_groupList->count() == 0) {
        QSignalBlocker block(m_groupList);
        auto *all = new QListWidgetItem(textById(Text::All_230), m_groupList);
        all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        all->setCheckState(Qt::Unchecked);
        for (auto it = m_pSelectedDev->faceGroups.cbegin(); it != m_pSelectedDev->faceGroups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            auto *row = new QListWidgetItem(name, m_groupList);
            row->setData(kUuidRole, it.key());
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
            row->setSizeHint(QSize(0, 30));
        }
    }
    // Over the appearance table's lower left corner: its left edge at the table's left, its bottom at
    // the table's bottom; kept on the table's screen.
    const QPoint table = m_pSnapInfoTable->mapToGlobal(QPoint(0, 0));
    QPoint at(table.x(), table.y() + m_pSnapInfoTable->height() - m_groupPopup->height());
    if (QScreen *screen = m_pSnapInfoTable->screen()) {
        const QRect room = screen->availableGeometry();
        at.setY(qMax(room.top(), qMin(at.y(), room.bottom() + 1 - m_groupPopup->height())));
        at.setX(qMax(room.left(), qMin(at.x(), room.right() + 1 - m_groupPopup->width())));
    }
    m_groupPopup->move(at);
    m_groupPopup->show();
}

void KXRepeatVisitors::onGroupsChanged()
{
    m_GroupIds.clear();
    for (int i = 1; i < m_groupList->count(); ++i)
        if (m_groupList->item(i)->checkState() == Qt::Checked)
            m_GroupIds << m_groupList->item(i)->data(kUuidRole).toLongLong();
    // A search by group ids sends no similarity.
    m_pLineSimilarity->setEnabled(m_GroupIds.isEmpty() || !m_pSelectedDev ||
                                  !m_pSelectedDev->webApiReachable);
}

void KXRepeatVisitors::OnSearchClick()
{
    if (isSearching())
        return;
    if (m_pVideo->isPlaying() || m_pVideo->isSearching()) {
        notice(Text::StopThePlaybackFirst);
        return;
    }
    if (m_bDetailShow)
        OnExitClick();
    if (!m_pSelectedDev) {
        notice(Text::ChooseAtLeastOneChannel);
        return;
    }
    RepeatVisitorSearch::Params p;
    p.start = m_pDateStart->dateTime();
    p.end = m_pDateEnd->dateTime();
    if (p.start > p.end) {
        notice(Text::TheDateRangeIsNotValid);
        return;
    }
    if (m_pTreeModel)
        for (kxChannelData *ch : m_pTreeModel->repeatVisitorSelection())
            if (deviceOfChannel(ch) == m_pSelectedDev)
                p.channels << int(ch->m_nChNo);
    if (p.channels.isEmpty()) {
        notice(Text::ChooseAtLeastOneChannel);
        return;
    }
    if (!FaceOperateObj::forDevice(m_pSelectedDev.data())) {
        notice(Text::TheDeviceHasNoFaceService);
        return;
    }
    p.similarity = m_pLineSimilarity->text().toInt();
    p.minInterval = m_pLineInterval->text().toInt();
    p.groupIds = m_GroupIds;
    QJsonArray gender, age, mask, glasses, expression;
    m_pAttributes->checkedAttributes(gender, age, mask, glasses, expression);
    p.attributes = QJsonObject{{"Gender", gender},
                               {"fAttrAge", age},
                               {"MouthMask", mask},
                               {"GlassesType", glasses},
                               {"Expression", expression}};
    m_pTableModel->clear();
    m_pWidPic->clear();
    m_cardIcons.clear();
    m_ClickUUIds.clear();
    m_fetching = false;
    if (m_pDevname->text() != m_pSelectedDev->Name)
        m_pDevname->setText(m_pSelectedDev->Name);
    m_pDevname->show();
    setControlsEnabled(false, false);
    m_pStatus->setText(textById(Text::Searching));
    if (!m_search->start(m_pSelectedDev.data(), p))
        onSearchEnded(Text::TheRepeatVisitorSearchCouldNot, true);
}

void KXRepeatVisitors::onSearchEnded(Text::Id textId, bool failed)
{
    m_pStatus->clear();
    if (textId != Text::NoText)
        notice(textId);
    m_pLinePage->setText(QStringLiteral("1"));
    showCurrentPage();
    setControlsEnabled(true, !failed && !m_search->records().isEmpty());
}

QList<const RepeatVisitorRecord *> KXRepeatVisitors::shownVisitors() const
{
    QList<const RepeatVisitorRecord *> list;
    for (const RepeatVisitorRecord &r : m_search->records())
        if (r.count >= m_MinOccurrences)
            list << &r;
    sortVisitors(list, m_pComboBox->currentIndex());
    return list;
}

void KXRepeatVisitors::sortVisitors(QList<const RepeatVisitorRecord *> &list, int rule)
{
    // Stable: visitors with equal keys keep the order they were found in.
    std::stable_sort(list.begin(), list.end(),
                     [rule](const RepeatVisitorRecord *a, const RepeatVisitorRecord *b) {
                         switch (rule) {
                             case TimeAscending:
                                 return a->startTime < b->startTime;
                             case TimeDescending:
                                 return a->startTime > b->startTime;
                             case CountAscending:
                                 return a->count < b->count;
                             default:
                                 return a->count > b->count;
                         }
                     });
}

int KXRepeatVisitors::pageCount() const
{
    if (m_bDetailShow)
        return detailPageCount();
    const int n = int(shownVisitors().size());
    return std::max(1, (n + kPerPage - 1) / kPerPage);
}

qint64 KXRepeatVisitors::cardUuid(int i) const
{
    QListWidgetItem *item = m_pWidPic->item(i);
    return item ? item->data(kUuidRole).toLongLong() : 0;
}

int KXRepeatVisitors::detailPageCount() const
{
    return (std::max(0, m_Doubletotal) + kPerPage - 1) / kPerPage;
}

void KXRepeatVisitors::showCurrentPage(bool keepUnchanged)
{
    if (m_bDetailShow) {
        if (m_DetailInfo.isEmpty())
            requestDetailPage();
        return;
    }
    const QList<const RepeatVisitorRecord *> list = shownVisitors();
    const int pages = std::max(1, int(list.size() + kPerPage - 1) / kPerPage);
    int page = m_pLinePage->text().toInt();
    // Fewer pages than before: the last one that remains.
    page = std::clamp(page, 1, pages);
    m_pLinePage->setText(QString::number(page));
    m_pLabPage->setText(QStringLiteral("/%1").arg(pages));
    const int first = (page - 1) * kPerPage;
    const int last = std::min(page * kPerPage, int(list.size()));
    const auto nameOf = [](const RepeatVisitorRecord *r) {
        return r->isStranger() ? textById(Text::Stranger)
                               : r->person.value(QStringLiteral("Name")).toString();
    };
    QStringList cards;
    for (int i = first; i < last; ++i) {
        const RepeatVisitorRecord *r = list.at(i);
        cards << QStringLiteral("%1|%2|%3|%4")
                     .arg(r->uuid)
                     .arg(nameOf(r))
                     .arg(r->count)
                     .arg(!r->picture().isEmpty());
    }
    if (keepUnchanged && cards == m_shownCards && m_pWidPic->count() == cards.size())
        return;
    m_shownCards = cards;
    QSignalBlocker block(m_pWidPic);
    m_pWidPic->clear();
    QHash<qint64, QIcon> icons;
    for (int i = first; i < last; ++i) {
        const RepeatVisitorRecord *r = list.at(i);
        const QString name = nameOf(r);
        // A visitor's picture is its representative snapshot's, drawn once while it stays shown.
        const QString picture = r->picture();
        QIcon icon = picture.isEmpty() ? QIcon() : m_cardIcons.value(r->uuid);
        if (icon.isNull()) {
            icon = cardIcon(picture);
            if (!picture.isEmpty())
                icons.insert(r->uuid, icon);
        } else {
            icons.insert(r->uuid, icon);
        }
        auto *item = new QListWidgetItem(
            icon, name + QLatin1Char('\n') + textById(Text::AppearedTimes1).arg(r->count), m_pWidPic);
        item->setData(kUuidRole, r->uuid);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    m_cardIcons = icons;
    QSignalBlocker blockAll(m_pCheckAll);
    m_pCheckAll->setCheckState(Qt::Unchecked);
}

void KXRepeatVisitors::OnOccurrencesChanged()
{
    if (m_pLineOccurrences->text().isEmpty()) {
        m_pLineOccurrences->setText(QStringLiteral("1"));
        return;
    }
    const int v = m_pLineOccurrences->text().toInt();
    // A minimum of 0 means nothing: the field returns to the minimum in force.
    if (v <= 0) {
        m_pLineOccurrences->setText(QString::number(m_MinOccurrences));
        return;
    }
    m_MinOccurrences = v;
    showCurrentPage();
}

void KXRepeatVisitors::OnPageBtnClick()
{
    const PageButtons buttons{m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast};
    const int page = buttons.target(sender(), m_pLinePage->text().toInt(), pageCount());
    if (page < 1)
        return;
    m_pLinePage->setText(QString::number(page));
    m_DetailInfo.clear();
    showCurrentPage();
}

void KXRepeatVisitors::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pLinePage->hasFocus()) {
        const int page = m_pLinePage->text().toInt();
        if (page < 1 || page > pageCount()) {
            notice(Text::EnterAPageNumberFrom1);
            return;
        }
        m_DetailInfo.clear();
        showCurrentPage();
        return;
    }
    QFrame::keyPressEvent(event);
}

void KXRepeatVisitors::OnPicClickRsp(qint64 uuid)
{
    if (m_pVideo->isPlaying() || m_pVideo->isSearching()) {
        notice(Text::StopThePlaybackFirst);
        return;
    }
    const RepeatVisitorRecord *r = m_search->record(uuid);
    // A click on another visitor ends the fetch of the one before: its late replies are dropped.
    FaceOperateObj::dropPending(this, QStringLiteral("AI_getSnapedFacesById"), kAppearanceTag);
    m_ClickUUIds = r ? r->uuids : QList<qint64>();
    m_nRequested = 0;
    m_PersonSnaps.clear();
    m_fetching = true;
    fetchNextAppearances();
}

void KXRepeatVisitors::fetchNextAppearances()
{
    const QList<qint64> batch = m_ClickUUIds.mid(m_nRequested, RepeatVisitorSearch::kSnapshotBatch);
    m_nRequested += int(batch.size());
    FaceOperateObj *face = FaceOperateObj::forDevice(m_search->device());
    const QJsonObject data{{"MsgId", kAppearanceTag}, {"Engine", 0},        {"UUIds", idArray(batch)},
                           {"WithFaceImage", 1},      {"WithBodyImage", 0}, {"WithBackgroud", 0},
                           {"WithFeature", 0}};
    if (!face || !face->OnOperateRsp(QJsonObject{{"msgType", "AI_getSnapedFacesById"}, {"data", data}},
                                     m_search->device(), this))
        m_fetching = false;
    else
        m_appearanceSerial = FaceOperateObj::lastSerial();
}

void KXRepeatVisitors::onFaceReply(const QJsonObject &reply, QObject *requester)
{
    if (requester != this)
        return;
    const QString type = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString tag = data.value(QStringLiteral("MsgId")).toString();
    if (type != QLatin1String("AI_getSnapedFacesById"))
        return;
    const QJsonArray list = data.value(QStringLiteral("SnapedFaceInfo")).toArray();
    const quint64 serial = FaceOperateObj::replySerial();
    if (tag == kDetailTag) {
        if (!m_bDetailShow || !m_detailRequested || serial != m_detailSerial)
            return;
        m_detailRequested = false;
        QList<QJsonObject> snaps;
        for (const QJsonValue &v : list)
            if (v.isObject())
                snaps << v.toObject();
        showDetailPage(snaps);
    } else if (tag == kAppearanceTag && m_fetching && serial == m_appearanceSerial) {
        for (const QJsonValue &v : list)
            m_PersonSnaps << v.toObject();
        if (!replyFailed(data) && m_nRequested < m_ClickUUIds.size()) {
            fetchNextAppearances();
            return;
        }
        m_fetching = false;
        m_pTableModel->loadSnapshots(m_PersonSnaps);
    } else if (tag == kDownloadTag) {
        if (!m_exporting || serial != m_exportSerial)
            return;
        for (const QJsonValue &v : list)
            if (v.isObject())
                m_exportSnaps << v.toObject();
        const bool failed =
            replyFailed(data) || reply.value(QStringLiteral("status")).toString() == QLatin1String("fail");
        if (!failed && m_exportRequested < m_exportUuids.size()) {
            requestExportBatch();
            return;
        }
        finishExportFetch(failed);
    }
}

void KXRepeatVisitors::requestExportBatch()
{
    const QList<qint64> batch = m_exportUuids.mid(m_exportRequested, RepeatVisitorSearch::kSnapshotBatch);
    m_exportRequested += int(batch.size());
    const QJsonObject data{{"MsgId", kDownloadTag}, {"Engine", 0},        {"UUIds", idArray(batch)},
                           {"WithFaceImage", 1},    {"WithBodyImage", 0}, {"WithBackgroud", 0},
                           {"WithFeature", 0}};
    FaceOperateObj *face = FaceOperateObj::forDevice(m_search->device());
    m_exportTimer->start(kExportWaitMs);
    if (!face || !face->OnOperateRsp(QJsonObject{{"msgType", "AI_getSnapedFacesById"}, {"data", data}},
                                     m_search->device(), this))
        finishExportFetch(true);
    else
        m_exportSerial = FaceOperateObj::lastSerial();
}

void KXRepeatVisitors::finishExportFetch(bool failed)
{
    // A batch still out (its wait ran out) is answered to nobody.
    FaceOperateObj::dropPending(this, QStringLiteral("AI_getSnapedFacesById"), kDownloadTag);
    m_exporting = false;
    m_exportTimer->stop();
    const int missing = std::max(0, int(m_exportUuids.size()) - int(m_exportSnaps.size()));
    if (m_exportSnaps.isEmpty()) {
        notice(failed || missing > 0 ? Text::ThePicturesCouldNotBeFetched : Text::ThereAreNoPicturesToExport);
        return;
    }
    auto *dialog = new KXExportFacePicDlg(m_exportSnaps);
    dialog->setPictureKey(QStringLiteral("FaceImage"));
    // The pictures the device did not send are not exported: the end of the export says so.
    dialog->setMissingCount(missing);
    Dialog_Base frame(dialog, textById(Text::ExportPictures_1838));
    frame.exec();
}

bool KXRepeatVisitors::OnPlayVideo(int row)
{
    const KXRepeatVisitorsTableModel::VisitRow *visit = m_pTableModel->row(row);
    DeviceIteminfo *device = m_search->device();
    if (!visit || !device || !m_pTreeModel)
        return false;
    kxChannelData *channel = nullptr;
    for (kxChannelData *ch : m_pTreeModel->channelsOfDevice(quint64(device->ID)))
        if (int(ch->m_nChNo) == visit->channel)
            channel = ch;
    if (!channel)
        return false;
    if (!pbchannel::may(channel, pbchannel::Right::Playback)) {
        notice(Text::YouDoNotHaveThePlayback);
        return false;
    }
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    m_PlayUUId = visit->uuid;
    m_PlayChannel = visit->channel;
    m_PlayStart = visit->start;
    m_PlayEnd = visit->end;
    m_pVideo->setAttendancePlaybackParam(device, visit->channel, m_PlayStart, m_PlayEnd, false);
    m_pVideo->OnPlayBtnClick();
    return true;
}

void KXRepeatVisitors::OnFullScreenRsp()
{
    DeviceIteminfo *device = m_search->device();
    if (!device || m_PlayChannel < 0 || !FaceOperateObj::forDevice(device))
        return;
    if (m_fullScreen) {
        m_fullScreen->raise();
        return;
    }
    // The large player goes on from where the small one stands.
    QDateTime from = m_PlayStart;
    kxDev *dev = device->device();
    if (m_pVideo->isPlaying() && dev && m_pVideo->session() != 0) {
        char buffer[64] = {};
        if (dev->getPlayedTimeText(m_pVideo->session(), buffer, int(sizeof buffer)) >= 0) {
            QDateTime played =
                QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            played.setTimeSpec(m_PlayStart.timeSpec());
            if (played.isValid() && m_PlayStart <= played && played < m_PlayEnd)
                from = played;
        }
    }
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    auto *window = new KXFacePlaybackWidget(m_context);
    window->setObjectName(QStringLiteral("m_pFullScreenPlayer"));
    window->setMinimumSize(1027, 768);
    window->setAttendancePlaybackParam(device, m_PlayChannel, from, m_PlayEnd, false);
    window->fullScreenButton()->hide();
    auto *frame = new Dialog_Base(window, textById(Text::Playback), this);
    frame->setObjectName(QStringLiteral("m_pFullScreenDialog"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    m_fullScreen = frame;
    // Shown once recordings are found; nothing found (the player says so) closes it unseen.
    connect(window, &KXFacePlaybackWidget::searchFinished, frame, [frame](bool found) {
        if (found)
            frame->open();
        else
            frame->deleteLater();
    });
    window->OnPlayBtnClick();
}

void KXRepeatVisitors::OnPicDoubleClickReq(qint64 uuid)
{
    const RepeatVisitorRecord *r = m_search->record(uuid);
    if (!r)
        return;
    m_bDetailShow = true;
    {
        QSignalBlocker block(m_pCheckAll);
        m_pCheckAll->setCheckState(Qt::Unchecked);
    }
    m_pLineOccurrences->setEnabled(false);
    m_pComboBox->setEnabled(false);
    m_nSavePageCount = m_pLabPage->text().mid(1).toInt();
    m_nSavePage = m_pLinePage->text().toInt();
    m_PicWidget->setCurrentIndex(1);
    m_pBtnExit->show();
    m_DetailInfo.clear();
    m_pDetail->clear();
    m_DoubleClickedUUIds = r->uuids;
    m_Doubletotal = int(r->uuids.size());
    m_pLabPage->setText(QStringLiteral("/%1").arg(detailPageCount()));
    m_pLinePage->setText(QStringLiteral("1"));
    showCurrentPage();
}

void KXRepeatVisitors::requestDetailPage()
{
    const int page = m_pLinePage->text().toInt();
    const QList<qint64> uuids = m_DoubleClickedUUIds.mid(
        (page - 1) * kPerPage, std::max(0, std::min(page * kPerPage, m_Doubletotal) - (page - 1) * kPerPage));
    m_pDetail->clear();
    // Another page ends the request of the page before.
    FaceOperateObj::dropPending(this, QStringLiteral("AI_getSnapedFacesById"), kDetailTag);
    m_detailRequested = false;
    FaceOperateObj *face = FaceOperateObj::forDevice(m_search->device());
    if (!face || uuids.isEmpty())
        return;
    const QJsonObject data{{"MsgId", kDetailTag}, {"Engine", 0},        {"UUIds", idArray(uuids)},
                           {"WithFaceImage", 1},  {"WithBodyImage", 0}, {"WithBackgroud", 1},
                           {"WithFeature", 0}};
    m_detailRequested = face->OnOperateRsp(QJsonObject{{"msgType", "AI_getSnapedFacesById"}, {"data", data}},
                                           m_search->device(), this);
    if (m_detailRequested)
        m_detailSerial = FaceOperateObj::lastSerial();
}

void KXRepeatVisitors::showDetailPage(const QList<QJsonObject> &snapshots)
{
    m_DetailInfo = snapshots;
    QList<QJsonObject> sorted = snapshots;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("StartTime")).toVariant().toLongLong() <
               b.value(QStringLiteral("StartTime")).toVariant().toLongLong();
    });
    QSignalBlocker block(m_pDetail);
    m_pDetail->clear();
    for (const QJsonObject &snap : qAsConst(sorted)) {
        const qint64 start = snap.value(QStringLiteral("StartTime")).toVariant().toLongLong();
        const QString text =
            QDateTime::fromSecsSinceEpoch(start, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
            QStringLiteral("\nCh%1").arg(snap.value(QStringLiteral("Chn")).toInt() + 1);
        auto *item = new QListWidgetItem(cardIcon(snap.value(QStringLiteral("FaceImage")).toString()), text,
                                         m_pDetail);
        item->setData(kUuidRole, FaceOperateObj::idValue(snap.value(QStringLiteral("UUId"))));
        item->setData(kSnapshotRole, snap);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    QSignalBlocker blockAll(m_pCheckAll);
    m_pCheckAll->setCheckState(Qt::Unchecked);
}

void KXRepeatVisitors::OnExitClick()
{
    m_bDetailShow = false;
    m_detailRequested = false;
    m_pLinePage->setText(QString::number(std::max(1, m_nSavePage)));
    m_pLabPage->setText(QStringLiteral("/%1").arg(std::max(1, m_nSavePageCount)));
    m_pLineOccurrences->setEnabled(true);
    m_pComboBox->setEnabled(true);
    m_PicWidget->setCurrentIndex(0);
    m_pBtnExit->hide();
    QSignalBlocker block(m_pCheckAll);
    m_pCheckAll->setCheckState(tickState(m_pWidPic));
}

void KXRepeatVisitors::OnDetailPicClickRsp(qint64 uuid)
{
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();
    const int row = m_pTableModel->rowOf(uuid);
    if (row >= 0)
        OnPlayVideo(row);
}

void KXRepeatVisitors::OnOpenInfoPageReq(qint64 uuid)
{
    RepeatVisitorRecord *record = m_search->record(uuid);
    DeviceIteminfo *device = m_search->device();
    if (!record || !device)
        return;
    auto *detail = new KXRepeatVisitorsDetailInfomation(m_notices);
    detail->openInfoPage(record, device);
    Dialog_Base frame(detail, textById(Text::VisitorDetails));
    connect(this, &KXRepeatVisitors::closeDialog, detail, &KXRepeatVisitorsDetailInfomation::closeDialogSlot);
    connect(detail, &KXRepeatVisitorsDetailInfomation::SaveFinshed, this, [this] {
        showCurrentPage();
        emit closeDialog();
    });
    frame.exec();
}

void KXRepeatVisitors::OnExportClick()
{
    if (m_bDetailShow) {
        QList<QJsonObject> snaps;
        for (int i = 0; i < m_pDetail->count(); ++i)
            if (m_pDetail->item(i)->checkState() == Qt::Checked)
                snaps << m_pDetail->item(i)->data(kSnapshotRole).toJsonObject();
        if (snaps.isEmpty()) {
            notice(Text::TickAtLeastOneResultFirst);
            return;
        }
        auto *dialog = new KXExportFacePicDlg(snaps);
        dialog->setPictureKey(QStringLiteral("FaceImage"));
        Dialog_Base frame(dialog, textById(Text::ExportPictures_1838));
        frame.exec();
        return;
    }
    m_exportUuids.clear();
    for (int i = 0; i < m_pWidPic->count(); ++i) {
        QListWidgetItem *item = m_pWidPic->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        if (const RepeatVisitorRecord *r = m_search->record(item->data(kUuidRole).toLongLong()))
            m_exportUuids += r->uuids;
    }
    if (m_exportUuids.isEmpty()) {
        notice(Text::TickTheVisitorsWhosePicturesTo);
        return;
    }
    if (m_exporting)
        return;
    m_exportSnaps.clear();
    m_exportRequested = 0;
    m_exporting = true;
    requestExportBatch();
}

KX_REGISTER_PAGE(17, KXRepeatVisitors)
