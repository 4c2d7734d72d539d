// The device item's event dispatch, post-login queries, status polling, alarms routed on, the
// channel list and its names, the device account's rights and the asynchronous JSON messages.
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_alaram_event.h"
#include "device/events/q_data_base_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/upgrade_info.h"
#include "device/kx_dev_wrap.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QSettings>
#include <QThread>

namespace {

// Answers of the asynchronous JSON channel, posted to the item by its callbacks.
constexpr int kAsyncQueryAnswer = 1101;
// Separate from the query type because customEvent lets only this type close a waiting switch or
// subscription; a query answer with the same msgType would match no branch.
constexpr int kAsyncSetAnswer = 1102;
// Sent as the message number and the page argument, and compared with the page of the answer, so
// all these uses have to stay the same number.
constexpr int kChannelParamPage = 573;
// handleParamAnswer does not test for this page: whatever is not the channel page is read there as
// device information.
constexpr int kDeviceInfoPage = 502;

QString indented(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// The item named by an async callback's user pointer: its receiver id, so a late answer for an
// item that is gone is dropped instead of touching it.
// A set's answer carries the number of its request.
void postAsyncAnswer(int type, const char *answer, int32_t length, void *user, uint32_t request = 0)
{
    // A null user holds no receiver id, so there is nobody to post to.
    if (!user)
        return;
    // The value is not an address and must not be dereferenced; sendAsyncJson put the id from
    // KxReceivers::idOf into it.
    const ReceiverId item = ReceiverId(reinterpret_cast<uintptr_t>(user));
    // A negative length from the callback becomes 0, so the answer is treated as empty.
    auto *event = new QDevDataEvent(type, answer, qMax(length, 0), nullptr);
    event->request = request;
    KxReceivers::post(item, event);
}

}  // namespace

// The event type alone decides how the event is cast and who gets it. Alarms and the group table
// are dealt with first, since what follows treats the event as a QDevDataEvent.
void DeviceIteminfo::customEvent(QEvent *event)
{
    // Once the device is gone its late events are dropped here, before a handler can use m_device.
    if (!m_device)
        return;
    const int type = int(event->type());
    if (type == KxEventType::DeviceAlarm) {
        auto *alarm = static_cast<QAlaramEvent *>(event);
        // The capabilities take the alarm in before the signal goes out, so a directly connected
        // slot that asks them sees the new state.
        if (m_capabilities)
            m_capabilities->inputStrcut(alarm->code, alarm->data, alarm->length);
        emit AlarmRptSgl(quint16(alarm->code), alarm->data, alarm->length);
        return;
    }
    if (type == KxEventType::GroupChannelTable)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    // Null data becomes an empty array; the JSON handlers then see unparsable text instead of a
    // null pointer.
    const QByteArray text = e->data ? QByteArray(e->data, e->length) : QByteArray();
    switch (type) {
        case KxEventType::DeviceLogin:
            handleStatus(text);
            break;
        case KxEventType::ParameterGet:
            handleParamAnswer(e->value, text, e->request);
            break;
        case KxEventType::ParameterSet:
            if (e->value == kChannelParamPage)
                qDebug() << (e->result != 0 ? "set msg failed" : "set msg suceess");
            break;
        case KxEventType::FaceRemoteParameter:
            handleFaceReply(event, text);
            break;
        case KxEventType::RemoteTest: {
            // Any remote test answer ends the waiting dialog, and it does so before the report
            // below, which may lead to a prompt. 626 is the test number that the upgrade queries
            // start.
            stopWaitForDialg();
            if (e->value == 626)
                reportFtpUpgradeData(kxUpgrade::normalizeFtpReply(text));
            break;
        }
        case KxEventType::AlarmStatusJson:
            if (m_capabilities) {
                // One name is routed to the channel status; any other is handed on with its name
                // as an alarm.
                if (e->name == "KXSDKChannelStatus")
                    m_capabilities->inputChannelStatus(text.constData());
                else
                    m_capabilities->inputVendorAlarm(e->name, text.constData());
            }
            break;
        case kAsyncQueryAnswer:
        case kAsyncSetAnswer: {
            // Text that is not a JSON object gives an empty object, so msgType is empty and no
            // branch below matches.
            const QJsonObject o = QJsonDocument::fromJson(text).object();
            const QJsonObject data = o.value("data").toObject();
            const QString msgType = o.value("msgType").toString();
            // A device without the USB (mobile device) function reports no state.
            if (type == kAsyncQueryAnswer && msgType == "getMobileDevInfo" &&
                data.contains("MobileDevEnable"))
                emit ParseUsbJsonData(data.value("MobileDevEnable").toString() == "1");
            else if (type == kAsyncQueryAnswer && msgType == "getPushSubscribe") {
                pushSubscription = data;
            } else if (type == kAsyncSetAnswer && msgType == "setPushSubscribe") {
                // Only the answer of the set that waits decides; an earlier set's late answer
                // says nothing about the subscription sent after it.
                if (m_pushSubscribeRequest == 0 || e->request != m_pushSubscribeRequest)
                    break;
                m_asyncRequests.removeAll(m_pushSubscribeRequest);
                m_pushSubscribeRequest = 0;
                const bool ok = data.value("result").toString() == "success";
                // The new subscription becomes the current one only here, after the device
                // confirmed it. On a failure the previous one stays, and the pending copy is
                // dropped either way.
                if (ok && !pendingPushSubscription.isEmpty())
                    pushSubscription = pendingPushSubscription;
                pendingPushSubscription = QJsonObject();
            } else if (type == kAsyncSetAnswer && msgType == "setMobileDevInfo" && !data.isEmpty()) {
                // Only the switch that waits is told; an earlier switch's late answer, or one that
                // came after a logout, says nothing about it.
                if (m_mobileDevRequest == 0 || e->request != m_mobileDevRequest)
                    break;
                // The request is forgotten before the signal goes out: a slot that switches again
                // at once would otherwise find the answered request still waiting and stop it.
                m_asyncRequests.removeAll(m_mobileDevRequest);
                m_mobileDevRequest = 0;
                // The second argument is the state that was asked for, kept by switchMobileDev; on
                // a failure it is the state that was not reached.
                emit SetUsbJsonData(data.value("result").toString() == "success", m_mobileDevRequestOn);
            }
            break;
        }
        default:
            break;
    }
}

// ---- status polling and information queries ---------------------------------------------------------

void DeviceIteminfo::queryDevStatusReq()
{
    // The timer is made at the first request and, as a child of the item, is deleted with it.
    if (!m_statusTimer) {
        m_statusTimer = new QTimer(this);
        m_statusTimer->setSingleShot(true);
        m_statusTimer->setInterval(3000);
        connect(m_statusTimer, &QTimer::timeout, this, &DeviceIteminfo::sendStatusQuery);
    }
    // A running timer is not restarted, so requests at 0, 1 and 2 seconds end in one query at 3
    // seconds. Restarting it would let a steady flow of requests put the query off again and
    // again.
    if (!m_statusTimer->isActive()) {
        m_statusTimer->start();
        qDebug() << "query dev status";
    }
}

void DeviceIteminfo::sendStatusQuery()
{
    // The device may have gone in the three seconds since the request, so it is tested again here.
    if (!m_device)
        return;
    qDebug() << "timer query";
    if (kxDevWrap *relay = kxDevWrap::instance())
        relay->sendSimpleMsg(int(FactoryType), m_device->sdkSession(), 0, 610, this);
}

// Sends the information queries once per raised queryInfoOnLogin flag, then works out the face
// functions from the capabilities on every call. It only ever sets changed to true, so the caller
// has to give it a starting value.
void DeviceIteminfo::queryDevInfo(bool &changed)
{
    if (!m_device)
        return;
    kxDevWrap *relay = kxDevWrap::instance();
    // Without a relay the flag stays raised, and the next call tries the queries again.
    if (queryInfoOnLogin && relay) {
        relay->sendSimpleMsg(int(FactoryType), m_device->sdkSession(), 0, 611, this);
        relay->sendSimpleMsg(int(FactoryType), m_device->sdkSession(), 0, 610, this);
        if (!deviceLoginMode()) {
            const QJsonObject data{{"bQuerySecondParam", false}};
            // The inner object is sent as JSON text inside a string field, not as a nested object,
            // hence the two calls of indented.
            const QJsonObject request{{"message", kDeviceInfoPage}, {"type", 900}, {"data", indented(data)}};
            relay->sendMsg(int(FactoryType), m_device->sdkSession(), kDeviceInfoPage, indented(request),
                           this);
        }
        if (Model_AppConfig::instance().editionFlag(EditionFlag::ChannelNameFromDevice) ||
            Model_AppConfig::settings().value("gen/synchronize", false).toBool())
            queryChannelLiveParam(true);
        checkUpgradeOnLogin();
        queryInfoOnLogin = false;
    }
    if (!m_capabilities)
        return;
    // Either bit opens the face session, but they mean different things here. With bit 7 clear and
    // bit 11 set, the session starts and faceParamSupported becomes true while SupportFaceOP stays
    // or becomes false.
    const bool face = m_capabilities->controlBitArrayBit7();
    const bool faceParams = m_capabilities->controlBitArrayBit11();
    bool newFace = false;
    if (!face && !faceParams) {
        faceParamSupported = false;
    } else {
        // A session that is already open is kept, so repeated calls do not start a second one.
        if (!faceParamSession)
            faceParamSession = m_device->startFaceRemoteParam(this, this);
        newFace = face;
        if (faceParams)
            faceParamSupported = true;
    }
    if (newFace != SupportFaceOP) {
        SupportFaceOP = newFace;
        changed = true;
    }
}

// Answers for the channel page are passed on by the use they were asked for. Other pages update
// the type, web port and P2P identifier, and may log the item out when the identifier clashes.
void DeviceIteminfo::handleParamAnswer(int page, const QByteArray &text, quint64 request)
{
    if (page == kChannelParamPage) {
        // Stored before the switch because the read and write steps below work from this member,
        // not from an argument.
        channelParamAnswer = QJsonDocument::fromJson(text);
        // Each answer serves the query it answers: a later query for another use never takes it.
        const ChannelNameUse use =
            m_channelPageUses.contains(request) ? m_channelPageUses.take(request) : channelNameUse;
        switch (use) {
            case ChannelNameUse::Write:
                writeChannelNames();
                break;
            case ChannelNameUse::Read:
                readChannelNames(false);
                break;
            case ChannelNameUse::Remember:
                // Only notes the names as the device has them now; the ReadChanged answer later
                // compares against this list.
                rememberedDeviceNames = channelnames::namesOf(channelParamAnswer.array());
                break;
            case ChannelNameUse::ReadChanged:
                readChannelNames(true);
                // Cleared after the comparison, which still needs the list.
                rememberedDeviceNames.clear();
                break;
        }
        return;
    }
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    // An empty or unreadable answer leaves here, before it could overwrite the type with an empty
    // text and the port with 0.
    if (o.isEmpty())
        return;
    bool changed = false;
    EquipmentType = o.value("DeviceType").toString();
    WebPort = quint16(o.value("WebPort").toInt());
    const QString uid = o.value("P2pUID").toString();
    if (!uid.isEmpty() && uid != P2PID) {
        // In device login mode the identifier is taken without asking whether another item holds
        // it.
        if (deviceLoginMode()) {
            p2pIdKnown = true;
            P2PID = uid;
            changed = true;
        } else {
            adoptP2pId(uid, changed);
        }
    }
    // An answer without an identifier still counts as known when the item already has one.
    if (!P2PID.isEmpty())
        p2pIdKnown = true;
    // Sent for each readable answer, also after a clash; changed is true only when a new
    // identifier was taken.
    emit updateChannelNumAndDevType(this, changed);
}

// A hook shared by all items, set through the returned reference. While it is empty adoptP2pId
// finds no holder and accepts the identifier.
std::function<DeviceIteminfo *(const DeviceIteminfo *, const QString &)> &DeviceIteminfo::p2pIdHolder()
{
    static std::function<DeviceIteminfo *(const DeviceIteminfo *, const QString &)> holder;
    return holder;
}

// Takes the identifier unless another item holds it. On a clash it returns false and leaves P2PID,
// p2pIdKnown and changed as they were.
bool DeviceIteminfo::adoptP2pId(const QString &uid, bool &changed)
{
    DeviceIteminfo *holder = p2pIdHolder() ? p2pIdHolder()(this, uid) : nullptr;
    if (holder && holder != this) {
        // The name is copied first, so the steps below do not depend on the holder after logout
        // and the signal's slots have run.
        const QString holderName = holder->Name;
        qWarning() << "device" << Name << "reports a P2P identifier that" << holderName << "already has";
        if (LoginType != 0) {
            logout();
            loggedIn = false;
        }
        emit p2pIdClash(this, holderName);
        reportP2pClash(holderName);
        return false;
    }
    p2pIdKnown = true;
    P2PID = uid;
    changed = true;
    return true;
}

// Only answers with index 0 count. An answer with a failed result still proves the web server
// reachable, but only a success updates the support flags.
void DeviceIteminfo::recHttpResp(int index, QJsonObject obj)
{
    if (index != 0)
        return;
    // Reachable when the device's web server answered at all (errors of this side excluded).
    if (obj.value("tunneltimeout").toString() != "TunnelTimeout" &&
        obj.value("timeout").toString() != "Timeout" && !obj.contains("error"))
        webApiReachable = true;
    if (obj.value("result").toString() != "success")
        return;
    const QJsonObject data = obj.value("data").toObject();
    // All the flags are overwritten together, and a field missing from the data turns its flag
    // off.
    supportAiCc = data.value("support_ai_cc").toBool();
    supportHeatMap = data.value("support_heat_map").toBool();
    supportFaceConfig = data.value("support_face_config").toBool();
    // The device's own spelling.
    supportHumanVehicleSearch = data.value("suppert_human_vehicle_search").toBool();
    supportFaceAttribute = data.value("support_face_attribute").toBool();
    supportAiPidLcd = data.value("support_ai_pidlcd").toBool();
    supportFaceAttendance = data.value("support_face_attendance").toBool();
}

// Each alarm is sent twice: by the item for those watching this one, and by the shared object for
// those watching all devices.
void DeviceIteminfo::addChAlaram(qulonglong ChNo, int msg, int state, DateTime AlarmTime)
{
    emit channelAlarm(this, ChNo, msg, state, AlarmTime);
    emit DeviceItemSignals::instance()->channelAlarm(this, ChNo, msg, state, AlarmTime);
}

// The page type goes through a variant, so both the number 73 and the text "73" match.
void DeviceIteminfo::updateGroupParamReq(QJsonObject obj)
{
    // The device's face groups changed: they are read again.
    if (obj.value("pageType").toVariant().toUInt() == 73)
        emit faceGroupsOutdated(this);
}

// True when the device took the text, which it reports with 0. It needs the session that
// queryDevInfo opens.
bool DeviceIteminfo::sendFaceParamJson(const char *data, int length)
{
    if (!m_device || !faceParamSession)
        return false;
    return m_device->sendRemoteParamJson(faceParamSession, data, length) == 0;
}

// Sorts a reply by the first case that fits, so the order matters: upgrade information, face
// request replies, status, picture, then the rest. The fail signal comes on top of that: a failed
// reply whose MsgId contains "ZIV" emits it and is otherwise left to the request objects.
void DeviceIteminfo::handleFaceReply(QEvent *event, const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonObject o = doc.object();
    // A field that is present but null counts as absent.
    const auto isSet = [&o](const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return !v.isNull() && !v.isUndefined();
    };
    const bool hasType = isSet("msgType");
    const bool hasStatus = isSet("status");
    const QString msgId = o.value("data").toObject().value("MsgId").toString();
    if (o.value("status").toString() == "fail")
        emit AttendanceSearchFail(o);
    if (hasType && o.value("msgType").toString() == "getFtpUpgradeInfo") {
        stopWaitForDialg();
        reportFtpUpgradeData(o);
    } else if (hasType && msgId.contains(QLatin1String("ZIV"))) {
        // A reply of the face requests: the face request objects that watch this item take it.
    } else if (hasStatus) {
        if (o.value("status").toString() == "success" && m_capabilities &&
            m_capabilities->controlBitArrayBit6())
            emit faceGroupsOutdated(this);
        // Sent before the member is updated, so a directly connected slot still finds the previous
        // status in lastFaceLinkStatus.
        emit faceLinkStatus(o);
        lastFaceLinkStatus = o;
    } else if (hasType && msgId.contains(QLatin1String("PicPlayBack"))) {
        qDebug() << "PicPlayBack";
        // The slots get the event itself. Qt deletes a posted event after delivery, so they have
        // to take what they need before they return.
        emit facePictureReply(event);
    } else if (hasType) {
        emit faceWebParam(event);
    }
}

// ---- asynchronous JSON messages: answers come back as posted events -----------------------------------

uint32_t DeviceIteminfo::sendAsyncJson(const QJsonObject &message, bool set)
{
    // 0 stands for "nothing was sent" here and in the callers.
    if (!m_device)
        return 0;
    const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Indented);
    AsyncParamRequest request;
    // The request points into text, which therefore has to live until the send call below has
    // returned.
    request.json = text.constData();
    request.length = text.size();
    // The item's receiver id travels in the pointer; postAsyncAnswer turns it back into an id.
    request.user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(this)));
    uint32_t handle = 0;
    if (set) {
        // The two callbacks have different parameters, and the cast hides that from the compiler.
        // The set callback, which takes the request number first, must go only with the set call.
        request.replyCallback = reinterpret_cast<void (*)()>(&DeviceIteminfo::UsbSetCallBack);
        handle = m_device->asyncSetParamJson(request);
    } else {
        request.replyCallback = reinterpret_cast<void (*)()>(&DeviceIteminfo::UsbQueryCallBack);
        handle = m_device->asyncQueryParamJson(request);
    }
    if (handle)
        m_asyncRequests << handle;
    return handle;
}

