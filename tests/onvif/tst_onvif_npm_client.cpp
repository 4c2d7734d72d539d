#include "kx_test.h"
#include "onvif_world.h"

#include "onvif_servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using kxsim::WorldControl;

// The simulated camera driven by an ONVIF client written by others (the npm package "onvif"). Tests
// talk to this machine only: the package is fetched from the registry into the build folder only
// when KX_NPM_FETCH=1 asks for it; without it there, or without node, the test is skipped.
class TstOnvifNpmClient : public QObject {
    Q_OBJECT
private:
    QString m_node;
    QString m_module;

    // The package in the build folder, installed there once when asked; empty with the reason when
    // it is not there.
    QString install(QString *why)
    {
        const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
        m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (npm.isEmpty() || m_node.isEmpty()) {
            *why = QStringLiteral("node or npm is not installed");
            return QString();
        }
        const QString build = qEnvironmentVariable("KX_BUILD_DIR", QDir::currentPath());
        const QString prefix = build + QStringLiteral("/npm-onvif");
        const QString module = prefix + QStringLiteral("/node_modules/onvif");
        if (QFile::exists(module + QStringLiteral("/package.json")))
            return module;
        if (qEnvironmentVariable("KX_NPM_FETCH") != QLatin1String("1")) {
            *why = QStringLiteral("the npm package \"onvif\" is not in %1 (KX_NPM_FETCH=1 fetches it)")
                       .arg(prefix);
            return QString();
        }
        QDir().mkpath(prefix);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(npm, {"install", "--prefix", prefix, "--no-audit", "--no-fund", "--no-save",
                      "--fetch-timeout=20000", "--fetch-retries=1", "onvif@0.8"});
        if (!p.waitForStarted(10000) || !p.waitForFinished(180000) || p.exitCode() != 0 ||
            !QFile::exists(module + QStringLiteral("/package.json"))) {
            p.kill();
            *why = QStringLiteral("the npm package could not be installed: ") +
                   QString::fromUtf8(p.readAll().right(300));
            return QString();
        }
        return module;
    }

private slots:
    void initTestCase()
    {
        QString why;
        m_module = install(&why);
        if (m_module.isEmpty())
            QSKIP(qPrintable(why));
    }

    void independentClientSession()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onviftest::onvifWorld(), &error), qPrintable(error));
        WorldControl::instance().clearJournal();
        kxsim::OnvifServers servers;
        QVERIFY2(servers.start(&error), qPrintable(error));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ONVIF_MODULE"), m_module);
        env.insert(QStringLiteral("CAM_PORT"), QString::number(servers.servicePort("cam")));
        p.setProcessEnvironment(env);
        p.start(m_node, {kxtest::sourceDir() + QStringLiteral("/tests/onvif/npm_onvif_session.js")});
        QVERIFY(p.waitForStarted(10000));
        QByteArray out;
        bool motion = false;
        QElapsedTimer toggle;
        toggle.start();
        // Motion goes on and off every second once the client listens, until it got an event.
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += p.readAllStandardOutput();
                if (out.contains("WAITING-FOR-EVENT") && toggle.elapsed() > 1000) {
                    motion = !motion;
                    WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, motion);
                    toggle.restart();
                }
                return p.state() == QProcess::NotRunning;
            },
            90000));
        out += p.readAllStandardOutput();
        const QByteArray errors = p.readAllStandardError();
        QVERIFY2(p.exitCode() == 0 && out.contains("DONE"), (out + errors).constData());
        QMap<QByteArray, QJsonValue> steps;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("STEP ")) {
                const QByteArray rest = line.mid(5);
                const int space = rest.indexOf(' ');
                steps[rest.left(space)] =
                    QJsonDocument::fromJson("[" + rest.mid(space + 1) + "]").array().at(0);
            }
        QCOMPARE(steps["connect"].toObject().value("profiles").toInt(), 2);
        QCOMPARE(steps["connect"].toObject().value("source").toString(), QStringLiteral("ch0_main"));
        QCOMPARE(steps["device"].toString(), QStringLiteral("SIM-PTZ"));
        QCOMPARE(steps["stream"].toString(),
                 QStringLiteral("rtsp://127.0.0.1:%1/ch0/main").arg(servers.rtspPort("cam")));
        QCOMPARE(steps["snapshot"].toObject().value("status").toInt(), 200);
        QVERIFY(steps["snapshot"].toObject().value("jpeg").toBool());
        QCOMPARE(steps["nodes"].toArray().size(), 1);
        // Absolute to (0.5, -0.25, 0.5), then 0.25 further right.
        QCOMPARE(steps["status"].toObject().value("x").toVariant().toDouble(), 0.75);
        QCOMPARE(steps["status"].toObject().value("y").toVariant().toDouble(), -0.25);
        // The preset was set there; after going home, calling it goes back.
        QCOMPARE(steps["preset"].toObject().value("x").toVariant().toDouble(), 0.75);
        QVERIFY(steps["event"].toString().contains(QLatin1String("CellMotionDetector/Motion")));
        QStringList operations;
        for (const kxsim::JournalEntry &e : WorldControl::instance().journal("ptz"))
            operations << e.detail.value("operation").toString();
        for (const char *op : {"AbsoluteMove", "RelativeMove", "ContinuousMove", "Stop", "SetPreset",
                               "GotoHomePosition", "GotoPreset", "RemovePreset"})
            QVERIFY2(operations.contains(QLatin1String(op)), op);
        servers.stop();
    }
};

KX_TEST(TstOnvifNpmClient)
#include "tst_onvif_npm_client.moc"
