#include "device/kx_dev_param_wrap.h"

#include "app/model_app_config.h"
#include "device/alarm_cache.h"
#include "device/vendor_switch.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

namespace {

bool relayEdition()
{
    return Model_AppConfig::instance().editionFlag(EditionFlag::Relay);
}

QJsonObject toQt(const Json::Value &value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return QJsonDocument::fromJson(QByteArray::fromStdString(Json::writeString(writer, value))).object();
}

const char kAlarmTimeFormat[] = "MM-dd-yyyy HH:mm:ss";
constexpr int kVendorAlarmLifeSeconds = 35;

}  // namespace

KXDevParamWrap::KXDevParamWrap(QObject *parent) : QObject(parent)
{
    static const int dateTimeType = qRegisterMetaType<DateTime>("DateTime");
    Q_UNUSED(dateTimeType);
    m_vendorAlarmTimer.setInterval(1000);
    connect(&m_vendorAlarmTimer, &QTimer::timeout, this, &KXDevParamWrap::expireVendorAlarms);
}

KXDevParamWrap::~KXDevParamWrap() = default;

int KXDevParamWrap::loginInt(const char *key) const
{
    return m_loginResult.value(QLatin1String(key)).toInt(0);
}

// Capability words are bit sets: read unsigned, so a word with bit 31 set keeps its other bits.
quint32 KXDevParamWrap::loginWord(const char *key) const
{
    const QJsonValue v = m_loginResult.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (d >= 0 && d <= 4294967295.0)
        return quint32(d);
    if (d < 0 && d >= -2147483648.0)
        return quint32(qint32(d));
    return 0;
}

void KXDevParamWrap::init(DeviceType deviceType, const QJsonObject &loginResult, DeviceKind deviceKind)
{
    m_push.firstReport = true;
    m_push.deviceType = deviceType;
    m_alarmStates.clear();
    m_loginResult = loginResult;
    m_deviceKind = deviceKind;
    m_uiType = loginInt("UiType");
    m_productName = m_loginResult.value("ProductName").toString();
    {
        const int alarmInputs = loginInt("AlarmInNum");
        m_hasAlarmInputs = alarmInputs >= 1 && alarmInputs <= 16;
    }
    qDebug() << "KXDevParamWrap::init"
             << "m_DeviceNameType =" << m_productName << "channels:" << loginInt("ChannelNum");
    const int n = loginInt("ChannelNum");
    const int a = loginInt("AnalogChNum");
    const quint32 h = loginWord("HighType");
    const quint32 l = loginWord("LowType");
    if (h == 0x4B580305) {
        m_push.modelFlag = m_push.modelFlag || l == 0x07220100 || l == 0x07220200 || l == 0x071C0200;
        m_modelFlag4 = m_modelFlag4 || l == 0x02120900 || l == 0x03120101;
        m_pirBitModel = m_pirBitModel || l == 0x03120101;
        m_modelFlag3 = m_modelFlag3 || l == 0x00120105;
    }
    if (h == 0x4B58030A && l == 0x071E0100)
        m_push.modelFlag = true;
    const quint32 top = l >> 24;
    if (top >= 2 && top <= 5)
        m_modelFlag3 = true;
    m_push.channelNum = n;
    m_push.getAlarmChns = loginInt("GetAlarmChns") != 0;
    for (int i = 0; i < n; ++i) {
        if (i >= int(m_push.channels.size()))
            m_push.channels.emplace_back();
        if (deviceType == DeviceType::Ipc || (a != 0 && a == n))
            m_push.channels[size_t(i)].connectState = 2;
    }
    m_searchModeFlag = true;
    if (vendorCapabilities(deviceKind).loginWords) {
        if (m_loginResult.contains("PageControl")) {
            m_searchModeFlag = (loginWord("PageControl") & 0x800) != 0;
            if (m_searchModeFlag)
                Model_AppConfig::instance().searchModeFlag = true;
        }
        if (!deviceLoginMode())
            Model_AppConfig::instance().searchModeFlag = true;
    }
    if (vendorCapabilities(deviceKind).polledAlarms)
        m_vendorAlarmTimer.start();
}

bool KXDevParamWrap::controlBitBit2() const
{
    return !isIPC() || (loginWord("ControlBit") & (1u << 2));
}

