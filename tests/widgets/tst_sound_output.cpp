#include "kx_test.h"

#include "widgets/sound_output.h"

#include <QAudioDeviceInfo>

#include <QMutex>
#include <QStringList>

namespace soundtest {

QStringList &messages()
{
    static QStringList list;
    return list;
}

QMutex &messageLock()
{
    static QMutex lock;
    return lock;
}

void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker hold(&messageLock());
    messages() << text;
}

}  // namespace soundtest

// The alarm sounds on a machine without a sound output: the output is asked for once, not at every
// alarm, so a run does not fill the log with the audio back end's connection errors.
class TstSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        soundoutput::reset();
        soundoutput::probe() = [] {
            return !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
        };
    }

    void manyAlarmsWithoutOutputAskOnce()
    {
        int asked = 0;
        soundoutput::probe() = [&asked] {
            ++asked;
            return false;
        };
        for (int i = 0; i < 60; ++i)
            soundoutput::play(QStringLiteral("/nonexistent/Alarm.WAV"));
        QCOMPARE(asked, 1);
        QVERIFY(!soundoutput::available());
    }

    // With the machine's real audio back end: sixty alarm sounds log at most what one probe logs.
    void theRealBackEndLogsAtMostOnce()
    {
        soundtest::messages().clear();
        const QtMessageHandler previous = qInstallMessageHandler(soundtest::collect);
        for (int i = 0; i < 60; ++i)
            soundoutput::play(kxtest::sourceDir() + QStringLiteral("/no-such-sound.wav"));
        QTest::qWait(200);
        qInstallMessageHandler(previous);
        QStringList audio;
        for (const QString &line : qAsConst(soundtest::messages()))
            if (line.contains(QLatin1String("Pulse"), Qt::CaseInsensitive) ||
                line.contains(QLatin1String("pa_context")) || line.contains(QLatin1String("QSoundEffect")))
                audio << line;
        if (soundoutput::available())
            QSKIP("this machine has a sound output");
        QVERIFY2(audio.size() <= 2, qPrintable(audio.join('\n')));
    }
};

KX_TEST(TstSoundOutput)
#include "tst_sound_output.moc"
