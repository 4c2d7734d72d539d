#include "users/kx_cms_login_tables.h"

#include "users/device_secret_store.h"

#include "database/password_cipher.h"
#include "users/users_sql.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}
}  // namespace

QStringList KXUserForCMSLoginTable::selectNames()
{
    QStringList names;
    userssql::query(SqlStatement(QStringLiteral("select * from TUserForCMSLogin;")),
                    [&names](const QSqlQuery &q) { names.append(q.value(0).toString()); });
    return names;
}

bool KXUserForCMSLoginTable::insertName(const QString &name)
{
    return userssql::query(
        SqlStatement(QStringLiteral("INSERT INTO TUserForCMSLogin(Name) VALUES(?)"), {text(name)}));
}

void KXUserForCMSLoginTable::removeName(const QString &name)
{
    userssql::query(
        SqlStatement(QStringLiteral("DELETE FROM TUserForCMSLogin WHERE Name = ?"), {text(name)}));
}

void KXDevForCMSLogin::copyFrom(const KXDevForCMSLogin &o)
{
    ID = o.ID;
    IP = o.IP;
    newP2PID = o.newP2PID;
    User = o.User;
    Password = o.Password;
    Port = o.Port;
    RemeberPwd = o.RemeberPwd;
    LastLogin = o.LastLogin;
}

QString KXDevForCMSLoginTable::storedPassword(const KXDevForCMSLogin *record)
{
    if (!record->RemeberPwd || record->Password.isEmpty()) {
        devicesecret::forget(record->IP, record->Port, record->User);
        return QStringLiteral("");
    }
    const QString form = devicesecret::storeForm(record->IP, record->Port, record->User, record->Password);
    return form.isNull() ? QStringLiteral("") : form;
}

void KXDevForCMSLoginTable::selectAll(QList<KXDevForCMSLogin *> &list)
{
    QList<KXDevForCMSLogin *> read;
    const bool ok = userssql::query(
        SqlStatement(
            QStringLiteral("SELECT ID, IP, Port, User, Password, RemeberPwd, LastLogin, newP2PID FROM "
                           "TDevForCMSLogin ORDER BY ID")),
        [&read](const QSqlQuery &q) {
            auto *r = new KXDevForCMSLogin;
            r->ID = q.value(0).toLongLong();
            r->IP = q.value(1).toString();
            r->Port = q.value(2).toInt();
            r->User = q.value(3).toString();
            r->RemeberPwd = q.value(5).toInt() != 0;
            // Only a remembered entry brings its password back.
            const QString stored = q.value(4).toString();
            r->Password =
                r->RemeberPwd ? devicesecret::passwordFrom(r->IP, r->Port, r->User, stored) : QString();
            r->LastLogin = q.value(6).toInt() != 0;
            r->newP2PID = q.value(7).toString();
            read.append(r);
        });
    if (!ok) {
        qDeleteAll(read);
        return;
    }
    list.append(read);
}

bool KXDevForCMSLoginTable::insert(KXDevForCMSLogin *record)
{
    qint64 id = 0;
    const bool ok = userssql::allOrNothing(
        {SqlStatement(QStringLiteral("INSERT INTO TDevForCMSLogin(IP, Port, User, Password, RemeberPwd, "
                                     "LastLogin,newP2PID) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                      {text(record->IP), record->Port, text(record->User), storedPassword(record),
                       record->RemeberPwd ? 1 : 0, record->LastLogin ? 1 : 0, text(record->newP2PID)})},
        &id);
    if (ok)
        record->ID = id;
    return record->ID > 0;
}

bool KXDevForCMSLoginTable::clearLastLogin()
{
    return userssql::query(SqlStatement(QStringLiteral("UPDATE TDevForCMSLogin SET LastLogin = 0")));
}

bool KXDevForCMSLoginTable::update(const KXDevForCMSLogin *record)
{
    return userssql::query(SqlStatement(
        QStringLiteral("UPDATE TDevForCMSLogin SET IP = ?, Port = ?, User = ?, Password = ?, RemeberPwd = ?, "
                       "LastLogin = ?, newP2PID = ? WHERE ID = ?"),
        {text(record->IP), record->Port, text(record->User), storedPassword(record),
         record->RemeberPwd ? 1 : 0, record->LastLogin ? 1 : 0, text(record->newP2PID), record->ID}));
}

void KXDevForCMSLoginTable::remove(qint64 id)
{
    userssql::query(SqlStatement(QStringLiteral("DELETE FROM TDevForCMSLogin WHERE ID = ?"), {id}));
}

void KXDevForCMSLoginTable::upgradeSchema(QSqlQuery *query)
{
    if (!query)
        return;
    if (!query->exec(QStringLiteral("SELECT newP2PID FROM TDevForCMSLogin")))
        query->exec(QStringLiteral("ALTER TABLE TDevForCMSLogin ADD newP2PID TEXT"));
}

KXDevForCMSLogins::KXDevForCMSLogins(QObject *parent) : QObject(parent)
{
    KXDevForCMSLoginTable table;
    table.selectAll(m_entries);
}

KXDevForCMSLogins::~KXDevForCMSLogins()
{
    qDeleteAll(m_entries);
}

bool KXDevForCMSLogins::findByAddress(const QString &ip, int port)
{
    for (KXDevForCMSLogin *e : qAsConst(m_entries)) {
        if (e->IP == ip && e->Port == port) {
            m_current = e;
            return true;
        }
    }
    return false;
}

KXDevForCMSLogin *KXDevForCMSLogins::findById(qint64 id) const
{
    for (KXDevForCMSLogin *e : m_entries) {
        if (e->ID == id)
            return e;
    }
    return nullptr;
}

bool KXDevForCMSLogins::add(KXDevForCMSLogin *record)
{
    KXDevForCMSLoginTable table;
    if (!record || !table.insert(record))
        return false;
    m_entries.append(record);
    return true;
}

bool KXDevForCMSLogins::clearLastLogin()
{
    KXDevForCMSLoginTable table;
    return table.clearLastLogin();
}

bool KXDevForCMSLogins::update(const KXDevForCMSLogin *record)
{
    KXDevForCMSLoginTable table;
    return record && table.update(record);
}

void KXDevForCMSLogins::removeById(qint64 id)
{
    KXDevForCMSLoginTable table;
    table.remove(id);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i)->ID == id) {
            KXDevForCMSLogin *gone = m_entries.takeAt(i);
            devicesecret::forget(gone->IP, gone->Port, gone->User);
            if (m_current == gone)
                m_current = nullptr;
            delete gone;
            return;
        }
    }
}
