/*
 * Keeps download jobs in a map ordered by job number and runs one device session at a time.
 * driveQueue picks the first job that can start, and start opens either a search for the device's
 * record or, once its index is known, the download itself. Answers come back through customEvent
 * with the job number as context: search answers go to searchAnswer, final download states to
 * finish. Each ending clears the running state with stop and drives the queue on, while a
 * single-shot timer wakes it when jobs could only wait.
 */
#include "alarms/alarm_download_rec.h"

#include "app/model_app_config.h"
#include "device/dev_base.h"
#include "device/device_iteminfo.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "files/media_file_names.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The job number travels through the device layer in the pointer-sized context and is cast back in
// customEvent; it is never dereferenced.
void *contextOf(int number)
{
    return reinterpret_cast<void *>(quintptr(number));
}

}  // namespace

// Returned by reference, so the limit can be changed at run time; it starts at 1800 seconds.
int &alarmDownloadRec::maxWaitSecs()
{
    static int secs = 30 * 60;
    return secs;
}

alarmDownloadRec *alarmDownloadRec::instance()
{
    static QPointer<alarmDownloadRec> queue;
    // Once the queue has been destroyed the flag stays set and instance() returns null, so late
    // callers cannot bring it back during shutdown.
    static bool destroyed = false;
    if (!queue && !destroyed) {
        queue = new alarmDownloadRec;
        QObject::connect(queue, &QObject::destroyed, [] { destroyed = true; });
    }
    return queue.data();
}

alarmDownloadRec::alarmDownloadRec()
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &alarmDownloadRec::onTimeOut);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QObject::destroyed, this, [this] { delete this; });
}

alarmDownloadRec::~alarmDownloadRec()
{
    m_jobs.clear();
    stop();
}

bool alarmDownloadRec::add(const AlarmChannel &channel, const QDateTime &begin, const QDateTime &end,
                           alarm_modelitem *record)
{
    Job job;
    // Numbers start at 1, which leaves 0 in m_runningJob to mean no job. They only grow, so the
    // map's order is the order of queueing.
    job.number = ++m_nextJobNumber;
    job.channelId = channel.id;
    job.channelNumber = channel.number;
    job.channelName = channel.name;
    job.device = channel.device;
    job.deviceId = channel.device ? channel.device->ID : -1;
    job.begin = begin;
    job.end = end;
    job.record = record;
    job.queuedAt = QDateTime::currentDateTime();
    m_jobs.insert(job.number, job);
    driveQueue();
    // driveQueue may already have dropped the job: one without a device gives false, while one
    // whose first start was refused stays queued and gives true.
    return m_jobs.contains(job.number);
}

void alarmDownloadRec::onTimeOut()
{
    driveQueue();
}

void alarmDownloadRec::driveQueue()
{
    // The end of the running session drives the queue again, so nothing is lost by returning here.
    if (m_runningSession)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    bool waiting = false;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        Job &job = it.value();
        // Only more than the limit counts: with 1800 seconds, a job queued at 12:00:00 can still
        // start at 12:30:00 but not at 12:30:01.
        const bool expired = job.queuedAt.secsTo(now) > maxWaitSecs();
        if (!job.device || expired || job.failedStarts >= kMaxFailedStarts) {
            qDebug() << "alarmDownloadRec: job" << job.number << "dropped";
            it = m_jobs.erase(it);
            continue;
        }
        // An offline device does not count as a failed start; such a job is bounded by the waiting
        // time alone.
        if (!job.device->loggedIn || !job.device->device()) {
            waiting = true;
            ++it;
            continue;
        }
        if (start(job))
            return;
        // After the third refusal the count is 3 and the next pass drops the job.
        ++job.failedStarts;
        waiting = true;
        ++it;
    }
    // A timer already running is left alone; restarting it on each add would keep pushing the
    // retry back.
    if (waiting && !m_retryTimer.isActive())
        m_retryTimer.start(kOfflineRetryMs);
}

