// The device roster's periodic ONVIF search: it keeps the stored ONVIF devices in step with
// what the network shows. GUI thread; the results arrive as posted events 1001.
#include "devicemgmt/device_roster.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "base/device_kind.h"
#include "device/dev_search.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"

#include <QDebug>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Found devices without a name are numbered over the whole process (a counter of the roster's own).
quint32 &namelessOnvifCounter()
{
    static quint32 counter = 1;
    return counter;
}

QString oemTypeOfEdition()
{
    static const QStringList names{QStringLiteral("default"), QStringLiteral("qxw"),
                                   QStringLiteral("jyq"),     QStringLiteral("plomvarn"),
                                   QStringLiteral("nuvesk"),  QStringLiteral("zirpa cctv"),
                                   QStringLiteral("galvoru")};
    int index = 0;
    const Model_AppConfig &config = Model_AppConfig::instance();
    if (config.editionFlag(EditionFlag::OemPreset6))
        index = 6;
    if (config.editionFlag(EditionFlag::OemPreset7))
        index = 7;
    return index < names.size() ? names.at(index) : names.first();
}

bool hasOpenStream(const DeviceIteminfo *item)
{
    bool open = false;
    if (item->device())
        item->device()->hasStreamSession(open);
    return open;
}

}  // namespace

int &DeviceRoster::onvifSearchInterval()
{
    static int interval = 30000;
    return interval;
}

void DeviceRoster::startOnvifDiscovery()
{
    if (m_onvifDiscoveryStarted || m_onvifTimer.isActive())
        return;
    m_onvifDiscoveryStarted = true;
    m_onvifFound.clear();
    m_onvifTimer.setSingleShot(true);
    m_onvifTimer.setInterval(onvifSearchInterval());
    connect(&m_onvifTimer, &QTimer::timeout, this, &DeviceRoster::OnlineOnvifDev, Qt::UniqueConnection);
    m_onvifTimer.start();
}

void DeviceRoster::OnlineOnvifDev()
{
    m_onvifTimer.stop();
    if (m_probePending) {
        // A probe round: devices that did not accept the connection log in again. No search runs.
        emit listAboutToChange();
        for (auto it = m_probes.cbegin(); it != m_probes.cend(); ++it) {
            DeviceIteminfo *item = findDevice(it.key());
            if (!item || it.value()->state() == QAbstractSocket::ConnectedState)
                continue;
            qDebug() << "onvif device not reachable, logging in again:" << item->ID;
            item->logout();
            item->login(true, QString());
        }
        emit listChanged();
        m_probePending = false;
        m_onvifTimer.start(onvifSearchInterval());
        return;
    }
    m_onvifFound.clear();
    startOnvifSearch();
}

void DeviceRoster::startOnvifSearch()
{
    onvifSearchDone = false;
    destroyDeviceSearch(&m_onvifSearch);
    const QJsonObject request{{QStringLiteral("oem type"), oemTypeOfEdition()}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_onvifSearch = createDeviceSearch(SearchRequest{DeviceKind::Onvif, this, this, json.constData()});
}

const DEV_INFO_S *DeviceRoster::acceptFoundDevice(std::unique_ptr<DEV_INFO_S> found)
{
    DEV_INFO_S &record = *found;
    static const QRegularExpression p2pPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    if (record.p2pId.size() < 8 || !p2pPattern.match(record.p2pId).hasMatch())
        record.p2pId.clear();
    if (record.deviceName.isEmpty())
        record.deviceName = textById(Text::Device1).arg(namelessOnvifCounter()++);
    for (const std::unique_ptr<DEV_INFO_S> &kept : m_onvifFound) {
        if (sameFoundDevice(*kept, record))
            return nullptr;
        if (!record.p2pId.isEmpty() && record.p2pId == kept->p2pId)
            return nullptr;
    }
    m_onvifFound.push_back(std::move(found));
    return m_onvifFound.back().get();
}

void DeviceRoster::checkOnvifPresence()
{
    qDeleteAll(m_probes);
    m_probes.clear();
    for (DeviceIteminfo *item : qAsConst(m_listParam)) {
        if (item->FactoryType != DeviceKind::Onvif)
            continue;
        const bool found = std::any_of(
            m_onvifFound.cbegin(), m_onvifFound.cend(), [item](const std::unique_ptr<DEV_INFO_S> &record) {
                return record->ip == item->Address && record->mediaPort == item->Port &&
                       (record->servicePath.isEmpty() || record->servicePath == item->onvifServicePath());
            });
        if (found) {
            if (!item->loggedIn)
                item->login(true, QString());
            continue;
        }
        if (!item->loggedIn || hasOpenStream(item))
            continue;
        auto *socket = new QTcpSocket(this);
        socket->connectToHost(item->Address, item->Port, QIODevice::ReadWrite,
                              QAbstractSocket::AnyIPProtocol);
        m_probes.insert(item->ID, socket);
    }
    m_probePending = !m_probes.isEmpty();
    m_onvifFound.clear();
    m_onvifTimer.start(onvifSearchInterval());
}

void DeviceRoster::customEvent(QEvent *event)
{
    if (int(event->type()) != KxEventType::LanSearch)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    // Only the running search's results.
    if (!m_onvifSearch || result->request != m_onvifSearch->searchId())
        return;
    const QByteArray text = result->data ? QByteArray(result->data, result->length) : QByteArray();
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    if (object.isEmpty()) {
        // The end of the search.
        destroyDeviceSearch(&m_onvifSearch);
        onvifSearchDone = true;
        ++m_onvifRounds;
        emit sendTimeout();
        checkOnvifPresence();
        return;
    }
    auto record = std::make_unique<DEV_INFO_S>(DEV_INFO_S::fromSearchResult(text));
    record->analogChannelCount = object.value(QStringLiteral("analogy channel number")).toVariant().toInt();
    record->deviceKind = quint16(DeviceKind::Onvif);
    acceptFoundDevice(std::move(record));
}
