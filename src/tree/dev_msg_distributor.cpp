/*
 * Holds alarm reports back and feeds them to the alarm table in small portions, so that a burst
 * does not block the GUI. A report first lands in a per-device cache; the timer moves the whole
 * cache into one queue, and the queue is emptied in slices, one per turn of the event loop. Both
 * stages keep plain device pointers, so a device's destruction removes its entries from both. The
 * table and the sound output are set once for all distributors, while the queues and sound
 * switches belong to each object. Channel states and video loss bypass the queue and are passed on
 * at once.
 */
#include "tree/dev_msg_distributor.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "logs/kx_alarm_log_table.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"
#include "widgets/sound_output.h"

#include "kxplay.h"

#include <algorithm>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Plays files through the client's sound output (the player library's, the desktop's audio
// server); without an audio output nothing is made or played.
class PlayerAlarmSoundOutput : public AlarmSoundOutput {
public:
    // Availability is asked once and kept for the life of the object; play() relies on this answer
    // instead of asking again.
    PlayerAlarmSoundOutput() : m_hasOutput(soundoutput::available())
    {
        if (!m_hasOutput)
            qInfo("alarm sound: no audio output device, alarm sounds are off");
    }
    ~PlayerAlarmSoundOutput() override { releaseAll(); }
    bool hasAudioOutput() const override { return m_hasOutput; }
    bool hasSound(int type) const override { return m_sounds.contains(type); }
    void play(int type, const QString &file) override
    {
        if (!m_hasOutput) {
            qInfo().noquote() << "alarm sound: no audio output device, not played:" << file;
            return;
        }
        Sound &sound = m_sounds[type];
        // A burst of the same alarm does not restart its file. If the old sound has ended or the
        // file differs, the old id is stopped and replaced, so a type never has two sounds at
        // once. An id of 0 means there is nothing to stop.
        if (sound.id && sound.file == file && KXPlayIsSoundFilePlaying(sound.id))
            return;  // still sounding: it goes on
        if (sound.id)
            KXPlayStopSoundFile(sound.id);
        sound.file = file;
        sound.id = KXPlayPlaySoundFile(file.toUtf8().constData());
        qInfo().noquote() << "alarm sound: playing" << file;
    }
    void releaseAll() override
    {
        for (const Sound &s : qAsConst(m_sounds))
            if (s.id)
                KXPlayStopSoundFile(s.id);
        m_sounds.clear();
    }

private:
    struct Sound {
        QString file;
        int64_t id = 0;
    };
    bool m_hasOutput;
    QHash<int, Sound> m_sounds;
};

// Returned by reference so that setAlarmTable can assign through it. While it is null, drained
// alarms are discarded, not kept for a later table.
AlarmTableSink *&alarmTable()
{
    static AlarmTableSink *sink = nullptr;
    return sink;
}

AlarmSoundOutput *&installedOutput()
{
    static AlarmSoundOutput *output = nullptr;
    return output;
}

// Lets the static calls setSoundOutput and purgeDevice reach every distributor; the constructor
// enters each object here and the destructor takes it out.
QSet<DevMsgDistributor *> &liveDistributors()
{
    static QSet<DevMsgDistributor *> set;
    return set;
}

}  // namespace

DevMsgDistributor::DevMsgDistributor(QObject *parent) : QObject(parent)
{
    m_cacheTimer = new QTimer(this);
    connect(m_cacheTimer.data(), &QTimer::timeout, this, &DevMsgDistributor::processAlarmCache);
    m_cacheTimer->start(kDrainIntervalMs);
    // The answer is cached, so a change of output must go through setSoundOutput, which refreshes
    // this flag in each live distributor.
    m_noAudioOutput = !soundOutput()->hasAudioOutput();
    m_closeSoundTimer = new QTimer(this);
    m_closeSoundTimer->setSingleShot(true);
    connect(m_closeSoundTimer, &QTimer::timeout, this, [this] { soundOutput()->play(16, soundFile(16)); });
    liveDistributors().insert(this);
}

DevMsgDistributor::~DevMsgDistributor()
{
    liveDistributors().remove(this);
}

DevMsgDistributor *DevMsgDistributor::instance()
{
    // Made with new and held by a static pointer, so the teardown of statics at exit does not
    // destroy it.
    static DevMsgDistributor *process = new DevMsgDistributor;
    return process;
}

DevMsgDistributor *DevMsgDistributor::shared()
{
    return Model_ServiceLocator::service<DevMsgDistributor>();
}

void DevMsgDistributor::setAlarmTable(AlarmTableSink *sink)
{
    alarmTable() = sink;
}

void DevMsgDistributor::setSoundOutput(AlarmSoundOutput *output)
{
    installedOutput() = output;
    for (DevMsgDistributor *distributor : qAsConst(liveDistributors()))
        distributor->m_noAudioOutput = !distributor->soundOutput()->hasAudioOutput();
}

AlarmSoundOutput *DevMsgDistributor::defaultSoundOutput()
{
    static PlayerAlarmSoundOutput defaults;
    return &defaults;
}

