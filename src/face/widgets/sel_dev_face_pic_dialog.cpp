#include "face/widgets/sel_dev_face_pic_dialog.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/face_widget_util.h"
#include "face/widgets/sel_channel_widget.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "tree/tree_icons.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/page_buttons.h"
#include "widgets/ss_tool_button.h"
#include "widgets/waiting_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kDeviceRole = Qt::UserRole + 1;
constexpr int kGroupRole = Qt::UserRole + 2;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The title of a result: the person's name for a library face, else channel and time (UTC).
QString cardTitle(const QJsonObject &record)
{
    if (record.contains(QStringLiteral("bFaceImage")))
        return record.value(QStringLiteral("Name")).toString();
    const qint64 start = record.value(QStringLiteral("StartTime")).toVariant().toLongLong();
    const QString time = QDateTime::fromSecsSinceEpoch(start, Qt::UTC).toString(kTimeFormat);
    const QString name = record.value(QStringLiteral("Name")).toString();
    // Channel (and the matched name) beside the box, the snapshot's time below.
    return QStringLiteral("CH%1%2\n%3")
        .arg(record.value(QStringLiteral("Chn")).toInt() + 1)
        .arg(name.isEmpty() ? QString() : QLatin1Char(' ') + name, time);
}

// Flat like every pager's buttons: a raised button of the skin paints its text in the colour of its
// own face.
// A paging or day button: the skin's 16-pixel picture, four slices for its states.
QToolButton *pageButton(const char *name, const char *sprite, QWidget *parent)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSpriteStyle(pngResourcePath(QLatin1String(sprite)), 3, 16, 6, 0);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMaximumSize(16, 16);
    return button;
}

}  // namespace

SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo *device, QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("SelDevFacePicDialog"));
    resize(1024, 728);
    setMinimumSize(1024, 728);
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("faceTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(220);
    top->addWidget(m_tree);

    auto *right = new QVBoxLayout;
    top->addLayout(right, 1);
    m_pRightStack = new QStackedWidget(this);
    m_pRightStack->setObjectName(QStringLiteral("m_pRightStack"));
    m_pRightStack->setMinimumHeight(40);
    m_pRightStack->setMaximumHeight(44);
    right->addWidget(m_pRightStack);

    auto *groupPage = new QWidget(m_pRightStack);
    groupPage->setObjectName(QStringLiteral("m_pGrpFacePage"));
    auto *groupRow = new QHBoxLayout(groupPage);
    auto *nameLabel = new QLabel(textById(Text::Name_486), groupPage);
    nameLabel->setObjectName(QStringLiteral("m_pLabName"));
    nameLabel->setMinimumWidth(80);
    m_pEditName = new QLineEdit(groupPage);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumHeight(25);
    m_pEditName->setMaximumSize(200, 30);
    groupRow->addWidget(nameLabel);
    groupRow->addWidget(m_pEditName);
    groupRow->addStretch();
    m_pRightStack->addWidget(groupPage);

    m_pRightStack->addWidget(buildCapturePage());

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea_2"));
    scroll->setWidgetResizable(true);
    m_pSearchPic = new FacePickGrid(0, scroll);
    m_pSearchPic->setObjectName(QStringLiteral("m_pSearchPic"));
    m_pSearchPic->setTitleMaker(cardTitle);
    scroll->setWidget(m_pSearchPic);
    right->addWidget(scroll, 1);

    right->addWidget(buildPageFrame());

    buildChosenStrip(root);

    for (QPushButton *b : findChildren<QPushButton *>())
        b->setFocusPolicy(Qt::NoFocus);

    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setInterval(kWaitMs);
    m_channels = new SelChannelWidget(this);
    m_pComDay->addItem(QStringLiteral("1") + textById(Text::Day), 1);
    for (int n = 2; n <= 6; ++n)
        m_pComDay->addItem(QString::number(n) + textById(Text::Days), n);
    m_pComDay->addItem(textById(Text::T1Week), 7);
    m_pComDay->addItem(textById(Text::T1Month), 30);
    m_pBtnSearch->setEnabled(false);
    m_pChkSelAll->setChecked(true);
    m_pRightStack->setCurrentIndex(0);

    connect(m_pBtnSearch, &QPushButton::clicked, this, &SelDevFacePicDialog::OnSearchBtnClick);
    // The wait's end gives up the request: its late reply is dropped.
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        FaceOperateObj::dropPending(this);
        stopWaitForDialg();
    });
    connect(m_pSearchPic, &FacePickGrid::cardToggled, this,
            [this](int, bool on, const QJsonObject &record) { selPicObjSlot(on ? 1 : 0, record); });
    for (QToolButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPageBtnClick);
    connect(m_pBtnPrevDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPrevDayBtnClick);
    connect(m_pBtnNextDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnNextDayBtnClick);
    connect(m_pEditName, &QLineEdit::textChanged, this, &SelDevFacePicDialog::OnNameEditTextChange);
    connect(m_pChkSelAll, &QCheckBox::clicked, m_strip, &FacePickGrid::setAllChecked);
    connect(m_pChkAll, &QCheckBox::clicked, m_pSearchPic, &FacePickGrid::setAllChecked);
    connect(m_pBtnOK, &QPushButton::clicked, this, [this] {
        if (m_strip->checkedCount() > 0)
            emit doneRequest(1, nullptr);
    });
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] {
        const QList<QJsonObject> dropped = m_strip->records(true);
        if (dropped.isEmpty())
            return;
        m_strip->removeChecked();
        // The grid's cards of the dropped pictures are no longer picked.
        for (int i = 0; i < m_pSearchPic->cardCount(); ++i) {
            FacePickCard *card = m_pSearchPic->card(i);
            if (!m_strip->containsRecord(card->record()))
                card->setChecked(false);
        }
    });
    connect(m_pBtnChannels, &QPushButton::clicked, this, [this] {
        const QPoint at = m_pBtnChannels->mapToGlobal(QPoint(0, m_pBtnChannels->height()));
        m_channels->setGeometry(at.x(), at.y(), m_pBtnChannels->width(), 450);
        m_channels->show();
    });
    connect(m_channels, &SelChannelWidget::channelCheck, this, [this] {
        QList<int> rows;
        m_channels->checkedChannels(rows);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        m_pBtnSearch->setEnabled(true);
        doTreeItemClicked(item);
    });

    buildTree();
    // The picker opens on the device's snapped faces of today, on all its channels.
    if (device) {
        if (QTreeWidgetItem *node = nodeOf(device->ID, SnappedNode)) {
            node->parent()->setExpanded(true);
            m_tree->setCurrentItem(node);
            doTreeItemClicked(node);
        }
    }
}

