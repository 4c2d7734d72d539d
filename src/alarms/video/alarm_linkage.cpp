/*
 * Alarms arrive through the alarm list's runLinkage hook, which sends state 1 to startLinkage and
 * other states to endLinkage. The start actions share one Linkage per channel, whose single-shot
 * timers end the recording and the pop-up without waiting for the alarm's end. Snapshots leave the
 * GUI thread: snapshotAction stores a job under a mutex, processCaptures drains the jobs on the
 * job thread and posts each result back. Teardown goes through releaseLinkage and cancelCaptures,
 * which stop streams and wait for a running snapshot. A new session must call install() again, as
 * that swaps the services and reconnects the device list.
 */
#include "alarms/video/alarm_linkage.h"

#include "alarms/alarm_download_rec.h"
#include "alarms/kx_channel_alarm_config.h"
#include "alarms/video/alarm_popup_dialog.h"
#include "alarms/video/alarm_video_screen.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/user_watching.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "devicemgmt/device_roster.h"
#include "files/media_file_names.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/live_channel.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// The pointer clears itself when the engine is destroyed, so instance() answers null from then on
// and a later install() builds a new engine.
QPointer<AlarmLinkageEngine> &engineRef()
{
    static QPointer<AlarmLinkageEngine> engine;
    return engine;
}

QByteArray jsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A channel without a device is treated as one of DeviceKind::Own when its files are named.
MediaChannel mediaOf(const AlarmChannel &channel)
{
    MediaChannel media;
    media.id = channel.id;
    media.name = channel.name;
    media.deviceKind = channel.device ? channel.device->FactoryType : DeviceKind::Own;
    return media;
}

// Types other than 0, 1 and 2 give an empty text, which then goes into the preview request as it
// is.
QString streamName(qint64 type)
{
    if (type == 0)
        return QStringLiteral("main stream");
    if (type == 1)
        return QStringLiteral("sub stream");
    if (type == 2)
        return QStringLiteral("mobile stream");
    return QString();
}

// How long a teardown waits for a running snapshot before it goes on.
constexpr int kCaptureWaitMs = 10000;

}  // namespace

bool deviceRecordsChannel(const DeviceIteminfo *device, int number)
{
    return device && device->capabilities() && device->capabilities()->channelStatus(number) != 0;
}

// One set of values for the process, handed out by reference: a change applies to timers started
// afterwards, not to those already running.
AlarmLinkageEngine::Timings &AlarmLinkageEngine::timings()
{
    static Timings values;
    return values;
}

// Without a config each flag reads as false, so alarms are then recorded locally and the pop-up
// lasts popupMs.
bool AlarmLinkageEngine::editionFlag(EditionFlag flag) const
{
    return m_services.config && m_services.config->editionFlag(flag);
}

kxChannelData *AlarmLinkageEngine::treeChannel(quint64 id) const
{
    kxTreeModel *tree = m_services.tree.data();
    return tree ? tree->channelById(id) : nullptr;
}

AlarmLinkageEngine *AlarmLinkageEngine::instance()
{
    return engineRef().data();
}

AlarmLinkageEngine *AlarmLinkageEngine::install(const Services &services)
{
    AlarmLinkageEngine *engine = engineRef().data();
    if (engine) {
        // A later session keeps the engine with its pop-up and its channel states and only swaps
        // the services. The thread may have ended at the earlier session's aboutToQuit, so it is
        // started again if needed.
        engine->m_services = services;
        engine->startDiskWork();
    } else {
        engine = new AlarmLinkageEngine(services);
        engineRef() = engine;
        // Gone while the application still exists, so that the pop-up's widgets go with it.
        qAddPostRoutine([] { delete engineRef().data(); });
    }
    // Each session's alarm list runs the linkage (a session in the same process has a list of its own).
    if (alarm_tablemodel *model = services.alarms) {
        // The list may outlive the engine, so the hook holds a guarded pointer and does nothing
        // once that is null. State 1 is handled as the start of an alarm, any other value as its
        // end.
        model->runLinkage = [engine = QPointer<AlarmLinkageEngine>(engine)](const AlarmChannel &channel,
                                                                            KXChannelAlarmConfig *row,
                                                                            alarm_modelitem *record) {
            AlarmLinkageEngine *linkage = engine.data();
            if (!linkage || !row || !record)
                return;
            if (record->state == 1)
                linkage->startLinkage(channel, *row, record);
            else
                linkage->endLinkage(channel, *row, record);
        };
    }
    engine->watchModels();
    return engine;
}

