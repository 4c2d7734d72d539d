/*
 * Runs SQL through the database worker and reports the outcome as a plain bool. Both functions
 * hand the worker a lambda that writes to the caller's local variables by reference, which is
 * valid only because the call blocks until the lambda has run.
 */
#include "users/users_sql.h"

#include "database/data_base_wrap.h"

#include <QVariant>

namespace userssql {

bool query(const SqlStatement &statement, const std::function<void(const QSqlQuery &)> &row)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return false;
    bool success = false;
    wrap->sendSql(statement, [&](QSqlQuery *q, bool ok) {
        success = ok && q;
        if (!success || !row)
            return;
        while (q->next())
            row(*q);
    });
    return success;
}

bool allOrNothing(const QVector<SqlStatement> &statements, qint64 *lastInsertId)
{
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return false;
    bool success = false;
    wrap->sendCallback([&](QSqlQuery *, bool) {
        kxDataBase db;
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so a database locked by another
        // writer fails here, before any of the statements has run.
        if (!db.isOpen() || !db.exec(SqlStatement(QStringLiteral("BEGIN IMMEDIATE"))))
            return;
        bool ok = true;
        for (const SqlStatement &s : statements) {
            if (!db.exec(s)) {
                ok = false;
                break;
            }
        }
        // Read while the last statement is still the latest one run, before COMMIT. The value may
        // thus be set although the COMMIT then fails; it counts only when the function returns
        // true.
        if (ok && lastInsertId)
            *lastInsertId = db.query().lastInsertId().toLongLong();
        success = ok && db.exec(SqlStatement(QStringLiteral("COMMIT")));
        if (!success)
            db.exec(SqlStatement(QStringLiteral("ROLLBACK")));
    });
    return success;
}

}  // namespace userssql
