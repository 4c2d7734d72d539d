#include "widget_device_online.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "base/device_kind.h"
#include "device/dev_search.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "devicemgmt/device_editions.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/kx_online_devices_delegate.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/q_barcode.h"
#include "devicemgmt/widget_device_modify_new.h"
#include "devicemgmt/widget_device_online_add.h"
#include "users/rights_guard.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_table_view.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Numbers the found devices that report no name, for the whole run.
quint32 &namelessCounter()
{
    static quint32 counter = 1;
    return counter;
}

QPushButton *lanPageButton(Text::Id text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(textById(text), parent);
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setAccessibleName(name);
    button->setMinimumSize(75, 25);
    return button;
}

QLabel *lanPageLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

Widget_Device_Online::Widget_Device_Online(const AppContext &context, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_pComDevType(new KXXPComboBox(this)),
      m_pBtnRefresh(lanPageButton(Text::Refresh, QStringLiteral("m_pBtnRefresh"), this)),
      m_pBtnFlilterSearch(lanPageButton(Text::AddressRange, QStringLiteral("m_pBtnFlilterSearch"), this)),
      m_pBtnAddDevice(lanPageButton(Text::Add, QStringLiteral("m_pBtnAddDevice"), this)),
      m_pTotalNumLab(lanPageLabel(QStringLiteral("0"), QStringLiteral("m_pTotalNumLab"), this)),
      m_pSelectNumLab(lanPageLabel(QStringLiteral("0"), QStringLiteral("m_pSelectNumLab"), this)),
      m_table(new KxTableView(this)),
      m_model(new KXOnlineDevicesModel(context.config(), this)),
      m_delegate(new KXOnlineDevicesDelegate(this)),
      m_header(new KXEquipmentHeadView(KXOnlineDevicesModel::CheckColumn, Qt::Horizontal, m_table))
{
    setObjectName(QStringLiteral("Widget_Device_Online"));
    resize(864, 347);
    m_oemNames << QStringLiteral("default") << QStringLiteral("qxw") << QStringLiteral("jyq")
               << QStringLiteral("plomvarn") << QStringLiteral("nuvesk") << QStringLiteral("zirpa cctv")
               << QStringLiteral("galvoru");
    const Model_AppConfig &config = m_context.config();
    if (config.editionFlag(EditionFlag::OemPreset6))
        m_oemIndex = 6;
    if (config.editionFlag(EditionFlag::OemPreset7))
        m_oemIndex = 7;

    m_pComDevType->setObjectName(QStringLiteral("m_pComDevType"));
    // At least the designed width, wider when a protocol's name needs it (the skin's padding and
    // arrow included).
    m_pComDevType->setFixedHeight(23);
    m_pComDevType->setMinimumWidth(125);
    m_pComDevType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pComDevType->addItem(textById(Text::PrivateProtocol), int(DeviceKind::Own));
    if (editionOffersVendorProtocols(config)) {
        m_pComDevType->addItem(textById(Text::Hikvision), int(DeviceKind::Hikvision));
        m_pComDevType->addItem(textById(Text::Dahua), int(DeviceKind::Dahua));
    }
    m_pComDevType->addItem(textById(Text::ONVIF), int(DeviceKind::Onvif));
    m_pComDevType->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(lanPageLabel(textById(Text::Protocol_780), QStringLiteral("m_pLabProtocol"), this));
    top->addWidget(m_pComDevType);
    top->addWidget(m_pBtnRefresh);
    top->addWidget(m_pBtnFlilterSearch);
    top->addStretch();
    layout->addLayout(top);
    auto *counts = new QHBoxLayout;
    counts->addWidget(lanPageLabel(textById(Text::DevicesFound), QStringLiteral("m_pTotalLab"), this));
    m_pTotalNumLab->setMinimumWidth(20);
    counts->addWidget(m_pTotalNumLab);
    counts->addWidget(lanPageLabel(textById(Text::Selected), QStringLiteral("m_pSelectLab"), this));
    counts->addWidget(m_pSelectNumLab);
    counts->addStretch();
    layout->addLayout(counts);
    m_table->setObjectName(QStringLiteral("OnlineTableView"));
    layout->addWidget(m_table);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_pBtnAddDevice);
    layout->addLayout(bottom);

    m_table->setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAttribute(Qt::WA_MouseTracking);
    m_table->verticalHeader()->hide();
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    const int widths[] = {40, 140, 140, 60, 80, 140, 140, 60, 120};
    for (int column = 0; column < 9; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->sortByColumn(KXOnlineDevicesModel::ButtonsColumn, Qt::DescendingOrder);
    m_table->setSortingEnabled(true);
    m_header->setSortIndicatorShown(true);

    m_searchTimer.setInterval(500);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &Widget_Device_Online::refresh);
    connect(m_pBtnAddDevice, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnAddDeviceClicked);
    connect(m_pBtnFlilterSearch, &QPushButton::clicked, this,
            &Widget_Device_Online::OnBtnFilterSearchClicked);
    connect(m_model, &KXOnlineDevicesModel::checkStateToHeaderView, m_header,
            &KXEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_header, &KXEquipmentHeadView::checkStateChange, m_model,
            &KXOnlineDevicesModel::onCheckStateChange);
    connect(m_delegate, &KXOnlineDevicesDelegate::GetP2PIDInfoRequest, this,
            &Widget_Device_Online::GetP2PIDInfoRespone);
    connect(m_delegate, &KXOnlineDevicesDelegate::AddDeviceRequest, this,
            &Widget_Device_Online::AddDeviceRespone);
    connect(m_delegate, &KXOnlineDevicesDelegate::EidtedDevInfoRequest, this,
            &Widget_Device_Online::EidtedDevInfoRespone);
    if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
        connect(devices, &DeviceRoster::sendTimeout, this, &Widget_Device_Online::startSearch);
    connect(m_model, &KXOnlineDevicesModel::selectedCount, m_pSelectNumLab,
            [this](int n) { m_pSelectNumLab->setText(QString::number(n)); });
    connect(&m_searchTimer, &QTimer::timeout, this, &Widget_Device_Online::onSearchTick);
    // The list shows the devices of the chosen protocol only: another choice searches anew.
    connect(m_pComDevType, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (chosenKind() != m_searchKind)
            refresh();
    });
    connect(m_header, &QHeaderView::sectionClicked, this, &Widget_Device_Online::sortByColumnRes);
}

