#pragma once

#include <QObject>
#include <QTimer>

// The midnight timer of the log purge. The purge re-arms it every time with the time left to the
// next midnight, so it fires once a day while the program runs.
class KXLogTimer : public QObject {
    Q_OBJECT
public:
    explicit KXLogTimer(QObject *parent = nullptr);
    ~KXLogTimer() override;

    // The timer the purge re-arms: the one made last that still lives.
    static KXLogTimer *current();
    void arm(qint64 msecs);
    const QTimer &timer() const { return m_timer; }

public slots:
    void autoDelLogs();

private:
    QTimer m_timer;
};
