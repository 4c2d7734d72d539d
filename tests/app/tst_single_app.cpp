#include "kx_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <signal.h>
#include <unistd.h>

namespace {

// Starts a copy of the probe program under the given folder and name, in the environment given (this
// process's by default); the copy's file name and the data and settings folders of its environment are
// the single-instance key, so each test uses names of its own.
std::unique_ptr<QProcess> startProbe(
    const QString &folder, const QString &name,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QDir().mkpath(folder);
    const QString exe = folder + "/" + name;
    if (!QFile::exists(exe))
        QFile::copy(QCoreApplication::applicationDirPath() + "/kx_app_probe", exe);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->start(exe, {"single"});
    return process;
}

// The socket name that copy of the probe takes in that environment, for the user uid.
QString endpointOf(const QString &exe, const QProcessEnvironment &env, uint uid)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe, {"name", QString::number(uid)});
    if (!p.waitForFinished(90000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput().trimmed());
}

// A probe is a program of its own that connects to the display: on a busy machine (tests side by
// side, builds) its start alone can take many seconds, so the bounds below only guard against a
// probe that hangs.
constexpr int kProbeBoundMs = 90000;

bool waitForLine(QProcess &p, const QByteArray &line, QByteArray *all = nullptr)
{
    QByteArray seen;
    const bool found = QTest::qWaitFor(
        [&] {
            p.waitForReadyRead(50);
            seen += p.readAllStandardOutput();
            return seen.split('\n').contains(line) || p.state() == QProcess::NotRunning;
        },
        kProbeBoundMs);
    seen += p.readAllStandardOutput();
    if (all)
        *all = seen;
    return found && seen.split('\n').contains(line);
}

void stop(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

}  // namespace

class TstSingleApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_name = QStringLiteral("probe%1").arg(QCoreApplication::applicationPid());
    QStringList m_endpoints;

    // Killed probes leave their endpoints behind: the ones of this copy in this environment go at
    // the end.
    void forgetAtEnd(const QString &exe,
                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        m_endpoints << endpointOf(exe, env, ::getuid());
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QCoreApplication::applicationDirPath() + "/kx_app_probe"))
            QSKIP("the probe program is not built");
    }

    // Nothing of the test stays in the temporary folder.
    void cleanupTestCase()
    {
        for (const QString &endpoint : qAsConst(m_endpoints))
            if (!endpoint.isEmpty())
                QLocalServer::removeServer(endpoint);
    }

    void secondStartEndsAndRaisesTheFirst()
    {
        auto first = startProbe(m_dir.path() + "/a", m_name + "x");
        forgetAtEnd(m_dir.path() + "/a/" + m_name + "x");
        QByteArray out;
        QVERIFY(waitForLine(*first, "listening", &out));
        const QByteArray expect = out.split('\n').first();
        QVERIFY(expect.startsWith("expect "));

        // Same file name in another folder: excluded.
        auto second = startProbe(m_dir.path() + "/b", m_name + "x");
        QVERIFY(second->waitForFinished(kProbeBoundMs));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardOutput().trimmed(), QByteArray("running"));

        // The running instance centred and restored its window.
        QByteArray raised;
        QVERIFY(waitForLine(*first, "moved " + expect.mid(7), &raised));
        stop(*first);
    }

    void otherNamesRunSideBySide()
    {
        auto one = startProbe(m_dir.path() + "/c", m_name + "y");
        auto other = startProbe(m_dir.path() + "/c", m_name + "z");
        forgetAtEnd(m_dir.path() + "/c/" + m_name + "y");
        forgetAtEnd(m_dir.path() + "/c/" + m_name + "z");
        QVERIFY(waitForLine(*one, "listening"));
        QVERIFY(waitForLine(*other, "listening"));
        stop(*one);
        stop(*other);
    }

    // A client with data and settings folders of its own (a test run's HOME beside a person's client,
    // two test runs side by side) is another instance and runs; the same folders are one instance.
    void otherFoldersRunSideBySide_data()
    {
        QTest::addColumn<bool>("otherHome");
        QTest::addColumn<bool>("otherSettings");
        QTest::addColumn<QByteArray>("secondSays");
        QTest::newRow("the same folders") << false << false << QByteArray("running");
        QTest::newRow("another data folder") << true << false << QByteArray("listening");
        QTest::newRow("another settings folder") << false << true << QByteArray("listening");
    }
    void otherFoldersRunSideBySide()
    {
        QFETCH(bool, otherHome);
        QFETCH(bool, otherSettings);
        QFETCH(QByteArray, secondSays);
        const QString folder = m_dir.path() + "/g";
        const QString exe = folder + "/" + m_name + "u";
        auto first = startProbe(folder, m_name + "u");
        forgetAtEnd(exe);
        QVERIFY(waitForLine(*first, "listening"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir other;
        if (otherHome)
            env.insert(QStringLiteral("HOME"), other.path());
        if (otherSettings)
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), other.filePath(QStringLiteral(".config")));
        auto second = startProbe(folder, m_name + "u", env);
        forgetAtEnd(exe, env);
        QVERIFY(waitForLine(*second, secondSays));
        stop(*second);
        stop(*first);
    }

    // Another user of the machine running the client has an endpoint of its own: ours still starts
    // (a shared endpoint made the second user's client end at once).
    void anotherUsersInstanceDoesNotStopOurs()
    {
        const QString exe = m_dir.path() + "/f/" + m_name + "v";
        QDir().mkpath(m_dir.path() + "/f");
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/kx_app_probe", exe));
        const QString otherName = endpointOf(exe, QProcessEnvironment::systemEnvironment(), ::getuid() + 1);
        QVERIFY(!otherName.isEmpty());
        QLocalServer otherUser;
        QLocalServer::removeServer(otherName);
        QVERIFY(otherUser.listen(otherName));
        auto ours = startProbe(m_dir.path() + "/f", m_name + "v");
        forgetAtEnd(exe);
        QVERIFY(waitForLine(*ours, "listening"));
        stop(*ours);
    }

    void staleEndpointOfACrashedInstanceIsTakenOver()
    {
        auto crashed = startProbe(m_dir.path() + "/d", m_name + "w");
        forgetAtEnd(m_dir.path() + "/d/" + m_name + "w");
        QVERIFY(waitForLine(*crashed, "listening"));
        ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
        crashed->waitForFinished(5000);
        auto next = startProbe(m_dir.path() + "/d", m_name + "w");
        QVERIFY(waitForLine(*next, "listening"));
        // And it is reachable: a later start is excluded.
        auto later = startProbe(m_dir.path() + "/e", m_name + "w");
        QVERIFY(later->waitForFinished(kProbeBoundMs));
        QCOMPARE(later->readAllStandardOutput().trimmed(), QByteArray("running"));
        stop(*next);
    }
};

KX_TEST(TstSingleApp)
#include "tst_single_app.moc"