// Asks the device to switch and returns the request number, or 0 when nothing was sent. The
// outcome comes later through SetUsbJsonData.
uint32_t DeviceIteminfo::switchMobileDev(bool on)
{
    // A new switch ends the one still waiting: its answer would be told for the new one.
    if (m_mobileDevRequest && m_device) {
        m_device->asyncStopParamJson(m_mobileDevRequest);
        m_asyncRequests.removeAll(m_mobileDevRequest);
    }
    // A failed send stores 0, which makes customEvent ignore any switch answer that still arrives.
    m_mobileDevRequest = sendAsyncJson(
        QJsonObject{
            {"msgType", "setMobileDevInfo"},
            {"data", QJsonObject{{"MobileDevEnable", on ? QStringLiteral("1") : QStringLiteral("0")}}}},
        true);
    m_mobileDevRequestOn = on;
    return m_mobileDevRequest;
}

// The answer replaces pushSubscription in customEvent; a failed send is not reported to the
// caller.
void DeviceIteminfo::queryPushSubscribe()
{
    sendAsyncJson(QJsonObject{{"msgType", "getPushSubscribe"}, {"data", QJsonObject()}}, false);
}

// True means only that the request went out. pushSubscription changes when the device's answer
// confirms it.
bool DeviceIteminfo::setPushSubscribe(const QJsonObject &subscription)
{
    // A new subscription ends the one still waiting: its answer would come for nothing.
    if (m_pushSubscribeRequest && m_device) {
        m_device->asyncStopParamJson(m_pushSubscribeRequest);
        m_asyncRequests.removeAll(m_pushSubscribeRequest);
    }
    // Both are reset before sending, so a failed send leaves nothing waiting and no pending
    // subscription that a later answer could confirm.
    m_pushSubscribeRequest = 0;
    pendingPushSubscription = QJsonObject();
    const uint32_t request =
        sendAsyncJson(QJsonObject{{"msgType", "setPushSubscribe"}, {"data", subscription}}, true);
    if (!request)
        return false;
    m_pushSubscribeRequest = request;
    pendingPushSubscription = subscription;
    return true;
}

