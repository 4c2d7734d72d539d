#pragma once

// A PulseAudio server of the test's own, never the machine's: its runtime, state and
// configuration live in a temporary folder; it has a null sink ("kxsink", the default output)
// whose monitor the test records, and a sine source ("kxsine", the default input) at a frequency
// the test chooses. While it runs, this process's audio clients reach it (PULSE_SERVER); the
// player is told to ask again whether an audio server answers. Works as root (CI) too.
//
// Needs the target's include path to reach platform/kxsdk/play (audio_output.h) and libpulse.

#include "audio_codec.h"
#include "audio_output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pulse/simple.h>

#include <memory>
#include <vector>

// In a test function: fails (or, where allowed, skips) when pulseaudio is not installed.
#define KX_REQUIRE_PULSEAUDIO()                                                                        \
    do {                                                                                               \
        if (!kxtest::PrivatePulse::installed()) {                                                      \
            if (kxtest::PrivatePulse::mayGoWithout())                                                  \
                QSKIP("pulseaudio is not installed; KX_SOUND_TESTS_OPTIONAL lets the sound tests go"); \
            QFAIL(                                                                                     \
                "pulseaudio is not installed (scripts/deps.sh installs it; KX_SOUND_TESTS_OPTIONAL=1 " \
                "skips the sound tests on a developer's machine without it)");                         \
        }                                                                                              \
    } while (false)

namespace kxtest {

class PrivatePulse {
public:
    explicit PrivatePulse(int sineHz = 700) : m_sineHz(sineHz) {}
    ~PrivatePulse() { stop(); }
    PrivatePulse(const PrivatePulse &) = delete;
    PrivatePulse &operator=(const PrivatePulse &) = delete;

    static bool installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
    }
    // Whether a sound test may be skipped for want of pulseaudio: only on a developer's machine
    // that says so (KX_SOUND_TESTS_OPTIONAL set), never in CI. scripts/deps.sh installs it, so a
    // missing server is a broken set-up, and a test that skipped would let a broken sound path pass.
    static bool mayGoWithout()
    {
        return qEnvironmentVariableIsSet("KX_SOUND_TESTS_OPTIONAL") &&
               qEnvironmentVariable("CI") != QLatin1String("true");
    }

    // Starts the server and waits until it answers; false (with the server's words) otherwise.
    bool start(QString *why = nullptr)
    {
        if (!m_dir.isValid()) {
            if (why)
                *why = QStringLiteral("no temporary folder");
            return false;
        }
        const QString root = m_dir.path();
        m_socket = root + QStringLiteral("/native");
        QFile config(root + QStringLiteral("/server.pa"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(
            QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                           "load-module module-null-sink sink_name=kxsink rate=16000 channels=1\n"
                           "load-module module-sine-source source_name=kxsine frequency=%2 rate=16000\n"
                           "set-default-sink kxsink\n"
                           "set-default-source kxsine\n")
                .arg(m_socket)
                .arg(m_sineHz)
                .toUtf8());
        config.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_server = std::make_unique<QProcess>();
        m_server->setProcessEnvironment(env);
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        // -n: none of the machine's configuration; the server stays while this test runs.
        m_server->start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
                         QStringLiteral("--log-level=error"), QStringLiteral("-F"), config.fileName()});
        if (!m_server->waitForStarted(10000)) {
            if (why)
                *why = QStringLiteral("pulseaudio did not start");
            return false;
        }
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(m_socket));
        const bool up = QTest::qWaitFor(
            [&] {
                if (m_server->state() != QProcess::Running)
                    return true;
                return probe();
            },
            20000);
        if (!up || m_server->state() != QProcess::Running) {
            if (why)
                *why = QStringLiteral("pulseaudio did not answer: ") +
                       QString::fromLocal8Bit(m_server->readAll());
            stop();
            return false;
        }
        kxplay::AudioOutput::forgetAvailability();
        return true;
    }

    void stop()
    {
        if (!m_server)
            return;
        qunsetenv("PULSE_SERVER");
        m_server->terminate();
        if (!m_server->waitForFinished(10000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
        m_server.reset();
        kxplay::AudioOutput::forgetAvailability();
    }

    // What the null sink played over the next `ms` milliseconds, mono 16-bit at `rate`.
    std::vector<int16_t> record(int ms, int rate = 16000) const
    {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.channels = 1;
        spec.rate = uint32_t(rate);
        int error = 0;
        pa_simple *s = pa_simple_new(nullptr, "kxtest", PA_STREAM_RECORD, "kxsink.monitor", "monitor", &spec,
                                     nullptr, nullptr, &error);
        std::vector<int16_t> samples;
        if (!s)
            return samples;
        samples.resize(size_t(rate) * size_t(ms) / 1000);
        if (pa_simple_read(s, samples.data(), samples.size() * sizeof(int16_t), &error) < 0)
            samples.clear();
        pa_simple_free(s);
        return samples;
    }

    // The tone heard on the sink over `ms` (0: silence or nothing heard).
    double heardTone(int ms = 600) const
    {
        const std::vector<int16_t> s = record(ms);
        return kxmedia::toneFrequency(s.data(), s.size(), 16000);
    }

    // Waits until the sink plays a tone within 3 % of `hz`.
    bool waitForTone(double hz, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor(
            [&] {
                const double h = heardTone();
                if (qEnvironmentVariableIsSet("KX_TONE_DEBUG"))
                    qDebug() << "heard" << h;
                return std::abs(h - hz) < hz * 0.03;
            },
            timeoutMs);
    }

    int sineHz() const { return m_sineHz; }
    // The server's socket (PULSE_SERVER is "unix:" and this while it runs).
    QString socket() const { return m_socket; }

private:
    bool probe() const
    {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.channels = 1;
        spec.rate = 8000;
        int error = 0;
        pa_simple *s = pa_simple_new(nullptr, "kxtest", PA_STREAM_PLAYBACK, nullptr, "probe", &spec, nullptr,
                                     nullptr, &error);
        if (s)
            pa_simple_free(s);
        return s != nullptr;
    }

    int m_sineHz;
    QTemporaryDir m_dir;
    QString m_socket;
    std::unique_ptr<QProcess> m_server;
};

}  // namespace kxtest
