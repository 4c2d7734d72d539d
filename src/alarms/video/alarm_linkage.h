// The alarm linkage actions of the alarm list: a local alarm recording of the channel's live stream,
// a snapshot taken by the device, the channel's live video in the alarm pop-up, and at the alarm's
// end the download of the device's own recording when the device records the channel itself.
// One process-wide object, installed at start-up as the alarm list's linkage; it owns the per-channel
// state the actions leave behind (keyed by channel ID), the snapshot job thread and the pop-up.
//
// GUI thread, except the snapshots, which the job thread asks of the device; their jobs are shared
// under a mutex and their results travel back by record serial, so a record the list dropped
// meanwhile is simply not found.
#pragma once

#include "alarms/alarm_tablemodel.h"
#include "widgets/dialog_base.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <mutex>

enum class EditionFlag;
class AlarmVideoScreen;
class DeviceIteminfo;
class KXChannelAlarmConfig;
class KXVideoScreenLayoutManager;
class Model_AppConfig;
class Model_MsgHelper;
class alarmDownloadRec;
class kxTreeModel;
class QTimer;
class kxChannelData;
class kxDev;
class kxDiskWorkThreadWrap;

class AlarmLinkageEngine : public QObject {
    Q_OBJECT
public:
    // How long an alarm recording and a pop-up last (the edition's long pop-up: 60000 ms).
    struct Timings {
        int recordMs = 30005;
        int popupMs = 30005;
        int longPopupMs = 60000;
    };
    static Timings &timings();

    // What the actions use: the edition flags, the notices, the session's channel tree, the alarm
    // list, the grid layouts of the pop-up and the download queue of device recordings.
    struct Services {
        const Model_AppConfig *config = nullptr;
        Model_MsgHelper *notices = nullptr;
        QPointer<kxTreeModel> tree;
        QPointer<alarm_tablemodel> alarms;
        KXVideoScreenLayoutManager *layouts = nullptr;
        QPointer<alarmDownloadRec> downloads;
    };

    // Makes the engine and installs it as the alarm list's linkage (once; later calls, one a
    // session, hand it that session's services and return it), following the device list of the
    // session.
    static AlarmLinkageEngine *install(const Services &services);
    // The engine, or null before install() and after its destruction.
    static AlarmLinkageEngine *instance();
    ~AlarmLinkageEngine() override;

    void startLinkage(const AlarmChannel &channel, const KXChannelAlarmConfig &row, alarm_modelitem *record);
    void endLinkage(const AlarmChannel &channel, const KXChannelAlarmConfig &row, alarm_modelitem *record);

    // A channel or device that goes away: its recording and pop-up end at once, its queued
    // snapshots and downloads are dropped, and a running snapshot is waited for.
    void stopChannelLinkage(quint64 channelId);
    void stopDeviceLinkage(qint64 deviceId);
    // The program quits: the job thread ends after what it holds.
    void stopDiskWork();
    // The snapshot jobs' thread, started again for a later session of the same process when the
    // quit of an earlier one ended it.
    void startDiskWork();

    AlarmVideoScreen *popupScreen() const { return m_popupScreen; }
    Dialog_Base *popupDialog() const { return m_popupDialog; }
    bool isRecording(quint64 channelId) const;
    QString recordPath(quint64 channelId) const;
    bool hasPopupTimer(quint64 channelId) const;
    // Snapshot jobs queued or running.
    int captureJobCount() const;
    // Channels whose actions keep a state here (a recording, a pop-up, a snapshot taken).
    int channelStateCount() const { return m_linkages.size(); }

public slots:
    void stopRecord();
    void onTimeoutPopup();
    void OnClosePopupDialog();
    void OnAllPopupPreviewStop();

private:
    explicit AlarmLinkageEngine(const Services &services);
    void watchModels();
    bool editionFlag(EditionFlag flag) const;
    kxChannelData *treeChannel(quint64 id) const;

    struct Linkage {
        quint64 channelId = 0;
        QPointer<DeviceIteminfo> device;
        qint64 deviceId = -1;
        int number = 0;
        QString name;
        QString snapshotPath;
        QString recordPath;
        QTimer *recordTimer = nullptr;
        quint64 recordSession = 0;
        QTimer *popupTimer = nullptr;
    };
    struct CaptureJob {
        int status = 1;  // 1 queued, 2 running
        quint64 serial = 0;
        quint64 channelId = 0;
        kxDev *device = nullptr;
        qint64 deviceId = 0;
        int number = 0;
        QString path;
    };

    Linkage *linkageOf(const AlarmChannel &channel);
    void recordAction(Linkage *linkage, const AlarmChannel &channel, alarm_modelitem *record);
    void snapshotAction(Linkage *linkage, const AlarmChannel &channel, alarm_modelitem *record);
    void popupAction(Linkage *linkage, const AlarmChannel &channel, alarm_modelitem *record);
    void downloadAction(const AlarmChannel &channel, alarm_modelitem *record);
    void releaseLinkage(Linkage *linkage);
    void processCaptures();
    // Drops queued snapshots matching the test and waits (bounded) until none of them runs.
    template <class Match>
    void cancelCaptures(Match match);

    Services m_services;
    QHash<quint64, Linkage *> m_linkages;
    kxDiskWorkThreadWrap *m_jobThread = nullptr;
    mutable std::mutex m_captureMutex;
    std::condition_variable m_captureDone;
    QMap<quint64, CaptureJob> m_captureJobs;
    bool m_captureRunning = false;
    AlarmVideoScreen *m_popupScreen = nullptr;
    QPointer<Dialog_Base> m_popupDialog;
    QList<QMetaObject::Connection> m_modelConnections;
};

// The device records the channel itself (its channel status is not 0), so with the edition's
// choice the alarm's recording is the device's own, downloaded at the alarm's end.
bool deviceRecordsChannel(const DeviceIteminfo *device, int number);
