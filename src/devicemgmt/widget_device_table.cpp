#include "widget_device_table.h"

#include "app/background_job.h"
#include "app/language_text_table.h"
#include "database/password_cipher.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "devicemgmt/device_editions.h"
#include "devicemgmt/device_list_file.h"
#include "devicemgmt/device_list_import.h"
#include "devicemgmt/device_tree_hooks.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/p2p_id_classifier.h"
#include "devicemgmt/q_barcode.h"
#include "devicemgmt/table_column_fit.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_list_passphrase.h"
#include "logs/kx_log.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/rights_guard.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QAccessible>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>
#include <vector>
#include <algorithm>

namespace {

quint32 &stagingCounter()
{
    static quint32 counter = 0;
    return counter;
}

QPushButton *pageButton(const QString &name, const QString &icon, Text::Id tip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setAccessibleName(name);
    button->setIcon(QIcon(pngResourcePath(icon)));
    button->setToolTip(textById(tip));
    return button;
}

// A device the database did not store, by name, with the reason when the person can mend it: the
// stored form of a user name or password holds at most 32 bytes.
QString refusalOf(const DeviceIteminfo &item)
{
    const auto tooLong = [](const QString &text) {
        return !text.isEmpty() && encryptPassword(text).isEmpty();
    };
    if (tooLong(item.User) || tooLong(item.Password))
        return textById(Text::T1ItsUserNameOrPassword).arg(item.Name);
    return item.Name;
}

// The device table. A device's change (its login state, with thousands of devices logging in and
// out) comes as one row's change; Qt's view repaints its whole area for any change of more than one
// cell. Here a row repaints only itself, and only when it is in sight.
class DeviceTableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles) override
    {
        if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.row() != bottomRight.row() ||
            topLeft.parent() != bottomRight.parent() || topLeft == bottomRight || QAccessible::isActive()) {
            QTableView::dataChanged(topLeft, bottomRight, roles);
            return;
        }
        if (!isVisible())
            return;
        const int top = rowViewportPosition(topLeft.row());
        const int height = rowHeight(topLeft.row());
        if (top + height < 0 || top > viewport()->height())
            return;
        viewport()->update(QRect(0, top, viewport()->width(), height));
    }
};

}  // namespace

QString stagedChannelName(int i, int analogCount, const QString &deviceName)
{
    return QStringLiteral("%1_%2").arg(defaultChannelName(i, analogCount), deviceName);
}

widget_device_table::widget_device_table(const AppContext &context, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_roster(Model_ServiceLocator::service<DeviceRoster>()),
      m_model(new KXEquipmentModel(m_roster, this)),
      m_table(new DeviceTableView(this)),
      m_header(new KXEquipmentHeadView(0, Qt::Horizontal, m_table)),
      m_delegate(new KXEquipmentDelegate(context.config(), m_table)),
      m_pbtnExportDevice(pageButton(QStringLiteral("m_pbtnExportDevice"),
                                    QStringLiteral("Equipmentmanagement/Export"), Text::ExportDevices, this)),
      m_pbtnImportDevice(pageButton(QStringLiteral("m_pbtnImportDevice"),
                                    QStringLiteral("Equipmentmanagement/Import"), Text::ImportDevices, this)),
      m_pbtnAddDevice(pageButton(QStringLiteral("m_pbtnAddDevice"),
                                 QStringLiteral("Equipmentmanagement/AddDevice"), Text::AddDevice, this)),
      m_pdeleteDevice(pageButton(QStringLiteral("m_pdeleteDevice"),
                                 QStringLiteral("Equipmentmanagement/DeleteDevice"), Text::DeleteDevice,
                                 this))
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
    buttons->addWidget(m_pbtnExportDevice);
    buttons->addWidget(m_pbtnImportDevice);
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
    m_table->setModel(m_model);
    // The check box and number columns are fixed; the name column takes at least 120 px. A device
    // added, renamed or logging in is measured alone, never the whole list again.
    m_columnFit = new TableColumnFit(m_table, {20, 30}, 120);
    m_model->resort();
    m_table->setItemDelegate(m_delegate);
    m_table->setSortingEnabled(true);
    m_header->setSortIndicator(KXEquipmentModel::NameColumn, Qt::AscendingOrder);
    m_retryTimer.setInterval(1000);
    if (m_roster)
        connect(&m_retryTimer, &QTimer::timeout, m_roster, &DeviceRoster::CompleteQueryDevInfo);
}

