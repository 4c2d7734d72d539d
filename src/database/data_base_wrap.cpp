/*
 * Owns the SQL thread and its worker and passes requests to them from other threads. Posted calls
 * are queued signals and return at once; blocking calls post an event and wait until it is
 * destroyed. m_blockingMutex and m_loopEnded tie the blocking calls to the thread's end, so that
 * one is posted only while the loop can still deliver it. An orderly stop goes from stopSqlWork
 * through the worker's last batch to waitSqlStop, which ends the loop and tells the receiver.
 */
#include "database/data_base_wrap.h"

#include "database/data_base_work.h"
#include "device/events/kx_result_event.h"
#include "device/events/thread_check.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QMetaType>
#include <QMutexLocker>
#include <QThread>

namespace {

// Once the registered wrap is gone, destroyed keeps instance() from building another, until
// setInstance() clears it.
struct DataBaseWrapRegistry {
    QMutex mutex;
    DataBaseWrap *wrap = nullptr;
    bool destroyed = false;
};

DataBaseWrapRegistry &dataBaseWrapRegistry()
{
    static DataBaseWrapRegistry registry;
    return registry;
}

void registerSqlMetaTypes()
{
    qRegisterMetaType<sqlCallback>("sqlCallback");
    qRegisterMetaType<QVector<QString>>("sqlCallbackvector");
    qRegisterMetaType<SqlStatement>("SqlStatement");
    qRegisterMetaType<QVector<SqlStatement>>("QVector<SqlStatement>");
}

}  // namespace

DataBaseWrap::DataBaseWrap(QObject *parent) : DataBaseWrap(QString(), kBatchIntervalMs, parent) {}

DataBaseWrap::DataBaseWrap(const QString &databasePath, int batchIntervalMs, QObject *parent)
    : QObject(parent)
{
    // Comes before the connections, because a queued one copies its arguments and needs their
    // types known to Qt.
    registerSqlMetaTypes();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("sql worker"));
    // Made without a parent, as Qt does not move an object that has one to another thread; the
    // finished connection below deletes it instead.
    m_work = new DataBaseWork(databasePath, batchIntervalMs);
    m_work->moveToThread(m_thread);

    connect(this, &DataBaseWrap::postData, m_work, &DataBaseWork::recvPostData, Qt::QueuedConnection);
    connect(this, &DataBaseWrap::postsqlData, m_work, &DataBaseWork::recvPostSqlData, Qt::QueuedConnection);
    connect(this, &DataBaseWrap::postdelData, m_work, &DataBaseWork::recvPostDelData, Qt::QueuedConnection);
    connect(this, &DataBaseWrap::stopTime, m_work, &DataBaseWork::stopTimer);
    connect(m_thread, &QThread::started, m_work, &DataBaseWork::startTimer);
    connect(m_work, &DataBaseWork::sqlWorkFinished, this, &DataBaseWrap::waitSqlStop);
    connect(m_thread, &QThread::finished, m_work, &QObject::deleteLater);
    // The thread's last act, taken over by whoever waits for it (the join happens inside Qt).
    QThread *thread = m_thread;
    // Direct, so that the mark is made on the ending thread itself. The QThread object lives in
    // its creator's thread, where a queued call would run too late.
    connect(
        m_thread, &QThread::finished, m_thread, [thread] { kxthreadcheck::handOverRelease(thread); },
        Qt::DirectConnection);

    m_thread->start(QThread::InheritPriority);
}

DataBaseWrap::~DataBaseWrap()
{
    {
        DataBaseWrapRegistry &registry = dataBaseWrapRegistry();
        // Released before the join below, so that work on the SQL thread which calls instance()
        // meanwhile gets null instead of blocking on this lock.
        QMutexLocker lock(&registry.mutex);
        if (registry.wrap == this) {
            registry.wrap = nullptr;
            registry.destroyed = true;
        }
    }
    if (m_thread->isRunning()) {
        endEventLoop();
        m_thread->wait();
        kxthreadcheck::handOverAcquire(m_thread);
    }
}

// Builds the wrap on first use; the answer is null after the registered wrap was destroyed.
DataBaseWrap *DataBaseWrap::instance()
{
    DataBaseWrapRegistry &registry = dataBaseWrapRegistry();
    QMutexLocker lock(&registry.mutex);
    if (!registry.wrap && !registry.destroyed)
        registry.wrap = new DataBaseWrap;
    return registry.wrap;
}

void DataBaseWrap::setInstance(DataBaseWrap *wrap)
{
    DataBaseWrapRegistry &registry = dataBaseWrapRegistry();
    QMutexLocker lock(&registry.mutex);
    registry.wrap = wrap;
    registry.destroyed = false;
}

bool DataBaseWrap::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void DataBaseWrap::handOverToWork() const
{
    kxthreadcheck::handOverRelease(m_work);
}

