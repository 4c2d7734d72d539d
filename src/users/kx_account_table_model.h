#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

class KXLog;
class KXUser;
class QSortFilterProxyModel;

// The client's user accounts (TUser) as a table, and the place where an account login or a user
// switch happens. Passwords are checked against their salted hashes; failed logins are counted per
// name with a growing lock-out. GUI thread only.
class kxAccountTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { DeletableRole = Qt::UserRole + 1, CheckableRole = Qt::UserRole + 2 };
    enum class LoginResult { Ok, Failed, Locked, Cancelled, StoreError };

    // Logins, log-outs and deletions are written to the log (none when it is null).
    explicit kxAccountTableModel(KXLog *log, QObject *parent = nullptr);
    ~kxAccountTableModel() override;

    // The process-wide model, made by createSingletons (or on first use, over the process's log).
    static kxAccountTableModel *instance();
    static kxAccountTableModel *createSingleton(KXLog *log, QObject *parent);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Fills the list as for the super user and makes the most recently logged-in user current.
    void loadUsers();
    void reloadForCurrentUser();

    // Checks name and password; on success records the login, makes the user current and, with
    // remember or autoLogin, keeps a fresh random token for the next start (never the password).
    LoginResult login(const QString &name, const QString &password, bool autoLogin, bool remember,
                      bool switchUser);
    // The login of a remembered account, proved by its token instead of a typed password.
    LoginResult loginRemembered(const QString &name, bool autoLogin, bool remember, bool switchUser);
    // Milliseconds the name must still wait after failed logins; 0 when it may try.
    qint64 lockRemainingMs(const QString &name) const;
    int failedLogins(const QString &name) const;
    // Whether the user's remembered token is still good: it exists and the password has not
    // changed since it was issued.
    static bool isAutoLoginValid(const KXUser *user);

    bool addUser(KXUser *user);
    // Writes the user (name unique among the other users); false and nothing changed on failure.
    bool modifyUser(int row, KXUser *user);
    bool replaceUser(KXUser *user);
    bool deleteUserAt(int row);
    bool deleteCheckedUsers();
    void setAllCheckState(int state);
    void updateHeaderCheckState();
    void refresh();
    bool containsName(const QString &name) const;
    void userNames(QStringList &names) const;
    // New copies owned by the caller.
    static KXUser *adminUser();
    static QList<KXUser *> ordinaryUsers();
    KXUser *userAt(int row) const;
    KXUser *userAtProxyIndex(const QModelIndex &proxyIndex) const;
    QSortFilterProxyModel *createSortProxy();
    QSortFilterProxyModel *sortProxy() const { return m_proxy; }

    int hoverRow = -1;

    // Asks whether a user switch may stop the live video of the outgoing user (the start-up sets the
    // question of the client); unset, yes.
    void setSwitchConfirm(std::function<bool()> confirm) { m_switchConfirm = std::move(confirm); }

signals:
    void dataChangeToheader(Qt::CheckState state);
    void curUserChangeSingal();

private:
    void fill(bool forCurrentUser);
    LoginResult finishLogin(KXUser *user, bool autoLogin, bool remember, bool switchUser);
    void clearList();

    QPointer<KXLog> m_log;
    std::function<bool()> m_switchConfirm;
    QList<KXUser *> m_users;
    QPointer<QSortFilterProxyModel> m_proxy;
};
