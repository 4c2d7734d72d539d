// The fisheye window of the local playback page: a playing pane handed over goes on in the window
// with the same channel and files from where it stood, plays dewarped in the chosen combination (also
// after a stop and a new start), and leaving gives the grid back with the pane playing on. The
// window's own buttons give the pane sound, record what it plays with the page's notices, and walk
// the faster and slower ladders that start again after their last step.
#include "kx_test.h"
#include "edition_guard.h"
#include "local_playback_fixture.h"
#include "local_playback_steps.h"
#include "window_pixels.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "localplayback/local_playback_fisheye.h"
#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/ss_tool_button.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

class tst_local_playback_fisheye : public QObject {
    Q_OBJECT
    // The edition of the installation, taken by its company name: one that offers the fisheye window.
    std::unique_ptr<kxtest::EditionGuard> m_edition;
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_LocalPlayback> m_page;
    Model_MsgHelper m_helper;
    QStringList m_notices;

    static bool playsOn(Widget_LocalPlayback_Video *pane) { return lpbsteps::playsOn(pane); }
    // The sprite a button shows, as its name under the skin's pictures.
    static bool shows(SSToolButton *b, const char *sprite)
    {
        return b->spritePath() == pngResourcePath(QString::fromLatin1(sprite));
    }

    // Plays pane 0 and hands it to the fisheye window as the person does; the window's pane.
    Widget_LocalPlayback_Video *handOver()
    {
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        if (!playsOn(pane))
            return nullptr;
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnFisheye")), Qt::LeftButton);
        Widget_LocalPlayback_Video *big = m_page->fisheyeWindow()->pane();
        return m_page->fisheyeShown() && playsOn(big) ? big : nullptr;
    }

private slots:
    void init()
    {
        m_notices.clear();
        Widget_LocalPlayback::noticeHook() = [this](const QString &text) { m_notices << text; };
        m_edition = std::make_unique<kxtest::EditionGuard>();
        m_edition->applyBrand(QStringLiteral("Halvery"));
        QVERIFY(Model_AppConfig::instance().fisheyeEnabled);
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
        m_edition.reset();
        Widget_LocalPlayback::noticeHook() = nullptr;
    }

