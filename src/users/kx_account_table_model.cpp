#include "users/kx_account_table_model.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "database/password_cipher.h"
#include "database/kx_user.h"
#include "database/kx_user_table.h"
#include "logs/kx_log.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "users/login_throttle.h"
#include "users/remembered_login.h"
#include "users/rights_guard.h"
#include "users/user_secret.h"
#include "users/users_sql.h"

#include <QDateTime>
#include <QSortFilterProxyModel>

#include <memory>

namespace {

QPointer<kxAccountTableModel> &singleton()
{
    static QPointer<kxAccountTableModel> model;
    return model;
}

constexpr Text::Id kHeaderIds[4] = {Text::No, Text::UserName, Text::Role, Text::Operation};

}  // namespace

kxAccountTableModel::kxAccountTableModel(KXLog *log, QObject *parent)
    : QAbstractTableModel(parent), m_log(log)
{
}

kxAccountTableModel::~kxAccountTableModel()
{
    clearList();
}

kxAccountTableModel *kxAccountTableModel::instance()
{
    if (!singleton())
        singleton() = new kxAccountTableModel(KXLog::instance(), Model_ServiceLocator::instance());
    return singleton().data();
}

kxAccountTableModel *kxAccountTableModel::createSingleton(KXLog *log, QObject *parent)
{
    if (!singleton())
        singleton() = new kxAccountTableModel(log, parent);
    return singleton().data();
}

void kxAccountTableModel::clearList()
{
    qDeleteAll(m_users);
    m_users.clear();
}

int kxAccountTableModel::rowCount(const QModelIndex &) const
{
    return m_users.size();
}

int kxAccountTableModel::columnCount(const QModelIndex &) const
{
    const KXUser *current = Model_ServiceLocator::currentUser();
    return current && current->Type == 1 ? 4 : 5;
}

QVariant kxAccountTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_users.size())
        return QVariant();
    const KXUser *user = m_users.at(index.row());
    const KXUser *current = Model_ServiceLocator::currentUser();
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return index.row() + 1;
            if (index.column() == 1)
                return user->Name;
            if (index.column() == 2 && (user->Type == 0 || user->Type == 1))
                return textById(user->Type == 0 ? Text::Administrator_924 : Text::User);
            return QVariant();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case DeletableRole:
            return user->Type != 0 && !(current && current->ID == user->ID);
        case CheckableRole:
            return user->Name != QLatin1String("admin") && user->ID != 1;
        default:
            return QVariant();
    }
}

QVariant kxAccountTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    return section < 4 ? textById(kHeaderIds[section]) : tr(" ");
}

Qt::ItemFlags kxAccountTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 4)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool kxAccountTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid())
        return false;
    KXUser *user = userAtProxyIndex(index);
    if (!user)
        return false;
    const int state = value.toInt();
    if (state == 0 || state == 2)
        user->checkState = state;
    updateHeaderCheckState();
    return true;
}

void kxAccountTableModel::fill(bool forCurrentUser)
{
    beginResetModel();
    clearList();
    const KXUser *current = Model_ServiceLocator::currentUser();
    if (forCurrentUser && current && current->Type == 1) {
        m_users.append(new KXUser(current));
    } else {
        KXUserTable table;
        if (KXUser *admin = table.adminUser())
            m_users.append(admin);
        m_users.append(table.ordinaryUsers());
    }
    endResetModel();
}

void kxAccountTableModel::loadUsers()
{
    fill(false);
    KXUserTable table;
    const QStringList names = table.userNamesByLastLogin();
    if (names.isEmpty())
        return;
    if (KXUser *user = table.userByName(names.first()))
        KXCurUserRight::setCurrentUser(user);
}

void kxAccountTableModel::reloadForCurrentUser()
{
    if (!Model_ServiceLocator::currentUser())
        return;
    fill(true);
    updateHeaderCheckState();
}

qint64 kxAccountTableModel::lockRemainingMs(const QString &name) const
{
    return LoginThrottle::accounts().remainingLockMs(name);
}

int kxAccountTableModel::failedLogins(const QString &name) const
{
    return LoginThrottle::accounts().failures(name);
}