void widget_device_table::Creatconnect()
{
    connect(m_pbtnAddDevice, &QPushButton::clicked, this, &widget_device_table::addDevice);
    connect(m_pdeleteDevice, &QPushButton::clicked, this, &widget_device_table::deleteSelectedInfo);
    connect(m_pbtnExportDevice, &QPushButton::clicked, this, &widget_device_table::exportDevice);
    connect(m_pbtnImportDevice, &QPushButton::clicked, this, &widget_device_table::importDevice);
    connect(m_header, &KXEquipmentHeadView::checkStateChange, m_model, &KXEquipmentModel::onCheckStateChange);
    connect(m_model, &KXEquipmentModel::checkStateToHeaderView, m_header,
            &KXEquipmentHeadView::onCheckStateChangeToTable);
    if (m_roster)
        connect(m_roster, &DeviceRoster::CompleteQueryDevInfo, this, &widget_device_table::retryPostponed);
    connect(m_delegate, &KXEquipmentDelegate::ModifyInfo, this, &widget_device_table::ModifyInfo);
    connect(m_delegate, &KXEquipmentDelegate::deleteInfo, this, &widget_device_table::deleteInfo);
    connect(m_delegate, &KXEquipmentDelegate::RemoteInfo, this, &widget_device_table::RemoteSetting);
    connect(m_delegate, &KXEquipmentDelegate::getP2PID, this, &widget_device_table::getP2PID);
    connect(m_delegate, &KXEquipmentDelegate::upgradeDev, this, &widget_device_table::upgradeDevSlot);
}

void widget_device_table::addDevice()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (!m_roster)
        return;
    auto *body = new Widget_Device_Add(m_context, nullptr);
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
    if (!userrights::check(userrights::Feature::Devices))
        return;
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
        if (record.id <= 0 || !m_roster) {
            refused << refusalOf(*staged.item);
            staged.item->deleteLater();
            continue;
        }
        staged.item->ID = record.id;
        staged.item->GroupID = record.groupId;
        staged.item->AgreementType = record.agreementType;
        if (deviceTreeHooks().deviceStored)
            deviceTreeHooks().deviceStored(staged.item);
        reportFirstLogin(staged.item, true);
        m_roster->addDevice(staged.item);
    }
    if (!refused.isEmpty())
        m_context.notices().showNotice(textById(Text::TheseDevicesCouldNotBeStored).arg(refused.join(", ")),
                                       NoticeKind::Error);
    if (m_jobs.isEmpty())
        emit StopWaitForDialgRequest();
}

