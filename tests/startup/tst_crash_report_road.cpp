/*
 * Kills a real client process with SIGSEGV, then runs the client twice inside the test process to
 * see how the crash is told. A table test first checks the choice of report files alone, on a
 * temporary folder. The road test goes on from the dump that the killed process leaves under the
 * home folder: the first run must show a notice naming it, the second must show none. The order of
 * these steps matters, since each one builds on what the step before left on disk.
 */
#include "client_run.h"

#include "app/crash_reports.h"
#include "widgets/dialog_title_bar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace roadtest;

// A run of the real client dies of a crash: it leaves a crash report in its data folder, and the
// next start tells the person where it is, once.
class TstCrashReportRoad : public RoadTest {
    Q_OBJECT

    static QString clientProgram()
    {
        // KX_BUILD_DIR wins when it is set; otherwise the build root is taken as two levels above
        // the test program, so a test in /b/tests/startup looks for /b/stage/kxclient.
        return qEnvironmentVariable("KX_BUILD_DIR", QCoreApplication::applicationDirPath() + "/../..") +
               QStringLiteral("/stage/kxclient");
    }

    // The crash notice while it shows ("title|text"), else "".
    static QString shownCrashNotice()
    {
        // Other notices use the same popup, so a visible one counts only when its text holds
        // ".dmp". A missing helper or popup gives "" as well, which lets callers poll this at any
        // time.
        Model_MsgHelper *helper = Model_MsgHelper::instance();
        Widget_Popup *popup = helper ? helper->popup() : nullptr;
        if (!popup || !popup->isVisible() || !popup->contentText().contains(QStringLiteral(".dmp")))
            return QString();
        return popup->titleBar()->title() + QLatin1Char('|') + popup->textLabel()->text();
    }

private slots:
    void reportsAfterTheLastSeen_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("lastSeen");
        QTest::addColumn<QStringList>("expected");
        // Every part of the time stamp is padded with zeros, so sorting by name is sorting by
        // time: 2026_03 (a) comes before 2026_11 (b).
        const QString a = QStringLiteral("kxclient_2026_03_07_09_05_03.dmp");
        const QString b = QStringLiteral("kxclient_2026_11_20_18_00_59.dmp");
        QTest::newRow("none seen yet, oldest first") << QStringList{b, a} << QString() << QStringList{a, b};
        QTest::newRow("only the newer") << QStringList{a, b} << a << QStringList{b};
        QTest::newRow("all seen") << QStringList{a, b} << b << QStringList{};
        // Four near misses stand beside one real report: another prefix, a date without a time, no
        // date at all, and more text after ".dmp".
        QTest::newRow("other programs and other names are no reports")
            << QStringList{QStringLiteral("tst_startup_2026_03_07_09_05_03.dmp"),
                           QStringLiteral("kxclient_2026_03_07.dmp"), QStringLiteral("kxclient_notes.dmp"),
                           QStringLiteral("kxclient_2026_03_07_09_05_03.dmp.txt"), a}
            << QString() << QStringList{a};
    }

    void reportsAfterTheLastSeen()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, lastSeen);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        for (const QString &file : files) {
            // Opening for writing is enough to create the file; the reports stay empty, so names
            // alone decide the result.
            QFile f(folder.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(crashreports::reportsAfter(folder.path(), QStringLiteral("kxclient"), lastSeen), expected);
    }

    void aCrashIsToldAtTheNextStart()
    {
        const QString program = clientProgram();
        if (!QFileInfo(program).isExecutable())
            QSKIP("the client program is not built");
        // The real client, started as a person starts it, crashes once its services run (the crash
        // writer was installed before anything else).
        QProcess client;
        client.setStandardOutputFile(QProcess::nullDevice());
        client.start(program, QStringList());
        QVERIFY(client.waitForStarted(10000));
        QByteArray said;
        // The wait also ends when the process stops by itself, so an early exit does not use up
        // the whole minute. The check after it tells the two cases apart and prints what the
        // client wrote.
        const bool running = QTest::qWaitFor(
            [&] {
                said += client.readAllStandardError();
                return said.contains("display adapter:") || client.state() != QProcess::Running;
            },
            60000);
        QVERIFY2(running && client.state() == QProcess::Running, said.constData());
        QVERIFY(::kill(static_cast<pid_t>(client.processId()), SIGSEGV) == 0);
        QVERIFY(client.waitForFinished(30000));
        // QProcess gives CrashExit only for a process ended by a signal, so a client that wrote
        // its report and then left by a normal exit would fail here.
        QCOMPARE(client.exitStatus(), QProcess::CrashExit);
        const QString reportFolder = QDir::homePath() + QStringLiteral("/kxclient");
        const QStringList reports =
            QDir(reportFolder).entryList({QStringLiteral("kxclient_*.dmp")}, QDir::Files);
        // Exactly one report is expected, so a dump already lying in the folder before this test
        // would fail it too.
        QCOMPARE(reports.size(), 1);
        QFile report(QDir(reportFolder).filePath(reports.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().contains("signal: 11 SIGSEGV"));

        // The next start: once the main window shows, a notice names the report.
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QString firstNotice;
        RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("start after the crash: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            // The condition assigns firstNotice on each poll, so the text is kept before the popup
            // is closed. If no notice comes, the road still quits, runClient() can return, and the
            // comparison with the empty text fails.
            if (QTest::qWaitFor([&] { return !(firstNotice = shownCrashNotice()).isEmpty(); }, 15000)) {
                userstest::saveShot(Model_MsgHelper::instance()->popup(),
                                    QStringLiteral("crash-report-notice.png"));
                userstest::click(Model_MsgHelper::instance()->popup()->titleBar()->closeButton());
            }
            guard.step(QStringLiteral("start after the crash: quitting"));
            quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(firstNotice, textById(Text::AbnormalShutdown) + QLatin1Char('|') + reportFolder +
                                  QLatin1String("/\n") + reports.first());

        // A start after that says nothing of the same crash.
        QVERIFY(startAgainAsAdmin(m_paths));
        // Starts as true, so a callback that never ran cannot pass for a silent start.
        bool noticeAgain = true;
        RunGuard second(kRunBoundMs);
        second.step(QStringLiteral("second start: login and main window"));
        whenReady(mainWindowReady, [&] {
            // The notice would come right after the window showed.
            QTest::qWait(500);
            noticeAgain = !shownCrashNotice().isEmpty();
            second.step(QStringLiteral("second start: quitting"));
            quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!second.fired(), qPrintable(second.report()));
        QVERIFY(!noticeAgain);
        // The setting holds the bare file name without its folder, the same form that
        // reportsAfter() takes as the last one seen.
        QCOMPARE(Model_AppConfig::settings().value(QStringLiteral("crash/lastReport")).toString(),
                 reports.first());
    }
};

KX_TEST(TstCrashReportRoad)
#include "tst_crash_report_road.moc"