kxAccountTableModel::LoginResult kxAccountTableModel::login(const QString &name, const QString &password,
                                                            bool autoLogin, bool remember, bool switchUser)
{
    LoginThrottle &throttle = LoginThrottle::accounts();
    if (throttle.isLocked(name))
        return LoginResult::Locked;
    KXUserTable table;
    std::unique_ptr<KXUser> user(table.userByName(name));
    if (!user || !usersecret::verifySecret(password, user->Password)) {
        throttle.recordFailure(name);
        return LoginResult::Failed;
    }
    throttle.recordSuccess(name);
    // An older cipher form is replaced by a hash at its first good login.
    if (!usersecret::isHashForm(user->Password)) {
        // The old form must not survive in the file's free space once it is replaced.
        userssql::query(SqlStatement(QStringLiteral("PRAGMA secure_delete = ON")));
        const QString hash = usersecret::hashSecret(password);
        if (hash.isEmpty())
            return LoginResult::StoreError;
        user->Password = hash;
        user->PwdLength = password.size();
    }
    return finishLogin(user.release(), autoLogin, remember, switchUser);
}

kxAccountTableModel::LoginResult kxAccountTableModel::loginRemembered(const QString &name, bool autoLogin,
                                                                      bool remember, bool switchUser)
{
    LoginThrottle &throttle = LoginThrottle::accounts();
    if (throttle.isLocked(name))
        return LoginResult::Locked;
    KXUserTable table;
    std::unique_ptr<KXUser> user(table.userByName(name));
    if (!user || !isAutoLoginValid(user.get())) {
        throttle.recordFailure(name);
        return LoginResult::Failed;
    }
    if (usersecret::isLegacyCipherForm(user->Password)) {
        const QString plain = decryptPassword(user->Password);
        const QString hash = usersecret::hashSecret(plain);
        if (hash.isEmpty())
            return LoginResult::StoreError;
        user->Password = hash;
    }
    throttle.recordSuccess(name);
    return finishLogin(user.release(), autoLogin, remember, switchUser);
}

kxAccountTableModel::LoginResult kxAccountTableModel::finishLogin(KXUser *found, bool autoLogin,
                                                                  bool remember, bool switchUser)
{
    std::unique_ptr<KXUser> user(found);
    user->LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    user->LoginTimes += 1;
    user->AutoLogin = autoLogin;
    user->RememberPwd = remember;
    if (remember || autoLogin)
        rememberedlogin::issue(user.get());
    else
        rememberedlogin::forget(user.get());
    KXUserTable table;
    if (!table.updateUser(user.get()))
        return LoginResult::StoreError;

    const KXUser *current = Model_ServiceLocator::currentUser();
    const bool switching = switchUser && current && !current->Name.isEmpty() && current->Name != user->Name;
    if (switching && m_switchConfirm && !m_switchConfirm())
        return LoginResult::Cancelled;
    if (switching && m_log)
        m_log->logLogout();
    KXCurUserRight::setCurrentUser(user.release());
    reloadForCurrentUser();
    if (m_log)
        m_log->logLogin();
    if (switching)
        emit curUserChangeSingal();
    return LoginResult::Ok;
}

bool kxAccountTableModel::isAutoLoginValid(const KXUser *user)
{
    return rememberedlogin::valid(user);
}

// Whether the logged-in user may add, change and delete accounts other than his own.
static bool currentUserManagesAccounts()
{
    const KXCurUserRight *rights = KXCurUserRight::current();
    return rights && rights->canManageUsers();
}

bool kxAccountTableModel::addUser(KXUser *user)
{
    if (!user || user->Password.isEmpty())
        return false;
    KXUserTable table;
    // Without a user that manages accounts only the first super user may be made (the first start).
    if (!currentUserManagesAccounts()) {
        std::unique_ptr<KXUser> admin(table.adminUser());
        if (admin || user->Type != 0 || Model_ServiceLocator::currentUser()) {
            return userrights::checkHeld(false, "account management");
        }
    } else if (user->Type == 0) {
        qWarning("accounts: there is only one super user");
        return false;
    }
    if (table.nameTaken(user->Name, -1) || !table.insertUser(user))
        return false;
    beginInsertRows(QModelIndex(), m_users.size(), m_users.size());
    m_users.append(new KXUser(user));
    endInsertRows();
    return true;
}

bool kxAccountTableModel::modifyUser(int row, KXUser *user)
{
    if (!user || user->Password.isEmpty())
        return false;
    KXUserTable table;
    std::unique_ptr<KXUser> stored(table.userById(user->ID));
    if (!stored)
        return false;
    // A user without the right to manage accounts changes his own name and password only: never
    // his kind or rights, never another user.
    if (!currentUserManagesAccounts()) {
        const KXUser *current = Model_ServiceLocator::currentUser();
        const bool self = current && current->ID == user->ID && deviceLoginMode() == 0;
        const bool sameRights =
            user->Type == stored->Type && user->DeviceOP == stored->DeviceOP &&
            user->GroupOP == stored->GroupOP && user->LogOP == stored->LogOP &&
            user->EmapOP == stored->EmapOP && user->LocalRecScheOP == stored->LocalRecScheOP &&
            user->AlarmConfig == stored->AlarmConfig && user->GetReportOP == stored->GetReportOP &&
            user->VehicleOP == stored->VehicleOP && user->FaceOP == stored->FaceOP;
        if (!self || !sameRights) {
            return userrights::checkHeld(false, "account management");
        }
    } else if (user->Type != stored->Type) {
        qWarning("accounts: a user's kind does not change");
        return false;
    }
    if (table.nameTaken(user->Name, user->ID) || !table.updateUser(user))
        return false;
    beginResetModel();
    if (row >= 0 && row < m_users.size() && m_users.at(row)->ID == user->ID) {
        delete m_users.at(row);
        m_users[row] = new KXUser(user);
    }
    endResetModel();
    updateHeaderCheckState();
    return true;
}

