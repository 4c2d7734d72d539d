// Operations of kxDev that open no session: stream controls, device queries and commands,
// parameters, overlay pictures, the remote test and the firmware upgrade.
#include "device/dev_registry.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "device/sound_off_notice.h"

#include <QBuffer>
#include <QDebug>
#include <QJsonDocument>

#include <memory>
#include <vector>

namespace {

constexpr int kDeviceInfoBufferSize = 0x200000;
constexpr int kAsyncParamRecordCode = 429;

void onRemoteTestResult(int code, const char *text, void *user)
{
    devreg::JobRecord job;
    if (devreg::findJob(devreg::userToId(user), job))
        KxReceivers::post(job.receiver, new QDevDataEvent(KxEventType::RemoteTest, code, 0, text, nullptr));
}

void onUpgradeProgress(const char *text, void *user)
{
    devreg::JobRecord job;
    if (devreg::findJob(devreg::userToId(user), job))
        KxReceivers::post(job.receiver, new QDevDataEvent(KxEventType::UpgradeProgress, text, job.context));
}

}  // namespace

// ---- stream controls: a handle that is not registered answers without reaching the SDK ---------

int kxDev::startLocalRecord(SessionId id, const char *json)
{
    if (!isSessionAlive(id))
        return kDevFail;
    return vendorStartLocalRecord(m_kind, liveInstance(id), json);
}

int kxDev::stopLocalRecord(SessionId id)
{
    if (!isSessionAlive(id))
        return 0;
    return vendorStopLocalRecord(m_kind, liveInstance(id), nullptr);
}

int kxDev::stopLocalRecordWithInfo(SessionId id, std::pair<quint64, quint64> &info)
{
    if (!isSessionAlive(id))
        return 0;
    VendorRecordInfo record;
    if (vendorStopLocalRecord(m_kind, liveInstance(id), &record) != 0)
        return kDevFail;
    info = {record.first, record.second};
    return 0;
}

int kxDev::switchRecordFile(SessionId id, const char *json)
{
    return isSessionAlive(id) ? vendorSwitchRecordFile(m_kind, liveInstance(id), json) : 0;
}

int kxDev::capturePicture(SessionId id, const char *json)
{
    return vendorCapturePicture(m_kind, liveInstance(id), json);
}

int kxDev::switchStream(SessionId id, const char *json)
{
    return isSessionAlive(id) ? vendorSwitchStream(m_kind, liveInstance(id), json) : 0;
}

int kxDev::playControl(SessionId id, const char *json)
{
    return isSessionAlive(id) ? vendorPlayControl(m_kind, liveInstance(id), json) : 0;
}

int kxDev::setSound(SessionId id, int flag)
{
    if (!isSessionAlive(id))
        return 0;
    if (flag == 1)
        soundoff::noteSoundWanted();
    return flag == 1 ? vendorOpenSound(m_kind, liveInstance(id)) : vendorCloseSound(m_kind, liveInstance(id));
}

int kxDev::setVolume(SessionId id, int volume)
{
    return isSessionAlive(id) ? vendorSetVolume(m_kind, liveInstance(id), volume) : 0;
}

int kxDev::getVolume(SessionId id)
{
    return isSessionAlive(id) ? vendorGetVolume(m_kind, liveInstance(id)) : 0;
}

int kxDev::setRenderProportion(SessionId id, const char *json)
{
    return isSessionAlive(id) ? vendorSetRenderProportion(m_kind, liveInstance(id), json) : 0;
}

quint64 kxDev::getPlayedTimeMs(SessionId id)
{
    return isSessionAlive(id) ? vendorGetPlayedTimeMs(m_kind, liveInstance(id)) : 0;
}

int kxDev::seekByTime(SessionId id, const char *json)
{
    return isSessionAlive(id) ? vendorSeek(m_kind, liveInstance(id), json) : 0;
}

int kxDev::getPlayedTimeText(SessionId id, char *buffer, int size)
{
    return isSessionAlive(id) ? vendorGetPlayedTimeText(m_kind, liveInstance(id), buffer, size) : 0;
}

int kxDev::setFishEyeMode(SessionId id, int mode)
{
    return isSessionAlive(id) ? vendorSetFishEyeMode(m_kind, liveInstance(id), mode) : 0;
}

int kxDev::fishEyeMouseControl(SessionId id, const char *json)
{
    return vendorFishEyeMouse(m_kind, liveInstance(id), json);
}

