// The device items' connection retries, run on the GUI thread in the order they fall due and a few
// milliseconds per turn of the event loop. A site whose devices all lost their connection at once
// (a switch restarting) tries them again in a stream that leaves the window responsive, not in one
// frozen turn; and one timer serves every item, where a timer of each would make Qt walk a list of
// thousands at every start and stop.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class ReconnectPacer : public QObject {
public:
    // The pacer of this application (made on first use, deleted with the application); null without
    // one.
    static ReconnectPacer *instance();
    // The pacer when one was made, else null.
    static ReconnectPacer *existing();

    // Runs retry for owner after delayMs (then as the turn's budget allows). An owner already
    // waiting keeps its time; one deleted meanwhile is dropped.
    void schedule(QObject *owner, int delayMs, std::function<void()> retry);
    void cancel(QObject *owner);
    bool scheduled(const QObject *owner) const;
    // How long until owner's retry falls due; -1 when it waits for none.
    qint64 remainingMs(const QObject *owner) const;
    int pending() const { return int(m_index.size()); }

    // The wait before a device item's first retry of a lost connection (3 s; each further retry
    // without an answer waits twice as long, up to 20 times this); tests shorten it.
    static int &firstWaitMs();

    // The most time one turn spends on retries, and the pause before the next when more are due.
    static constexpr int kSliceMs = 8;
    static constexpr int kPauseMs = 10;

private:
    explicit ReconnectPacer(QObject *parent);
    struct Entry {
        const QObject *key;
        QPointer<QObject> owner;
        std::function<void()> retry;
    };
    using Queue = std::multimap<qint64, Entry>;
    void runDue();
    void arm(bool budgetSpent);

    Queue m_queue;
    QHash<const QObject *, Queue::iterator> m_index;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