AlarmLinkageEngine::AlarmLinkageEngine(const Services &services) : m_services(services)
{
    startDiskWork();

    // The screen comes first because the dialog takes it in its constructor. The frame flag is
    // read only here, so a later install() with another config does not change the frame.
    m_popupScreen = new AlarmVideoScreen(m_services.layouts, editionFlag(EditionFlag::OrangeFrame));
    if (KXVideoScreenLayoutManager *layouts = m_services.layouts)
        m_popupScreen->setGridLayout(layouts->layoutAt(1));
    m_popupDialog = new AlarmPopupDialog(m_popupScreen, textById(Text::AlarmVideo));
    // Closing works in two directions: a close request from the dialog empties the panes, while
    // allPreviewStop from the screen hides the dialog.
    connect(m_popupDialog, &Dialog_Base::sendCloseReq, this, &AlarmLinkageEngine::OnClosePopupDialog);
    connect(m_popupScreen, &AlarmVideoScreen::allPreviewStop, this,
            &AlarmLinkageEngine::OnAllPopupPreviewStop);
    m_popupDialog->move(200, 100);
    m_popupDialog->hide();
    // The pop-up's video is the outgoing user's: a switch of the user closes it, whatever the new
    // user may watch (his own alarms pop up again).
    userwatching::add(
        this,
        [this] {
            if (!m_popupScreen)
                return false;
            const QList<KXPreviewVideoForEmap *> &panes = m_popupScreen->panes();
            return std::any_of(panes.cbegin(), panes.cend(),
                               [](const KXPreviewVideoForEmap *pane) { return pane && pane->isBusy(); });
        },
        [this] {
            if (m_popupScreen)
                m_popupScreen->closeAllPanes();
            if (m_popupDialog)
                m_popupDialog->hide();
        });

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AlarmLinkageEngine::stopDiskWork);
}