// Called twice for a job that goes well: first with recordIndex -1, which starts the search, then
// with the index found, which starts the download. False means that no session was opened and the
// running state is unchanged.
bool alarmDownloadRec::start(Job &job)
{
    kxDev *device = job.device ? job.device->device() : nullptr;
    if (!device)
        return false;
    MediaChannel media;
    media.id = job.channelId;
    media.name = job.channelName;
    media.deviceKind = job.device->FactoryType;
    // Made before the search, so a job that gets no file name is refused before the device is
    // asked anything.
    job.path = recordFileName(job.begin, media, MediaKind::DownloadRecord, true);
    if (job.path.isEmpty())
        return false;
    if (job.recordIndex < 0) {
        const QJsonObject search{{"channel", job.channelNumber},
                                 {"record type", -1},
                                 {"stream type", QStringLiteral("main stream")},
                                 {"end time", job.end.toString(QLatin1String(kTimeFormat))},
                                 {"begin time", job.begin.toString(QLatin1String(kTimeFormat))}};
        const QByteArray text = QJsonDocument(search).toJson(QJsonDocument::Compact);
        DeviceRequest call;
        call.receiver = this;
        call.context = contextOf(job.number);
        // The request holds a bare pointer into text, so text has to live until the call returns.
        call.json = text.constData();
        const SessionId session = device->searchRecordByDay(call);
        if (!session)
            return false;
        // The answers are posted as events to this thread, so none is handled before these fields
        // are set. m_searching later tells stop() which kind of session it has to close.
        m_runningSession = session;
        m_runningJob = job.number;
        m_runningDevice = job.device;
        m_searching = true;
        m_startedAt = QDateTime::currentDateTime();
        return true;
    }
    const QJsonObject request{{"max single file size", maxRecordFileSizeMB()},
                              {"file name", job.path},
                              {"end time", job.end.toString(QLatin1String(kTimeFormat))},
                              {"begin time", job.begin.toString(QLatin1String(kTimeFormat))},
                              {"streamtype", 0},
                              {"type", -1},
                              {"channel", job.channelNumber},
                              {"index", job.recordIndex}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    DeviceRequest call;
    call.receiver = this;
    call.context = contextOf(job.number);
    call.json = text.constData();
    const SessionId session = device->startDownloadByTime(call);
    if (!session)
        return false;
    m_runningSession = session;
    m_runningJob = job.number;
    m_runningDevice = job.device;
    m_searching = false;
    m_startedAt = QDateTime::currentDateTime();
    qDebug() << "alarmDownloadRec::start" << session << text;
    return true;
}

void alarmDownloadRec::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type != DevRequestType::DownloadByTime && type != DevRequestType::SearchByDay)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    if (type == DevRequestType::SearchByDay) {
        // Answers of a search that was stopped meanwhile carry another job's number, or find
        // m_searching false, and are dropped.
        if (m_searching && m_runningJob == int(quintptr(e->context)))
            searchAnswer(e->data ? QByteArray(e->data, e->length) : QByteArray());
        return;
    }
    const QJsonObject answer =
        QJsonDocument::fromJson(e->data ? QByteArray(e->data, e->length) : QByteArray()).object();
    if (answer.isEmpty())
        return;
    const QString status = answer.value(QLatin1String("status")).toString();
    qDebug() << "status_str:" << status;
    // Progress reports leave the job running; any other status ends it.
    if (status.isEmpty() || status == QLatin1String("download percent"))
        return;
    const int number = int(quintptr(e->context));
    // The job may have been cancelled while its last status was on the way.
    if (!m_jobs.contains(number))
        return;
    finish(number, status == QLatin1String("download ok") || status == QLatin1String("download close"));
}

