#include "widget_device_table.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "devicemgmt/device_tree_hooks.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/p2p_id_classifier.h"
#include "devicemgmt/q_barcode.h"
#include "devicemgmt/widget_device_add.h"
#include "logs/kx_log.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <algorithm>

namespace {

quint32 &stagingCounter()
{
    static quint32 counter = 0;
    return counter;
}

QPushButton *pageButton(const QString &name, const QString &icon, int tip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setAccessibleName(name);
    button->setIcon(QIcon(pngResourcePath(icon)));
    button->setToolTip(textById(tip));
    return button;
}

// Whether a live view or playback of the device is open.
bool hasOpenStreams(const DeviceIteminfo *item)
{
    bool open = false;
    if (item->device())
        item->device()->hasStreamSession(open);
    return open;
}

}  // namespace

QString stagedChannelName(int i, int analogCount, const QString &deviceName)
{
    return QStringLiteral("%1_%2").arg(defaultChannelName(i, analogCount), deviceName);
}

widget_device_table::widget_device_table(QWidget *parent)
    : QWidget(parent),
      m_model(Model_ServiceLocator::service<KXEquipmentModel>()),
      m_table(new QTableView(this)),
      m_header(new KXEquipmentHeadView(0, Qt::Horizontal, m_table)),
      m_delegate(new KXEquipmentDelegate(m_table)),
      m_pbtnAddDevice(pageButton(QStringLiteral("m_pbtnAddDevice"),
                                 QStringLiteral("Equipmentmanagement/AddDevice"), 511, this)),
      m_pdeleteDevice(pageButton(QStringLiteral("m_pdeleteDevice"),
                                 QStringLiteral("Equipmentmanagement/DeleteDevice"), 610, this))
{
    resize(1000, 347);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto *box = new QVBoxLayout;
    box->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_pbtnAddDevice->setMinimumWidth(32);
    m_pdeleteDevice->setMinimumWidth(32);
    buttons->addWidget(m_pbtnAddDevice);
    buttons->addWidget(m_pdeleteDevice);
    row->addLayout(buttons);
    box->addLayout(row);
    box->addWidget(m_table);
    grid->addLayout(box, 0, 0);
    initTable();
    Creatconnect();
}

widget_device_table::~widget_device_table()
{
    // Items whose insert has not reported stay with the job's list until it lets go of them.
    for (const Staged &staged : qAsConst(m_staged))
        if (staged.item)
            staged.item->deleteLater();
}