// Devices that go away take their linkage with them, and a deleted device its rows of the alarm
// panel; a logout stops the device's running download.
void AlarmLinkageEngine::watchModels()
{
    // This runs at each install(), so the former connections go first; if the roster is still the
    // same object, each signal would otherwise run its handler twice.
    for (const QMetaObject::Connection &connection : qAsConst(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    if (auto *devices = Model_ServiceLocator::service<DeviceRoster>()) {
        m_modelConnections << connect(devices, &DeviceRoster::deviceItemRemoved, this,
                                      [this](qulonglong deviceId) { stopDeviceLinkage(qint64(deviceId)); });
        m_modelConnections << connect(devices, &DeviceRoster::delDevForZIVOpReq, this,
                                      [this](qulonglong deviceId) {
                                          if (alarm_tablemodel *alarms = m_services.alarms.data())
                                              alarms->removeDeviceRows(qint64(deviceId));
                                      });
        m_modelConnections << connect(devices, &DeviceRoster::devConnectStatusChange, this,
                                      [this, devices](qulonglong deviceId) {
                                          // A device the roster no longer finds counts as logged
                                          // out, so its download stops too.
                                          DeviceIteminfo *device = devices->findDevice(qint64(deviceId));
                                          alarmDownloadRec *downloads = m_services.downloads.data();
                                          if ((!device || !device->loggedIn) && downloads)
                                              downloads->stopIfDevice(qint64(deviceId));
                                      });
    }
}

AlarmLinkageEngine::~AlarmLinkageEngine()
{
    // The hook goes first: its guarded pointer is cleared only in QObject's own destructor, so
    // while this one runs an alarm could still get through and create a new Linkage.
    if (alarm_tablemodel *model = m_services.alarms)
        model->runLinkage = nullptr;
    // Emptying the job map before the thread is deleted means that processCaptures calls still
    // posted find no queued job, and stopDiskWork() need not sit through all the pictures.
    cancelCaptures([](const CaptureJob &) { return true; });
    for (Linkage *linkage : qAsConst(m_linkages))
        releaseLinkage(linkage);
    m_linkages.clear();
    stopDiskWork();
    // The pop-up goes last, since releaseLinkage() above still closes panes on its screen.
    delete m_popupDialog.data();
}

// The thread ends here, after the jobs queued before: a snapshot asked for later is dropped, until a
// later session of the process starts the thread again.
void AlarmLinkageEngine::stopDiskWork()
{
    // Both aboutToQuit and the destructor come here; deleting a null pointer does nothing, so a
    // second call has no effect. snapshotAction reads the null pointer as the sign that no thread
    // runs.
    delete m_jobThread;
    m_jobThread = nullptr;
}

void AlarmLinkageEngine::startDiskWork()
{
    if (m_jobThread)
        return;
    m_jobThread = new kxDiskWorkThreadWrap(this);
    m_jobThread->startWork(0, threadCallback(), false);
}

AlarmLinkageEngine::Linkage *AlarmLinkageEngine::linkageOf(const AlarmChannel &channel)
{
    // operator[] inserts a null entry for a new channel, and the reference lets the lines below
    // fill it in place. Lookups that must not create an entry use value() instead.
    Linkage *&linkage = m_linkages[channel.id];
    if (!linkage) {
        linkage = new Linkage;
        linkage->channelId = channel.id;
        if (kxChannelData *item = treeChannel(channel.id)) {
            const quint64 id = channel.id;
            // Connected only when the state is created: the end of the tree item ends the
            // channel's actions. The lambda keeps the ID, because the item itself is no longer
            // usable by then.
            connect(item, &QObject::destroyed, this, [this, id] { stopChannelLinkage(id); });
        }
    }
    // Refreshed at each alarm with actions, so the state follows the current device. The ID is
    // stored apart because the QPointer turns null with the device while stopDeviceLinkage still
    // has to match it; -1 stands for no device.
    linkage->device = channel.device;
    linkage->deviceId = channel.device ? channel.device->ID : -1;
    linkage->number = channel.number;
    linkage->name = channel.name;
    return linkage;
}

void AlarmLinkageEngine::startLinkage(const AlarmChannel &channel, const KXChannelAlarmConfig &row,
                                      alarm_modelitem *record)
{
    // A row without actions keeps nothing for its channel: in a storm over a site's channels each
    // alarm would otherwise leave a state and a connection to its channel item behind.
    if (!row.TriggerRecord && !row.TriggerCapture && !row.TriggerPopup)
        return;
    Linkage *linkage = linkageOf(channel);
    if (row.TriggerRecord)
        recordAction(linkage, channel, record);
    if (row.TriggerCapture)
        snapshotAction(linkage, channel, record);
    if (row.TriggerPopup)
        popupAction(linkage, channel, record);
}

void AlarmLinkageEngine::endLinkage(const AlarmChannel &channel, const KXChannelAlarmConfig &row,
                                    alarm_modelitem *record)
{
    // Only the recording has work left at the alarm's end; a local recording and the pop-up run
    // out by their own timers.
    if (row.TriggerRecord)
        downloadAction(channel, record);
}

void AlarmLinkageEngine::recordAction(Linkage *linkage, const AlarmChannel &channel, alarm_modelitem *record)
{
    DeviceIteminfo *device = channel.device;
    // downloadAction tests the exact opposite, so an alarm is either recorded here or fetched from
    // the device at its end, not both.
    if (deviceRecordsChannel(device, channel.number) && editionFlag(EditionFlag::PreferDeviceAlarmRecording))
        return;
    if (linkage->recordPath.isEmpty()) {
        kxDev *dev = device ? device->device() : nullptr;
        // A session can be left over from a file that failed to start: recordPath is then empty
        // while recordSession is not 0. A further alarm before the timer fires tries the file
        // again on that same stream.
        if (!linkage->recordSession) {
            if (!dev)
                return;
            const kxChannelData *item = treeChannel(channel.id);
            // This must stay a named local: the request holds only a raw pointer into it, which
            // has to be valid during startPreview(). A channel missing from the tree asks for type
            // 1, the sub stream.
            const QByteArray json = jsonText({{"channel", channel.number},
                                              {"stream type", streamName(item ? item->m_nStreamType : 1)},
                                              {"auto connect", true}});
            StreamRequest request;
            request.receiver = this;
            request.context = this;
            request.json = json.constData();
            linkage->recordSession = dev->startPreview(request);
            if (!linkage->recordSession)
                return;
        }
        QString path =
            recordFileName(QDateTime::currentDateTime(), mediaOf(channel), MediaKind::AlarmRecord, true);
        if (!path.isEmpty() && dev) {
            // Cuts at the last dot only, so "rec/a.b.mp4" gives "rec/a.b.png".
            const QString picture = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
            const QByteArray json = jsonText({{"file name", path},
                                              {"picture name", picture},
                                              {"max single file size", maxRecordFileSizeMB()}});
            if (dev->startLocalRecord(linkage->recordSession, json.constData()) < 0)
                path.clear();
        } else {
            path.clear();
        }
        // A missing file name, a missing device and a negative result all end up as an empty path,
        // which is the one sign of failure from here on.
        if (path.isEmpty() && m_services.notices)
            m_services.notices->showNoticeOf(Text::TheAlarmRecordingCouldNotBe);
        linkage->recordPath = path;
        if (!linkage->recordTimer) {
            linkage->recordTimer = new QTimer;
            linkage->recordTimer->setSingleShot(true);
            connect(linkage->recordTimer, &QTimer::timeout, this, &AlarmLinkageEngine::stopRecord);
        }
        // The timer is armed after a failed file start too, because stopRecord() must still close
        // the preview that was opened for it.
        if (!linkage->recordTimer->isActive())
            linkage->recordTimer->start(timings().recordMs);
        record->recordPath = path;
        record->recorded = true;
        if (path.isEmpty())
            record->showRecordFailed = true;
        return;
    }
    // A recording is already running, so this alarm joins its file without lengthening it. With
    // recordMs at 30005, alarms at 0 s and 20 s both point to the file that ends about 30 s after
    // the first.
    record->recordPath = linkage->recordPath;
    record->recorded = true;
    if (linkage->recordTimer && !linkage->recordTimer->isActive())
        linkage->recordTimer->start(timings().recordMs);
}

void AlarmLinkageEngine::stopRecord()
{
    Linkage *linkage = nullptr;
    // All recording timers share this slot, so the owner is found by comparing with sender(). A
    // direct call has no sender, matches no timer and stops nothing.
    for (Linkage *candidate : qAsConst(m_linkages)) {
        if (candidate->recordTimer && candidate->recordTimer == sender())
            linkage = candidate;
    }
    if (!linkage)
        return;
    // The file is ended before the stream that feeds it. If the device object is gone there is
    // nothing to call, and only the state is reset.
    if (linkage->device && linkage->device->device() && linkage->recordSession) {
        linkage->device->device()->stopLocalRecord(linkage->recordSession);
        linkage->device->device()->stopPreview(linkage->recordSession);
    }
    linkage->recordTimer->stop();
    // Deleted later, because the timer's own timeout signal is still being delivered.
    linkage->recordTimer->deleteLater();
    linkage->recordTimer = nullptr;
    // With path and session cleared, the channel's next alarm opens a new preview and a new file.
    linkage->recordPath.clear();
    linkage->recordSession = 0;
}

void AlarmLinkageEngine::snapshotAction(Linkage *linkage, const AlarmChannel &channel,
                                        alarm_modelitem *record)
{
    QElapsedTimer spent;
    spent.start();
    const QString path =
        captureFileName(QDateTime::currentDateTime(), mediaOf(channel), MediaKind::AlarmCapture, true);
    linkage->snapshotPath = path;
    kxDev *dev = channel.device ? channel.device->device() : nullptr;
    if (!dev)
        return;
    // Only a running thread takes the job: one kept while the thread is stopped would hold the
    // channel's place for ever, and with it the device of a session that has ended.
    if (!m_jobThread) {
        qInfo() << "alarm snapshot dropped, the snapshot thread has stopped; ch:" << channel.name;
        return;
    }
    bool queued = false;
    {
        // The map holds one job per channel. An alarm that comes while the channel's job is queued
        // or running adds none, so the picture goes only to the record whose serial the job
        // carries.
        std::lock_guard<std::mutex> lock(m_captureMutex);
        if (!m_captureJobs.contains(channel.id)) {
            CaptureJob job;
            job.serial = record->serial;
            job.channelId = channel.id;
            job.device = dev;
            job.deviceId = channel.device->ID;
            job.number = channel.number;
            job.path = path;
            m_captureJobs.insert(channel.id, job);
            queued = true;
        }
    }
    // One call may drain several jobs; the calls posted for the others then find the map empty and
    // return.
    if (queued)
        m_jobThread->postWork([this] { processCaptures(); });
    qDebug() << "capture time:" << spent.elapsed() << "ch:" << channel.name;
}

// On the job thread: takes the queued snapshots one by one, the mutex released while the device
// takes the picture; each result goes back to the GUI thread by record serial.
void AlarmLinkageEngine::processCaptures()
{
    std::unique_lock<std::mutex> lock(m_captureMutex);
    // Each round starts at begin() again, because the map may change while the mutex is released.
    // The keys are sorted, so with channels 7 and 3 waiting, 3 is taken first.
    for (auto it = m_captureJobs.begin(); it != m_captureJobs.end(); it = m_captureJobs.begin()) {
        // Status 2 protects the entry while the mutex is free: cancelCaptures erases only status
        // 1, and snapshotAction adds no second job under the same key. The remove() below
        // therefore hits this very job.
        it->status = 2;
        m_captureRunning = true;
        const quint64 channelId = it.key();
        // Copied, since the iterator must not be relied on once the mutex is released.
        const CaptureJob job = it.value();
        lock.unlock();
        QString path = job.path;
        if (path.isEmpty() ||
            job.device->captureFromDevice(
                jsonText({{"picture name", path}, {"channel", job.number}}).constData()) < 0)
            path.clear();
        // A failure is reported as well, as an empty path.
        const quint64 serial = job.serial;
        QMetaObject::invokeMethod(
            this,
            [this, serial, path] {
                if (alarm_tablemodel *model = m_services.alarms)
                    if (alarm_modelitem *record = model->recordBySerial(serial))
                        record->RecUpdataTab(path);
            },
            Qt::QueuedConnection);
        // The entry goes under the mutex and before the wake-up, because the waiting
        // cancelCaptures looks at the map to decide whether it may go on.
        lock.lock();
        m_captureJobs.remove(channelId);
        m_captureRunning = false;
        m_captureDone.notify_all();
    }
}

template <class Match>
void AlarmLinkageEngine::cancelCaptures(Match match)
{
    std::unique_lock<std::mutex> lock(m_captureMutex);
    // Queued jobs are dropped at once; a running one is already with the device and can only be
    // waited for.
    for (auto it = m_captureJobs.begin(); it != m_captureJobs.end();)
        it = (it->status == 1 && match(it.value())) ? m_captureJobs.erase(it) : std::next(it);
    auto runningMatches = [&] {
        for (const CaptureJob &job : qAsConst(m_captureJobs)) {
            if (job.status == 2 && match(job))
                return true;
        }
        return false;
    };
    // The wait releases the mutex while it sleeps, without which the job thread could never remove
    // its job, and holds it again for each test. It returns at once when no matching job runs, and
    // after 10000 ms at the latest.
    m_captureDone.wait_for(lock, std::chrono::milliseconds(kCaptureWaitMs),
                           [&] { return !runningMatches(); });
}

int AlarmLinkageEngine::captureJobCount() const
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    return m_captureJobs.size();
}

void AlarmLinkageEngine::popupAction(Linkage *linkage, const AlarmChannel &channel, alarm_modelitem *record)
{
    alarm_tablemodel *model = m_services.alarms;
    // An unset popupEnabled callback counts as switched off.
    if (!model || !model->popupEnabled || !model->popupEnabled())
        return;
    QElapsedTimer spent;
    spent.start();
    kxChannelData *item = treeChannel(channel.id);
    // The pop-up is live video: a user who may not watch the channel gets the panel row and the
    // sound, not its picture.
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!item || !rights || !rights->canLiveView(LiveChannel::of(item)->rightsChannel()))
        return;
    if (Model_ServiceLocator::mainWindow()) {
        qDebug() << "dailog count:" << Dialog_Base::openDialogCount;
        // While Dialog_Base counts an open dialog the pop-up is skipped, and this alarm is not
        // kept to be shown later.
        if (Dialog_Base::openDialogCount < 1) {
            // Only a hidden pop-up is put back to this grid; a visible one keeps its layout, as it
            // may be showing other channels.
            if (m_popupDialog->isHidden()) {
                if (KXVideoScreenLayoutManager *layouts = m_services.layouts)
                    m_popupScreen->setGridLayout(layouts->layoutAt(1));
                m_popupDialog->show();
            }
            m_popupScreen->showChannelAlarm(item, record);
            if (!linkage->popupTimer) {
                linkage->popupTimer = new QTimer;
                linkage->popupTimer->setSingleShot(true);
                connect(linkage->popupTimer, &QTimer::timeout, this, &AlarmLinkageEngine::onTimeoutPopup);
            }
            // Repeated alarms do not prolong the pop-up: with popupMs at 30005, alarms at 0 s and
            // 10 s let the channel's panes close about 30 s after the first.
            if (!linkage->popupTimer->isActive()) {
                const bool longPopup = editionFlag(EditionFlag::LongAlarmPopup);
                linkage->popupTimer->start(longPopup ? timings().longPopupMs : timings().popupMs);
            }
        }
    }
    qDebug() << "pop time:" << spent.elapsed() << "ch:" << channel.name;
}

