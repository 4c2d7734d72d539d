#include "users/login_throttle.h"

#include <algorithm>

namespace {
qint64 &baseLock()
{
    static qint64 ms = LoginThrottle::kDefaultBaseLockMs;
    return ms;
}
}  // namespace

LoginThrottle &LoginThrottle::accounts()
{
    static LoginThrottle t;
    return t;
}

LoginThrottle &LoginThrottle::unlock()
{
    static LoginThrottle t;
    return t;
}

LoginThrottle &LoginThrottle::answers()
{
    static LoginThrottle t;
    return t;
}

void LoginThrottle::setBaseLockMs(qint64 ms)
{
    baseLock() = std::max<qint64>(1, ms);
}

qint64 LoginThrottle::baseLockMs()
{
    return baseLock();
}

qint64 LoginThrottle::now() const
{
    auto *self = const_cast<LoginThrottle *>(this);
    if (!m_clock.isValid())
        self->m_clock.start();
    // Never 0, so that a lock-out that started at once still counts as started.
    return m_clock.elapsed() + 1;
}

qint64 LoginThrottle::remainingLockMs(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return 0;
    return std::max<qint64>(0, it->lockedUntil - now());
}

void LoginThrottle::recordFailure(const QString &key)
{
    Entry &e = m_entries[key];
    ++e.failures;
    if (e.failures < kFreeAttempts)
        return;
    const int doublings = std::min(e.failures - kFreeAttempts, 20);
    const qint64 lock = std::min(baseLock() << doublings, kMaxLockMs);
    e.lockedUntil = now() + lock;
}

void LoginThrottle::recordSuccess(const QString &key)
{
    m_entries.remove(key);
}

int LoginThrottle::failures(const QString &key) const
{
    return m_entries.value(key).failures;
}

void LoginThrottle::clear()
{
    m_entries.clear();
}
