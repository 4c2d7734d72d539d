// The fuzzing script's call forms (tools/fuzz/run.sh, run by CI as "run.sh all <seconds>"): the
// target and the seconds in either order, and a clear refusal of anything else. The compiler the
// script calls is a stand-in that makes each "fuzzer" a script noting how it was run, so no target
// is built or fuzzed here.
#include "kx_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes an executable script.
bool writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The stand-in compiler: the file after -o becomes a "fuzzer" that notes its name and arguments.
const QByteArray kFakeCompiler = R"(#!/bin/bash
out=""
while [ $# -gt 0 ]; do
    if [ "$1" = -o ]; then out="$2"; shift; fi
    shift
done
[ -n "$out" ] || exit 1
printf '#!/bin/bash\necho "$(basename "$0") $*" >>"$FAKE_FUZZ_LOG"\n' >"$out"
chmod +x "$out"
)";

}  // namespace

class TstFuzzScript : public QObject {
    Q_OBJECT

private slots:
    void callForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // "fuzzer seconds" per run, in the order run; empty when nothing may run.
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("name then seconds")
            << QStringList{"messages", "7"} << 0 << QStringList{"fuzz_device_messages 7"};
        QTest::newRow("seconds then name")
            << QStringList{"7", "messages"} << 0 << QStringList{"fuzz_device_messages 7"};
        QTest::newRow("other target, seconds first")
            << QStringList{"7", "hik"} << 0 << QStringList{"fuzz_hik_records 7"};
        QTest::newRow("other target, seconds last")
            << QStringList{"dh", "7"} << 0 << QStringList{"fuzz_dh_records 7"};
        QTest::newRow("seconds only") << QStringList{"7"} << 0 << QStringList{"fuzz_device_messages 7"};
        QTest::newRow("nothing") << QStringList{} << 0 << QStringList{"fuzz_device_messages 90"};
        QTest::newRow("unknown target") << QStringList{"bogus", "7"} << 2 << QStringList{};
        QTest::newRow("a name that is a number's neighbour") << QStringList{"7s"} << 2 << QStringList{};
        QTest::newRow("seconds twice") << QStringList{"7", "8"} << 2 << QStringList{};
        QTest::newRow("two targets") << QStringList{"messages", "hik"} << 2 << QStringList{};
        QTest::newRow("no time") << QStringList{"messages", "0"} << 2 << QStringList{};
    }
    void callForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, runs);
        QCOMPARE(run(arguments), exitCode);
        QCOMPARE(m_runs, runs);
    }

    // CI's call: every fuzz_*.cpp of tools/fuzz is run once, each for the seconds given.
    void ciRunsEveryTargetForTheSecondsGiven()
    {
        QCOMPARE(run({"all", "3"}), 0);
        const QStringList sources = QDir(kxtest::sourceDir() + QStringLiteral("/tools/fuzz"))
                                        .entryList({QStringLiteral("fuzz_*.cpp")}, QDir::Files, QDir::Name);
        QVERIFY(!sources.isEmpty());
        QCOMPARE(m_runs.size(), sources.size());
        QStringList ran;
        for (const QString &line : qAsConst(m_runs)) {
            QCOMPARE(line.section(QLatin1Char(' '), 1), QStringLiteral("3"));
            ran << line.section(QLatin1Char(' '), 0, 0) + QStringLiteral(".cpp");
        }
        ran.sort();
        QCOMPARE(ran, sources);
    }

private:
    // Runs the script with the stand-in compiler; m_runs holds "fuzzer seconds" per fuzzer run.
    int run(const QStringList &arguments)
    {
        m_runs.clear();
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString log = dir.filePath(QStringLiteral("runs.log"));
        if (!QDir().mkpath(bin) || !writeScript(bin + QStringLiteral("/clang++-14"), kFakeCompiler))
            return -1;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("FUZZ_OUT"), dir.filePath(QStringLiteral("out")));
        env.insert(QStringLiteral("FAKE_FUZZ_LOG"), log);
        QProcess script;
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     QStringList{kxtest::sourceDir() + QStringLiteral("/tools/fuzz/run.sh")} + arguments);
        if (!script.waitForFinished(100000)) {
            script.kill();
            script.waitForFinished();
            return -1;
        }
        const QByteArray output = script.readAll();
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                // "<fuzzer> -max_total_time=<s> ..."
                const QList<QByteArray> words = line.split(' ');
                QByteArray seconds;
                for (const QByteArray &word : words) {
                    if (word.startsWith("-max_total_time="))
                        seconds = word.mid(int(qstrlen("-max_total_time=")));
                }
                m_runs << QString::fromLatin1(words.value(0) + ' ' + seconds);
            }
        }
        if (script.exitCode() != 0 && script.exitCode() != 2)
            qWarning().noquote() << output.right(2000);
        // A refusal says what was wrong.
        if (script.exitCode() == 2 && !output.contains("fuzz run: "))
            return -2;
        return script.exitCode();
    }

    QStringList m_runs;
};

KX_TEST(TstFuzzScript)
#include "tst_fuzz_script.moc"
