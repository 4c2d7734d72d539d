// A site of N devices x M channels through the client's own start-up, as a person starts it: what
// main does before the session (names, settings file, database, language, device libraries), a first
// start that answers the first-run wizard and quits, the site written into the user database, then a
// second start whose login is typed into the login dialog and whose main window comes up with the site
// loaded (splash screen, loading chain, start-up wait, live page). In that window it measures the
// client idle, the live page's tree filter typed into its search box (one search per keystroke), and a
// storm of channel alarms through the device items at a fixed rate; then it quits through the title
// bar. Prints the start-up to the shown main window, the peak memory over start-up, filter and storm,
// the CPU the idle client takes, the filter per keystroke (median and worst), the GUI thread's worst
// stall during the storm and the alarm-log rows on disk 5 s after the storm ended.
//
//   bench_site [--devices N] [--channels N] [--storm-seconds S] [--rate R] [--idle-seconds S]

#include "alarms/alarm_tablemodel.h"
#include "app/app_install.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/opengl_on_demand.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "device/alarm_cache.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "devicemgmt/device_roster.h"
#include "liveview/page/kx_preview.h"
#include "liveview/panes/preview_tree.h"
#include "logs/device_log_names.h"
#include "shell/kx_homepage.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/shell_services.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "users/widget_super_user_register.h"
#include "users/widget_user_login.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_combo_box.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"
#include "kxnet.h"
#include "kxonvif.h"
#include "kxplay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

struct Sizes {
    int devices = 1000;
    int channels = 16;
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Peak (VmHWM) or current (VmRSS) resident set of the process in MiB.
long residentMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

// Bytes the allocator has handed out and not taken back, in MiB.
long heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / (1024 * 1024));
}

// CPU time (user and system) in ms of the process, or of its GUI thread (the process's first one).
qint64 cpuMs(bool guiThreadOnly)
{
    QFile stat(guiThreadOnly ? QStringLiteral("/proc/self/task/%1/stat").arg(getpid())
                             : QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: state is the first, utime the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// The machine's busy share beside this process: the load average and, for the cores this process may
// run on, the share of their time that was not idle (all processes) over a span.
struct CoreLoad {
    qint64 busy = 0;
    qint64 total = 0;
};

CoreLoad coreLoad()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    CoreLoad load;
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return load;
    for (const QByteArray &line : stat.readAll().split('\n')) {
        if (!line.startsWith("cpu") || line.startsWith("cpu "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        const int core = fields.at(0).mid(3).toInt();
        if (!CPU_ISSET(core, &allowed) || fields.size() < 8)
            continue;
        qint64 all = 0;
        for (int i = 1; i < fields.size(); ++i)
            all += fields.at(i).toLongLong();
        const qint64 idle = fields.at(4).toLongLong() + fields.at(5).toLongLong();
        load.busy += all - idle;
        load.total += all;
    }
    return load;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2)
                                          : QStringLiteral("?");
}

// Prepared once, run for every row.
class Inserter {
public:
    Inserter(QSqlDatabase &db, const QString &text) : m_query(db) { m_ok = m_query.prepare(text); }
    bool operator()(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        m_ok = m_ok && m_query.exec();
        if (!m_ok)
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(m_query.lastError().text()));
        return m_ok;
    }

private:
    QSqlQuery m_query;
    bool m_ok = false;
};

// Each device with its own group under the top group, its channels ("Camera <device>-<n>"), five
// linkage rows and one record schedule row per channel; on a connection of its own, one transaction.
bool fill(const QString &path, const Sizes &sizes)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        Inserter group(db, QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, 1)"));
        Inserter device(db, QStringLiteral("INSERT INTO TDevice(ID, Name, Address, Port, User, Password, "
                                           "ChannelNum, GroupID) VALUES(?, ?, ?, 9000, ?, ?, ?, ?)"));
        Inserter channel(db, QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) "
                                            "VALUES(?, ?, ?, ?, ?)"));
        Inserter linkage(
            db, QStringLiteral("INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType) VALUES(?, ?)"));
        Inserter schedule(
            db, QStringLiteral("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES(?, 1)"));
        const QString password = QStringLiteral("dGhpcyBpcyBub3QgYSByZWFsIHBhc3N3b3JkIGF0IGFsbA==");
        qint64 id = 0;
        for (int d = 1; ok && d <= sizes.devices; ++d) {
            const qint64 groupId = d + 1;
            ok = group({groupId, QStringLiteral("Device %1").arg(d, 4, 10, QLatin1Char('0'))}) &&
                 device({d, QStringLiteral("Device %1").arg(d, 4, 10, QLatin1Char('0')),
                         QStringLiteral("10.%1.%2.%3").arg(d / 62500).arg(d / 250 % 250).arg(d % 250 + 1),
                         password, password, sizes.channels, groupId});
            for (int c = 0; ok && c < sizes.channels; ++c) {
                ++id;
                ok = channel({id, QStringLiteral("Camera %1-%2").arg(d).arg(c + 1), groupId, d, c});
                for (int type : {0, 1, 2, 8, 4})
                    ok = ok && linkage({id, type});
                ok = ok && schedule({id});
            }
        }
        ok = ok && QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Rows of the alarm log committed to the file, read on a connection of its own.
