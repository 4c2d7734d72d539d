#include "device/device_iteminfo.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_web_api.h"
#include "app/user_notices.h"
#include "device/channel_holders.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/device_prompts.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "device/reconnect_pacer.h"
#include "device/vendor_switch.h"
#include "vendors/vendor_api.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <json/json.h>

namespace {

// Status text -> login state.
const QMap<QString, int> &statusStates()
{
    static const QMap<QString, int> states = {{"connecting", 0},
                                              {"success", 1},
                                              {"close", 2},
                                              {"unknown error", 3},
                                              {"user logined", 4},
                                              {"user or password error", 5},
                                              {"user no right", 6},
                                              {"ip filter", 7},
                                              {"max user", 8},
                                              {"user disabled", 9},
                                              {"force change password", 10},
                                              {"force close brower", 11},
                                              {"forbidden ip", 12},
                                              {"p2p mode", 13},
                                              {"relay mode", 14},
                                              {kClearPasswordRefusedStatus, 15}};
    return states;
}

// Login state -> text id of its user text.
const Text::Id kStateTextIds[] = {Text::Connecting,
                                  Text::Online,
                                  Text::Disconnected,
                                  Text::UnknownError_63,
                                  Text::ThisUserIsAlreadyLoggedIn_301,
                                  Text::WrongUserNameOrPassword,
                                  Text::ThisUserMayNotLogIn,
                                  Text::AddressFilteredByTheDevice,
                                  Text::TheDeviceHasTheMostUsers,
                                  Text::ThisUserIsDisabled_304,
                                  Text::TheDeviceAsksForANew_95,
                                  Text::CloseTheDevicesWebPageAnd,
                                  Text::TooManyFailedLogins1Try,
                                  Text::ConnectedThroughP2P,
                                  Text::RelayConnection,
                                  Text::TheDeviceAsksForThePassword};

// The host of the P2P identifier service that a device without own address is reached through.
const char kDefaultDdnsServer[] = "p2p.kx-devices.net";

constexpr int kLockTickMs = 1000;
constexpr int kReconnectLongestTimes = 20;

// The type a device of another maker shows in the device list: the text its login information
// gives, else the name of its device type (3 NVR, 4 IPC, 6 hybrid DVR, 0 DVR). Our own devices
// name their model in the device information page instead.
QString vendorTypeText(const QJsonObject &loginInfo, DeviceType deviceType)
{
    const QString text = loginInfo.value(QStringLiteral("device type")).toString().trimmed();
    if (!text.isEmpty())
        return text;
    switch (deviceType) {
        case DeviceType::Dvr:
            return QStringLiteral("DVR");
        case DeviceType::Nvr:
            return QStringLiteral("NVR");
        case DeviceType::Ipc:
            return QStringLiteral("IPC");
        case DeviceType::HybridDvr:
            return QStringLiteral("HYDVR");
        default:
            return QString();
    }
}

bool edition(EditionFlag flag)
{
    return Model_AppConfig::instance().editionFlag(flag);
}

// "192.168.001.010" -> "192.168.1.10": each part read as a decimal number (not a number: 0).
QString normalisedAddress(const QString &address)
{
    QStringList parts = address.split('.');
    for (QString &part : parts)
        part = QString::number(part.toInt());
    return parts.join('.');
}

}  // namespace

const QStringList &DeviceIteminfo::p2pTypeNames()
{
    static const QStringList names = {"ip",   "id",      "tutk",     "taspo",   "vv",
                                      "kxvv", "golvind", "dovik jz", "besnoga", "VZJ"};
    return names;
}

const QStringList &DeviceIteminfo::oemTypeNames()
{
    static const QStringList names = {"default", "qxw",        "jyq",     "plomvarn",
                                      "nuvesk",  "zirpa cctv", "galvoru", "vusko"};
    return names;
}

