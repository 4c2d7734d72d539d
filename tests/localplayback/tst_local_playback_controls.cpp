// The control bar of the local playback page: the play button's three actions (start, pause, back to
// normal speed), the faster and slower ladders that wrap around, the labels the panes show, and the
// mode and the calendar locked while anything plays, for one pane and for a synchronous group.
#include "kx_test.h"
#include "local_playback_fixture.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "playback/widget_playback_play_control.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_volume_widget.h"
#include "widgets/ss_tool_button.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <kxplay.h>

#include <thread>

class tst_local_playback_controls : public QObject {
    Q_OBJECT
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_LocalPlayback> m_page;
    Model_MsgHelper m_helper;

    bool fill(int count) { return lpbtest::showFilledPage(m_page, m_store->dir.path(), count); }
    void click(const char *name)
    {
        QToolButton *b = m_page->button(QString::fromLatin1(name));
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString shownSpeed() const { return m_page->findChild<QLabel *>(QStringLiteral("m_pLabSpeed"))->text(); }
    QString speedSprite() const
    {
        return m_page->button(QStringLiteral("m_pBtnPlayControl"))->property("sprite").toString();
    }

private slots:
    void init() { QVERIFY(lpbtest::startRecorderWorld(m_store, m_world)); }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
        m_store.reset();
    }

