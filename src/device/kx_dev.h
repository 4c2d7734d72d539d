// The device of every kind: each devBase operation goes through the vendor switch to the SDK that
// serves the device's kind. Open sessions live in the session registry from the moment before the
// SDK call that may report on them until their stop; reports are posted to the receiver's id.
#pragma once

#include "base/device_kind.h"
#include "device/dev_base.h"

class kxDev : public devBase {
    Q_OBJECT
public:
    kxDev(int kind, QObject *parent = nullptr);
    ~kxDev() override;

    // The device's own identifier, the user pointer of its login callbacks.
    SessionId deviceId() const { return m_deviceId; }

    bool isSessionAlive(SessionId id) const;
    void dropSession(SessionId id);
    // Sets flag when it is still false and a live stream or remote playback of this device is open.
    void hasStreamSession(bool &flag) const;

    int login(const DeviceRequest &request) override;
    int logout() override;
    int resetConnection() override;
    SessionId startP2PTunnel(const TunnelRequest &request) override;
    int stopP2PTunnel(SessionId id) override;
    SessionId startPreview(const StreamRequest &request) override;
    void stopPreview(SessionId id) override;
    SessionId searchRecordByMonth(const DeviceRequest &request) override;
    SessionId searchRecordByDay(const DeviceRequest &request) override;
    void stopRecordSearch(SessionId id) override;
    SessionId startPlayback(const StreamRequest &request) override;
    void stopPlayback(SessionId id) override;
    SessionId startDownloadByFile(const DeviceRequest &request) override;
    SessionId startDownloadByTime(const DeviceRequest &request) override;
    void stopDownload(SessionId id) override;
    SessionId startTalk(const DeviceRequest &request) override;
    SessionId startChannelTalk(const DeviceRequest &request) override;
    void stopTalk(SessionId id) override;
    int ptzControl(const char *json) override;
    int startLocalRecord(SessionId id, const char *json) override;
    int stopLocalRecord(SessionId id) override;
    int stopLocalRecordWithInfo(SessionId id, std::pair<quint64, quint64> &info) override;
    int switchRecordFile(SessionId id, const char *json) override;
    int captureFromDevice(const char *json) override;
    int capturePicture(SessionId id, const char *json) override;
    int switchStream(SessionId id, const char *json) override;
    int playControl(SessionId id, const char *json) override;
    int setSound(SessionId id, int flag) override;
    int setVolume(SessionId id, int volume) override;
    int getVolume(SessionId id) override;
    int setRenderProportion(SessionId id, const char *json) override;
    bool getDeviceInfoFlags(int &first, int &second) override;
    int getDeviceType() override;
    bool getDeviceInfoJson(QJsonObject &info) override;
    bool getDeviceInfoText(char *buffer, int size) override;
    quint64 getPlayedTimeMs(SessionId id) override;
    int seekByTime(SessionId id, const char *json) override;
    int getPlayedTimeText(SessionId id, char *buffer, int size) override;
    int drawRect(SessionId id, const DevColor &color, const DevShape &shape, int value) override;
    int drawLine(SessionId id, const DevColor &color, const DevShape &shape, int value) override;
    int drawSolidRect(SessionId id, const DevColor &color, const DevShape &shape, int value,
                      float alpha) override;
    int drawHollowCircle(SessionId id, const DevColor &color, const DevShape &shape, int value) override;
    int drawText(SessionId id, const DevColor &color, const DevShape &shape, int value) override;
    int setFishEyeMode(SessionId id, int mode) override;
    int fishEyeMouseControl(SessionId id, const char *json) override;
    int fishEyePtzControl(SessionId id, const char *json) override;
    int simpleCommand(int parameter, int code, void *data, int length) override;
    int digitalZoom(SessionId id, const DevShape &rect) override;
    SessionId startFaceAlarmReport(QObject *receiver) override;
    int stopFaceAlarmReport(SessionId id) override;
    SessionId startFaceRemoteParam(QObject *receiver, void *context) override;
    int sendRemoteParamJson(SessionId id, const char *data, int length) override;
    int stopFaceRemoteParam(SessionId id) override;
    int destroyInstance(const VendorJob &instance) override;
    VendorJob startConvertFile(const char *json, DevTextCallback callback, void *user) override;
    QList<qint64> uploadPictures(SessionId id, const QList<QImage> &pictures) override;
    int deletePicture(SessionId id, qint64 pictureId) override;
    int drawPicture(SessionId id, qint64 pictureId, const DevShape &rect, float alpha) override;
    SessionId startRemoteTest(const RemoteTestRequest &request) override;
    void releaseRemoteTest(SessionId test) override;
    SessionId startUpgrade(const UpgradeRequest &request) override;
    void stopUpgrade(SessionId upgrade) override;
    quint64 setParamAsync(const QString &request, const QString &data, int code, QObject *receiver) override;
    quint64 queryParamAsync(const QString &request, int code, QObject *receiver) override;
    SessionId startSyncPlayback(const QList<SessionId> &members, const SyncPlaybackRequest &request) override;
    uint32_t asyncQueryParamJson(AsyncParamRequest &request) override;
    uint32_t asyncSetParamJson(AsyncParamRequest &request) override;
    int asyncStopParamJson(uint32_t request) override;
    int onvifQueryParam(const char *request, char *buffer, int size) override;
    int onvifSetParam(const char *request) override;
    int onvifGetServices(char *buffer, int size) override;

    // Stops what an open session runs and forgets it; false when it was not open.
    static bool closeSession(SessionId id);

private:
    SessionId openStream(const StreamRequest &request, int requestType);
    SessionId startRecordRequest(const DeviceRequest &request, int requestType);
    SessionId startFaceSession(QObject *receiver, void *context, int requestType);
    // The instance of a registered session of this device (null when not registered or orphaned).
    VendorJob liveInstance(SessionId id) const;

    const SessionId m_deviceId;
    // The SDK whose conversion job the last startConvertFile made (ours for kinds without one).
    int m_convertKind = int(DeviceKind::Own);
};

// Creates a device and enters it in the live-device registry.
kxDev *createDevice(DeviceKind kind);
// Removes the device from the registry, withdraws its queued relay requests and waits for a
// running one, logs it out, sets *device to null and deletes it. Null and *null do nothing.
void destroyDevice(kxDev **device);