QWidget *SelDevFacePicDialog::buildCapturePage()
{
    auto *capturePage = new QWidget(m_pRightStack);
    capturePage->setObjectName(QStringLiteral("m_pCaptureFacePage"));
    auto *captureRow = new QHBoxLayout(capturePage);
    captureRow->setContentsMargins(0, 0, 0, 0);
    auto *startLabel = new QLabel(textById(Text::StartTime), capturePage);
    startLabel->setObjectName(QStringLiteral("m_pLabStartTime"));
    m_pDateStart = new KxDateTimeEdit(capturePage);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    auto *endLabel = new QLabel(textById(Text::EndTime), capturePage);
    endLabel->setObjectName(QStringLiteral("m_pLabEndTime"));
    m_pDateEnd = new KxDateTimeEdit(capturePage);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    for (KxDateTimeEdit *edit : {m_pDateStart, m_pDateEnd}) {
        edit->setMinimumSize(180, 20);
        edit->setDisplayFormat(kTimeFormat);
    }
    m_pBtnSearch = new QPushButton(textById(Text::Search), capturePage);
    m_pBtnSearch->setObjectName(QStringLiteral("m_pBtnSearch"));
    m_pBtnSearch->setMinimumHeight(28);
    m_pBtnPrevDay = pageButton("m_pBtnPrevDay", "faceID/prev", capturePage);
    m_pComDay = new QComboBox(capturePage);
    m_pComDay->setObjectName(QStringLiteral("m_pComDay"));
    m_pComDay->setMinimumHeight(25);
    m_pBtnNextDay = pageButton("m_pBtnNextDay", "faceID/next", capturePage);
    m_pBtnChannels = new QPushButton(textById(Text::Channels), capturePage);
    m_pBtnChannels->setObjectName(QStringLiteral("m_pBtnChannels"));
    m_pBtnChannels->setMinimumSize(110, 28);
    for (QWidget *w :
         std::initializer_list<QWidget *>{startLabel, m_pDateStart, endLabel, m_pDateEnd, m_pBtnSearch,
                                          m_pBtnPrevDay, m_pComDay, m_pBtnNextDay, m_pBtnChannels})
        captureRow->addWidget(w);
    captureRow->addStretch();
    return capturePage;
}