Widget_Device_Online::~Widget_Device_Online()
{
    destroyDeviceSearch(&m_deviceSearch);
}

DeviceKind Widget_Device_Online::chosenKind() const
{
    return m_pComDevType->isHidden() ? DeviceKind::Own : DeviceKind(m_pComDevType->currentData().toInt());
}

QPoint Widget_Device_Online::tableCentre() const
{
    return m_table->mapToGlobal(QPoint(0, 0)) + QPoint(m_table->width() / 2, m_table->height() / 2);
}

void Widget_Device_Online::startSearch()
{
    destroyDeviceSearch(&m_deviceSearch);
    QJsonObject request{{"oem type", QStringLiteral("default")}};
    if (m_oemIndex < m_oemNames.size())
        request.insert(QStringLiteral("oem type"), m_oemNames.at(m_oemIndex));
    m_searchKind = chosenKind();
    m_lastEventTime = QTime::currentTime();
    m_searchTimer.start();
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_deviceSearch = createDeviceSearch(SearchRequest{m_searchKind, this, this, json.constData()});
}

void Widget_Device_Online::startSearchUnlessOnvifBusy()
{
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    const bool onvifBusy = devices && !devices->onvifSearchDone;
    if (!onvifBusy || m_pComDevType->isHidden() || chosenKind() != DeviceKind::Onvif)
        startSearch();
}

void Widget_Device_Online::clearList()
{
    m_selectedForAdding.clear();
    m_model->clearDevices();
    m_pSelectNumLab->setText(QStringLiteral("0"));
    clearFoundRecords();
}

void Widget_Device_Online::refresh()
{
    clearList();
    startSearchUnlessOnvifBusy();
    showWaiting();
}

