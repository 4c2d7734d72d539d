#include "face/library/kx_face_config.h"

#include "app/language_text_table.h"
#include "face/library/face_pictures.h"
#include "app/resource_path.h"
#include "app/state_icons.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/library/face_wait.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "face/library/kx_face_config_add_face_dialog.h"
#include "face/library/kx_face_config_backup_data_base_dialog.h"
#include "face/library/kx_face_config_device_dialog.h"
#include "face/library/kx_face_config_model.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/requests/face_operate_obj.h"
#include "shell/page_registry.h"
#include "tree/tree_hooks.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/page_buttons.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using facelib::notice;

namespace {

void setUpTable(QTableView *view, int secondWidth)
{
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->setFixedHeight(30);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setMouseTracking(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setColumnWidth(0, 100);
    view->setColumnWidth(1, secondWidth);
    view->setColumnWidth(2, 220);
    view->setColumnWidth(3, 220);
}

QCheckBox *headerCheckBox(QTableView *view)
{
    auto *box = new QCheckBox(view->horizontalHeader()->viewport());
    box->setTristate(true);
    box->setCheckState(Qt::Unchecked);
    box->setMinimumSize(20, 20);
    box->move(6, 6);
    return box;
}

// Runs a dialog body modally in its frame, centred on the screen; answers the frame's result.
int runFramed(QWidget *body, Text::Id titleId)
{
    Dialog_Base frame(body, textById(titleId), nullptr, true, 0);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        frame.move(screen->availableGeometry().center() - frame.rect().center());
    frame.activateWindow();
    return frame.exec();
}

// The device's face groups whose faces the page lists: every group but the strangers'.
QJsonArray personGroupIds(const DeviceIteminfo &device)
{
    QJsonArray groups;
    for (auto it = device.faceGroups.cbegin(); it != device.faceGroups.cend(); ++it) {
        if (it.value().value(QStringLiteral("Name")).toString() == QLatin1String("Stranger") || it.key() == 4)
            continue;
        groups.append(FaceOperateObj::idJson(it.key()));
    }
    return groups;
}

}  // namespace

KXFaceConfig::KXFaceConfig(const AppContext &context, QWidget *parent)
    : QFrame(parent),
      m_context(context),
      m_wait(new FaceWait(this)),
      m_faceModel(new KXFaceConfigModel(this)),
      m_dbModel(new KXFaceConfigDateBaseModel(this)),
      m_applyModel(new KXApplyToDeviceModel(this))
{
    setObjectName(QStringLiteral("KXFaceConfig"));
    resize(925, 596);
    // A request that ends unanswered (its device logged out) leaves nothing waiting for it.
    connect(m_wait, &FaceWait::endedUnanswered, this, [this] {
        m_waitingGroups = false;
        m_dataWaitingGroups = false;
    });
    auto *root = new QVBoxLayout(this);
    auto *tabs = new QHBoxLayout;
    m_facePageBtn = new KXFaceDevBtn(this);
    m_facePageBtn->setObjectName(QStringLiteral("m_pBtnFacePage"));
    m_dataPageBtn = new KXFaceDevBtn(this);
    m_dataPageBtn->setObjectName(QStringLiteral("m_pBtnDataPage"));
    for (KXFaceDevBtn *tab : {m_facePageBtn, m_dataPageBtn}) {
        tab->setMinimumSize(75, 25);
        tab->hideCloseButton();
        tabs->addWidget(tab);
    }
    m_facePageBtn->setText(textById(Text::Faces));
    m_dataPageBtn->setText(textById(Text::FaceDatabase));
    m_facePageBtn->setSelected(true, true);
    m_dataPageBtn->setSelected(false, true);
    tabs->addStretch();
    root->addLayout(tabs);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    root->addWidget(m_stack);

    auto *facePage = new QWidget(m_stack);
    facePage->setObjectName(QStringLiteral("FacePage"));
    auto *faceLayout = new QHBoxLayout(facePage);
    m_deviceList = new QListWidget(facePage);
    m_deviceList->setObjectName(QStringLiteral("m_pListGroup"));
    m_deviceList->setMaximumWidth(220);
    faceLayout->addWidget(m_deviceList);
    auto *right = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    auto makeButton = [facePage](const char *name, const QString &text) {
        auto *b = new QPushButton(text, facePage);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(75, 25);
        return b;
    };
    m_addBtn = makeButton("m_pBtnAdd", textById(Text::Add));
    m_refreshBtn = makeButton("m_pBtnRefresh", textById(Text::Refresh_1342));
    m_deleteBtn = makeButton("m_pBtnDelete", textById(Text::Delete));
    m_exportBtn = makeButton("m_pBtnExport", textById(Text::ExportPictures));
    buttons->addWidget(m_addBtn);
    buttons->addStretch();
    buttons->addWidget(m_exportBtn);
    buttons->addWidget(m_refreshBtn);
    buttons->addWidget(m_deleteBtn);
    right->addLayout(buttons);
    m_faceView = new QTableView(facePage);
    m_faceView->setObjectName(QStringLiteral("m_pFaceView"));
    right->addWidget(m_faceView);
    auto *paging = new QHBoxLayout;
    paging->addStretch();
    // The pager's buttons as the other paged face lists have them: the skin's arrow sprites are
    // pale on the light ground.
    m_firstBtn = PageButtons::flatButton(facePage, "m_pBtnFirst", QStringLiteral("|<"));
    m_prevBtn = PageButtons::flatButton(facePage, "m_pBtnPrev", QStringLiteral("<"));
    m_nextBtn = PageButtons::flatButton(facePage, "m_pBtnNext", QStringLiteral(">"));
    m_lastBtn = PageButtons::flatButton(facePage, "m_pBtnLast", QStringLiteral(">|"));
    m_pageEdit = new QLineEdit(facePage);
    m_pageEdit->setObjectName(QStringLiteral("m_pLinePage"));
    m_pageEdit->setMinimumSize(100, 23);
    m_pageEdit->setMaximumWidth(100);
    m_pageEdit->setValidator(new QIntValidator(1, 999999, m_pageEdit));
    m_pageLabel = new QLabel(QStringLiteral("/1"), facePage);
    m_pageLabel->setObjectName(QStringLiteral("m_pLabPage"));
    m_pageLabel->setMinimumHeight(25);
    paging->addWidget(m_firstBtn);
    paging->addWidget(m_prevBtn);
    paging->addWidget(m_pageEdit);
    paging->addWidget(m_pageLabel);
    paging->addWidget(m_nextBtn);
    paging->addWidget(m_lastBtn);
    right->addLayout(paging);
    faceLayout->addLayout(right, 1);
    m_stack->addWidget(facePage);

    auto *dataPage = new QWidget(m_stack);
    dataPage->setObjectName(QStringLiteral("DataInteraction"));
    auto *dataLayout = new QHBoxLayout(dataPage);
    m_dataView = new QTableView(dataPage);
    m_dataView->setObjectName(QStringLiteral("m_pDataView"));
    dataLayout->addWidget(m_dataView);
    m_stack->addWidget(dataPage);
    m_stack->setCurrentIndex(0);

    m_faceView->setModel(m_faceModel);
    m_faceDelegate = new KXFaceConfigDelegate(m_faceView);
    m_faceView->setItemDelegate(m_faceDelegate);
    setUpTable(m_faceView, 260);
    m_dataView->setModel(m_dbModel);
    m_dbDelegate = new KXFaceConfigDataBaseDelegate(m_dataView);
    m_dataView->setItemDelegate(m_dbDelegate);
    setUpTable(m_dataView, 260);
    m_headerBox = headerCheckBox(m_faceView);
    m_faceModel->clearFaceList();
    m_faceModel->clearCheckedRows();
    m_dbModel->reloadDevices();
    setButtonsEnabled(false);
    setPagingVisible(false);

    connect(m_deviceList, &QListWidget::itemClicked, this, &KXFaceConfig::OnSingleClicked);
    for (QToolButton *b : {m_firstBtn, m_prevBtn, m_nextBtn, m_lastBtn})
        connect(b, &QToolButton::clicked, this, &KXFaceConfig::OnPageBtnClick);
    connect(m_pageEdit, &QLineEdit::returnPressed, this, [this] {
        m_curPage = qBound(1, m_pageEdit->text().toInt(), pageCount());
        m_pageEdit->setText(QString::number(m_curPage));
        requestFacePage();
    });
    connect(m_facePageBtn, &KXFaceDevBtn::btnClicked, this, &KXFaceConfig::OnFacePageClick);
    connect(m_dataPageBtn, &KXFaceDevBtn::btnClicked, this, &KXFaceConfig::OnDataPageClick);
    connect(m_addBtn, &QPushButton::clicked, this, &KXFaceConfig::OnBtnAddClick);
    connect(m_deleteBtn, &QPushButton::clicked, this, &KXFaceConfig::OnBtnDeleteClick);
    connect(m_refreshBtn, &QPushButton::clicked, this, &KXFaceConfig::OnBtnRefreshClick);
    connect(m_exportBtn, &QPushButton::clicked, this, &KXFaceConfig::OnBtnExportClick);
    connect(m_headerBox, &QCheckBox::clicked, this, &KXFaceConfig::headerCheckBoxRsp);
    connect(m_faceModel, &KXFaceConfigModel::checkStateToHeaderView, this,
            &KXFaceConfig::tableItemChangedRsp);
    connect(this, &KXFaceConfig::headerViewStateChange, m_faceModel,
            &KXFaceConfigModel::headerViewStateToTable);
    connect(m_faceDelegate, &KXFaceConfigDelegate::EditInfo, this, &KXFaceConfig::OnEditInfo);
    connect(m_faceDelegate, &KXFaceConfigDelegate::DelInfo, this, &KXFaceConfig::OnDelInfo);
    connect(m_dbDelegate, &KXFaceConfigDataBaseDelegate::uploadData, this, &KXFaceConfig::OnUploadData);
    connect(m_dbDelegate, &KXFaceConfigDataBaseDelegate::downloadData, this, &KXFaceConfig::OnDownloadData);
    watchDevices();
    updataDevLogin();
}

KXFaceConfig::~KXFaceConfig()
{
    // The process-wide models outlive the page, emptied.
    m_faceModel->clearFaceList();
    m_faceModel->clearCheckedRows();
    m_dbModel->clearDeviceRows();
    // The snapshot searches that the picture pickers of this page's dialogs left on the chosen device
    // (both engines) are let go.
    if (FaceOperateObj *faces = FaceOperateObj::forDevice(m_faceDevice)) {
        const QJsonObject data{{"MsgId", "ZIV"}, {"Engine", QJsonArray{0, 1}}};
        faces->OnOperateRsp(QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"}, {"data", data}},
                            m_faceDevice);
    }
}

DeviceIteminfo *KXFaceConfig::faceDevice() const
{
    return m_faceDevice.data();
}

bool KXFaceConfig::isWaiting() const
{
    return m_wait->isShown();
}

int KXFaceConfig::pageCount() const
{
    const int total = qMax(0, m_faceTotal);
    return qMax(1, (total + kPageSize - 1) / kPageSize);
}

void KXFaceConfig::watchDevices()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        if (device)
            connect(device, &DeviceIteminfo::sendConnectStatus, this, &KXFaceConfig::updataDevLogin,
                    Qt::UniqueConnection);
    }
}