void widget_device_table::initTable()
{
    m_pbtnAddDevice->setObjectName(QStringLiteral("tablebtn"));
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_table->verticalHeader()->hide();
    m_table->setMouseTracking(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    connect(m_header, &QHeaderView::sectionClicked, this, &widget_device_table::sortByColumnRes);
    if (m_model) {
        m_table->setModel(m_model);
        m_model->resort();
    }
    m_table->setItemDelegate(m_delegate);
    m_table->setSortingEnabled(true);
    m_header->setSortIndicator(KXEquipmentModel::NameColumn, Qt::AscendingOrder);
    m_retryTimer.setInterval(1000);
    if (m_model)
        connect(&m_retryTimer, &QTimer::timeout, m_model, &KXEquipmentModel::CompleteQueryDevInfo);
}

void widget_device_table::Creatconnect()
{
    connect(m_pbtnAddDevice, &QPushButton::clicked, this, &widget_device_table::addDevice);
    connect(m_pdeleteDevice, &QPushButton::clicked, this, &widget_device_table::deleteSelectedInfo);
    if (m_model) {
        connect(m_header, &KXEquipmentHeadView::checkStateChange, m_model,
                &KXEquipmentModel::onCheckStateChange);
        connect(m_model, &KXEquipmentModel::checkStateToHeaderView, m_header,
                &KXEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_model, &KXEquipmentModel::CompleteQueryDevInfo, this, &widget_device_table::retryPostponed);
    }
    connect(m_delegate, &KXEquipmentDelegate::ModifyInfo, this, &widget_device_table::ModifyInfo);
    connect(m_delegate, &KXEquipmentDelegate::deleteInfo, this, &widget_device_table::deleteInfo);
    connect(m_delegate, &KXEquipmentDelegate::RemoteInfo, this, &widget_device_table::RemoteSetting);
    connect(m_delegate, &KXEquipmentDelegate::getP2PID, this, &widget_device_table::getP2PID);
    connect(m_delegate, &KXEquipmentDelegate::upgradeDev, this, &widget_device_table::upgradeDevSlot);
}

void widget_device_table::addDevice()
{
    if (!m_model)
        return;
    auto *body = new Widget_Device_Add(nullptr);
    Dialog_Base frame(body, textById(Text::AddDevice));
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    body->focusDeviceName();
    if (frame.exec() != 1)
        return;
    auto *item = qobject_cast<DeviceIteminfo *>(frame.resultObject);
    if (!item)
        return;
    stageDevice(item);
    storeStaged();
}

quint32 widget_device_table::stageDevice(DeviceIteminfo *item)
{
    const quint32 key = stagingCounter()++;
    m_staged.insert(key, Staged{item});
    return key;
}

void widget_device_table::storeStaged()
{
    InsertJob job;
    job.pending = std::make_shared<QVector<PendingDevice>>();
    for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it) {
        const bool sent = std::any_of(m_jobs.cbegin(), m_jobs.cend(),
                                      [&](const InsertJob &j) { return j.keys.contains(it.key()); });
        if (sent || !it->item)
            continue;
        PendingDevice pending;
        pending.device = deviceRecord(*it->item);
        pending.device.agreementType = KXEquipmentTable::protocolName(pending.device.factoryType);
        if (deviceTreeHooks().prepareInsert)
            deviceTreeHooks().prepareInsert(pending, *it->item);
        job.keys.append(it.key());
        job.pending->append(pending);
    }
    if (job.keys.isEmpty())
        return;
    m_jobs.append(job);
    KXEquipmentTable().addDevices(job.pending, this);
}

// The devices stored by the oldest job are handed to the model; the ones it could not store are named
// in a notice and dropped. Devices of later jobs stay staged until their own result.
void widget_device_table::insertResult()
{
    if (m_jobs.isEmpty())
        return;
    const InsertJob job = m_jobs.takeFirst();
    QStringList refused;
    for (int at = 0; at < job.keys.size(); ++at) {
        const Staged staged = m_staged.take(job.keys.at(at));
        const KXDeviceRecord &record = job.pending->at(at).device;
        if (!staged.item)
            continue;
        if (record.id <= 0 || !m_model) {
            refused << staged.item->Name;
            staged.item->deleteLater();
            continue;
        }
        staged.item->ID = record.id;
        staged.item->GroupID = record.groupId;
        staged.item->AgreementType = record.agreementType;
        if (deviceTreeHooks().deviceStored)
            deviceTreeHooks().deviceStored(staged.item);
        reportFirstLogin(staged.item, true);
        m_model->addDevice(staged.item);
    }
    if (!refused.isEmpty())
        Model_MsgHelper::instance()->showNotice(
            textById(Text::TheseDevicesCouldNotBeStored).arg(refused.join(", ")), NoticeKind::Error);
    if (m_jobs.isEmpty())
        emit StopWaitForDialgRequest();
}

