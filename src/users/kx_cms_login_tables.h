#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSqlQuery;

// TUserForCMSLogin: the names used at successful account logins.
class KXUserForCMSLoginTable : public QObject {
    Q_OBJECT
public:
    explicit KXUserForCMSLoginTable(QObject *parent = nullptr) : QObject(parent) {}
    QStringList selectNames();
    bool insertName(const QString &name);
    // Every row with that name; waits for the worker.
    void removeName(const QString &name);
};

// One remembered device login. Password is the device password as typed (it must be sent to the
// device, so it stays reversible); it reaches the database only when RemeberPwd is set.
class KXDevForCMSLogin : public QObject {
    Q_OBJECT
public:
    explicit KXDevForCMSLogin(QObject *parent = nullptr) : QObject(parent) {}
    void copyFrom(const KXDevForCMSLogin &other);

    qint64 ID = 0;
    QString IP;
    QString newP2PID;
    QString User;
    QString Password;
    int Port = 0;
    bool RemeberPwd = false;
    bool LastLogin = false;
};

// TDevForCMSLogin. The device password is stored in its enciphered form, and only when the entry
// is remembered with its password.
class KXDevForCMSLoginTable : public QObject {
    Q_OBJECT
public:
    explicit KXDevForCMSLoginTable(QObject *parent = nullptr) : QObject(parent) {}
    // Appends one new record per row, in ID order; the caller owns them.
    void selectAll(QList<KXDevForCMSLogin *> &list);
    bool insert(KXDevForCMSLogin *record);
    bool clearLastLogin();
    bool update(const KXDevForCMSLogin *record);
    void remove(qint64 id);
    // On the SQL thread, with the start-up upgrade's query: adds newP2PID to an older table.
    static void upgradeSchema(QSqlQuery *query);
    // What the Password column holds for a record.
    static QString storedPassword(const KXDevForCMSLogin *record);
};

// The process-wide list of remembered device logins (GUI thread only).
class KXDevForCMSLogins : public QObject {
    Q_OBJECT
public:
    explicit KXDevForCMSLogins(QObject *parent = nullptr);
    ~KXDevForCMSLogins() override;

    const QList<KXDevForCMSLogin *> &entries() const { return m_entries; }
    KXDevForCMSLogin *current() const { return m_current; }
    bool findByAddress(const QString &ip, int port);
    KXDevForCMSLogin *findById(qint64 id) const;
    // Takes the record over when it was stored.
    bool add(KXDevForCMSLogin *record);
    bool clearLastLogin();
    bool update(const KXDevForCMSLogin *record);
    void removeById(qint64 id);

private:
    QList<KXDevForCMSLogin *> m_entries;
    KXDevForCMSLogin *m_current = nullptr;
};