void widget_device_table::addFoundDevices(const QList<KXEquipment *> &devices, const QPoint &waitAt)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (!m_roster || devices.isEmpty())
        return;
    for (KXEquipment *device : devices)
        device->deviceName = m_roster->uniqueName(device->deviceName, device->deviceName);
    for (const KXEquipment *device : devices) {
        auto *item = new DeviceIteminfo(true, nullptr);
        item->User = device->userName;
        item->Password = device->password;
        item->Address = device->ip;
        item->P2PID = device->p2pId;
        item->FactoryType = DeviceKind(device->deviceKind);
        item->AgreementType = KXEquipmentTable::protocolName(item->FactoryType);
        item->Name = device->deviceName;
        item->ChannelNum = int(device->channelCount);
        item->AnalogNum = int(device->analogChannelCount);
        item->p2pIdKnown = !device->p2pId.isEmpty();
        item->Port = device->mediaPort;
        if (item->FactoryType == DeviceKind::Onvif)
            item->DeviceID = device->servicePath;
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
    if (!userrights::check(userrights::Feature::Devices))
        return;
    DeviceIteminfo *item = deviceOfRow(row);
    if (!item)
        return;
    item->stopDevLockTimedown();
    // The dialog edits the item in place; these are the values to go back to when they are not stored.
    const KXDeviceRecord before = deviceRecord(*item);
    const QString ddnsBefore = item->ddnsServerAddress;
    auto *body = new Widget_Device_Add(m_context, item);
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
        const int listedRow = m_roster->devices().indexOf(item);
        if (m_roster->modifyDevice(listedRow >= 0 ? listedRow : -1, item)) {
            reportFirstLogin(item, false);
            if (kept && deviceTreeHooks().deviceModified)
                deviceTreeHooks().deviceModified(item, renamed);
            emit UpdataChannelTable(QModelIndex());
        } else if (kept) {
            // Not stored: the device keeps its old settings and logs in with them again.
            item->logout();
            applyDeviceRecord(*item, before);
            item->ddnsServerAddress = ddnsBefore;
            item->loggedIn = false;
            item->login(true, QString());
            m_model->refreshRows();
            m_context.notices().showNotice(textById(Text::TheDeviceWasNotModifiedIts).arg(before.name),
                                           NoticeKind::Error);
        }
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
        item, &DeviceIteminfo::sendConnectStatus, this,
        [this, item, added, connection](int status, bool, int) {
            // Still on its way: connecting, or a P2P or relay connection set up.
            if (status == DeviceIteminfo::Connecting || status == 13 || status == 14)
                return;
            QObject::disconnect(*connection);
            if (status == DeviceIteminfo::Success)
                return;
            const QString reason =
                deviceLoginStatusText(status, item->loginLimitCount, item->lockSecondsLeft);
            m_context.notices().showNotice(
                textById(added ? Text::T1WasAddedButItIs : Text::T1WasSavedButItIs).arg(item->Name, reason),
                NoticeKind::Error);
        });
}

bool widget_device_table::confirm(Text::Id textId)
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
    if (!userrights::check(userrights::Feature::Devices))
        return;
    QPointer<DeviceIteminfo> item = deviceOfRow(row);
    if (!item)
        return;
    const bool inUse = item->isInUse();
    if (!confirm(inUse ? Text::TheDeviceIsInUseDelete : Text::DeleteTheSelectedDeviceS) || !item)
        return;
    if (inUse)
        item->releaseSessions(-1, true);
    m_roster->deleteSingleDevice(-1, this, item);
    m_model->refreshRows();
    m_retryDeadline.setRemainingTime(deleteRetryLimitMs());
    retryWhileBusy();
    startWaitAtTable();
}

// A device whose session still has requests in the relay is deleted once they are done: the end of
// its queries triggers the retry, and so does this timer, for requests that are not queries.
void widget_device_table::retryWhileBusy()
{
    if (m_roster && (m_roster->busyDeleteItem() || !m_roster->noPostponedDeletes()))
        m_retryTimer.start();
}

void widget_device_table::deleteSelectedInfo()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    if (!m_roster || m_model->rowCount() == 0 || m_header->checkState() == 0)
        return;
    QList<QPointer<DeviceIteminfo>> open;
    for (DeviceIteminfo *item : m_roster->devices()) {
        if (m_model->checkState(item) == Qt::Checked && item->isInUse())
            open.append(item);
    }
    if (!confirm(open.isEmpty() ? Text::DeleteTheSelectedDeviceS : Text::SomeOfTheSelectedDevicesAre))
        return;
    for (const QPointer<DeviceIteminfo> &item : qAsConst(open))
        if (item)
            item->releaseSessions(-1, true);
    m_model->deleteChecked(this);
    m_model->refreshRows();
    m_retryDeadline.setRemainingTime(deleteRetryLimitMs());
    retryWhileBusy();
    startWaitAtTable();
}