void KXFaceConfig::updataDevLogin()
{
    watchDevices();
    const qint64 chosen = m_faceDevice ? m_faceDevice->ID : 0;
    m_deviceList->clear();
    for (DeviceIteminfo *device : facelib::faceDevices()) {
        if (!device->loggedIn)
            continue;
        // Listed devices are online: the online group icon beside the name.
        auto *item = new QListWidgetItem(stateicons::groupStateIcon(0), device->Name);
        item->setData(Qt::UserRole, device->ID);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 30));
        m_deviceList->addItem(item);
        if (device->ID == chosen)
            m_deviceList->setCurrentItem(item);
    }
    m_dbModel->reloadDevices();
}

void KXFaceConfig::setPagingVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_firstBtn, m_prevBtn, m_nextBtn, m_lastBtn,
                                                       m_pageEdit, m_pageLabel})
        w->setVisible(visible);
}

void KXFaceConfig::setButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {m_addBtn, m_refreshBtn, m_deleteBtn, m_exportBtn})
        b->setEnabled(enabled);
}

void KXFaceConfig::showEmpty()
{
    m_faceModel->clearFaceList();
    m_faceModel->clearCheckedRows();
    m_headerBox->setCheckState(Qt::Unchecked);
    m_faceView->setShowGrid(false);
    m_faceView->viewport()->update();
}