AlarmSoundOutput *DevMsgDistributor::soundOutput() const
{
    AlarmSoundOutput *output = installedOutput();
    return output ? output : defaultSoundOutput();
}

void DevMsgDistributor::purgeDevice(DeviceIteminfo *device)
{
    for (DevMsgDistributor *distributor : qAsConst(liveDistributors()))
        distributor->removeDeviceAlarms(device);
}

QString DevMsgDistributor::soundFile(int type)
{
    // Motion detection is also the fallback: type 15, for example, has no branch below and reads
    // this setting.
    AppSetting setting = AppSetting::SoundMotionDetection;
    if (type == 1)
        setting = AppSetting::SoundAlarmInput;
    else if (type == 2)
        setting = AppSetting::SoundVideoException;
    else if (type == 16)
        setting = AppSetting::SoundPersonDetection;
    const Model_AppConfig &config = Model_AppConfig::instance();
    return Model_AppConfig::readSettingString(config.keyText(setting), config.defaultValue(setting));
}

void DevMsgDistributor::cache(DeviceIteminfo *device, const AlarmCache &alarm)
{
    if (!device)
        return;
    QList<AlarmCache> &records = m_alarmCache[device];
    // A device is listed once per drain, with its first record: three alarms within one interval
    // give one pending entry and a list of three. A second entry would make the drain queue the
    // whole list twice.
    if (records.isEmpty() && !m_pendingDevices.contains(device)) {
        m_pendingDevices << device;
        // A device that goes away leaves every cache before its pointer could be handed on.
        if (!m_watched.contains(device)) {
            // The set outlives the drains, so a device that reports again later is not connected
            // twice. When destroyed() arrives the device is already being torn down, so the lambda
            // uses the pointer only as a key.
            m_watched.insert(device);
            connect(device, &QObject::destroyed, this, [this, device] {
                m_watched.remove(device);
                removeDeviceAlarms(device);
            });
        }
    }
    records.append(alarm);
}

int DevMsgDistributor::cachedCount() const
{
    // Both stages count, so alarms still waiting for their slice are included.
    int count = m_drained.size();
    for (const QList<AlarmCache> &records : m_alarmCache)
        count += records.size();
    return count;
}

void DevMsgDistributor::addChannelAlarm(DeviceIteminfo *device, int code, quint64 chNo, int state,
                                        DateTime time)
{
    const int kind = alarmKindOf(code);
    if (kind < 0 || !device)
        return;
    // Code 189 takes effect at once as well as being queued below for the table.
    if (code == 189)
        TreeHooks::get()->setVideoLost(device->ID, qint64(chNo), state != 0);
    AlarmCache alarm;
    alarm.type = kind;
    alarm.chNo = chNo;
    alarm.state = state;
    alarm.AlarmTime = time;
    cache(device, alarm);
}

void DevMsgDistributor::addDeviceHddAlarm(DeviceIteminfo *device, int code, int state, DateTime time)
{
    // A negative kind means the code is not an alarm to show. A null device is left to cache(),
    // which drops it.
    const int kind = alarmKindOf(code);
    if (kind < 0)
        return;
    AlarmCache alarm;
    alarm.type = kind;
    alarm.state = state;
    alarm.AlarmTime = time;
    cache(device, alarm);
}

void DevMsgDistributor::addJsonAlarm(DeviceIteminfo *device, const char *text, int length)
{
    AlarmCache alarm;
    alarm.type = 15;
    // The bytes are copied, so the caller may reuse its buffer after the call. Without text the
    // record is still queued, with its data left at the default.
    if (text && length > 0)
        alarm.data = QByteArray(text, length);
    cache(device, alarm);
}

void DevMsgDistributor::addPersonAlarm(DeviceIteminfo *device, quint64 chNo)
{
    AlarmCache alarm;
    alarm.type = 16;
    alarm.chNo = chNo;
    // The report carries no time of its own, so the moment of arrival is recorded. The sound below
    // starts now instead of waiting for the drain.
    alarm.AlarmTime = packAlarmTime(QDateTime::currentDateTime());
    cache(device, alarm);
    playAlarmSound(16);
}

void DevMsgDistributor::processAlarmCache()
{
    if (!m_cacheTimer)
        return;
    if (!m_pendingDevices.isEmpty()) {
        // Devices follow in the order of their first alarm, and each device's alarms stay
        // together: arrivals A1, B1, A2 are queued as A1, A2, B1. Anything left from an earlier
        // drain stays ahead of them.
        for (DeviceIteminfo *device : qAsConst(m_pendingDevices)) {
            for (const AlarmCache &alarm : m_alarmCache.value(device))
                m_drained.append({device, alarm});
        }
        m_pendingDevices.clear();
        m_alarmCache.clear();
    }
    handOnSlice();
}

