#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QSplashScreen>

#include <QList>

#include <functional>

class DataBaseWrap;
class QLabel;
class QMovie;
class QTimer;

// The start-up screen: background picture, loading animation and the local-record repair progress.
class KxSplashScreen : public QSplashScreen {
    Q_OBJECT
public:
    explicit KxSplashScreen(QWidget *parent = nullptr);
    ~KxSplashScreen() override;

    QLabel *progressLabel() const { return m_progress; }
    // The splash screen of the start-up under way, if any; start-up jobs report their progress to it.
    static KxSplashScreen *current();

public slots:
    void updateRepairLocalRecFiles(int count);
    void updateCurRepairLocalRecFile(int current);

private:
    void initWidgets();

    int m_total = 0;
    QString m_format;
    QMovie *m_movie = nullptr;
    QLabel *m_progress = nullptr;
};

// The shut-down screen: shown until every worker thread has stopped and at least 3000 ms have
// passed (monotonic clock), then it asks for the final close.
class KxCloseFlash : public QFrame {
    Q_OBJECT
public:
    // Waits for the SQL worker (when there is one) and for the threads of workerChecks (each
    // answers true while its thread runs).
    KxCloseFlash(DataBaseWrap *sqlWorker, QList<std::function<bool()>> workerChecks,
                 QWidget *parent = nullptr);
    ~KxCloseFlash() override;

    void setMinimumShowMs(int ms) { m_minimumMs = ms; }

signals:
    void closeMain();

public slots:
    void checkThreadexit();

private:
    QLabel *m_text;
    QLabel *m_gif;
    QMovie *m_movie = nullptr;
    QTimer *m_timer;
    QElapsedTimer m_start;
    int m_minimumMs = 3000;
    DataBaseWrap *m_sqlWorker = nullptr;
    QList<std::function<bool()>> m_workerChecks;
};