int alarmRowsOnDisk(const QString &path)
{
    const QString name = QUuid::createUuid().toString();
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TAlarmLog")) && query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Serves events until the condition holds or the bound passed. Each turn waits for the next event (a
// 5 ms timer wakes it), so the bench's own waiting takes no CPU from the client.
bool serveUntil(const std::function<bool()> &done, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(5);
    while (!done() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Runs action once a modal dialog whose body is a T shows (polled every 20 ms, bounded).
template <class T>
void whenModal(std::function<void(T *)> action, int timeoutMs = 120000)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        T *body = modal ? modal->findChild<T *>() : nullptr;
        if (!body && !clock->hasExpired(timeoutMs))
            return;
        timer->stop();
        timer->deleteLater();
        if (body)
            action(body);
    });
    timer->start(20);
}

// Runs action once on the event loop as soon as ready() holds (polled every 5 ms, bounded).
void whenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 600000)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!ready() && !clock->hasExpired(timeoutMs))
            return;
        timer->stop();
        timer->deleteLater();
        if (ready())
            action();
    });
    timer->start(5);
}

template <class T>
T *formChild(QObject *root, const QString &name)
{
    if (T *w = root->findChild<T *>(name))
        return w;
    for (T *w : root->findChildren<T *>()) {
        if (w->property("formName").toString() == name)
            return w;
    }
    return nullptr;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void click(QWidget *widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton);
}

const QString kAdminPassword = QStringLiteral("Admin-Pw1");

// The login dialog answered as a person does: name, password, Return. loggedInMs gets the clock's
// time once the dialog took the Return.
// CPU time of the GUI thread and of the process when the login's Return was pressed (the measured
// start), -1 before.
qint64 g_guiCpuAtReturn = -1;
qint64 g_processCpuAtReturn = -1;

void answerLogin(const QElapsedTimer *clock = nullptr, qint64 *typedMs = nullptr)
{
    whenModal<Widget_UserLogin>([clock, typedMs](Widget_UserLogin *dialog) {
        auto *name = formChild<KXComboBox>(dialog, QStringLiteral("m_EdtAccountName"));
        typeInto(name ? name->lineEdit() : nullptr, QStringLiteral("admin"));
        auto *password = formChild<QLineEdit>(dialog, QStringLiteral("m_EdtAccountPwd"));
        typeInto(password, kAdminPassword);
        if (clock && typedMs) {
            *typedMs = clock->elapsed();
            g_guiCpuAtReturn = cpuMs(true);
            g_processCpuAtReturn = cpuMs(false);
        }
        QTest::keyClick(password, Qt::Key_Return);
    });
}

// The first-run wizard answered with the administrator's password and security answers, then the login.
void answerWizardAndLogin()
{
    whenModal<Widget_SuperUser_register>([](Widget_SuperUser_register *w) {
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwd")), kAdminPassword);
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtPwdConfirm")), kAdminPassword);
        click(formChild<QPushButton>(w, QStringLiteral("m_pBtnNext")));
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer1")), QStringLiteral("Blue"));
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_pEdtAnswer2")), QStringLiteral("Rex"));
        click(formChild<QPushButton>(w, QStringLiteral("m_pBtnFinish")));
        answerLogin();
    });
}

// Closes the main window with its title bar's close button and confirms.
// When the quit was asked for (the clock of the process), for the time the orderly stop takes.
QElapsedTimer &quitClock()
{
    static QElapsedTimer clock;
    return clock;
}

void quitThroughTitleBar(MainWindow *window)
{
    quitClock().start();
    whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) { click(box->yesButton()); });
    click(window->titleBar()->closeButton());
}

// The main window has finished starting, shows, and the splash screen is gone (its end serves events
// while it waits for the window to be exposed: the measures start once the session's own loop runs).
bool mainWindowReady()
{
    MainWindow *window = MainWindow::firstMainWindow();
    if (!window || !window->isStartupFinished() || !window->isVisible())
        return false;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits("QSplashScreen"))
            return false;
    }
    return true;
}

