#include "device/kx_dev.h"

#include "device/dev_registry.h"
#include "device/sound_off_notice.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_alaram_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/events/q_pic_data_event.h"
#include "device/kx_dev_wrap.h"
#include "device/picture_pacer.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>

#include <mutex>

using devreg::DevSession;
using devreg::StopVia;

namespace {

// ---- callbacks: the user pointer is an identifier; a report for one that is gone is dropped ----

void onDeviceStatus(const char *text, void *user)
{
    devreg::DeviceTarget t;
    if (devreg::deviceTarget(devreg::userToId(user), t))
        KxReceivers::post(t.receiver, new QDevDataEvent(KxEventType::DeviceLogin, text, t.context));
}

void onAlarmMessage(const char *name, const char *text, void *user)
{
    devreg::DeviceTarget t;
    if (devreg::deviceTarget(devreg::userToId(user), t) && DeviceKind(t.kind) != DeviceKind::Own)
        KxReceivers::post(t.receiver, new QDevDataEvent(KxEventType::AlarmStatusJson, name, text, t.device));
}

void onBinaryAlarm(uint16_t code, const char *bytes, int count, void *user)
{
    devreg::DeviceTarget t;
    if (devreg::deviceTarget(devreg::userToId(user), t))
        KxReceivers::post(t.receiver,
                          new QAlaramEvent(KxEventType::DeviceAlarm, code, bytes, count, t.device));
}

void onStreamStatus(const char *text, void *user)
{
    devreg::Target t;
    if (devreg::sessionTarget(devreg::userToId(user), t))
        KxReceivers::post(t.receiver, new QDevDataEvent(t.requestType, text, t.context));
}

// At most one picture per stream every 200 ms leaves for the GUI thread, on a clock that does not
// run backwards.
PicturePacer &picturePacer()
{
    static PicturePacer pacer;
    return pacer;
}

qint64 pacerNowMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

void onStreamPicture(const unsigned char *data, int length, int64_t timeUs, void *user)
{
    if (!data || length <= 0)
        return;
    const quint64 id = devreg::userToId(user);
    if (!picturePacer().pass(id, pacerNowMs()))
        return;
    devreg::Target t;
    if (devreg::sessionTarget(id, t)) {
        auto *picture = new QPicDataEvent(KxEventType::LivePicture, reinterpret_cast<const char *>(data),
                                          length, nullptr, t.context);
        picture->timeUs = timeUs;
        KxReceivers::post(t.receiver, picture);
    }
}

void onFaceAlarmData(const char *bytes, int count, const char *, void *user)
{
    devreg::Target t;
    if (devreg::sessionTarget(devreg::userToId(user), t))
        KxReceivers::post(t.receiver,
                          new QDevDataEvent(KxEventType::FaceAlarmReport, bytes, count, t.context));
}

void onFaceParamData(const char *bytes, int count, void *user, int)
{
    devreg::Target t;
    if (devreg::sessionTarget(devreg::userToId(user), t))
        KxReceivers::post(t.receiver,
                          new QDevDataEvent(KxEventType::FaceRemoteParameter, bytes, count, t.context));
}

void onFaceParamText(const char *text, void *user)
{
    devreg::Target t;
    if (devreg::sessionTarget(devreg::userToId(user), t))
        KxReceivers::post(t.receiver, new QDevDataEvent(t.requestType, text, t.context));
}

// The face alarm report's own status says only whether the subscription stands; nobody waits for it.
void onFaceAlarmStatus(const char *, void *) {}

// What an open session's stop is, by request type.
StopVia stopViaFor(int requestType)
{
    switch (requestType) {
        case DevRequestType::Preview:
            return StopVia::Preview;
        case DevRequestType::Playback:
            return StopVia::Destroy;
        case DevRequestType::SearchByDay:
        case DevRequestType::SearchByMonth:
        case DevRequestType::DownloadByFile:
        case DevRequestType::DownloadByTime:
            return StopVia::Stop;
        case DevRequestType::Talk:
        case DevRequestType::ChannelTalk:
        case DevRequestType::FaceAlarmReport:
        case DevRequestType::FaceRemoteParam:
            return StopVia::StopOwn;
        default:
            return StopVia::DestroyOwn;
    }
}

int stopThroughSwitch(const DevSession &s)
{
    switch (s.stopVia) {
        case StopVia::Preview:
            return vendorStopPreview(s.kind, s.instance);
        case StopVia::Destroy:
            return vendorDestroyInstance(s.kind, s.instance);
        case StopVia::Stop:
            return vendorStopInstance(s.kind, s.instance);
        case StopVia::StopOwn:
            return vendorStopOwnInstance(s.kind, s.instance);
        case StopVia::DestroyOwn:
            return vendorDestroyOwnInstance(s.kind, s.instance);
    }
    return kDevFail;
}

// A receiver that goes away takes its open sessions with it.
void stopSessionsOfReceiver(ReceiverId receiver)
{
    for (SessionId id : devreg::sessionsOfReceiver(receiver))
        kxDev::closeSession(id);
}

void watchReceivers()
{
    static const bool watching = [] {
        KxReceivers::addWithdrawListener(&stopSessionsOfReceiver);
        return true;
    }();
    Q_UNUSED(watching);
}

DevSession newSession(kxDev *device, ReceiverId receiver, void *context, int requestType)
{
    DevSession s;
    s.id = devreg::newId();
    s.receiver = receiver;
    s.context = context;
    s.device = device;
    s.kind = device->kind();
    s.requestType = requestType;
    s.sdkSession = device->sdkSession();
    s.stopVia = stopViaFor(requestType);
    return s;
}

// Registers the session before the SDK call that may already report on it, then keeps it when the
// call gave an instance and forgets it otherwise.
template <class Start>
SessionId registerAndStart(const DevSession &session, Start start)
{
    watchReceivers();
    devreg::addSession(session);
    const VendorInstance instance = start(devreg::idToUser(session.id));
    if (!instance) {
        DevSession dropped;
        devreg::takeSession(session.id, dropped);
        return 0;
    }
    devreg::setSessionInstance(session.id, vendorJobOf(session.kind, instance));
    return session.id;
}

}  // namespace