void widget_device_table::addFoundDevices(const QList<KXEquipment *> &devices, const QPoint &waitAt)
{
    if (!m_model || devices.isEmpty())
        return;
    for (KXEquipment *device : devices)
        device->deviceName = m_model->uniqueName(device->deviceName, device->deviceName);
    for (const KXEquipment *device : devices) {
        auto *item = new DeviceIteminfo(true, nullptr);
        item->User = device->userName;
        item->Password = device->password;
        item->Address = device->ip;
        item->P2PID = device->p2pId;
        item->FactoryType = int(device->deviceKind);
        item->AgreementType = KXEquipmentTable::protocolName(item->FactoryType);
        item->Name = device->deviceName;
        item->ChannelNum = int(device->channelCount);
        item->AnalogNum = int(device->analogChannelCount);
        item->p2pIdKnown = !device->p2pId.isEmpty();
        item->Port = device->mediaPort;
        item->LoginType = 0;
        if (device->addressKind == 1) {
            bool isAddress = true;
            int port = item->Port;
            classifyP2pId(isAddress, item->LoginType, port, item->ddnsServerAddress, item->P2PID);
            item->Port = quint16(port);
        }
        stageDevice(item);
    }
    storeStaged();
    emit StartWaitForDialgRequest(waitAt.x(), waitAt.y());
}

void widget_device_table::ModifyInfo(int row)
{
    if (!m_model || !m_model->deviceAt(row))
        return;
    DeviceIteminfo *item = m_model->deviceAt(row);
    item->stopDevLockTimedown();
    auto *body = new Widget_Device_Add(item);
    Dialog_Base frame(body, textById(Text::ModifyDevice));
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    body->focusDeviceName();
    const int result = frame.exec();
    QPointer<DeviceIteminfo> kept(item);
    if (result == 1 && frame.resultObject == item) {
        const bool renamed = body->nameChanged();
        reportFirstLogin(item, false);
        m_model->modifyDevice(m_model->devices().indexOf(item) >= 0 ? row : -1, item);
        if (kept && deviceTreeHooks().deviceModified)
            deviceTreeHooks().deviceModified(item, renamed);
        emit UpdataChannelTable(QModelIndex());
    }
    if (!kept)
        return;
    if (item->loginState == DeviceIteminfo::ForbiddenIp && !item->lockSecondsLeft.isEmpty())
        item->startDevLockTimedown();
    else
        item->stopDevLockTimedown();
}

void widget_device_table::reportFirstLogin(DeviceIteminfo *item, bool added)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        item, &DeviceIteminfo::sendConnectStatus, this, [item, added, connection](int status, bool, int) {
            // Still on its way: connecting, or a P2P or relay connection set up.
            if (status == DeviceIteminfo::Connecting || status == 13 || status == 14)
                return;
            QObject::disconnect(*connection);
            if (status == DeviceIteminfo::Success)
                return;
            const QString reason =
                deviceLoginStatusText(status, item->loginLimitCount, item->lockSecondsLeft);
            if (Model_MsgHelper *notices = Model_MsgHelper::instance())
                notices->showNotice(textById(added ? 5612 : 5613).arg(item->Name, reason), NoticeKind::Error);
        });
}

bool widget_device_table::confirm(int textId)
{
    auto *body = new Widget_ConfirmBox(textById(textId));
    Dialog_Base frame(body, textById(Text::DeleteDevice));
    frame.activateWindow();
    return frame.exec() == 0;
}