void AlarmLinkageEngine::onTimeoutPopup()
{
    for (Linkage *linkage : qAsConst(m_linkages)) {
        if (!linkage->popupTimer || linkage->popupTimer != sender())
            continue;
        // The timer is forgotten before the panes close, so the channel's next alarm makes a fresh
        // one.
        linkage->popupTimer->deleteLater();
        linkage->popupTimer = nullptr;
        // A channel that already left the tree has no pane left to clear, but the screen still
        // closes when nothing plays and a maximised pane of another channel returns to the grid.
        m_popupScreen->closeChannelPanes(treeChannel(linkage->channelId));
        return;
    }
}

void AlarmLinkageEngine::OnClosePopupDialog()
{
    if (m_popupScreen)
        m_popupScreen->closeAllPanes();
}

void AlarmLinkageEngine::OnAllPopupPreviewStop()
{
    // releaseLinkage() calls this as well as the screen's signal; the visibility test makes a
    // repeated call do nothing.
    if (m_popupDialog && m_popupDialog->isVisible())
        m_popupDialog->hide();
}

void AlarmLinkageEngine::downloadAction(const AlarmChannel &channel, alarm_modelitem *record)
{
    if (!deviceRecordsChannel(channel.device, channel.number) ||
        !editionFlag(EditionFlag::PreferDeviceAlarmRecording))
        return;
    // The span starts ten seconds early: an alarm from 12:00:00 to 12:00:25 asks for 11:59:50 to
    // 12:00:25. Without a valid start time it covers just the ten seconds up to alarmTime.
    const QDateTime start = record->startAlarmTime.isValid() ? record->startAlarmTime : record->alarmTime;
    const QDateTime begin = start.addSecs(-10);
    const QDateTime end = record->alarmTime;
    qDebug() << "alarm_tablemodel::addAlarm" << 380 << "chn =" << channel.name << "StartAlarmTime =" << begin
             << "EndAlarmTime =" << end;
    if (alarmDownloadRec *downloads = m_services.downloads.data())
        downloads->add(channel, begin, end, record);
}