DeviceIteminfo::DeviceIteminfo(bool connect, QObject *parent) : QObject(parent), m_connectWanted(connect)
{
    static const bool registered = [] {
        qRegisterMetaType<QJsonObject>("QJsonObject");
        qRegisterMetaType<DateTime>("DateTime");
        return true;
    }();
    Q_UNUSED(registered);
    ddnsServerAddress = kDefaultDdnsServer;
    if (edition(EditionFlag::OemPreset6))
        oemTypeIndex = 6;
    if (edition(EditionFlag::OemPreset7))
        oemTypeIndex = 7;
}

DeviceIteminfo::~DeviceIteminfo()
{
    stopDevLockTimedown();
    cancelReconnect();
    if (kxDevWrap *relay = kxDevWrap::existing())
        relay->removeReceiver(this);
    // Nothing the device layer still runs for the item may outlive it.
    if (m_device)
        logout();
    emit DeviceItemSignals::instance()->itemDestroyed(this);
}

DeviceItemSignals *DeviceItemSignals::instance()
{
    static DeviceItemSignals *shared = new DeviceItemSignals;
    return shared;
}

KXDevParamWrap *DeviceIteminfo::capabilities() const
{
    // Making the record on first use changes no state a caller sees: it is what the item would have
    // made when it was constructed.
    if (!m_capabilities && m_connectWanted)
        const_cast<DeviceIteminfo *>(this)->CreateConnection();
    return m_capabilities;
}

void DeviceIteminfo::whenCapabilitiesMade(QObject *context, std::function<void(KXDevParamWrap *)> link)
{
    if (!context || !link)
        return;
    if (m_capabilities)
        link(m_capabilities);
    else
        m_capabilityLinks.append(qMakePair(QPointer<QObject>(context), std::move(link)));
}

void DeviceIteminfo::dropCapabilityLinks(QObject *context)
{
    for (int i = m_capabilityLinks.size() - 1; i >= 0; --i) {
        if (!m_capabilityLinks.at(i).first || m_capabilityLinks.at(i).first == context)
            m_capabilityLinks.removeAt(i);
    }
}

void DeviceIteminfo::CreateConnection()
{
    m_connectWanted = true;
    if (m_waitTimer)
        return;
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &DeviceIteminfo::stopWaitForDialg);
    m_capabilities = new KXDevParamWrap(this);
    connect(m_capabilities, &KXDevParamWrap::updateChState, this, [this](int ch, int type) {
        if (deviceLoginMode())
            updateChannelStates(ch, type != 0, true);
        else
            updateChannelStates(ch, true, true);
    });
    connect(m_capabilities, &KXDevParamWrap::updateChAlaram, this, &DeviceIteminfo::addChAlaram);
    connect(m_capabilities, &KXDevParamWrap::updateHddStatus, this, &DeviceIteminfo::addHddAlarm);
    connect(m_capabilities, &KXDevParamWrap::hddAlaramSig, this, &DeviceIteminfo::showHddNotice);
    connect(
        m_capabilities, &KXDevParamWrap::httpUgradeInfo, m_capabilities,
        [this](QJsonObject &info) { showHttpUpgradePrompt(info); }, Qt::DirectConnection);
    connect(m_capabilities, &KXDevParamWrap::updateUpgradeStatus, this, &DeviceIteminfo::updateProcessBar);
    connect(m_capabilities, &KXDevParamWrap::queryDevStatus, this, &DeviceIteminfo::queryDevStatusReq);
    connect(m_capabilities, &KXDevParamWrap::updateFloodLight, this,
            &DeviceIteminfo::updateFloodLightBtnStatus);
    connect(m_capabilities, &KXDevParamWrap::updateLoginForbidIP, this,
            &DeviceIteminfo::updateDevLoginStatus);
    connect(m_capabilities, &KXDevParamWrap::GroupParamChanged, this, &DeviceIteminfo::updateGroupParamReq);
    if (!deviceLoginMode())
        connect(this, &DeviceIteminfo::FtpUpgradeData, this, &DeviceIteminfo::recvFtpUpgradeInfo);
    connect(this, &DeviceIteminfo::supportFaceAlarm, this, [] {
        if (DevicePrompts *prompts = devicePrompts())
            prompts->faceAlarmSupported();
    });
    emit DeviceItemSignals::instance()->capabilitiesMade(this, m_capabilities);
    const auto links = std::move(m_capabilityLinks);
    m_capabilityLinks.clear();
    for (const auto &link : links) {
        if (link.first)
            link.second(m_capabilities);
    }
}