bool KXDevParamWrap::controlBitBit28() const
{
    return loginWord("ControlBit") & (1u << 28);
}

bool KXDevParamWrap::supportsHttpUpgrade() const
{
    const bool yes = loginWord("ControlBit") & 0x2000000u;
    if (yes)
        qDebug() << "support http upgrade";
    return yes;
}

bool KXDevParamWrap::supportsFtpUpgrade() const
{
    const bool yes = loginInt("RemoteFtpUpgradeSupport") != 0 && loginInt("ISAdmin") != 0;
    if (yes)
        qDebug() << "support ftp upgrade";
    return yes;
}

bool KXDevParamWrap::controlBit2Bit1() const
{
    return !isIPC() && (loginWord("ControlBit2") & (1u << 1));
}

bool KXDevParamWrap::controlBit2Bit7() const
{
    return loginWord("ControlBit2") & (1u << 7);
}

bool KXDevParamWrap::pageControl2Bit3() const
{
    return loginWord("PageControl2") & (1u << 3);
}

bool KXDevParamWrap::pageControl2Flag() const
{
    const quint32 p = loginWord("PageControl2");
    const bool alternative = Model_AppConfig::instance().editionFlag(EditionFlag::PirBit) ||
                             (relayEdition() && deviceType() == DeviceType::Nvr && !m_pirBitModel);
    return alternative ? (p & 0x20u) : (p & 0x1000u);
}

bool KXDevParamWrap::firstControlWordBit(int bit) const
{
    const QJsonArray words = m_loginResult.value("ControlBitArray").toArray();
    if (words.isEmpty())
        return false;
    const qint64 first = words.at(0).toVariant().toLongLong();
    return (first >> bit) & 1;
}

bool KXDevParamWrap::bitOf(int kind, int bit) const
{
    static const char *const kKeys[] = {"ControlBit", "ControlBit2", "PageControl", "PageControl2"};
    if (bit < 0)
        return false;
    if (kind >= 0 && kind < 4)
        return bit < 32 && (loginWord(kKeys[kind]) >> bit) & 1u;
    if (kind != 4)
        return false;
    const QJsonValue v = m_loginResult.value("ControlBitArray");
    if (!v.isArray())
        return false;
    const QJsonArray words = v.toArray();
    const int index = bit / 32;
    const quint32 word = index < words.size() ? quint32(words.at(index).toVariant().toULongLong()) : 0;
    return (word >> (bit % 32)) & 1u;
}

bool KXDevParamWrap::userSetRightBit9() const
{
    // Devices of other makers say nothing of what their account may do: their login information
    // has no right words, and a missing word is no refusal.
    if (!vendorCapabilities(m_deviceKind).accountRights)
        return true;
    return loginWord("UserSetRight") & (1u << 9);
}

bool KXDevParamWrap::remoteLogSearchAllowed() const
{
    // The login result carries the device's flag byte as a number.
    const QJsonValue flag = m_loginResult.value("RemoteSearchLogFlag");
    const bool offered = flag.isBool() ? flag.toBool() : flag.toDouble() != 0;
    return offered && (loginWord("UserSetRight") & (1u << 4));
}

bool KXDevParamWrap::dualtalkShowTag() const
{
    return loginInt("DualtalkShowTag") != 0;
}

bool KXDevParamWrap::isPtzShown() const
{
    return !m_loginResult.value("PtzHiddenFlag").toBool();
}

int KXDevParamWrap::supportsAutoFocus() const
{
    return m_loginResult.value("autoFocus").toObject().value("PTZVersion").toInt(0);
}

bool KXDevParamWrap::anyChannelHasAlarmIn() const
{
    if (loginInt("AlarmInNum") != 0)
        return true;
    for (int c = qMax(0, loginInt("AnalogChNum")); c < channelCount(); ++c) {
        if (m_push.channels[size_t(c)].abilities & 0x200u)
            return true;
    }
    return false;
}

int KXDevParamWrap::modelType() const
{
    if (deviceType() != DeviceType::HybridDvr || !relayEdition())
        return 0;
    const quint32 h = loginWord("HighType");
    const quint32 l = loginWord("LowType");
    if (h == 0x4B580609 && (l == 0x00140700 || l == 0x00110900 || l == 0x00140500))
        return 0;
    if (h == 0x4B580605 && (l == 0x00120900 || l == 0x00140500 || l == 0x00110700))
        return 0;
    return 1;
}