void DeviceIteminfo::UsbQueryCallBack(const char *answer, int32_t length, void *user)
{
    postAsyncAnswer(kAsyncQueryAnswer, answer, length, user);
}

void DeviceIteminfo::UsbSetCallBack(uint32_t request, const char *answer, int32_t length, void *user)
{
    // Passes the request number on, so customEvent can tell the waiting set from an earlier one.
    // If 7 was replaced by 8, an answer for 7 is dropped.
    postAsyncAnswer(kAsyncSetAnswer, answer, length, user, request);
}

// ---- channels ------------------------------------------------------------------------------------------

int DeviceIteminfo::newChannelStreamType(int channel) const
{
    // Later rules override earlier ones. With the setting at 1, a wireless channel goes from 1 to
    // 0, and in the relay edition relayMode 1 brings it back to 1 unless the product is the one
    // named below.
    int stream = Model_AppConfig::settings().value("gen/liveDefaultStream", 1).toInt() == 1 ? 1 : 0;
    if (m_capabilities && m_capabilities->isWirelessChannel(channel))
        stream = 0;
    if (Model_AppConfig::instance().editionFlag(EditionFlag::Relay)) {
        if (m_capabilities && m_capabilities->productName() == "T607K3")
            stream = 0;
        else if (relayMode == 1)
            stream = 1;
    }
    return stream;
}

