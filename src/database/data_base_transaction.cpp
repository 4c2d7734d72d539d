#include "database/data_base_transaction.h"

#include <QDebug>
#include <QSqlError>

// Only a handle: a transaction never opens a connection of its own.
DataBaseTransaction::DataBaseTransaction() : m_dataBase(QString())
{
    if (!m_dataBase.isOpen())
        return;
    QSqlQuery &query = m_dataBase.query();
    m_begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_begun)
        qDebug() << query.lastError().text();
}

DataBaseTransaction::~DataBaseTransaction()
{
    finish();
}

bool DataBaseTransaction::exec(const SqlStatement &statement)
{
    const bool ok = m_begun && !m_finished && m_dataBase.exec(statement);
    if (!ok)
        m_failed = true;
    return ok;
}

bool DataBaseTransaction::finish()
{
    if (!m_begun || m_finished)
        return false;
    m_finished = true;
    QSqlQuery &query = m_dataBase.query();
    if (!m_failed) {
        if (query.exec(QStringLiteral("COMMIT")))
            return true;
        qDebug() << query.lastError().text();
    }
    // A failed commit leaves the transaction open: it is rolled back like a failed statement.
    if (!query.exec(QStringLiteral("ROLLBACK")))
        qDebug() << query.lastError().text();
    return false;
}