void widget_device_table::retryPostponed()
{
    qDebug() << 131 << "isCompleteQueryDevInfo:" << (m_roster && m_roster->noPostponedDeletes());
    m_retryTimer.stop();
    if (!m_roster)
        return;
    if ((m_roster->busyDeleteItem() || !m_roster->noPostponedDeletes()) && m_retryDeadline.hasExpired()) {
        giveUpPostponed();
        return;
    }
    if (m_roster->batchDeleteRunning) {
        m_retryTimer.start();
        return;
    }
    if (DeviceIteminfo *busy = m_roster->busyDeleteItem()) {
        m_roster->deleteSingleDevice(0, this, busy);
    } else {
        if (m_roster->noPostponedDeletes())
            return;
        m_model->deleteChecked(this);
    }
    m_model->refreshRows();
    retryWhileBusy();
}

// The devices stayed busy for the whole wait: they stay listed, the wait ends and the person is told
// which devices were not deleted.
void widget_device_table::giveUpPostponed()
{
    const QStringList names = m_roster->dropPostponedDeletes();
    if (!m_roster->batchDeleteRunning)
        emit StopWaitForDialgRequest();
    if (!names.isEmpty()) {
        m_context.notices().showNotice(
            textById(Text::TheseDevicesWereNotDeletedBecause).arg(names.join(QStringLiteral(", "))),
            NoticeKind::Error);
    }
}

int &widget_device_table::deleteRetryLimitMs()
{
    static int limit = 30000;
    return limit;
}

// The device of the row the person pressed, as the table shows it (rows follow the table's sort),
// or null: each row button checks and acts on this one device.
DeviceIteminfo *widget_device_table::deviceOfRow(int row) const
{
    return m_roster && m_model ? m_model->deviceAt(row) : nullptr;
}

void widget_device_table::RemoteSetting(int row)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    DeviceIteminfo *item = deviceOfRow(row);
    if (!item)
        return;
    LogDevice device;
    device.id = item->ID;
    device.groupId = item->GroupID;
    device.name = item->Name;
    m_context.log().logRemoteSetting(device);
    // ONVIF cameras have no configuration web page of their own: they get the native dialog.
    if (item->FactoryType == DeviceKind::Onvif)
        openRemoteParameterSetting(item, m_context.notices());
    else
        m_roster->openWebConfig(item);
}

void widget_device_table::getP2PID(int row)
{
    DeviceIteminfo *item = deviceOfRow(row);
    if (!item)
        return;
    auto *body = new Widget_QBarcode;
    body->setText(item->P2PID);
    Dialog_Base frame(body, textById(Text::P2PIDQRCode));
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.exec();
}

void widget_device_table::upgradeDevSlot(int row)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    DeviceIteminfo *item = deviceOfRow(row);
    if (!item)
        return;
    if (!item->runPendingUpgrade())
        item->startFtpUpgrade();
}

void widget_device_table::sortByColumnRes(int column)
{
    if (!m_roster)
        return;
    if (column >= KXEquipmentModel::NameColumn && column <= KXEquipmentModel::StatusColumn) {
        m_model->sortEnabled = true;
        m_table->sortByColumn(column, m_header->sortIndicatorOrder());
        return;
    }
    m_model->sortEnabled = false;
    m_header->setSortIndicator(m_roster->sortColumn(), Qt::SortOrder(m_roster->sortOrder()));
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
    } else if (result->op == QDataBaseEvent::Delete && m_roster) {
        m_roster->batchDeleteRunning = false;
        if (!m_roster->busyDeleteItem() && m_roster->noPostponedDeletes())
            emit StopWaitForDialgRequest();
    }
}

void widget_device_table::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_columnFit)
        m_columnFit->fit();
}

QString deviceListExportPath(const QString &chosen)
{
    const QFileInfo info(chosen);
    QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString folder = chosen.left(chosen.size() - info.fileName().size());
    return folder + name + QStringLiteral(".xml");
}

