// The remote playback page against the simulated world, used with the mouse: days with recordings
// marked on the calendar, a day's recordings of four channels in the time line, synchronised
// playback with pause, speeds and a seek, one pane stepped frame by frame, smart search over a
// marked area, a snapshot from the pane's bar, and a guest refused on the channels his account may
// not play back.
#include "app_context_fixture.h"
#include "edition_guard.h"
#include "scheme_background.h"
#include "kx_test.h"
#include "playback_fixture.h"
#include "widget_test_support.h"
#include "window_pixels.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_smart_rect.h"
#include "playback/widget_playback_videos.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_pane_frame.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "sim_world.h"
#include "world_control.h"

#include <QDataStream>
#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QToolButton>

// The page's registration with the main window (the executable collects these lines).
void kx_shell_page_register_1();

namespace pbpagechecks {

// What the mouse does on a channel's box in the page's tree.
enum class Gesture { Click, DoubleClick, RightClick, BesideTheBox };

}  // namespace pbpagechecks

Q_DECLARE_METATYPE(pbpagechecks::Gesture)

using namespace pbtest;

class tst_playback_page : public QObject, public PageFixture {
    Q_OBJECT
private:
    QList<Widget_Playback_Video *> firstFour() const { return m_page->panes().mid(0, 4); }