void KXFaceConfig::OnSingleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    DeviceIteminfo *device = facelib::deviceById(item->data(Qt::UserRole).toLongLong());
    if (!device)
        return;
    if (device != m_faceDevice) {
        // Ticks belong to the faces of one device.
        m_faceModel->clearCheckedRows();
        m_faceIds = QJsonArray();
        m_faceTotal = -1;
    }
    m_curPage = 1;
    m_faceDevice = device;
    if (device->loggedIn && device->SupportFaceOP && facelib::faceReady(device)) {
        setButtonsEnabled(true);
        m_headerBox->setCheckState(Qt::Unchecked);
        requestFaceIds();
        return;
    }
    notice(device->loggedIn ? Text::TheDeviceDoesNotOfferThe : Text::TheDeviceIsNotLoggedIn);
    setPagingVisible(false);
    setButtonsEnabled(false);
    showEmpty();
}

void KXFaceConfig::OnBtnRefreshClick()
{
    requestFaceIds();
}

void KXFaceConfig::requestFaceIds()
{
    DeviceIteminfo *device = m_faceDevice;
    FaceOperateObj *faces = FaceOperateObj::forDevice(device);
    if (!faces || !facelib::faceReady(device)) {
        notice(Text::TheDeviceHasNoFaceService);
        return;
    }
    connect(faces, &FaceOperateObj::FaceConfigFaceReq, this, &KXFaceConfig::OnFaceConfigFaceReq,
            Qt::UniqueConnection);
    connect(faces, &FaceOperateObj::updateAlarmGrpReq, this, &KXFaceConfig::onGroupsArrived,
            Qt::UniqueConnection);
    // The groups come first: the faces are asked for by group.
    if (!device->faceGroupsLoaded) {
        m_waitingGroups = faces->requestGroupConfig(device, this);
        if (m_waitingGroups)
            m_wait->start(faces, this);
        return;
    }
    const QJsonObject request{
        {"msgType", "AI_getAddedFacesId"},
        {"data", QJsonObject{{"MsgId", "Face_Config_ZIV"}, {"GrpId", personGroupIds(*device)}}}};
    if (faces->OnOperateRsp(request, device, this))
        m_wait->start(faces, this);
}

