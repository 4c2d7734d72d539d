#include "users/users_services.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "base/device_kind.h"
#include "base/session_end.h"
#include "database/kx_user.h"
#include "users/kx_account_table_model.h"
#include "users/kx_cms_login_tables.h"
#include "users/kx_cur_user_right.h"
#include "users/p2p_id_exchange.h"
#include "users/widget_super_user_register.h"
#include "users/widget_user_login.h"
#include "logs/kx_log.h"
#include "shell/main_window.h"
#include "shell/shell_hooks.h"
#include "users/rights_guard.h"
#include "users/widget_account_lock.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QCoreApplication>
#include <QPointer>

#include "sim_exchange_server.h"
#include "sim_web_server.h"
#include "world_control.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "users/device_login_items.h"
#include "device/device_web_endpoint.h"

#include <memory>

namespace usersservices {

namespace {
// The rights hooks go with the session that installed them: a later session without accounts (a
// page under test alone) opens every page again.
[[maybe_unused]] const bool kRightsHooksEndRegistered = kxsession::addEndStep("users.rightsHooks", [] {
    kxshell::hooks().mayOpenPage = nullptr;
    kxshell::hooks().checkLocalSettingsRight = nullptr;
    userrights::setSessionActive(false);
});

std::unique_ptr<DeviceChannelSource> &channelSource()
{
    static std::unique_ptr<DeviceChannelSource> source;
    return source;
}

QPointer<KXDevForCMSLogins> &devLogins()
{
    static QPointer<KXDevForCMSLogins> list;
    return list;
}

// The wizard; true when it ended with an administrator (and tells whether it logged in at once).
bool runWizard(kxAccountTableModel &model, Model_MsgHelper &notices, QWidget *parent, bool *loggedIn)
{
    auto *body = new Widget_SuperUser_register(notices);
    Dialog_Base dialog(body, QString(), parent);
    dialog.setTitle(QStringLiteral("Initialization"));
    dialog.hideTitleIcon();
    dialog.setStayOnTop(true);
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != 1)
        return false;
    auto *admin = new KXUser;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    admin->Password = body->password();
    admin->PwdLength = body->passwordLength();
    if (!model.addUser(admin)) {
        delete admin;
        return false;
    }
    KXCurUserRight::setCurrentUser(admin);
    if (body->isLoginLaterChecked())
        *loggedIn = model.login(QStringLiteral("admin"), body->typedPassword(), false, false, false) ==
                    kxAccountTableModel::LoginResult::Ok;
    KXUserForCMSLoginTable names;
    names.insertName(QStringLiteral("admin"));
    return true;
}

// The login dialog comes up in front and stays there, modal for the whole program, with the keyboard
// in the account name field: the person types at once, without a click. The window's flags are set
// before it is shown (setting them hides a shown window).
void showWithAccountNameFocused(Dialog_Base &dialog, Widget_UserLogin *body)
{
    dialog.setStayOnTop(true);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    body->focusAccountName();
}
}  // namespace

void installChannelSource(DeviceChannelSource::AccountMode accountMode)
{
    auto next = std::make_unique<DeviceChannelSource>(std::move(accountMode));
    RightsChannelSource::install(next.get());
    channelSource() = std::move(next);
}

void startWorldExchangeService(QObject *parent)
{
    if (Model_ServiceLocator::service<kxsimexchange::WorldExchangeService>())
        return;
    auto *service = new kxsimexchange::WorldExchangeService(parent);
    if (!service->isListening()) {
        qWarning("the simulated world's identifier service did not start");
        delete service;
        return;
    }
    Model_ServiceLocator::registerService(service);
    P2PIdExchange::useWorldService(service->baseUrl(), service->authorityPem());
    QObject::connect(service, &QObject::destroyed, QCoreApplication::instance(),
                     [] { P2PIdExchange::useWorldService(QString(), QByteArray()); });
}

void startWorldWebService(QObject *parent)
{
    if (Model_ServiceLocator::service<kxsimweb::DeviceWebService>())
        return;
    auto *service = new kxsimweb::DeviceWebService(parent);
    if (!service->isListening())
        qWarning("not every device of the simulated world got its web server");
    Model_ServiceLocator::registerService(service);
    // A device of the world is reached at its server on this machine, whatever address it has.
    devweb::resolver() = [](const DeviceIteminfo &item) {
        static const kxsim::Protocol protocols[] = {kxsim::Protocol::Kx, kxsim::Protocol::Hik,
                                                    kxsim::Protocol::Dahua, kxsim::Protocol::Onvif};
        const int kind = int(item.FactoryType);
        const kxsim::Protocol protocol =
            kind >= 0 && kind < kDeviceKindCount ? protocols[kind] : kxsim::Protocol::Kx;
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        const QString id = item.isP2PConnection() ? wc.findDevice(item.P2PID, 0, true, protocol)
                                                  : wc.findDevice(item.Address, item.Port, false, protocol);
        const int port = id.isEmpty() ? 0 : wc.localWebPort(id);
        return port ? QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)) : QUrl();
    };
    QObject::connect(service, &QObject::destroyed, QCoreApplication::instance(),
                     [] { devweb::resolver() = nullptr; });
}