bool KXDevParamWrap::previewChannelCount(int *count) const
{
    const quint64 devType = quint64(m_loginResult.value("DevType").toVariant().toLongLong());
    const quint32 high = quint32(devType >> 32);
    const quint32 low = quint32(devType);
    if (relayEdition() &&
        ((high == 0x4B580609 && low == 0x00140500) || (high == 0x4B580306 && low == 0x000E0301))) {
        *count = 8;
        return true;
    }
    if (loginInt("PreviewNum") != 0) {
        *count = loginInt("PreviewNum");
        return true;
    }
    *count = loginInt("ChannelNum");
    return false;
}

// ---- per-channel queries ----------------------------------------------------------------------------

const ChannelStatusRecord *KXDevParamWrap::channelRecord(int ch) const
{
    return ch >= 0 && ch < channelCount() ? &m_push.channels[size_t(ch)] : nullptr;
}

int KXDevParamWrap::channelOnlineState(int ch) const
{
    const ChannelStatusRecord *r = channelRecord(ch);
    return r ? r->connectState : -1;
}

int KXDevParamWrap::channelStatus(int ch) const
{
    const ChannelStatusRecord *r = channelRecord(ch);
    return r ? int8_t(r->recState) : -1;
}

bool KXDevParamWrap::channelHasState(int ch, int code) const
{
    const ChannelStatusRecord *r = channelRecord(ch);
    if (!r)
        return false;
    switch (code) {
        case 191:
            return r->motionAlarm == 1;
        case 192:
            return r->ioAlarm == 1;
        case 187:
            return r->pirAlarm == 1;
        case 213:
            return r->hddState == 1;
        case 194:
            return r->intelligentAlarm == 1;
        default:
            return false;
    }
}

bool KXDevParamWrap::isWirelessChannel(int ch) const
{
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && r->wirelessType == 1;
}

bool KXDevParamWrap::channelHasAlarmIn(int ch) const
{
    if (quint32(ch) < quint32(loginInt("AlarmInNum")))
        return true;
    const ChannelStatusRecord *r = channelRecord(ch);
    return ch >= loginInt("AnalogChNum") && r && (r->abilities & 0x200u);
}

bool KXDevParamWrap::channelAlarmBit16(int ch) const
{
    if (quint32(ch) < quint32(loginInt("AlarmInNum")))
        return true;
    const ChannelStatusRecord *r = channelRecord(ch);
    return ch >= loginInt("AnalogChNum") && r && (r->abilities & 0x10000u);
}

bool KXDevParamWrap::digital(int ch) const
{
    const int n = loginInt("ChannelNum");
    const int a = loginInt("AnalogChNum");
    if (ch < a)
        return false;
    return !(deviceType() != DeviceType::Nvr && deviceType() != DeviceType::Ipc && n == a);
}

bool KXDevParamWrap::isDigitalChannel(int ch) const
{
    return digital(ch);
}

bool KXDevParamWrap::channelAutoConnect(int ch) const
{
    if (isIPC())
        return true;
    const ChannelStatusRecord *r = channelRecord(ch);
    if (!r)
        return false;
    if (r->abilities & 0x2000000u)
        return r->chnMode != 0;
    return !m_modelFlag3;
}

bool KXDevParamWrap::channelSupportsTalk(int ch) const
{
    if (isIPC())
        return dualtalkShowTag();
    if (ch >= loginInt("AnalogChNum")) {
        const ChannelStatusRecord *r = channelRecord(ch);
        return r && (r->abilities & (0x10000000u | 0x20000000u));
    }
    return loginInt("TalkMode") == 4 && ch < loginInt("AudioNum");
}

QString KXDevParamWrap::talkModeName(int ch, int *mode) const
{
    int m = loginInt("TalkMode");
    QString text;
    if (m == 0 || m == 3) {
        text = "old mode";
    } else if (m == 4) {
        text = "analogue audio";
    } else if (isIPC()) {
        if (mode)
            *mode = m;
        return m == 1 ? "half duplex" : "full duplex";
    }
    const ChannelStatusRecord *r = channelRecord(ch);
    if (ch >= loginInt("AnalogChNum") && r && (r->abilities & 0x10000000u)) {
        m = 1;
        text = "half duplex";
    }
    if (mode)
        *mode = m;
    return text;
}