void widget_device_table::exportDevice()
{
    // The file carries every device's account: the device right of the user now.
    if (!userrights::check(userrights::Feature::Devices))
        return;
    KXFileDialog chooser;
    chooser.fileMode = QFileDialog::AnyFile;
    chooser.acceptMode = QFileDialog::AcceptSave;
    chooser.nameFilter = QStringLiteral("*.xml");
    chooser.exec();
    if (chooser.selectedFiles.isEmpty())
        return;
    const QString chosen = chooser.selectedFiles.first();
    const QString path = deviceListExportPath(chosen);
    // The dialog asked about the name it was given; a name we changed is asked about here.
    if (path != chosen && QFileInfo(path).isFile()) {
        Dialog_Base frame(new Widget_ConfirmBox(textById(Text::AFileOfThisNameAlready)),
                          textById(Text::ExportDevices));
        if (frame.exec() != 0)
            return;
    }
    QString passphrase;
    if (!askListPassphrase(true, passphrase))
        return;
    exportDeviceListTo(path, passphrase);
}

bool widget_device_table::exportDeviceListTo(const QString &path, const QString &passphrase)
{
    if (!userrights::check(userrights::Feature::Devices))
        return false;
    DeviceList list;
    if (m_roster) {
        for (const DeviceIteminfo *item : m_roster->devices()) {
            DeviceListDevice device;
            device.name = item->Name;
            device.address = item->Address;
            device.deviceType = item->EquipmentType;
            device.protocol = int(item->FactoryType);
            device.agreementType = item->AgreementType;
            device.port = item->Port;
            device.channelCount = item->ChannelNum;
            device.p2pId = item->P2PID;
            device.loginType = item->LoginType;
            device.id = item->ID;
            device.groupId = item->GroupID;
            if (item->FactoryType == DeviceKind::Onvif)
                device.servicePath = item->DeviceID;
            device.user = item->User;
            device.password = item->Password;
            list.devices << device;
        }
    }
    if (kxTreeModel *tree = m_context.tree()) {
        for (const kxGroupData *group : tree->allGroups())
            list.groups << DeviceListGroup{group->name(), qint64(group->m_nId), qint64(group->m_nParentId)};
        const ChannelIndex &channels = tree->channelMap();
        for (const kxChannelData *channel : channels) {
            DeviceListChannel entry;
            entry.id = qint64(channel->m_nId);
            entry.groupId = qint64(channel->m_nGroupId);
            entry.deviceId = qint64(channel->m_nDevId);
            entry.name = channel->name();
            entry.number = int(channel->m_nChNo);
            entry.streamType = int(channel->m_nStreamType);
            list.channels << entry;
        }
    }
    const QByteArray text = devicelist::write(list, passphrase);
    QSaveFile file(path);
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
        !file.commit()) {
        m_context.notices().showNotice(textById(Text::TheDeviceListCouldNotBe_9478), NoticeKind::Error);
        return false;
    }
    m_context.notices().showTypedMessage(path, 3, true, false, 3000, false);
    return true;
}

void widget_device_table::importDevice()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    KXFileDialog chooser;
    chooser.fileMode = QFileDialog::ExistingFile;
    chooser.nameFilter = QStringLiteral("*.xml");
    chooser.exec();
    if (chooser.selectedFiles.isEmpty())
        return;
    importDeviceListFile(chooser.selectedFiles.first());
}

void widget_device_table::importFailed(const QString &text)
{
    m_lastImportReport = text;
    m_context.notices().showNotice(text, NoticeKind::Error);
    emit importFinished(text);
}

namespace {

// What the import's background work hands back: the file as read and, when it was readable, the plan.
struct DeviceListImportJob {
    devicelist::ReadResult read;
    DeviceListImportPlan plan;
};

}  // namespace