QFrame *SelDevFacePicDialog::buildPageFrame()
{
    auto *pageFrame = new QFrame(this);
    pageFrame->setObjectName(QStringLiteral("m_pPageBtnFrame"));
    pageFrame->setFrameShape(QFrame::StyledPanel);
    pageFrame->setMinimumHeight(35);
    auto *pageRow = new QHBoxLayout(pageFrame);
    m_pChkAll = new QCheckBox(textById(Text::SelectAll), pageFrame);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    m_pChkAll->hide();
    m_pBtnFirst = pageButton("m_pBtnFirst", "faceID/first", pageFrame);
    m_pBtnPrev = pageButton("m_pBtnPrev", "faceID/prev", pageFrame);
    m_pEditPage = new QLineEdit(pageFrame);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setMaximumWidth(70);
    m_pEditPage->setValidator(new QIntValidator(1, 666666666, m_pEditPage));
    m_pLabPage = new QLabel(QStringLiteral("/999999"), pageFrame);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pBtnNext = pageButton("m_pBtnNext", "faceID/next", pageFrame);
    m_pBtnLast = pageButton("m_pBtnLast", "faceID/last", pageFrame);
    pageRow->addWidget(m_pChkAll);
    pageRow->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBtnFirst, m_pBtnPrev, m_pEditPage, m_pLabPage,
                                                       m_pBtnNext, m_pBtnLast})
        pageRow->addWidget(w);
    return pageFrame;
}

void SelDevFacePicDialog::buildChosenStrip(QVBoxLayout *root)
{
    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("m_pFrameBottom"));
    auto *bottomRow = new QHBoxLayout(bottom);
    auto *selLabel = new QLabel(QStringLiteral("Selected Images"), bottom);
    selLabel->setObjectName(QStringLiteral("m_pLabSelPic"));
    m_pChkSelAll = new QCheckBox(QStringLiteral("Select All"), bottom);
    m_pChkSelAll->setObjectName(QStringLiteral("m_pChkSelAll"));
    m_pBtnCancel = new QPushButton(textById(Text::Delete), bottom);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnOK = new QPushButton(textById(Text::Save_224), bottom);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    for (QPushButton *b : {m_pBtnCancel, m_pBtnOK}) {
        b->setMinimumSize(100, 28);
        b->setFocusPolicy(Qt::NoFocus);
    }
    bottomRow->addWidget(selLabel);
    bottomRow->addStretch();
    bottomRow->addWidget(m_pChkSelAll);
    bottomRow->addWidget(m_pBtnCancel);
    bottomRow->addWidget(m_pBtnOK);
    root->addWidget(bottom);
    auto *stripScroll = new QScrollArea(this);
    stripScroll->setObjectName(QStringLiteral("stripScroll"));
    stripScroll->setWidgetResizable(true);
    stripScroll->setMinimumHeight(192);
    stripScroll->setMaximumHeight(192);
    m_strip = new FacePickGrid(1000, stripScroll);
    m_strip->setObjectName(QStringLiteral("facePicWidget"));
    m_strip->setTitleMaker(cardTitle);
    stripScroll->setWidget(m_strip);
    root->addWidget(stripScroll);
}

SelDevFacePicDialog::~SelDevFacePicDialog()
{
    stopWaitForDialg();
    if (kxTreeModel *model = kxTreeModel::instance())
        model->clearFaceDeviceTree();
}

