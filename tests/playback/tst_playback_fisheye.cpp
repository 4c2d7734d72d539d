// The one-channel fisheye player: from the playback page's fisheye button and back, dewarp modes
// switched while it plays; the full-screen use that searches a span by itself; and the viewer that
// confirms an area capture.
#include "kx_test.h"
#include "edition_guard.h"
#include "playback_fixture.h"
#include "window_pixels.h"

#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/playback_hooks.h"
#include "playback/widget_playback_videos.h"
#include "playback/viewers/playback_snapshot_viewers.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/kx_widget_action.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace pbtest;

// Runs the fisheye player against a simulated recorder, once as a part of the playback page and
// otherwise as a window of its own in full-screen use. On the page, playback moves from the grid's
// pane to the player and back, so those tests must tick a channel, search and play before they
// open it. The window of its own starts its search from playChannelRecord and reports the end
// through getRecSuccess. The edition has to be set before the world starts and is given back after
// the world has stopped. Clipping a recording to the span and confirming an area capture are
// tested by calling their functions directly.
class tst_playback_fisheye : public QObject, public PageFixture {
    Q_OBJECT
    // The edition of the installation, taken by its company name: one that offers the fisheye window.
    std::unique_ptr<kxtest::EditionGuard> m_edition;

    // The pane's shown played time moves on.
    static bool playsOn(Widget_Playback_Video *pane)
    {
        // Holds the first valid time seen and is kept across the polls. The poll that sets it
        // can't succeed, as a time is not later than itself, so at least two readings are needed:
        // 14:00:00 and then 14:00:01 pass, a picture standing still fails after 20 seconds.
        QDateTime first;
        return QTest::qWaitFor(
            [&] {
                const QDateTime now = shownTime(pane);
                if (!first.isValid())
                    first = now;
                return first.isValid() && now.isValid() && now > first;
            },
            20000);
    }

private slots:
    // Runs before every test and every data row, so none of them inherits a playing pane or a
    // changed edition.
    void init()
    {
        m_edition = std::make_unique<kxtest::EditionGuard>();
        m_edition->applyBrand(QStringLiteral("Halvery"));
        // Stops here with a clear cause if the brand doesn't offer the player; otherwise the tests
        // would fail later on a missing window.
        QVERIFY(Model_AppConfig::instance().fisheyeEnabled);
        QVERIFY(start({recorder()}));
    }

    // Undoes init in reverse order: the page and its world go first, while the edition they were
    // built under still holds.
    void cleanup()
    {
        stop();
        m_edition.reset();
    }