// A hook shared by all items that fills stored names into the list it is given. While it is empty
// the channels get their default names.
std::function<void(const DeviceIteminfo &, QVector<DevChannelInfo> &)> &DeviceIteminfo::storedChannelNames()
{
    static std::function<void(const DeviceIteminfo &, QVector<DevChannelInfo> &)> names;
    return names;
}

QVector<DevChannelInfo> DeviceIteminfo::storedChannelList() const
{
    QVector<DevChannelInfo> list;
    if (ChannelNum <= 0)
        return list;
    const int stream = Model_AppConfig::instance().readIntSetting(AppSetting::LiveDefaultStream) == 1 ? 1 : 0;
    list.resize(ChannelNum);
    for (int n = 0; n < ChannelNum; ++n) {
        list[n].number = n;
        list[n].streamType = stream;
        // Each channel starts as unnamed; those for which the hook leaves this flag set get the
        // default text below. With AnalogNum 4 and the item name "Gate", number 5 becomes the IPCH
        // text followed by "2_Gate".
        list[n].defaultName = true;
    }
    if (storedChannelNames())
        storedChannelNames()(*this, list);
    for (DevChannelInfo &c : list) {
        if (c.defaultName)
            c.name = QStringLiteral("%1_%2").arg(defaultChannelName(c.number, AnalogNum), Name);
    }
    return list;
}