void SelDevFacePicDialog::buildTree()
{
    m_tree->clear();
    kxTreeModel *model = kxTreeModel::instance();
    if (!model)
        return;
    // Which devices are face devices, their state and their face groups: the shared tree model's face
    // rows, kept while this dialog lives. A device that is not logged in is listed with its state.
    model->buildFaceDeviceTree();
    const kxGroupData *root = model->rootItem();
    for (int row = 0; root && row < root->childCount(); ++row) {
        const auto *face = qobject_cast<const kxGroupData *>(root->child(row));
        if (!face || face->itemType() != kxItemData::FaceDevice)
            continue;
        DeviceIteminfo *d = TreeHooks::get()->findDevice(qint64(face->m_nId));
        if (!d)
            continue;
        auto *node = new QTreeWidgetItem(m_tree, QStringList(face->name()));
        node->setData(0, kKindRole, int(DeviceNode));
        node->setData(0, kDeviceRole, qlonglong(d->ID));
        node->setIcon(0, treeicons::groupStateIcon(face->m_nIconState));
        node->setToolTip(0, textById(face->m_nIconState == 1 ? Text::Offline_5201 : Text::Online));
        for (int c = 0; c < face->childCount(); ++c) {
            const auto *entry = qobject_cast<const kxChannelData *>(face->child(c));
            if (!entry || entry->itemType() != kxItemData::FaceEntry)
                continue;
            auto *item = new QTreeWidgetItem(node, QStringList(entry->name()));
            item->setData(0, kKindRole, int(entry->m_bSnapNode ? SnappedNode : GroupNode));
            item->setData(0, kDeviceRole, qlonglong(d->ID));
            if (!entry->m_bSnapNode)
                item->setData(0, kGroupRole, qlonglong(entry->m_nChNo));
        }
        // Groups a logged-in device has not told yet are asked for; they join the tree when they come.
        if (!d->faceGroupsLoaded && d->loggedIn) {
            if (FaceOperateObj *faces = FaceOperateObj::forDevice(d)) {
                connect(faces, &FaceOperateObj::updateAlarmGrpReq, this, [this](qulonglong id) {
                    DeviceIteminfo *device = TreeHooks::get()->findDevice(qint64(id));
                    QTreeWidgetItem *node = nodeOf(qint64(id), DeviceNode);
                    if (device && node && node->childCount() == 1)
                        addGroupNodes(node, device);
                });
                faces->requestGroupConfig(d);
            }
        }
    }
}

void SelDevFacePicDialog::addGroupNodes(QTreeWidgetItem *node, DeviceIteminfo *device)
{
    for (auto it = device->faceGroups.cbegin(); it != device->faceGroups.cend(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        if (name == QLatin1String("Stranger") || it.key() == 4)
            continue;
        auto *group = new QTreeWidgetItem(node, QStringList(name));
        group->setData(0, kKindRole, int(GroupNode));
        group->setData(0, kDeviceRole, qlonglong(device->ID));
        group->setData(0, kGroupRole, qlonglong(it.key()));
    }
}

QTreeWidgetItem *SelDevFacePicDialog::nodeOf(qint64 deviceId, int kind, qint64 groupId) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = m_tree->topLevelItem(i);
        if (node->data(0, kDeviceRole).toLongLong() != deviceId)
            continue;
        if (kind == DeviceNode)
            return node;
        for (int c = 0; c < node->childCount(); ++c) {
            QTreeWidgetItem *child = node->child(c);
            if (child->data(0, kKindRole).toInt() == kind &&
                (kind != GroupNode || child->data(0, kGroupRole).toLongLong() == groupId))
                return child;
        }
    }
    return nullptr;
}

void SelDevFacePicDialog::setCurrentDevice(DeviceIteminfo *device)
{
    if (m_device == device)
        return;
    // Only the replies go: the hook that adds a device's groups when they arrive stays.
    if (m_device) {
        if (FaceOperateObj *faces = FaceOperateObj::forDevice(m_device))
            disconnect(faces, &FaceOperateObj::faceReply, this, &SelDevFacePicDialog::onReply);
    }
    m_device = device;
    m_channels->setDevice(device);
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(device))
        connect(faces, &FaceOperateObj::faceReply, this, &SelDevFacePicDialog::onReply);
}

void SelDevFacePicDialog::doTreeItemClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int kind = item->data(0, kKindRole).toInt();
    if (kind != SnappedNode && kind != GroupNode)
        return;
    DeviceIteminfo *device = TreeHooks::get()->findDevice(item->data(0, kDeviceRole).toLongLong());
    if (!device)
        return;
    qDebug() << "face picker node of device" << device->ID << "kind" << kind;
    setCurrentDevice(device);
    m_nodeKind = kind;
    m_total = 0;
    m_pageCount = 0;
    m_page = 0;
    m_pSearchPic->setRecords({});
    if (kind == SnappedNode) {
        m_pRightStack->setCurrentIndex(1);
        OnSearchBtnClick();
    } else {
        m_pRightStack->setCurrentIndex(0);
        searchGroup(item->data(0, kGroupRole).toLongLong());
    }
}

