#pragma once

#include "database/kx_data_base.h"
#include "device/alarm_cache.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>

#include <memory>

class DeviceIteminfo;
class QStandardItemModel;
class QTimer;
class devBase;

// Where the drained alarms go: the alarm panel's table adds the rows, runs the linkage and answers the
// alarm-log row of each (an empty statement for none). Installed by the alarm panel; tests install fakes.
class AlarmTableSink {
public:
    virtual ~AlarmTableSink() = default;
    virtual void addAlarm(DeviceIteminfo *device, const AlarmCache &alarm, SqlStatement &logRow) = 0;
    virtual void addCurDevJsonAlarm(DeviceIteminfo *device, const AlarmCache &alarm) = 0;
    // Around each slice of alarms handed on: the table may show the slice's rows in one update.
    virtual void beginAlarms() {}
    virtual void endAlarms() {}
};

// The sound of the alarms, one sound per alarm type. The default plays files through the player
// library's audio output and has no output (and plays nothing) on a machine without an audio
// server; tests install their own.
class AlarmSoundOutput {
public:
    virtual ~AlarmSoundOutput() = default;
    virtual bool hasAudioOutput() const = 0;
    // Whether a sound of this type exists (it has played before and was not released).
    virtual bool hasSound(int type) const = 0;
    // Plays the type's file; a sound of the type that still plays goes on (another file of the type
    // replaces it).
    virtual void play(int type, const QString &file) = 0;
    // Stops and forgets every sound.
    virtual void releaseAll() = 0;
};

// Stands between the devices' alarm reports and the alarm panel: caches alarms per device and every
// 500 ms drains the cache into the alarm table, queueing the alarm-log rows; passes channel alarm
// states and video loss on at once; keeps the sound and pop-up options. GUI thread only.
class DevMsgDistributor : public QObject {
    Q_OBJECT
public:
    static constexpr int kDrainIntervalMs = 500;
    // Drained alarms handed to the table per turn of the event loop: a storm's drain of hundreds of
    // alarms goes on in the following turns instead of blocking the GUI thread for all of them. A
    // slice also ends once it has taken kHandOnSliceNs of the GUI thread (on a busy core 100 alarms
    // took 20 to 35 ms).
    static constexpr int kHandOnSlice = 100;
    static constexpr qint64 kHandOnSliceNs = 3000000;

    explicit DevMsgDistributor(QObject *parent = nullptr);
    ~DevMsgDistributor() override;

    // The process-wide object, made without parent on first use.
    static DevMsgDistributor *instance();
    // The object registered with the service locator (null before it is made).
    static DevMsgDistributor *shared();
    static void setAlarmTable(AlarmTableSink *sink);
    // Replaces the sound output of every distributor (null: the default one). Not owned.
    static void setSoundOutput(AlarmSoundOutput *output);
    // Drops the device from every distributor's cache; called when a device goes away.
    static void purgeDevice(DeviceIteminfo *device);
    // The sound file of an alarm type, from its setting.
    static QString soundFile(int type);

    void addChannelAlarm(DeviceIteminfo *device, int code, quint64 chNo, int state, DateTime time);
    void addDeviceHddAlarm(DeviceIteminfo *device, int code, int state, DateTime time);
    void addJsonAlarm(DeviceIteminfo *device, const char *text, int length);
    void addPersonAlarm(DeviceIteminfo *device, quint64 chNo);
    void dispatchChannelAlarm(DeviceIteminfo *device, int type, int chNo, int state);
    void dispatchVideoLoss(DeviceIteminfo *device, int chNo, bool lost);
    void removeDeviceAlarms(DeviceIteminfo *device);
    void setAlarmSoundEnabled(bool on);
    void setAlarmPopupEnabled(bool on) { m_popupEnabled = on; }
    bool popupEnabled() const { return m_popupEnabled; }
    bool canPlaySound() const;
    void playAlarmSound(int type);
    // Plays an alarm sound file of the alarm list (one at a time) when sound may play; the live panes
    // with open sound are asked to fall silent.
    void playSoundFile(const QString &file);
    // Stops and deletes the cache timer: cached alarms are no longer handed on.
    void stopTimer();
    bool cacheTimerRunning() const;
    void setStreamSound(devBase *device, quint64 session, bool on);
    int cachedCount() const;

    // The sound type under which the alarm list's files play.
    static constexpr int kListSoundType = -1;

signals:
    // Live panes with open sound turn their audio off.
    void closeSoundRequest();

public slots:
    void processAlarmCache();

private:
    void cache(DeviceIteminfo *device, const AlarmCache &alarm);
    // Hands the next slice of drained alarms to the table; schedules the rest for the next turn.
    void handOnSlice();
    AlarmSoundOutput *soundOutput() const;

public:
    // The program's own output: Qt Multimedia's sounds; none, with a log line, without an audio
    // output device.
    static AlarmSoundOutput *defaultSoundOutput();

private:
    QPointer<QTimer> m_cacheTimer;
    QVector<DeviceIteminfo *> m_pendingDevices;
    // Per device, in the order of arrival: a channel's start and end met in one drain reach the
    // alarm list start first, so neither is taken for a repeat or an orphan.
    QMap<DeviceIteminfo *, QList<AlarmCache>> m_alarmCache;
    // Drained and not yet handed to the table, oldest first.
    struct DrainedAlarm {
        DeviceIteminfo *device = nullptr;
        AlarmCache alarm;
    };
    QList<DrainedAlarm> m_drained;
    bool m_sliceScheduled = false;
    bool m_soundEnabled = false;
    bool m_noAudioOutput = true;
    bool m_popupEnabled = false;
    QTimer *m_closeSoundTimer = nullptr;
    // Devices whose destruction this object follows.
    QSet<DeviceIteminfo *> m_watched;
};

// The event list of the alarm panel; nothing of the program fills it.
class Model_Events : public QObject {
    Q_OBJECT
public:
    static Model_Events *instance();
    QStandardItemModel *model() const { return m_model; }

private:
    Model_Events();
    QStandardItemModel *m_model;
};