void *devSessionContext(void *user)
{
    devreg::Target t;
    return devreg::sessionTarget(devreg::userToId(user), t) ? t.context : nullptr;
}

kxDev::kxDev(int kind, QObject *parent) : devBase(kind, parent), m_deviceId(devreg::newId())
{
    m_sdkSession = vendorCreateConnection(kind);
}

kxDev::~kxDev()
{
    if (m_sdkSession)
        vendorDestroyConnection(m_kind, m_sdkSession);
}

bool kxDev::isSessionAlive(SessionId id) const
{
    DevSession s;
    if (devreg::findSession(id, s))
        return true;
    qDebug() << "ssid not exist:" << id;
    return false;
}

void kxDev::dropSession(SessionId id)
{
    DevSession s;
    if (devreg::takeSession(id, s))
        qDebug() << "session destroy:" << id;
}

void kxDev::hasStreamSession(bool &flag) const
{
    if (!flag && m_sdkSession)
        flag = devreg::hasStreamOf(m_sdkSession);
}

VendorJob kxDev::liveInstance(SessionId id) const
{
    DevSession s;
    if (!devreg::findSession(id, s)) {
        qDebug() << "ssid not exist:" << id;
        return VendorJob();
    }
    return s.instance;
}

bool kxDev::closeSession(SessionId id)
{
    DevSession s;
    // Out of the registry first: from here on every report of the session is dropped, and a
    // second stop of the same identifier finds nothing.
    if (!devreg::takeSession(id, s))
        return false;
    picturePacer().end(id);
    if (s.instance)
        stopThroughSwitch(s);
    qDebug() << "session destroy:" << id;
    return true;
}

int kxDev::login(const DeviceRequest &request)
{
    m_loginReceiver = KxReceivers::idOf(request.receiver);
    m_loginContext = request.context;
    devreg::setDeviceLogin(m_deviceId, m_loginReceiver, m_loginContext);
    VendorLoginParams p;
    p.session = m_sdkSession;
    p.json = request.json;
    p.statusCallback = &onDeviceStatus;
    if (DeviceKind(m_kind) == DeviceKind::Own)
        p.binaryAlarmCallback = &onBinaryAlarm;
    else
        p.alarmMessageCallback = &onAlarmMessage;
    p.user = devreg::idToUser(m_deviceId);
    vendorLogin(m_kind, p);
    return 0;
}

