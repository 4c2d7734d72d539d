#pragma once

#include "database/kx_data_base.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>

class DataBaseWork;
class SqlCallEvent;
class QThread;

// Owner of the SQL worker thread. Every statement of the program reaches the one SQLite connection
// through it: queued for the batch, posted (results come back through the callback, usually as an
// event), or sent (the caller waits for the statement and its callback). Lives on the thread that
// created it, which must run an event loop for stopSqlWork to complete.
class DataBaseWrap : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchIntervalMs = 1000;
    static constexpr int kBatchLimit = 64;

    // The user database beside the settings file, batches every kBatchIntervalMs.
    explicit DataBaseWrap(QObject *parent = nullptr);
    // Another database file (empty: the user database) and batch interval. Starts the SQL thread.
    DataBaseWrap(const QString &databasePath, int batchIntervalMs, QObject *parent = nullptr);
    // Ends the SQL thread without a last batch when it still runs.
    ~DataBaseWrap() override;

    // The process-wide wrap, created on first use (which starts the SQL thread); null once it has been
    // destroyed. Its owner may re-parent it (the service locator does).
    static DataBaseWrap *instance();
    // Makes a wrap built elsewhere the process-wide one, before or instead of the default one.
    static void setInstance(DataBaseWrap *wrap);

    bool isRunning() const;

    // Statements for the next batch.
    void postStatements(const QVector<QString> &statements);
    void postStatements(const QVector<SqlStatement> &statements);
    // Runs the statement on the SQL thread, then the callback with (query, ok); does not wait.
    void postSql(const SqlStatement &statement, const sqlCallback &callback = sqlCallback());
    // Runs the callback on the SQL thread with (null, true); does not wait.
    void postCallback(const sqlCallback &callback);
    // As postSql, but waits until the statement and the callback have run. Once the thread has
    // stopped (or never opened its database) nothing runs and the call returns at once.
    void sendSql(const SqlStatement &statement, const sqlCallback &callback);
    // Runs the callback on the SQL thread with (query, true) and waits for it.
    void sendCallback(const sqlCallback &callback);
    // Runs one batch now and waits for it; for code that must not wait for the timer.
    void runBatchNow();

    // One last batch of the whole queue, then the thread ends and, when a receiver is given, a plain
    // event of type 1026 is posted to it after the thread has ended.
    void stopSqlWork(QObject *receiver);
    // Ends the thread without a last batch (queued statements are lost) and waits for it.
    void quitThread();

signals:
    void postData(const QVector<SqlStatement> &statements, bool queued);
    void postsqlData(const SqlStatement &statement, const sqlCallback &callback);
    void postdelData(const sqlCallback &callback);
    void stopTime();

public slots:
    void waitSqlStop();

private:
    bool onSqlThread() const;
    // Marks what goes to the SQL thread as handed over (see device/events/thread_check.h).
    void handOverToWork() const;
    // Posts the blocking request to the SQL thread and waits until it has run (or was dropped).
    void callAndWait(SqlCallEvent *call);
    void endEventLoop();

    QThread *m_thread = nullptr;
    QPointer<QObject> m_stopReceiver;
    DataBaseWork *m_work = nullptr;
    // Held by blocking calls while they wait, and by the end of the thread's event loop: a blocking
    // call either completes or sees that the loop is gone, and never waits on a dead thread.
    // A standard lock, so the thread checker sees it.
    std::mutex m_blockingMutex;
    std::atomic<bool> m_loopEnded{false};
};
