/*
 * Reads and writes the security question rows of TUserPwdSecurity by handing SQL statements to
 * userssql. Plain inserts and the transactional replacement share one statement builder, so both
 * store a row the same way.
 */
#include "users/kx_user_pwd_table.h"

#include "users/users_sql.h"

#include <QVariant>

namespace {
SqlStatement insertStatement(const KXUserPwdSecurity &r)
{
    // Qt binds a null QString as SQL NULL, so a null answer is turned into an empty text first.
    return SqlStatement(QStringLiteral("INSERT INTO TUserPwdSecurity(QuestionID, Answer)VALUES(?, ?)"),
                        {r.QuestionID, r.Answer.isNull() ? QStringLiteral("") : r.Answer});
}
}  // namespace

KXUserPwdTable::KXUserPwdTable(QObject *parent) : QObject(parent) {}

void KXUserPwdTable::clear()
{
    userssql::query(SqlStatement(QStringLiteral("DELETE FROM TUserPwdSecurity")));
}

QList<KXUserPwdSecurity> KXUserPwdTable::questions()
{
    QList<KXUserPwdSecurity> read;
    userssql::query(SqlStatement(QStringLiteral("SELECT QuestionID,Answer FROM TUserPwdSecurity ")),
                    [&read](const QSqlQuery &q) {
                        read.append({q.value(0).toInt(), q.value(1).toString()});
                    });
    m_records.append(read);
    return m_records;
}

void KXUserPwdTable::insertQuestions(const QList<KXUserPwdSecurity> &records)
{
    for (const KXUserPwdSecurity &r : records)
        userssql::query(insertStatement(r));
}

bool KXUserPwdTable::replaceQuestions(const QList<KXUserPwdSecurity> &records)
{
    // The delete must come first in the list, or it would wipe the new rows too. With no records
    // it is the only statement, which leaves the table empty.
    QVector<SqlStatement> statements{SqlStatement(QStringLiteral("DELETE FROM TUserPwdSecurity"))};
    for (const KXUserPwdSecurity &r : records)
        statements.append(insertStatement(r));
    return userssql::allOrNothing(statements);
}
