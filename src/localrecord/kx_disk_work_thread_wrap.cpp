/*
 * Runs a repeating job and posted jobs on a thread of their own. The wrapper reaches its worker
 * through signals, which Qt queues because the worker lives on the other thread. Stopping travels
 * the same way: stopWorkSig runs stopWorkSlot there, and its workFinished comes back to
 * exitThread.
 */
#include "localrecord/kx_disk_work_thread_wrap.h"

#include <QThread>
#include <QTimer>

kxDiskThreadWork::kxDiskThreadWork(QObject *parent) : QObject(parent) {}

void kxDiskThreadWork::startTimer()
{
    if (m_timer)
        return;
    // Made here and not in the constructor, so that the timer belongs to the thread that runs this
    // slot.
    m_timer = new QTimer(this);
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, &kxDiskThreadWork::timeOutWork);
    if (runAtStart && job)
        job();
    m_timer->start();
}

void kxDiskThreadWork::timeOutWork()
{
    if (job)
        job();
}

void kxDiskThreadWork::Work(threadCallback cb)
{
    if (cb)
        cb();
}

void kxDiskThreadWork::stopWorkSlot()
{
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    job = threadCallback();
    emit workFinished();
}

kxDiskWorkThreadWrap::kxDiskWorkThreadWrap(QObject *parent) : QObject(parent)
{
    // Queued connections copy their arguments, which needs the type registered.
    qRegisterMetaType<threadCallback>("threadCallback");
    m_thread = new QThread(this);
    // Without a parent, because moveToThread refuses an object that has one; the destructor
    // deletes it instead.
    m_work = new kxDiskThreadWork;
    m_work->moveToThread(m_thread);
    connect(m_work, &kxDiskThreadWork::workFinished, this, &kxDiskWorkThreadWrap::exitThread);
    connect(this, &kxDiskWorkThreadWrap::stopWorkSig, m_work, &kxDiskThreadWork::stopWorkSlot);
    connect(this, &kxDiskWorkThreadWrap::postWorkSig, m_work, &kxDiskThreadWork::Work);
}

kxDiskWorkThreadWrap::~kxDiskWorkThreadWrap()
{
    if (m_thread->isRunning()) {
        // The timer belongs to the worker's thread: it is stopped there before the thread ends.
        disconnect(m_work, &kxDiskThreadWork::workFinished, this, &kxDiskWorkThreadWrap::exitThread);
        QMetaObject::invokeMethod(m_work, &kxDiskThreadWork::stopWorkSlot, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
    }
    // The worker is deleted after its thread, which no longer runs any of its slots.
    delete m_work;
}

void kxDiskWorkThreadWrap::startWork(int intervalMs, const threadCallback &job, bool runAtStart)
{
    if (m_thread->isRunning())
        return;
    // Written before the thread starts, so the worker sees them without a lock.
    m_work->interval = intervalMs;
    m_work->job = job;
    m_work->runAtStart = runAtStart;
    // Without an interval startTimer never runs, so neither job nor runAtStart has an effect.
    if (intervalMs > 0)
        connect(m_thread, &QThread::started, m_work, &kxDiskThreadWork::startTimer, Qt::UniqueConnection);
    m_thread->start(QThread::InheritPriority);
}

void kxDiskWorkThreadWrap::postWork(const threadCallback &job)
{
    emit postWorkSig(job);
}

void kxDiskWorkThreadWrap::exitThread()
{
    m_thread->quit();
    m_thread->wait();
}
