// Shared fixtures of the database tests: fresh database files, a reader on its own connection, and a
// capture of the debug stream (the SQL worker reports failures there).
#pragma once

#include "kx_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

namespace sqltest {

// The database as shipped (built from the schema by the build), beside the executable in the stage.
inline QString shippedDatabase()
{
    const QByteArray build = qgetenv("KX_BUILD_DIR");
    const QString root =
        build.isEmpty() ? QCoreApplication::applicationDirPath() + "/../.." : QString::fromLocal8Bit(build);
    return QDir::cleanPath(root + "/stage/default.db");
}

// Runs statements on a connection of the calling thread that is closed again at once.
inline bool execOnOwnConnection(const QString &path, const QStringList &statements,
                                QVariant *firstValue = nullptr)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        if (ok) {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    qWarning() << "fixture statement failed:" << statement << query.lastError().text();
                    ok = false;
                    break;
                }
            }
            if (ok && firstValue) {
                *firstValue = query.next() ? query.value(0) : QVariant();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The first column of the first row of a query, read on a separate connection: it sees only what the
// worker has committed.
inline QVariant committedValue(const QString &path, const QString &select)
{
    QVariant value;
    execOnOwnConnection(path, {select}, &value);
    return value;
}

// Debug and warning lines of every thread while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QString all() const { return lines().join('\n'); }

private:
    static MessageCapture *&instance()
    {
        static MessageCapture *current = nullptr;
        return current;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (MessageCapture *capture = instance()) {
            QMutexLocker lock(&capture->m_mutex);
            capture->m_lines << message;
        }
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace sqltest