bool widget_device_table::importDeviceListFile(const QString &path)
{
    if (!userrights::check(userrights::Feature::Devices))
        return false;
    kxTreeModel *tree = m_context.tree();
    if (!m_roster || !tree || m_importRunning)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        importFailed(textById(Text::TheDeviceListCouldNotBe));
        return false;
    }
    if (file.size() > devicelist::kMaxFileBytes) {
        importFailed(textById(Text::TheDeviceListIsLargerThan));
        return false;
    }
    const QByteArray data = file.read(devicelist::kMaxFileBytes + 1);
    const bool alternative = editionAcceptsAlternativeDeviceList(m_context.config());
    // A sealed file is read while the passphrase is asked for; any other one in the background.
    auto sealedRead = std::make_shared<devicelist::ReadResult>();
    const bool sealed = devicelist::isSealed(data);
    if (sealed) {
        QString passphrase;
        const bool given = askListPassphrase(false, passphrase, [&](const QString &typed) {
            *sealedRead = devicelist::read(data, typed, alternative);
            return sealedRead->error == devicelist::ReadError::WrongPassphrase ||
                           sealedRead->error == devicelist::ReadError::NeedsPassphrase
                       ? textById(Text::ThePassphraseDoesNotOpenThe)
                       : QString();
        });
        if (!given)
            return false;
    }

    QList<ImportedDeviceKey> stored;
    for (const DeviceIteminfo *item : m_roster->devices())
        stored << ImportedDeviceKey{
            item->Name, item->Address, int(item->Port), item->P2PID,
            item->FactoryType == DeviceKind::Onvif ? item->onvifServicePath() : QString()};
    QStringList groupNames;
    for (const kxGroupData *group : tree->allGroups())
        groupNames << group->name();
    m_importRunning = true;
    // Reading and planning a file of tens of thousands of entries takes a while: the window stays
    // responsive meanwhile, and another import waits for the end.
    std::function<DeviceListImportJob()> work = [data, alternative, sealed, sealedRead, stored, groupNames] {
        DeviceListImportJob job;
        job.read = sealed ? std::move(*sealedRead) : devicelist::read(data, QString(), alternative);
        if (job.read.error == devicelist::ReadError::None)
            job.plan =
                planDeviceListImport(job.read.list, stored, groupNames, [](const QString &id, int &port) {
                    bool isAddress = true;
                    int type = 0;
                    classifyP2pId(isAddress, type, port, QString(), id);
                    return type;
                });
        job.read.list = DeviceList();
        return job;
    };
    kxjob::runInBackground<DeviceListImportJob>(this, std::move(work), [this](DeviceListImportJob &job) {
        m_importRunning = false;
        if (!importReadFailed(job.read) && commitImportPlan(job.plan))
            m_importRunning = true;
    });
    return true;
}

bool widget_device_table::importReadFailed(const devicelist::ReadResult &read)
{
    switch (read.error) {
        case devicelist::ReadError::None:
            break;
        case devicelist::ReadError::TooLarge:
            importFailed(textById(Text::TheDeviceListIsLargerThan));
            return true;
        case devicelist::ReadError::NotWellFormed:
            importFailed(textById(Text::TheDeviceListIsNotA).arg(read.line).arg(read.detail));
            return true;
        case devicelist::ReadError::DocumentType:
            importFailed(textById(Text::TheDeviceListDeclaresADocument));
            return true;
        case devicelist::ReadError::TooManyEntries:
            importFailed(textById(Text::TheDeviceListHoldsMoreThan)
                             .arg(devicelist::kMaxDevices)
                             .arg(devicelist::kMaxGroups)
                             .arg(devicelist::kMaxChannels));
            return true;
        case devicelist::ReadError::BadSealing:
            importFailed(textById(Text::TheUserNamesAndPasswordsOf));
            return true;
        case devicelist::ReadError::NeedsPassphrase:
        case devicelist::ReadError::WrongPassphrase:
            importFailed(textById(Text::ThePassphraseDoesNotOpenThe));
            return true;
        case devicelist::ReadError::EmptyAlternativeGroup:
            importFailed(textById(Text::TheDeviceListHoldsAnEmpty));
            return true;
        case devicelist::ReadError::FieldTooLong:
            importFailed(textById(Text::TheDeviceListHoldsAName).arg(devicelist::kMaxFieldBytes / 1024));
            return true;
    }
    return false;
}

