// The face request object: the one road between the face pages and an AI device's face data.
// Each device item has its own object (forDevice, a child of the item), through which the pages
// send face requests ("AI_..." messages) on the device's face parameter session; the device's
// replies come back to that object, which keeps what the pages read, and emit the signals below.
// Every request may name its requester; the reply's signals hand it back, so that a widget acts
// only on the answers to its own requests of its own device. Each request's tag ("MsgId") goes out
// with the request's own serial ("<tag>#<serial>"), which the device hands back: a reply is taken
// only by the request it answers, and is dropped once that request ended (its time-out passed, its
// device logged out or went, its requester went or dropped it). The pages see the tag as they set it.
// The shared object (shared()) follows the face alarm reports of the configured devices (event
// 1033 at the device item), turns each snapped face or object into one snapshot record and hands
// the records to the live face-alarm list, at most five every 300 ms; it also routes every face
// reply (event 1034) of a configured device to that device's own object.
// GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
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

    // A reply not come within this time is dropped when it comes.
    static constexpr int kReplyTimeoutMs = 60000;
    // The time-out in force (tests shorten it).
    static int replyTimeoutMs();
    static void setReplyTimeoutMs(int ms);
    // Faces asked for by identifier in one request.
    static constexpr int kMaxIdsPerRequest = 200;

    explicit FaceOperateObj(QObject *parent = nullptr);
    ~FaceOperateObj() override;

    // The shared object: the one registered with the service locator, else one made on first use
    // (child of the locator when it exists) and registered.
    static FaceOperateObj *shared();
    // The device's own object, made at first use as a child of the item (so it goes with it); the
    // shared object then routes the item's face replies to it. Null for null.
    static FaceOperateObj *forDevice(DeviceIteminfo *device);
    // The device whose object this is; null for the shared object.
    DeviceIteminfo *device() const;

    // Sends a face request ({"msgType", "data": {"MsgId", ...}}) on the device's face parameter
    // session. False when nothing was sent: no device, not logged in, no face session, or the
    // device is not this object's. The requester, when given, is handed back with the reply.
    bool OnOperateRsp(const QJsonObject &request, DeviceIteminfo *device, QObject *requester = nullptr);
    // The device's face groups ("AI_getGroupConfig"); the reply fills its faceGroups.
    bool requestGroupConfig(DeviceIteminfo *device, QObject *requester = nullptr);
    // Library faces by identifier with their pictures ("AI_getAddedFacesById").
    bool requestAddedFacesById(const QJsonArray &ids, const QString &msgId, QObject *requester = nullptr);
    // Whether a request changes the faces, groups or face database of a device (what needs the
    // face right when it is sent, from this object or from a device's web page).
    static bool changesFaces(const QString &msgType, const QJsonObject &request);
    // The request as sent: compact JSON whose 64-bit integers keep every digit.
    static QByteArray requestText(const QJsonObject &request);
    // Reads a 64-bit identifier of a reply without passing it through a double.
    static qint64 idValue(const QJsonValue &value);
    // A 64-bit identifier as a JSON number that keeps every digit (QJsonValue(qint64) would not).
    static QJsonValue idJson(qint64 id);

    // Handles one reply of the device's face session (the device item whose session carried it).
    void ParseJsonData(const QJsonObject &reply, DeviceIteminfo *device);

    // Further pictures of the face last asked for ("AI_getExtraFaces").
    QList<QJsonObject> extraFaces() const { return m_extraFaces; }
    // "Id" of the last face added with success; -1 after a failed add.
    qint64 lastAddedFaceId() const { return m_lastAddedFaceId; }
    // Requests sent through this object and not yet answered (nor ended).
    int pendingCount() const;
    // Ends the requester's requests still waiting (of the message type and tag, when given), so
    // that their replies are dropped: a request that replaces an earlier one calls it first.
    static void dropPending(QObject *requester, const QString &msgType = QString(),
                            const QString &msgId = QString());
    // Ends every request waiting on the device (logout, removal).
    static void dropDevice(const DeviceIteminfo *device);
    // The serial the last request sent carried (0 before any): read it right after a send.
    static quint64 lastSerial() { return s_serial; }
    // The serial of the request whose reply the signals are handing out now; 0 outside them and for
    // replies no request of ours asked for.
    static quint64 replySerial() { return s_replySerial; }
    // Splits "<tag>#<serial>" into the tag and the serial (0 without one).
    static QString splitTag(const QString &msgId, quint64 *serial);

    // Follows the face alarm reports that reach this device item.
    void watchDevice(DeviceIteminfo *device);
    // Follows every configured device and notes whether one of them runs a face alarm report.
    void watchConfiguredDevices();

    // Turns one face alarm report of the device (JSON text, read up to its first zero byte) into
    // snapshot records, each parked in a file of the face-picture cache folder by the face-data disk
    // thread; answers how many were queued. The batches read them back in the order of their file
    // names (device, channel, a random part) and remove the files.
    int cacheSnapshot(const QByteArray &report, const DeviceIteminfo *device);
    // Snapshots written and waiting on disk for a batch, and those still being written.
    int waitingCount() const { return int(m_writtenSnapshots.size()); }
    int writingCount() const { return int(m_writing.size()); }
    bool isDelivering() const { return m_picBatchTimer.isActive(); }