// What main does before the session: names, brand, settings file, database, language, device
// libraries (once), the skin's style sheet. The user database's path, or empty when the installation
// failed.
QString prepareProcess(const QString &stage)
{
    appBaseName() = QStringLiteral("kxclient");
    settingsAppName() = QStringLiteral("kxclient/kxclient");
    statusConfigName() = QStringLiteral("kxclient/statusConfig");
    if (companyName().isEmpty())
        companyName() = QStringLiteral("quorvane");
    Model_AppConfig &config = Model_AppConfig::instance();
    config.applyBrand(companyName(), QStringLiteral("1.0.0"), false, true);
    InstallPaths paths = installPaths();
    paths.seedSettings = stage + QStringLiteral("/default.ini");
    paths.seedDatabase = stage + QStringLiteral("/default.db");
    if (!installSettingsFile(paths, QStringLiteral("1.0.0")))
        return QString();
    Model_AppConfig::sync();
    if (!installDatabase(paths))
        return QString();
    kxDataBase::setDefaultDatabasePath(paths.userDatabase);
    const uint languageBit = config.readUIntSetting(AppSetting::LanguageCurrent);
    const LanguageChoice language = languageChoice(languageBit, config);
    config.languageCode = language.code;
    QString languagePath = stage + language.file;
    if (!QFileInfo::exists(languagePath))
        languagePath = stage + languageChoice(languageBit).file;
    loadLanguageTable(languagePath);
    fillAlarmTypeNames();
    static bool librariesStarted = false;
    if (!librariesStarted) {
        KXNetInit();
        KXPlayInitPlayLib(4, 0, 0);
        KXOnvifInit();
        kxshell::deviceLibrariesInitialised();
        librariesStarted = true;
    }
    // A second start in this process gets a fresh SQL worker, as a new process would.
    DataBaseWrap::setInstance(new DataBaseWrap);
    KXStyleSheet::applyApplicationStyleSheet();
    return paths.userDatabase;
}

int runClient()
{
    kxstartup::SessionSetup session;
    session.registerPages = kxRegisterFeaturePages;
    return kxstartup::runSession(session);
}

// Notes the first paint of the main window once its start-up has finished.
class ShownProbe : public QObject {
public:
    explicit ShownProbe(const QElapsedTimer &clock) : m_clock(clock) {}
    qint64 shownMs = -1;
    qint64 startupEventMs = -1;
    // The steps between (KX_BENCH_STEPS): the main window's first event (its making), the splash
    // screen shown (the start-up wait begins), the main window shown (the wait is over).
    qint64 windowMadeMs = -1;
    qint64 splashShownMs = -1;
    qint64 windowShowMs = -1;
    // CPU time at the start-up event: of the GUI thread, of the process.
    qint64 guiCpuAtStartupEvent = -1;
    qint64 processCpuAtStartupEvent = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const int type = int(event->type());
        if (windowMadeMs < 0 && qobject_cast<MainWindow *>(watched))
            windowMadeMs = m_clock.elapsed();
        if (type == QEvent::Show && splashShownMs < 0 && watched->inherits("QSplashScreen"))
            splashShownMs = m_clock.elapsed();
        if (type == QEvent::Show && windowShowMs < 0 && qobject_cast<MainWindow *>(watched))
            windowShowMs = m_clock.elapsed();
        if (type == 1039 && startupEventMs < 0 && qobject_cast<MainWindow *>(watched)) {
            startupEventMs = m_clock.elapsed();
            guiCpuAtStartupEvent = cpuMs(true);
            processCpuAtStartupEvent = cpuMs(false);
        }
        if (type == QEvent::Paint && shownMs < 0 && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            auto *window = qobject_cast<MainWindow *>(widget->window());
            if (window && window->isStartupFinished() && window->isVisible())
                shownMs = m_clock.elapsed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

// Notes when the view was painted.
class PaintProbe : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// With KX_BENCH_SLOW set: the events of the GUI thread that took longer than the bound (type,
// receiver's class, time and the thread's own CPU time in it: on a shared core the difference is
// the time other threads and processes had the core), the slowest first.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class SlowEvents : public QObject {
public:
    explicit SlowEvents(qint64 boundNs) : m_boundNs(boundNs) {}
    QList<QPair<qint64, QString>> seen;

    QString worst(int count) const
    {
        QList<QPair<qint64, QString>> sorted = seen;
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList texts;
        for (int i = 0; i < sorted.size() && i < count; ++i)
            texts << QStringLiteral("%1 %2 ms")
                         .arg(sorted.at(i).second)
                         .arg(double(sorted.at(i).first) / 1e6, 0, 'f', 1);
        return texts.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_depth > 0)
            return false;
        QElapsedTimer took;
        took.start();
        const qint64 cpuBefore = threadCpuNs();
        const int type = int(event->type());
        // A timer is named by its owner, whose slot it runs.
        QString receiver = QString::fromLatin1(watched->metaObject()->className());
        if (watched->parent())
            receiver +=
                QStringLiteral(" of ") + QString::fromLatin1(watched->parent()->metaObject()->className());
        ++m_depth;
        QCoreApplication::instance()->notify(watched, event);
        --m_depth;
        if (took.nsecsElapsed() > m_boundNs)
            seen << qMakePair(took.nsecsElapsed(),
                              QStringLiteral("%1 %2 (CPU %3 ms)")
                                  .arg(type)
                                  .arg(receiver)
                                  .arg(double(threadCpuNs() - cpuBefore) / 1e6, 0, 'f', 1));
        return true;
    }

private:
    qint64 m_boundNs;
    int m_depth = 0;
};

