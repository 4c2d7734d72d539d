// The abstract device: the one interface through which pages talk to a device. Start operations
// answer at once with a session identifier (0 on failure); the outcome and every later status
// arrive as result events posted to the receiver the request named.
#pragma once

#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/vendor_switch.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <utility>

class QObject;

// Names one open stream, search, download, talk, face channel, tunnel, playback group or local
// playback, and also one upgrade or remote test. Never reused in a run, so a stale identifier can
// only miss; 0 means nothing was opened.
using SessionId = quint64;

// Request types: stored with each open session and used as the type of its status events, so
// each is the number of the result event it answers with.
namespace DevRequestType {
constexpr int Preview = KxEventType::PreviewStatus;
constexpr int SearchByDay = KxEventType::RecordSearchByDay;
constexpr int SearchByMonth = KxEventType::RecordSearchByMonth;
constexpr int Playback = KxEventType::PlaybackStatus;
constexpr int DownloadByFile = KxEventType::DownloadByFile;
constexpr int DownloadByTime = KxEventType::DownloadByTime;
constexpr int Talk = KxEventType::DeviceTalk;
constexpr int ChannelTalk = KxEventType::ChannelTalk;
constexpr int FaceAlarmReport = KxEventType::FaceAlarmReport;
constexpr int FaceRemoteParam = KxEventType::FaceRemoteParameter;
}  // namespace DevRequestType

// Login, record searches, downloads, talk. The caller keeps a record alive only for the call.
struct DeviceRequest {
    QObject *receiver = nullptr;
    void *context = nullptr;
    const char *json = nullptr;
};

// Live stream and remote playback; the last four fields are for live streams.
struct StreamRequest {
    QObject *receiver = nullptr;
    void *context = nullptr;
    const char *json = nullptr;
    uintptr_t window = 0;
    // Called by the player while it renders, with the stream's user pointer: devSessionContext()
    // turns it into the request's context.
    DevDrawCallback drawCallback = nullptr;
    void *reserved1 = nullptr;
    void *reserved2 = nullptr;
    const void *pictureData = nullptr;
    int32_t pictureLength = 0;
    // Live streams: post the decoded pictures as JPEG (QPicDataEvent, KxEventType::LivePicture, its
    // object the request's context) to the receiver, at most one per 200 ms, instead of a window.
    bool wantPictures = false;
};

struct TunnelRequest {
    QObject *receiver = nullptr;
    void *context = nullptr;
    int32_t requestType = 0;
    const char *json = nullptr;
};

struct UpgradeRequest {
    const char *json = nullptr;
    QObject *receiver = nullptr;
    void *context = nullptr;
};

struct RemoteTestRequest {
    int32_t code = 0;
    QString json;
    QObject *receiver = nullptr;
};

struct SyncPlaybackRequest {
    QObject *receiver = nullptr;
    void *context = nullptr;
};

// The context of the session a stream's callbacks name by their user pointer (null when it is gone).
void *devSessionContext(void *user);

class devBase : public QObject {
    Q_OBJECT
public:
    devBase(int kind, QObject *parent = nullptr);
    ~devBase() override;

    int kind() const { return m_kind; }
    VendorSession sdkSession() const { return m_sdkSession; }
    ReceiverId loginReceiver() const { return m_loginReceiver; }
    void *loginContext() const { return m_loginContext; }

