/*
 * Runs a Node.js script as a separate process against the simulated camera and judges it from two
 * sides: the STEP lines the script prints and the journal the simulator keeps. The setup step
 * leaves the node executable and the module path in two members, which the session test passes on
 * to the script. While the script runs, the test polls its output and raises motion alarms. The
 * lines are parsed only after the process has ended.
 */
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

// The simulated camera driven by an ONVIF client written by others (the npm package "onvif"). The
// package comes from the npm registry into the build folder once (npm_onvif_setup.sh, the test's
// own setup step); the test's traffic to the camera stays on 127.0.0.1. Only a registry out of
// reach skips the test, and says so loudly.
class TstOnvifNpmClient : public QObject {
    Q_OBJECT
private:
    QString m_node;
    QString m_module;

private slots:
    void initTestCase()
    {
        // The setup script gets this folder and m_module is built from it, so both must use the
        // same value.
        const QString build = qEnvironmentVariable("KX_BUILD_DIR", QDir::currentPath());
        QProcess setup;
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(QStringLiteral("bash"),
                    {kxtest::sourceDir() + QStringLiteral("/tests/onvif/npm_onvif_setup.sh"), build});
        QVERIFY(setup.waitForStarted(10000));
        QVERIFY2(setup.waitForFinished(200000), "the npm package's installation did not end");
        const QByteArray said = setup.readAll();
        // Exit code 2 alone leads to the skip, which from initTestCase covers the whole class; any
        // other non-zero code fails below.
        if (setup.exitCode() == 2) {
            const QByteArray loud =
                "\n********************************************************************\n"
                "THE NPM REGISTRY CANNOT BE REACHED: the third-party ONVIF client test is "
                "NOT RUN\n********************************************************************\n";
            qWarning("%s%s", loud.constData(), said.right(1500).constData());
            QSKIP("the npm registry cannot be reached: the third-party ONVIF client test is not run");
        }
        QVERIFY2(setup.exitCode() == 0, said.right(3000).constData());
        m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
        m_module = build + QStringLiteral("/npm-onvif/node_modules/onvif");
        QVERIFY(!m_node.isEmpty());
    }

    void independentClientSession()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onviftest::onvifWorld(), &error), qPrintable(error));
        // Emptied so that the PTZ operations checked at the end come from this session.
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
                // Output may arrive in pieces, so it is gathered and the marker is searched in the
                // whole of it. Once seen, the marker stays found and the toggling continues until
                // the process ends.
                out += p.readAllStandardOutput();
                if (out.contains("WAITING-FOR-EVENT") && toggle.elapsed() > 1000) {
                    // Starts from false, so the first alarm raised switches motion on.
                    motion = !motion;
                    WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, motion);
                    toggle.restart();
                }
                return p.state() == QProcess::NotRunning;
            },
            90000));
        // Picks up what arrived between the last read in the loop and the end of the process.
        out += p.readAllStandardOutput();
        const QByteArray errors = p.readAllStandardError();
        QVERIFY2(p.exitCode() == 0 && out.contains("DONE"), (out + errors).constData());
        // A step that was never printed reads as a null value here, so its comparison fails
        // instead of crashing.
        QMap<QByteArray, QJsonValue> steps;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("STEP ")) {
                const QByteArray rest = line.mid(5);
                const int space = rest.indexOf(' ');
                // QJsonDocument takes an object or array at the top level, so the value is wrapped
                // in brackets and taken out again: STEP device "SIM-PTZ" gives the key device and
                // parses ["SIM-PTZ"].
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
        // Checks from the camera's side that each operation arrived; order and repeats don't
        // matter.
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