    // The recorder's channel ticked, today searched and played in the first pane, chosen by a click;
    // the pane, or null when it did not play.
    Widget_Playback_Video *playInFirstPane(int channel)
    {
        if (!tickChannel(m_page->channelTree(), record(1, channel)))
            return nullptr;
        searchToday();
        if (QTest::currentTestFailed())
            return nullptr;
        Widget_Playback_Video *pane = m_page->panes().first();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        return waitPlaying({pane}) ? pane : nullptr;
    }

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
        stop();
        // The devices' clock stands at the end of the day again, as the test environment starts it.
        kxsim::stopDeviceClockAt(
            QDateTime(QDate::currentDate().addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    }

    // The main window builds page 1 from this page's registration.
    void registeredAsPageOne()
    {
        kx_shell_page_register_1();
        QVERIFY(kxshell::hasPageFactory(1));
        std::unique_ptr<QWidget> page(kxshell::createPage(1, kxtest::appContext(), nullptr));
        QVERIFY(qobject_cast<Widget_Playback *>(page.get()));
        QCOMPARE(kxshell::pageInfo(1).objectName, QStringLiteral("Remote_PlayBack"));
    }

    // The page takes the window colour of the edition's scheme.
    void backgroundFollowsTheScheme_data() { schemetest::addBackgroundCases(); }
    void backgroundFollowsTheScheme()
    {
        schemetest::checkBackground([this]() -> QWidget * {
            openPage();
            return &*m_page;
        });
    }

    // The main window opens page 1 as this page, which searches and plays like any other.
    void openedByTheMainWindow()
    {
        m_page.reset();
        kx_shell_page_register_1();
        MainWindow window(kxtest::appContext(nullptr, m_world->tree.get()), nullptr);
        window.resize(1280, 900);
        window.show();
        window.openSubWindow(1, true);
        auto *page = qobject_cast<Widget_Playback *>(window.findPage(QStringLiteral("Remote_PlayBack")));
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([page] { return page->isVisible(); }, 5000));
        page->channelTree()->expandAll();
        QVERIFY(tickChannel(page->channelTree(), record(1, 3)));
        KxCalendarButton *today = dayCell(page->calendar(), QDate::currentDate());
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        QVERIFY(QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000));
        QCOMPARE(page->timeLine()->recordCount(0), 7);
        click(page->button("m_pBtnPlay"));
        QVERIFY(waitPlaying({page->panes().first()}));
        click(page->button("m_pBtnStop"));
    }

    // The channel tree's boxes take the mouse as the log tree's: a left press into a channel's box
    // ticks an unticked or partly ticked channel and clears a ticked one, the release changes
    // nothing, the second press of a double click flips it once more; the other button and a press
    // beside the box change nothing.
    void channelBoxesTakeTheMouse_data()
    {
        using pbpagechecks::Gesture;
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("afterPress");
        QTest::addColumn<int>("after");
        QTest::newRow("click") << Gesture::Click << 0 << 2 << 2;
        QTest::newRow("click on a ticked box") << Gesture::Click << 2 << 0 << 0;
        QTest::newRow("click on a partly ticked box") << Gesture::Click << 1 << 0 << 0;
        QTest::newRow("double click") << Gesture::DoubleClick << 0 << 2 << 0;
        QTest::newRow("double click on a ticked box") << Gesture::DoubleClick << 2 << 0 << 2;
        QTest::newRow("right button") << Gesture::RightClick << 0 << 0 << 0;
        QTest::newRow("beside the box") << Gesture::BesideTheBox << 0 << 0 << 0;
    }
    void channelBoxesTakeTheMouse()
    {
        using pbpagechecks::Gesture;
        QFETCH(Gesture, gesture);
        QFETCH(int, before);
        QFETCH(int, afterPress);
        QFETCH(int, after);
        KxTreeView *tree = m_page->channelTree();
        kxChannelData *channel = record(1, 2);
        QVERIFY(channel);
        tree->expandAll();
        const QModelIndex row = treeRow(tree, channel);
        QVERIFY(row.isValid());
        tree->scrollTo(row);
        channel->m_nPlaybackCheck = quint8(before);
        tree->viewport()->update();
        const QRect box = widgettest::checkIndicatorRect(tree, row);
        QVERIFY(!box.isEmpty());
        QPoint at = box.center();
        Qt::MouseButton mouseButton = Qt::LeftButton;
        if (gesture == Gesture::RightClick)
            mouseButton = Qt::RightButton;
        if (gesture == Gesture::BesideTheBox)
            at = QPoint(box.right() + 40, box.center().y());
        QTest::mousePress(tree->viewport(), mouseButton, {}, at);
        QCOMPARE(int(channel->m_nPlaybackCheck), afterPress);
        QTest::mouseRelease(tree->viewport(), mouseButton, {}, at);
        QCOMPARE(int(channel->m_nPlaybackCheck), afterPress);
        // The second press of a double click comes as the double click, then its release.
        if (gesture == Gesture::DoubleClick) {
            QTest::mouseDClick(tree->viewport(), mouseButton, {}, at);
            QTest::mouseRelease(tree->viewport(), mouseButton, {}, at);
        }
        QCOMPARE(int(channel->m_nPlaybackCheck), after);
        // The box shows what the model holds.
        QCOMPARE(row.data(kxTreeModel::PlaybackCheckRole).toInt(), after);
    }

    // Ticking channels marks the days with recordings; a day click fills one row per channel.
    void calendarMarksAndDaySearch()
    {
        checkFourChannels();
        KxCalendar *calendar = m_page->calendar();
        QVERIFY(QTest::qWaitFor([calendar] { return calendar->hasRecordMarks(); }, 15000));
        const QDate today = QDate::currentDate();
        QVERIFY(dayCell(calendar, today)->recordMark);
        if (today.day() > 11)
            QVERIFY(!dayCell(calendar, today.addDays(-11))->recordMark);
        searchToday();
        for (int row = 0; row < 4; ++row) {
            // Seven spans cut at the searched range's end.
            QCOMPARE(m_page->timeLine()->recordCount(row), 7);
            QVERIFY(m_page->panes().at(row)->hasRecords());
            QCOMPARE(m_page->panes().at(row)->channel(), record(1, row));
        }
        QCOMPARE(m_page->currentLayout(), 1);
        QVERIFY(button("m_pBtnPlay")->isEnabled());
    }

    // Today is recorded up to the clock: the device reports nothing later and the time line draws
    // nothing later, a span running at that moment ending there.
    void todayIsRecordedUpToTheClock_data()
    {
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<int>("records");
        QTest::newRow("noon") << QTime(12, 0) << 3;
        QTest::newRow("inside a motion span") << QTime(10, 2, 30) << 2;
        QTest::newRow("just after midnight") << QTime(0, 0, 20) << 1;
    }
    void todayIsRecordedUpToTheClock()
    {
        QFETCH(QTime, clock);
        QFETCH(int, records);
        const QDateTime now(QDate::currentDate(), clock);
        // The device's clock shows the same wall-clock time, which the simulated world counts as UTC.
        const QDateTime onDevice(now.date(), now.time(), Qt::UTC);
        kxsim::stopDeviceClockAt(onDevice.toMSecsSinceEpoch());
        pbpage::stopRecordingClockAt(now);
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        const PlaybackRecordList *drawn = m_page->timeLine()->rowRecords(0);
        QVERIFY(drawn);
        QCOMPARE(drawn->size(), records);
        QTime latest;
        for (const PlaybackRecordItem &item : *drawn)
            latest = qMax(latest, item.endTime().time());
        QCOMPARE(latest, clock);
        // The device alone, past the time line: nothing after the clock either.
        QVERIFY(
            kxsim::WorldControl::instance().withDevice(QStringLiteral("nvr1"), [&](const kxsim::Device &d) {
                for (const kxsim::RecordSpan &span : d.channels[0].spansBetween(
                         onDevice.addSecs(-86400).toMSecsSinceEpoch(),
                         onDevice.addSecs(86400).toMSecsSinceEpoch(), kxsim::deviceClockMs()))
                    QVERIFY(span.endMs <= onDevice.toMSecsSinceEpoch());
            }));
    }

    // Smart search: the area marked over the picture gives the motion spans of that area only.
    void smartSearchFindsTheMotionOfTheMarkedArea()
    {
        click(button("m_pBtnSmartSearch"));
        QVERIFY(m_page->isSmartMode());
        QCOMPARE(m_page->currentLayout(), 0);
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 1)));
        searchToday();
        Widget_Playback_Video *pane = m_page->currentPaneWidget();
        QVERIFY(pane);
        // Without a marked area every motion span is found.
        QCOMPARE(m_page->timeLine()->recordCount(pane->windowIndex()), 3);
        click(button("m_pBtnPlay"));
        QVERIFY(waitPlaying({pane}));
        widget_playback_SmartRect *area = pane->smartRect();
        QVERIFY(QTest::qWaitFor([area] { return area->isVisible(); }, 5000));
        QVERIFY(QTest::qWaitForWindowExposed(area));
        // A drag over the top-left fifth of the picture.
        const QPoint from(2, 2);
        const QPoint to(area->cellWidth() * 4 + 2, area->cellHeight() * 4 + 2);
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, to);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
        QCOMPARE(area->region()[0], 0x1FU);
        QCOMPARE(area->region()[4], 0x1FU);
        QCOMPARE(area->region()[5], 0U);
        click(m_page->findChild<QToolButton *>(QStringLiteral("smarttoolbtn")));
        QVERIFY(QTest::qWaitFor([this] { return !m_page->waitingDialog(); }, 30000));
        // The top-left span and the one that names no area.
        const PlaybackRecordList *found = m_page->timeLine()->rowRecords(pane->windowIndex());
        QCOMPARE(found->size(), 2);
        QCOMPARE(packedTimeOfDay(found->at(0).begin), QTime(10, 0));
        QCOMPARE(packedTimeOfDay(found->at(0).end), QTime(10, 5));
        QCOMPARE(packedTimeOfDay(found->at(1).begin), QTime(20, 0));
        QCOMPARE(found->at(0).colour, QColor(0, 85, 255));
        QVERIFY(waitPlaying({pane}));
        // Played from a gap, the pane goes on at the first motion span.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QDateTime t = shownTime(pane);
                return t.isValid() && t.time() >= QTime(10, 0) && t.time() <= QTime(10, 6);
            },
            20000));
        click(button("m_pBtnStop"));
        click(button("m_pBtnSmartSearch"));
        QVERIFY(!m_page->isSmartMode());
        QCOMPARE(m_page->currentLayout(), 1);
    }

    // A picture taken from the pane's bar lands in the picture folder. The bar's two picture buttons
    // are told apart by their tool tips: the whole picture and the area capture.
    void snapshotFromThePaneBar()
    {
        Widget_Playback_Video *pane = playInFirstPane(2);
        QVERIFY(pane);
        QVERIFY(waitForMovingPane(pane));
        QCursor::setPos(pane->mapToGlobal(pane->rect().center()));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(pane, &enter);
        Widget_Playback_Controlbar *bar = m_page->paneControlBar();
        QVERIFY(QTest::qWaitFor([bar] { return bar->hoverBar()->isVisible(); }, 5000));
        QCOMPARE(bar->hoveredPane(), pane);
        QCOMPARE(bar->snapshotButton()->toolTip(), textById(Text::Capture));
        QCOMPARE(bar->areaCaptureButton()->toolTip(), textById(Text::Snapshot));
        QVERIFY(bar->snapshotButton()->isEnabled());
        click(bar->snapshotButton());
        const QString folder = m_files.filePath("pictures");
        QVERIFY(QTest::qWaitFor(
            [&] {
                QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
                return it.hasNext() && QFileInfo(it.next()).size() > 0;
            },
            10000));
        click(button("m_pBtnStop"));
    }

    // The guest's account may play back channels 1 and 2: channels 3 and 4 find nothing and are named,
    // then the permission text as a sentence of its own.
    void guestRefusedOnChannelsWithoutTheRight()
    {
        stop();
        QVERIFY(start({recorder(QStringLiteral("guest"), QStringLiteral("guest-Pw1"))}));
        openPage();
        checkFourChannels();
        searchToday();
        QCOMPARE(m_page->timeLine()->recordCount(0), 7);
        QCOMPARE(m_page->timeLine()->recordCount(1), 7);
        QCOMPARE(m_page->timeLine()->recordCount(2), 0);
        QCOMPARE(m_page->timeLine()->recordCount(3), 0);
        QCOMPARE(panetest::lastNotice(),
                 QStringLiteral("CH3, CH4. ") + textById(Text::YouDoNotHavePermissionFor));
        Widget_Playback_Video *refused = m_page->panes().at(2);
        QTest::mouseClick(refused, Qt::LeftButton, {}, QPoint(10, 5));
        click(button("m_pBtnPlay"));
        QTest::qWait(500);
        QVERIFY(!refused->isPlaying());
        QCOMPARE(refused->session(), SessionId(0));
    }

    // The relay edition: a device reached through a relay is not searched on its main stream (the
    // notice says why), the same device reached directly is; alarm and I/O recordings swap colours.
    void relayEdition_data()
    {
        QTest::addColumn<bool>("relayEdition");
        QTest::addColumn<bool>("throughRelay");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QColor>("alarmColour");
        QTest::newRow("other edition, relay") << false << true << false << QColor(255, 0, 0);
        QTest::newRow("relay edition, direct") << true << false << false << QColor(0, 129, 199);
        QTest::newRow("relay edition, relay") << true << true << true << QColor();
    }
    void relayEdition()
    {
        QFETCH(bool, relayEdition);
        QFETCH(bool, throughRelay);
        QFETCH(bool, refused);
        QFETCH(QColor, alarmColour);
        kxtest::EditionGuard edition;
        Model_AppConfig::instance().setEditionFlag(EditionFlag::Relay, relayEdition);
        stop();
        // An alarm recording at 14:00.
        QByteArray world = worldJson();
        world.replace(R"("type": "motion", "area": [15, 10, 5, 5])",
                      R"("type": "alarm", "area": [15, 10, 5, 5])");
        QVERIFY(start({recorder()}, world));
        openPage();
        m_world->devices.front()->relayMode = throughRelay ? 1 : 0;
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        m_notices.showMessage(QStringLiteral("none"));
        searchToday();
        if (refused) {
            QCOMPARE(panetest::lastNotice(), textById(Text::ThroughARelayOnlyTheSub));
            QCOMPARE(m_page->timeLine()->recordCount(0), 0);
            QVERIFY(!button("m_pBtnPlay")->isEnabled());
            return;
        }
        QCOMPARE(m_page->timeLine()->recordCount(0), 7);
        const PlaybackRecordList *records = m_page->timeLine()->rowRecords(0);
        const int alarm = rowBeginningAt(*records, QTime(14, 0));
        QVERIFY(alarm >= 0);
        QCOMPARE(records->at(alarm).recordType, quint32(2));
        QCOMPARE(records->at(alarm).colour, alarmColour);
        // The row paints it so.
        Widget_Playback_TimeCtrl *line = m_page->timeLine();
        const QImage drawn = line->grab().toImage();
        QCOMPARE(
            drawn.pixelColor(line->xOfTime(QTime(14, 5)), Widget_Playback_TimeCtrl::kScaleHeight + 10).rgb(),
            alarmColour.rgb());
    }

    // What a playing pane does with each status its stream reports: which stop it, what the user is
    // told, and which leave a pane of a synchronised group playing for the page to end.
    void streamStatusReactions_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("synchronous");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<int>("notice");
        QTest::addColumn<bool>("othersTold");
        const int none = -1;
        QTest::newRow("bandwidth") << QByteArray("not enough bandwidth") << false << true
                                   << int(Text::NotEnoughBandwidthPlaybackStopped) << false;
        QTest::newRow("bandwidth, synchronised") << QByteArray("Not Enough Bandwidth") << true << true
                                                 << int(Text::NotEnoughBandwidthPlaybackStopped) << false;
        QTest::newRow("file end") << QByteArray("file play end") << false << true << none << true;
        QTest::newRow("file end, synchronised")
            << QByteArray("file play end") << true << false << none << false;
        QTest::newRow("device plays back") << QByteArray("device playback") << false << true
                                           << int(Text::TheDeviceIsPlayingBackThis) << true;
        QTest::newRow("decoder failed") << QByteArray("create decoder failed") << false << true
                                        << int(Text::TheVideoCouldNotBeDecoded) << true;
        QTest::newRow("decoder failed, synchronised") << QByteArray("create decoder failed") << true << false
                                                      << int(Text::TheVideoCouldNotBeDecoded) << false;
        QTest::newRow("unknown") << QByteArray("stream restarted") << false << false << none << false;
    }
    void streamStatusReactions()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, synchronous);
        QFETCH(bool, stops);
        QFETCH(int, notice);
        QFETCH(bool, othersTold);
        Widget_Playback_Video *pane = playInFirstPane(0);
        QVERIFY(pane);
        pane->setSynchronous(synchronous);
        m_notices.showMessage(QStringLiteral("none"));
        QSignalSpy told(pane, &Widget_Playback_Video::otherClientPbNow);
        const QByteArray json = "{\"status\": \"" + status + "\"}";
        QDevDataEvent event(DevRequestType::Playback, json.constData(), pane);
        QCoreApplication::sendEvent(pane, &event);
        QCOMPARE(!pane->isPlaying(), stops);
        // A stopped pane shows no played time any more.
        QCOMPARE(shownTime(pane).isValid(), !stops);
        QCOMPARE(panetest::lastNotice(),
                 notice < 0 ? QStringLiteral("none") : textById(static_cast<Text::Id>(notice)));
        QCOMPARE(told.count(), othersTold ? 1 : 0);
        pane->setSynchronous(false);
        click(button("m_pBtnStop"));
    }

    // A recorder that goes away while its channel plays: the pane stops, forgets the channel and
    // clears its row of the time line, and the page's play button shows play again.
    void deviceLogoutStopsThePane()
    {
        Widget_Playback_Video *pane = playInFirstPane(0);
        QVERIFY(pane);
        kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("nvr1"), false);
        const bool stopped =
            QTest::qWaitFor([pane] { return !pane->isPlaying() && !pane->channel(); }, 90000);
        kxsim::WorldControl::instance().setDeviceOnline(QStringLiteral("nvr1"), true);
        QVERIFY(stopped);
        QCOMPARE(pane->session(), SessionId(0));
        QVERIFY(!shownTime(pane).isValid());
        QVERIFY(!pane->hasRecords());
        QCOMPARE(m_page->timeLine()->recordCount(0), 0);
        QCOMPARE(m_page->playState(), 0);
        QVERIFY(m_page->calendar()->isEnabled());
    }

    // The pictures of docs/: run with KX_SHOTS_OUT=<folder> to write them.
    void pictures()
    {
        const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
        if (folder.isEmpty())
            QSKIP("KX_SHOTS_OUT names no folder");
        checkFourChannels();
        searchToday();
        click(button("m_pBtnPlayAll"));
        const QList<Widget_Playback_Video *> panes = firstFour();
        QVERIFY(waitPlaying(panes));
        for (Widget_Playback_Video *p : panes) {
            QVERIFY(waitForMovingPane(p));
        }
        QTest::mouseClick(panes.at(1), Qt::LeftButton, {}, QPoint(10, 5));
        QTest::qWait(1500);
        QVERIFY(kxtest::windowPixels(m_page.get())
                    .save(folder + QStringLiteral("/playback-page-fixture.png"), "PNG"));
        QVERIFY(m_page->calendar()->grab().save(folder + QStringLiteral("/playback-calendar-fixture.png"),
                                                "PNG"));
        click(button("m_pBtnStopAll"));
    }

    // A pane dropped onto another changes places with it; data from elsewhere is refused.
    void paneDropsComeOnlyFromPanes()
    {
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        searchToday();
        Widget_Playback_Video *first = m_page->panes().at(0);
        Widget_Playback_Video *second = m_page->panes().at(1);
        auto *mime = new QMimeData;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(0x4B585056) << first->serial();
        mime->setData(QString::fromLatin1(Widget_Playback_Video::kDragMime), bytes);
        // No source: a drop from another program.
        QDropEvent foreign(QPointF(10, 30), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(second, &foreign);
        QCOMPARE(m_page->panes().at(0), first);
        QVERIFY(!foreign.isAccepted());
        delete mime;
    }
};

KX_TEST(tst_playback_page)
#include "tst_playback_page.moc"
