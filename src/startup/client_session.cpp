#include "client_session.h"

#include "app/app_context.h"
#include "app/crash_reports.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "base/session_end.h"
#include "database/data_base_wrap.h"
#include "devicemgmt/p2p_id_classifier.h"
#include "emap/kx_emap_table.h"
#include "device/events/kx_result_event.h"
#include "logs/kx_log.h"
#include "logs/kx_log_timer.h"
#include "os/display_adapter.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "shell/main_window_services.h"
#include "shell/shell_main.h"
#include "startup/startup_services.h"
#include "users/kx_cms_login_tables.h"
#include "users/users_services.h"
#include "users/widget_user_login.h"
#include "widgets/model_msg_helper.h"
#include "device/device_prompts.h"
#include "device/dialogs/device_dialogs.h"
#include "tree/kx_tree_model.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QJsonDocument>
#include <QJsonObject>

namespace kxstartup {

namespace {

// Hardware decoding only with a capable display adapter; a count above 64 (or negative) leaves the
// player's default alone.
void startHardwareDecoding(const Model_AppConfig &config)
{
    displayadapter::setFallbackAnswer(config.readBoolSetting(AppSetting::GpuLargeMemoryFallback));
    int decoders = 0;
    // Which adapter the player would decode on: a render node this user may open, else software.
    QString adapter;
    const bool possible = displayadapter::hardwareDecodingPossible(&adapter);
    qInfo() << "display adapter:" << adapter;
    if (possible && hasLargeVideoMemoryAdapter())
        decoders = config.readIntSetting(AppSetting::GpuNumber);
    if (unsigned(decoders) > 64)
        return;
    const QByteArray request = QJsonDocument(QJsonObject{{"max hardware decode num", decoders}}).toJson();
    qInfo() << "user gpu decoder r:" << wrapper_init(request.constData()) << "num:" << decoders;
}

// Ends a local event loop when the SQL worker's stop notice (1026) arrives.
class SqlStopReceiver : public QObject {
public:
    explicit SqlStopReceiver(QEventLoop *loop) : m_loop(loop) {}

protected:
    // The SQL worker's thread posts its stop notice here.
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == KxEventType::SqlWorkerStopped)
            m_loop->quit();
    }

private:
    QEventLoop *m_loop;
};

// One last batch of the whole queue, then the SQL thread ends: serves events until its stop notice
// arrives or the thread has ended (at most 30 s; then the thread ends without the rest of its batch).
void stopSqlWorker(DataBaseWrap *worker)
{
    if (!worker)
        return;
    if (worker->isRunning()) {
        QEventLoop loop;
        SqlStopReceiver receiver(&loop);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(30000);
        // A stop the closing sequence already asked for may end the thread without this notice.
        QTimer ended;
        QObject::connect(&ended, &QTimer::timeout, &loop, [&loop, worker] {
            if (!worker->isRunning())
                loop.quit();
        });
        ended.start(50);
        worker->stopSqlWork(&receiver);
        loop.exec();
    }
    worker->quitThread();
}

// A report's path as the notice shows it: its folder, then its name on a line of its own, so that a
// long path wraps where it can be read.
QString reportText(const QString &path)
{
    const QFileInfo file(path);
    return file.absolutePath() + QLatin1String("/\n") + file.fileName();
}

// Tells the person something in a box of its own once the main window shows: that the last run
// ended in a crash (titled "Abnormal shutdown", naming its report: the newest, when several runs
// crashed since), or what the installation could not bring over.
class WindowShownNotice : public QObject {
public:
    WindowShownNotice(QWidget *window, QString title, QString text, Model_MsgHelper &notices)
        : QObject(window), m_title(std::move(title)), m_text(std::move(text)), m_notices(&notices)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (Model_MsgHelper *helper = m_notices)
                    helper->showMessageBox(m_title, m_text, 0, true);
                deleteLater();
            });
        }
        return false;
    }

private:
    QString m_title;
    QString m_text;
    QPointer<Model_MsgHelper> m_notices;
};

// The session with its service locator: the services go with it, before the session's end.
int runWithServices(const SessionSetup &setup)
{
    int result = 0;
    Model_ServiceLocator locator(nullptr);
    locator.upgradeDatabaseSchema({KXEmapObjectTable::upgradeSchema, KXDevForCMSLoginTable::upgradeSchema});
    // The process's services, fetched once here and handed on: the session builds its context and
    // its models over them.
    Model_AppConfig &config = Model_AppConfig::instance();
    Model_MsgHelper &notices = *Model_MsgHelper::instance();
    KXLog &log = *KXLog::instance();
    DataBaseWrap *database = DataBaseWrap::instance();
    // Every window of the program, the login dialog first, shows the program's picture.
    QApplication::setWindowIcon(skinIcon(QStringLiteral("app.png")));
    kxAccountTableModel *accounts = usersservices::createSingletons(&locator, &log);
    usersservices::installShellHooks();
    // Device items ask the person at the screen through these dialogs.
    kxdevicedialogs::install(notices);
    // The device login names an identifier's P2P type as the device list does.
    Widget_UserLogin::p2pClassifier() = [](const QString &identifier) {
        bool isAddress = true;
        int type = 0;
        int port = 0;
        classifyP2pId(isAddress, type, port, QString(), identifier);
        return isAddress ? 0 : type;
    };
    // Old log rows go now and then every midnight.
    Model_ServiceLocator::registerService(new KXLogTimer(&locator));
    log.purgeOldLogs();
    startHardwareDecoding(config);
    // The first-run wizard and the login fix the session mode before the shared models exist; a
    // cancelled login ends the program with 0.
    if (usersservices::runStartupLogin(*accounts, notices)) {
        kxTreeModel *tree = createSharedModels(&locator, accounts, notices);
        if (setup.registerPages)
            setup.registerPages();
        const QStringList crashReports = crashreports::takeNewReports();
        for (const QString &report : crashReports)
            qWarning() << "an earlier run ended in a crash; its report:" << report;
        const auto publish = [&setup, &crashReports, &notices](QWidget *window) {
            if (window && !crashReports.isEmpty())
                new WindowShownNotice(window, textById(Text::AbnormalShutdown),
                                      reportText(crashReports.last()), notices);
            if (window && !setup.startupNotice.isEmpty())
                new WindowShownNotice(window, textById(Text::Prompt), setup.startupNotice, notices);
            if (setup.publishWindow)
                setup.publishWindow(window);
        };
        // The one application context of the session: the main window hands it to its pages.
        const AppContext context(config, notices, log, database, tree, devicePrompts());
        // The main window's closing sequence writes the log-out row before the SQL worker stops.
        result = kxshell::runMainWindow(context, mainWindowServices(), publish);
    }
    stopSqlWorker(database);
    return result;
}

}  // namespace

int runSession(const SessionSetup &setup)
{
    Model_AppConfig::instance().prepareDataFolders();
    const int result = runWithServices(setup);
    // What the session left in the process goes back, so that another session may follow.
    kxsession::endSession();
    return result;
}

}  // namespace kxstartup