int kxDev::logout()
{
    const int answer = vendorLogout(m_kind, m_sdkSession);
    // The logout stopped and deleted every job of the SDK session: their sessions stay registered
    // until their stop, but no longer reach the SDK.
    devreg::orphanSessions(m_sdkSession);
    return answer;
}

int kxDev::resetConnection()
{
    if (DeviceKind(m_kind) != DeviceKind::Own)
        return kDevFail;
    if (!m_sdkSession)
        return kDevNullSession;
    return vendorResetConnection(m_kind, m_sdkSession);
}

SessionId kxDev::openStream(const StreamRequest &request, int requestType)
{
    if (requestType != DevRequestType::Preview && requestType != DevRequestType::Playback)
        return 0;
    const DevSession s = newSession(this, KxReceivers::idOf(request.receiver), request.context, requestType);
    const SessionId id = registerAndStart(s, [&](void *user) {
        VendorStreamParams p;
        p.session = m_sdkSession;
        p.json = request.json;
        p.window = request.window;
        p.statusCallback = &onStreamStatus;
        p.user = user;
        p.drawCallback = request.drawCallback;
        if (requestType == DevRequestType::Preview) {
            p.reserved = request.reserved1;
            p.pictureData = request.pictureData;
            p.pictureLength = request.pictureLength;
            if (request.wantPictures) {
                picturePacer().begin(s.id, pacerNowMs());
                p.pictureCallback = &onStreamPicture;
            }
            return vendorStartPreview(m_kind, p);
        }
        return vendorStartPlayback(m_kind, p);
    });
    if (!id)
        picturePacer().end(s.id);
    return id;
}

SessionId kxDev::startRecordRequest(const DeviceRequest &request, int requestType)
{
    VendorInstance (*start)(int, VendorSession, const char *, DevTextCallback, void *) = nullptr;
    switch (requestType) {
        case DevRequestType::SearchByDay:
            start = &vendorSearchByDay;
            break;
        case DevRequestType::SearchByMonth:
            start = &vendorSearchByMonth;
            break;
        case DevRequestType::DownloadByFile:
            start = &vendorDownloadByFile;
            break;
        case DevRequestType::DownloadByTime:
            start = &vendorDownloadByTime;
            break;
        case DevRequestType::Talk:
        case DevRequestType::ChannelTalk:
            start = &vendorStartTalk;
            break;
        default:
            return 0;
    }
    const DevSession s = newSession(this, KxReceivers::idOf(request.receiver), request.context, requestType);
    const SessionId id = registerAndStart(
        s, [&](void *user) { return start(m_kind, m_sdkSession, request.json, &onStreamStatus, user); });
    if (id)
        qDebug() << "type:" << requestType << "r:" << id;
    return id;
}

SessionId kxDev::startPreview(const StreamRequest &request)
{
    return openStream(request, DevRequestType::Preview);
}

SessionId kxDev::startPlayback(const StreamRequest &request)
{
    return openStream(request, DevRequestType::Playback);
}

SessionId kxDev::searchRecordByDay(const DeviceRequest &request)
{
    const SessionId id = startRecordRequest(request, DevRequestType::SearchByDay);
    qDebug() << "kxDev::searchRecordByDay"
             << "session id: " << id;
    return id;
}

SessionId kxDev::searchRecordByMonth(const DeviceRequest &request)
{
    const SessionId id = startRecordRequest(request, DevRequestType::SearchByMonth);
    qDebug() << "kxDev::searchRecordByMonth"
             << "session id: " << id;
    return id;
}

SessionId kxDev::startDownloadByFile(const DeviceRequest &request)
{
    return startRecordRequest(request, DevRequestType::DownloadByFile);
}

SessionId kxDev::startDownloadByTime(const DeviceRequest &request)
{
    return startRecordRequest(request, DevRequestType::DownloadByTime);
}

SessionId kxDev::startTalk(const DeviceRequest &request)
{
    soundoff::noteSoundWanted();
    return startRecordRequest(request, DevRequestType::Talk);
}

SessionId kxDev::startChannelTalk(const DeviceRequest &request)
{
    soundoff::noteSoundWanted();
    return startRecordRequest(request, DevRequestType::ChannelTalk);
}

