// Process-level services: the face folder removal stays inside the data folder; the autostart entry.
#include "kx_test.h"

#include "shell/shell_services.h"

#include "private_pulse.h"
#include "widgets/sound_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Checks two file-system services and the sound output against real temporary folders and a
// private audio server. The folder test builds a small tree and compares the return value with
// what is left on disk; the autostart test redirects the configuration folder and reads the
// written entry back. The sound test generates a tone, plays it and listens for it, then repeats
// the call with no server reachable. Environment variables steer the last two, so they are set
// before the calls that depend on them.
class TstShellServices : public QObject {
    Q_OBJECT

private slots:
    void faceFolderRemovedOnlyInsideDataFolder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("removed");
        QTest::newRow("inside") << "data/faces" << true;
        QTest::newRow("nested inside") << "data/cache/faces" << true;
        QTest::newRow("the data folder itself") << "data" << false;
        QTest::newRow("beside it") << "other" << false;
        // The text begins with the data folder but resolves to its sibling, so comparing
        // unresolved paths would wrongly accept it.
        QTest::newRow("leaving through ..") << "data/../other" << false;
        // Begins with the same letters as the data folder without lying in it; a plain prefix
        // comparison would accept it.
        QTest::newRow("similar prefix") << "data2/faces" << false;
    }
    void faceFolderRemovedOnlyInsideDataFolder()
    {
        QFETCH(QString, relative);
        QFETCH(bool, removed);
        QTemporaryDir root;
        for (const char *folder : {"data/faces", "data/cache/faces", "other", "data2/faces"}) {
            QVERIFY(QDir(root.path()).mkpath(folder));
            // A file in the folder makes sure that removal copes with folders that are not empty.
            QFile f(root.filePath(QString::fromLatin1(folder) + "/picture.jpg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString target = root.filePath(relative);
        QCOMPARE(kxshell::removeFaceFolder(target, root.filePath("data")), removed);
        QCOMPARE(QDir(target).exists(), !removed);
        QVERIFY(QDir(root.filePath("data")).exists());
    }

    void autostartEntryQuotesThePath()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // A space, double quotes and a dollar sign: the space needs the surrounding quotes, the
        // other two a backslash inside them.
        const QString program = QStringLiteral("/opt/my \"client\"/bin/kx$client");
        QVERIFY(kxshell::setAutostart("kxclient", program, true));
        QFile entry(config.filePath("autostart/kxclient.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.contains("Exec=\"/opt/my \\\"client\\\"/bin/kx\\$client\""));
        QVERIFY(kxshell::setAutostart("kxclient", program, false));
        // exists looks the name up on disk again, so the file still being open here does not
        // matter.
        QVERIFY(!entry.exists());
        // Switching off what is already off counts as success.
        QVERIFY(kxshell::setAutostart("kxclient", program, false));
    }

    // The start-up points the client's sound (the alarm sounds) at the player's output: with an
    // audio server a sound file is heard there; without one there is no output and nothing plays.
    void alarmSoundsGoThroughThePlayersOutput()
    {
        KX_REQUIRE_PULSEAUDIO();
        kxtest::PrivatePulse pulse;
        QString why;
        QVERIFY2(pulse.start(&why), qPrintable(why));
        kxshell::deviceLibrariesInitialised();
        QVERIFY(soundoutput::available());
        // Three seconds at 8000 samples a second: 24000 samples, 48000 bytes.
        std::vector<int16_t> samples(8000 * 3);
        kxmedia::toneSamples(1125, 8000, 0, samples.size(), samples.data());
        QTemporaryDir dir;
        QFile f(dir.filePath("alarm.wav"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes the bytes as they lie in memory, which matches the WAV byte order on a
        // little-endian machine.
        auto put32 = [&](uint32_t v) { f.write(reinterpret_cast<const char *>(&v), 4); };
        auto put16 = [&](uint16_t v) { f.write(reinterpret_cast<const char *>(&v), 2); };
        f.write("RIFF");
        // The size counts what follows this field: 36 further header bytes plus 48000 of samples,
        // 48036.
        put32(uint32_t(36 + samples.size() * 2));
        f.write("WAVEfmt ");
        put32(16);
        put16(1);
        put16(1);
        put32(8000);
        // Bytes per second: 8000 samples of 2 bytes, one channel.
        put32(16000);
        put16(2);
        put16(16);
        f.write("data");
        put32(uint32_t(samples.size() * 2));
        f.write(reinterpret_cast<const char *>(samples.data()), qint64(samples.size() * 2));
        // Closing flushes the buffered samples before the player opens the file by name.
        f.close();
        soundoutput::play(f.fileName());
        QVERIFY(pulse.waitForTone(1125));

        pulse.stop();
        qputenv("PULSE_SERVER", "unix:/nonexistent/kx-no-server");
        // The earlier positive answer must be dropped after the server changes, or available could
        // repeat it. The same pair of calls follows the restoring of the environment below.
        kxplay::AudioOutput::forgetAvailability();
        soundoutput::reset();
        QVERIFY(!soundoutput::available());
        soundoutput::play(f.fileName());  // nothing, quietly
        qunsetenv("PULSE_SERVER");
        kxplay::AudioOutput::forgetAvailability();
        soundoutput::reset();
    }
};

KX_TEST(TstShellServices)
#include "tst_shell_services.moc"
