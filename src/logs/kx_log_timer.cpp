#include "logs/kx_log_timer.h"

#include "logs/kx_log.h"

#include <QPointer>

namespace {

QPointer<KXLogTimer> &currentTimer()
{
    static QPointer<KXLogTimer> timer;
    return timer;
}

}  // namespace

KXLogTimer::KXLogTimer(QObject *parent) : QObject(parent)
{
    // A coarse timer may fire minutes early over a day; the purge must run after midnight.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &KXLogTimer::autoDelLogs);
    currentTimer() = this;
}

KXLogTimer::~KXLogTimer() = default;

KXLogTimer *KXLogTimer::current()
{
    return currentTimer().data();
}

void KXLogTimer::arm(qint64 msecs)
{
    m_timer.start(int(qBound<qint64>(1000, msecs, 24 * 3600 * 1000)));
}

void KXLogTimer::autoDelLogs()
{
    if (KXLog *log = KXLog::instance())
        log->purgeOldLogs();
}