void kxDev::stopPreview(SessionId id)
{
    closeSession(id);
}

void kxDev::stopPlayback(SessionId id)
{
    closeSession(id);
}

void kxDev::stopRecordSearch(SessionId id)
{
    qDebug() << "kxDev::stopRecordSearch" << id;
    closeSession(id);
}

void kxDev::stopDownload(SessionId id)
{
    closeSession(id);
}

void kxDev::stopTalk(SessionId id)
{
    closeSession(id);
}

SessionId kxDev::startFaceSession(QObject *receiver, void *context, int requestType)
{
    if (DeviceKind(m_kind) != DeviceKind::Own)
        return 0;
    const DevSession s = newSession(this, KxReceivers::idOf(receiver), context, requestType);
    return registerAndStart(s, [&](void *user) {
        VendorFaceParams p;
        p.session = m_sdkSession;
        p.user = user;
        if (requestType == DevRequestType::FaceAlarmReport) {
            p.reportCallback = &onFaceAlarmData;
            p.textCallback = &onFaceAlarmStatus;
            return vendorStartFaceAlarmReport(m_kind, p);
        }
        p.paramCallback = &onFaceParamData;
        p.textCallback = &onFaceParamText;
        return vendorStartFaceRemoteParam(m_kind, p);
    });
}

SessionId kxDev::startFaceAlarmReport(QObject *receiver)
{
    return startFaceSession(receiver, receiver, DevRequestType::FaceAlarmReport);
}

SessionId kxDev::startFaceRemoteParam(QObject *receiver, void *context)
{
    return startFaceSession(receiver, context, DevRequestType::FaceRemoteParam);
}

int kxDev::stopFaceAlarmReport(SessionId id)
{
    return closeSession(id) ? kDevOk : 0;
}

int kxDev::stopFaceRemoteParam(SessionId id)
{
    return closeSession(id) ? kDevOk : 0;
}

SessionId kxDev::startP2PTunnel(const TunnelRequest &request)
{
    if (DeviceKind(m_kind) != DeviceKind::Own)
        return 0;
    DevSession s =
        newSession(this, KxReceivers::idOf(request.receiver), request.context, request.requestType);
    // A tunnel is not bound to the device's SDK session and outlives its logout.
    s.sdkSession = nullptr;
    s.device = nullptr;
    s.stopVia = StopVia::DestroyOwn;
    return registerAndStart(
        s, [&](void *user) { return vendorStartP2PTunnel(m_kind, request.json, &onStreamStatus, user); });
}

int kxDev::stopP2PTunnel(SessionId id)
{
    return closeSession(id) ? kDevOk : 0;
}

SessionId kxDev::startSyncPlayback(const QList<SessionId> &members, const SyncPlaybackRequest &request)
{
    if (DeviceKind(m_kind) != DeviceKind::Own)
        return 0;
    DevSession s =
        newSession(this, KxReceivers::idOf(request.receiver), request.context, DevRequestType::Playback);
    s.stopVia = StopVia::DestroyOwn;
    VendorSyncParams p;
    for (SessionId member : members) {
        if (p.memberCount == kMaxSyncPlaybackMembers)
            break;
        DevSession m;
        p.members[p.memberCount++] =
            devreg::findSession(member, m) ? vendorLiveInstance(m.kind, m.instance) : nullptr;
    }
    p.statusCallback = &onStreamStatus;
    return registerAndStart(s, [&](void *user) {
        p.user = user;
        return vendorCreateSyncPlayback(m_kind, p);
    });
}

kxDev *createDevice(DeviceKind kind)
{
    auto *device = new kxDev(int(kind));
    devreg::addDevice(device->deviceId(), device, int(kind));
    return device;
}

void destroyDevice(kxDev **device)
{
    if (!device || !*device)
        return;
    kxDev *d = *device;
    devreg::removeDevice(d->deviceId());
    if (kxDevWrap *relay = kxDevWrap::existing()) {
        relay->removeSession(d->sdkSession());
        // The relay may be inside a request of this session: the session object must outlive it.
        relay->waitSessionIdle(d->sdkSession());
    }
    d->logout();
    *device = nullptr;
    delete d;
}