bool KXDevParamWrap::isFishEyeChannel(int ch) const
{
    if (isIPC())
        return m_loginResult.value("FishEye").toObject().value("isFishEye").toInt(0) != 0;
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && (r->abilities & (1u << 19));
}

bool KXDevParamWrap::channelPtzAllowed(int ch) const
{
    if (isIPC())
        return !(loginWord("PageControl2") & (1u << 6));
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && digital(ch) && (r->abilities & (1u << 2));
}

bool KXDevParamWrap::channelPtzShown(int ch) const
{
    if (isIPC())
        return isPtzShown();
    // A recorder of another maker reports no channel ability words: its adapter takes the PTZ
    // commands and the camera answers those it cannot follow.
    if (!vendorCapabilities(m_deviceKind).loginWords)
        return ch >= 0 && ch < channelCount();
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && (r->abilities & (1u << 10));
}

bool KXDevParamWrap::channelStateFlag(int ch) const
{
    const ChannelStatusRecord *r = channelRecord(ch);
    return !isIPC() && r && (r->abilitiesArr[0] & (1u << 13));
}

bool KXDevParamWrap::channelFlagBit1(int ch) const
{
    if (isIPC())
        return true;
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && (r->abilities & (1u << 1));
}

bool KXDevParamWrap::pageControl2ChannelBit26(int ch) const
{
    if (isIPC())
        return loginWord("PageControl2") & (1u << 27);
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && (r->abilities & (1u << 26));
}

bool KXDevParamWrap::pageControl2ChannelBit27(int ch) const
{
    if (isIPC())
        return loginWord("PageControl2") & (1u << 28);
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && (r->abilities & (1u << 27));
}

bool KXDevParamWrap::channelIsKind31(int ch) const
{
    const ChannelStatusRecord *r = channelRecord(ch);
    return r && r->typeCode == 31;
}

// ---- pushed messages ---------------------------------------------------------------------------------

void KXDevParamWrap::inputStrcut(int code, const char *data, int length)
{
    decodePushRecord(m_push, *this, code, reinterpret_cast<const uint8_t *>(data), size_t(qMax(length, 0)));
}

void KXDevParamWrap::inputChannelStatus(const char *jsonText)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(jsonText ? jsonText : ""));
    if (doc.isArray()) {
        const QJsonArray items = doc.array();
        const int n = qMin(items.size(), channelCount());
        for (int i = 0; i < n; ++i)
            m_push.channels[size_t(i)].connectState =
                items.at(i).toObject().value("online").toBool() ? 2 : -1;
    }
    emit updateChState(-1, 0);
}

// A device that reports the alarm states of every channel at once (a Dahua recorder): each flag
// that changed since the last report starts or ends that channel's alarm.
void KXDevParamWrap::inputAlarmStates(const QJsonArray &channels)
{
    static const struct {
        const char *key;
        int code;
    } kFlags[] = {{"motion", 191}, {"io", 192}, {"video loss", 189}, {"pir", 187}};
    const QDateTime now = QDateTime::currentDateTime();
    const int n = qMin(channels.size(), channelCount());
    for (int channel = 0; channel < n; ++channel) {
        const QJsonObject o = channels.at(channel).toObject();
        QHash<int, int> &states = m_alarmStates[channel];
        for (const auto &flag : kFlags) {
            const int state = o.value(QLatin1String(flag.key)).toInt() != 0 ? 1 : 0;
            if (states.value(flag.code, 0) == state)
                continue;
            states.insert(flag.code, state);
            VendorAlarmEntry entry;
            entry.code = flag.code;
            entry.state = state;
            entry.alarmTime = now;
            entry.lastSeen = now;
            emitVendorAlarm(channel, entry);
        }
    }
}

