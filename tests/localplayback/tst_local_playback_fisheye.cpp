// The fisheye window of the local playback page: a playing pane handed over goes on in the window
// with the same channel and files from where it stood, plays dewarped in the chosen combination (also
// after a stop and a new start), and leaving gives the grid back with the pane playing on.
#include "kx_test.h"
#include "local_playback_fixture.h"
#include "local_playback_steps.h"
#include "window_pixels.h"

#include "app/model_app_config.h"
#include "localplayback/local_playback_fisheye.h"
#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/ss_tool_button.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QToolButton>

class tst_local_playback_fisheye : public QObject {
    Q_OBJECT
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_LocalPlayback> m_page;
    Model_MsgHelper m_helper;

    static bool playsOn(Widget_LocalPlayback_Video *pane) { return lpbsteps::playsOn(pane); }

private slots:
    void init()
    {
        Widget_LocalPlayback::noticeHook() = [](const QString &) {};
        Model_AppConfig::instance().fisheyeEnabled = true;
        QVERIFY(lpbtest::startRecorderWorld(m_store, m_world));
        QVERIFY(
            lpbtest::recordFile(m_store->dir.path(), 1000, QDateTime(QDate::currentDate(), QTime(0, 5)), 60));
        QVERIFY(lpbtest::showPage(m_page));
        QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000));
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
        m_store.reset();
        Model_AppConfig::instance().fisheyeEnabled = false;
        Widget_LocalPlayback::noticeHook() = nullptr;
    }

    void handOverPlaysDewarpedAndBack()
    {
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QToolButton *open = m_page->button(QStringLiteral("m_pBtnFisheye"));
        QVERIFY(open->isVisible());
        // A pane that does not play is not handed over.
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!open->isEnabled());
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QVERIFY(playsOn(pane));
        QVERIFY(open->isEnabled());
        const QDateTime handed = pane->playedTime();
        QTest::mouseClick(open, Qt::LeftButton);

        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        Widget_LocalPlayback_Video *big = window->pane();
        QVERIFY(m_page->fisheyeShown());
        QVERIFY(!pane->isPlaying());
        QCOMPARE(big->channelId(), quint64(1000));
        QCOMPARE(big->fileList(), pane->fileList());
        QVERIFY(playsOn(big));
        QVERIFY(qAbs(big->playedTime().secsTo(handed)) <= 5);
        QCOMPARE(window->timeLine()->spans(0).size(), 1);

        // A combination chosen in the selector dewarps the picture, and again after a stop and a start.
        KXFisheyeModeWidget *modes = window->modeWidget();
        modes->mountingButtons().at(1)->click();
        modes->wallButtons().at(2)->click();
        const int mode = window->fisheyeMode();
        QVERIFY(mode != 0);
        QCOMPARE(big->fisheyeMode(), mode);
        QTest::mouseClick(window->button("stopBtn"), Qt::LeftButton);
        QVERIFY(!big->isPlaying());
        QSignalSpy dewarped(big, &Widget_LocalPlayback_Video::fisheyeFrameShown);
        QTest::mouseClick(window->button("playBtn"), Qt::LeftButton);
        QVERIFY(dewarped.wait(20000));
        QCOMPARE(big->fisheyeMode(), mode);
        QVERIFY(big->fisheyeMouse());
        QVERIFY(playsOn(big));
        // Faster, then play: back to normal speed.
        QTest::mouseClick(window->button("fastBtn"), Qt::LeftButton);
        QTest::mouseClick(window->button("fastBtn"), Qt::LeftButton);
        QCOMPARE(window->speedSprite(), QStringLiteral("playback/faster_4"));
        QTest::mouseClick(window->button("playBtn"), Qt::LeftButton);
        QCOMPARE(big->speedMode(), int(KXPLAY_MODE_NORMAL));
        QCOMPARE(window->speedSprite(), QStringLiteral("playback/faster_nor"));
        const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
        if (!folder.isEmpty()) {
            QTest::qWait(1000);
            QVERIFY(kxtest::windowPixels(m_page.get())
                        .save(folder + QStringLiteral("/local-playback-fisheye.png"), "PNG"));
        }

        // Leaving: the grid returns, the selector is back on its first combination, the pane plays on.
        QTest::mouseClick(window->button("fisheyeBtn"), Qt::LeftButton);
        QVERIFY(!m_page->fisheyeShown());
        QVERIFY(!big->isPlaying());
        QCOMPARE(window->fisheyeMode(), 0);
        QVERIFY(playsOn(pane));
    }
};

KX_TEST(tst_local_playback_fisheye)

#include "tst_local_playback_fisheye.moc"