// Builds the list at its first read; later reads find m_deferred cleared and return at once.
void DevChannelList::make() const
{
    if (!m_deferred)
        return;
    // A read makes the list, const or not: only on the item's own thread, where every reader is. A
    // read from elsewhere would write it under the readers there; it gets the empty list instead.
    if (Q_UNLIKELY(QThread::currentThread() != m_owner->thread())) {
        qCritical() << "the channel list of device" << m_owner->ID << "was read off the GUI thread; not made";
        return;
    }
    // Cleared before the list is built: a read from inside the names hook then gets the still
    // empty list instead of starting the build again.
    m_deferred = false;
    m_list = m_owner->storedChannelList();
}

// Brings the list to the device's channel counts. A smaller count in account mode only cuts the
// end off; otherwise the names are reset if the analogue count changed, and missing channels are
// added.
void DeviceIteminfo::rebuildChannels(int count, int analogCount)
{
    // A list still to be made is made first, with the stored count and names.
    channels.list();
    if (count < ChannelNum && !deviceLoginMode()) {
        // The channels above the new count go from the item and, told below, from every tree and
        // the stored channel rows.
        ChannelNum = count;
        while (channels.size() > count)
            channels.removeLast();
        emit channelNamesChanged(this);
        emit DeviceItemSignals::instance()->channelNamesChanged(this);
        return;
    }
    // A changed number of analogue channels renumbers the channels: their names start again from
    // the defaults. Otherwise a stored name stays what the person sees from the first paint on.
    const bool renumbered = analogCount != AnalogNum;
    AnalogNum = analogCount;
    ChannelNum = count;
    if (renumbered && !deviceLoginMode()) {
        // Names given by the person are replaced as well, because a number may now stand for
        // another kind of channel: with the analogue count going from 4 to 8, number 4 changes
        // from the first IPCH to the fifth CH.
        for (DevChannelInfo &c : channels) {
            c.name = QString("%1_%2").arg(defaultChannelName(c.number, analogCount), Name);
            c.defaultName = false;
        }
    }
    // Room for exactly the device's channels: appended one by one, a list of 64 would keep room for
    // about twice as many (a site holds thousands of these lists).
    if (count > channels.size())
        channels.reserve(count);
    // Starts at the present size, so existing entries keep their name and state: from 4 to 6
    // channels only numbers 4 and 5 are added.
    for (int n = channels.size(); n < count; ++n) {
        DevChannelInfo c;
        c.number = n;
        c.name = defaultChannelName(n, analogCount);
        if (!deviceLoginMode()) {
            c.name = QString("%1_%2").arg(c.name, Name);
            c.defaultName = !renumbered;
        }
        c.streamType = newChannelStreamType(n);
        channels << c;
    }
    emit channelNamesChanged(this);
    emit DeviceItemSignals::instance()->channelNamesChanged(this);
}