void KXDevParamWrap::inputVendorAlarm(const QString &name, const char *jsonText)
{
    if (name == QLatin1String("KXSDKAlarmStatus")) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(jsonText ? jsonText : ""));
        if (doc.isArray())
            inputAlarmStates(doc.array());
        return;
    }
    static const QMap<QString, int> kCodes = {
        {"MsgMotionAlarm", 191}, {"MsgIOAlarm", 192}, {"MsgVLossAlarm", 189}, {"MsgVideoHideAlarm", 207}};
    const int code = kCodes.value(name, 0);
    if (!code)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(jsonText ? jsonText : ""));
    if (!doc.isArray())
        return;
    for (const QJsonValue &item : doc.array()) {
        const QJsonObject o = item.toObject();
        VendorAlarmEntry entry;
        entry.code = code;
        entry.state = o.value("Status").toInt();
        entry.alarmTime = QDateTime::fromString(o.value("AlarmTime").toString(), kAlarmTimeFormat);
        entry.lastSeen = QDateTime::currentDateTime();
        const int channel = o.value("Channel").toInt();
        if (!m_vendorAlarms.contains(channel)) {
            qDebug() << "000onvif time:" << o.value("AlarmTime").toString();
            emitVendorAlarm(channel, entry);
        }
        m_vendorAlarms.insert(channel, entry);
    }
}

void KXDevParamWrap::expireVendorAlarms()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (auto it = m_vendorAlarms.begin(); it != m_vendorAlarms.end();) {
        const qint64 age = it->lastSeen.secsTo(now);
        if (age <= kVendorAlarmLifeSeconds) {
            ++it;
            continue;
        }
        VendorAlarmEntry entry = it.value();
        entry.state = 0;
        entry.alarmTime = entry.alarmTime.addSecs(age);
        qDebug() << "111onvif time:" << entry.alarmTime.toString("yyyy-MM-dd hh:mm:ss");
        const int channel = it.key();
        it = m_vendorAlarms.erase(it);
        emitVendorAlarm(channel, entry);
    }
}

void KXDevParamWrap::emitVendorAlarm(int channel, const VendorAlarmEntry &entry)
{
    const DateTime time = packAlarmTime(entry.alarmTime);
    emit updatePreviewAlarmPic(qulonglong(channel), entry.code, entry.state, time);
    if (channel >= 0 && channel < channelCount()) {
        if (entry.code == DevAlarmCode::VideoLoss && !m_push.modelFlag)
            m_push.channels[size_t(channel)].videoLoss = uint8_t(entry.state);
        emit updateChAlaram(qulonglong(channel), entry.code, entry.state, time);
    }
}

void KXDevParamWrap::channelStateChanged(int channel, int type)
{
    emit updateChState(channel, type);
}

void KXDevParamWrap::channelAlarm(uint64_t channel, int type, int state, const DateTime &time, bool preview)
{
    if (preview)
        emit updatePreviewAlarmPic(channel, type, state, time);
    else
        emit updateChAlaram(channel, type, state, time);
}

void KXDevParamWrap::recordJson(int code, const Json::Value &value)
{
    QJsonObject o = toQt(value);
    switch (code) {
        case 113:
            emit updateLoginForbidIP(o);
            break;
        case 203:
            qDebug() << "ftp upgrade UpgradeProcess:" << o.value("UpgradeProcess").toInt()
                     << "UpgradeStatus:" << o.value("UpgradeStatus").toInt();
            emit updateUpgradeStatus(o);
            break;
        case 213:
            emit updateHddStatus(o);
            break;
        case 252:
            emit updateFishEyeIpcStatus(o);
            break;
        case 253:
            emit updatePTZIpcStat(o);
            break;
        case 257:
            emit GroupParamChanged(o);
            break;
        case 258:
            emit updateFloodLight(o);
            break;
        case 275:
            emit updateClientAutoLogoutTime(o);
            break;
        case 615:
            emit httpUgradeInfo(o);
            break;
        case 616:
            emit updateDevLastRecord(o);
            break;
        default:
            break;
    }
}

void KXDevParamWrap::hddAlarm(int type, int state, const DateTime &time)
{
    emit updateHddAlarm(type, state, time);
}

void KXDevParamWrap::jsonAlarm(const char *data, int length)
{
    emit updateJsonAlarmData(const_cast<char *>(data), length);
}

void KXDevParamWrap::videoLoss(bool lost, int channel)
{
    emit videoLossReq(lost, channel);
}

void KXDevParamWrap::queryDeviceStatus()
{
    emit queryDevStatus();
}

void KXDevParamWrap::hddSignal(int state)
{
    emit hddAlaramSig(state);
}