bool kxAccountTableModel::replaceUser(KXUser *user)
{
    return modifyUser(-1, user) && (refresh(), true);
}

bool kxAccountTableModel::deleteUserAt(int row)
{
    if (row < 0 || row >= m_users.size())
        return false;
    KXUser *user = m_users.at(row);
    const KXUser *current = Model_ServiceLocator::currentUser();
    if (!currentUserManagesAccounts()) {
        return userrights::checkHeld(false, "account management");
    }
    if (user->Type == 0 || (current && current->ID == user->ID))
        return false;
    KXUserTable table;
    KXChannelRightTable rights;
    if (!table.deleteUserById(user->ID))
        return false;
    rights.deleteUserRights(user->ID);
    if (m_log)
        m_log->logUserDelete(user->Name);
    beginRemoveRows(QModelIndex(), row, row);
    delete m_users.takeAt(row);
    endRemoveRows();
    return true;
}

bool kxAccountTableModel::deleteCheckedUsers()
{
    if (!currentUserManagesAccounts()) {
        return userrights::checkHeld(false, "account management");
    }
    QList<QPair<qint64, QString>> ids;
    for (const KXUser *u : qAsConst(m_users)) {
        if (u->checkState != 2)
            continue;
        if (u->Type == 0)
            return false;
        ids.append({u->ID, u->Name});
    }
    KXUserTable table;
    KXChannelRightTable rights;
    for (const auto &id : qAsConst(ids)) {
        if (!table.deleteUserById(id.first))
            continue;
        rights.deleteUserRights(id.first);
        if (m_log)
            m_log->logUserDelete(id.second);
    }
    if (!ids.isEmpty())
        fill(true);
    updateHeaderCheckState();
    return true;
}

void kxAccountTableModel::setAllCheckState(int state)
{
    beginResetModel();
    for (int i = 1; i < m_users.size(); ++i)
        m_users.at(i)->checkState = state;
    endResetModel();
    updateHeaderCheckState();
}

void kxAccountTableModel::updateHeaderCheckState()
{
    int checked = 0;
    for (const KXUser *u : qAsConst(m_users))
        checked += u->checkState == 2 ? 1 : 0;
    if (checked == 0)
        emit dataChangeToheader(Qt::Unchecked);
    else if (checked < m_users.size())
        emit dataChangeToheader(Qt::PartiallyChecked);
    else
        emit dataChangeToheader(Qt::Checked);
}

void kxAccountTableModel::refresh()
{
    beginResetModel();
    endResetModel();
    updateHeaderCheckState();
}

bool kxAccountTableModel::containsName(const QString &name) const
{
    for (const KXUser *u : m_users) {
        if (u->Name == name)
            return true;
    }
    return false;
}

void kxAccountTableModel::userNames(QStringList &names) const
{
    for (const KXUser *u : m_users)
        names.append(u->Name);
}

KXUser *kxAccountTableModel::adminUser()
{
    KXUserTable table;
    return table.adminUser();
}

QList<KXUser *> kxAccountTableModel::ordinaryUsers()
{
    KXUserTable table;
    return table.ordinaryUsers();
}

KXUser *kxAccountTableModel::userAt(int row) const
{
    return row >= 0 && row < m_users.size() ? m_users.at(row) : nullptr;
}

KXUser *kxAccountTableModel::userAtProxyIndex(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return nullptr;
    if (proxyIndex.model() == this)
        return userAt(proxyIndex.row());
    if (!m_proxy || proxyIndex.model() != m_proxy)
        return nullptr;
    return userAt(m_proxy->mapToSource(proxyIndex).row());
}

QSortFilterProxyModel *kxAccountTableModel::createSortProxy()
{
    if (!m_proxy) {
        m_proxy = new QSortFilterProxyModel(this);
        m_proxy->setSourceModel(this);
        m_proxy->setDynamicSortFilter(true);
    }
    return m_proxy;
}
