#pragma once

#include "database/kx_data_base.h"

#include <QObject>
#include <QString>
#include <QVector>

class QTimer;

// The SQL worker: lives on the SQL thread, owns that thread's connection and runs every statement
// of the program there, either at once (posted or sent) or in the periodic batch.
class DataBaseWork : public QObject {
    Q_OBJECT
public:
    // An empty database path means the user database beside the settings file.
    DataBaseWork(const QString &databasePath, int batchIntervalMs, QObject *parent = nullptr);

signals:
    void sqlWorkFinished();

public slots:
    void recvPostData(const QVector<SqlStatement> &statements, bool queued);
    void recvPostSqlData(const SqlStatement &statement, const sqlCallback &callback);
    void recvSendData(const SqlStatement &statement, const sqlCallback &callback);
    void recvPostDelData(const sqlCallback &callback);
    // One batch: up to the statement limit from the head of the queue, inside one transaction.
    void timeOutWork();
    // Runs on the SQL thread when it starts: opens the connection and starts the batch timer.
    void startTimer();
    // Stops the timer, runs the whole queue as one last batch and reports sqlWorkFinished.
    void stopTimer();

private:
    void runStatement(const SqlStatement &statement, const sqlCallback &callback);

    QTimer *m_timer = nullptr;
    kxDataBase *m_connection = nullptr;
    int m_statementLimit;
    QString m_databasePath;
    int m_batchIntervalMs;
};