// The result is a code that updateChannelStates translates. Without capabilities the online state
// is unknown and -1 is used.
int DeviceIteminfo::channelConnectState(int channel) const
{
    if (deviceType == DeviceType::Ipc)
        return loggedIn ? 2 : -1;
    const int online = m_capabilities ? m_capabilities->channelOnlineState(channel) : -1;
    if (deviceType == DeviceType::Nvr || deviceType == DeviceType::HybridDvr)
        return online;
    const int n = loginInfo.value("ChannelNum").toInt();
    const int a = loginInfo.value("AnalogChNum").toInt();
    // Example: with ChannelNum 16 and AnalogChNum 8, channel 9 is digital and reports its own
    // online state, while channel 3 counts as connected whenever the device is logged in.
    const bool digital =
        channel >= a && (deviceType == DeviceType::Nvr || deviceType == DeviceType::Ipc || n != a);
    if (digital)
        return online;
    return loggedIn ? 2 : -1;
}

// A channel of -1 stands for the whole list. With keepConnectState and no login the entries stay
// untouched, but the signals are still sent.
void DeviceIteminfo::updateChannelStates(int channel, bool keepConnectState, bool loggedInNow)
{
    for (DevChannelInfo &c : channels) {
        if (channel != -1 && c.number != channel)
            continue;
        if (keepConnectState && !loggedInNow)
            continue;
        if (!loggedInNow) {
            // Without a login the channels have no state of their own and take over the item's.
            c.state = channelState;
            continue;
        }
        // Code 2 becomes state 0 and code 6 becomes state 3; everything else, also the -1 for
        // unknown, becomes 2.
        switch (channelConnectState(c.number)) {
            case 2:
                c.state = 0;
                break;
            case 6:
                c.state = 3;
                break;
            default:
                c.state = 2;
                break;
        }
    }
    emit channelStatesChanged(this, channel, loggedInNow);
    emit DeviceItemSignals::instance()->channelStatesChanged(this, channel, loggedInNow);
    // Tests the item's own state, not that of the channels just updated.
    if (channelState == 0 && deviceLoginMode()) {
        qDebug() << "open all video begin";
        emit openPreviewForDevLogin(channel);
    }
}

