#include "kx_test.h"
#include "page_fixture.h"
#include "private_pulse.h"

#include "app/language_text_table.h"
#include "device/sound_off_notice.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_volume_widget.h"

#include <QDir>
#include <QSlider>
#include <QToolButton>

using namespace pagetest;

// The live page's sound as a person hears it, through a private audio server: the volume panel's
// switch sounds the selected pane, its slider sets the loudness, and the sound follows the
// selection to another playing pane.
class TstLivePageSound : public QObject, public LivePageFixture {
    Q_OBJECT

    std::unique_ptr<kxtest::PrivatePulse> m_pulse;

    KXVideoScreen *grid() const { return m_page->grid(); }
    PreviewVideoFrame *frame(int i) const { return grid()->frames().at(i); }
    QToolButton *volumeButton() const { return m_page->findChild<QToolButton *>("m_pBtnVolume"); }
    KxVolumeWidget *panel() const { return m_page->findChild<KxVolumeWidget *>("m_volWid"); }
    // Clicks the pane as a person selects it.
    void select(int i) { QTest::mouseClick(frame(i), Qt::LeftButton, {}, frame(i)->rect().center()); }
    // Opens a tree channel with a double click, as a person does; the pane that plays it, or -1.
    int openChannel(const QString &name)
    {
        PreviewTree *tree = m_page->groupTree();
        const QModelIndex index = treetest::findRow(*tree->model(), name);
        if (!index.isValid())
            return -1;
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        int pane = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (int i = 0; i < grid()->frames().size(); ++i) {
                    LiveChannel *c = frame(i)->channel();
                    if (c && c->name() == name && frame(i)->pane()->isPlaying())
                        pane = i;
                }
                return pane >= 0;
            },
            15000);
        return pane;
    }

private slots:
    void initTestCase()
    {
        KX_REQUIRE_PULSEAUDIO();
        m_pulse = std::make_unique<kxtest::PrivatePulse>();
        QString why;
        QVERIFY2(m_pulse->start(&why), qPrintable(why));
        // The recorder's channel B hears 1 kHz, sent as AAC at 16 kHz; the camera its 500 Hz as A-law.
        m_world.replace(
            R"({"name": "B", "redBlueLight": true,)",
            R"({"name": "B", "redBlueLight": true, "audio": true, "audioCodec": "aac", "audioRate": 16000,
                            "audioTone": 1000,)");
        QVERIFY(startServices());
    }
    void init() { openPage(); }
    void cleanup() { m_page.reset(); }
    void cleanupTestCase()
    {
        stopServices();
        m_pulse.reset();
    }

    void soundOfTheSelectedPane()
    {
        const int cam = openChannel("Cam");
        QVERIFY(cam >= 0);
        const int b = openChannel("B");
        QVERIFY(b >= 0 && b != cam);
        select(cam);
        // Nothing is heard until the panel's switch is turned on.
        QCOMPARE(m_pulse->heardTone(), 0.0);
        QTest::mouseClick(volumeButton(), Qt::LeftButton);
        QVERIFY(panel()->isVisible());
        QTest::mouseClick(panel()->soundButton(), Qt::LeftButton);
        QVERIFY(panel()->isSoundOn());
        QVERIFY(m_pulse->waitForTone(500));

        // The slider at its bottom is silence; raised again, the pane is heard again.
        QSlider *slider = panel()->slider();
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(slider->value(), slider->minimum());
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));
        QTest::keyClick(slider, Qt::Key_End);
        QVERIFY(m_pulse->waitForTone(500));

        // Selecting the other playing pane moves the sound there.
        select(b);
        QVERIFY(m_pulse->waitForTone(1000));
        QVERIFY(!frame(cam)->pane()->isSoundOn());

        // The switch turns it off.
        if (!panel()->isVisible())
            QTest::mouseClick(volumeButton(), Qt::LeftButton);
        QTest::mouseClick(panel()->soundButton(), Qt::LeftButton);
        QVERIFY(!panel()->isSoundOn());
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));
    }

    // On a machine without an audio server the pane plays its video, and turning its sound on says
    // once that sound is off; turning it on again says nothing more.
    void withoutAudioServerSoundIsOffOnce()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/kx-no-server");
        kxplay::AudioOutput::forgetAvailability();
        soundoff::forget();
        const int cam = openChannel("Cam");
        QVERIFY(cam >= 0);
        select(cam);
        QTest::mouseClick(volumeButton(), Qt::LeftButton);
        QVERIFY(panel()->isVisible());
        QTest::mouseClick(panel()->soundButton(), Qt::LeftButton);
        QCOMPARE(lastNotice(), textById(Text::NoSoundOutputIsAvailableOn));
        Model_MsgHelper::instance()->popup()->close();
        QTest::mouseClick(panel()->soundButton(), Qt::LeftButton);
        QTest::mouseClick(panel()->soundButton(), Qt::LeftButton);
        QVERIFY(panel()->isSoundOn());
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        QVERIFY(!popup || !popup->isVisible());
        QVERIFY(waitForMovingVideo(frame(cam)));
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(m_pulse->socket()));
        kxplay::AudioOutput::forgetAvailability();
    }

    // docs/live-page-volume.png: the page with the volume panel open over a playing pane.
    void screenshot()
    {
        const QString folder = screenshotFolder();
        if (folder.isEmpty())
            QSKIP("KX_LIVE_SHOTS names no folder");
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        openPage();
        const int cam = openChannel("Cam");
        QVERIFY(cam >= 0);
        QVERIFY(openChannel("B") >= 0);
        select(cam);
        QVERIFY(waitForMovingVideo(frame(cam)));
        QTest::mouseClick(volumeButton(), Qt::LeftButton);
        QTest::mouseClick(panel()->soundButton(), Qt::LeftButton);
        QVERIFY(panel()->isVisible());
        QVERIFY(m_page->window()->grab().save(QDir(folder).filePath("live-page-volume.png")));
    }
};

KX_TEST(TstLivePageSound)
#include "tst_live_page_sound.moc"