QByteArray DeviceIteminfo::loginJson(const QString &overrideId) const
{
    Json::Value v(Json::objectValue);
    v["oem type"] = oemTypeIndex >= 0 && oemTypeIndex < oemTypeNames().size()
                        ? oemTypeNames().at(oemTypeIndex).toStdString()
                        : std::string("default");
    v["user"] = User.toStdString();
    v["password"] = Password.toStdString();
    QString target = Address;
    if (LoginType != 0) {
        target = overrideId.isEmpty() ? P2PID : overrideId;
    } else if (Address.contains('.')) {
        const QString normalised = normalisedAddress(Address);
        if (!normalised.isEmpty())
            target = normalised;
    }
    v["ip or id"] = target.toStdString();
    v["media port"] = int(Port);
    if (FactoryType == DeviceKind::Onvif && LoginType == 0 && DeviceID.startsWith(QLatin1Char('/')))
        v["device service path"] = DeviceID.toStdString();
    v["p2p type"] = LoginType >= 0 && LoginType < p2pTypeNames().size()
                        ? p2pTypeNames().at(LoginType).toStdString()
                        : std::string("ip");
    v["ddns id server addr"] = ddnsServerAddress.toStdString();
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return QByteArray::fromStdString(Json::writeString(writer, v)) + '\n';
}

QString DeviceIteminfo::onvifServicePath() const
{
    return FactoryType == DeviceKind::Onvif && DeviceID.startsWith(QLatin1Char('/'))
               ? DeviceID
               : QStringLiteral("/onvif/device_service");
}

void DeviceIteminfo::login(bool queryInfo, const QString &overrideId)
{
    if (m_connectWanted && !m_waitTimer)
        CreateConnection();
    if (loggedIn || IsVirtualDevice || m_device)
        return;
    queryInfoOnLogin = queryInfo;
    const QByteArray json = loginJson(overrideId);
    m_device = createDevice(FactoryType);
    DeviceRequest request{this, this, json.constData()};
    m_device->login(request);
}

void DeviceIteminfo::logout()
{
    cancelReconnect();
    // A logout of the owner's (an edit, a deletion, the end) starts the next connection afresh.
    if (!m_reconnecting)
        m_reconnectTries = 0;
    relayMode = 0;
    if (edition(EditionFlag::Relay) && m_capabilities && m_capabilities->productName() != "T607K3")
        emit setRelayModeStream(false);
    qDebug() << "DeviceIteminfo::logout"
             << "out forwarding mode";
    if (m_device && upgradeSession) {
        m_device->releaseRemoteTest(upgradeSession);
        upgradeSession = 0;
    }
    if (m_device && faceAlarmSession) {
        m_device->stopFaceAlarmReport(faceAlarmSession);
        faceAlarmSession = 0;
    }
    // Channel page queries still out are answered to nobody.
    m_channelPageUses.clear();
    if (m_device && faceParamSession) {
        m_device->stopFaceRemoteParam(faceParamSession);
        faceParamSession = 0;
    }
    if (m_device) {
        for (uint32_t request : qAsConst(m_asyncRequests))
            m_device->asyncStopParamJson(request);
    }
    m_asyncRequests.clear();
    m_pushSubscribeRequest = 0;
    m_mobileDevRequest = 0;
    pendingPushSubscription = QJsonObject();
    channelState = 1;
    // Without its device object the item is not logged in; a later login must not be refused. What
    // the logged-in device reported goes with it: the item reads as closed until a new login answers
    // (a failed login that logs out keeps the state it failed with), no talk runs on it, and no lost
    // connection is pending.
    loggedIn = false;
    if (loginState == Success)
        loginState = Closed;
    talkSession = 0;
    // A retry's logout keeps the count of "close" reports: a device that never answers reports one
    // per try, and its third one shows it as disconnected.
    if (!m_reconnecting)
        closeCount = 0;
    m_connectionLost = false;
    emit DevLogout(qulonglong(ID), -1);
    if (IsVirtualDevice)
        return;
    if (m_webApi)
        m_webApi->stopSession();
    if (m_device) {
        destroyDevice(&m_device);
        qDebug() << "logout dev:" << Name << "ID:" << ID;
    }
    updateChannelStates(-1, false, false);
}

