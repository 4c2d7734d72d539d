#pragma once

#include "database/kx_data_base.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class KXUser;
class QSqlQuery;

// Statements on TUser. Every operation but deleteUser sends its statement to the SQL worker and
// waits for it, so it must not be called on the SQL thread. Every KXUser returned belongs to the
// caller. One object must not be used from two threads at once.
class KXUserTable : public QObject {
    Q_OBJECT
public:
    // What the result handler does with a statement's result.
    enum DBOperation { Insert = 0, Update = 1, UserList = 3, OneUser = 4, UserNames = 5 };

    explicit KXUserTable(QObject *parent = nullptr);
    ~KXUserTable() override;

    // Stores a new row (RememberPwd keeps the column default) and gives the user its new ID.
    bool insertUser(KXUser *user);
    // Queues the removal of the rows with that name; does not wait.
    bool deleteUser(const QString &name);
    // Removes the row with that ID and waits; false when the statement failed.
    bool deleteUserById(qint64 id);
    // Whether a row other than exceptId carries exactly that name.
    bool nameTaken(const QString &name, qint64 exceptId);
    // Every user name, most recent login first.
    QStringList userNamesByLastLogin();
    int userNameCount();
    // The ordinary users (Type 1); empty on failure.
    QList<KXUser *> ordinaryUsers();
    // The super user (Type 0), or null.
    KXUser *adminUser();
    KXUser *userByName(const QString &name);
    KXUser *userById(qint64 id);
    // Rewrites the row with the user's ID from every field.
    bool updateUser(KXUser *user);
    // Writes only the AutoLogin flag of the row with the user's ID.
    bool updateAutoLogin(KXUser *user);

    // Runs on the SQL thread while the caller waits.
    void onQueryResult(QSqlQuery *query, bool ok, DBOperation op);

private:
    void run(const SqlStatement &statement, DBOperation op);
    KXUser *takeUser();

    qint64 m_lastInsertId = 0;
    bool m_lastSuccess = false;
    QList<KXUser *> m_users;
    QStringList m_names;
    KXUser *m_user = nullptr;
};
