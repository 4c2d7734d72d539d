#pragma once

#include <QMetaType>
#include <QObject>

#include <functional>

class QThread;
class QTimer;

// A job of a disk job thread: any callable without arguments; an empty one does nothing.
using threadCallback = std::function<void()>;
Q_DECLARE_METATYPE(threadCallback)

// The worker of a disk job thread: runs the repeating job on its timer and the posted jobs, one at a
// time, in the order they arrive.
class kxDiskThreadWork : public QObject {
    Q_OBJECT
public:
    explicit kxDiskThreadWork(QObject *parent = nullptr);

    bool runAtStart = false;
    int interval = 0;
    threadCallback job;

signals:
    void workFinished();

public slots:
    void startTimer();
    void timeOutWork();
    void Work(threadCallback cb);
    void stopWorkSlot();

private:
    QTimer *m_timer = nullptr;
};

// Owner of a disk job thread: one repeating job every N ms (or none) and one-off jobs posted at any
// time, all run in order on the thread. Lives on the thread that made it; emit stopWorkSig to end it
// (queued behind what was posted before), which returns once the thread has ended.
class kxDiskWorkThreadWrap : public QObject {
    Q_OBJECT
public:
    explicit kxDiskWorkThreadWrap(QObject *parent = nullptr);
    ~kxDiskWorkThreadWrap() override;

    // Once, right after construction. An interval of 0 or less makes a thread for posted jobs only.
    void startWork(int intervalMs, const threadCallback &job, bool runAtStart);
    void postWork(const threadCallback &job);
    QThread *thread() const { return m_thread; }

signals:
    void postWorkSig(threadCallback job);
    void stopWorkSig();

public slots:
    // Ends the thread's event loop and waits for the thread.
    void exitThread();

private:
    QThread *m_thread = nullptr;
    kxDiskThreadWork *m_work = nullptr;
};
