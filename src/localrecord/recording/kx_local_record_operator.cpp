/*
 * Turns the started flags of the channel table into open streams and growing files. A pass settles
 * whether each channel may record; openChannelStream asks the device for a stream, startRecording
 * opens a file on it and adds the index row, and closeFile ends the file and hands its times to
 * the index. One stream can carry many files in turn, so a file is closed before its stream stops,
 * and the stream's map entry goes last. The maps belong to the table's mutex, with m_writingMutex
 * taken after it or alone. What happened leaves as status signals, which a queued connection
 * brings to the table.
 */
#include "localrecord/recording/kx_local_record_operator.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/dev_local_playback.h"
#include "device/device_iteminfo.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "files/media_file_names.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_strategy.h"
#include "localrecord/recording/kx_local_disk.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/recording/local_recording.h"
#include "tree/kx_item_data.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The characters a file name cannot hold become "_".
QString safeName(QString name)
{
    // The path separators matter most: a channel named "Gate/1:A" would point into a folder that
    // was not made, so it becomes "Gate_1_A". Characters are replaced one for one, and the id and
    // time stamp around the name keep two channels with the same cleaned name apart.
    static const QString bad = QStringLiteral("/:\\*<>|\"\n");
    for (QChar &c : name) {
        if (bad.contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

// A channel without a device counts as Own: its file name then gets no vendor suffix, and
// closeFile takes the times from the frame span instead of asking the vendor's file.
DeviceKind deviceKindOf(const kxChannelData *channel)
{
    DeviceIteminfo *device = deviceOfChannel(channel);
    return device ? device->FactoryType : DeviceKind::Own;
}

}  // namespace

KXLocalRecordOperator *KXLocalRecordOperator::instance()
{
    return LocalRecording::shared().engine;
}

KXLocalRecordOperator::KXLocalRecordOperator(LocalRecOperatModel &channels, LocalRecShowModel &shown,
                                             kxLocalRecDiskModel &disks, const Model_AppConfig &config,
                                             QObject *parent)
    : QObject(parent), m_channels(channels), m_shown(shown), m_disks(disks), m_config(config)
{
    // Status reports of the job thread reach the table on the GUI thread.
    connect(this, &KXLocalRecordOperator::localRecordStatusChanegeReq, &m_channels,
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    // This one keeps the default connection type: the insertion runs at once when the signal comes
    // on the shown table's own thread, and is queued otherwise.
    connect(this, &KXLocalRecordOperator::InsertChannelInfo, &m_shown, &LocalRecShowModel::InsertRecChnInfo);
}

// The plan check, the file names and the switch time all read this clock, so they move together.
// The job thread reads it without a lock, so set it before start(). An empty function falls back
// to the machine's clock.
void KXLocalRecordOperator::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void KXLocalRecordOperator::start()
{
    // The stream events come back to this object; it is registered here, on its own thread.
    KxReceivers::idOf(this);
    if (m_jobThread && m_jobThread->thread()->isRunning())
        return;
    // An ended job leaves its wrapper behind; it is deleted here before a new one takes its place.
    // A running job returned above, so a second start() does not give two passes at once.
    delete m_jobThread.data();
    m_jobThread = new kxDiskWorkThreadWrap(this);
    m_jobThread->startWork(
        kCheckIntervalMs,
        [this] {
            // Held for the whole pass, as checkAllChannels expects. Whoever takes the table's
            // mutex may therefore wait for the device and index calls of a full pass.
            QMutexLocker lock(&m_channels.mutex());
            checkAllChannels();
        },
        true);
}

// Callers pass the address of a local copy to the index, so that pointer is good only for the
// length of the call.
RecordFileChannel KXLocalRecordOperator::indexChannel(const kxChannelData *channel) const
{
    RecordFileChannel out;
    out.id = qint64(channel->m_nId);
    out.deviceId = qint64(channel->m_nDevId);
    out.deviceKind = deviceKindOf(channel);
    return out;
}

void KXLocalRecordOperator::addRecordChannel(kxChannelData *channel, int status)
{
    if (!channel)
        return;
    LocalRecOperatModel *model = &m_channels;
    bool added = false;
    // A negative status is read as "no row with a status yet". A channel that has one keeps it, so
    // adding it again does not overwrite what the engine last reported.
    if (model->status(channel) < 0) {
        model->setStatus(channel, status);
        added = true;
    }
    if (added)
        emit localRecordStatusChanegeReq(channel, status);
    // Sent for a known channel too; the shown table skips one it already holds.
    emit InsertChannelInfo(channel);
}

void KXLocalRecordOperator::removeRecordChannel(kxChannelData *channel)
{
    if (!channel)
        return;
    LocalRecOperatModel *model = &m_channels;
    {
        // Stopping and removing share one lock, so that no pass can run in between and open the
        // stream again. The stop is quiet because the row is about to go, and unbatched because no
        // flush follows here.
        QMutexLocker lock(&model->mutex());
        stopRecording(channel, Stopped, true, false);
        m_streams.remove(channel);
        model->removeChannel(channel);
    }
    m_shown.removeChannel(channel);
}

bool KXLocalRecordOperator::isAnyRecordingChannelOnline()
{
    QMutexLocker lock(&m_channels.mutex());
    // Only channels with an open file count, not those that merely have a stream. Connect state 2
    // is the one in which a pass opens streams as well.
    for (auto it = m_recording.cbegin(); it != m_recording.cend(); ++it) {
        DeviceIteminfo *device = deviceOfChannel(it.key());
        if (device && device->channelConnectState(int(it.key()->m_nChNo)) == 2)
            return true;
    }
    return false;
}

QStringList KXLocalRecordOperator::openFiles()
{
    QMutexLocker lock(&m_channels.mutex());
    QStringList files;
    for (const Recording &recording : qAsConst(m_recording))
        files << recording.fileName;
    return files;
}

bool KXLocalRecordOperator::isWriting(const kxChannelData *channel) const
{
    QMutexLocker lock(&m_writingMutex);
    return m_writing.contains(channel);
}

// The table's mutex is already held here and the short lock comes second. Keep that order:
// isWriting takes the short lock alone, so it cannot block a pass for long.
void KXLocalRecordOperator::beginWriting(kxChannelData *channel, const Recording &recording)
{
    m_recording.insert(channel, recording);
    QMutexLocker lock(&m_writingMutex);
    m_writing.insert(channel);
}

void KXLocalRecordOperator::endWriting(kxChannelData *channel)
{
    m_recording.remove(channel);
    QMutexLocker lock(&m_writingMutex);
    m_writing.remove(channel);
}

// Any RecordType but 0 records nothing by plan. A moment outside the plan array, or a plan shorter
// than the index, counts as outside. Only the lowest bit of the byte decides: 1 and 3 record, 0
// and 2 do not.
bool KXLocalRecordOperator::insidePlan(const KXLocalRecordStrategy *strategy, const QDateTime &now)
{
    if (!strategy || strategy->RecordType != 0)
        return false;
    const int byte = KXLocalRecordStrategy::planIndex(now);
    return byte >= 0 && byte < strategy->plan.size() && (quint8(strategy->plan.at(byte)) & 1) != 0;
}

// The tests run from the firmest obstacle to the weakest: relay mode, excluded model, plan,
// connection. The first two skip the rest of the channel, file switch included. A channel that is
// not started opens nothing here.
void KXLocalRecordOperator::checkAllChannels()
{
    const QVector<kxChannelData *> channels = m_channels.channels();
    for (kxChannelData *channel : channels) {
        DeviceIteminfo *item = deviceOfChannel(channel);
        if (!channel || !item)
            continue;
        if (item->relayMode == 1) {
            emit localRecordStatusChanegeReq(channel, RelayMode);
            continue;
        }
        // The record as far as it was made: this runs on the disk thread, where making it would give
        // the item objects of a thread that is not its own (and a device that was never logged in
        // has nothing to exclude).
        if (item->madeCapabilities() && item->madeCapabilities()->modelFlag3()) {
            emit localRecordStatusChanegeReq(channel, ModelExcluded);
            continue;
        }
        if (channel->m_bRecordStart) {
            if (!insidePlan(strategyOfChannel(channel), currentTime())) {
                stopRecording(channel, OutsidePlan, true, false);
                // stopRecording leaves the stream's entry in the map. Without this line the next
                // pass inside the plan would take the stopped stream for a live one and try to
                // write from it.
                m_streams.remove(channel);
                emit localRecordStatusChanegeReq(channel, OutsidePlan);
            } else if (devBase *device = item->device()) {
                if (item->channelConnectState(int(channel->m_nChNo)) == 2) {
                    // With a stream at hand startRecording does nothing while a file is open, so
                    // this call only matters as the retry after a failed start. Without one,
                    // openChannelStream opens the stream and begins the file in the same pass.
                    if (m_streams.value(channel))
                        startRecording(device, channel);
                    else
                        openChannelStream(device, channel);
                } else {
                    // Only the status changes: the stream and file stay open, so recording can go
                    // on when the channel is back.
                    emit localRecordStatusChanegeReq(channel, ChannelOffline);
                }
            }
        }
        checkFileSwitch(channel);
    }
}

void KXLocalRecordOperator::openChannelStream(devBase *device, kxChannelData *channel)
{
    const KXLocalRecordStrategy *strategy = strategyOfChannel(channel);
    DeviceIteminfo *item = deviceOfChannel(channel);
    const int number = int(channel->m_nChNo);
    // Capabilities not yet made count as "no auto connect", for the same thread reason as in
    // checkAllChannels.
    const bool autoConnect =
        item && item->madeCapabilities() && item->madeCapabilities()->channelAutoConnect(number);
    const QByteArray json = compact(QJsonObject{
        {"channel", number},
        {"stream type", strategy && strategy->LocalRecordStreamType != 0 ? "sub stream" : "main stream"},
        {"auto connect", autoConnect}});
    StreamRequest request;
    request.receiver = this;
    request.context = channel;
    // The request points into the local byte array, which must live until startPreview returns.
    // The context set above comes back in customEvent to tell which channel an event belongs to.
    request.json = json.constData();
    const SessionId stream = device->startPreview(request);
    // No entry is made for a failed stream, so the next pass simply tries again.
    if (!stream) {
        emit localRecordStatusChanegeReq(channel, StreamFailed);
        return;
    }
    // The entry must exist before the next call, because startRecording looks the stream up in the
    // map.
    m_streams.insert(channel, stream);
    startRecording(device, channel);
}

void KXLocalRecordOperator::startRecording(devBase *device, kxChannelData *channel)
{
    const SessionId stream = m_streams.value(channel);
    if (!stream || m_recording.contains(channel))
        return;
    const QDateTime now = currentTime();
    QString name = makeRecordFileName(channel, now, m_channels.recordPath(),
                                      m_config.readIntSetting(AppSetting::RecordType));
    if (name.isEmpty()) {
        emit localRecordStatusChanegeReq(channel, NoFileName);
        return;
    }
    // Done before the name is used, so the device, the index and openFiles() all hold the same
    // spelling of the path and can be compared as text.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QByteArray json =
        compact(QJsonObject{{"file name", name}, {"max single file size", kMaxFileSizeMb}});
    const int result = device->startLocalRecord(stream, json.constData());
    if (result == 0) {
        emit localRecordStatusChanegeReq(channel, Writing);
        const RecordFileChannel indexed = indexChannel(channel);
        // The returned object belongs to this caller and is not needed, so it is deleted at once;
        // the call is made for the index row.
        delete m_index.addRecordFile(&indexed, name);
        beginWriting(channel, Recording{now, name});
        emit recordFileChanged();
    }
    // A failed result is kept too: it tells stopRecording that there is no file to close. As the
    // recording map has no entry then, the next pass tries again with a new name.
    m_startResults.insert(channel, result);
}

QString KXLocalRecordOperator::makeRecordFileName(const kxChannelData *channel, const QDateTime &time,
                                                  const QString &path, int recordType)
{
    if (path.isEmpty() || !channel)
        return QString();
    QString name = path;
    if (!name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('/');
    name += time.toString(QStringLiteral("yyyyMMdd"));
    // mkpath also succeeds when the day's folder is already there. Under "D:/rec", channel 7 named
    // "Gate:1" with record type 2 gives the day folder, then "7_Gate_1_", the time stamp and
    // ".mp4". A vendor suffix would stand just before the extension.
    if (!QDir().mkpath(name))
        return QString();
    name += QLatin1Char('/');
    name += safeName(QString::number(channel->m_nId) + QLatin1Char('_') + channel->name());
    name += QLatin1Char('_') + time.toString(QStringLiteral("yyyyMMddhhmmss"));
    const DeviceKind kind = deviceKindOf(channel);
    if (kind == DeviceKind::Dahua)
        name += QStringLiteral("_dh");
    else if (kind == DeviceKind::Hikvision)
        name += QStringLiteral("_hik");
    switch (recordType) {
        case 0:
            return name + (useLfRecordFiles() ? QStringLiteral(".lf") : QStringLiteral(".rf"));
        case 1:
            return name + QStringLiteral(".avi");
        case 2:
            return name + QStringLiteral(".mp4");
        default:
            return QString();
    }
}

// On failure nothing is changed, so the caller still has the file in its maps and decides whether
// to try again or end the stream. On success the caller must call endWriting, since the
// recording's start and name are still read here.
bool KXLocalRecordOperator::closeFile(devBase *device, kxChannelData *channel, bool batched)
{
    const SessionId stream = m_streams.value(channel);
    std::pair<quint64, quint64> span{0, 0};
    if (device->stopLocalRecordWithInfo(stream, span) != 0)
        return false;
    const RecordFileChannel indexed = indexChannel(channel);
    const Recording recording = m_recording.value(channel);
    QDateTime begin, end;
    if (indexed.deviceKind == DeviceKind::Hikvision || indexed.deviceKind == DeviceKind::Dahua) {
        // The vendors' files know their own length: "end time millisecond" holds seconds for them.
        QByteArray buffer(1024, '\0');
        const QByteArray path = recording.fileName.toUtf8();
        if (getLocalFileTimeRange(indexed.deviceKind, path.constData(), buffer.data(), buffer.size()) == 0) {
            const QJsonObject range = QJsonDocument::fromJson(buffer.constData()).object();
            if (range.contains(QStringLiteral("end time millisecond"))) {
                // The vendor's value is only a length, so the begin is the engine's own start
                // time: a start at 10:00:00 with the value 90 ends at 10:01:30. If the range
                // cannot be read, both times stay invalid and no times are saved, yet the file
                // counts as closed.
                begin = recording.start;
                end = begin.addSecs(
                    range.value(QStringLiteral("end time millisecond")).toVariant().toLongLong());
            }
        }
    } else if (span.first && span.second) {
        // The first and last frame of the file, microseconds since the epoch.
        begin = QDateTime::fromMSecsSinceEpoch(qint64(span.first / 1000));
        end = QDateTime::fromMSecsSinceEpoch(qint64(span.second / 1000));
    }
    if (begin.isValid() && end.isValid()) {
        // A queued entry waits for flushQueuedTimes, so each caller that passes batched must flush
        // once its loop is done.
        if (batched)
            m_index.queueFileTimes(&indexed, begin, end);
        else
            m_index.saveFileTimes(&indexed, begin, end);
    }
    return true;
}

// Closes the file first and the stream after it, since the file is fed by the stream. Quiet drops
// only the status signal; recordFileChanged still goes out. The entry in m_streams stays, so the
// caller must remove it.
void KXLocalRecordOperator::stopRecording(kxChannelData *channel, int status, bool quiet, bool batched)
{
    const SessionId stream = m_streams.value(channel);
    // A missing entry reads as -255, which like any other non-zero value means that no file was
    // started, so closeFile is skipped and just the stream ends.
    const int startResult = m_startResults.value(channel, -255);
    DeviceIteminfo *item = deviceOfChannel(channel);
    devBase *device = item ? item->device() : nullptr;
    if (stream && startResult == 0 && device) {
        closeFile(device, channel, batched);
        if (!quiet)
            emit localRecordStatusChanegeReq(channel, status);
        emit recordFileChanged();
    }
    m_startResults.remove(channel);
    endWriting(channel);
    if (stream && device)
        device->stopPreview(stream);
}

void KXLocalRecordOperator::checkFileSwitch(kxChannelData *channel)
{
    if (!m_streams.value(channel) || !m_recording.contains(channel))
        return;
    const QDateTime now = currentTime();
    const Recording recording = m_recording.value(channel);
    // A new date switches at once, even ten minutes after the start. Within a day whole minutes
    // count: with a switch time of 30, a file begun at 10:00:00 stays at 10:29:59 (1799 / 60 = 29)
    // and is changed by the first pass from 10:30:00 on.
    if (now.date() == recording.start.date()) {
        const KXLocalRecordStrategy *strategy = strategyOfChannel(channel);
        const qint64 minutes = recording.start.secsTo(now) / 60;
        if (!strategy || minutes < strategy->switchFileTime)
            return;
    }
    DeviceIteminfo *item = deviceOfChannel(channel);
    devBase *device = item ? item->device() : nullptr;
    // A file that will not close stays in the maps, and the next pass tries again.
    if (!device || !closeFile(device, channel, false))
        return;
    m_startResults.remove(channel);
    // startRecording refuses a channel that still has a recording entry, so the entry must go
    // first. The stream itself runs on from one file to the next.
    endWriting(channel);
    emit recordFileChanged();
    startRecording(device, channel);
}

// A quit ends by signalling the job thread, so it needs a live m_jobThread, as it has when posted
// by postStopJob.
void KXLocalRecordOperator::stopJob(bool quit)
{
    LocalRecOperatModel *model = &m_channels;
    {
        QMutexLocker lock(&model->mutex());
        const QVector<kxChannelData *> channels = model->channels();
        if (quit) {
            // The flags are copied before the loop below clears the started ones; saved later,
            // every checked channel would be stored as not started.
            QMap<qint64, ScheduleChannel> flags;
            for (kxChannelData *channel : channels) {
                ScheduleChannel row;
                row.strategyId = channel->m_nRecordPlanId;
                row.checkState = channel->m_nRecordCheck;
                row.started = channel->m_bRecordStart;
                flags.insert(qint64(channel->m_nId), row);
            }
            model->scheduleTable().updateSchedules(flags);
        }
        for (kxChannelData *channel : channels) {
            // At shut-down every stream ends, so that no file is left open; a stop from the page
            // stops the checked channels.
            if (channel->m_nRecordCheck == 0 && !quit)
                continue;
            if (channel->m_nRecordCheck != 0)
                channel->m_bRecordStart = false;
            stopRecording(channel, Stopped, quit, true);
            m_streams.remove(channel);
            emit localRecordStatusChanegeReq(channel, Stopped);
        }
    }
    // All the closed files' times are written in one go, after the lock is released. The end
    // signals follow, so whoever hears them finds the times already handed over.
    m_index.flushQueuedTimes();
    if (quit) {
        emit m_jobThread->stopWorkSig();
        emit model->recThreadStop();
    } else {
        emit model->StopRecordComplete();
    }
}

void KXLocalRecordOperator::postStopJob(bool quit)
{
    kxDiskWorkThreadWrap *thread = m_jobThread;
    if (!thread || !thread->thread()->isRunning()) {
        // No job thread (never started or already ended): nothing writes; the answer still comes.
        if (quit)
            emit m_channels.recThreadStop();
        else
            emit m_channels.StopRecordComplete();
        return;
    }
    thread->postWork([this, quit] { stopJob(quit); });
}

// Only forgets: no file is closed and no stream stopped. Their ids are lost afterwards, so stop
// the channels before calling this.
void KXLocalRecordOperator::clear()
{
    m_streams.clear();
    m_recording.clear();
    m_startResults.clear();
    QMutexLocker lock(&m_writingMutex);
    m_writing.clear();
}

void KXLocalRecordOperator::onDiskPathChange(const QString &path)
{
    LocalRecOperatModel *model = &m_channels;
    {
        QMutexLocker lock(&model->mutex());
        if (path.isEmpty()) {
            const QList<kxChannelData *> open = m_streams.keys();
            for (kxChannelData *channel : open) {
                stopRecording(channel, DisksFull, false, true);
                // With the flag left on, the next pass would open the stream again while the disks
                // are still full.
                channel->m_bRecordStart = false;
            }
            m_streams.clear();
            m_index.flushQueuedTimes();
            emit SigMsgDiskFull();
            return;
        }
        // The channels that write go on on the new disk: each file is closed and a new one begins there
        // on the same stream.
        model->setRecordPath(path);
        // A copy of the keys, because endWriting and startRecording change the map inside the
        // loop. The new path is set before it, since startRecording builds each file name from
        // that path.
        const QList<kxChannelData *> writing = m_recording.keys();
        for (kxChannelData *channel : writing) {
            DeviceIteminfo *item = deviceOfChannel(channel);
            devBase *device = item ? item->device() : nullptr;
            if (!device || !m_streams.value(channel))
                continue;
            if (!closeFile(device, channel, true)) {
                // The device layer did not let go of the file: the stream starts over.
                stopRecording(channel, Stopped, true, true);
                m_streams.remove(channel);
                continue;
            }
            m_startResults.remove(channel);
            endWriting(channel);
            startRecording(device, channel);
        }
        m_index.flushQueuedTimes();
        // Run at once rather than at the next interval, so that channels whose stream was just
        // dropped are opened again on the new disk.
        checkAllChannels();
    }
    // The disk mutex is taken only after the table's mutex is released, so this path does not hold
    // both.
    QMutexLocker disks(&kxLocalRecDiskModel::diskMutex());
    m_disks.refreshCurrentMarks();
}

void KXLocalRecordOperator::customEvent(QEvent *event)
{
    if (int(event->type()) != 1003)
        return;
    auto *data = static_cast<QDevDataEvent *>(event);
    // A null text becomes an empty one, which parses to an empty object and is dropped below.
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(data->data ? data->data : "")).object();
    auto *channel = static_cast<kxChannelData *>(data->context);
    if (object.isEmpty() || !channel)
        return;
    const QString status = object.value(QStringLiteral("status")).toString();
    qDebug() << "recode status:" << status;
    // The text must match what the device layer sends letter for letter, spelling included. The
    // writing test keeps a frame that arrives after a stop from turning the row back to recording.
    if (status == QLatin1String("network frame arrieved") && isWriting(channel))
        emit localRecordStatusChanegeReq(channel, Writing);
}
