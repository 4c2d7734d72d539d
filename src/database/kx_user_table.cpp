/*
 * Stores, finds and changes accounts in TUser and turns result rows into KXUser objects. Most
 * public calls build a statement and pass it to run, which clears the former results and waits
 * while onQueryResult, on the SQL thread, puts the outcome into the members; the call then reads
 * the members and hands the result on. These members are shared by successive calls, so a result
 * has to be taken before the next statement runs. deleteUser stands apart: it queues its statement
 * and touches no member.
 */
#include "database/kx_user_table.h"

#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "database/sql_values.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// userFromRow reads these columns by position, from 0 for ID to 18 for FaceOP, so a column may be
// added or moved only together with its index there. The space at the end lets callers append a
// where clause.
const char kUserColumns[] =
    "select ID, Name, Password, Type,LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, "
    "LocalRecScheOP, AlarmConfig, GetReportOP,AutoLogin, RememberPwd, PwdLength, LastLoginPwd, VehicleOP, "
    "FaceOP from TUser ";

QVariant userFlagValue(bool flag)
{
    // Flags are stored as 1 or 0; userFromRow reads back anything other than 0 as true.
    return flag ? 1 : 0;
}

// Made on the SQL thread, the record is handed to the thread of its owner, where it is used and may
// take a parent.
KXUser *userFromRow(const QSqlQuery &query, QThread *owner)
{
    auto *user = new KXUser;
    // An object can be moved only from the thread it lives in, which for a new one is the current
    // thread, and only while it has no parent.
    user->moveToThread(owner);
    user->ID = query.value(0).toLongLong();
    user->Name = query.value(1).toString();
    user->Password = query.value(2).toString();
    user->Type = qint8(query.value(3).toInt());
    user->LoginTimes = query.value(4).toLongLong();
    user->LastLoginTime = query.value(5).toString();
    // toInt gives 0 for a NULL column, so such a flag reads as false although this field starts as
    // true.
    user->DeviceOP = query.value(6).toInt() != 0;
    user->GroupOP = query.value(7).toInt() != 0;
    user->LogOP = query.value(8).toInt() != 0;
    user->EmapOP = query.value(9).toInt() != 0;
    user->LocalRecScheOP = query.value(10).toInt() != 0;
    user->AlarmConfig = query.value(11).toInt() != 0;
    user->GetReportOP = query.value(12).toInt() != 0;
    user->AutoLogin = query.value(13).toInt() != 0;
    user->RememberPwd = query.value(14).toInt() != 0;
    user->PwdLength = query.value(15).toInt();
    user->LastLoginPwd = query.value(16).toString();
    user->VehicleOP = query.value(17).toInt() != 0;
    user->FaceOP = query.value(18).toInt() != 0;
    return user;
}

}  // namespace

KXUserTable::KXUserTable(QObject *parent) : QObject(parent) {}

// The users were handed to callers, who own them.
KXUserTable::~KXUserTable() = default;

void KXUserTable::run(const SqlStatement &statement, DBOperation op)
{
    // Results of an earlier call were handed out already; a statement that never runs (no worker or
    // no connection) must answer failure, not hand the same objects out a second time.
    m_lastSuccess = false;
    // Dropped without a delete, as are the list entries below, because the users belong to the
    // callers.
    m_user = nullptr;
    m_users.clear();
    m_names.clear();
    if (op == Insert)
        m_lastInsertId = 0;
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (!wrap)
        return;
    // The call waits for the worker, so the members are filled when it returns and the captured
    // this stays valid throughout.
    wrap->sendSql(statement, [this, op](QSqlQuery *query, bool ok) { onQueryResult(query, ok, op); });
}

void KXUserTable::onQueryResult(QSqlQuery *query, bool ok, DBOperation op)
{
    switch (op) {
        case Insert:
            m_lastSuccess = ok;
            m_lastInsertId = (ok && query) ? query->lastInsertId().toLongLong() : 0;
            break;
        case Update:
            m_lastSuccess = ok;
            break;
        case UserList:
            m_lastSuccess = ok;
            if (ok && query) {
                m_users.clear();
                // thread() is the thread this table object lives in, so the users go to that one,
                // even if the call came from another.
                while (query->next())
                    m_users.append(userFromRow(*query, thread()));
            }
            break;
        case OneUser:
            // Only the first matching row is used. Finding no row counts as failure, so a lookup
            // of an unknown name ends with m_lastSuccess false and a null user.
            if (ok && query && query->next()) {
                m_lastSuccess = true;
                m_user = userFromRow(*query, thread());
            } else {
                m_lastSuccess = false;
                m_user = nullptr;
            }
            break;
        case UserNames:
            m_lastSuccess = ok;
            if (ok && query) {
                m_names.clear();
                while (query->next())
                    m_names.append(query->value(0).toString());
            }
            break;
    }
}

KXUser *KXUserTable::takeUser()
{
    KXUser *user = m_lastSuccess ? m_user : nullptr;
    // Forgetting the pointer makes a second call answer null instead of giving the same object to
    // two owners.
    m_user = nullptr;
    return user;
}

