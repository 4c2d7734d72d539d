// Downloads of the device's own recording around an alarm: queued at the alarm's end, run one at a
// time through the device's download by time (after a search of the alarm's span, which names the
// device's record to the download), the file shown in the alarm's row. Jobs name their
// channel and alarm record by ID and serial, never by pointer, so a record or channel that went
// away meanwhile is simply not found. GUI thread only.
//
// The queue is driven on after every start and completion; a job whose device is offline waits
// without holding up the jobs behind it, and gives up after a while.
#pragma once

#include "alarms/alarm_tablemodel.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DeviceIteminfo;

class alarmDownloadRec : public QObject {
    Q_OBJECT
public:
    struct Job {
        int number = 0;
        quint64 channelId = 0;
        int channelNumber = 0;
        QString channelName;
        QPointer<DeviceIteminfo> device;
        qint64 deviceId = 0;
        QString path;
        QDateTime begin;
        QDateTime end;
        // The alarm record that gets the result (gone when the list dropped it meanwhile).
        QPointer<alarm_modelitem> record;
        QDateTime queuedAt;
        int failedStarts = 0;
        // The device's record that holds the alarm, found by a search of the alarm's span first.
        qint64 recordIndex = -1;
    };
    // Waits between attempts: while a device is offline, and how long a job may wait at all.
    static constexpr int kRetryMs = 200;
    static constexpr int kOfflineRetryMs = 2000;
    static constexpr int kMaxFailedStarts = 3;
    static int &maxWaitSecs();

    static alarmDownloadRec *instance();
    ~alarmDownloadRec() override;

    // Queues a download of the channel from begin to end for the alarm record; true when it started
    // at once or waits in the queue.
    bool add(const AlarmChannel &channel, const QDateTime &begin, const QDateTime &end,
             alarm_modelitem *record);
    void cancelChannel(quint64 channelId);
    void cancelDevice(qint64 deviceId);
    // The device logged out: its running download stops; its jobs stay queued.
    void stopIfDevice(qint64 deviceId);
    void stop();

    QList<Job> jobs() const { return m_jobs.values(); }
    quint64 runningSession() const { return m_runningSession; }
    int runningJob() const { return m_runningJob; }

signals:
    void downloadFileSig(QString path, bool ok);

public slots:
    void onTimeOut();

protected:
    // The device layer's search and download answers, posted from its callback threads.
    void customEvent(QEvent *event) override;

private:
    alarmDownloadRec();
    // Starts the oldest job that can start; arms the retry while jobs are left waiting.
    void driveQueue();
    bool start(Job &job);
    void finish(int number, bool ok);
    void searchAnswer(const QByteArray &text);

    QDateTime m_startedAt;
    QTimer m_retryTimer;
    QMap<int, Job> m_jobs;
    int m_nextJobNumber = 0;
    quint64 m_runningSession = 0;
    int m_runningJob = 0;
    // The running session is the search of the job's record, not yet its download.
    bool m_searching = false;
    QPointer<DeviceIteminfo> m_runningDevice;
};
