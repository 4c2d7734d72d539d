// The process-wide face object as far as the live face-alarm list needs it: it follows the face alarm
// reports the configured devices receive (event 1033 at the device item), turns each snapped face or
// object of a report into one snapshot record and hands the records to the list, at most five every
// 300 ms, in the order they arrived. The list pauses the hand-over while the operator works on a card.
// GUI thread only.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DeviceIteminfo;
class Model_MsgHelper;

class FaceOperateObj : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchIntervalMs = 300;
    static constexpr int kBatchSize = 5;
    // Records waiting beyond this many lose the oldest: the list keeps no more cards than that.
    static constexpr int kMaxWaiting = 200;

    explicit FaceOperateObj(QObject *parent = nullptr);

    // The shared object: the one registered with the service locator, else one made on first use
    // (child of the locator when it exists) and registered.
    static FaceOperateObj *shared();

    // Follows the face alarm reports that reach this device item.
    void watchDevice(DeviceIteminfo *device);
    // Follows every configured device and notes whether one of them runs a face alarm report.
    void watchConfiguredDevices();

    // Turns one face alarm report of the device (JSON text, read up to its first zero byte) into
    // snapshot records and queues them; answers how many were queued.
    int cacheSnapshot(const QByteArray &report, const DeviceIteminfo *device);
    int waitingCount() const { return int(m_waiting.size()); }
    bool isDelivering() const { return m_picBatchTimer.isActive(); }

signals:
    // One snapshot record; the receiver copies what it needs during the call.
    void previewFaceAlarm(QJsonObject *record);

public slots:
    void PauseFaceTimer();
    void RestartFaceTimer();
    void onFacePicShow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An object made without an owner (no locator published) lives as long as the process; this
    // keeps it reachable, since the registry's own reference is a weak one.
    static FaceOperateObj *s_unowned;
    // Listens to the notice helper of the moment; true when it changed (the caller then looks at
    // the configured devices again).
    bool followNotices();
    QPointer<Model_MsgHelper> m_notices;
    QTimer m_picBatchTimer;
    QList<QJsonObject> m_waiting;
};

// Set once a device that runs a face alarm report has logged in.
bool &faceAlarmDeviceOnline();
