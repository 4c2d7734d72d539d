#include "device/reconnect_pacer.h"

#include <QCoreApplication>

namespace {

QPointer<ReconnectPacer> &thePacer()
{
    static QPointer<ReconnectPacer> pacer;
    return pacer;
}

}  // namespace

ReconnectPacer *ReconnectPacer::instance()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (!thePacer())
        thePacer() = new ReconnectPacer(app);
    return thePacer();
}

int &ReconnectPacer::firstWaitMs()
{
    static int wait = 3000;
    return wait;
}

ReconnectPacer *ReconnectPacer::existing()
{
    return thePacer();
}

ReconnectPacer::ReconnectPacer(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    // A retry a few milliseconds late is of no matter; the timer's own wake-ups are.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReconnectPacer::runDue);
}

void ReconnectPacer::schedule(QObject *owner, int delayMs, std::function<void()> retry)
{
    if (!owner)
        return;
    const auto found = m_index.find(owner);
    if (found != m_index.end()) {
        if (found.value()->second.owner)
            return;
        // Left behind by an object deleted while it waited, whose address this one has now.
        m_queue.erase(found.value());
        m_index.erase(found);
    }
    const qint64 due = m_clock.elapsed() + qMax(0, delayMs);
    m_index.insert(owner, m_queue.emplace(due, Entry{owner, owner, std::move(retry)}));
    if (m_queue.begin()->first == due)
        arm(false);
}

void ReconnectPacer::cancel(QObject *owner)
{
    const auto found = m_index.find(owner);
    if (found == m_index.end())
        return;
    m_queue.erase(found.value());
    m_index.erase(found);
    if (m_queue.empty())
        m_timer.stop();
}

bool ReconnectPacer::scheduled(const QObject *owner) const
{
    return m_index.contains(owner);
}

qint64 ReconnectPacer::remainingMs(const QObject *owner) const
{
    const auto found = m_index.constFind(owner);
    if (found == m_index.constEnd())
        return -1;
    return qMax<qint64>(0, found.value()->first - m_clock.elapsed());
}

void ReconnectPacer::runDue()
{
    QElapsedTimer turn;
    turn.start();
    bool spent = false;
    while (!m_queue.empty() && m_queue.begin()->first <= m_clock.elapsed()) {
        if (turn.elapsed() >= kSliceMs) {
            spent = true;
            break;
        }
        const auto first = m_queue.begin();
        Entry entry = std::move(first->second);
        const auto key = m_index.find(entry.key);
        if (key != m_index.end() && key.value() == first)
            m_index.erase(key);
        m_queue.erase(first);
        // The retry may log its owner out and in again, and so schedule or cancel: the entry is gone.
        if (entry.owner)
            entry.retry();
    }
    arm(spent);
}

void ReconnectPacer::arm(bool budgetSpent)
{
    if (m_queue.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 wait = qMax<qint64>(0, m_queue.begin()->first - m_clock.elapsed());
    // Keys, paints and the device layer's answers come between two slices.
    m_timer.start(int(qMin<qint64>(budgetSpent ? qMax<qint64>(wait, kPauseMs) : wait, 24 * 3600 * 1000)));
}