void DeviceIteminfo::queryChannelLiveParam(bool readFromDevice)
{
    queryChannelParamPage(readFromDevice ? ChannelNameUse::Read : ChannelNameUse::Write);
}

// First half of a pair: the names noted here are what readChannelNamesChangedOnDevice compares
// with later. The old list is cleared at once so it cannot serve as the base if this query fails.
void DeviceIteminfo::rememberDeviceChannelNames()
{
    rememberedDeviceNames.clear();
    queryChannelParamPage(ChannelNameUse::Remember);
}

void DeviceIteminfo::readChannelNamesChangedOnDevice()
{
    queryChannelParamPage(ChannelNameUse::ReadChanged);
}

void DeviceIteminfo::queryChannelParamPage(ChannelNameUse use)
{
    if (!m_device)
        return;
    // The fallback for an answer whose number is not in the table, so it is set before the query
    // goes out.
    channelNameUse = use;
    const QJsonObject request{{"message", kChannelParamPage}, {"type", 1000}, {"data", ""}};
    // With number 5 asked for Remember and 6 for ReadChanged, each answer finds its own use, in
    // whatever order they come. A number of 0 is not entered.
    if (const quint64 number = m_device->queryParamAsync(indented(request), kChannelParamPage, this))
        m_channelPageUses.insert(number, use);
}