// The longest gap between the turns of a 5 ms timer on the GUI thread, less its interval, and the
// GUI thread's own CPU time in that gap and at most in any gap over 50 ms (on a shared core the rest
// of a gap is the time other threads and processes had the core).
class StallProbe : public QObject {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (m_last >= 0) {
                const double gap = double(now - m_last) / 1e6 - 5.0;
                const double gapCpu = double(cpu - m_lastCpu) / 1e6;
                if (gap > worstMs) {
                    worstMs = gap;
                    worstCpuMs = gapCpu;
                }
                if (gap > 50) {
                    ++over50;
                    over50CpuMs = qMax(over50CpuMs, gapCpu);
                }
            }
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        worstMs = 0;
        worstCpuMs = 0;
        over50 = 0;
        over50CpuMs = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double worstMs = 0;
    double worstCpuMs = 0;
    int over50 = 0;
    double over50CpuMs = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_lastCpu = 0;
};

struct Options {
    Sizes sizes;
    int stormSeconds = 60;
    int rate = 1000;
    int idleSeconds = 10;
    // The unreachable-login phase alone (0: the usual measures instead).
    int unreachableSeconds = 0;
};

// Threads of the process now.
long threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toLong();
    }
    return -1;
}

// The site's devices out of reach for a long while: the device page shown, the login queue and the
// items' retries going on, nothing else. Resident memory and threads at the start, every tenth of
// the phase and at its end.
void measureUnreachable(MainWindow *window, int seconds)
{
    QTextStream &text = out();
    if (window->homePage())
        window->homePage()->openPage(6);
    serveUntil([] { return false; }, 2000);
    const auto sample = [&](qint64 elapsedMs) {
        text << QStringLiteral(
                    "  unreachable logins at %1 s: %2 MiB resident, %3 MiB heap, %4 threads; load "
                    "average %5\n")
                    .arg(elapsedMs / 1000)
                    .arg(residentMiB("VmRSS:"))
                    .arg(heapMiB())
                    .arg(threadCount())
                    .arg(loadAverage());
        text.flush();
    };
    const long residentBefore = residentMiB("VmRSS:");
    const long threadsBefore = threadCount();
    QElapsedTimer phase;
    phase.start();
    sample(0);
    const int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        const qint64 until = qint64(seconds) * 1000 * step / steps;
        serveUntil([] { return false; }, int(qMax<qint64>(1, until - phase.elapsed())));
        sample(phase.elapsed());
    }
    text << QStringLiteral(
                "unreachable logins over %1 s with the device page shown: %2 -> %3 MiB resident, "
                "%4 -> %5 threads\n")
                .arg(phase.elapsed() / 1000)
                .arg(residentBefore)
                .arg(residentMiB("VmRSS:"))
                .arg(threadsBefore)
                .arg(threadCount());
    text.flush();
}