void KXFaceConfig::onGroupsArrived(qulonglong deviceId)
{
    if (m_dataWaitingGroups && m_dataDevice && qulonglong(m_dataDevice->ID) == deviceId) {
        m_dataWaitingGroups = false;
        m_wait->stop();
        queryBackupFaces();
    }
    if (!m_waitingGroups || !m_faceDevice || qulonglong(m_faceDevice->ID) != deviceId)
        return;
    m_waitingGroups = false;
    m_wait->stop();
    requestFaceIds();
}

void KXFaceConfig::OnFaceConfigFaceReq(const QJsonObject &reply, QObject *requester)
{
    auto *faces = qobject_cast<FaceOperateObj *>(sender());
    // Only the answers to this page's own requests of the chosen device.
    if (requester != this || !faces || !m_faceDevice || faces->device() != m_faceDevice)
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (msgType == QLatin1String("AI_getAddedFacesId") && msgId == QLatin1String("Face_Config_ZIV")) {
        m_faceIds = data.value(QStringLiteral("FaceIds")).toArray();
        OnGetFaceIdOk();
    } else if (msgType == QLatin1String("AI_getAddedFacesById") &&
               msgId == QLatin1String("Add_GroupPic_ZIV")) {
        m_pageFaces.clear();
        const QJsonArray list = data.value(QStringLiteral("FaceInfo")).toArray();
        const int count = qBound(0, data.value(QStringLiteral("Count")).toInt(list.size()), list.size());
        for (int i = 0; i < count; ++i)
            m_pageFaces.append(list.at(i).toObject());
        if (m_pageFaces.isEmpty()) {
            notice(Text::NoFaceWasFoundOnThis);
        } else {
            m_faceModel->setFaceList(m_pageFaces);
            m_faceView->setShowGrid(true);
            setPagingVisible(true);
        }
        m_wait->stop();
    }
}