    // The window's pane plays the channel's files as the page's pane did, and stops as it would when
    // the channel's device logs out.
    void windowPaneStopsOnItsDeviceLogout()
    {
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(40, 60));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QVERIFY(pane->isPlaying());
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnFisheye")), Qt::LeftButton);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        Widget_LocalPlayback_Video *big = window->pane();
        QVERIFY(big->isPlaying());
        QCOMPARE(window->timeLine()->spans(0).size(), 1);
        DeviceIteminfo *device = m_world->devices.front().get();
        emit device->DevLogout(device->ID + 100, -1);
        QVERIFY(big->isPlaying());
        emit device->DevLogout(device->ID, -1);
        QVERIFY(!big->isPlaying());
        QCOMPARE(big->timeLabel()->text(), QString());
        // Nothing is left to play: the window's time line shows no bars for it.
        QVERIFY(window->timeLine()->spans(0).isEmpty());
        QVERIFY(shows(window->button("playBtn"), "playback/Play"));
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
        // Handed over well inside the recording, so that a pane that started its files again would
        // not reach that moment while it is watched below.
        const QDateTime inside(QDate::currentDate(), QTime(0, 5, 30));
        emit m_page->timeLine()->seekRequest(0, inside);
        QVERIFY(QTest::qWaitFor([&] { return pane->playedTime() >= inside.addSecs(-1); }, 20000));
        const QDateTime handed = pane->playedTime();
        QTest::mouseClick(open, Qt::LeftButton);

        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        Widget_LocalPlayback_Video *big = window->pane();
        QVERIFY(m_page->fisheyeShown());
        QVERIFY(!pane->isPlaying());
        // The window shows alone: the page's tree, calendar, bar and time line rest.
        QWidget *left = m_page->findChild<QWidget *>(QStringLiteral("m_pLayoutLeft"));
        QVERIFY(left && !left->isVisible());
        QVERIFY(!m_page->timeLine()->isVisible());
        QCOMPARE(big->channelId(), quint64(1000));
        QCOMPARE(big->fileList(), pane->fileList());
        QVERIFY(playsOn(big));
        // The window's picture moves on the screen.
        QVERIFY(lpbsteps::movesOnScreen(big));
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
        QVERIFY(left->isVisible() && m_page->timeLine()->isVisible());
        QCOMPARE(window->fisheyeMode(), 0);
        // The pane plays again from the moment it was handed over, not from its first file's start.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QDateTime at = pane->playedTime();
                         return at >= handed.addSecs(-2) && at <= handed.addSecs(8);
                     },
                     15000),
                 qPrintable(pane->playedTime().toString()));
        QVERIFY(playsOn(pane));
    }

    // After a stop in the window a click on its time line starts nothing: the pane stays stopped and
    // the play button keeps offering play, which plays the files again in fisheye mouse mode.
    void timeLineAfterStopMovesNothing()
    {
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        SSToolButton *play = window->button("playBtn");
        QTest::mouseClick(window->button("stopBtn"), Qt::LeftButton);
        QVERIFY(!big->isPlaying());
        // A stop keeps the bars: play starts the files again.
        QCOMPARE(window->timeLine()->spans(0).size(), 1);
        emit window->timeLine()->seekRequest(window->windowIndex(),
                                             QDateTime(QDate::currentDate(), QTime(0, 5, 40)));
        QCoreApplication::processEvents();
        QVERIFY(!big->isPlaying());
        QVERIFY(shows(play, "playback/Play"));
        QCOMPARE(play->toolTip(), textById(Text::Play));
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(playsOn(big));
        QVERIFY(big->fisheyeMouse());
        QVERIFY(shows(play, "playback/Pause"));
    }

    // A pane of an earlier day handed over before it showed its first picture (no played time yet):
    // the window's time line shows that day with the pane's bars.
    void earlierDayHandedOverBeforeItsFirstPicture()
    {
        const QDate earlier = QDate::currentDate().addDays(-3);
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1001, QDateTime(earlier, QTime(0, 5)), 60));
        m_page->calendar()->setSelectedDate(earlier);
        QVERIFY(lpbtest::dropChannel(m_page.get(), 1, 1001));
        Widget_LocalPlayback_Video *pane = m_page->pane(1);
        QCOMPARE(pane->fileList()->size(), 1);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        window->takeOverPane(pane, QDateTime());
        QCOMPARE(window->timeLine()->day(), earlier);
        const QList<Widget_LocalPlayback_TimeCtrl::Span> bars = window->timeLine()->spans(1);
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first().first, QDateTime(earlier, QTime(0, 5)));
        window->stopPlayback();
    }

    // Leaving the page while the window plays stops the window's pane: its recording ends, its
    // buttons show the stopped look, and the window waits with its bars for a new play.
    void leavingThePageStopsTheWindow()
    {
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        QTest::mouseClick(window->button("recordBtn"), Qt::LeftButton);
        QVERIFY(big->isRecording());
        QTest::mouseClick(window->button("soundBtn"), Qt::LeftButton);
        m_page->pageHidden();
        QVERIFY(!big->isPlaying());
        QVERIFY(!big->isRecording());
        QVERIFY(!big->isSoundOpen());
        QVERIFY(shows(window->button("playBtn"), "playback/Play"));
        QVERIFY(shows(window->button("recordBtn"), "playback/Record"));
        QVERIFY(shows(window->button("soundBtn"), "playback/Mute"));
        QCOMPARE(window->timeLine()->spans(0).size(), 1);
        QVERIFY(m_page->fisheyeShown());
        QTest::mouseClick(window->button("playBtn"), Qt::LeftButton);
        QVERIFY(playsOn(big));
    }

    // The kinds of first frames the player reports (1 normal, 2 fisheye), in order, and how often the
    // fisheye window's pane tells that its picture turned into fisheye frames. Before any report the
    // pane counts its picture as normal. A grid pane never tells.
    void frameKindTurns_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("turns");
        QTest::newRow("fisheye first") << QList<int>{2} << 1;
        QTest::newRow("normal, then fisheye") << QList<int>{1, 2} << 1;
        QTest::newRow("fisheye again") << QList<int>{2, 2, 2} << 1;
        QTest::newRow("back and forth") << QList<int>{2, 1, 2} << 2;
        QTest::newRow("normal only") << QList<int>{1, 1} << 0;
    }
    void frameKindTurns()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(int, turns);
        Widget_LocalPlayback_Fisheye window(Model_AppConfig::instance(), nullptr);
        Widget_LocalPlayback_Video grid(0, nullptr);
        QSignalSpy told(window.pane(), &Widget_LocalPlayback_Video::fisheyeFrameShown);
        QSignalSpy gridTold(&grid, &Widget_LocalPlayback_Video::fisheyeFrameShown);
        for (int kind : kinds) {
            QVERIFY(QMetaObject::invokeMethod(window.pane(), "frameKindShown", Q_ARG(int, kind)));
            QVERIFY(QMetaObject::invokeMethod(&grid, "frameKindShown", Q_ARG(int, kind)));
        }
        QCOMPARE(told.size(), turns);
        QCOMPARE(gridTold.size(), 0);
    }

    // The bar of the window: spacers around the unused download and clip places, the play controls,
    // then the fisheye, sound, capture and record buttons; pause, zoom, download and clip never show.
    void controlBarLayout()
    {
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        auto *bar = window->findChild<QFrame *>(QStringLiteral("m_pControlBar"));
        QVERIFY(bar && bar->layout());
        QStringList items;
        for (int i = 0; i < bar->layout()->count(); ++i) {
            QWidget *w = bar->layout()->itemAt(i)->widget();
            items << (w ? w->objectName() : QStringLiteral("|"));
        }
        const QStringList expected = {"|",
                                      "downloadBtn",
                                      "clipVideoBtn",
                                      "|",
                                      "slowBtn",
                                      "playBtn",
                                      "pauseBtn",
                                      "stopBtn",
                                      "fastBtn",
                                      "single_stepBtn",
                                      "m_pBtnPlayControl",
                                      "|",
                                      "fisheyeBtn",
                                      "soundBtn",
                                      "captureBtn",
                                      "recordBtn",
                                      "zoomBtn",
                                      "Speed",
                                      "|"};
        QCOMPARE(items, expected);
        QVERIFY(handOver());
        for (const char *hidden : {"pauseBtn", "zoomBtn", "downloadBtn", "clipVideoBtn"}) {
            auto *b = bar->findChild<QWidget *>(QString::fromLatin1(hidden));
            QVERIFY2(b && !b->isVisible(), hidden);
        }
        QVERIFY(window->button("playBtn")->isVisible());
    }

    // A started recording is told as a success, in the notice's success look.
    void recordingStartShowsAsASuccess()
    {
        Widget_LocalPlayback::noticeHook() = nullptr;
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        QTest::mouseClick(m_page->fisheyeWindow()->button("recordBtn"), Qt::LeftButton);
        QVERIFY(big->isRecording());
        Model_MsgHelper *helper = Model_MsgHelper::instance();
        QVERIFY(helper && helper->popup());
        QCOMPARE(helper->popup()->noticeKind(), NoticeKind::Success);
        QCOMPARE(helper->popup()->contentText(), textById(Text::RecordingStarted));
        const QString file = big->recordFile();
        QTest::mouseClick(m_page->fisheyeWindow()->button("recordBtn"), Qt::LeftButton);
        QFile::remove(file);
        QFile::remove(file.left(file.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
    }

    // The window's buttons name what they do; its pane is titled with the window number of the pane
    // handed over (pane 3 here, window index 2), and keeps that number as its index.
    void buttonsAndTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Text::Id>("tip");
        QTest::newRow("leave") << "fisheyeBtn" << Text::Back;
        QTest::newRow("play") << "playBtn" << Text::Pause;
        QTest::newRow("stop") << "stopBtn" << Text::Stop_269;
        QTest::newRow("slower") << "slowBtn" << Text::Slow;
        QTest::newRow("faster") << "fastBtn" << Text::FastForward;
        QTest::newRow("single frame") << "single_stepBtn" << Text::SingleFrame;
        QTest::newRow("capture") << "captureBtn" << Text::Capture;
        QTest::newRow("record") << "recordBtn" << Text::Record;
        QTest::newRow("sound") << "soundBtn" << Text::Sound_256;
    }
    void buttonsAndTitle()
    {
        QFETCH(QString, name);
        QFETCH(Text::Id, tip);
        QVERIFY(
            lpbtest::recordFile(m_store->dir.path(), 1002, QDateTime(QDate::currentDate(), QTime(0, 5)), 60));
        QVERIFY(lpbtest::dropChannel(m_page.get(), 2, 1002));
        Widget_LocalPlayback_Video *pane = m_page->pane(2);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
        QVERIFY(playsOn(pane));
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnFisheye")), Qt::LeftButton);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        QVERIFY(m_page->fisheyeShown());
        QVERIFY(playsOn(window->pane()));
        QCOMPARE(window->pane()->windowIndex(), 2);
        QCOMPARE(window->pane()->title(), QStringLiteral("%1 3").arg(textById(Text::Window)));
        auto *title = window->pane()->findChild<QLabel *>(QStringLiteral("window"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), window->pane()->title());
        SSToolButton *button = window->button(qPrintable(name));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->toolTip(), textById(tip));
    }

    void soundRecordingAndSteps()
    {
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();

        // Sound on and off, the button showing which.
        SSToolButton *sound = window->button("soundBtn");
        QVERIFY(sound && sound->isVisible() && sound->isEnabled());
        QCOMPARE(sound->toolTip(), textById(Text::Sound_256));
        QVERIFY(shows(sound, "playback/Mute"));
        QTest::mouseClick(sound, Qt::LeftButton);
        QVERIFY(big->isSoundOpen());
        QVERIFY(shows(sound, "playback/Volume"));
        QTest::mouseClick(sound, Qt::LeftButton);
        QVERIFY(!big->isSoundOpen());
        QVERIFY(shows(sound, "playback/Mute"));

        // Recording what the window plays, with the page's notices and the file's path.
        SSToolButton *record = window->button("recordBtn");
        QVERIFY(record && record->isVisible() && record->isEnabled());
        QVERIFY(shows(record, "playback/Record"));
        QSignalSpy recorded(big, &Widget_LocalPlayback_Video::recorded);
        QTest::mouseClick(record, Qt::LeftButton);
        QVERIFY(big->isRecording());
        QCOMPARE(m_notices.value(m_notices.size() - 1), textById(Text::RecordingStarted));
        QVERIFY(shows(record, "playback/Recording"));
        const QString file = big->recordFile();
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 20000));
        // The stop button ends the recording first, its file kept.
        QTest::mouseClick(window->button("stopBtn"), Qt::LeftButton);
        QVERIFY(!big->isRecording());
        QCOMPARE(recorded.size(), 1);
        QVERIFY(shows(record, "playback/Record"));
        QVERIFY(QFileInfo(file).size() > 0);
        QFile::remove(file);
        QFile::remove(file.left(file.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));

        // Faster walks 2x, 4x, 8x, 16x and starts again at 2x; slower 1/2 .. 1/16 and again 1/2.
        QTest::mouseClick(window->button("playBtn"), Qt::LeftButton);
        QVERIFY(playsOn(big));
        for (const char *sprite : {"faster_2", "faster_4", "faster_8", "faster_16", "faster_2"}) {
            QTest::mouseClick(window->button("fastBtn"), Qt::LeftButton);
            QCOMPARE(window->speedSprite(), QStringLiteral("playback/") + QLatin1String(sprite));
        }
        for (const char *sprite : {"slower_2", "slower_4", "slower_8", "slower_16", "slower_2"}) {
            QTest::mouseClick(window->button("slowBtn"), Qt::LeftButton);
            QCOMPARE(window->speedSprite(), QStringLiteral("playback/") + QLatin1String(sprite));
        }
        QCOMPARE(big->speedMode(), int(KXPLAY_MODE_SLOW2));
        // After a single frame the next step starts again at the first level.
        QTest::mouseClick(window->button("single_stepBtn"), Qt::LeftButton);
        QCOMPARE(window->speedSprite(), QStringLiteral("playback/Single"));
        QTest::mouseClick(window->button("fastBtn"), Qt::LeftButton);
        QCOMPARE(window->speedSprite(), QStringLiteral("playback/faster_2"));
        QTest::mouseClick(window->button("playBtn"), Qt::LeftButton);
        QCOMPARE(big->speedMode(), int(KXPLAY_MODE_NORMAL));
        QCOMPARE(window->speedSprite(), QStringLiteral("playback/faster_nor"));
    }
    // The pane tells the window once when its picture turns from normal into fisheye frames (not at
    // every fisheye frame after a seek), and the window then sends its stored combination again.
    void fisheyeFramesTurnOnce()
    {
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        KXFisheyeModeWidget *modes = window->modeWidget();
        modes->mountingButtons().at(1)->click();
        modes->wallButtons().at(2)->click();
        const int mode = window->fisheyeMode();
        QVERIFY(mode != 0);
        QSignalSpy turned(big, &Widget_LocalPlayback_Video::fisheyeFrameShown);
        QTest::mouseClick(window->button("stopBtn"), Qt::LeftButton);
        QTest::mouseClick(window->button("playBtn"), Qt::LeftButton);
        QVERIFY(turned.wait(20000));
        QCOMPARE(turned.size(), 1);
        // Each seek brings a first fisheye frame again: the kind did not change, nothing is told.
        for (int second : {40, 20}) {
            const QDateTime to(QDate::currentDate(), QTime(0, 5, second));
            emit window->timeLine()->seekRequest(window->windowIndex(), to);
            QVERIFY(QTest::qWaitFor([&] { return qAbs(big->playedTime().secsTo(to)) <= 3; }, 20000));
            QCoreApplication::processEvents();
        }
        QCOMPARE(turned.size(), 1);
    }

    void frameTurnSendsTheStoredMode_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a combination chosen") << true;
        QTest::newRow("no combination chosen") << false;
    }
    void frameTurnSendsTheStoredMode()
    {
        QFETCH(bool, chosen);
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        if (chosen) {
            window->modeWidget()->mountingButtons().at(1)->click();
            window->modeWidget()->wallButtons().at(2)->click();
        }
        const int stored = window->fisheyeMode();
        QCOMPARE(stored != 0, chosen);
        // The pane's combination was lost behind the window's back; the turn to fisheye frames mends it
        // when a combination was chosen, and leaves the pane alone when none was.
        const int other = stored + 1;
        big->setFisheyeMode(other);
        emit big->fisheyeFrameShown();
        QCOMPARE(big->fisheyeMode(), chosen ? stored : other);
    }

    // A pause the player refuses leaves the play button showing that the pane plays.
    void refusedPauseKeepsThePlayLook()
    {
        Widget_LocalPlayback_Video *big = handOver();
        QVERIFY(big);
        Widget_LocalPlayback_Fisheye *window = m_page->fisheyeWindow();
        SSToolButton *play = window->button("playBtn");
        QVERIFY(shows(play, "playback/Pause"));
        QCOMPARE(play->toolTip(), textById(Text::Pause));
        // The player is gone behind the pane's back: every play command is refused.
        KXPlayDestroyPlayInstance(big->player());
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!big->isPaused());
        QVERIFY(shows(play, "playback/Pause"));
        QCOMPARE(play->toolTip(), textById(Text::Pause));
        QTest::mouseClick(window->button("stopBtn"), Qt::LeftButton);
        QVERIFY(!big->isPlaying());
        QVERIFY(shows(play, "playback/Play"));
    }
};

KX_TEST(tst_local_playback_fisheye)

#include "tst_local_playback_fisheye.moc"