    virtual int login(const DeviceRequest &request) = 0;
    virtual int logout() = 0;
    virtual int resetConnection();
    virtual SessionId startP2PTunnel(const TunnelRequest &request) = 0;
    virtual int stopP2PTunnel(SessionId id) = 0;
    virtual SessionId startPreview(const StreamRequest &request) = 0;
    virtual void stopPreview(SessionId id) = 0;
    virtual SessionId searchRecordByMonth(const DeviceRequest &request) = 0;
    virtual SessionId searchRecordByDay(const DeviceRequest &request) = 0;
    virtual void stopRecordSearch(SessionId id) = 0;
    virtual SessionId startPlayback(const StreamRequest &request) = 0;
    virtual void stopPlayback(SessionId id) = 0;
    virtual SessionId startDownloadByFile(const DeviceRequest &request) = 0;
    virtual SessionId startDownloadByTime(const DeviceRequest &request) = 0;
    virtual void stopDownload(SessionId id) = 0;
    virtual SessionId startTalk(const DeviceRequest &request) = 0;
    virtual SessionId startChannelTalk(const DeviceRequest &request) = 0;
    virtual void stopTalk(SessionId id) = 0;
    virtual int ptzControl(const char *json) = 0;
    virtual int startLocalRecord(SessionId id, const char *json) = 0;
    virtual int stopLocalRecord(SessionId id) = 0;
    virtual int stopLocalRecordWithInfo(SessionId id, std::pair<quint64, quint64> &info);
    virtual int switchRecordFile(SessionId id, const char *json) = 0;
    virtual int captureFromDevice(const char *json) = 0;
    virtual int capturePicture(SessionId id, const char *json) = 0;
    virtual int switchStream(SessionId id, const char *json) = 0;
    virtual int playControl(SessionId id, const char *json) = 0;
    virtual int setSound(SessionId id, int flag) = 0;
    virtual int setVolume(SessionId id, int volume) = 0;
    virtual int getVolume(SessionId id) = 0;
    virtual int setRenderProportion(SessionId id, const char *json) = 0;
    virtual bool getDeviceInfoFlags(int &first, int &second) = 0;
    virtual int getDeviceType() = 0;
    virtual bool getDeviceInfoJson(QJsonObject &info) = 0;
    virtual bool getDeviceInfoText(char *buffer, int size);
    virtual quint64 getPlayedTimeMs(SessionId id) = 0;
    virtual int seekByTime(SessionId id, const char *json) = 0;
    virtual int getPlayedTimeText(SessionId id, char *buffer, int size) = 0;
    virtual int drawRect(SessionId id, const DevColor &color, const DevShape &shape, int value) = 0;
    virtual int drawLine(SessionId id, const DevColor &color, const DevShape &shape, int value) = 0;
    virtual int drawSolidRect(SessionId id, const DevColor &color, const DevShape &shape, int value,
                              float alpha) = 0;
    virtual int drawHollowCircle(SessionId id, const DevColor &color, const DevShape &shape, int value) = 0;
    virtual int drawText(SessionId id, const DevColor &color, const DevShape &shape, int value) = 0;
    virtual int setFishEyeMode(SessionId id, int mode) = 0;
    virtual int fishEyeMouseControl(SessionId id, const char *json) = 0;
    virtual int fishEyePtzControl(SessionId id, const char *json) = 0;
    // Note the order: the parameter comes first, the command code second.
    virtual int simpleCommand(int parameter, int code, void *data, int length) = 0;
    virtual int digitalZoom(SessionId id, const DevShape &rect) = 0;
    virtual SessionId startFaceAlarmReport(QObject *receiver) = 0;
    virtual int stopFaceAlarmReport(SessionId id) = 0;
    virtual SessionId startFaceRemoteParam(QObject *receiver, void *context) = 0;
    virtual int sendRemoteParamJson(SessionId id, const char *data, int length) = 0;
    virtual int stopFaceRemoteParam(SessionId id) = 0;
    // Stops and deletes an instance that was never registered (a file conversion).
    virtual int destroyInstance(const VendorJob &instance) = 0;
    virtual VendorJob startConvertFile(const char *json, DevTextCallback callback, void *user) = 0;
    virtual QList<qint64> uploadPictures(SessionId id, const QList<QImage> &pictures) = 0;
    virtual int deletePicture(SessionId id, qint64 pictureId) = 0;
    virtual int drawPicture(SessionId id, qint64 pictureId, const DevShape &rect, float alpha) = 0;
    virtual SessionId startRemoteTest(const RemoteTestRequest &request);
    virtual void releaseRemoteTest(SessionId test);
    virtual SessionId startUpgrade(const UpgradeRequest &request);
    virtual void stopUpgrade(SessionId upgrade);
    // Through the message relay: the answer comes to receiver as event 1028 / 1027 carrying the
    // number returned here (QDevDataEvent::request); 0 when nothing was sent.
    virtual quint64 setParamAsync(const QString &request, const QString &data, int code, QObject *receiver);
    virtual quint64 queryParamAsync(const QString &request, int code, QObject *receiver);
    virtual SessionId startSyncPlayback(const QList<SessionId> &members,
                                        const SyncPlaybackRequest &request) = 0;
    virtual uint32_t asyncQueryParamJson(AsyncParamRequest &request) = 0;
    virtual uint32_t asyncSetParamJson(AsyncParamRequest &request) = 0;
    virtual int asyncStopParamJson(uint32_t request) = 0;
    virtual int onvifQueryParam(const char *request, char *buffer, int size) = 0;
    virtual int onvifSetParam(const char *request) = 0;
    virtual int onvifGetServices(char *buffer, int size) = 0;

signals:
    // Declared for the pages; the device layer does not emit it.
    void session_close(qulonglong id);

protected:
    const int m_kind;
    ReceiverId m_loginReceiver = 0;
    void *m_loginContext = nullptr;
    VendorSession m_sdkSession = nullptr;
};