bool SelDevFacePicDialog::send(const QString &msgType, QJsonObject data)
{
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_device);
    if (!faces)
        return false;
    if (!data.contains(QStringLiteral("MsgId")))
        data.insert(QStringLiteral("MsgId"), QStringLiteral("ZIV"));
    // One request at a time: a new one (another node, page or day) ends the one before, whose late
    // reply would fill the wrong page.
    FaceOperateObj::dropPending(this);
    return faces->OnOperateRsp(QJsonObject{{"msgType", msgType}, {"data", data}}, m_device, this);
}

void SelDevFacePicDialog::searchGroup(qint64 groupId)
{
    m_groupId = groupId;
    m_groupFaceIds = QJsonArray();
    if (send(QStringLiteral("AI_getAddedFacesId"),
             QJsonObject{{"GrpId", QJsonArray{FaceOperateObj::idJson(groupId)}}}))
        startWaitForDialg();
}

void SelDevFacePicDialog::OnSearchBtnClick()
{
    if (!m_device || m_nodeKind != SnappedNode)
        return;
    QList<int> channels;
    m_channels->checkedChannels(channels);
    if (channels.isEmpty()) {
        facewidgets::notice(Text::ChooseAtLeastOneChannel);
        return;
    }
    QJsonArray chn;
    for (int c : qAsConst(channels))
        chn.append(c);
    const QJsonObject data{{"MsgId", "ZIV_snapface"},
                           {"StartTime", m_pDateStart->dateTime().toString(kTimeFormat)},
                           {"EndTime", m_pDateEnd->dateTime().toString(kTimeFormat)},
                           {"Chn", chn},
                           {"Similarity", -1},
                           {"WithRecord", 1},
                           {"Engine", 1},
                           {"count", 0}};
    m_total = 0;
    m_pageCount = 0;
    m_page = 0;
    if (send(QStringLiteral("AI_searchSnapedFaces"), data))
        startWaitForDialg();
}

void SelDevFacePicDialog::OnPrevDayBtnClick()
{
    const int days = m_pComDay->currentData().toInt();
    const QDateTime oldStart = m_pDateStart->dateTime();
    m_pDateStart->setDateTime(oldStart.addDays(-days));
    m_pDateEnd->setDateTime(oldStart.addSecs(-1));
    OnSearchBtnClick();
}

void SelDevFacePicDialog::OnNextDayBtnClick()
{
    const int days = m_pComDay->currentData().toInt();
    const QDateTime oldEnd = m_pDateEnd->dateTime();
    m_pDateEnd->setDateTime(oldEnd.addDays(days));
    m_pDateStart->setDateTime(oldEnd.addSecs(1));
    OnSearchBtnClick();
}

void SelDevFacePicDialog::setTotal(int total)
{
    m_total = std::clamp(total, 0, kMaxResults);
    m_pageCount = (m_total + kPageSize - 1) / kPageSize;
    m_page = 0;
    m_pLabPage->setText(QStringLiteral("/%1").arg(m_pageCount));
    m_pEditPage->setText(m_pageCount > 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SelDevFacePicDialog::requestPage(int page)
{
    if (!m_device || m_pageCount <= 0)
        return false;
    page = std::clamp(page, 0, m_pageCount - 1);
    bool sent = false;
    if (m_nodeKind == SnappedNode) {
        const QJsonObject data{{"Engine", 1},        {"MatchedFaces", 0},  {"StartIndex", page * kPageSize},
                               {"Count", kPageSize}, {"SimpleInfo", 0},    {"WithFaceImage", 1},
                               {"WithBodyImage", 0}, {"WithBackgroud", 0}, {"WithFeature", 1}};
        sent = send(QStringLiteral("AI_getSnapedFaces"), data);
    } else if (m_nodeKind == GroupNode) {
        QJsonArray ids;
        for (int i = page * kPageSize; i < m_groupFaceIds.size() && ids.size() < kPageSize; ++i)
            ids.append(m_groupFaceIds.at(i));
        const QJsonObject data{{"FacesId", ids}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 1}};
        sent = send(QStringLiteral("AI_getAddedFacesById"), data);
    }
    if (!sent)
        return false;
    m_page = page;
    m_pEditPage->setText(QString::number(page + 1));
    startWaitForDialg();
    return true;
}

void SelDevFacePicDialog::OnPageBtnClick()
{
    const PageButtons buttons{m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast};
    const int page = buttons.target(sender(), m_page + 1, m_pageCount);
    if (page < 1)
        return;
    if (!requestPage(page - 1))
        facewidgets::notice(Text::ChooseADeviceNodeFirst);
}

void SelDevFacePicDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int number = m_pEditPage->text().toInt();
        if (number <= 0) {
            facewidgets::notice(Text::EnterAPageNumberFrom1);
        } else if (m_pageCount > 0) {
            // A typed page beyond the last is the last.
            if (!requestPage(std::min(number, m_pageCount) - 1))
                facewidgets::notice(Text::ChooseADeviceNodeFirst);
        }
    }
    event->ignore();
}

