// Synchronised playback of four channels with pause, speeds and a seek, and one pane stepped frame by
// frame on its own stream, against the simulated world, used with the mouse.
#include "kx_test.h"
#include "playback_fixture.h"

#include "app/language_text_table.h"
#include "sim/world_control.h"

using namespace pbtest;

class tst_playback_sync : public QObject, public PageFixture {
    Q_OBJECT
private:
    QList<Widget_Playback_Video *> firstFour() const { return m_page->panes().mid(0, 4); }

    void checkFourChannels()
    {
        for (int ch = 0; ch < 4; ++ch)
            QVERIFY(tickChannel(m_page->channelTree(), record(1, ch)));
    }

private slots:
    void init()
    {
        QVERIFY(start({recorder()}));
        openPage();
    }

    void cleanup()
    {
        kxsim::WorldControl::instance().clearFailures();
        stop();
    }

    // Four channels play in one synchronised session: the pictures move, the shown times stay within
    // a second of each other through pause, 4x, 1/4x and a seek.
    void synchronisedPlayback()
    {
        checkFourChannels();
        searchToday();
        setSync(true);
        click(button("m_pBtnPlay"));
        QVERIFY(m_page->syncSession() != 0);
        QCOMPARE(m_page->syncMembers().size(), 4);
        const QList<Widget_Playback_Video *> panes = firstFour();
        QVERIFY(waitPlaying(panes));
        for (Widget_Playback_Video *p : panes) {
            QVERIFY2(waitForMovingPane(p), qPrintable(QStringLiteral("window %1").arg(p->windowIndex() + 1)));
        }
        QVERIFY(QTest::qWaitFor([&] { return shownSpread(panes) >= 0; }, 5000));
        QVERIFY2(shownSpread(panes) <= 1, qPrintable(QString::number(shownSpread(panes))));

        click(button("m_pBtnPlay"));  // pause
        QCOMPARE(m_page->playState(), 1);
        QTest::qWait(1200);
        QCOMPARE(playedDuring(panes.first(), 2500), 0);

        click(button("m_pBtnPlay"));  // normal speed again
        QCOMPARE(m_page->playState(), 2);
        QVERIFY(QTest::qWaitFor([&] { return playedDuring(panes.first(), 1200) > 0; }, 10000));

        click(button("m_pBtnFaster"));
        click(button("m_pBtnFaster"));
        for (Widget_Playback_Video *p : panes)
            QCOMPARE(p->speedText(), QStringLiteral(">>4x"));
        QVERIFY(QTest::qWaitFor([&] { return playedDuring(panes.first(), 4000) >= 6; }, 20000));
        QVERIFY2(shownSpread(panes) <= 1, qPrintable(QString::number(shownSpread(panes))));

        click(button("m_pBtnPlay"));  // back to normal, then two steps slower
        click(button("m_pBtnSlower"));
        click(button("m_pBtnSlower"));
        for (Widget_Playback_Video *p : panes)
            QCOMPARE(p->speedText(), QStringLiteral(">>1/4"));
        QVERIFY(QTest::qWaitFor([&] { return qAbs(playedDuring(panes.first(), 8000)) <= 4; }, 30000));
        QVERIFY2(shownSpread(panes) <= 1, qPrintable(QString::number(shownSpread(panes))));

        click(button("m_pBtnPlay"));
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        const QPoint noon(line->xOfTime(QTime(12, 0)), Widget_Playback_TimeCtrl::kScaleHeight + 10);
        QTest::mouseClick(line, Qt::LeftButton, {}, noon);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QDateTime t = shownTime(panes.first());
                return t.isValid() && qAbs(t.time().secsTo(QTime(12, 0))) < 600;
            },
            20000));
        QVERIFY(QTest::qWaitFor([&] { return shownSpread(panes) >= 0 && shownSpread(panes) <= 1; }, 10000));

        click(button("m_pBtnStop"));
        QCOMPARE(m_page->syncSession(), SessionId(0));
        QVERIFY(QTest::qWaitFor([&] { return !panes.first()->isPlaying(); }, 5000));
    }

    // The device refuses the group's start: no pane is left looking as if it played, the play button
    // offers play again, the calendar takes another day and the person is told; the next play plays.
    void aRefusedGroupStartSaysSo()
    {
        checkFourChannels();
        searchToday();
        setSync(true);
        kxsim::WorldControl::instance().failNext(kxsim::Call::RecordPlay, 0);
        click(button("m_pBtnPlay"));
        QCOMPARE(m_page->syncSession(), SessionId(0));
        QCOMPARE(panetest::lastNotice(), textById(Text::TheVideoCouldNotBeOpened));
        const QList<Widget_Playback_Video *> panes = firstFour();
        for (Widget_Playback_Video *p : panes) {
            QVERIFY2(!p->isPlaying(), qPrintable(QStringLiteral("window %1").arg(p->windowIndex() + 1)));
            QCOMPARE(p->session(), SessionId(0));
        }
        QCOMPARE(m_page->playState(), 0);
        QCOMPARE(button("m_pBtnPlay")->toolTip(), textById(Text::Play));
        QVERIFY(m_page->calendar()->isEnabled());

        click(button("m_pBtnPlay"));
        QVERIFY(m_page->syncSession() != 0);
        QCOMPARE(m_page->syncMembers().size(), 4);
        QVERIFY(waitPlaying(panes));
        QVERIFY(waitForMovingPane(panes.first()));
    }

    // One pane on its own stream: single frames move the picture one step at a time.
    void singleFrameSteps()
    {
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        QVERIFY(waitPlaying({pane}));
        QVERIFY(waitForMovingPane(pane));
        click(button("m_pBtnPlaySingle"));
        QCOMPARE(pane->speedText(), QStringLiteral(">>>"));
        // Pictures already on their way may still come; then the picture stands.
        QImage still;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage before = panetest::screenShot(pane->videoSurface());
                QTest::qWait(1000);
                still = panetest::screenShot(pane->videoSurface());
                return before == still;
            },
            20000));
        click(button("m_pBtnPlaySingle"));
        QVERIFY(QTest::qWaitFor([&] { return panetest::screenShot(pane->videoSurface()) != still; }, 10000));
        click(button("m_pBtnPlay"));
        QVERIFY(QTest::qWaitFor([&] { return playedDuring(pane, 1200) > 0; }, 10000));
    }
};

KX_TEST(tst_playback_sync)
#include "tst_playback_sync.moc"