bool KXUserTable::insertUser(KXUser *user)
{
    if (!user)
        return false;
    // The 17 values are bound in the order of the 17 columns named, so a change to one list needs
    // the same change in the other and in the question marks.
    run(SqlStatement(
            QStringLiteral("INSERT INTO TUser(Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, "
                           "GroupOP, LogOP, EmapOP, LocalRecScheOP, AlarmConfig, GetReportOP,AutoLogin, "
                           "PwdLength, LastLoginPwd, VehicleOP, FaceOP) VALUES(?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {sqlText(user->Name), sqlText(user->Password), int(user->Type), user->LoginTimes,
             sqlText(user->LastLoginTime), userFlagValue(user->DeviceOP), userFlagValue(user->GroupOP),
             userFlagValue(user->LogOP), userFlagValue(user->EmapOP), userFlagValue(user->LocalRecScheOP),
             userFlagValue(user->AlarmConfig), userFlagValue(user->GetReportOP),
             userFlagValue(user->AutoLogin), user->PwdLength, sqlText(user->LastLoginPwd),
             userFlagValue(user->VehicleOP), userFlagValue(user->FaceOP)}),
        Insert);
    // Set only on success, so a user whose insert failed keeps the ID it had.
    if (m_lastSuccess)
        user->ID = m_lastInsertId;
    return m_lastSuccess;
}

bool KXUserTable::deleteUser(const QString &name)
{
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postSql(SqlStatement(QStringLiteral("DELETE FROM TUser WHERE Name = ?"), {sqlText(name)}));
    return true;
}

bool KXUserTable::deleteUserById(qint64 id)
{
    // Update serves for a DELETE too, since both need only success or failure. A DELETE that
    // matches no row has still run, so an unknown ID also answers true.
    run(SqlStatement(QStringLiteral("DELETE FROM TUser WHERE ID = ?"), {id}), Update);
    return m_lastSuccess;
}

bool KXUserTable::nameTaken(const QString &name, qint64 exceptId)
{
    // exceptId lets a user keep its own name: checking the present name of row 4 with exceptId 4
    // finds no other row and answers false.
    run(SqlStatement(QStringLiteral("select Name from TUser where Name = ? and ID <> ?"),
                     {sqlText(name), exceptId}),
        UserNames);
    const bool taken = m_lastSuccess && !m_names.isEmpty();
    m_names.clear();
    return taken;
}

QStringList KXUserTable::userNamesByLastLogin()
{
    // The time is text with the year first and fixed-width parts, so sorting it as text also sorts
    // it by time.
    run(SqlStatement(QStringLiteral("select Name from TUser order by LastLoginTime desc;")), UserNames);
    const QStringList names = m_lastSuccess ? m_names : QStringList();
    m_names.clear();
    return names;
}

int KXUserTable::userNameCount()
{
    // Runs the full name query and counts the result, so it waits for the worker as well, and a
    // failed query counts as 0.
    return userNamesByLastLogin().size();
}

QList<KXUser *> KXUserTable::ordinaryUsers()
{
    run(SqlStatement(QString::fromLatin1(kUserColumns) + QStringLiteral("where Type = 1 ")), UserList);
    QList<KXUser *> users;
    // The swap empties the member, so the table keeps no pointer to users the caller now owns.
    if (m_lastSuccess)
        users.swap(m_users);
    m_users.clear();
    return users;
}

KXUser *KXUserTable::adminUser()
{
    run(SqlStatement(QString::fromLatin1(kUserColumns) + QStringLiteral("where Type=0;")), OneUser);
    return takeUser();
}

KXUser *KXUserTable::userByName(const QString &name)
{
    run(SqlStatement(QString::fromLatin1(kUserColumns) + QStringLiteral("where Name=?;"), {sqlText(name)}),
        OneUser);
    return takeUser();
}

KXUser *KXUserTable::userById(qint64 id)
{
    run(SqlStatement(QString::fromLatin1(kUserColumns) + QStringLiteral("where ID=?;"), {id}), OneUser);
    return takeUser();
}

bool KXUserTable::updateUser(KXUser *user)
{
    if (!user)
        return false;
    // The row is found by ID and Name is among the columns set, so this also renames a user. Type
    // is not among them and keeps its stored value. The ID is bound last, for the WHERE clause.
    run(SqlStatement(
            QStringLiteral("UPDATE TUser SET Password = ?,LoginTimes = ?, LastLoginTime = ?,DeviceOP = ?, "
                           "GroupOP = ?, LogOP = ?,EmapOP = ?, LocalRecScheOP = ?, AlarmConfig = ?, "
                           "GetReportOP = ?,AutoLogin = ?, RememberPwd = ?, PwdLength = ?, "
                           "LastLoginPwd = ?, Name = ? ,VehicleOP = ?,FaceOP = ? WHERE ID = ? "),
            {sqlText(user->Password), user->LoginTimes, sqlText(user->LastLoginTime),
             userFlagValue(user->DeviceOP), userFlagValue(user->GroupOP), userFlagValue(user->LogOP),
             userFlagValue(user->EmapOP), userFlagValue(user->LocalRecScheOP),
             userFlagValue(user->AlarmConfig), userFlagValue(user->GetReportOP),
             userFlagValue(user->AutoLogin), userFlagValue(user->RememberPwd), user->PwdLength,
             sqlText(user->LastLoginPwd), sqlText(user->Name), userFlagValue(user->VehicleOP),
             userFlagValue(user->FaceOP), user->ID}),
        Update);
    return m_lastSuccess;
}

bool KXUserTable::updateAutoLogin(KXUser *user)
{
    if (!user)
        return false;
    // The other columns are left alone, so changes not yet saved in the user's other fields do not
    // reach the table.
    run(SqlStatement(QStringLiteral("UPDATE TUser SET  AutoLogin = ? WHERE ID = ? "),
                     {userFlagValue(user->AutoLogin), user->ID}),
        Update);
    return m_lastSuccess;
}
