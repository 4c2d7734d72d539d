#include "kx_test.h"
#include "client_run.h"
#include "readability_check.h"
#include "road_guard.h"
#include "users_fixture.h"

#include "shell/alarm_panel_dock.h"
#include "shell/kx_homepage.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "widgets/home_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

// Every page of the client as a person meets it, on the skin's style sheet, started through the
// real start-up with devices of the simulated world added: each text must stand out from what is
// behind it (WCAG AA, measured on the rendered picture) and fit in its widget. The faults are listed
// by page and widget. Each page's picture goes to the docs folder (KX_SHOTS_OUT).
class TstReadabilityRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    // Opens the page of a home tile with the mouse; the page once it shows, or null.
    static QWidget *openTile(MainWindow *window, int pageId)
    {
        HomeToolButton *tile = window->homePage()->tile(pageId);
        if (!tile)
            return nullptr;
        userstest::click(window->titleBar()->tabAt(0));
        if (!QTest::qWaitFor([window] { return window->currentPage() == window->homePage(); }, 10000))
            return nullptr;
        userstest::click(tile);
        const QString expected = kxshell::pageInfo(pageId).objectName;
        if (!QTest::qWaitFor([&] { return window->currentPage()->objectName() == expected; }, 15000))
            return nullptr;
        return window->currentPage();
    }

    // Lets a page that just opened fill itself (trees, tables, first pictures) before it is read.
    static void settle()
    {
        QElapsedTimer quiet;
        quiet.start();
        (void)QTest::qWaitFor([&] { return quiet.elapsed() > 1500; }, 5000);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }
    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void everyTextIsReadable()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();

        QList<readability::Fault> faults;
        QStringList visited;
        roadtest::RunGuard guard(240000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorders"));
            // The add-device dialog is read as the person fills it in.
            roadtest::addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64"));
            roadtest::addDeviceFromHome(window, QStringLiteral("Reception AI NVR"),
                                        QStringLiteral("192.168.1.80"));
            if (!QTest::qWaitFor(
                    [] {
                        return roadtest::deviceOnline("Lobby NVR") &&
                               roadtest::deviceOnline("Reception AI NVR");
                    },
                    60000))
                qWarning("the recorders did not come online");
            guard.step(QStringLiteral("the home page"));
            userstest::click(window->titleBar()->tabAt(0));
            settle();
            faults << readability::check(window, QStringLiteral("home"));
            if (window->alarmDock() && window->alarmDock()->isVisible())
                faults << readability::check(window->alarmDock(), QStringLiteral("alarm panel"));
            // The tiles the home page shows (each page opened hides the home page).
            QList<int> ids;
            for (HomeToolButton *tile : window->homePage()->tiles())
                if (tile->isVisible())
                    ids << tile->id();
            for (int id : qAsConst(ids)) {
                const QString name = kxshell::pageInfo(id).objectName;
                guard.step(QStringLiteral("page %1 (%2)").arg(id).arg(name));
                QWidget *page = openTile(window, id);
                if (!page) {
                    faults << readability::Fault{name, QString(), QString(),
                                                 QStringLiteral("the page did not open")};
                    continue;
                }
                settle();
                visited << name;
                faults << readability::check(page, name);
                userstest::saveShot(window, QStringLiteral("page-%1.png").arg(name));
            }
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        // Every page the client registers, as main registers them.
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);

        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        lines.removeDuplicates();
        // The full list goes beside the test program as well, for reading all at once.
        QFile out(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("readability-faults.txt")));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            QTextStream(&out) << lines.join(QLatin1Char('\n')) << '\n';
        QVERIFY2(visited.size() >= 10, qPrintable(visited.join(' ') + QLatin1Char('\n') + lines.join('\n')));
        // Faults still open are listed in readability_known.txt (page | widget | kind); a
        // fault not listed there fails, and a listed one that is gone is reported so the list shrinks.
        QStringList known;
        QFile knownFile(kxtest::sourceDir() + QStringLiteral("/tests/client/readability_known.txt"));
        if (knownFile.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(knownFile.readAll()).split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
                    known << line.trimmed();
            }
        }
        QStringList fresh, seen;
        for (const readability::Fault &fault : qAsConst(faults)) {
            const QString key = fault.key();
            seen << key;
            if (!known.contains(key))
                fresh << fault.line();
        }
        fresh.removeDuplicates();
        for (const QString &key : qAsConst(known)) {
            if (!seen.contains(key))
                qInfo("readable now, to be taken off the known list: %s", qPrintable(key));
        }
        QVERIFY2(fresh.isEmpty(), qPrintable(QStringLiteral("%1 texts are hard to read or cut:\n%2")
                                                 .arg(fresh.size())
                                                 .arg(fresh.join(QLatin1Char('\n')))));
    }
};

KX_TEST(TstReadabilityRoad)
#include "tst_readability_road.moc"