void widget_device_table::startWaitAtTable()
{
    const QPoint centre = m_table->mapToGlobal(QPoint(m_table->width() / 2, m_table->height() / 2));
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_table::deleteInfo(int row)
{
    if (!m_model || !m_model->deviceAt(row))
        return;
    QPointer<DeviceIteminfo> item = m_model->deviceAt(row);
    const bool inUse = hasOpenStreams(item);
    if (!confirm(inUse ? 614 : 616) || !item)
        return;
    if (inUse)
        item->releaseSessions(-1, true);
    m_model->deleteSingleDevice(-1, this, item);
    m_model->refreshRows();
    retryWhileBusy();
    startWaitAtTable();
}

// A device whose session still has requests in the relay is deleted once they are done: the end of
// its queries triggers the retry, and so does this timer, for requests that are not queries.
void widget_device_table::retryWhileBusy()
{
    if (m_model && (m_model->busyDeleteItem() || !m_model->noPostponedDeletes()))
        m_retryTimer.start();
}

void widget_device_table::deleteSelectedInfo()
{
    if (!m_model || m_model->rowCount() == 0 || m_header->checkState() == 0)
        return;
    QList<QPointer<DeviceIteminfo>> open;
    for (DeviceIteminfo *item : m_model->devices()) {
        if (m_model->checkState(item) == Qt::Checked && hasOpenStreams(item))
            open.append(item);
    }
    if (!confirm(open.isEmpty() ? 616 : 602))
        return;
    for (const QPointer<DeviceIteminfo> &item : qAsConst(open))
        if (item)
            item->releaseSessions(-1, true);
    m_model->deletepartInfo(this);
    m_model->refreshRows();
    retryWhileBusy();
    startWaitAtTable();
}

void widget_device_table::retryPostponed()
{
    qDebug() << 131 << "isCompleteQueryDevInfo:" << (m_model && m_model->noPostponedDeletes());
    m_retryTimer.stop();
    if (!m_model)
        return;
    if (m_model->batchDeleteRunning) {
        m_retryTimer.start();
        return;
    }
    if (DeviceIteminfo *busy = m_model->busyDeleteItem()) {
        m_model->deleteSingleDevice(0, this, busy);
    } else {
        if (m_model->noPostponedDeletes())
            return;
        m_model->deletepartInfo(this);
    }
    m_model->refreshRows();
    retryWhileBusy();
}

void widget_device_table::RemoteSetting(int row)
{
    if (!m_model || !m_model->deviceAt(row))
        return;
    LogDevice device;
    device.id = m_model->deviceAt(row)->ID;
    device.groupId = m_model->deviceAt(row)->GroupID;
    device.name = m_model->deviceAt(row)->Name;
    if (KXLog *log = KXLog::instance())
        log->logRemoteSetting(device);
}

void widget_device_table::getP2PID(int row)
{
    if (!m_model || !m_model->deviceAt(row))
        return;
    auto *body = new Widget_QBarcode;
    body->setText(m_model->deviceAt(row)->P2PID);
    Dialog_Base frame(body, textById(Text::P2PIDQRCode));
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.exec();
}

void widget_device_table::upgradeDevSlot(int row)
{
    if (!m_model || !m_model->deviceAt(row))
        return;
    DeviceIteminfo *item = m_model->deviceAt(row);
    if (!item->runPendingUpgrade())
        item->startFtpUpgrade();
}

void widget_device_table::sortByColumnRes(int column)
{
    if (!m_model)
        return;
    if (column >= KXEquipmentModel::NameColumn && column <= KXEquipmentModel::StatusColumn) {
        m_model->sortEnabled = true;
        m_table->sortByColumn(column, m_header->sortIndicatorOrder());
        return;
    }
    m_model->sortEnabled = false;
    m_header->setSortIndicator(m_model->sortColumn(), Qt::SortOrder(m_model->sortOrder()));
    m_model->sortEnabled = true;
    m_model->resort();
}

void widget_device_table::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::DeviceTable)
        return;
    auto *result = static_cast<QDataBaseEvent *>(event);
    if (result->op == QDataBaseEvent::Insert) {
        insertResult();
    } else if (result->op == QDataBaseEvent::Delete && m_model) {
        m_model->batchDeleteRunning = false;
        if (!m_model->busyDeleteItem() && m_model->noPostponedDeletes())
            emit StopWaitForDialgRequest();
    }
}

void widget_device_table::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = m_table->model() ? m_table->model()->columnCount() : 0;
    if (columns <= 2)
        return;
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 30);
    m_table->setColumnWidth(2, 120);
    for (int column = 3; column < columns; ++column)
        m_table->setColumnWidth(column, (m_table->width() - 150) / (columns - 2));
}