bool DeviceIteminfo::isInUse() const
{
    bool open = false;
    if (m_device)
        m_device->hasStreamSession(open);
    return open || channelholders::anyHolds(ID);
}

// A page may hold the device's channels with no session open (the hidden live page): the news goes
// out whether the device has sessions or not.
void DeviceIteminfo::releaseSessions(int channel, const bool &announce)
{
    if (announce)
        emit DevLogout(qulonglong(ID), channel);
    if (!m_device)
        return;
    bool flag = announce;
    m_device->hasStreamSession(flag);
}

void DeviceIteminfo::resetConnection()
{
    if (m_device)
        m_device->resetConnection();
}

QString DeviceIteminfo::loginStateText() const
{
    if (loginState == Success && streamPasswordRefused)
        return textById(Text::TheDeviceAsksForThePassword);
    if (loginState < 0 || loginState >= int(sizeof kStateTextIds / sizeof kStateTextIds[0]))
        return textById(Text::Connecting);
    if (loginState == ForbiddenIp)
        return textById(Text::TooManyFailedLogins1Try).arg(loginLimitCount, lockSecondsLeft);
    return textById(kStateTextIds[loginState]);
}

void DeviceIteminfo::setStreamPasswordRefused(bool refused)
{
    if (streamPasswordRefused == refused)
        return;
    streamPasswordRefused = refused;
    emit DeviceItemSignals::instance()->streamStatusChanged(this);
}

void DeviceIteminfo::startDevLockTimedown()
{
    if (!m_lockTimer) {
        m_lockTimer = new QTimer(this);
        connect(m_lockTimer, &QTimer::timeout, this, &DeviceIteminfo::lockTick);
    }
    m_lockTimer->start(kLockTickMs);
}

void DeviceIteminfo::stopDevLockTimedown()
{
    if (m_lockTimer && m_lockTimer->isActive()) {
        m_lockTimer->stop();
        qDebug() << "DeviceIteminfo::stopDevLockTimedown"
                 << "----:"
                 << "stop";
    }
}

void DeviceIteminfo::lockTick()
{
    const int left = lockSecondsLeft.toInt();
    if (left <= 0) {
        m_lockTimer->stop();
        return;
    }
    lockSecondsLeft = QString::number(left - 1);
}

void DeviceIteminfo::updateDevLoginStatus(QJsonObject obj)
{
    const int times = obj.value("times").toInt();
    if (times <= 0)
        return;
    loginLimitCount = QString::number(obj.value("loginlimitcount").toInt());
    lockSecondsLeft = QString::number(times);
    startDevLockTimedown();
    QCoreApplication::postEvent(
        this, new QDevDataEvent(KxEventType::DeviceLogin, "{\n\t\"status\" : \"forbidden ip\"\n}",
                                static_cast<void *>(this)));
}

// The status is the value of the first text member of the status JSON.
void DeviceIteminfo::handleStatus(const QByteArray &text)
{
    // The "status" member; a remote login's answer puts its "info" object first, so the first string
    // of the text is not always the status. A text that is no JSON object keeps the old reading.
    const QJsonObject answer = QJsonDocument::fromJson(text).object();
    const QList<QByteArray> sections = text.split('"');
    QString status = answer.value("status").toString();
    if (!answer.contains("status"))
        status = sections.size() > 3 ? QString::fromUtf8(sections.at(3)) : QString();
    if (edition(EditionFlag::Relay) && status != "connecting" && status != "close" &&
        status != "unknown error")
        qDebug() << "DeviceIteminfo: the other device-login item is no longer needed";
    if (status == "success") {
        handleSuccess();
        return;
    }
    if (status == "close") {
        scheduleReconnect();
        if (wasOnline && loggedIn) {
            const QByteArray text("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n");
            emit deviceJsonAlarm(this, text);
            emit DeviceItemSignals::instance()->deviceJsonAlarm(this, text);
        }
        if (++closeCount < 3)
            return;
        closeCount = 0;
    } else if (status != "connecting") {
        closeCount = 0;
    }
    handleFailure(status);
}