void DevMsgDistributor::handOnSlice()
{
    // stopTimer deletes the timer, which turns the QPointer null; a slice already scheduled then
    // ends here.
    if (m_drained.isEmpty() || !m_cacheTimer)
        return;
    QVector<SqlStatement> statements;
    AlarmTableSink *table = alarmTable();
    QElapsedTimer took;
    took.start();
    if (table)
        table->beginAlarms();
    for (int n = 0; n < kHandOnSlice && !m_drained.isEmpty(); ++n) {
        // The n > 0 test guarantees one alarm per slice, so the queue advances even if a single
        // alarm exceeds the time limit. At about 1 ms per alarm, a slice ends after three.
        if (n > 0 && took.nsecsElapsed() >= kHandOnSliceNs)
            break;
        // Taken off the queue before the table sees it, so a call that leads back into this object
        // cannot hand on the same alarm twice or upset the iteration.
        const DrainedAlarm next = m_drained.takeFirst();
        if (!table || !next.device)
            continue;
        if (next.alarm.type == 15) {
            table->addCurDevJsonAlarm(next.device, next.alarm);
            continue;
        }
        SqlStatement row;
        table->addAlarm(next.device, next.alarm, row);
        if (!row.text.isEmpty())
            statements << row;
    }
    if (table)
        table->endAlarms();
    // The rows of a slice are written in one batch, and only in login mode 0.
    if (deviceLoginMode() == 0 && !statements.isEmpty())
        KXAlarmLogTable().addLogStatements(statements);
    // The timer can also start a slice while one is scheduled; the flag keeps that from building
    // up parallel chains of single shots. With this object as context, a pending shot is dropped
    // if the object is destroyed.
    if (!m_drained.isEmpty() && !m_sliceScheduled) {
        m_sliceScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_sliceScheduled = false;
            handOnSlice();
        });
    }
}

void DevMsgDistributor::removeDeviceAlarms(DeviceIteminfo *device)
{
    // m_watched is left alone, because the destroyed() connection still stands and must not be
    // made again if the device reports once more.
    m_alarmCache.remove(device);
    m_pendingDevices.removeAll(device);
    m_drained.erase(std::remove_if(m_drained.begin(), m_drained.end(),
                                   [device](const DrainedAlarm &a) { return a.device == device; }),
                    m_drained.end());
}

void DevMsgDistributor::dispatchChannelAlarm(DeviceIteminfo *device, int type, int chNo, int state)
{
    if (!device)
        return;
    QList<kxChannelData *> channels;
    // In device-login mode there is no tree: the device item's own channel list stands for it.
    if (deviceLoginMode() == 0) {
        if (kxTreeModel *model = kxTreeModel::instance())
            model->findDeviceChannels(quint64(device->ID), channels, chNo);
    }
    // The list is empty in the other login modes, or if there is no tree model, so this loop then
    // does nothing.
    for (kxChannelData *channel : channels) {
        channel->setAlarm(type, state != 0);
        TreeHooks::get()->setPaneAlarmState(channel, type, state);
    }
    if (deviceLoginMode() != 0)
        TreeHooks::get()->setDevChannelAlarmState(device->ID, chNo, type, state);
}

void DevMsgDistributor::dispatchVideoLoss(DeviceIteminfo *device, int chNo, bool lost)
{
    if (device)
        TreeHooks::get()->setVideoLost(device->ID, chNo, lost);
}

void DevMsgDistributor::setAlarmSoundEnabled(bool on)
{
    m_soundEnabled = on;
    if (!on)
        soundOutput()->releaseAll();
}

bool DevMsgDistributor::canPlaySound() const
{
    return m_soundEnabled && !m_noAudioOutput;
}

void DevMsgDistributor::playAlarmSound(int type)
{
    // Alarms that arrive before startup has finished make no sound; they are not played later
    // either.
    if (!TreeHooks::get()->startupFinished())
        return;
    const QString file = soundFile(type);
    if (!m_soundEnabled || file.isEmpty() || m_noAudioOutput)
        return;
    AlarmSoundOutput *output = soundOutput();
    qDebug() << (output->hasSound(type) ? "play sound 000 " : "play sound 111 ");
    output->play(type, file);
}

void DevMsgDistributor::playSoundFile(const QString &file)
{
    if (file.isEmpty() || !canPlaySound() || !TreeHooks::get()->startupFinished())
        return;
    // Sent only after every check has passed, so panes are not silenced for a file that will not
    // play, and before play(), so directly connected panes go quiet first.
    emit closeSoundRequest();
    soundOutput()->play(kListSoundType, file);
}

void DevMsgDistributor::stopTimer()
{
    if (!m_cacheTimer)
        return;
    m_cacheTimer->stop();
    // Deleting the timer clears the QPointer, which the drain methods test; a second call returns
    // above.
    delete m_cacheTimer.data();
}

bool DevMsgDistributor::cacheTimerRunning() const
{
    return m_cacheTimer && m_cacheTimer->isActive();
}

void DevMsgDistributor::setStreamSound(devBase *device, quint64 session, bool on)
{
    if (device)
        device->setSound(SessionId(session), on ? 1 : 0);
}

Model_Events *Model_Events::instance()
{
    static Model_Events events;
    return &events;
}

Model_Events::Model_Events() : m_model(new QStandardItemModel(this)) {}
