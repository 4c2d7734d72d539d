// The bar of a local playback pane shows while the mouse is over a pane that plays, takes a picture
// and records what the pane plays as the user's rights allow; the page's sound button and volume
// control give the current pane its sound.
#include "kx_test.h"
#include "local_playback_fixture.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/ss_tool_button.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <kxplay.h>

class tst_local_playback_pane_bar : public QObject, protected lpbtest::PageFixture {
    Q_OBJECT
    kxtest::DeviceGrantsAll m_device;

    // Pane i gets channel 1000 + i as a drop from the page's tree does, with a minute of video.
    bool fill(int count) { return lpbtest::showFilledPage(m_page, m_store->dir.path(), count); }
    // Plays the pane as the person does: select it, then the page's play button.
    void play(int i) { QVERIFY(lpbtest::playPane(m_page.get(), i)); }
    static bool barShown(Widget_LocalPlayback_Video *pane) { return pane->controlBar()->isVisible(); }
    // The mouse goes to the middle of a widget (the real pointer of the display moves).
    static void hover(QWidget *w) { QTest::mouseMove(w, w->rect().center()); }
    static QString spriteOf(QToolButton *b) { return b->property("sprite").toString(); }

private slots:
    void init() { QVERIFY(startPageWorld()); }
    void cleanup() { endPageWorld(); }

    void barFollowsTheMouseOverAPlayingPane()
    {
        QVERIFY(fill(2));
        Widget_LocalPlayback_Video *first = m_page->pane(0);
        Widget_LocalPlayback_Video *second = m_page->pane(1);
        // A pane with files that does not play shows no bar under the mouse.
        hover(first);
        QTest::qWait(300);
        QVERIFY(!barShown(first));
        play(0);
        QVERIFY(QTest::qWaitFor([&] { return barShown(first); }, 10000));
        QVERIFY(first->recordButton()->isVisible());
        // Along the pane's bottom edge, one pixel in from each side.
        const QRect bar = first->controlBar()->geometry();
        QCOMPARE(bar.width(), first->width() - 2);
        QCOMPARE(bar.bottom(), first->height() - 3);
        // Onto the bar: the mouse is still over the pane.
        QTest::mouseMove(first->controlBar(), QPoint(5, bar.height() / 2));
        QTest::qWait(700);
        QVERIFY(barShown(first));
        // Over the stopped pane: the playing pane's bar goes, the stopped pane shows none.
        hover(second);
        QVERIFY(QTest::qWaitFor([&] { return !barShown(first); }, 10000));
        QVERIFY(!barShown(second));
        // Back, and the pane stops under the mouse: the bar goes with the playback.
        hover(first);
        QVERIFY(QTest::qWaitFor([&] { return barShown(first); }, 10000));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnStop")), Qt::LeftButton);
        QVERIFY(!first->isPlaying());
        QVERIFY(!barShown(first));
    }