// The measures in the shown main window: the idle client, the filter, the storm. Ends with the quit.
void measureInWindow(const Options &options, const QString &databasePath)
{
    MainWindow *window = MainWindow::firstMainWindow();
    QTextStream &text = out();
    // The stored devices' channel lists are made when a page first reads them: those the start-up
    // made are counted.
    int listsMade = 0;
    int devicesListed = 0;
    if (auto *roster = Model_ServiceLocator::service<DeviceRoster>()) {
        for (const DeviceIteminfo *device : roster->devices()) {
            ++devicesListed;
            listsMade += device->channels.isMade() && !device->channels.list().isEmpty() ? 1 : 0;
        }
    }
    text << QStringLiteral(
                "memory with the window shown: peak %1 MiB, now %2 MiB, heap %3 MiB; channel lists made "
                "for %4 of the %5 devices\n")
                .arg(residentMiB("VmHWM:"))
                .arg(residentMiB("VmRSS:"))
                .arg(heapMiB())
                .arg(listsMade)
                .arg(devicesListed);
    text.flush();

    // The simulated devices' world is read on the first device login, which the start-up has put on
    // a timer; it stands in for the devices and is no part of the client: read it before the
    // measures, which it would otherwise hold up once.
    kxsim::WorldControl::instance().ensureLoaded();

    if (options.unreachableSeconds > 0) {
        measureUnreachable(window, options.unreachableSeconds);
        quitThroughTitleBar(window);
        return;
    }

    // ---- the client idle: nothing happens but what the client does on its own ----
    {
        auto *devices = Model_ServiceLocator::service<DeviceRoster>();
        const bool loginsQueued = devices && devices->loginQueueRunning();
        serveUntil([] { return false; }, 2000);
        const CoreLoad coresBefore = coreLoad();
        const qint64 processBefore = cpuMs(false);
        const qint64 guiBefore = cpuMs(true);
        QElapsedTimer idle;
        idle.start();
        serveUntil([] { return false; }, options.idleSeconds * 1000);
        const double seconds = double(idle.elapsed()) / 1000.0;
        const CoreLoad coresAfter = coreLoad();
        const double coresBusy = coresAfter.total > coresBefore.total
                                     ? 100.0 * double(coresAfter.busy - coresBefore.busy) /
                                           double(coresAfter.total - coresBefore.total)
                                     : -1;
        text << QStringLiteral(
                    "idle client over %1 s: %2 % of a core (GUI thread %3 %); the cores it may run on "
                    "were %4 % busy meanwhile (all processes); load average %5; the login queue of the "
                    "unreachable devices %6\n")
                    .arg(seconds, 0, 'f', 1)
                    .arg(double(cpuMs(false) - processBefore) / seconds / 10.0, 0, 'f', 1)
                    .arg(double(cpuMs(true) - guiBefore) / seconds / 10.0, 0, 'f', 1)
                    .arg(coresBusy, 0, 'f', 1)
                    .arg(loadAverage())
                    .arg(loginsQueued ? QStringLiteral("running") : QStringLiteral("done"));
        text.flush();
    }

    // ---- the filter: the live page's search box, one search per keystroke ----
    auto *live = qobject_cast<KXPreview *>(window->findPage(QStringLiteral("Mainview")));
    auto *edit = live ? live->findChild<QLineEdit *>(QStringLiteral("m_FilterEdit")) : nullptr;
    PreviewTree *view = live ? live->groupTree() : nullptr;
    if (edit && view && live->isVisible()) {
        PaintProbe painted;
        view->viewport()->installEventFilter(&painted);
        const QString typed =
            QStringLiteral("Camera %1-%2").arg(qMax(1, options.sizes.devices * 3 / 4)).arg(1);
        QList<double> filterMs;
        QString worstText;
        double worst = -1;
        const auto keystroke = [&](int key, const QString &character) {
            const int paintsBefore = painted.paints;
            QElapsedTimer took;
            took.start();
            if (character.isEmpty())
                QTest::keyClick(edit, Qt::Key(key));
            else
                QTest::keyClicks(edit, character);
            QTest::keyClick(edit, Qt::Key_Return);
            // A search that changed nothing in the view paints nothing.
            view->viewport()->update();
            serveUntil([&] { return painted.paints > paintsBefore; }, 60000);
            const double ms = double(took.nsecsElapsed()) / 1e6;
            filterMs << ms;
            if (ms > worst) {
                worst = ms;
                worstText = edit->text();
            }
            if (qEnvironmentVariableIsSet("KX_BENCH_STEPS"))
                text << QStringLiteral("  \"%1\": %2 ms\n").arg(edit->text()).arg(ms, 0, 'f', 1);
        };
        edit->setFocus();
        for (const QChar c : typed)
            keystroke(0, QString(c));
        for (int i = 0; i < typed.size(); ++i)
            keystroke(Qt::Key_Backspace, QString());
        view->viewport()->removeEventFilter(&painted);
        // The last search (empty) opens the groups in slices: they are done before the storm.
        serveUntil([] { return false; }, 3000);
        std::sort(filterMs.begin(), filterMs.end());
        text << QStringLiteral(
                    "tree filter per keystroke (the live page's search box, %1 searches typing and "
                    "erasing \"%2\"): median %3 ms, worst %4 ms (\"%5\"); peak memory %6 MiB\n")
                    .arg(filterMs.size())
                    .arg(typed)
                    .arg(filterMs.at(filterMs.size() / 2), 0, 'f', 1)
                    .arg(worst, 0, 'f', 1)
                    .arg(worstText)
                    .arg(residentMiB("VmHWM:"));
    } else {
        text << "the live page with its search box is not shown: no filter measured\n";
    }
    text.flush();

    // ---- the storm: channel alarms through the device items, as the device layer hands them over ----
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    QList<DeviceIteminfo *> items = devices ? devices->devices() : QList<DeviceIteminfo *>();
    const int channels = options.sizes.channels;
    for (DeviceIteminfo *item : qAsConst(items)) {
        // As after a login: the item has its capability record and the device names its channels.
        item->capabilities();
        item->channels.clear();
        // Sized as the item's own list of a login is (rebuildChannels).
        item->channels.reserve(channels);
        for (int c = 0; c < channels; ++c) {
            DevChannelInfo info;
            info.number = c;
            info.name = QStringLiteral("Camera %1").arg(c + 1);
            item->channels << info;
        }
    }
    // The alarm-log rows the alarm list makes (the storm's starts, the stale-alarm job's ends).
    int rowsMade = 0;
    int staleEnds = 0;
    const QMetaObject::Connection counting =
        QObject::connect(alarm_tablemodel::instance(), &alarm_tablemodel::sendAlarmInfoForEmap,
                         [&](alarm_modelitem *record, qulonglong) {
                             if (!record->alarmLogSql.text.isEmpty())
                                 ++rowsMade;
                             if (record->state == 0)
                                 ++staleEnds;
                         });
    const int rowsBefore = alarmRowsOnDisk(databasePath);
    const long heapBeforeStorm = heapMiB();
    const long residentBeforeStorm = residentMiB("VmRSS:");
    SlowEvents slow(10000000);
    if (qEnvironmentVariableIsSet("KX_BENCH_SLOW"))
        qApp->installEventFilter(&slow);
    StallProbe stall;
    QTimer storm;
    storm.setTimerType(Qt::PreciseTimer);
    storm.setInterval(10);
    int sent = 0;
    int sentEnds = 0;
    const int total = options.rate * options.stormSeconds;
    QElapsedTimer stormClock;
    QObject::connect(&storm, &QTimer::timeout, [&] {
        // Catches up with the rate: as many alarms as the elapsed time asks for.
        const int due = qMin(total, int(stormClock.elapsed() * options.rate / 1000));
        const DateTime now = packAlarmTime(QDateTime::currentDateTime());
        for (; sent < due && !items.isEmpty(); ++sent) {
            DeviceIteminfo *item = items.at(sent % items.size());
            const int channel = (sent / items.size()) % channels;
            // Starts, then ends on the next round over the same channel.
            const int state = (sent / (items.size() * channels)) % 2 == 0 ? 1 : 0;
            item->addChAlaram(qulonglong(channel), 191, state, now);
            sentEnds += state == 0 ? 1 : 0;
            // The preview alarm of the same message, as the push decoder reports it.
            if (KXDevParamWrap *capabilities = item->capabilities())
                emit capabilities->updatePreviewAlarmPic(qulonglong(channel), 0, state, now);
        }
        if (sent >= total)
            storm.stop();
    });
    const CoreLoad coresBefore = coreLoad();
    stall.start();
    stormClock.start();
    storm.start();
    serveUntil([&] { return !storm.isActive(); }, options.stormSeconds * 1000 + 600000);
    const qint64 stormMs = stormClock.elapsed();
    const double stormStall = stall.worstMs;
    const double stormStallCpu = stall.worstCpuMs;
    const int stormOver50 = stall.over50;
    const double stormOver50Cpu = stall.over50CpuMs;
    const long peakAfterStorm = residentMiB("VmHWM:");
    const long heapAfterStorm = heapMiB();
    const long residentAfterStorm = residentMiB("VmRSS:");
    const CoreLoad coresAfter = coreLoad();
    // The alarms of the storm's last half second reach the alarm list with the distributor's next
    // drain: the rows made by then are due on the disk 5 s after the storm's end.
    serveUntil([] { return false; }, 600);
    const int rowsDue = rowsMade;
    const int endsDue = staleEnds;
    serveUntil([] { return false; }, 4400);
    stall.stop();
    qApp->removeEventFilter(&slow);
    const int rowsAfter5s = alarmRowsOnDisk(databasePath) - rowsBefore;
    QObject::disconnect(counting);
    text << QStringLiteral(
                "storm: %1 alarms in %2 ms; GUI thread's worst stall %3 ms over the storm (%4 stalls "
                "over 50 ms; %5 ms with the 5 s after it); the cores it may run on %6 % busy meanwhile "
                "(all processes), load average %7\n")
                .arg(sent)
                .arg(stormMs)
                .arg(stormStall, 0, 'f', 1)
                .arg(stormOver50)
                .arg(stall.worstMs, 0, 'f', 1)
                .arg(coresAfter.total > coresBefore.total
                         ? 100.0 * double(coresAfter.busy - coresBefore.busy) /
                               double(coresAfter.total - coresBefore.total)
                         : -1.0,
                     0, 'f', 1)
                .arg(loadAverage());
    text << QStringLiteral(
                "  the GUI thread's own CPU time in its worst stall: %1 ms; at most %2 ms in any stall "
                "over 50 ms (the rest: other threads and processes had the core)\n")
                .arg(stormStallCpu, 0, 'f', 1)
                .arg(stormOver50Cpu, 0, 'f', 1);
    text << QStringLiteral(
                "  alarm-log rows made by its end: %1 (%2 of them ends: the stale-alarm job's and the "
                "%3 the storm sent); on disk 5 s after its end: %4 (%5 more made in those 5 s)\n")
                .arg(rowsDue)
                .arg(endsDue)
                .arg(sentEnds)
                .arg(rowsAfter5s)
                .arg(rowsMade - rowsDue);
    text << QStringLiteral(
                "  memory: peak %1 MiB after the storm; resident %2 -> %3 MiB, heap %4 -> %5 MiB over "
                "the storm\n")
                .arg(peakAfterStorm)
                .arg(residentBeforeStorm)
                .arg(residentAfterStorm)
                .arg(heapBeforeStorm)
                .arg(heapAfterStorm);
    if (qEnvironmentVariableIsSet("KX_BENCH_SLOW"))
        text << QStringLiteral("  slowest events of the GUI thread: %1\n").arg(slow.worst(15));
    text.flush();
    quitThroughTitleBar(window);
}

}  // namespace