// A lost connection is tried again while the device object stays: our SDK reports one "close" and
// then waits, so the item logs in anew until the device answers. The first retry comes after 3 s;
// a device that still does not answer waits twice as long each time, up to a minute, so that a site
// with thousands of devices out of reach does not spend the GUI thread on logins that fail (each one
// a device object made and a connection started). The retries of all items go through one pacer.
void DeviceIteminfo::scheduleReconnect()
{
    m_connectionLost = true;
    const qint64 first = qMax(1, ReconnectPacer::firstWaitMs());
    const int delay = int(qMin<qint64>(first << qMin(m_reconnectTries, 16), first * kReconnectLongestTimes));
    ReconnectPacer *pacer = ReconnectPacer::instance();
    if (pacer && pacer->thread() == thread()) {
        pacer->schedule(this, delay, [this] { reconnect(); });
        return;
    }
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setSingleShot(true);
        connect(m_reconnectTimer, &QTimer::timeout, this, &DeviceIteminfo::reconnect);
    }
    if (!m_reconnectTimer->isActive())
        m_reconnectTimer->start(delay);
}

void DeviceIteminfo::reconnect()
{
    if (!m_device || !m_connectionLost)
        return;
    ++m_reconnectTries;
    m_reconnecting = true;
    logout();
    m_reconnecting = false;
    loggedIn = false;
    login(false);
}

void DeviceIteminfo::cancelReconnect()
{
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    if (ReconnectPacer *pacer = ReconnectPacer::existing())
        pacer->cancel(this);
}

void DeviceIteminfo::handleSuccess()
{
    m_connectionLost = false;
    m_reconnectTries = 0;
    closeCount = 0;
    m_device->getDeviceInfoJson(loginInfo);
    int count = 0;
    int analog = 0;
    m_device->getDeviceInfoFlags(count, analog);
    deviceType = DeviceType(m_device->getDeviceType());
    if (m_capabilities)
        m_capabilities->init(deviceType, loginInfo, FactoryType);
    const bool defaultPassword = (Password == "47194719" && edition(EditionFlag::Relay)) ||
                                 (Password.isEmpty() && (edition(EditionFlag::CaptionHidingA) ||
                                                         edition(EditionFlag::CaptionHidingB)));
    if (deviceLoginMode() && loginInfo.value("ISAdmin").toInt() != 0 && defaultPassword) {
        emit devLoginCancel(m_device);
        loggedIn = false;
        return;
    }
    loginState = Success;
    loggedIn = true;
    wasOnline = true;
    failureReported = false;
    channelState = 0;
    if (m_capabilities)
        previewLimitFromDevice = m_capabilities->previewChannelCount(&previewLimit);
    bool changed = false;
    if (count == ChannelNum && analog == AnalogNum) {
        // The count is the stored one, but the list may lack channels (a device read from a device
        // list file, or one whose list was not restored): the channels come before the device's
        // information is asked for.
        if (channels.size() != count)
            rebuildChannels(count, analog);
        queryDevInfo(changed);
    } else {
        changed = true;
        rebuildChannels(count, analog);
        queryDevInfo(changed);
    }
    if (!vendorCapabilities(FactoryType).loginWords) {
        const QString type = vendorTypeText(loginInfo, deviceType);
        if (!type.isEmpty() && type != EquipmentType) {
            EquipmentType = type;
            changed = true;
        }
    }
    emit updateChannelNumAndDevType(this, changed);
    if (!deviceLoginMode() && m_capabilities) {
        SupportFaceOP = m_capabilities->controlBitArrayBit7();
        if (m_capabilities->controlBitArrayBit6()) {
            faceAlarmSession = m_device->startFaceAlarmReport(this);
            emit supportFaceAlarm();
        }
    }
    updateChannelStates(-1, false, true);
    lastLoginTime = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    streamPasswordRefused = false;
    emit sendConnectStatus(Success, false, LoginType);
    emit webConnectstatus(Success);
    // The device's web API: one client for the item's whole life, and its device information after
    // every login (device-login mode has no use for it).
    if (!m_webApi) {
        m_webApi = new httpObj(this, this);
        connect(m_webApi, &httpObj::HttpResp, this, &DeviceIteminfo::sendHttpObjsig);
        connect(m_webApi, &httpObj::HttpResp, this, &DeviceIteminfo::recHttpResp);
    }
    if (!deviceLoginMode())
        m_webApi->postJson(QStringLiteral("/API/Login/DeviceInfo/Get"), QJsonObject(), 0);
}