void DataBaseWrap::callAndWait(SqlCallEvent *call)
{
    // The event goes to Qt (and is deleted on the SQL thread, which ends the wait); the wait keeps
    // its own share of the done flag.
    const std::shared_ptr<SqlCallDone> done = call->done;
    kxthreadcheck::handOverRelease(call);
    QCoreApplication::postEvent(m_work, call, Qt::NormalEventPriority);
    // The event may already be deleted here, so only the local share of the flag is used.
    done->wait();
}

bool DataBaseWrap::onSqlThread() const
{
    return QThread::currentThread() == m_thread;
}

void DataBaseWrap::postStatements(const QVector<QString> &statements)
{
    QVector<SqlStatement> converted;
    converted.reserve(statements.size());
    for (const QString &text : statements)
        converted.append(SqlStatement(text));
    handOverToWork();
    const kxthreadcheck::QueuedCallGate::Sending sending(m_work->queuedCalls);
    emit postData(converted, true);
}

void DataBaseWrap::postStatements(const QVector<SqlStatement> &statements)
{
    handOverToWork();
    const kxthreadcheck::QueuedCallGate::Sending sending(m_work->queuedCalls);
    emit postData(statements, true);
}

void DataBaseWrap::postSql(const SqlStatement &statement, const sqlCallback &callback)
{
    handOverToWork();
    const kxthreadcheck::QueuedCallGate::Sending sending(m_work->queuedCalls);
    emit postsqlData(statement, callback);
}

void DataBaseWrap::postCallback(const sqlCallback &callback)
{
    handOverToWork();
    const kxthreadcheck::QueuedCallGate::Sending sending(m_work->queuedCalls);
    emit postdelData(callback);
}

void DataBaseWrap::sendSql(const SqlStatement &statement, const sqlCallback &callback)
{
    if (onSqlThread()) {
        // Waiting for ourselves would never end; run it in place.
        qWarning() << "DataBaseWrap: blocking call on the SQL thread";
        m_work->recvSendData(statement, callback);
        return;
    }
    // Held for the whole wait: blocking calls go one at a time, and endEventLoop, which takes the
    // same lock, cannot quit the loop under an event somebody waits for.
    std::lock_guard<std::mutex> lock(m_blockingMutex);
    // After the loop's end nothing would deliver the event and the wait would not return. The
    // statement is not run then, and the callback is not called.
    if (m_loopEnded || !m_thread->isRunning())
        return;
    callAndWait(new SqlCallEvent(statement, callback, false, std::make_shared<SqlCallDone>()));
}

void DataBaseWrap::sendCallback(const sqlCallback &callback)
{
    // The empty statement makes the worker skip the SQL and call back with success and the
    // connection's query.
    sendSql(SqlStatement(), callback);
}

void DataBaseWrap::runBatchNow()
{
    if (onSqlThread()) {
        m_work->timeOutWork();
        return;
    }
    std::lock_guard<std::mutex> lock(m_blockingMutex);
    if (m_loopEnded || !m_thread->isRunning())
        return;
    // Returns after one batch, not after the whole queue: with 100 waiting and a limit of 64, 36
    // stay for the next tick.
    callAndWait(new SqlCallEvent(SqlStatement(), sqlCallback(), true, std::make_shared<SqlCallDone>()));
}

void DataBaseWrap::stopSqlWork(QObject *receiver)
{
    // Stored before the signal, since waitSqlStop reads it once the worker has finished.
    m_stopReceiver = receiver;
    handOverToWork();
    const kxthreadcheck::QueuedCallGate::Sending sending(m_work->queuedCalls);
    emit stopTime();
}

void DataBaseWrap::quitThread()
{
    endEventLoop();
    // A thread cannot join itself, so a call from the SQL thread only asks the loop to end.
    if (!onSqlThread()) {
        m_thread->wait();
        kxthreadcheck::handOverAcquire(m_thread);
    }
}

void DataBaseWrap::endEventLoop()
{
    // No lock on this thread: its holder may be a blocking caller waiting for the very request
    // that runs now, and neither would go on.
    if (onSqlThread()) {
        m_loopEnded = true;
        m_thread->quit();
        return;
    }
    std::lock_guard<std::mutex> lock(m_blockingMutex);
    m_loopEnded = true;
    m_thread->quit();
}

void DataBaseWrap::waitSqlStop()
{
    endEventLoop();
    // Without a receiver the loop is ended but not joined here; that is left to quitThread or the
    // destructor.
    if (!m_stopReceiver)
        return;
    // Joined before the event is posted, so the receiver hears of the stop only when the thread
    // has ended.
    m_thread->wait();
    kxthreadcheck::handOverAcquire(m_thread);
    postResultEvent(m_stopReceiver, new QEvent(QEvent::Type(KxEventType::SqlWorkerStopped)));
}