bool widget_device_table::commitImportPlan(const DeviceListImportPlan &plan)
{
    kxTreeModel *tree = m_context.tree();
    if (!m_roster || !tree) {
        importFailed(textById(Text::TheDeviceListCouldNotBe));
        return false;
    }
    if (plan.add.devices.isEmpty() && plan.add.groups.isEmpty() && plan.present.isEmpty() &&
        plan.refused.isEmpty()) {
        importFailed(textById(Text::TheDeviceListHoldsNoDevices));
        return false;
    }
    qDebug() << "import dev:" << plan.add.devices.size() << "import group:" << plan.add.groups.size()
             << "import chs:" << plan.add.channels.size();

    QStringList parts;
    if (!plan.present.isEmpty())
        parts << textById(Text::AlreadyAddedSkipped1).arg(plan.present.join(QStringLiteral(", ")));
    if (!plan.refused.isEmpty())
        parts << textById(Text::Refused1).arg(plan.refused.join(QStringLiteral("; ")));
    // Groups are worth storing on their own: a file whose devices are all here already, or one of
    // groups only, still brings its groups.
    if (plan.add.devices.isEmpty() && plan.add.groups.isEmpty()) {
        parts.prepend(textById(Text::DevicesImported1).arg(0));
        importFailed(parts.join(QLatin1Char('\n')));
        return false;
    }

    for (const DeviceListGroup &entry : plan.add.groups) {
        auto *group = new kxGroupData;
        group->m_nId = quint64(entry.id);
        group->m_nParentId = quint64(entry.parentId);
        group->setName(entry.name);
        tree->stageImportGroup(group);
    }
    QList<QPointer<DeviceIteminfo>> staged;
    QStringList names;
    for (const DeviceListDevice &entry : plan.add.devices) {
        auto *item = new DeviceIteminfo(true, nullptr);
        item->Name = entry.name;
        item->Address = entry.address;
        item->Port = quint16(entry.port);
        item->User = entry.user;
        item->Password = entry.password;
        item->ChannelNum = entry.channelCount;
        item->FactoryType = DeviceKind(entry.protocol);
        // The protocol text travels as the file has it; entries without one (and the alternative
        // layout, which has none) take the text of their protocol.
        item->AgreementType = entry.alternative || entry.agreementType.isEmpty()
                                  ? KXEquipmentTable::protocolName(item->FactoryType)
                                  : entry.agreementType;
        item->P2PID = entry.p2pId;
        item->p2pIdKnown = !entry.p2pId.isEmpty();
        item->EquipmentType = entry.deviceType;
        item->LoginType = entry.loginType;
        item->GroupID = entry.groupId;
        item->ID = entry.id;
        if (item->FactoryType == DeviceKind::Onvif)
            item->DeviceID = entry.servicePath;
        tree->stageImportDevice(item);
        staged << item;
        names << item->Name;
    }
    for (const DeviceListChannel &entry : plan.add.channels) {
        auto *channel = new kxChannelData;
        channel->m_nId = quint64(entry.id);
        channel->m_nGroupId = quint64(entry.groupId);
        channel->m_nDevId = quint64(entry.deviceId);
        channel->m_nChNo = entry.number;
        channel->m_nStreamType = entry.streamType;
        channel->setName(entry.name);
        tree->stageImportChannel(channel);
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    // The tree puts what was stored in place (and deletes what was not) before this runs.
    *connection = connect(tree, &kxTreeModel::importDBEnd, this, [this, staged, names, parts, connection] {
        QObject::disconnect(*connection);
        m_importRunning = false;
        QStringList lost;
        for (int i = 0; i < staged.size(); ++i)
            if (!staged.at(i))
                lost << names.at(i);
        QStringList report = parts;
        if (!lost.isEmpty())
            report << textById(Text::TheseDevicesCouldNotBeStored).arg(lost.join(QStringLiteral(", ")));
        const bool clean = report.isEmpty();
        report.prepend(textById(Text::DevicesImported1).arg(staged.size() - lost.size()));
        if (kxTreeModel *tree = m_context.tree(); tree && tree->lastImportGroupsStored() > 0)
            report.insert(1, textById(Text::GroupsImported1).arg(tree->lastImportGroupsStored()));
        m_lastImportReport = report.join(QLatin1Char('\n'));
        m_context.notices().showNotice(m_lastImportReport, clean ? NoticeKind::Success : NoticeKind::Warning);
        emit importFinished(m_lastImportReport);
    });
    tree->commitStagedImport();
    return true;
}
