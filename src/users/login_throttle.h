#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

// Counts failed attempts of one kind (account logins by name, unlocks, security answers) and
// locks a key out for a time that doubles with every failure past the free ones. The account
// logins' and the security answers' counts are kept in the user settings file too (groups
// "loginLockout" and "answerLockout", one entry per hashed key), so a restart keeps a lock-out;
// the unlock bar's live for the run (a restart asks for a login anyway). GUI thread only.
class LoginThrottle {
public:
    static constexpr int kFreeAttempts = 3;
    static constexpr qint64 kDefaultBaseLockMs = 30000;
    static constexpr qint64 kMaxLockMs = 15 * 60 * 1000;
    // The most names whose failures the settings file keeps; names that are not locked out go
    // first when there are more.
    static constexpr int kMaxStoredKeys = 256;

    // The throttles of the process, one per kind.
    static LoginThrottle &accounts();
    static LoginThrottle &unlock();
    static LoginThrottle &answers();

    // storeGroup: the settings group that keeps the counts, or empty for memory only.
    explicit LoginThrottle(const QString &storeGroup = QString());

    // The first lock-out's length; later ones double it. Tests shorten it.
    static void setBaseLockMs(qint64 ms);
    static qint64 baseLockMs();
    // Where every throttle takes its time from: steady milliseconds, never 0. Null is the process's
    // own steady clock; tests give one that moves only when they move it, so that a lock-out lasts
    // exactly as long as they say however long the steps between take.
    using Clock = qint64 (*)();
    static void setClock(Clock clock);

    // Milliseconds until the key may try again; 0 when it may now.
    qint64 remainingLockMs(const QString &key) const;
    bool isLocked(const QString &key) const { return remainingLockMs(key) > 0; }
    // Counts a failure; starts or lengthens the lock-out once the free attempts are used.
    void recordFailure(const QString &key);
    void recordSuccess(const QString &key);
    int failures(const QString &key) const;
    // Forgets every count, the stored ones too.
    void clear();
    // Drops what is in memory and reads the stored counts again, as a new start does.
    void reload();

private:
    struct Entry {
        int failures = 0;
        qint64 lockedUntil = 0;
    };
    qint64 now() const;
    void load() const;
    void store(const QString &key) const;
    void trimStore();

    QString m_storeGroup;
    mutable bool m_loaded = false;
    mutable QHash<QString, Entry> m_entries;
    QElapsedTimer m_clock;
};
