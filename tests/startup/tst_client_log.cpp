// The real client's log as a person's run leaves it: information, warnings and errors, without the
// developers' debug lines, which QT_LOGGING_RULES can still bring back.
#include "kx_test.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

class TstClientLog : public QObject {
    Q_OBJECT

    static QString clientProgram()
    {
        return qEnvironmentVariable("KX_BUILD_DIR", QCoreApplication::applicationDirPath() + "/../..") +
               QStringLiteral("/stage/kxclient");
    }

private slots:
    void debugLinesOnlyWhenAskedFor_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("debugLines");
        QTest::newRow("a person's run") << QString() << false;
        QTest::newRow("a developer asks for them") << QStringLiteral("*.debug=true") << true;
    }
    void debugLinesOnlyWhenAskedFor()
    {
        QFETCH(QString, rules);
        QFETCH(bool, debugLines);
        const QString program = clientProgram();
        if (!QFileInfo(program).isExecutable())
            QSKIP("the client program is not built");
        // A first start in a home of its own, which waits in the first-start wizard.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        // Its temporary files too: the killed client's single-instance socket goes with the home.
        env.insert(QStringLiteral("TMPDIR"), home.path());
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}: %{message}"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!rules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        QProcess client;
        client.setProcessEnvironment(env);
        client.setStandardOutputFile(QProcess::nullDevice());
        client.start(program, QStringList());
        QVERIFY(client.waitForStarted(10000));
        QByteArray said;
        auto saidSoFar = [&](const char *text) {
            said += client.readAllStandardError();
            return said.contains(text) || client.state() != QProcess::Running;
        };
        QVERIFY(QTest::qWaitFor([&] { return saidSoFar("display adapter:"); }, 60000));
        // Then it opens its new database, which writes a debug line; a person's log is read for a few
        // seconds more.
        const bool opened =
            QTest::qWaitFor([&] { return saidSoFar("open data"); }, debugLines ? 60000 : 5000);
        client.kill();
        client.waitForFinished(10000);
        said += client.readAllStandardError();
        QVERIFY2(said.contains("info: display adapter:"), said.constData());
        QStringList debug;
        for (const QByteArray &line : said.split('\n'))
            if (line.startsWith("debug:"))
                debug << QString::fromUtf8(line);
        QCOMPARE(opened, debugLines);
        QVERIFY2(debug.isEmpty() != debugLines, qPrintable(debug.join('\n')));
    }
};

KX_TEST(TstClientLog)
#include "tst_client_log.moc"