    void recordButtonRecordsWhatThePanePlays()
    {
        QVERIFY(fill(2));
        play(1);
        play(0);
        Widget_LocalPlayback_Video *pane = m_page->pane(1);
        hover(pane);
        QVERIFY(QTest::qWaitFor([&] { return barShown(pane); }, 10000));
        QCOMPARE(spriteOf(pane->recordButton()), QStringLiteral("playback/Controlbar_record"));
        QSignalSpy recorded(pane, &Widget_LocalPlayback_Video::recorded);

        // The button makes its pane the current one and starts recording.
        QTest::mouseClick(pane->recordButton(), Qt::LeftButton);
        QCOMPARE(m_page->currentPane(), pane);
        QVERIFY(pane->isRecording());
        QCOMPARE(m_notices.value(m_notices.size() - 1), QStringLiteral("Recording started."));
        QCOMPARE(spriteOf(pane->recordButton()), QStringLiteral("playback/Controlbar_recording"));
        const QString file = pane->recordFile();
        QVERIFY(QFileInfo(file).isAbsolute());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 20000));

        QTest::mouseClick(pane->recordButton(), Qt::LeftButton);
        QVERIFY(!pane->isRecording());
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().at(0).toString(), file);
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(spriteOf(pane->recordButton()), QStringLiteral("playback/Controlbar_record"));

        // Stopping the pane ends a running recording first, with its file kept.
        QTest::mouseClick(pane->recordButton(), Qt::LeftButton);
        QVERIFY(pane->isRecording());
        const QString second = pane->recordFile();
        QVERIFY(second != file);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(second).size() > 0; }, 20000));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnStop")), Qt::LeftButton);
        QVERIFY(!pane->isPlaying());
        QVERIFY(!pane->isRecording());
        QCOMPARE(recorded.size(), 2);
        QVERIFY(QFileInfo(second).size() > 0);
        for (const QString &path : {file, second}) {
            QFile::remove(path);
            QFile::remove(path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
        }
    }

    void barButtonsFollowTheRights_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("record");
        QTest::newRow("both rights") << true << true;
        QTest::newRow("no record right") << true << false;
        QTest::newRow("no capture right") << false << true;
    }
    void barButtonsFollowTheRights()
    {
        QFETCH(bool, capture);
        QFETCH(bool, record);
        lpbtest::useOperatorWithout(&m_device, {}, {1001});
        KXChannelRight right;
        right.setFlag(KXChannelRight::Capture, capture);
        right.setFlag(KXChannelRight::Record, record);
        KXCurUserRight::current()->setChannelRight(1000, right);
        QVERIFY(fill(1));
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QVERIFY(!pane->recordButton()->isEnabled());
        play(0);
        hover(pane);
        QVERIFY(QTest::qWaitFor([&] { return barShown(pane); }, 10000));
        QCOMPARE(pane->captureButton()->isEnabled(), capture);
        QCOMPARE(pane->recordButton()->isEnabled(), record);
        QVERIFY(pane->zoomButton()->isEnabled());
        // Asked past the button (the menu, a key), a picture or a recording without the right is
        // refused too (once the pane shows a picture, which a loaded machine may take a while for).
        QVERIFY(QTest::qWaitFor([&] { return pane->playedTime().isValid(); }, 20000));
        const QString picture = pane->capture();
        QCOMPARE(!picture.isEmpty(), capture);
        if (!capture)
            QCOMPARE(m_notices.value(m_notices.size() - 1),
                     QStringLiteral("You do not have permission for this channel."));
        pane->toggleLocalRecord();
        QCOMPARE(pane->isRecording(), record);
        if (!record)
            QCOMPARE(m_notices.value(m_notices.size() - 1),
                     QStringLiteral("You do not have permission for this channel."));
        else
            pane->toggleLocalRecord();
    }

    void soundFollowsTheCurrentPane()
    {
        QVERIFY(fill(2));
        play(0);
        play(1);
        QToolButton *sound = m_page->button(QStringLiteral("m_pBtnSound"));
        KxVolumeWidget *volume = m_page->volumeWidget();
        QVERIFY(sound->isEnabled());
        QVERIFY(!volume->isVisible());
        QTest::mouseClick(sound, Qt::LeftButton);
        QVERIFY(volume->isVisible());
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        Widget_LocalPlayback_Video *second = m_page->pane(1);
        QVERIFY(second->isSoundOpen());
        QCOMPARE(KXPlayIsSoundOpen(second->player()), 1);
        QCOMPARE(spriteOf(sound), QStringLiteral("playback/Volume"));
        volume->slider()->setValue(60);
        QCOMPARE(KXPlayGetVolume(second->player()), 60);

        // Another pane becomes current: it takes the sound, the pane left goes quiet.
        Widget_LocalPlayback_Video *first = m_page->pane(0);
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!second->isSoundOpen());
        QCOMPARE(KXPlayIsSoundOpen(second->player()), 0);
        QVERIFY(first->isSoundOpen());
        QCOMPARE(KXPlayGetVolume(first->player()), 60);

        // Muted from the control, and off with the last playing pane.
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        QVERIFY(!first->isSoundOpen());
        QCOMPARE(spriteOf(sound), QStringLiteral("playback/Mute"));
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        QVERIFY(first->isSoundOpen());
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnStopAll")), Qt::LeftButton);
        QVERIFY(!first->isSoundOpen());
        QVERIFY(!volume->isVisible());
        QVERIFY(!volume->isSoundOn());
        QVERIFY(!sound->isEnabled());
    }

    // The bar's snapshot button is named as the other players' snapshot buttons are.
    void snapshotButtonSaysCapture()
    {
        QVERIFY(fill(1));
        QVERIFY(!textById(Text::Capture).isEmpty());
        QCOMPARE(m_page->pane(0)->captureButton()->toolTip(), textById(Text::Capture));
    }
};

KX_TEST(tst_local_playback_pane_bar)

#include "tst_local_playback_pane_bar.moc"
