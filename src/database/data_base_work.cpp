/*
 * Runs SQL on the thread that holds the connection: statements gathered in the connection's queue
 * and written in batches, single posted statements, and blocking requests that arrive as events.
 * startTimer has to run first on that thread, as it makes the connection and the timer. runBatch
 * then takes from the head of the queue on a tick, a drain event or a blocking batch request, and
 * stopTimer writes what is left before it reports the end.
 */
#include "database/data_base_work.h"

#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Runs the next batch of a long queue.
class DrainEvent : public QEvent {
public:
    static QEvent::Type eventType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    DrainEvent() : QEvent(eventType()) {}
};

}  // namespace

DataBaseWork::DataBaseWork(const QString &databasePath, int batchIntervalMs, QObject *parent)
    : QObject(parent),
      m_statementLimit(DataBaseWrap::kBatchLimit),
      m_databasePath(databasePath),
      m_batchIntervalMs(batchIntervalMs)
{
}

void DataBaseWork::startTimer()
{
    if (m_timer)
        return;
    auto *connection = m_databasePath.isEmpty() ? new kxDataBase : new kxDataBase(m_databasePath);
    m_connection = kxDataBase::current();
    // A connection that did not open is not stored; nothing else refers to it.
    if (m_connection != connection)
        delete connection;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_batchIntervalMs);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &DataBaseWork::timeOutWork);
    m_timer->start();
}

void DataBaseWork::stopTimer()
{
    queuedCalls.taken();
    delete m_timer;
    m_timer = nullptr;
    // Set before the last batch, so that drainSoon queues nothing more and a drain event still
    // waiting writes nothing.
    m_stopped = true;
    kxDataBase *connection = kxDataBase::current();
    // The limit becomes the queue's length, so the single batch below empties it: 150 waiting
    // statements go in one transaction.
    m_statementLimit = connection ? connection->statementQueue().size() : 0;
    timeOutWork();
    emit sqlWorkFinished();
}

void DataBaseWork::recvPostData(const QVector<SqlStatement> &statements, bool)
{
    queuedCalls.taken();
    if (!m_connection)
        return;
    m_connection->statementQueue() += statements;
    if (m_connection->statementQueue().size() > m_statementLimit)
        drainSoon();
}

void DataBaseWork::drainSoon()
{
    if (m_drainQueued || m_stopped)
        return;
    m_drainQueued = true;
    QCoreApplication::postEvent(this, new DrainEvent, Qt::NormalEventPriority);
}

namespace {

// Batches a drain step writes in one transaction, at most (512 rows: 20 to 30 ms of the SQL thread,
// which a statement sent meanwhile waits for).
constexpr int kBatchesPerDrain = 8;

}  // namespace

void DataBaseWork::timeOutWork()
{
    runBatch(m_statementLimit);
}

void DataBaseWork::runBatch(int limit)
{
    // Commits when the scope ends. The statements go straight to the connection and not through
    // transaction.exec(), so one that fails does not roll the others back.
    DataBaseTransaction transaction;
    kxDataBase *connection = kxDataBase::current();
    if (!connection)
        return;
    QVector<SqlStatement> &queue = connection->statementQueue();
    int count = 0;
    while (count < queue.size() && count < limit) {
        // A failed statement is logged by exec and dropped like the others; the batch goes on.
        connection->execBatched(queue.at(count));
        ++count;
    }
    queue.remove(0, count);
    if (queue.size() > m_statementLimit)
        drainSoon();
}

void DataBaseWork::runStatement(const SqlStatement &statement, const sqlCallback &callback)
{
    kxDataBase *connection = kxDataBase::current();
    if (!connection)
        return;
    // An empty text counts as success, which lets a request carry a callback alone.
    const bool ok = statement.text.isEmpty() || connection->exec(statement);
    if (callback) {
        // The callback has to read its rows before it returns, since the query is finished right
        // after.
        callback(&connection->query(), ok);
        // Releases the statement's read lock now rather than at the next statement.
        connection->query().finish();
    }
}

void DataBaseWork::recvPostSqlData(const SqlStatement &statement, const sqlCallback &callback)
{
    queuedCalls.taken();
    runStatement(statement, callback);
}

void DataBaseWork::recvSendData(const SqlStatement &statement, const sqlCallback &callback)
{
    runStatement(statement, callback);
}

bool DataBaseWork::event(QEvent *event)
{
    if (event->type() == DrainEvent::eventType()) {
        // Cleared before the batch runs, or the drainSoon call inside runBatch would find the flag
        // set and the drain would stop after one step.
        m_drainQueued = false;
        kxDataBase *connection = kxDataBase::current();
        const int queued = connection ? connection->statementQueue().size() : 0;
        // Whole batches, leaving at least one statement (at most a batch) for the tick.
        const int batches = m_statementLimit > 0 ? (queued - 1) / m_statementLimit : 0;
        // With a limit of 64, 64 queued give 63 / 64 = 0 and wait for the tick, and 65 give one
        // batch and leave 1. 1000 give 15, cut to 8: 512 are written, and the 488 left queue the
        // next drain.
        if (!m_stopped && batches > 0)
            runBatch(m_statementLimit * qMin(batches, kBatchesPerDrain));
        return true;
    }
    if (event->type() != SqlCallEvent::eventType())
        return QObject::event(event);
    auto *call = static_cast<SqlCallEvent *>(event);
    if (call->batch)
        timeOutWork();
    else
        runStatement(call->statement, call->callback);
    return true;
}

void SqlCallDone::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_cond.notify_all();
}

void SqlCallDone::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The flag is tested under the lock, so a finish() that came before the wait, or a spurious
    // wake-up, does no harm.
    m_cond.wait(lock, [this] { return m_done; });
}

QEvent::Type SqlCallEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

SqlCallEvent::SqlCallEvent(const SqlStatement &statement, const sqlCallback &callback, bool batch,
                           std::shared_ptr<SqlCallDone> done)
    : QEvent(eventType()), statement(statement), callback(callback), batch(batch), done(std::move(done))
{
}

// Qt deletes a posted event after its delivery and also when it discards it undelivered, so the
// waiting caller is released either way.
SqlCallEvent::~SqlCallEvent()
{
    if (done)
        done->finish();
}

// No statement belongs to this call: the callback gets a null query, where runStatement passes the
// connection's own.
void DataBaseWork::recvPostDelData(const sqlCallback &callback)
{
    queuedCalls.taken();
    if (callback)
        callback(nullptr, true);
}