void DeviceIteminfo::handleFailure(const QString &status)
{
    loginState = statusStates().value(status, loginState);
    if (status == "relay mode") {
        relayMode = 1;
        if (edition(EditionFlag::Relay) && m_capabilities && m_capabilities->productName() != "T607K3") {
            emit setRelayModeStream(true);
            usernotice::show(textById(Text::TheDeviceWorksThroughARelay), NoticeKind::Warning);
        }
        qDebug() << "DeviceIteminfo::customEvent"
                 << "in forwarding mode";
    } else if (status == "connecting") {
        qDebug() << "DeviceIteminfo::customEvent"
                 << "Connecting";
    }
    channelState = 2;
    static const QList<int> kEndingStates = {5, 6, 8, 9, 11, 12, 15};
    if (!deviceLoginMode() && kEndingStates.contains(loginState))
        logout();
    if (!failureReported)
        updateChannelStates(-1, false, false);
    loggedIn = false;
    failureReported = true;
    emit sendConnectStatus(loginState, wasOnline, LoginType);
    emit webConnectstatus(loginState);
    if (deviceLoginMode() && wasOnline) {
        static const QMap<int, Text::Id> kNotices = {
            {2, Text::TheConnectionToTheDeviceWas}, {5, Text::WrongUserNameOrPassword_495},
            {6, Text::ThisUserMayNotLogIn_496},     {8, Text::TheDeviceHasTheMostUsers_497},
            {9, Text::ThisUserIsDisabled_498},      {12, Text::TooManyFailedLoginsTheDevice},
            {15, Text::TheDeviceAsksForThePassword}};
        if (kNotices.contains(loginState))
            usernotice::showState(textById(kNotices.value(loginState)), false, false);
    }
}

// ---- device list order ---------------------------------------------------------------------------------

int &deviceSortColumn()
{
    static int column = 2;
    return column;
}

bool compareIpAddresses(const QString &a, const QString &b, bool ascending, int depth)
{
    const int x = a.section('.', depth, depth).toInt();
    const int y = b.section('.', depth, depth).toInt();
    if (x == y && depth < 3)
        return compareIpAddresses(a, b, ascending, depth + 1);
    return ascending ? y >= x : x >= y;
}

namespace {

// -1, 0, 1 by the sort column's key; names break ties of column 6.
int compareItems(const DeviceIteminfo *a, const DeviceIteminfo *b)
{
    switch (deviceSortColumn()) {
        case 3:
            if (a->Address == b->Address)
                return 0;
            return compareIpAddresses(a->Address, b->Address, true) ? -1 : 1;
        case 4:
            return QString::compare(a->EquipmentType, b->EquipmentType);
        case 5:
            return QString::compare(a->AgreementType, b->AgreementType);
        case 6:
            if (a->loggedIn != b->loggedIn)
                return a->loggedIn ? 1 : -1;
            return QString::compare(a->Name, b->Name);
        default:
            return QString::compare(a->Name, b->Name);
    }
}

}  // namespace

bool deviceItemLessThan(const DeviceIteminfo *a, const DeviceIteminfo *b)
{
    return compareItems(a, b) <= 0;
}

bool deviceItemGreaterThan(const DeviceIteminfo *a, const DeviceIteminfo *b)
{
    return compareItems(a, b) >= 0;
}
