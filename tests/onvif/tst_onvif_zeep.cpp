#include "kx_test.h"
#include "onvif_world.h"

#include "onvif_servers.h"

#include <QProcess>
#include <QTemporaryDir>

using kxsim::WorldControl;

// Every service of both simulated cameras through an ONVIF client written by others (python's
// zeep, Debian's python3-zeep) with strict schema checking: each answer in the schema's order and
// namespaces (tests/onvif/zeep/onvif_zeep_check.py). Traffic stays on 127.0.0.1.
class TstOnvifZeep : public QObject {
    Q_OBJECT
private slots:
    void everyServiceStrictlyValid_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::newRow("H.264 with PTZ") << "cam";
        QTest::newRow("H.265 without PTZ") << "cam2";
    }
    void everyServiceStrictlyValid()
    {
        QFETCH(QString, camera);
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onviftest::onvifWorld(), &error), qPrintable(error));
        // A microphone on the camera's channel: its profiles and streams carry sound, so both media
        // services describe it.
        WorldControl::instance().modifyDevice(camera, [](kxsim::Device &d) {
            d.channels[0].audio = true;
            d.channels[0].audioCodec =
                d.id == QLatin1String("cam") ? kxmedia::Codec::G711A : kxmedia::Codec::Aac;
            d.channels[0].audioRate = d.id == QLatin1String("cam") ? 8000 : 16000;
        });
        kxsim::OnvifServers servers;
        QVERIFY2(servers.start(&error), qPrintable(error));
        QTemporaryDir work;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's own interpreter, which has python3-zeep (scripts/deps.sh).
        p.start(QStringLiteral("/usr/bin/python3"),
                {kxtest::sourceDir() + QStringLiteral("/tests/onvif/zeep/onvif_zeep_check.py"),
                 QString::number(servers.servicePort(camera)), work.path()});
        QVERIFY(p.waitForStarted(10000));
        QByteArray out;
        const bool ended = QTest::qWaitFor(
            [&] {
                out += p.readAll();
                return p.state() == QProcess::NotRunning;
            },
            180000);
        out += p.readAll();
        if (!ended)
            p.kill();
        QByteArray failures;
        for (const QByteArray &line : out.split('\n'))
            if (!line.startsWith("PASS "))
                failures += line + '\n';
        QVERIFY2(ended && p.exitCode() == 0, failures.right(6000).constData());
        // Every call passed, and there were calls of every service.
        for (const char *service : {"device", "media", "media2", "imaging", "events"})
            QVERIFY2(out.contains(QByteArray("PASS ") + service + ' '), service);
        QCOMPARE(out.contains("PASS ptz "), camera == QLatin1String("cam"));
        servers.stop();
    }
};

KX_TEST(TstOnvifZeep)
#include "tst_onvif_zeep.moc"