    void ladders_data()
    {
        QTest::addColumn<bool>("faster");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("label");
        QTest::newRow("normal, faster") << true << false << 5 << 6 << ">>2x";
        QTest::newRow("2x, faster") << true << false << 6 << 7 << ">>4x";
        QTest::newRow("8x, faster") << true << false << 8 << 9 << ">>16x";
        QTest::newRow("16x, faster wraps") << true << false << 9 << 6 << ">>2x";
        QTest::newRow("8x, faster after normal") << true << true << 8 << 6 << ">>2x";
        QTest::newRow("1/2, faster") << true << false << 4 << 6 << ">>2x";
        QTest::newRow("normal, slower") << false << false << 5 << 4 << ">>1/2";
        QTest::newRow("1/2, slower") << false << false << 4 << 3 << ">>1/4";
        QTest::newRow("1/8, slower") << false << false << 2 << 1 << ">>1/16";
        QTest::newRow("1/16, slower wraps") << false << false << 1 << 4 << ">>1/2";
        QTest::newRow("4x, slower") << false << false << 7 << 4 << ">>1/2";
        QTest::newRow("1/8, slower after normal") << false << true << 2 << 4 << ">>1/2";
    }
    void ladders()
    {
        QFETCH(bool, faster);
        QFETCH(bool, restart);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, label);
        const int next = faster ? Widget_LocalPlayback_Video::nextFasterLevel(from, restart)
                                : Widget_LocalPlayback_Video::nextSlowerLevel(from, restart);
        QCOMPARE(next, to);
        QCOMPARE(Widget_LocalPlayback_Video::stepLabel(next), label);
    }

    void onePane()
    {
        QVERIFY(fill(2));
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        click("m_pBtnPlay");
        QVERIFY(pane->isPlaying());
        QCOMPARE(m_page->playAction(), 2);
        QCOMPARE(m_page->button(QStringLiteral("m_pBtnPlay"))->toolTip(), textById(Text::Pause));
        QVERIFY(!m_page->calendar()->isEnabled());
        // The mode cannot change while a pane plays.
        QVERIFY(!m_page->button(QStringLiteral("mode"))->isEnabled());
        QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        QVERIFY(!m_page->isSyncMode());

        // Faster walks 2x, 4x, 8x, 16x and starts again at 2x; the bar shows the pane's label.
        for (const char *label : {">>2x", ">>4x", ">>8x", ">>16x", ">>2x"}) {
            click("m_pBtnFaster");
            QCOMPARE(pane->speedLabel(), QString::fromLatin1(label));
            QCOMPARE(shownSpeed(), QString::fromLatin1(label));
        }
        QCOMPARE(pane->speedMode(), int(KXPLAY_MODE_FAST2));
        QCOMPARE(m_page->playAction(), 1);
        QCOMPARE(m_page->button(QStringLiteral("m_pBtnPlay"))->toolTip(), textById(Text::Play));
        // Play after a speed step: back to normal speed, not a pause.
        click("m_pBtnPlay");
        QCOMPARE(pane->speedMode(), int(KXPLAY_MODE_NORMAL));
        QVERIFY(!pane->isPaused());
        QCOMPARE(pane->playState(), 2);
        QCOMPARE(shownSpeed(), QString());
        // Right after normal the next step starts again at the first level.
        click("m_pBtnSlower");
        QCOMPARE(shownSpeed(), QStringLiteral(">>1/2"));
        click("m_pBtnSlower");
        QCOMPARE(shownSpeed(), QStringLiteral(">>1/4"));
        click("m_pBtnPlay");
        QCOMPARE(pane->speedMode(), int(KXPLAY_MODE_NORMAL));
        // Play pauses, the next press resumes at normal speed.
        click("m_pBtnPlay");
        QVERIFY(pane->isPaused());
        QCOMPARE(m_page->playAction(), 1);
        click("m_pBtnPlay");
        QVERIFY(!pane->isPaused());
        QCOMPARE(m_page->playAction(), 2);

        // Stop: the day and the mode can change again.
        click("m_pBtnStop");
        QVERIFY(!pane->isPlaying());
        QVERIFY(m_page->calendar()->isEnabled());
        QVERIFY(m_page->button(QStringLiteral("mode"))->isEnabled());
        QCOMPARE(m_page->playAction(), 0);
    }

    void synchronousGroup()
    {
        QVERIFY(fill(2));
        click("mode");
        QVERIFY(m_page->isSyncMode());
        click("m_pBtnPlay");
        QVERIFY(m_page->syncGroupPlaying());
        QVERIFY(m_page->pane(0)->isPlaying() && m_page->pane(1)->isPlaying());
        QCOMPARE(m_page->playAction(), 2);
        QVERIFY(!m_page->calendar()->isEnabled());
        // Leaving the mode while the group plays is refused: the group and the panes stay together.
        QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        QVERIFY(m_page->isSyncMode());
        QVERIFY(m_page->syncGroupPlaying());

        // Play pauses the group, the next press returns it to normal speed.
        click("m_pBtnPlay");
        QCOMPARE(m_page->playAction(), 1);
        click("m_pBtnPlay");
        QCOMPARE(m_page->playAction(), 2);

        // Faster walks the group's ladder and wraps; every playing pane shows the group's label.
        for (const char *label : {">>2x", ">>4x", ">>8x", ">>16x", ">>2x"}) {
            click("m_pBtnFaster");
            QCOMPARE(shownSpeed(), QString::fromLatin1(label));
            QCOMPARE(m_page->pane(1)->speedLabel(), QString::fromLatin1(label));
        }
        QCOMPARE(m_page->playAction(), 1);
        // Play: normal speed, the labels cleared; the next steps start at 2x, then 4x.
        click("m_pBtnPlay");
        QCOMPARE(m_page->playAction(), 2);
        QCOMPARE(shownSpeed(), QString());
        QCOMPARE(m_page->pane(0)->speedLabel(), QString());
        click("m_pBtnFaster");
        QCOMPARE(shownSpeed(), QStringLiteral(">>2x"));
        click("m_pBtnFaster");
        QCOMPARE(shownSpeed(), QStringLiteral(">>4x"));
        for (const char *label : {">>1/2", ">>1/4", ">>1/8", ">>1/16", ">>1/2"}) {
            click("m_pBtnSlower");
            QCOMPARE(shownSpeed(), QString::fromLatin1(label));
        }

        click("m_pBtnStop");
        QVERIFY(!m_page->syncGroupPlaying());
        QVERIFY(!m_page->pane(0)->isPlaying() && !m_page->pane(1)->isPlaying());
        QVERIFY(m_page->calendar()->isEnabled());
        QVERIFY(m_page->button(QStringLiteral("mode"))->isEnabled());
        // Now the mode can be left.
        click("mode");
        QVERIFY(!m_page->isSyncMode());
    }
    // The speed bar under "m_pBtnPlayControl": a chosen speed plays the current pane, or the group,
    // at that speed; the button shows the speed's sprite and the play button returns to normal next.
    void speedBar_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sprite");
        QTest::addColumn<int>("action");
        // A pane on its own shows the speed bar's level ("4x"), the group its step (">>8x").
        QTest::newRow("pane 4x") << false << 7 << "4x"
                                 << "playback/faster_4" << 1;
        QTest::newRow("pane 1/16") << false << 1 << "1/16"
                                   << "playback/slower_16" << 1;
        QTest::newRow("pane normal") << false << 5 << "1x"
                                     << "playback/faster_nor" << 2;
        QTest::newRow("group 8x") << true << 8 << ">>8x"
                                  << "playback/faster_8" << 1;
        QTest::newRow("group 1/8") << true << 2 << ">>1/8"
                                   << "playback/slower_8" << 1;
        QTest::newRow("group normal") << true << 5 << ""
                                      << "playback/faster_nor" << 2;
        // A code without a speed plays the group at its next faster step and shows the normal sprite.
        QTest::newRow("group code 0") << true << 0 << ">>2x"
                                      << "playback/faster_nor" << 1;
    }
    void speedBar()
    {
        QFETCH(bool, sync);
        QFETCH(int, code);
        QFETCH(QString, label);
        QFETCH(QString, sprite);
        QFETCH(int, action);
        QVERIFY(fill(2));
        if (sync) {
            click("mode");
            click("m_pBtnPlay");
            QVERIFY(m_page->syncGroupPlaying());
        } else {
            QVERIFY(lpbtest::playPane(m_page.get(), 0));
        }
        // A first choice away from normal, so that a choice of normal shows a change.
        QToolButton *control = m_page->button(QStringLiteral("m_pBtnPlayControl"));
        QVERIFY(control->isEnabled());
        control->click();
        Widget_Playback_PlayControl *bar = m_page->speedBar();
        QTRY_VERIFY(bar->isVisible());
        QTest::mouseClick(bar->buttonOf(3), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QCOMPARE(shownSpeed(), sync ? QStringLiteral(">>1/4") : QStringLiteral("1/4"));
        QCOMPARE(speedSprite(), QStringLiteral("playback/slower_4"));

        if (code >= 1 && code <= 9) {
            control->click();
            QTRY_VERIFY(bar->isVisible());
            QTest::mouseClick(bar->buttonOf(code), Qt::LeftButton);
        } else {
            emit bar->updatePlaySpeed(uchar(code));
        }
        QCOMPARE(shownSpeed(), label);
        QCOMPARE(m_page->pane(0)->speedLabel(), label);
        // The pane's own title bar shows it too.
        QCOMPARE(m_page->pane(0)->speedTitle()->text(), label);
        QVERIFY(m_page->pane(0)->speedTitle()->isVisible());
        QCOMPARE(speedSprite(), sprite);
        QCOMPARE(m_page->playAction(), action);
        if (!sync) {
            QCOMPARE(m_page->pane(0)->speedMode(), Widget_LocalPlayback_Video::modeOfLevel(code));
            // Stop: the button and the bar are back at normal speed.
            click("m_pBtnStop");
            QCOMPARE(speedSprite(), QStringLiteral("playback/faster_nor"));
            QCOMPARE(bar->checkedSpeed(), 5);
        }
    }

    // Stop is offered whenever the current pane holds files, not only while it plays.
    void stopFollowsTheFiles()
    {
        QVERIFY(fill(2));
        QToolButton *stop = m_page->button(QStringLiteral("m_pBtnStop"));
        QTest::mouseClick(m_page->pane(0), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!m_page->pane(0)->isPlaying());
        QVERIFY(stop->isEnabled());
        QTest::mouseClick(m_page->pane(3), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!stop->isEnabled());
        // Stop on a pane with files that does not play leaves another pane playing.
        QVERIFY(lpbtest::playPane(m_page.get(), 1));
        QTest::mouseClick(m_page->pane(0), Qt::LeftButton, {}, QPoint(20, 20));
        click("m_pBtnStop");
        QVERIFY(m_page->pane(1)->isPlaying());
        QVERIFY(!m_page->calendar()->isEnabled());
    }

    // The group's clock moves the common pointer every second, and any report of the group, which
    // arrives on the player's thread, ends synchronous play on the page's thread.
    void groupClockAndCallback()
    {
        QVERIFY(fill(2));
        click("mode");
        click("m_pBtnPlay");
        QVERIFY(m_page->syncGroupPlaying());
        Widget_LocalPlayback_TimeCtrl *line = m_page->timeLine();
        QVERIFY(line->isSyncMode());
        QVERIFY(QTest::qWaitFor([&] { return line->syncPointerTime() >= QTime(0, 5, 1); }, 20000));

        std::thread player(
            [page = m_page.get()] { Widget_LocalPlayback::syncPlaybackCallback(KXPLAY_MSG_FILE_END, page); });
        player.join();
        QVERIFY(QTest::qWaitFor([&] { return !m_page->syncGroupPlaying(); }, 10000));
        QVERIFY(!m_page->pane(0)->isPlaying() && !m_page->pane(1)->isPlaying());
        QVERIFY(!line->isSyncMode());
        QVERIFY(m_page->calendar()->isEnabled());
        QCOMPARE(m_page->playAction(), 0);
        // Still in synchronous mode: Play starts a new group.
        QVERIFY(m_page->isSyncMode());
        click("m_pBtnPlay");
        QVERIFY(m_page->syncGroupPlaying());
    }
    // Each pane's title bar names the pane, shows the time it plays (nothing while stopped) and its
    // speed; the current pane has the orange border, the others a black one.
    void paneTitleAndBorder()
    {
        QVERIFY(fill(2));
        const auto border = [](Widget_LocalPlayback_Video *pane) {
            return pane->grab().toImage().pixelColor(0, pane->height() / 2);
        };
        for (int i = 0; i < 4; ++i) {
            Widget_LocalPlayback_Video *pane = m_page->pane(i);
            QCOMPARE(pane->windowLabel()->text(),
                     QStringLiteral("%1 %2").arg(textById(Text::Window)).arg(i + 1));
            QVERIFY(pane->windowLabel()->isVisible());
            QCOMPARE(pane->timeLabel()->text(), QString());
            QVERIFY(!pane->speedTitle()->isVisible());
        }
        Widget_LocalPlayback_Video *first = lpbtest::playPane(m_page.get(), 0);
        QVERIFY(first);
        QCOMPARE(border(first), QColor(255, 153, 0));
        QCOMPARE(border(m_page->pane(1)), QColor(0, 0, 0));
        // The played time of the recording (a minute from 00:05 today), not the clock's.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(QTest::qWaitFor(
            [&] { return first->timeLabel()->text().startsWith(today + QStringLiteral(" 00:05:")); }, 20000));
        QVERIFY(first->speedTitle()->isVisible());
        QCOMPARE(first->speedTitle()->text(), QString());
        click("m_pBtnFaster");
        QCOMPARE(first->speedTitle()->text(), QStringLiteral(">>2x"));
        click("m_pBtnPlay");
        QCOMPARE(first->speedTitle()->text(), QString());
        // Another pane becomes current: the borders change places.
        QTest::mouseClick(m_page->pane(1), Qt::LeftButton, {}, QPoint(40, 60));
        QCOMPARE(border(m_page->pane(1)), QColor(255, 153, 0));
        QCOMPARE(border(first), QColor(0, 0, 0));
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(40, 60));
        click("m_pBtnStop");
        QCOMPARE(first->timeLabel()->text(), QString());
        QVERIFY(!first->speedTitle()->isVisible());
    }

    // A single frame restarts the next faster step from normal only on the pane the person steers (the
    // current one); another pane's ladder goes on where it stood.
    void frameStepRestart_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("next");
        QTest::newRow("current pane") << true << ">>2x";
        QTest::newRow("another pane") << false << ">>8x";
    }
    void frameStepRestart()
    {
        QFETCH(bool, current);
        QFETCH(QString, next);
        QVERIFY(fill(2));
        QVERIFY(lpbtest::playPane(m_page.get(), 1));
        QVERIFY(lpbtest::playPane(m_page.get(), 0));
        Widget_LocalPlayback_Video *pane = m_page->pane(current ? 0 : 1);
        QCOMPARE(pane->stepFaster(), 0);
        QCOMPARE(pane->stepFaster(), 0);
        QCOMPARE(pane->speedLabel(), QStringLiteral(">>4x"));
        pane->stepFrame();
        QCOMPARE(pane->speedLabel(), QStringLiteral(">>>"));
        QCOMPARE(pane->playState(), 1);
        QCOMPARE(pane->stepFaster(), 0);
        QCOMPARE(pane->speedLabel(), next);
    }

    // A seek before the player has shown any moment has no played day to move in.
    void seekWaitsForAPlayedTime()
    {
        QVERIFY(fill(1));
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QVERIFY(pane->open(false));
        QVERIFY(!pane->playedTime().isValid());
        QVERIFY(!pane->seek(QDateTime(QDate::currentDate(), QTime(0, 5, 30))));
        pane->stop();
    }

    // A click on a pane's row of the time line moves only a pane that plays, and only into a recording.
    void seekOnTheTimeLine_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QTime>("clicked");
        QTest::addColumn<bool>("moved");
        QTest::newRow("playing, inside the recording") << true << QTime(0, 5, 40) << true;
        QTest::newRow("playing, in a gap") << true << QTime(0, 20) << false;
        QTest::newRow("stopped, inside the recording") << false << QTime(0, 5, 40) << false;
    }
    void seekOnTheTimeLine()
    {
        QFETCH(bool, playing);
        QFETCH(QTime, clicked);
        QFETCH(bool, moved);
        QVERIFY(fill(2));
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        if (playing) {
            QVERIFY(lpbtest::playPane(m_page.get(), 0));
            QVERIFY(QTest::qWaitFor([&] { return pane->playedTime().isValid(); }, 20000));
        }
        emit m_page->timeLine()->seekRequest(0, QDateTime(QDate::currentDate(), clicked));
        QCOMPARE(pane->isPlaying(), playing);
        // The buttons follow what the pane does (nothing stale after a click on an idle row).
        QCOMPARE(m_page->button(QStringLiteral("m_pBtnFaster"))->isEnabled(), playing);
        QCOMPARE(m_page->button(QStringLiteral("mode"))->isEnabled(), !playing);
        if (!playing)
            return;
        const QDateTime target(QDate::currentDate(), QTime(0, 5, 40));
        if (moved) {
            QVERIFY(QTest::qWaitFor([&] { return qAbs(pane->playedTime().secsTo(target)) <= 3; }, 20000));
            // The same second asked again at once is not sent again.
            QVERIFY(!pane->seek(target));
        } else {
            QVERIFY(pane->playedTime().secsTo(target) > 10);
        }
    }

    // In the group the current pane's sound and speed controls work as for a pane on its own; a
    // current pane that is not in the group offers neither.
    void soundAndSpeedInTheGroup()
    {
        QVERIFY(fill(2));
        KxVolumeWidget *volume = m_page->volumeWidget();
        QToolButton *sound = m_page->button(QStringLiteral("m_pBtnSound"));
        QTest::mouseClick(m_page->pane(0), Qt::LeftButton, {}, QPoint(40, 60));
        click("mode");
        click("m_pBtnPlay");
        QVERIFY(m_page->syncGroupPlaying());
        Widget_LocalPlayback_Video *first = m_page->pane(0);
        QVERIFY(first->isPlaying());
        for (const char *name : {"m_pBtnSound", "m_pBtnFaster", "m_pBtnSlower", "m_pBtnPlayControl"})
            QVERIFY2(m_page->button(QString::fromLatin1(name))->isEnabled(), name);
        QTest::mouseClick(sound, Qt::LeftButton);
        QVERIFY(volume->isVisible());
        QTest::mouseClick(volume->soundButton(), Qt::LeftButton);
        QVERIFY(first->isSoundOpen());
        QCOMPARE(KXPlayIsSoundOpen(first->player()), 1);
        // The group's step shows in the playing panes' title bars.
        click("m_pBtnFaster");
        QCOMPARE(first->speedTitle()->text(), QStringLiteral(">>2x"));
        QCOMPARE(m_page->pane(1)->speedTitle()->text(), QStringLiteral(">>2x"));
        // A pane without files is current: its sound and speed rest, the group's sound goes quiet.
        QTest::mouseClick(m_page->pane(3), Qt::LeftButton, {}, QPoint(40, 60));
        QVERIFY(!first->isSoundOpen());
        for (const char *name : {"m_pBtnSound", "m_pBtnFaster", "m_pBtnSlower", "m_pBtnPlayControl"})
            QVERIFY2(!m_page->button(QString::fromLatin1(name))->isEnabled(), name);
        // Back on a member: its sound comes back with the control's state.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(40, 60));
        QVERIFY(first->isSoundOpen());
        // The end of the group turns the sound off.
        click("m_pBtnStop");
        QVERIFY(!first->isPlaying());
        QVERIFY(!volume->isSoundOn());
        QVERIFY(!volume->isVisible());
    }

    // Only the panes with files join the group; the others stay idle.
    void groupOfThePanesWithFiles()
    {
        const QDateTime begin(QDate::currentDate(), QTime(0, 5));
        for (qint64 channel : {1000, 1002})
            QVERIFY(lpbtest::recordFile(m_store->dir.path(), channel, begin, 60));
        QVERIFY(lpbtest::showPage(m_page));
        QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000));
        QVERIFY(lpbtest::dropChannel(m_page.get(), 2, 1002));
        click("mode");
        click("m_pBtnPlay");
        QVERIFY(m_page->syncGroupPlaying());
        QVERIFY(m_page->pane(0)->isPlaying() && m_page->pane(2)->isPlaying());
        QVERIFY(!m_page->pane(1)->isPlaying() && !m_page->pane(3)->isPlaying());
        // A single frame is a pane's own: it rests while the group plays.
        QVERIFY(!m_page->button(QStringLiteral("m_pBtnPlaySingle"))->isEnabled());
        click("m_pBtnStop");
        QVERIFY(!m_page->pane(0)->isPlaying() && !m_page->pane(2)->isPlaying());
    }
};

KX_TEST(tst_local_playback_controls)

#include "tst_local_playback_controls.moc"