int kxDev::fishEyePtzControl(SessionId id, const char *json)
{
    return vendorFishEyePtz(m_kind, liveInstance(id), json);
}

int kxDev::digitalZoom(SessionId id, const DevShape &rect)
{
    return vendorDigitalZoom(m_kind, liveInstance(id), rect);
}

int kxDev::sendRemoteParamJson(SessionId id, const char *data, int length)
{
    return isSessionAlive(id) ? vendorSendFaceJson(m_kind, liveInstance(id), data, length) : 0;
}

int kxDev::deletePicture(SessionId id, qint64 pictureId)
{
    return isSessionAlive(id) ? vendorDeletePicture(m_kind, liveInstance(id), pictureId) : 0;
}

int kxDev::drawPicture(SessionId id, qint64 pictureId, const DevShape &rect, float alpha)
{
    return vendorDrawPicture(m_kind, liveInstance(id), pictureId, rect, alpha);
}

// Conversion jobs are the only jobs destroyed this way: each goes back to the SDK that made it.
int kxDev::destroyInstance(const VendorJob &instance)
{
    return vendorDestroyOwnInstance(m_convertKind, instance);
}

// Downloads and local recordings of every device are record files of the one format our player
// reads (the other makers' SDK stand-ins write it too), so a kind whose SDK converts nothing has
// its files converted by our own SDK.
VendorJob kxDev::startConvertFile(const char *json, DevTextCallback callback, void *user)
{
    m_convertKind = m_kind;
    VendorInstance job = vendorConvertFile(m_kind, json, callback, user);
    if (!job && DeviceKind(m_kind) != DeviceKind::Own) {
        m_convertKind = int(DeviceKind::Own);
        job = vendorConvertFile(int(DeviceKind::Own), json, callback, user);
    }
    return vendorJobOf(m_convertKind, job);
}

QList<qint64> kxDev::uploadPictures(SessionId id, const QList<QImage> &pictures)
{
    QList<qint64> ids;
    if (!isSessionAlive(id))
        return ids;
    const VendorJob instance = liveInstance(id);
    for (const QImage &picture : pictures) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        ids << vendorUploadPicture(m_kind, instance, bytes.constData(), bytes.size());
    }
    return ids;
}

// ---- overlay drawing: the colour first, then the shape --------------------------------------------

int kxDev::drawRect(SessionId id, const DevColor &color, const DevShape &shape, int value)
{
    const VendorJob instance = liveInstance(id);
    vendorSetColor(m_kind, instance, color);
    return vendorDrawRect(m_kind, instance, shape, value);
}

int kxDev::drawLine(SessionId id, const DevColor &color, const DevShape &shape, int value)
{
    const VendorJob instance = liveInstance(id);
    vendorSetColor(m_kind, instance, color);
    return vendorDrawLine(m_kind, instance, shape, value);
}

int kxDev::drawSolidRect(SessionId id, const DevColor &color, const DevShape &shape, int value, float alpha)
{
    const VendorJob instance = liveInstance(id);
    vendorSetColor(m_kind, instance, color);
    return vendorDrawSolidRect(m_kind, instance, shape, value, alpha);
}

int kxDev::drawHollowCircle(SessionId id, const DevColor &color, const DevShape &shape, int value)
{
    const VendorJob instance = liveInstance(id);
    vendorSetColor(m_kind, instance, color);
    return vendorDrawHollowCircle(m_kind, instance, shape, value);
}

int kxDev::drawText(SessionId id, const DevColor &color, const DevShape &shape, int value)
{
    const VendorJob instance = liveInstance(id);
    vendorSetColor(m_kind, instance, color);
    return vendorDrawText(m_kind, instance, shape, value);
}

// ---- device queries and commands ------------------------------------------------------------------

int kxDev::getDeviceType()
{
    return vendorGetDeviceType(m_kind, m_sdkSession);
}

bool kxDev::getDeviceInfoFlags(int &first, int &second)
{
    first = vendorDeviceInfoFlag1(m_kind, m_sdkSession);
    // A backend that cannot tell the analog count answers a negative one: there are none to count.
    second = qMax(0, vendorDeviceInfoFlag2(m_kind, m_sdkSession));
    return first != -1;
}