void AlarmLinkageEngine::releaseLinkage(Linkage *linkage)
{
    if (linkage->device && linkage->device->device() && linkage->recordSession) {
        linkage->device->device()->stopLocalRecord(linkage->recordSession);
        linkage->device->device()->stopPreview(linkage->recordSession);
    }
    // The timers have no parent object, so the linkage has to delete them itself.
    delete linkage->recordTimer;
    if (linkage->popupTimer) {
        disconnect(linkage->popupTimer, nullptr, this, nullptr);
        delete linkage->popupTimer;
    }
    if (m_popupScreen) {
        // By id: a deleted channel's item may already be gone from the tree, and its pane must still
        // stop the stream.
        m_popupScreen->closeChannelPanesById(linkage->channelId);
        // Other channels may still be playing in the pop-up, so it is hidden only when no pane is
        // busy.
        if (!m_popupScreen->anyBusy())
            OnAllPopupPreviewStop();
    }
    delete linkage;
}

void AlarmLinkageEngine::stopChannelLinkage(quint64 channelId)
{
    // take() removes the entry before it is released, so lookups during the teardown no longer
    // find the channel. Downloads and snapshots are cancelled even without an entry, as they are
    // kept elsewhere.
    if (Linkage *linkage = m_linkages.take(channelId))
        releaseLinkage(linkage);
    if (alarmDownloadRec *downloads = m_services.downloads.data())
        downloads->cancelChannel(channelId);
    cancelCaptures([channelId](const CaptureJob &job) { return job.channelId == channelId; });
}

