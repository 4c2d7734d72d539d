#include "users/login_throttle.h"

#include "app/model_app_config.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSettings>

#include <algorithm>

namespace {
qint64 &baseLock()
{
    static qint64 ms = LoginThrottle::kDefaultBaseLockMs;
    return ms;
}

LoginThrottle::Clock &throttleClock()
{
    static LoginThrottle::Clock c = nullptr;
    return c;
}

// The settings key of a name: its hash, so any typed text makes one fixed-size key and the file
// does not list the names tried.
QString storedKey(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}
}  // namespace

LoginThrottle &LoginThrottle::accounts()
{
    static LoginThrottle t(QStringLiteral("loginLockout"));
    return t;
}

LoginThrottle &LoginThrottle::unlock()
{
    static LoginThrottle t;
    return t;
}

// The security answers reset the administrator's password: their lock-out outlives a restart
// as the account logins' does.
LoginThrottle &LoginThrottle::answers()
{
    static LoginThrottle t(QStringLiteral("answerLockout"));
    return t;
}

LoginThrottle::LoginThrottle(const QString &storeGroup) : m_storeGroup(storeGroup) {}

void LoginThrottle::setBaseLockMs(qint64 ms)
{
    baseLock() = std::max<qint64>(1, ms);
}

qint64 LoginThrottle::baseLockMs()
{
    return baseLock();
}

void LoginThrottle::setClock(Clock c)
{
    throttleClock() = c;
}

qint64 LoginThrottle::now() const
{
    if (throttleClock())
        return throttleClock()();
    auto *self = const_cast<LoginThrottle *>(this);
    if (!m_clock.isValid())
        self->m_clock.start();
    // Never 0, so that a lock-out that started at once still counts as started.
    return m_clock.elapsed() + 1;
}

// Stored entries hold "failures lockedUntil" with the end as wall-clock milliseconds; a stored end
// further away than the longest lock-out (a clock set back, an edited file) counts as the longest.
void LoginThrottle::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_storeGroup.isEmpty())
        return;
    QSettings &s = Model_AppConfig::settings();
    s.beginGroup(m_storeGroup);
    const qint64 wall = QDateTime::currentMSecsSinceEpoch();
    for (const QString &key : s.childKeys()) {
        const QStringList parts = s.value(key).toString().split(QLatin1Char(' '));
        bool failuresOk = false;
        bool untilOk = false;
        const int failures = parts.size() == 2 ? parts.at(0).toInt(&failuresOk) : 0;
        const qint64 until = parts.size() == 2 ? parts.at(1).toLongLong(&untilOk) : 0;
        if (!failuresOk || !untilOk || failures <= 0)
            continue;
        Entry e;
        e.failures = std::min(failures, 1000);
        // Clamped before the subtraction: an edited end far in the past cannot overflow it.
        const qint64 left = std::clamp<qint64>(std::max<qint64>(until, wall) - wall, 0, kMaxLockMs);
        e.lockedUntil = left > 0 ? now() + left : 0;
        m_entries.insert(key, e);
    }
    s.endGroup();
}

void LoginThrottle::store(const QString &key) const
{
    if (m_storeGroup.isEmpty())
        return;
    QSettings &s = Model_AppConfig::settings();
    const QString name = m_storeGroup + QLatin1Char('/') + storedKey(key);
    const auto it = m_entries.constFind(storedKey(key));
    if (it == m_entries.constEnd()) {
        s.remove(name);
    } else {
        const qint64 left = std::max<qint64>(0, it->lockedUntil - now());
        const qint64 until = left > 0 ? QDateTime::currentMSecsSinceEpoch() + left : 0;
        s.setValue(name, QStringLiteral("%1 %2").arg(it->failures).arg(until));
    }
    s.sync();
}

void LoginThrottle::trimStore()
{
    if (m_entries.size() <= kMaxStoredKeys)
        return;
    // Names not locked out go first, those with the fewest failures before the others.
    QList<QString> keys = m_entries.keys();
    const qint64 t = now();
    std::sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        const Entry &ea = m_entries[a];
        const Entry &eb = m_entries[b];
        const bool la = ea.lockedUntil > t;
        const bool lb = eb.lockedUntil > t;
        if (la != lb)
            return !la;
        return ea.failures < eb.failures;
    });
    QSettings &s = Model_AppConfig::settings();
    for (int i = 0; i < keys.size() - kMaxStoredKeys; ++i) {
        m_entries.remove(keys.at(i));
        if (!m_storeGroup.isEmpty())
            s.remove(m_storeGroup + QLatin1Char('/') + keys.at(i));
    }
}

qint64 LoginThrottle::remainingLockMs(const QString &key) const
{
    load();
    const auto it = m_entries.constFind(storedKey(key));
    if (it == m_entries.constEnd())
        return 0;
    return std::max<qint64>(0, it->lockedUntil - now());
}

void LoginThrottle::recordFailure(const QString &key)
{
    load();
    Entry &e = m_entries[storedKey(key)];
    ++e.failures;
    if (e.failures >= kFreeAttempts) {
        const int doublings = std::min(e.failures - kFreeAttempts, 20);
        const qint64 lock = std::min(baseLock() << doublings, kMaxLockMs);
        e.lockedUntil = now() + lock;
    }
    trimStore();
    store(key);
}

void LoginThrottle::recordSuccess(const QString &key)
{
    load();
    m_entries.remove(storedKey(key));
    store(key);
}

int LoginThrottle::failures(const QString &key) const
{
    load();
    return m_entries.value(storedKey(key)).failures;
}

void LoginThrottle::clear()
{
    m_entries.clear();
    m_loaded = true;
    if (m_storeGroup.isEmpty())
        return;
    Model_AppConfig::settings().remove(m_storeGroup);
    Model_AppConfig::settings().sync();
}

void LoginThrottle::reload()
{
    m_entries.clear();
    m_loaded = false;
    load();
}