void Widget_Device_Online::showWaiting()
{
    const QPoint centre = tableCentre();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void Widget_Device_Online::finishSearch()
{
    emit StopWaitForDialgRequest();
    m_pTotalNumLab->setText(QString::number(m_foundRecords.size()));
}

void Widget_Device_Online::clearFoundRecords()
{
    m_foundRecords.clear();
}

void Widget_Device_Online::OnBtnFilterSearchClicked()
{
    auto *body = new Widget_Device_Online_NetFilter;
    Dialog_Base frame(body, textById(Text::SearchByAddressRange));
    if (frame.exec() != 1)
        return;
    searchRange(body->startAddress(), body->stopAddress());
}

void Widget_Device_Online::searchRange(const QString &start, const QString &stop)
{
    m_selectedForAdding.clear();
    m_model->clearDevices();
    clearFoundRecords();
    destroyDeviceSearch(&m_deviceSearch);
    const QJsonObject request{
        {"oem type", QStringLiteral("default")}, {"start ip", start}, {"stop ip", stop}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_searchKind = DeviceKind::Own;
    // The inactivity check ends a range search too: the waiting dialog has no close button, so a
    // search whose end never comes must not keep it open.
    m_lastEventTime = QTime::currentTime();
    m_searchTimer.start();
    m_deviceSearch = createDeviceSearch(SearchRequest{DeviceKind::Own, this, this, json.constData()});
    showWaiting();
}

void Widget_Device_Online::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::LanSearch)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    // Only the running search's results: those of a search replaced or given up are dropped.
    if (!m_deviceSearch || result->request != m_deviceSearch->searchId())
        return;
    m_lastEventTime = QTime::currentTime();
    const QByteArray text = result->data ? QByteArray(result->data, result->length) : QByteArray();
    const QJsonObject found = QJsonDocument::fromJson(text).object();
    if (found.isEmpty()) {
        m_model->resort();
        finishSearch();
        return;
    }
    auto record = std::make_unique<DEV_INFO_S>(DEV_INFO_S::fromSearchResult(text));
    // A number given as text counts too.
    record->analogChannelCount = found.value("analogy channel number").toVariant().toInt();
    record->originalIp.clear();
    record->userName.clear();
    record->password.clear();
    record->deviceKind = quint16(m_searchKind);
    if (const DEV_INFO_S *kept = acceptFoundDevice(std::move(record)))
        m_model->addFoundDevice(*kept);
}

DEV_INFO_S *Widget_Device_Online::acceptFoundDevice(std::unique_ptr<DEV_INFO_S> found)
{
    DEV_INFO_S &record = *found;
    static const QRegularExpression p2pPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    if (record.p2pId.size() < 8 || !p2pPattern.match(record.p2pId).hasMatch())
        record.p2pId.clear();
    if (record.deviceName.isEmpty())
        record.deviceName = textById(Text::Device1).arg(namelessCounter()++);
    for (const std::unique_ptr<DEV_INFO_S> &kept : m_foundRecords) {
        if (sameFoundDevice(*kept, record)) {
            qDebug() << "same dev name:" << record.deviceName << "ip:" << record.ip
                     << "mac:" << record.macAddress;
            return nullptr;
        }
        if (!record.p2pId.isEmpty() && record.p2pId == kept->p2pId) {
            qDebug() << "device p2p conflict dest ip:" << record.ip << "src ip:" << kept->ip
                     << "p2pID:" << kept->p2pId;
            return nullptr;
        }
    }
    m_foundRecords.push_back(std::move(found));
    return m_foundRecords.back().get();
}

void Widget_Device_Online::onSearchTick()
{
    if (m_lastEventTime.secsTo(QTime::currentTime()) <= 10)
        return;
    destroyDeviceSearch(&m_deviceSearch);
    m_searchTimer.stop();
    m_model->resort();
    finishSearch();
}