void KXFaceConfig::OnGetFaceIdOk()
{
    m_faceTotal = m_faceIds.size();
    if (m_faceIds.isEmpty()) {
        notice(Text::TheDeviceHoldsNoFaces);
        showEmpty();
        setPagingVisible(false);
        m_wait->stop();
        return;
    }
    m_pageLabel->setText(QStringLiteral("/%1").arg(pageCount()));
    // A list that shrank below the page shown opens its last page.
    m_curPage = qBound(1, m_curPage, pageCount());
    m_pageEdit->setText(QString::number(m_curPage));
    requestFacePage();
}

void KXFaceConfig::requestFacePage()
{
    FaceOperateObj *faces = FaceOperateObj::forDevice(m_faceDevice);
    if (!faces)
        return;
    const int page = qBound(1, m_curPage, pageCount());
    QJsonArray ids;
    for (int i = kPageSize * (page - 1); i < qMin(kPageSize * page, m_faceIds.size()); ++i)
        ids.append(FaceOperateObj::idJson(FaceOperateObj::idValue(m_faceIds.at(i))));
    if (faces->requestAddedFacesById(ids, QStringLiteral("Add_GroupPic_ZIV"), this))
        m_wait->start(faces, this);
}

void KXFaceConfig::OnPageBtnClick()
{
    const int typed = qBound(1, m_pageEdit->text().toInt(), pageCount());
    const PageButtons buttons{m_firstBtn, m_prevBtn, m_nextBtn, m_lastBtn};
    // The previous page of the first and the next of the last ask for nothing.
    const int page = buttons.target(sender(), typed, pageCount());
    if (page < 1)
        return;
    m_curPage = page;
    m_pageEdit->setText(QString::number(page));
    requestFacePage();
}

void KXFaceConfig::headerCheckBoxRsp()
{
    Qt::CheckState state = m_headerBox->checkState();
    if (state == Qt::PartiallyChecked) {
        state = Qt::Checked;
        m_headerBox->setCheckState(state);
    }
    emit headerViewStateChange(int(state));
}

void KXFaceConfig::tableItemChangedRsp(int state)
{
    const QSignalBlocker blocker(m_headerBox);
    m_headerBox->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void KXFaceConfig::OnBtnAddClick()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (!m_faceDevice) {
        notice(Text::PleaseChooseADevice);
        return;
    }
    if (m_faceDevice->faceGroups.isEmpty()) {
        notice(Text::TheDeviceHasNoFaceGroups);
        return;
    }
    auto *dialog = new KXFaceConfigAddFaceDialog(this, m_faceDevice, *m_applyModel);
    dialog->setMode(KXFaceConfigAddFaceDialog::AddMode);
    runFramed(dialog, Text::Add);
    requestFaceIds();
}

void KXFaceConfig::OnEditInfo(int row)
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (!m_faceDevice) {
        notice(Text::PleaseChooseADevice);
        return;
    }
    auto *dialog = new KXFaceConfigAddFaceDialog(this, m_faceDevice, *m_applyModel);
    dialog->setMode(KXFaceConfigAddFaceDialog::EditMode);
    dialog->loadFace(m_faceModel->face(row));
    runFramed(dialog, Text::EditFace);
    requestFaceIds();
}

void KXFaceConfig::OnBtnDeleteClick()
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    const QList<QJsonObject> faces = m_faceModel->checkedFaces();
    if (faces.isEmpty()) {
        notice(Text::PleaseTickTheFacesToDelete);
        return;
    }
    deleteFaces(faces);
}

void KXFaceConfig::OnDelInfo(int row)
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (row >= 0 && row < m_faceModel->rowCount())
        deleteFaces({m_faceModel->face(row)});
}

void KXFaceConfig::deleteFaces(const QList<QJsonObject> &faces)
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    if (!m_faceDevice) {
        notice(Text::PleaseChooseADevice);
        return;
    }
    auto *dialog = new KXFaceConfigDeviceDialog(this, m_faceDevice, *m_applyModel, &m_context.notices());
    dialog->setFaces(faces);
    runFramed(dialog, Text::Delete);
    m_applyModel->clearCheckedRows();
    m_headerBox->setCheckState(Qt::Unchecked);
    m_faceModel->clearCheckedRows();
    requestFaceIds();
}