kxAccountTableModel *createSingletons(QObject *parent, KXLog *log)
{
    // The device libraries of this client run on the simulated world, which offers the identifier
    // service too.
    startWorldExchangeService(parent);
    startWorldWebService(parent);
    if (!channelSource())
        installChannelSource();
    kxAccountTableModel *accounts = kxAccountTableModel::createSingleton(log, parent);
    if (!devLogins())
        devLogins() = new KXDevForCMSLogins(parent);
    accounts->loadUsers();
    return accounts;
}

KXDevForCMSLogins *devForCMSLogins()
{
    if (!devLogins())
        devLogins() = new KXDevForCMSLogins(Model_ServiceLocator::instance());
    return devLogins().data();
}

void installShellHooks()
{
    kxshell::ShellHooks &h = kxshell::hooks();
    h.checkUnlockPassword = [](const QString &typed, QString *message) {
        QString reason;
        const bool right = Widget_Account_Lock::checkPassword(typed, &reason);
        if (message)
            *message = reason;
        if (right)
            KXLog::instance()->logUnlockScreen();
        return right;
    };
    // The lock form of the accounts (the picture, the caption, the field and its unlock button).
    h.createLockStrip = [](QWidget *parent) -> LockStrip * {
        KXLog *log = KXLog::instance();
        return log ? new AccountLockStrip(*log, parent) : new LockStrip(parent);
    };
    h.showSwitchUserDialog = [](QWidget *parent) {
        auto *body = new Widget_UserLogin(nullptr, true);
        Dialog_Base dialog(body, QString(), parent);
        dialog.hideTitleBar();
        showWithAccountNameFocused(dialog, body);
        dialog.exec();
    };
    userrights::setSessionActive(true);
    h.mayOpenPage = &userrights::mayOpenPage;
    h.checkLocalSettingsRight = [] { return userrights::check(userrights::Feature::LocalSettings); };
    // The alarm sound and pop-up video are the alarms' linkage: the alarm configuration right.
    h.checkAlarmSettingsRight = [] { return userrights::check(userrights::Feature::AlarmConfig); };
    // The File tab's record kinds and alarm sounds follow the model of the device logged in to.
    h.loginDeviceModel = [] {
        kxshell::LoginDeviceModel model;
        const DeviceIteminfo *item = deviceLoginMode() != 0 ? devicelogin::loginDeviceItem() : nullptr;
        if (const KXDevParamWrap *caps = item ? item->madeCapabilities() : nullptr) {
            model.ipc = caps->isIPC();
            model.modelFlag3 = caps->modelFlag3();
            model.productName = caps->productName();
        }
        return model;
    };
    // A switched user finds the home tiles and the open pages of his own rights.
    if (kxAccountTableModel *accounts = kxAccountTableModel::instance()) {
        QObject::connect(accounts, &kxAccountTableModel::curUserChangeSingal, accounts, [] {
            if (MainWindow *window = MainWindow::firstMainWindow())
                window->applyUserRights();
        });
    }
}

bool runStartupLogin(kxAccountTableModel &accounts, Model_MsgHelper &notices, QWidget *parent)
{
    Model_AppConfig *config = Model_ServiceLocator::appConfig();
    bool loggedIn = false;
    if (config->completeVersion) {
        std::unique_ptr<KXUser> admin(kxAccountTableModel::adminUser());
        if (!admin && !runWizard(accounts, notices, parent, &loggedIn))
            return false;
    }
    if (loggedIn)
        return true;
    const KXUser *current = Model_ServiceLocator::currentUser();
    if (config->completeVersion && current && current->AutoLogin) {
        if (kxAccountTableModel::isAutoLoginValid(current) &&
            accounts.loginRemembered(current->Name, true, current->RememberPwd, false) ==
                kxAccountTableModel::LoginResult::Ok) {
            deviceLoginMode() = 0;
            return true;
        }
        notices.showNoticeOf(Text::AutomaticLoginFailedLogInAgain);
    }
    auto *body = new Widget_UserLogin(nullptr, false);
    Dialog_Base dialog(body, QString(), parent);
    // The login body brings its own close button: the frame's title bar is not shown.
    dialog.hideTitleBar();
    if (config->completeVersion && config->readIntSetting(AppSetting::LastLoginType) == 1)
        body->showDeviceLoginPage(true);
    showWithAccountNameFocused(dialog, body);
    return dialog.exec() == 1;
}

}  // namespace usersservices
