#include "kx_test.h"

#include "tree/dev_msg_distributor.h"
#include "widgets/sound_output.h"

#include <QFileInfo>
#include <QRegularExpression>

// The alarm sound of the program itself (the shipped Alarm.WAV through the player's sound output)
// on a machine without an audio server: it starts and stops without a crash, and the log says why nothing
// is heard.
class TstAlarmSound : public QObject {
    Q_OBJECT

private slots:
    void noAudioDeviceStartsAndStopsQuietly()
    {
        const QString wav = qEnvironmentVariable("KX_BUILD_DIR") + QStringLiteral("/stage/Alarm.WAV");
        QVERIFY2(QFileInfo(wav).size() > 0, qPrintable(wav));
        soundoutput::reset();
        soundoutput::probe() = [] { return false; };
        QTest::ignoreMessage(QtInfoMsg, "alarm sound: no audio output device, alarm sounds are off");
        AlarmSoundOutput *output = DevMsgDistributor::defaultSoundOutput();
        QVERIFY(!output->hasAudioOutput());
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("not played: .*Alarm\\.WAV$")));
        output->play(0, wav);
        QVERIFY(!output->hasSound(0));
        output->releaseAll();
        QVERIFY(!output->hasSound(0));
    }
};

KX_TEST(TstAlarmSound)
#include "tst_alarm_sound.moc"