void KXFaceConfig::OnBtnExportClick()
{
    const QList<QJsonObject> faces = m_faceModel->checkedFaces();
    if (faces.isEmpty()) {
        notice(Text::TickAtLeastOneResultFirst);
        return;
    }
    auto *dialog = new KXExportFacePicDlg(faces, this);
    dialog->setPictureKey(QStringLiteral("Image1"));
    runFramed(dialog, Text::ExportPictures);
}

void KXFaceConfig::OnFacePageClick()
{
    m_stack->setCurrentIndex(0);
    m_facePageBtn->setSelected(true);
    m_dataPageBtn->setSelected(false);
}

void KXFaceConfig::OnDataPageClick()
{
    m_stack->setCurrentIndex(1);
    m_facePageBtn->setSelected(false);
    m_dataPageBtn->setSelected(true);
    m_dbModel->reloadDevices();
}

void KXFaceConfig::OnUploadData(int row)
{
    if (!userrights::check(userrights::Feature::Face))
        return;
    DeviceIteminfo *device = facelib::deviceById(m_dbModel->row(row).deviceId);
    if (!device || !facelib::faceReady(device)) {
        notice(Text::TheDeviceIsNotLoggedIn);
        return;
    }
    runBackup(device, KXFaceConfigBackupDataBaseDialog::ImportMode);
}

// A backup starts only once the device tells that its groups hold faces.
void KXFaceConfig::OnDownloadData(int row)
{
    DeviceIteminfo *device = facelib::deviceById(m_dbModel->row(row).deviceId);
    FaceOperateObj *faces = FaceOperateObj::forDevice(device);
    if (!device || !faces || !facelib::faceReady(device)) {
        notice(Text::TheDeviceIsNotLoggedIn);
        return;
    }
    if (FaceOperateObj *previous = FaceOperateObj::forDevice(m_dataDevice))
        disconnect(previous, &FaceOperateObj::QueryFacePicRes, this, &KXFaceConfig::QueryFacePicslot);
    m_dataDevice = device;
    connect(faces, &FaceOperateObj::QueryFacePicRes, this, &KXFaceConfig::QueryFacePicslot,
            Qt::UniqueConnection);
    if (!device->faceGroupsLoaded) {
        connect(faces, &FaceOperateObj::updateAlarmGrpReq, this, &KXFaceConfig::onGroupsArrived,
                Qt::UniqueConnection);
        m_dataWaitingGroups = faces->requestGroupConfig(device, this);
        if (m_dataWaitingGroups)
            m_wait->start(faces, this);
        return;
    }
    queryBackupFaces();
}

void KXFaceConfig::queryBackupFaces()
{
    DeviceIteminfo *device = m_dataDevice;
    FaceOperateObj *faces = FaceOperateObj::forDevice(device);
    if (!faces)
        return;
    const QJsonObject request{
        {"msgType", "AI_getAddedFacesId"},
        {"data", QJsonObject{{"MsgId", "Face_QConfig_ZIV"}, {"GrpId", personGroupIds(*device)}}}};
    if (faces->OnOperateRsp(request, device, this))
        m_wait->start(faces, this);
}

void KXFaceConfig::QueryFacePicslot(bool hasFaces, QObject *requester)
{
    if (requester != this)
        return;
    m_wait->stop();
    if (hasFaces && m_dataDevice)
        runBackup(m_dataDevice, KXFaceConfigBackupDataBaseDialog::BackupMode);
    else
        notice(Text::TheDeviceHoldsNoFaceTo);
}

void KXFaceConfig::runBackup(DeviceIteminfo *device, int mode)
{
    auto *dialog = new KXFaceConfigBackupDataBaseDialog(device, this);
    dialog->setOperateMode(mode);
    if (runFramed(dialog, mode == KXFaceConfigBackupDataBaseDialog::BackupMode ? Text::Backup_1375
                                                                               : Text::Import) == 1)
        notice(mode == KXFaceConfigBackupDataBaseDialog::BackupMode ? Text::TheFaceDatabaseWasBackedUp
                                                                    : Text::TheFaceDatabaseWasImported);
}

KX_REGISTER_PAGE(18, KXFaceConfig)