int main(int argc, char **argv)
{
    // A home of its own: the run's settings file and database, as on a new installation.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    kxgl::deferOpenGL();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"devices", "devices", "n", "1000"},
                       {"channels", "channels per device", "n", "16"},
                       {"storm-seconds", "length of the alarm storm", "s", "60"},
                       {"rate", "alarms per second in the storm", "n", "1000"},
                       {"idle-seconds", "how long the idle client is measured", "s", "10"},
                       {"unreachable-seconds",
                        "only the unreachable-login phase, this long (0: an hour; also "
                        "KX_BENCH_UNREACHABLE_SECONDS)",
                        "s"},
                       {"stage", "the staged installation (default.ini, default.db, languages)", "folder"}});
    parser.addHelpOption();
    parser.process(app);
    Options options;
    options.sizes.devices = qMax(1, parser.value("devices").toInt());
    options.sizes.channels = qMax(1, parser.value("channels").toInt());
    options.stormSeconds = qMax(1, parser.value("storm-seconds").toInt());
    options.rate = qMax(100, parser.value("rate").toInt());
    options.idleSeconds = qMax(1, parser.value("idle-seconds").toInt());
    if (parser.isSet("unreachable-seconds") || qEnvironmentVariableIsSet("KX_BENCH_UNREACHABLE_SECONDS")) {
        const QString value = parser.isSet("unreachable-seconds")
                                  ? parser.value("unreachable-seconds")
                                  : qEnvironmentVariable("KX_BENCH_UNREACHABLE_SECONDS");
        options.unreachableSeconds = value.toInt() > 0 ? value.toInt() : 3600;
    }
    QString stage = parser.value("stage");
    if (stage.isEmpty())
        stage = QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QTextStream &text = out();
    text << QStringLiteral("load average at the start: %1\n").arg(loadAverage());

    // ---- the first start: the first-run wizard, the login, the empty main window, the quit ----
    QString databasePath = prepareProcess(stage);
    if (databasePath.isEmpty()) {
        text << "the installation into the bench's home failed (stage " << stage << ")\n";
        return 1;
    }
    answerWizardAndLogin();
    whenReady(
        mainWindowReady, [] { quitThroughTitleBar(MainWindow::firstMainWindow()); }, 120000);
    if (runClient() != 0 || alarmRowsOnDisk(databasePath) < 0) {
        text << "the first start (wizard, login, quit) did not end cleanly\n";
        return 1;
    }

    // ---- the site written into the user database ----
    QElapsedTimer clock;
    clock.start();
    if (!fill(databasePath, options.sizes))
        return 1;
    text << QStringLiteral("site: %1 devices x %2 channels (%3 channels, database filled in %4 s)\n")
                .arg(options.sizes.devices)
                .arg(options.sizes.channels)
                .arg(options.sizes.devices * options.sizes.channels)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    // Pages the filling and the first start left to the allocator go back first, so that the peak
    // below is the second start's own as far as it can be.
    malloc_trim(0);
    text << QStringLiteral(
                "memory before the second start: %1 MiB resident, %2 MiB heap (peak so far %3 MiB: the "
                "first start and the filling)\n")
                .arg(residentMiB("VmRSS:"))
                .arg(heapMiB())
                .arg(residentMiB("VmHWM:"));
    text.flush();
    // The peak from here on is the second start's, the filter's and the storm's.
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
    }

    // ---- the second start: the login typed, the main window with the site ----
    if (prepareProcess(stage).isEmpty())
        return 1;
    ShownProbe shown(clock);
    app.installEventFilter(&shown);
    qint64 typedMs = -1;
    answerLogin(&clock, &typedMs);
    whenReady(mainWindowReady, [&] {
        // The window is shown; its first paint follows on the event loop.
        serveUntil([&] { return shown.shownMs >= 0; }, 60000);
        app.removeEventFilter(&shown);
        const qint64 readyMs = clock.elapsed();
        text << QStringLiteral(
                    "start-up to the shown main window: %1 ms from the login's Return (%2 ms from the "
                    "session's start; the login dialog was typed into by then); the start-up event "
                    "came %3 ms after the Return, the splash screen stays at least 4 s; main window "
                    "ready (polled) %4 ms after the Return; %5 devices\n")
                    .arg(shown.shownMs - typedMs)
                    .arg(shown.shownMs)
                    .arg(shown.startupEventMs - typedMs)
                    .arg(readyMs - typedMs)
                    .arg(Model_ServiceLocator::service<DeviceRoster>()
                             ? Model_ServiceLocator::service<DeviceRoster>()->devices().size()
                             : 0);
        if (qEnvironmentVariableIsSet("KX_BENCH_STEPS"))
            text << QStringLiteral(
                        "  start-up steps after the Return: main window made %1 ms, splash screen shown "
                        "(the wait begins) %2 ms, start-up event %3 ms, main window shown %4 ms, its "
                        "first paint %5 ms\n")
                        .arg(shown.windowMadeMs - typedMs)
                        .arg(shown.splashShownMs - typedMs)
                        .arg(shown.startupEventMs - typedMs)
                        .arg(shown.windowShowMs - typedMs)
                        .arg(shown.shownMs - typedMs);
        // The work itself, whatever else the cores served meanwhile.
        text << QStringLiteral(
                    "CPU time from the Return to the start-up event: the GUI thread %1 ms, the process %2 ms "
                    "(all its threads)\n")
                    .arg(shown.guiCpuAtStartupEvent - g_guiCpuAtReturn)
                    .arg(shown.processCpuAtStartupEvent - g_processCpuAtReturn);
        text.flush();
        measureInWindow(options, databasePath);
    });
    // What is open, every 10 s while the second start has not shown its window (a stuck run says where).
    QTimer trace;
    QObject::connect(&trace, &QTimer::timeout, [&] {
        if (mainWindowReady())
            return;
        QStringList open;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                open << QString::fromLatin1(window->metaObject()->className());
        }
        QWidget *modal = QApplication::activeModalWidget();
        text << QStringLiteral("  at %1 ms: open %2; modal %3\n")
                    .arg(clock.elapsed())
                    .arg(open.join(QStringLiteral(", ")))
                    .arg(modal ? QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') +
                                     (qobject_cast<Dialog_Base *>(modal) &&
                                              qobject_cast<Dialog_Base *>(modal)->contentWidget()
                                          ? QString::fromLatin1(qobject_cast<Dialog_Base *>(modal)
                                                                    ->contentWidget()
                                                                    ->metaObject()
                                                                    ->className())
                                          : QString())
                               : QStringLiteral("none"));
        text.flush();
    });
    trace.start(10000);
    clock.restart();
    const int result = runClient();
    const qint64 quitMs = quitClock().isValid() ? quitClock().elapsed() : -1;
    trace.stop();
    text << QStringLiteral(
                "second start ended with %1 %2 ms after the quit was asked for (the orderly stop: "
                "the closing screen, the record schedules saved, the workers ended); after it: "
                "%3 alarm-log rows on disk\n")
                .arg(result)
                .arg(quitMs)
                .arg(alarmRowsOnDisk(databasePath));
    text << QStringLiteral("memory at the end: peak %1 MiB (since the second start)\n")
                .arg(residentMiB("VmHWM:"));
    text.flush();
    return result == 0 ? 0 : 1;
}
