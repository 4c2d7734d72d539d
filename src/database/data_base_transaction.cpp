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
    if (!m_begun)
        return;
    QSqlQuery &query = m_dataBase.query();
    if (!query.exec(QStringLiteral("END")))
        qDebug() << query.lastError().text();
}
