/*
 * Starts the kx_app_probe program as a child process that crashes on purpose, so the test itself
 * survives, and then examines what the crash left in a temporary HOME. One test expects a single
 * well-formed report, the other none.
 */
#include "kx_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

class TstCrashMiniDumper : public QObject {
    Q_OBJECT

    // Runs the probe with its own HOME, so the report folder is $HOME/kx_app_probe.
    static QProcess *runProbe(const QString &home, const QString &mode)
    {
        // The caller owns the process. After 15 seconds it is returned even if still running, so
        // tests check for NotRunning first.
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationDirPath() + "/kx_app_probe", {mode});
        p->waitForFinished(15000);
        return p;
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QCoreApplication::applicationDirPath() + "/kx_app_probe"))
            QSKIP("the probe program is not built");
    }

    void crashWritesAReportAndFails()
    {
        QTemporaryDir home;
        // The file name has whole seconds only: a crash at 5.7 s is stamped 5, before a start at
        // 5.6 s. The one-second margin absorbs that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        std::unique_ptr<QProcess> p(runProbe(home.path(), "crash"));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QVERIFY(p->state() == QProcess::NotRunning);
        // Death by signal and a handler that exits with a nonzero code both count as failure.
        QVERIFY2(p->exitStatus() == QProcess::CrashExit || p->exitCode() != 0,
                 "a crash must not exit with 0");

        const QDir folder(home.path() + "/kx_app_probe");
        const QStringList reports = folder.entryList({"*.dmp"}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        const QRegularExpression name("^kx_app_probe_(\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2})\\.dmp$");
        const auto match = name.match(reports.first());
        QVERIFY2(match.hasMatch(), qPrintable(reports.first()));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy_MM_dd_hh_mm_ss");
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(match.captured(1)));  // local time

        QFile report(folder.filePath(reports.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        QVERIFY(text.contains("program: kx_app_probe 9.8.7"));
        QVERIFY(text.contains("signal: 11 SIGSEGV"));
        QVERIFY(text.contains("time: " + stamp.toString("yyyy-MM-dd hh:mm:ss")));
        // Without the heading, section gives an empty string and the line count below fails.
        const QString stack = text.section("stack of the crashing thread:\n", 1);
        QVERIFY2(stack.count('\n') >= 3, qPrintable(text));
        QVERIFY2(stack.contains("kx_app_probe"), qPrintable(stack));
    }

    void disabledReportsWriteNothing()
    {
        QTemporaryDir home;
        std::unique_ptr<QProcess> p(runProbe(home.path(), "crash-disabled"));
        QVERIFY(p->state() == QProcess::NotRunning);
        QVERIFY(p->exitStatus() == QProcess::CrashExit || p->exitCode() != 0);
        // A report folder that was never created also gives an empty list.
        QVERIFY(QDir(home.path() + "/kx_app_probe").entryList({"*.dmp"}, QDir::Files).isEmpty());
    }
};

KX_TEST(TstCrashMiniDumper)
#include "tst_crash_mini_dumper.moc"
