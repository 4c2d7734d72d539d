#pragma once

#include "database/kx_data_base.h"
#include "device/events/thread_check.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <memory>
#include <mutex>

class QTimer;

// What a blocking call waits on: set once its request has run on the SQL thread, or was dropped
// with the thread's queue. A standard lock and condition, so the thread checker sees the wait.
class SqlCallDone {
public:
    void finish();
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_done = false;
};

// A blocking request for the SQL thread (DataBaseWrap::sendSql and runBatchNow): owned copies of
// the statement and callback, posted as an event of its own. Its end, run or dropped, finishes done.
class SqlCallEvent : public QEvent {
public:
    static QEvent::Type eventType();
    SqlCallEvent(const SqlStatement &statement, const sqlCallback &callback, bool batch,
                 std::shared_ptr<SqlCallDone> done);
    ~SqlCallEvent() override;

    SqlStatement statement;
    sqlCallback callback;
    bool batch = false;  // run one batch instead of the statement
    std::shared_ptr<SqlCallDone> done;
};

// The SQL worker: lives on the SQL thread, owns that thread's connection and runs every statement
// of the program there, either at once (posted or sent) or in batches. While at most one batch waits
// the batches run every interval; a longer queue (a storm of log rows) is drained batch after batch,
// each its own transaction, with what else was posted or sent served between them, so that the
// queue is short again within moments and a process that dies loses at most about one batch.
class DataBaseWork : public QObject {
    Q_OBJECT
public:
    // An empty database path means the user database beside the settings file.
    DataBaseWork(const QString &databasePath, int batchIntervalMs, QObject *parent = nullptr);

    // The queued calls of DataBaseWrap: it emits them inside a Sending of this gate, and each
    // queued slot below takes it first (see device/events/thread_check.h).
    kxthreadcheck::QueuedCallGate queuedCalls;

signals:
    void sqlWorkFinished();

protected:
    bool event(QEvent *event) override;

public slots:
    void recvPostData(const QVector<SqlStatement> &statements, bool queued);
    void recvPostSqlData(const SqlStatement &statement, const sqlCallback &callback);
    void recvSendData(const SqlStatement &statement, const sqlCallback &callback);
    void recvPostDelData(const sqlCallback &callback);
    // One batch: up to the statement limit from the head of the queue, inside one transaction; when
    // more than a batch is left, the rest is drained at once, whole batches at a time (several of them
    // in one transaction: a commit waits for the disk, 10 to 20 ms, so a burst of thousands of rows
    // written 64 to a commit took seconds), until at most one batch is left for the next tick.
    void timeOutWork();
    // Runs on the SQL thread when it starts: opens the connection and starts the batch timer.
    void startTimer();
    // Stops the timer, runs the whole queue as one last batch and reports sqlWorkFinished.
    void stopTimer();

private:
    void runStatement(const SqlStatement &statement, const sqlCallback &callback);
    // Up to `limit` statements from the head of the queue in one transaction; drains on while more
    // than a batch is left.
    void runBatch(int limit);
    // Queues one drain step behind what is already posted, unless one is queued already.
    void drainSoon();

    QTimer *m_timer = nullptr;
    bool m_drainQueued = false;
    bool m_stopped = false;
    kxDataBase *m_connection = nullptr;
    int m_statementLimit;
    QString m_databasePath;
    int m_batchIntervalMs;
};