void Widget_Device_Online::AddDeviceRespone(int row)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    const QList<KXEquipment *> rows = m_model->rowList();
    if (row < 0 || row >= rows.size())
        return;
    auto *body = new Widget_Device_Online_Add;
    body->setTargetDevice(rows.at(row));
    Dialog_Base frame(body, textById(Text::AddDevice));
    if (frame.exec() != 1)
        return;
    m_selectedForAdding = {rows.at(row)};
    emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::OnBtnAddDeviceClicked()
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    m_selectedForAdding.clear();
    m_model->checkedDevices(m_selectedForAdding);
    if (m_selectedForAdding.isEmpty())
        return;
    auto *body = new Widget_Device_Online_Add;
    Dialog_Base frame(body, textById(Text::AddDevice));
    if (frame.exec() != 1)
        return;
    for (KXEquipment *device : qAsConst(m_selectedForAdding)) {
        device->userName = body->userName();
        device->password = body->password();
    }
    emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::markSelectedAdded()
{
    for (KXEquipment *device : qAsConst(m_selectedForAdding))
        device->added = true;
    m_model->uncheckAllAndResort();
}

void Widget_Device_Online::EidtedDevInfoRespone(int row)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    const QList<KXEquipment *> rows = m_model->rowList();
    if (row < 0 || row >= int(m_foundRecords.size()) || row >= rows.size())
        return;
    DEV_INFO_S *record = nullptr;
    for (const std::unique_ptr<DEV_INFO_S> &kept : m_foundRecords) {
        if (kept->ip == rows.at(row)->ip) {
            record = kept.get();
            break;
        }
    }
    if (!record)
        return;
    auto *body = new widget_device_modify_new(nullptr, record, m_context.notices());
    m_recordBeforeChange = *record;
    connect(body, &widget_device_modify_new::ModifyOnlineDevRequest, this,
            &Widget_Device_Online::ModifyOnlineDevRespone);
    Dialog_Base frame(body, textById(Text::ModifyNetworkParameters));
    if (frame.exec() != 0)
        return;
    clearList();
    startSearchUnlessOnvifBusy();
    showWaiting();
}

void Widget_Device_Online::ModifyOnlineDevRespone(DEV_INFO_S *record)
{
    if (!userrights::check(userrights::Feature::Devices))
        return;
    auto *body = qobject_cast<widget_device_modify_new *>(sender());
    QJsonObject change{{"user", record->userName},
                       {"password", record->password},
                       {"dns1", record->dns1},
                       {"dns2", record->dns2},
                       {"change ip", record->ip},
                       {"original ip", record->originalIp},
                       {"netmask", record->netmask},
                       {"gateway", record->gateway},
                       {"mac addr", record->macAddress},
                       {"web port", int(record->webPort)},
                       {"media port", int(record->mediaPort)},
                       {"network mode", record->networkMode},
                       {"point to point", false}};
    // The device type is an unsigned 64-bit number: written as its digits so no double rounds it.
    QByteArray json = QJsonDocument(change).toJson(QJsonDocument::Compact);
    json.chop(1);
    json += ",\"device type ull\":" + QByteArray::number(record->deviceType) + '}';
    const int answer = modifyDeviceNetwork(DeviceKind(record->deviceKind), json.constData());
    json.fill('\0');
    if (answer < 0) {
        // The device kept its settings: so does the list, and the dialog stays open to try again.
        *record = m_recordBeforeChange;
        m_context.notices().showNotice(textById(Text::TheDeviceDidNotAcceptThe), NoticeKind::Error);
        emit networkChangeFailed();
        return;
    }
    record->password.clear();
    if (body)
        emit body->doneRequest(0, nullptr);
}

void Widget_Device_Online::GetP2PIDInfoRespone(int row)
{
    auto *body = new Widget_QBarcode(this);
    body->setText(m_model->p2pIdAt(row));
    Dialog_Base frame(body, textById(Text::DeviceP2PID));
    frame.setWindowModality(Qt::ApplicationModal);
    frame.exec();
}

void Widget_Device_Online::sortByColumnRes(int column)
{
    if (column == KXOnlineDevicesModel::NameColumn || column == KXOnlineDevicesModel::AddressColumn ||
        column == KXOnlineDevicesModel::ButtonsColumn) {
        m_model->sortEnabled = true;
        m_table->sortByColumn(column, m_header->sortIndicatorOrder());
        return;
    }
    m_model->sortEnabled = false;
    m_table->sortByColumn(m_model->sortColumn(), Qt::SortOrder(m_model->sortOrder()));
}