signals:
    // One snapshot record; the receiver copies what it needs during the call.
    void previewFaceAlarm(QJsonObject *record);
    // Every face reply, whole, with the requester of the request it answers (null: nobody here asked).
    void faceReply(const QJsonObject &reply, QObject *requester);
    // A request ended without its reply: its time-out passed, or its device logged out. Its reply
    // is dropped when it comes.
    void requestEnded(quint64 serial, const QString &msgType, const QString &msgId, QObject *requester);
    // The face groups of the device (its faceGroups) arrived.
    void updateAlarmGrpReq(qulonglong deviceId);
    // Whole replies of the face library's requests ("Face_Config_ZIV", "Add_GroupPic_ZIV").
    void FaceConfigFaceReq(const QJsonObject &reply, QObject *requester);
    // Whether the groups asked for still hold faces ("Face_QConfig_ZIV").
    void QueryFacePicRes(bool hasFaces, QObject *requester);
    // First result code of "AI_addGroup"; the device's faceGroups holds the new group on success.
    void AddGroupFinish(int result, QObject *requester);
    // First result code of "AI_addFaces"; lastAddedFaceId() holds the new face's on success.
    void addFaceResult(int result, QObject *requester);
    // extraFaces() holds the further pictures of a face.
    void getExtraFinish(QObject *requester);
    // Reply data of adding and deleting further pictures (one result code per picture).
    void OnRepeatAddExtraFaceFinish(const QJsonObject &data, QObject *requester);
    void DelFaceFinish(const QJsonObject &data, QObject *requester);
    // Reply data of a face database step ("AI_maintainDB").
    void DBOperatRespondProcess(const QJsonObject &data, QObject *requester);

    // The records of a batch read back from disk (the disk thread's answer).
    void sendDiskReadPic(const QList<QJsonObject> &records);

public slots:
    void DiskWriteFinish(const QString &id, bool b);
    void DiskReadFinish(const QList<QJsonObject> &records);
    void PauseFaceTimer();
    void RestartFaceTimer();
    void onFacePicShow();
    // Asks the device for its face groups again (the item says they are out of date).
    void readGroupsAgain(DeviceIteminfo *device);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A device's own object: no batch timer, no watching.
    explicit FaceOperateObj(DeviceIteminfo *device);
    struct Pending {
        QPointer<QObject> requester;
        bool named = false;  // a requester was given (its going ends the request)
        const FaceOperateObj *sender = nullptr;
        qint64 deviceId = 0;
        QString msgType;
        QString msgId;
        qint64 sentAtMs = 0;
    };
    // Waiting requests of every object by serial: a reply may reach another object of its device
    // than the one that sent.
    static QHash<quint64, Pending> &pending();
    static QElapsedTimer &clock();
    static quint64 s_serial;
    static quint64 s_replySerial;
    // Takes the request the reply answers; false when it answers none still waiting.
    static bool takePending(quint64 serial, const QString &msgType, qint64 deviceId, Pending *taken);
    void routeFaceReply(DeviceIteminfo *device, const QByteArray &text);

    QPointer<DeviceIteminfo> m_owner;
    QList<QJsonObject> m_extraFaces;
    qint64 m_lastAddedFaceId = -1;
    // An object made without an owner (no locator published) lives as long as the process; this
    // keeps it reachable, since the registry's own reference is a weak one.
    static FaceOperateObj *s_unowned;
    // Listens to the notice helper of the moment; true when it changed (the caller then looks at
    // the configured devices again).
    bool followNotices();
    QPointer<Model_MsgHelper> m_notices;
    QTimer m_picBatchTimer;
    // Files asked to be written and not yet confirmed, and written ones not yet taken by a batch
    // (ordered by path).
    QSet<QString> m_writing;
    QMap<QString, int> m_writtenSnapshots;
    // Numbers of this object's batch reads not yet answered; the disk thread's answers name them.
    QSet<quint64> m_readsOut;
    bool m_diskConnected = false;
};

// Set once a device that runs a face alarm report has logged in.
bool &faceAlarmDeviceOnline();
