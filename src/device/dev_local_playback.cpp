#include "device/dev_local_playback.h"

#include "device/dev_registry.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/sound_off_notice.h"

#include <QDebug>

#include <kxnet.h>

namespace {

// The ONVIF adapter plays local files with our own player.
int playerKind(DeviceKind kind)
{
    return int(kind == DeviceKind::Onvif ? DeviceKind::Own : kind);
}

// The instance of a registered local playback, or null (with the debug line).
bool localInstance(SessionId id, VendorJob &out)
{
    devreg::DevSession s;
    if (!devreg::findLocalPlayback(id, s)) {
        qDebug() << "local ssid not exist:" << id;
        return false;
    }
    out = s.instance;
    return true;
}

void onP2PProcess(const char *text, void *)
{
    const ReceiverId receiver = devreg::p2pReceiver();
    // The text form: the four-argument form would take the text for a message name, and the window
    // would read an empty progress text.
    if (receiver)
        KxReceivers::post(receiver, new QDevDataEvent(KxEventType::P2pProgress, text, nullptr));
}

}  // namespace

void postLocalPlayStatus(const char *text, void *user)
{
    devreg::DevSession s;
    if (!devreg::findLocalPlayback(devreg::userToId(user), s))
        return;
    auto *event = new QDevDataEvent(s.requestType, text, s.context);
    event->session = s.id;
    KxReceivers::post(s.receiver, event);
}

SessionId createLocalPlayback(DeviceKind kind, int requestType, const LocalPlaybackRequest &request)
{
    devreg::DevSession s;
    s.id = devreg::newId();
    s.receiver = KxReceivers::idOf(request.receiver);
    s.context = request.context;
    s.kind = playerKind(kind);
    s.requestType = requestType;
    // Registered before the start, which may already report.
    devreg::addLocalPlayback(s);
    VendorLocalParams p;
    p.json = request.json;
    p.window = request.window;
    p.statusCallback = request.statusCallback ? request.statusCallback : &postLocalPlayStatus;
    p.user = devreg::idToUser(s.id);
    p.drawCallback = request.drawCallback;
    const VendorInstance instance = vendorStartLocalPlayback(s.kind, p);
    if (!instance) {
        devreg::takeLocalPlayback(s.id, s);
        return 0;
    }
    devreg::setLocalPlaybackInstance(s.id, vendorJobOf(s.kind, instance));
    return s.id;
}

int destroyLocalPlayback(DeviceKind kind, SessionId id)
{
    devreg::DevSession s;
    if (devreg::takeLocalPlayback(id, s) && s.instance)
        vendorDestroyInstance(playerKind(kind), s.instance);
    return kDevFail;
}

bool isLocalPlayRegistered(SessionId id)
{
    VendorJob instance;
    return localInstance(id, instance);
}

int localPlayDrawRect(DeviceKind kind, SessionId id, const DevColor &color, const DevShape &shape, int value)
{
    VendorJob instance;
    localInstance(id, instance);
    vendorSetColor(playerKind(kind), instance, color);
    return vendorDrawRect(playerKind(kind), instance, shape, value);
}

// The checked local play functions: -1 for a playback that is not registered.
#define KX_LOCAL_PLAY(kindExpr, call) \
    VendorJob instance;               \
    if (!localInstance(id, instance)) \
        return kDevFail;              \
    const int k = (kindExpr);         \
    return call;

int localPlayGetPlayedTimeText(DeviceKind kind, SessionId id, char *buffer, int size)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorGetPlayedTimeText(k, instance, buffer, size))
}

int localPlayCapturePicture(DeviceKind kind, SessionId id, const char *json)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorCapturePicture(k, instance, json))
}

bool localPlayReopenFile(DeviceKind kind, SessionId id)
{
    VendorJob instance;
    if (!localInstance(id, instance))
        return false;
    if (kind != DeviceKind::Hikvision && kind != DeviceKind::Dahua)
        return false;
    return vendorReopenLocalFile(int(kind), instance);
}

int localPlayDigitalZoom(DeviceKind kind, SessionId id, const DevShape &rect)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorDigitalZoom(k, instance, rect))
}

int localPlaySetFishEyeMode(DeviceKind kind, SessionId id, int mode)
{
    KX_LOCAL_PLAY(int(kind), vendorSetFishEyeMode(k, instance, mode))
}

int localPlayControl(DeviceKind kind, SessionId id, const char *json)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorPlayControl(k, instance, json))
}

int localPlaySetSound(DeviceKind kind, SessionId id, bool open)
{
    if (open)
        soundoff::noteSoundWanted();
    KX_LOCAL_PLAY(playerKind(kind), open ? vendorOpenSound(k, instance) : vendorCloseSound(k, instance))
}

int localPlaySetVolume(DeviceKind kind, SessionId id, int volume)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorSetVolume(k, instance, volume))
}

int localPlayFishEyeMouse(DeviceKind kind, SessionId id, const char *json)
{
    KX_LOCAL_PLAY(int(kind), vendorFishEyeMouse(k, instance, json))
}

int localPlayStartRecord(DeviceKind kind, SessionId id, const char *json)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorStartLocalRecord(k, instance, json))
}

int localPlayStopRecord(DeviceKind kind, SessionId id)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorStopLocalRecord(k, instance, nullptr))
}

int localPlaySeek(DeviceKind kind, SessionId id, const char *json)
{
    KX_LOCAL_PLAY(playerKind(kind), vendorSeek(k, instance, json))
}

#undef KX_LOCAL_PLAY

int getLocalFileTimeRange(DeviceKind kind, const char *path, char *buffer, int size)
{
    if (int(kind) < 0 || int(kind) >= kDeviceKindCount)
        return kDevFail;
    return vendorGetFileTimeRange(playerKind(kind), path, buffer, size);
}

int initDeviceSdk(const char *json)
{
    return vendorInit(int(DeviceKind::Own), json);
}

void setP2PProcessReceiver(QObject *receiver)
{
    devreg::setP2PReceiver(KxReceivers::idOf(receiver));
    // Clearing does not unregister: the callback then finds no receiver.
    if (receiver)
        KXNetRegisterP2PProcessCallback(&onP2PProcess, nullptr);
}