void SelDevFacePicDialog::OnNameEditTextChange(const QString &text)
{
    m_pSearchPic->filterByTitle(text);
}

void SelDevFacePicDialog::selPicObjSlot(int flag, const QJsonObject &record)
{
    if (flag) {
        if (!m_strip->containsRecord(record))
            m_strip->addRecords({record}, true);
    } else {
        m_strip->removeRecord(record);
    }
}

void SelDevFacePicDialog::selectedPictures(QList<QJsonObject> &pictures) const
{
    pictures += m_strip->records(true);
}

void SelDevFacePicDialog::showPage(const QList<QJsonObject> &records)
{
    m_pSearchPic->setRecords(records);
    // Pictures already picked show as picked.
    for (int i = 0; i < m_pSearchPic->cardCount(); ++i) {
        FacePickCard *card = m_pSearchPic->card(i);
        card->setChecked(m_strip->containsRecord(card->record()));
    }
    m_pSearchPic->filterByTitle(m_pEditName->text());
    stopWaitForDialg();
}

void SelDevFacePicDialog::onReply(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    if (requester != this || !faces || !m_device || faces->device() != m_device)
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (msgType == QLatin1String("AI_searchSnapedFaces")) {
        setTotal(data.value(QStringLiteral("Count")).toInt());
        if (m_total == 0 || !requestPage(0))
            showPage({});
    } else if (msgType == QLatin1String("AI_getSnapedFaces")) {
        QList<QJsonObject> records;
        for (const QJsonValue &v : data.value(QStringLiteral("SnapedFaceInfo")).toArray())
            if (v.isObject() && records.size() < kPageSize)
                records << v.toObject();
        showPage(records);
    } else if (msgType == QLatin1String("AI_getAddedFacesId")) {
        const QJsonArray ids = data.value(QStringLiteral("FaceIds")).toArray();
        m_groupFaceIds = QJsonArray();
        for (int i = 0; i < ids.size() && i < kMaxResults; ++i)
            m_groupFaceIds.append(FaceOperateObj::idJson(FaceOperateObj::idValue(ids.at(i))));
        setTotal(m_groupFaceIds.size());
        if (m_total == 0 || !requestPage(0))
            showPage({});
    } else if (msgType == QLatin1String("AI_getAddedFacesById")) {
        QList<QJsonObject> records;
        for (const QJsonValue &v : data.value(QStringLiteral("FaceInfo")).toArray()) {
            if (!v.isObject() || records.size() >= kPageSize)
                continue;
            QJsonObject r = v.toObject();
            r.insert(QStringLiteral("bFaceImage"), false);
            records << r;
        }
        showPage(records);
    }
}

void SelDevFacePicDialog::startWaitForDialg()
{
    if (m_wait)
        return;
    m_wait = new WaitingDialog(nullptr, 1);
    m_wait->setWindowModality(Qt::ApplicationModal);
    m_wait->startMovie();
    m_wait->show();
    m_waitTimer.start();
}

void SelDevFacePicDialog::stopWaitForDialg()
{
    m_waitTimer.stop();
    if (!m_wait)
        return;
    WaitingDialog *wait = m_wait;
    m_wait = nullptr;
    wait->stopMovie();
    wait->hide();
    wait->deleteLater();
}