void AlarmLinkageEngine::stopDeviceLinkage(qint64 deviceId)
{
    for (auto it = m_linkages.begin(); it != m_linkages.end();) {
        Linkage *linkage = it.value();
        // Compares the stored ID, since the QPointer may already be null when the device is
        // removed.
        if (linkage->deviceId == deviceId) {
            releaseLinkage(linkage);
            it = m_linkages.erase(it);
        } else {
            ++it;
        }
    }
    if (alarmDownloadRec *downloads = m_services.downloads.data())
        downloads->cancelDevice(deviceId);
    cancelCaptures([deviceId](const CaptureJob &job) { return job.deviceId == deviceId; });
}

// The session counts, not the file: after a failed file start this is true while recordPath() is
// empty, until the timer fires.
bool AlarmLinkageEngine::isRecording(quint64 channelId) const
{
    const Linkage *linkage = m_linkages.value(channelId);
    return linkage && linkage->recordSession != 0;
}

QString AlarmLinkageEngine::recordPath(quint64 channelId) const
{
    const Linkage *linkage = m_linkages.value(channelId);
    return linkage ? linkage->recordPath : QString();
}

// The timer may outlast the picture, because closing the pop-up by hand empties the panes but
// leaves the timers running.
bool AlarmLinkageEngine::hasPopupTimer(quint64 channelId) const
{
    const Linkage *linkage = m_linkages.value(channelId);
    return linkage && linkage->popupTimer;
}