// Works on the answer just stored by handleParamAnswer, and tells the watchers only when takeNames
// reports a change.
void DeviceIteminfo::readChannelNames(bool onlyChanged)
{
    const QStringList names = channelnames::namesOf(channelParamAnswer.array());
    if (channelnames::takeNames(channels, names, rememberedDeviceNames, onlyChanged)) {
        emit channelNamesChanged(this);
        emit DeviceItemSignals::instance()->channelNamesChanged(this);
    }
}

// Edits the page the device has just sent and returns it as a whole, so it may run only after the
// answer to a Write query was stored.
void DeviceIteminfo::writeChannelNames()
{
    QJsonArray items = channelParamAnswer.array();
    // An empty page means there was no usable answer, and it must not be sent back as the device's
    // channel list.
    if (!m_device || items.isEmpty())
        return;
    items = channelnames::withNames(items, channelsToRename, channels);
    channelParamAnswer = QJsonDocument(items);
    const QJsonObject request{{"message", kChannelParamPage}, {"type", 2000}, {"data", ""}};
    m_device->setParamAsync(indented(request),
                            QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Indented)),
                            kChannelParamPage, this);
}

// Both kinds count from 1. With an analogCount of 4, number 3 gives the CH text with 4, and number
// 4 gives the IPCH text with 1.
QString defaultChannelName(int number, int analogCount)
{
    return number < analogCount ? textById(Text::CH) + QString::number(number + 1)
                                : textById(Text::IPCH) + QString::number(number - analogCount + 1);
}
