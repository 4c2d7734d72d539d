#include "kx_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <signal.h>
#include <unistd.h>

namespace {

// Starts a copy of the probe program under the given folder and name; the copy's file name is the
// single-instance key, so each test uses names of its own.
std::unique_ptr<QProcess> startProbe(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    const QString exe = folder + "/" + name;
    if (!QFile::exists(exe))
        QFile::copy(QCoreApplication::applicationDirPath() + "/kx_app_probe", exe);
    auto process = std::make_unique<QProcess>();
    process->start(exe, {"single"});
    return process;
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

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QCoreApplication::applicationDirPath() + "/kx_app_probe"))
            QSKIP("the probe program is not built");
    }

    // Killed probes leave their endpoints behind; nothing of the test stays in the temporary folder.
    void cleanupTestCase()
    {
        for (const char *suffix : {"w", "x", "y", "z"})
            QLocalServer::removeServer(
                QStringLiteral("%1%2-%3").arg(m_name, QLatin1String(suffix)).arg(::getuid()));
    }

    void secondStartEndsAndRaisesTheFirst()
    {
        auto first = startProbe(m_dir.path() + "/a", m_name + "x");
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
        QVERIFY(waitForLine(*one, "listening"));
        QVERIFY(waitForLine(*other, "listening"));
        stop(*one);
        stop(*other);
    }

    // Another user of the machine running the client has an endpoint of its own: ours still starts
    // (a shared endpoint made the second user's client end at once).
    void anotherUsersInstanceDoesNotStopOurs()
    {
        QLocalServer otherUser;
        const QString otherName = QStringLiteral("%1v-%2").arg(m_name).arg(::getuid() + 1);
        QLocalServer::removeServer(otherName);
        QVERIFY(otherUser.listen(otherName));
        auto ours = startProbe(m_dir.path() + "/f", m_name + "v");
        QVERIFY(waitForLine(*ours, "listening"));
        stop(*ours);
        QLocalServer::removeServer(QStringLiteral("%1v-%2").arg(m_name).arg(::getuid()));
    }

    void staleEndpointOfACrashedInstanceIsTakenOver()
    {
        auto crashed = startProbe(m_dir.path() + "/d", m_name + "w");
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
