/*
 * Checks which signals the volume widget sends for slider moves and button clicks, what a silent
 * switch-off leaves behind, and which pictures its button wears. Every test starts from a new
 * widget, which is muted with the slider at 25. The order of signals matters, so soundSignals
 * writes both kinds into one list; two separate spies could not show which came first.
 */
#include "kx_test.h"

#include "widgets/kx_volume_widget.h"
#include "widgets/ss_tool_button.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>

class TstVolumeWidget : public QObject {
    Q_OBJECT

private slots:
    // Steps: "slider N" or "click"; expected: the signals in emission order.
    void soundSignals_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("slider unmutes, then sets volume")
            << QStringList{"slider 40"} << QStringList{"sound:1", "volume:40"};
        // Moving to 40 turns the sound on and then sends the volume; moving to 0 sends only
        // sound:0. No volume:0 follows, so a listener still has 40 as the last volume.
        QTest::newRow("slider to 0 mutes without volume")
            << QStringList{"slider 40", "slider 0"} << QStringList{"sound:1", "volume:40", "sound:0"};
        QTest::newRow("further moves only set volume")
            << QStringList{"slider 40", "slider 70", "slider 5"}
            << QStringList{"sound:1", "volume:40", "volume:70", "volume:5"};
        QTest::newRow("two clicks never set volume")
            << QStringList{"click", "click"} << QStringList{"sound:1", "sound:0"};
        // The slider starts at 25, so this is a real move to 0, but the widget is already muted
        // and has nothing to announce.
        QTest::newRow("zero while muted says nothing") << QStringList{"slider 0"} << QStringList{};
    }
    void soundSignals()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        KxVolumeWidget w;
        QStringList seen;
        connect(&w, &KxVolumeWidget::SoundControlReq, &w,
                [&](bool on) { seen << QStringLiteral("sound:%1").arg(on ? 1 : 0); });
        connect(&w, &KxVolumeWidget::setVolumeReq, &w,
                [&](int v) { seen << QStringLiteral("volume:%1").arg(v); });
        for (const QString &step : steps) {
            // A step is a word and perhaps a number: "slider 40" splits at the space, and its
            // second part becomes the new value.
            if (step == QLatin1String("click"))
                w.soundButton()->click();
            else
                w.slider()->setValue(step.section(' ', 1).toInt());
        }
        QCOMPARE(seen, expected);
        // The label has to follow the slider even when no signal is sent, as in the "slider 0"
        // row.
        if (!steps.isEmpty() && steps.last().startsWith("slider"))
            QCOMPARE(w.valueLabel()->text(), steps.last().section(' ', 1));
    }

    void startsMutedAtTwentyFive()
    {
        KxVolumeWidget w;
        QVERIFY(!w.isSoundOn());
        QCOMPARE(w.slider()->value(), 25);
        QCOMPARE(w.slider()->maximum(), 100);
        QCOMPARE(w.valueLabel()->text(), QStringLiteral("25"));
        QCOMPARE(w.objectName(), QStringLiteral("KxVolumeWidget"));
    }

    void soundButtonOffIsSilent()
    {
        KxVolumeWidget w;
        w.slider()->setValue(80);
        QVERIFY(w.isSoundOn());
        // The spies are attached after the move to 80, since that move sends signals of its own
        // and would spoil the zero counts.
        QSignalSpy sound(&w, &KxVolumeWidget::SoundControlReq);
        QSignalSpy volume(&w, &KxVolumeWidget::setVolumeReq);
        w.setSoundButtonOff();
        QVERIFY(!w.isSoundOn());
        // By the usual slider rule a move to 25 would unmute and send volume:25, so the reset has
        // to go round it. The slider and label fall back to 25 while volume() still remembers 80.
        QCOMPARE(w.slider()->value(), 25);
        QCOMPARE(w.valueLabel()->text(), QStringLiteral("25"));
        QCOMPARE(w.volume(), 80);
        QCOMPARE(sound.count(), 0);
        QCOMPARE(volume.count(), 0);
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("playback");
        QTest::newRow("plain icons") << false;
        QTest::newRow("playback sprites") << true;
    }
    void pictures()
    {
        QFETCH(bool, playback);
        KxVolumeWidget w;
        w.setPlaybackStyle(playback);
        SSToolButton *b = w.soundButton();
        if (playback) {
            QVERIFY(b->icon().isNull());
            QVERIFY(b->styleSheet().contains(QStringLiteral("playback/Controlbar_mute")));
            b->click();
            QVERIFY(b->styleSheet().contains(QStringLiteral("playback/Controlbar_volume")));
        } else {
            QCOMPARE(b->styleSheet(), QStringLiteral("border-style: flat;"));
            QVERIFY(!b->icon().isNull());
            // The cache key identifies an icon's content, so a different key after the click shows
            // that the picture was exchanged, without comparing pixels.
            const qint64 muted = b->icon().cacheKey();
            b->click();
            QVERIFY(b->icon().cacheKey() != muted);
        }
    }
};

KX_TEST(TstVolumeWidget)
#include "tst_volume_widget.moc"