    void fromThePageAndBack()
    {
        openPage();
        Widget_Playback_Fisheye *fisheye = m_page->fisheyeWindow();
        QVERIFY(fisheye);
        // The tick decides which channel the day search below asks for, so it has to come first.
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        Widget_Playback_Video *pane = m_page->panes().first();
        // A click near the pane's corner makes it the current one, which the play and fisheye
        // buttons then act on.
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        QVERIFY(waitPlaying({pane}));
        SSToolButton *open = button("m_pBtnFisheye");
        QVERIFY(open->isVisible());
        click(open);
        QVERIFY(m_page->isFisheyeShown());
        QVERIFY(!m_page->timeLine()->isVisible());
        // The grid's pane must have stopped by the time the player is shown, so the channel isn't
        // played twice.
        QVERIFY(!pane->isPlaying());
        QVERIFY(waitPlaying({fisheye->pane()}));
        QCOMPARE(fisheye->pane()->channel(), record(1, 0));
        // The player has its own time line. Row 0 must hold the day's seven recordings although
        // the test starts no search there.
        QCOMPARE(fisheye->timeLine()->recordCount(0), 7);
        QVERIFY(fisheye->timeLine()->isVisible());
        QVERIFY(playsOn(fisheye->pane()));
        // Dewarp modes: a wall mounting's combination, then a ceiling one; the picture plays on.
        KXFisheyeModeWidget *modes = fisheye->modeWidget();
        QVERIFY(modes->isVisible());
        modes->mountingButtons().at(1)->click();
        modes->wallButtons().at(2)->click();
        // Kept for the comparison after the mounting changes. 0 stands for no dewarping, as the
        // check after the return to the grid shows.
        const int wallMode = fisheye->fisheyeMode();
        QVERIFY(wallMode != 0);
        QVERIFY(playsOn(fisheye->pane()));
        // The mounting is chosen before the mode, since wall and ceiling have separate sets of
        // mode buttons.
        modes->mountingButtons().at(0)->click();
        modes->ceilButtons().at(3)->click();
        QVERIFY(fisheye->fisheyeMode() != wallMode);
        QVERIFY(playsOn(fisheye->pane()));
        // Two dewarped halves side by side reach the screen, with the line between them.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Taken again on every poll, because the newly chosen mode reaches the screen only
                // with a later picture.
                const QImage shown = panetest::screenShot(fisheye->pane()->videoSurface());
                int dark = 0;
                for (int y = 0; y < shown.height(); ++y) {
                    // Looks at five columns around the middle, so the line may lie a pixel or two
                    // off centre. The break counts a row once however many of its pixels are dark.
                    for (int x = shown.width() / 2 - 2; x <= shown.width() / 2 + 2; ++x) {
                        if (qGray(shown.pixel(x, y)) < 24) {
                            ++dark;
                            break;
                        }
                    }
                }
                // The line must run through more than nine tenths of the height: of 500 rows at
                // least 451. Dark spots in the picture alone are unlikely to reach that.
                return shown.height() > 0 && dark > shown.height() * 9 / 10;
            },
            10000));
        // Writes a picture only when the variable names a folder; an ordinary run skips this
        // block.
        const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
        if (!folder.isEmpty()) {
            QTest::qWait(1000);
            QVERIFY(kxtest::windowPixels(m_page.get())
                        .save(folder + QStringLiteral("/playback-fisheye.png"), "PNG"));
        }
        // Back: the grid returns and the pane plays on from where the player stood.
        click(fisheye->button("fisheyeBtn"));
        QVERIFY(!m_page->isFisheyeShown());
        QVERIFY(m_page->timeLine()->isVisible());
        QVERIFY(!fisheye->pane()->isPlaying());
        // Leaving the player clears the dewarp mode, so it doesn't carry over to the next opening.
        QCOMPARE(fisheye->fisheyeMode(), 0);
        // The player has to note its position as it closes, since the grid's pane goes on from
        // that time.
        QVERIFY(fisheye->resumeTime().isValid());
        // No play button is clicked after the return; the page must start the pane by itself.
        QVERIFY(waitPlaying({pane}));
        QVERIFY(playsOn(pane));
    }

    // A pane that does not play does not open the player.
    void onlyAPlayingPaneOpensIt()
    {
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        QTest::mouseClick(m_page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
        // Everything but the play click has been done, so the missing playback is the only reason
        // left for the page to stay on its grid.
        click(button("m_pBtnFisheye"));
        QVERIFY(!m_page->isFisheyeShown());
    }

    // Full screen: the span's recordings are searched and played; a span without any says so.
    void fullScreenSearchesItsSpan_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("found");
        QTest::newRow("yesterday") << 1 << true;
        QTest::newRow("before the recordings") << 30 << false;
    }
    void fullScreenSearchesItsSpan()
    {
        QFETCH(int, daysBack);
        QFETCH(bool, found);
        // Counted back from the current date, as the simulated recordings lie close to today:
        // yesterday has some, thirty days ago has none.
        const QDate day = QDate::currentDate().addDays(-daysBack);
        Widget_Playback_Fisheye window(kxtest::appContext(nullptr, kxTreeModel::instance()), nullptr,
                                       Widget_Playback_Fisheye::FullScreen);
        window.resize(1027, 768);
        // Connected before the search starts, so that its result can't be missed.
        QSignalSpy result(&window, &Widget_Playback_Fisheye::getRecSuccess);
        // Shorter than ten seconds: searched as ten.
        window.playChannelRecord(record(1, 0), 0, QDateTime(day, QTime(14, 5)),
                                 QDateTime(day, QTime(14, 5, 3)));
        QVERIFY(QTest::qWaitFor([&] { return result.count() > 0; }, 30000));
        QCOMPARE(result.first().at(0).toBool(), found);
        // The result may be announced only when no search is left open, whether something was
        // found or not.
        QCOMPARE(window.pendingSearches(), 0);
        QVERIFY(!window.button("fisheyeBtn")->isVisible());
        if (!found) {
            Widget_Popup *notice = Model_MsgHelper::instance()->popup();
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->contentText(), textById(Text::NoRecordingWasFoundForThis));
            return;
        }
        // A single recording covers the ten seconds. It must be cut on both sides, to 14:05:00 and
        // 14:05:10, even though the span asked for ended at 14:05:03.
        QCOMPARE(window.timeLine()->recordCount(0), 1);
        const PlaybackRecordItem shown = window.timeLine()->rowRecords(0)->first();
        QCOMPARE(shown.beginTime(), QDateTime(day, QTime(14, 5)));
        QCOMPARE(shown.endTime(), QDateTime(day, QTime(14, 5, 10)));
        // Shown only now: the search needs no visible window, while the playing check that follows
        // is made on a shown one.
        window.show();
        QVERIFY(waitPlaying({window.pane()}));
    }

    // The words the player's buttons and the playback grid's menu show, by their text ids.
    void namedTexts_data()
    {
        // The ids travel through the table as ints and are cast back to Text::Id where they are
        // looked up.
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("text");
        QTest::newRow("slower tool tip") << "slowBtn" << int(Text::Slow);
        QTest::newRow("faster tool tip") << "fastBtn" << int(Text::FastForward);
        QTest::newRow("snapshot tool tip") << "captureBtn" << int(Text::Capture);
        QTest::newRow("grid menu's snapshot entry") << "menu" << int(Text::Capture);
    }
    void namedTexts()
    {
        QFETCH(QString, where);
        QFETCH(int, text);
        // Without this, a missing text would equal an empty tool tip and the row would pass.
        QVERIFY(!textById(Text::Id(text)).isEmpty());
        if (where == QLatin1String("menu")) {
            Widget_Playback_Videos grid(false);
            KXWidgetAction *entry = grid.action(Widget_Playback_Videos::Snapshot);
            QCOMPARE(entry->actionWidget()->textLabel()->text(), textById(Text::Id(text)));
            return;
        }
        Widget_Playback_Fisheye window(kxtest::appContext(nullptr, kxTreeModel::instance()), nullptr,
                                       Widget_Playback_Fisheye::FullScreen);
        // The first column holds the button's own name, so a new button needs just one more row.
        // Only the "menu" row is handled apart, above.
        QCOMPARE(window.button(qPrintable(where))->toolTip(), textById(Text::Id(text)));
    }

    // A search the device leaves unanswered ends when its timer runs out: "nothing found", no
    // search left pending, and the late answers change nothing.
    void unansweredSearchTimesOut()
    {
        Widget_Playback_Fisheye window(kxtest::appContext(nullptr, kxTreeModel::instance()), nullptr,
                                       Widget_Playback_Fisheye::FullScreen);
        QSignalSpy result(&window, &Widget_Playback_Fisheye::getRecSuccess);
        const QDate day = QDate::currentDate();
        window.playChannelRecord(record(1, 0), 0, QDateTime(day, QTime(14, 5)), QDateTime(day, QTime(14, 6)));
        // Checked straight after the call, with no event loop in between, so an answer from the
        // device can't have been handled yet.
        QCOMPARE(window.pendingSearches(), 1);
        QVERIFY(window.searchTimer()->isActive());
        QCOMPARE(window.searchTimer()->interval(), 90000);
        // The time runs out before any answer is read.
        QVERIFY(QMetaObject::invokeMethod(window.searchTimer(), "timeout"));
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.first().at(0).toBool(), false);
        QCOMPARE(window.pendingSearches(), 0);
        QVERIFY(!window.searchTimer()->isActive());
        // Lets the event loop run, so that answers still under way come in. They must neither
        // report a second result nor fill the time line.
        QTest::qWait(1000);
        QCOMPARE(result.count(), 1);
        QCOMPARE(window.timeLine()->recordCount(0), 0);
    }

    void clippingToTheSpan_data()
    {
        // The span is 10:00 to 10:30 on one day. A recording from 23:00 the day before to 10:02
        // becomes 10:00 to 10:02, and one from 10:05 to 12:00 becomes 10:05 to 10:30. The refused
        // row carries invalid times, which are not compared.
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QDateTime>("shownBegin");
        QTest::addColumn<QDateTime>("shownEnd");
        const QDate d(2026, 3, 10);
        QTest::newRow("inside") << QDateTime(d, QTime(10, 1)) << QDateTime(d, QTime(10, 2)) << true
                                << QDateTime(d, QTime(10, 1)) << QDateTime(d, QTime(10, 2));
        QTest::newRow("from the day before")
            << QDateTime(d.addDays(-1), QTime(23, 0)) << QDateTime(d, QTime(10, 2)) << true
            << QDateTime(d, QTime(10, 0)) << QDateTime(d, QTime(10, 2));
        QTest::newRow("past the span's end")
            << QDateTime(d, QTime(10, 5)) << QDateTime(d, QTime(12, 0)) << true << QDateTime(d, QTime(10, 5))
            << QDateTime(d, QTime(10, 30));
        QTest::newRow("ends on another day")
            << QDateTime(d, QTime(23, 0)) << QDateTime(d.addDays(1), QTime(1, 0)) << false << QDateTime()
            << QDateTime();
    }
    void clippingToTheSpan()
    {
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(bool, kept);
        QFETCH(QDateTime, shownBegin);
        QFETCH(QDateTime, shownEnd);
        const QDate d(2026, 3, 10);
        // The times are changed in place through the first two arguments, so after this call begin
        // and end hold the clipped values.
        QCOMPARE(Widget_Playback_Fisheye::clipSegmentToSpan(begin, end, QDateTime(d, QTime(10, 0)),
                                                            QDateTime(d, QTime(10, 30))),
                 kept);
        if (!kept)
            return;
        QCOMPARE(begin, shownBegin);
        QCOMPARE(end, shownEnd);
    }

    // The area capture's viewer: only Save keeps the picture.
    void areaCaptureViewer_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << true;
        QTest::newRow("exit") << false;
    }
    void areaCaptureViewer()
    {
        QFETCH(bool, save);
        // Small and twice as wide as high, so a viewer that shows it at its own size can be told
        // from one that enlarges it.
        QPixmap picture(40, 20);
        picture.fill(Qt::red);
        bool shownStretched = false;
        // Has to be queued before showAreaCapture, which returns only after the dialog is closed.
        // The timer fires inside the dialog's own event loop and presses the button from there;
        // the locals it refers to are still alive then.
        QTimer::singleShot(0, this, [&] {
            KxPlayBackScreenShotPic *viewer = nullptr;
            const bool found = QTest::qWaitFor(
                [&] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *d = qobject_cast<Dialog_Base *>(w);
                        // Another visible dialog gives a null cast here and the search goes on to
                        // the next top-level window.
                        if (d && d->isVisible())
                            viewer = qobject_cast<KxPlayBackScreenShotPic *>(d->contentWidget());
                        if (viewer)
                            return true;
                    }
                    return false;
                },
                10000);
            if (!found || !viewer)
                return;
            const QPixmap shown = viewer->pictureLabel()->pixmap(Qt::ReturnByValue);
            // Kept in a flag and verified after the dialog has closed, since a failing QVERIFY in
            // here would only leave the lambda, with the dialog still open.
            shownStretched = shown.width() >= 300 && shown.height() >= 300;
            QTest::mouseClick(save ? viewer->saveButton() : viewer->exitButton(), Qt::LeftButton);
        });
        // The return value tells the caller whether to keep the picture: true after Save, false
        // after Exit.
        QCOMPARE(pbhooks::showAreaCapture(picture, nullptr), save);
        QVERIFY(shownStretched);
    }
};

KX_TEST(tst_playback_fisheye)
#include "tst_playback_fisheye.moc"