bool kxDev::getDeviceInfoJson(QJsonObject &info)
{
    // Every backend ends its text with a zero: the buffer is not cleared first (2 MB written at each
    // login, a stall of its own while many devices log in).
    QByteArray buffer(kDeviceInfoBufferSize, Qt::Uninitialized);
    buffer[0] = 0;
    buffer[buffer.size() - 1] = 0;
    if (vendorGetDeviceInfo(m_kind, m_sdkSession, buffer.data(), buffer.size()) != 0)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(buffer.constData()));
    if (!doc.isObject() || doc.object().isEmpty())
        return false;
    info = doc.object();
    return true;
}

bool kxDev::getDeviceInfoText(char *buffer, int size)
{
    return vendorGetDeviceInfo(m_kind, m_sdkSession, buffer, size) == 0;
}

int kxDev::ptzControl(const char *json)
{
    return vendorPtzControl(m_kind, m_sdkSession, json);
}

int kxDev::captureFromDevice(const char *json)
{
    return vendorCaptureFromDevice(m_kind, m_sdkSession, json);
}

int kxDev::simpleCommand(int parameter, int code, void *data, int length)
{
    VendorSimpleCommand command;
    command.code = code;
    command.parameter = parameter;
    command.data = data;
    command.length = length;
    return vendorSimpleCommand(m_kind, m_sdkSession, command);
}

quint64 kxDev::queryParamAsync(const QString &request, int code, QObject *receiver)
{
    if (kxDevWrap *relay = kxDevWrap::instance())
        return relay->sendMsg(m_kind, m_sdkSession, code, request, receiver);
    return 0;
}

quint64 kxDev::setParamAsync(const QString &request, const QString &data, int code, QObject *receiver)
{
    if (kxDevWrap *relay = kxDevWrap::instance())
        return relay->sendSetMsg(m_kind, m_sdkSession, code, request, data, receiver);
    return 0;
}

uint32_t kxDev::asyncQueryParamJson(AsyncParamRequest &request)
{
    request.code = kAsyncParamRecordCode;
    return vendorAsyncQueryParam(m_kind, m_sdkSession, request);
}

uint32_t kxDev::asyncSetParamJson(AsyncParamRequest &request)
{
    request.code = kAsyncParamRecordCode;
    return vendorAsyncSetParam(m_kind, m_sdkSession, request);
}

int kxDev::asyncStopParamJson(uint32_t request)
{
    return vendorAsyncStopParam(m_kind, m_sdkSession, request);
}

int kxDev::onvifQueryParam(const char *request, char *buffer, int size)
{
    return vendorOnvifQueryParam(m_kind, m_sdkSession, request, buffer, size);
}

int kxDev::onvifSetParam(const char *request)
{
    return vendorOnvifSetParam(m_kind, m_sdkSession, request);
}

int kxDev::onvifGetServices(char *buffer, int size)
{
    return vendorOnvifGetServices(m_kind, m_sdkSession, buffer, size);
}

// ---- remote test and firmware upgrade: registered before the call that may already answer ----------

SessionId kxDev::startRemoteTest(const RemoteTestRequest &request)
{
    const SessionId id = devreg::newId();
    devreg::JobRecord job;
    job.receiver = KxReceivers::idOf(request.receiver);
    job.code = request.code;
    job.kind = m_kind;
    devreg::addJob(id, job);
    const QByteArray json = request.json.toUtf8();
    if (vendorRemoteTest(m_kind, m_sdkSession, request.code, json.constData(), &onRemoteTestResult,
                         devreg::idToUser(id)) != 0) {
        devreg::takeJob(id, job);
        return 0;
    }
    return id;
}

void kxDev::releaseRemoteTest(SessionId test)
{
    devreg::JobRecord job;
    devreg::takeJob(test, job);
}

SessionId kxDev::startUpgrade(const UpgradeRequest &request)
{
    const SessionId id = devreg::newId();
    devreg::JobRecord job;
    job.receiver = KxReceivers::idOf(request.receiver);
    job.context = request.context;
    job.kind = m_kind;
    devreg::addJob(id, job);
    const VendorInstance instance =
        vendorStartUpgrade(m_kind, m_sdkSession, request.json, &onUpgradeProgress, devreg::idToUser(id));
    if (!instance) {
        devreg::takeJob(id, job);
        return 0;
    }
    job.instance = vendorJobOf(m_kind, instance);
    devreg::addJob(id, job);
    return id;
}

void kxDev::stopUpgrade(SessionId upgrade)
{
    devreg::JobRecord job;
    if (!devreg::takeJob(upgrade, job))
        return;
    if (job.instance)
        vendorStopOwnInstance(job.kind, job.instance);
}
