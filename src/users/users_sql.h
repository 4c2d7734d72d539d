#pragma once

#include "database/kx_data_base.h"

#include <QSqlQuery>
#include <QVector>

#include <functional>

// Small shapes of the SQL worker calls the user tables share. All block the caller until the
// worker has run them; none may be called on the SQL thread.
namespace userssql {

// Runs one statement and hands each result row to the reader on the SQL thread; false when the
// statement failed or no worker runs.
bool query(const SqlStatement &statement, const std::function<void(const QSqlQuery &)> &row = {});
// Runs the statements inside one transaction; any failure rolls every one back. The new row id of
// the last statement goes to lastInsertId when given.
bool allOrNothing(const QVector<SqlStatement> &statements, qint64 *lastInsertId = nullptr);

}  // namespace userssql