// One answer of the running search: a record of the alarm's span names the record to download; the
// end of the answers starts the download, or ends the job when no record holds the alarm.
void alarmDownloadRec::searchAnswer(const QByteArray &text)
{
    // Skipped before parsing: a bare null is no JSON object or array, so it would give a parse
    // error, and a parse error is what marks the end of the search below.
    if (text.trimmed() == "null")
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    auto job = m_jobs.find(m_runningJob);
    if (job == m_jobs.end())
        return;
    if (error.error == QJsonParseError::NoError) {
        const QJsonObject o = doc.object();
        const QString time = o.value(QLatin1String("time")).toString();
        // The time field holds two 19-character stamps with three characters between them, so the
        // second one starts at position 22.
        const QDateTime begin = QDateTime::fromString(time.left(19), QLatin1String(kTimeFormat));
        const QDateTime end = QDateTime::fromString(time.mid(22, 19), QLatin1String(kTimeFormat));
        // The first record that overlaps the alarm wins. Touching ends count: a record from
        // 09:30:00 to 10:00:00 matches an alarm that begins at 10:00:00.
        if (job->recordIndex < 0 && begin.isValid() && end.isValid() && begin <= job->end &&
            end >= job->begin)
            job->recordIndex = o.value(QLatin1String("index")).toVariant().toLongLong();
        return;
    }
    // Taken before stop(), which sets m_runningJob to 0.
    const int number = m_runningJob;
    const bool found = job->recordIndex >= 0;
    stop();
    // The queue is walked from its oldest job, so another one may go first; this job keeps its
    // index and does not search again.
    if (found)
        driveQueue();
    else
        finish(number, false);
}

void alarmDownloadRec::finish(int number, bool ok)
{
    // Taken out of the map first, so neither a slot of the signal nor driveQueue meets the
    // finished job again.
    const Job job = m_jobs.take(number);
    if (alarm_modelitem *record = job.record.data())
        record->setRecordResult(job.path, ok);
    // A late status of a job that is no longer running must not stop the session of another.
    if (m_runningJob == number)
        stop();
    emit downloadFileSig(job.path, ok);
    driveQueue();
}

// Ends the session but leaves the jobs in the queue. The device is told only while it is logged
// in; the running state is cleared in either case, so the queue can go on.
void alarmDownloadRec::stop()
{
    if (!m_runningSession)
        return;
    if (m_runningDevice && m_runningDevice->loggedIn && m_runningDevice->device()) {
        qDebug() << "alarmDownloadRec::stop" << m_runningSession
                 << m_startedAt.msecsTo(QDateTime::currentDateTime());
        if (m_searching)
            m_runningDevice->device()->stopRecordSearch(m_runningSession);
        else
            m_runningDevice->device()->stopDownload(m_runningSession);
    }
    m_runningSession = 0;
    m_runningJob = 0;
    m_runningDevice = nullptr;
    m_searching = false;
}

void alarmDownloadRec::cancelChannel(quint64 channelId)
{
    // The running job is looked up in the map, so this has to come before the erasing.
    if (m_runningSession && m_jobs.value(m_runningJob).channelId == channelId)
        stop();
    for (auto it = m_jobs.begin(); it != m_jobs.end();)
        it = it->channelId == channelId ? m_jobs.erase(it) : std::next(it);
    driveQueue();
}

void alarmDownloadRec::cancelDevice(qint64 deviceId)
{
    // Compares the ID stored by add(), which still works when the device object is gone.
    if (m_runningSession && m_jobs.value(m_runningJob).deviceId == deviceId)
        stop();
    for (auto it = m_jobs.begin(); it != m_jobs.end();)
        it = it->deviceId == deviceId ? m_jobs.erase(it) : std::next(it);
    driveQueue();
}

void alarmDownloadRec::stopIfDevice(qint64 deviceId)
{
    if (m_runningSession && m_jobs.value(m_runningJob).deviceId == deviceId) {
        stop();
        // The stopped job is still queued, with its record index if the search had found one. The
        // queue goes on after 2 seconds instead of at once.
        if (!m_retryTimer.isActive())
            m_retryTimer.start(kOfflineRetryMs);
    }
}
