// Start-up wait, P2P progress events, shut-down and the window state brought back at the next start.
#include "app_context_fixture.h"
#include "shell_test_support.h"
#include "sql_test_fixture.h"

#include "alarms/urgent/dialog_alarm.h"
#include "app/language_text_table.h"
#include "database/data_base_wrap.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "kxsdk_release_count.h"
#include "shell/kx_splash_screen.h"
#include "shell/kx_tab.h"
#include "shell/lock_strip.h"
#include "shell/alarm_panel_dock.h"
#include "shell/main_window.h"
#include "shell/shell_hooks.h"
#include "shell/shell_services.h"
#include "shell/title_bar.h"
#include "shell/window_status.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QElapsedTimer>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class TstLifecycle : public QObject {
    Q_OBJECT

    // Owned here so the notice window goes before the application does.
    Model_MsgHelper m_notices;
    int liveViewsIn(KXWindBase *window) const
    {
        int n = 0;
        for (QWidget *page : window->pages())
            n += page->objectName() == QLatin1String("Mainview") ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() { shelltest::setNames(); }
    void init()
    {
        Model_AppConfig::settings().clear();
        // The accounts' unlock check stands in as one that takes any text.
        kxshell::hooks().checkUnlockPassword = [](const QString &, QString *) { return true; };
        QSettings(QSettings::IniFormat, QSettings::UserScope, companyName(), statusConfigName()).clear();
    }
    // What this class changed of the process goes back: the unlock hook and the stored window state.
    void cleanup()
    {
        // Detached windows outlive their main window here; they go with their tabs, whose live-view
        // numbers a later class takes again.
        QList<QPointer<QWidget>> left;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<KXWindBase *>(w))
                left << w;
        for (const QPointer<QWidget> &w : left)
            delete w.data();
        // A shut-down took the SQL worker with it: the next use makes a fresh one.
        if (!DataBaseWrap::instance())
            DataBaseWrap::setInstance(nullptr);
        kxshell::hooks().checkUnlockPassword = nullptr;
        QSettings(QSettings::IniFormat, QSettings::UserScope, companyName(), statusConfigName()).clear();
    }

    void startupWaitEndsOnStartupEvent()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        QTimer::singleShot(200, &window, [&window] {
            QCoreApplication::postEvent(&window, new QEvent(QEvent::Type(KxEventType::StartupLoaded)));
        });
        QElapsedTimer clock;
        clock.start();
        window.waitForStartup(500, 20000);
        QVERIFY(window.isStartupFinished());
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(clock.elapsed() < 20000);
    }

    void startupWaitGivesUpWithoutEvent()
    {
        MainWindow window(kxtest::appContext(), nullptr);
        window.waitForStartup(100, 400);
        QVERIFY(!window.isStartupFinished());
    }

    // The alarm panel offers its pop-up video switch once an account-mode start-up has finished;
    // a start-up that gave up, or a device-login session, leaves it hidden.
    void popupSwitchOnlyAfterAFinishedStartup_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("offered");
        QTest::newRow("account mode, finished") << 0 << true << true;
        QTest::newRow("account mode, gave up") << 0 << false << false;
        QTest::newRow("device login, finished") << 1 << true << false;
    }
    void popupSwitchOnlyAfterAFinishedStartup()
    {
        QFETCH(int, mode);
        QFETCH(bool, loaded);
        QFETCH(bool, offered);
        deviceLoginMode() = mode;
        auto restoreMode = qScopeGuard([] { deviceLoginMode() = 0; });
        MainWindow window(kxtest::appContext(), nullptr);
        QVERIFY(window.statusBar()->popupButton()->isHidden());
        if (loaded)
            QCoreApplication::postEvent(&window, new QEvent(QEvent::Type(KxEventType::StartupLoaded)));
        QCOMPARE(window.completeStartupWait(100, loaded ? 20000 : 400), loaded);
        QCOMPARE(window.statusBar()->popupButton()->isHidden(), !offered);
    }

    void p2pRenewalNeedsAnEarlierText()
    {
        int renewals = 0;
        MainWindowServices services;
        services.renewP2pConnections = [&renewals] { ++renewals; };
        MainWindow window(kxtest::appContext(), services, nullptr);
        const auto send = [&window](const char *text) {
            QDevDataEvent event(KxEventType::P2pProgress, text, nullptr);
            QCoreApplication::sendEvent(&window, &event);
        };
        send("");
        send("connect success");
        QCOMPARE(renewals, 0);
        send("connect success");
        QCOMPARE(renewals, 1);
        send("connect failed");
        QCOMPARE(renewals, 1);
    }

    // The window calls the services it was handed: once its widgets exist, with the panel's saved
    // switches, at the panel's Clear, at the start-up event (the record repair holds the start-up
    // until it is done) and at shut-down (devices log out only after recording has stopped).
    void accountWindowCallsItsServices()
    {
        QStringList calls;
        MainWindow *built = nullptr;
        std::function<void()> repairDone;
        std::function<void()> quit;
        MainWindowServices services;
        services.windowBuilt = [&](MainWindow *window) { built = window; };
        services.alarmSoundSwitch = [&](bool on) {
            calls << QStringLiteral("sound %1").arg(on ? "on" : "off");
        };
        services.alarmPopupSwitch = [&](bool on) {
            calls << QStringLiteral("popup %1").arg(on ? "on" : "off");
        };
        services.clearAlarms = [&] { calls << QStringLiteral("clear"); };
        services.startRecordRepair = [&](MainWindow *window, std::function<void()> done) {
            calls << (window == built ? QStringLiteral("repair") : QStringLiteral("repair elsewhere"));
            repairDone = std::move(done);
        };
        services.stopRecording = [&](std::function<void()> quitLater) {
            calls << QStringLiteral("stop recording");
            quit = std::move(quitLater);
        };
        services.logoutAllDevices = [&] { calls << QStringLiteral("log out"); };
        MainWindow window(kxtest::appContext(), services, nullptr);
        QCOMPARE(built, &window);
        const QString on = QStringLiteral("on");
        const QString off = QStringLiteral("off");
        QCOMPARE(calls, QStringList({"sound " + (window.statusBar()->soundOn() ? on : off),
                                     "popup " + (window.statusBar()->popupOn() ? on : off)}));
        calls.clear();

        window.statusBar()->clearButton()->click();
        QCOMPARE(calls, QStringList{"clear"});

        QEvent loaded(QEvent::Type(KxEventType::StartupLoaded));
        QCoreApplication::sendEvent(&window, &loaded);
        QCOMPARE(calls, QStringList({"clear", "repair"}));
        QVERIFY(!window.isStartupFinished());
        repairDone();
        QVERIFY(window.isStartupFinished());

        calls.clear();
        window.closeWindowRespone();
        QCOMPARE(calls, QStringList{"stop recording"});
        quit();
        QCOMPARE(calls, QStringList({"stop recording", "log out"}));
    }

    // Device-login mode: the remote-setting page is the one the services make; without a factory the
    // page says that the remote settings are not available.
    void deviceLoginRemoteSettingPageFromTheServices()
    {
        deviceLoginMode() = 1;
        auto restoreMode = qScopeGuard([] { deviceLoginMode() = 0; });
        QPointer<QWidget> made;
        MainWindowServices services;
        services.remoteSettingFactory = [&made](QWidget *owner) {
            made = new QLabel(QStringLiteral("device page"), owner);
            return made.data();
        };
        {
            MainWindow window(kxtest::appContext(), services, nullptr);
            QVERIFY(made);
            QCOMPARE(window.findPage(QStringLiteral("Remote_Setting")), made.data());
        }
        MainWindow plain(kxtest::appContext(), nullptr);
        auto *standIn = qobject_cast<QLabel *>(plain.findPage(QStringLiteral("Remote_Setting")));
        QVERIFY(standIn);
        QCOMPARE(standIn->text(), textById(Text::TheRemoteSettingsOfTheDevice));
    }

    void shutDownReleasesLibrariesOnceAndDrainsSqlQueue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("client.db");
        QVERIFY(QFile::copy(sqltest::shippedDatabase(), path));
        // A batch interval far beyond the test: only the last batch at shut-down writes the rows.
        auto *worker = new DataBaseWrap(path, 3600 * 1000);
        DataBaseWrap::setInstance(worker);

        kxsdkResetReleaseCounts();
        kxshell::deviceLibrariesInitialised();
        auto window = std::make_unique<MainWindow>(kxtest::appContext(worker), nullptr);
        showMainWindows(window.get());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Three screen locks, each an entry of the system log queued for the worker's next batch.
        for (int i = 0; i < 3; ++i) {
            window->titleBar()->lockAction()->trigger();
            window->lockPage()->unlockButton()->click();
        }
        QCOMPARE(sqltest::committedValue(path, "SELECT COUNT(*) FROM TSystemLog").toInt(), 0);
        QVERIFY(urgentAlarmDialog());
        window->closeWindowRespone();
        QVERIFY(window->closingScreen());
        QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }, 20000));
        // Shut-down deleted the urgent alarm dialog before the window went.
        QVERIFY(!urgentAlarmDialog());
        QVERIFY(!window->urgentAlarm());
        QVERIFY(!worker->isRunning());
        QCOMPARE(sqltest::committedValue(path, "SELECT COUNT(*) FROM TSystemLog WHERE LogType = 3").toInt(),
                 3);
        window.reset();
        QCOMPARE(kxsdkReleaseCount(KxSdkLibrary::Player), 1);
        QCOMPARE(kxsdkReleaseCount(KxSdkLibrary::Network), 1);
        QCOMPARE(kxsdkReleaseCount(KxSdkLibrary::Onvif), 1);
        // The exit path releases again only what the window did not.
        kxshell::releaseDeviceLibraries();
        QCOMPARE(kxsdkReleaseCount(KxSdkLibrary::Network), 1);
        QCOMPARE(kxsdkReleaseCount(KxSdkLibrary::Onvif), 1);
        delete worker;
    }

    void logoutRestartsTheProgram()
    {
        QStringList started;
        kxshell::programStarter() = [&started](const QString &program, const QStringList &) {
            started << program;
            return true;
        };
        {
            MainWindow window(kxtest::appContext(), nullptr);
            kxshell::restartFlag() = true;
        }
        QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()});
        QVERIFY(!kxshell::restartFlag());
        {
            MainWindow window(kxtest::appContext(), nullptr);
        }
        QCOMPARE(started.size(), 1);
    }

    void restartRestoresWindowState()
    {
        QRect detachedGeometry;
        {
            MainWindow window(kxtest::appContext(), nullptr);
            showMainWindows(&window);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.openSubWindow(0, true);
            window.openSubWindow(0, false);
            window.openSubWindow(0, false);
            QCOMPARE(liveViewsIn(&window), 3);
            // The current live view goes to a window of its own: its tab let go over the page.
            TitleBar *bar = window.titleBar();
            KXTab *tab = bar->tabAt(bar->currentIndex());
            QWidget *ground = window.pageStack();
            QVERIFY(mousedrag::dragTabTo(tab, ground, ground->rect().center()));
            QVERIFY(QTest::qWaitFor([&] { return !window.detachedWindows().isEmpty(); }, 5000));
            KXWindBase *detached = window.detachedWindows().first();
            // The pulled-out window opens where the display's pointer is, which other test programs on
            // the same display move: place it wholly on the screen so that its restore is the same.
            detached->setGeometry(QRect(QPoint(120, 90), detached->size()));
            QVERIFY(QTest::qWaitFor([&] { return detached->geometry().topLeft() == QPoint(120, 90); }, 5000));
            detachedGeometry = detached->geometry();
            QCOMPARE(liveViewsIn(&window), 2);
            // The second live view of the main window is the current one.
            const QVariant second = bar->tabData(2);
            bar->selectTab(2);
            window.saveWindowStatus();
            QCOMPARE(bar->tabData(bar->currentIndex()), second);
        }
        const QList<WindowStatus> saved = readWindowStatus();
        QCOMPARE(saved.size(), 2);
        for (const WindowStatus &w : saved) {
            for (const ViewStatus &v : w.views) {
                QCOMPARE(v.viewType, 1);
                QCOMPARE(v.mainviews.size(), 1);
                QCOMPARE(v.emaps.size(), 0);
            }
        }

        liveViewRestored() = false;
        MainWindow window(kxtest::appContext(), nullptr);
        QVERIFY(liveViewRestored());
        QCOMPARE(liveViewsIn(&window), 2);
        QCOMPARE(window.detachedWindows().size(), 1);
        KXWindBase *detached = window.detachedWindows().first();
        QCOMPARE(liveViewsIn(detached), 1);
        QCOMPARE(detached->geometry(), detachedGeometry);
        QCOMPARE(window.titleBar()->currentIndex(), 2);
        QCOMPARE(window.currentPage()->objectName(), QString("Mainview"));
    }

    // A status file this program did not write: every count and index is cut to what the restore can
    // show, at once, and the file stays as it was.
    // A status file this program did not write: every count and index is cut to what the restore can
    // show, at once, and the file stays as it was.
    void hostileStatusFileIsBounded_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("views");
        QTest::addColumn<int>("restored");
        QTest::addColumn<int>("streams");
        QTest::addColumn<int>("pageStart");
        const int most = kMaxStatusWindows;
        const QString grid = "window_status/1/view_status/1/mainview_status/1/";
        QTest::newRow("many windows") << 300 << "" << QVariant() << most << most << most << 1 << 0;
        QTest::newRow("many windows by count")
            << 1 << "window_status/size" << QVariant(2000000) << most << 1 << 1 << 1 << 0;
        QTest::newRow("many views") << 1 << "window_status/1/view_status/size" << QVariant(2000000) << 1
                                    << kMaxStatusViews << 1 << 1 << 0;
        QTest::newRow("huge stream array")
            << 1 << grid + "stream_status/size" << QVariant(2000000) << 1 << 1 << 1 << kMaxStatusPanes << 0;
        QTest::newRow("far page start")
            << 1 << grid + "screenBeginIndex" << QVariant(2000000000) << 1 << 1 << 1 << 1 << 0;
        QTest::newRow("negative page start")
            << 1 << grid + "screenBeginIndex" << QVariant(-5) << 1 << 1 << 1 << 1 << 0;
        QTest::newRow("pane past the grid")
            << 1 << grid + "stream_status/1/videoIndex" << QVariant(4000) << 1 << 1 << 1 << 0 << 0;
        QTest::newRow("sound file") << 1 << grid + "screenBeginIndex" << QVariant(16) << 1 << 1 << 1 << 1
                                    << 16;
    }
    void hostileStatusFileIsBounded()
    {
        QFETCH(int, stored);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, windows);
        QFETCH(int, views);
        QFETCH(int, restored);
        QFETCH(int, streams);
        QFETCH(int, pageStart);
        // Live-view pages of earlier tests' windows (detached windows outlive their main window).
        for (QWidget *page : KXWindBase::openPages())
            delete page;
        QString path;
        {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, companyName(), statusConfigName());
            path = s.fileName();
            // Detached windows with one live view of one stream each, then the hostile value.
            s.setValue("window_status/size", stored);
            for (int i = 1; i <= stored; ++i) {
                const QString w = QString("window_status/%1/").arg(i);
                s.setValue(w + "isMainWindow", false);
                s.setValue(w + "windowGeometry", QRect(10, 10, 400, 300));
                s.setValue(w + "view_status/size", 1);
                s.setValue(w + "view_status/1/viewType", 1);
                s.setValue(w + "view_status/1/mainview_status/size", 1);
                s.setValue(w + "view_status/1/mainview_status/1/stream_status/size", 1);
                s.setValue(w + "view_status/1/mainview_status/1/stream_status/1/videoIndex", 3);
            }
            if (!key.isEmpty())
                s.setValue(key, value);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        const bool warns = QByteArray(QTest::currentDataTag()) != "sound file";
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("window status: .*"));
        const QList<WindowStatus> read = readWindowStatus();
        QCOMPARE(read.size(), windows);
        int viewsRead = 0;
        for (const WindowStatus &w : read)
            viewsRead += w.views.size();
        QCOMPARE(viewsRead, views);
        QCOMPARE(read.first().views.first().mainviews.size(), 1);
        const MainviewStatus &grid = read.first().views.first().mainviews.first();
        QCOMPARE(grid.streams.size(), streams);
        QCOMPARE(grid.screenBeginIndex, pageStart);
        for (const StreamStatus &st : grid.streams)
            QVERIFY(st.videoIndex >= 0 && st.videoIndex < kMaxStatusPanes);

        // The start brings back no more live-view pages than the client allows.
        {
            if (warns)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("window status: .*"));
            MainWindow window(kxtest::appContext(), nullptr);
            QCOMPARE(window.detachedWindows().size(), restored);
            int shown = liveViewsIn(&window);
            for (KXWindBase *w : window.detachedWindows())
                shown += liveViewsIn(w);
            QCOMPARE(shown, restored);
            const QList<QPointer<KXWindBase>> detached = window.detachedWindows();
            for (const QPointer<KXWindBase> &w : detached)
                delete w.data();
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void closingWithoutLiveViewKeepsStore()
    {
        WindowStatus w;
        w.isMainWindow = true;
        ViewStatus v;
        v.viewType = 1;
        v.mainviews << MainviewStatus();
        w.views << v;
        writeWindowStatus({w});
        {
            MainWindow window(kxtest::appContext(), nullptr);
            // The restored page closes; nothing is open at the save.
            for (QWidget *page : KXWindBase::openPages())
                delete page;
            window.saveWindowStatus();
        }
        QCOMPARE(readWindowStatus().size(), 1);
    }
};

KX_TEST(TstLifecycle)
#include "tst_lifecycle.moc"
