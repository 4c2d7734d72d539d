// Start-up wait, P2P progress events, shut-down and the window state brought back at the next start.
#include "shell_test_support.h"
#include "sql_test_fixture.h"

#include "alarms/urgent/dialog_alarm.h"
#include "database/data_base_wrap.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "kxsdk_release_count.h"
#include "shell/kx_splash_screen.h"
#include "shell/kx_tab.h"
#include "shell/lock_strip.h"
#include "shell/main_window.h"
#include "shell/shell_hooks.h"
#include "shell/shell_services.h"
#include "shell/title_bar.h"
#include "shell/window_status.h"

#include <QAction>
#include <QDrag>
#include <QFile>
#include <QPushButton>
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
        QSettings(QSettings::IniFormat, QSettings::UserScope, companyName(), statusConfigName()).clear();
    }

    void startupWaitEndsOnStartupEvent()
    {
        MainWindow window(nullptr);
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
        MainWindow window(nullptr);
        window.waitForStartup(100, 400);
        QVERIFY(!window.isStartupFinished());
    }

    void p2pRenewalNeedsAnEarlierText()
    {
        MainWindow window(nullptr);
        int renewals = 0;
        MainWindow::renewP2pConnections() = [&renewals] { ++renewals; };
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
        MainWindow::renewP2pConnections() = nullptr;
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
        auto window = std::make_unique<MainWindow>(nullptr);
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
            MainWindow window(nullptr);
            kxshell::restartFlag() = true;
        }
        QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()});
        QVERIFY(!kxshell::restartFlag());
        {
            MainWindow window(nullptr);
        }
        QCOMPARE(started.size(), 1);
    }

    void restartRestoresWindowState()
    {
        QRect detachedGeometry;
        {
            MainWindow window(nullptr);
            showMainWindows(&window);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.openSubWindow(0, true);
            window.openSubWindow(0, false);
            window.openSubWindow(0, false);
            QCOMPARE(liveViewsIn(&window), 3);
            // The current live view goes to a window of its own.
            KXWindBase::dragRunner() = [](QDrag *) { return Qt::IgnoreAction; };
            TitleBar *bar = window.titleBar();
            KXTab *tab = bar->tabAt(bar->currentIndex());
            shelltest::pullTabOut(tab);
            QVERIFY(QTest::qWaitFor([&] { return !window.detachedWindows().isEmpty(); }, 5000));
            KXWindBase::dragRunner() = [](QDrag *drag) { return drag->exec(Qt::MoveAction); };
            KXWindBase *detached = window.detachedWindows().first();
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
        MainWindow window(nullptr);
        QVERIFY(liveViewRestored());
        QCOMPARE(liveViewsIn(&window), 2);
        QCOMPARE(window.detachedWindows().size(), 1);
        KXWindBase *detached = window.detachedWindows().first();
        QCOMPARE(liveViewsIn(detached), 1);
        QCOMPARE(detached->geometry(), detachedGeometry);
        QCOMPARE(window.titleBar()->currentIndex(), 2);
        QCOMPARE(window.currentPage()->objectName(), QString("Mainview"));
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
            MainWindow window(nullptr);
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
