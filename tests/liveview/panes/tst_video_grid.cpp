#include "kx_test.h"
#include "pane_fixture.h"

#include "liveview/panes/grid_layout.h"
#include "liveview/panes/instant_playback.h"
#include "world_control.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "tree/tree_drag.h"
#include "widgets/kx_widget_action.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QLabel>

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace panetest;

class TstVideoGrid : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    World m_world;
    QTemporaryDir m_files;
    std::unique_ptr<QWidget> m_window;
    QStackedWidget *m_stack = nullptr;
    KXVideoScreen *m_grid = nullptr;

    QList<LiveChannel *> channelsOf(const char *address)
    {
        return m_world.channelsOf(m_world.device(address));
    }
    KXVideoScreenLayout *layout(int index) { return KXVideoScreenLayoutManager::instance()->layoutAt(index); }
    int visibleFrames() const
    {
        int n = 0;
        for (PreviewVideoFrame *f : m_grid->frames())
            n += f->isVisible() ? 1 : 0;
        return n;
    }
    QAction *menuAction(int textId)
    {
        for (QAction *a : m_grid->contextMenu()->actions()) {
            auto *w = dynamic_cast<KXWidgetAction *>(a);
            if (w && w->actionWidget()->textLabel()->text() == textById(Text::Id(textId)))
                return a;
        }
        return nullptr;
    }
    // The door camera opened in the first pane, once its video moves; null when it does not move.
    PreviewVideoFrame *openDoorCamera()
    {
        m_grid->openChannels({channelsOf("10.9.1.10").at(0)});
        PreviewVideoFrame *f = m_grid->frames().at(0);
        QImage seen;
        return waitForMovingVideo(f->pane(), &seen) ? f : nullptr;
    }

private slots:
    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        s.setValue("file/RecordType", 2);
        deviceLoginMode() = 0;
        loadNumberedTexts(m_files.path());
        useAdministrator();
        QVERIFY(startWorld(m_world, {"10.9.1.10", "10.9.1.20", "10.9.1.30"}));
    }

    void init()
    {
        m_window.reset(new QWidget);
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_stack = new QStackedWidget(m_window.get());
        column->addWidget(m_stack);
        m_grid = new KXVideoScreen(panetest::context(), panetest::layouts(), m_stack);
        m_stack->addWidget(m_grid);
        m_grid->setScreenLayout(layout(1));
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        if (m_grid->isFullScreen())
            m_grid->dofullOrRestoreScreen();
        m_window.reset();
        m_grid = nullptr;
    }

    // Each layout shows its number of panes and pages through the seventy channels of a recorder.
    void layoutsPageThroughChannels_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("panes");
        QTest::newRow("1") << 0 << 1;
        QTest::newRow("4") << 1 << 4;
        QTest::newRow("9") << 4 << 9;
        QTest::newRow("16") << 10 << 16;
        QTest::newRow("25") << 14 << 25;
        QTest::newRow("36") << 24 << 36;
        QTest::newRow("64") << 17 << 64;
    }
    void layoutsPageThroughChannels()
    {
        QFETCH(int, index);
        QFETCH(int, panes);
        QSignalSpy layoutRequest(m_grid, &KXVideoScreen::ChangeScreenLayoutRequest);
        QSignalSpy pages(m_grid, &KXVideoScreen::updatePageInfoRequest);
        m_grid->openGroupChannels(channelsOf("10.9.1.30"));
        QCOMPARE(layoutRequest.last().at(0).toInt(), 70);
        m_grid->setScreenLayout(layout(index));
        QCOMPARE(visibleFrames(), panes);
        const int pageCount = (70 + panes - 1) / panes;
        QCOMPARE(pages.last().at(1).toInt(), pageCount);
        QImage seen;
        QVERIFY(waitForMovingVideo(m_grid->frames().first()->pane(), &seen));
        // "Next page" of the menu walks every page and wraps to the first.
        QAction *next = menuAction(150);
        QVERIFY(next);
        QList<int> starts{m_grid->pageStart()};
        for (int i = 0; i < pageCount; ++i) {
            next->trigger();
            starts << m_grid->pageStart();
        }
        QCOMPARE(starts.first(), 0);
        QCOMPARE(starts.last(), 0);
        for (int i = 1; i < pageCount; ++i)
            QCOMPARE(starts.at(i), i * panes);
        QCOMPARE(pages.last().at(0).toInt(), 0);
        // The last page shows the last channel in a pane of its own.
        m_grid->gotoScreenPage(pageCount - 1);
        QVERIFY(m_grid->frames().at(69)->isVisible());
        QVERIFY(waitForMovingVideo(m_grid->frames().at(69)->pane(), &seen));
        m_grid->stopAllPreview();
        QVERIFY(m_grid->isEmptyScreen());
    }

    // Double click enlarges a playing pane on the main stream; a second one restores the layout.
    void doubleClickEnlargesAndRestores()
    {
        // What a double click gives a widget: a press and release, then the double click.
        auto doubleClick = [](QWidget *w) {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(20, 20));
        };
        m_grid->openGroupChannels(channelsOf("10.9.1.20"));
        PreviewVideoFrame *f = m_grid->frames().at(2);
        doubleClick(f);
        QCOMPARE(m_grid->selectedFrame(), f);
        QVERIFY(m_grid->isEnlarged());
        QCOMPARE(visibleFrames(), 1);
        QVERIFY(f->isVisible());
        QCOMPARE(f->pane()->streamType(), 0);
        QCOMPARE(f->width(), m_grid->width() - 2);
        doubleClick(f);
        QVERIFY(!m_grid->isEnlarged());
        QCOMPARE(visibleFrames(), 4);
        QCOMPARE(f->pane()->streamType(), 1);
        // An empty pane is not enlarged.
        m_grid->frames().at(3)->stopPreview(true);
        doubleClick(m_grid->frames().at(3));
        QVERIFY(!m_grid->isEnlarged());
    }

    // Without a selection a channel goes to the first free pane of the first page, or past it.
    void openChannelChoosesAPane()
    {
        const QList<LiveChannel *> big = channelsOf("10.9.1.30");
        m_grid->openChannels(big.mid(0, 4));
        m_grid->setSelectedVideo(nullptr);
        m_grid->openChannel(big.at(10));
        // Exactly four frames: the last one takes the channel.
        QCOMPARE(m_grid->frames().size(), 4);
        QCOMPARE(m_grid->frames().at(3)->channel(), big.at(10));
        m_grid->setScreenLayout(layout(4));
        m_grid->setScreenLayout(layout(1));
        m_grid->openChannel(big.at(20));
        QCOMPARE(m_grid->frames().at(3)->channel(), big.at(20));
        m_grid->setSelectedVideo(nullptr);
        m_grid->openChannel(big.at(21));
        QCOMPARE(m_grid->frames().at(4)->channel(), big.at(21));
        // Offline and refused channels stay out with their notice.
        kxsim::WorldControl::instance().setChannelOnline("nvr70", 30, false);
        QVERIFY(
            QTest::qWaitFor([&] { return PreviewStatus::isOffline(big.at(30)->previewStatus()); }, 15000));
        m_grid->openChannel(big.at(30));
        QCOMPARE(lastNotice(), textById(Text::TheChannelIsOffline));
        m_grid->openGroupChannels({big.at(30), big.at(31)});
        QCOMPARE(lastNotice(),
                 textById(Text::ChannelNotOpened) + big.at(30)->name() + " " + textById(Text::Offline));
        kxsim::WorldControl::instance().setChannelOnline("nvr70", 30, true);
        m_grid->stopAllPreview();
    }

    // A grid reports through the notices of the context it was handed, down to its control bar:
    // the process's own notices show nothing of it.
    void noticesGoToTheContextGiven()
    {
        Model_MsgHelper own;
        QVERIFY(Model_MsgHelper::instance() != &own);
        const QString before = lastNotice();
        const AppContext context(Model_AppConfig::instance(), own, *KXLog::instance(), nullptr,
                                 kxTreeModel::instance());
        KXVideoScreen grid(context, panetest::layouts(), m_stack);
        grid.setScreenLayout(layout(1));
        const QList<LiveChannel *> big = channelsOf("10.9.1.30");
        kxsim::WorldControl::instance().setChannelOnline("nvr70", 40, false);
        QVERIFY(
            QTest::qWaitFor([&] { return PreviewStatus::isOffline(big.at(40)->previewStatus()); }, 15000));
        grid.openChannel(big.at(40));
        QVERIFY(own.popup());
        QCOMPARE(own.popup()->contentText(), textById(Text::TheChannelIsOffline));
        grid.controlBarManager()->setTourRunning(true);
        grid.controlBarManager()->OnPlaybackBtnClick();
        QCOMPARE(own.popup()->contentText(), textById(Text::StopTheTourBeforePlayingBack));
        QCOMPARE(lastNotice(), before);
        kxsim::WorldControl::instance().setChannelOnline("nvr70", 40, true);
    }

    // The pane bar's buttons are pictures with tool tips: none carries a letter to paint over its
    // picture.
    void barButtonsCarryNoLetters()
    {
        VideoControlBarManager *bar = m_grid->controlBarManager();
        for (QToolButton *button :
             {static_cast<QToolButton *>(bar->captureButton()),
              static_cast<QToolButton *>(bar->recordButton()), static_cast<QToolButton *>(bar->talkButton()),
              static_cast<QToolButton *>(bar->zoomButton()),
              static_cast<QToolButton *>(bar->playbackButton()),
              static_cast<QToolButton *>(bar->rgbButton())}) {
            QVERIFY2(button->text().isEmpty(), qPrintable(button->toolTip() + ": " + button->text()));
            QVERIFY(!button->toolTip().isEmpty());
        }
    }

    // The menu over an empty pane offers only paging and full screen; over a playing one its tools.
    void contextMenuFollowsThePane()
    {
        m_grid->openChannels({channelsOf("10.9.1.20").at(0)});
        PreviewVideoFrame *playing = m_grid->frames().at(0);
        PreviewVideoFrame *empty = m_grid->frames().at(1);
        const QPoint inEmpty = empty->geometry().center();
        QTest::mousePress(empty, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseRelease(m_grid, Qt::RightButton, {}, inEmpty);
        QVERIFY(QTest::qWaitFor([&] { return m_grid->contextMenu()->isVisible(); }, 3000));
        QVERIFY(!menuAction(271)->isEnabled());
        QVERIFY(!menuAction(1455)->isEnabled());
        QVERIFY(menuAction(150)->isEnabled());
        m_grid->contextMenu()->hide();
        QTest::mousePress(playing, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseRelease(m_grid, Qt::RightButton, {}, playing->geometry().center());
        QVERIFY(QTest::qWaitFor([&] { return m_grid->contextMenu()->isVisible(); }, 3000));
        QVERIFY(menuAction(271)->isEnabled());
        QVERIFY(menuAction(1455)->isEnabled());
        QVERIFY(menuAction(263)->isEnabled());
        menuAction(271)->trigger();
        QVERIFY(!playing->channel());
        QVERIFY(!playing->pane()->isPlaying());
    }

    // Colour settings and talk are offered from the pane's menu for our own devices only; a pane
    // that plays another maker's device has both entries disabled.
    void otherMakersHaveNoColourOrTalk_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("offered");
        QTest::newRow("own") << int(DeviceKind::Own) << true;
        QTest::newRow("Hikvision") << int(DeviceKind::Hikvision) << false;
        QTest::newRow("Dahua") << int(DeviceKind::Dahua) << false;
        QTest::newRow("ONVIF") << int(DeviceKind::Onvif) << false;
    }
    void otherMakersHaveNoColourOrTalk()
    {
        QFETCH(int, kind);
        QFETCH(bool, offered);
        DeviceIteminfo *device = m_world.device("10.9.1.20");
        struct KindBack {
            DeviceIteminfo *device;
            DeviceKind kind;
            ~KindBack() { device->FactoryType = kind; }
        } back{device, device->FactoryType};
        device->FactoryType = DeviceKind(kind);
        m_grid->openChannels({channelsOf("10.9.1.20").at(0)});
        PreviewVideoFrame *playing = m_grid->frames().at(0);
        QTest::mousePress(playing, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseRelease(m_grid, Qt::RightButton, {}, playing->geometry().center());
        QVERIFY(QTest::qWaitFor([&] { return m_grid->contextMenu()->isVisible(); }, 3000));
        QAction *colour = menuAction(int(Text::ImageSettings));
        QVERIFY(colour);
        QCOMPARE(colour->isEnabled(), offered);
        QAction *talk = menuAction(int(Text::StartTalk));
        if (talk && talk->isVisible())
            QCOMPARE(talk->isEnabled(), offered);
        // Stop stays offered for every maker.
        QVERIFY(menuAction(271)->isEnabled());
        m_grid->contextMenu()->hide();
        m_grid->stopAllPreview();
    }

    // Drops are taken only from this process's tree views; what they name opens.
    void dropsOpenTreeItems()
    {
        DeviceIteminfo *recorder = m_world.device("10.9.1.20");
        treedrag::Payload channel;
        channel.level = 3;
        channel.itemType = 3;
        channel.itemId = quint64(channelsOf("10.9.1.20").at(1)->id());
        channel.channelIds = {channel.itemId};
        std::unique_ptr<QMimeData> data(treedrag::makeMimeData(channel));
        const QPoint third = m_grid->frames().at(2)->geometry().center();
        // A drop from outside (no drag of this process runs) is ignored.
        QDropEvent foreign(third, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(m_grid, &foreign);
        QVERIFY(!foreign.isAccepted());
        // So is one whose source is a widget of ours that is not a tree view.
        QWidget stranger;
        QVERIFY(!m_grid->takeTreeDrop(&stranger, data.get(), third));
        QVERIFY(m_grid->isEmptyScreen());
        QWidget treeView;
        treedrag::registerSource(&treeView);
        QVERIFY(m_grid->takeTreeDrop(&treeView, data.get(), third));
        QCOMPARE(m_grid->frames().at(2)->channel(), channelsOf("10.9.1.20").at(1));
        // A device node names its channels: the ones not shown yet fill the free panes.
        treedrag::Payload device;
        device.level = 2;
        device.itemType = 2;
        device.itemId = quint64(recorder->GroupID);
        for (LiveChannel *c : channelsOf("10.9.1.20"))
            device.channelIds << quint64(c->id());
        data.reset(treedrag::makeMimeData(device));
        QVERIFY(m_grid->takeTreeDrop(&treeView, data.get(), QPoint()));
        QCOMPARE(m_grid->frames().at(0)->channel(), channelsOf("10.9.1.20").at(0));
        QCOMPARE(previewPanesOfChannel(channelsOf("10.9.1.20").at(1)).size(), 1);
        QCOMPARE(previewPanesOfChannel(channelsOf("10.9.1.20").at(3)).size(), 1);
        QCOMPARE(m_grid->selectedFrame(), static_cast<PreviewVideoFrame *>(nullptr));
        // The root stops every pane first, then opens the channels again.
        m_grid->setChannelLookup([this](int, qint64) { return channelsOf("10.9.1.20"); });
        m_grid->openDroppedItems(KXVideoScreen::kRootItem, {}, QPoint());
        QCOMPARE(m_grid->frames().at(0)->channel(), channelsOf("10.9.1.20").at(0));
        m_grid->setChannelLookup({});
        m_grid->stopAllPreview();
    }

    // Dragging a pane onto another exchanges their places in the grid.
    void paneOntoPaneSwapsPlaces()
    {
        m_grid->openGroupChannels(channelsOf("10.9.1.20").mid(0, 2));
        PreviewVideoFrame *a = m_grid->frames().at(0);
        PreviewVideoFrame *b = m_grid->frames().at(1);
        const QRect where = a->geometry();
        emit a->switchVideoFrame(a, b);
        QCOMPARE(m_grid->frames().at(0), b);
        QCOMPARE(m_grid->frames().at(1), a);
        QVERIFY(QTest::qWaitFor([&] { return b->geometry() == where; }, 3000));
        m_grid->stopAllPreview();
    }

    void escapeTogglesFullScreen()
    {
        m_grid->setFocus();
        QTest::keyClick(m_grid, Qt::Key_Escape);
        QVERIFY(m_grid->isFullScreen());
        QVERIFY(m_grid->isWindow());
        QVERIFY(!m_window->isVisible());
        QSignalSpy strip(m_grid, &KXVideoScreen::UpdataStrip);
        QTest::keyClick(m_grid, Qt::Key_Escape);
        QVERIFY(!m_grid->isFullScreen());
        QCOMPARE(m_grid->parentWidget(), static_cast<QWidget *>(m_stack));
        QVERIFY(m_window->isVisible());
        QCOMPARE(strip.size(), 1);
    }

    // What the grid saves comes back in the same panes.
    void stateIsSavedAndRestored()
    {
        m_grid->openGroupChannels(channelsOf("10.9.1.20").mid(0, 3));
        m_grid->setSelectedVideo(m_grid->frames().at(1));
        MainviewStatus saved;
        m_grid->saveScreenStatus(saved);
        QCOMPARE(saved.streams.size(), 3);
        m_grid->stopAllPreview();
        m_grid->setSelectedVideo(nullptr);
        m_grid->restoreScreenStatus(saved);
        QVERIFY(QTest::qWaitFor([&] { return !m_grid->isEmptyScreen(); }, 5000));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_grid->frames().at(i)->channel(), channelsOf("10.9.1.20").at(i));
        QCOMPARE(m_grid->selectedFrame(), m_grid->frames().at(1));
        m_grid->stopAllPreview();
    }

    // A saved page start far past the largest grid (a status file not of this program) opens the
    // first page, with no more panes than the grid shows.
    void farPageStartOpensTheFirstPage()
    {
        m_grid->openGroupChannels(channelsOf("10.9.1.20").mid(0, 1));
        MainviewStatus saved;
        m_grid->saveScreenStatus(saved);
        m_grid->stopAllPreview();
        const int panes = m_grid->frames().size();
        saved.screenBeginIndex = 5000;
        m_grid->restoreScreenStatus(saved);
        QVERIFY(QTest::qWaitFor([&] { return !m_grid->isEmptyScreen(); }, 5000));
        QCOMPARE(m_grid->frames().size(), panes);
        QVERIFY(m_grid->frames().at(0)->isVisible());
        m_grid->stopAllPreview();
    }

    // The last minutes of the channel play back inside the pane; the return button gives live video back.
    void instantPlaybackShowsTheLastMinutes()
    {
        PreviewVideoFrame *f = openDoorCamera();
        QVERIFY(f);
        QImage seen;
        f->startInstantPlayback();
        simpPlayback *playback = PreviewVideoFrame::instantPlayback();
        QVERIFY(playback);
        QVERIFY(f->isInstantPlaybackShown(true));
        QVERIFY(m_grid->hasInstantPlayback());
        QVERIFY(!f->pane()->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return playback->playbackSession() != 0; }, 15000));
        QVERIFY(!playback->segments().isEmpty());
        QVERIFY(waitForMovingVideo(playback->videoSurface(), &seen));
        QVERIFY(playback->slider()->isVisible());
        QTest::mouseClick(playback->playButton(), Qt::LeftButton);
        QCOMPARE(playback->playState(), int(simpPlayback::Paused));
        QTest::mouseClick(playback->returnButton(), Qt::LeftButton);
        QVERIFY(!playback->isActiveFor(nullptr));
        QVERIFY(f->pane()->isVisible());
        QVERIFY(f->pane()->isPlaying());
        QVERIFY(waitForMovingVideo(f->pane(), &seen));
        m_grid->stopAllPreview();
    }

    // The bar under the pointer over the pane: true once it shows there.
    bool barOver(PreviewVideoFrame *f)
    {
        VideoControlBarManager *bar = m_grid->controlBarManager();
        QTest::mouseMove(f, f->rect().center());
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(f, &enter);
        return QTest::qWaitFor([&] { return bar->currentFrame() == f && bar->bar()->isVisible(); }, 5000);
    }
    // An operator becomes the logged-in user with one rights row on the channel that holds the right
    // alone.
    static void useOperatorWith(const LiveChannel *channel, int right)
    {
        static kxtest::DeviceGrantsAll source(true);
        KXCurUserRight *rights = kxtest::logInAs(&source, 1, QStringLiteral("operator"));
        KXChannelRight row;
        for (int r = 0; r < KXChannelRight::Count; ++r)
            row.setFlag(r, r == right);
        rights->setChannelRight(channel->id(), row);
    }

    // The bar offers instant playback by the rights it saw when it showed; a user who no longer holds
    // the playback right is refused where the playback starts, and live video goes on.
    void instantPlaybackAsksTheRightWhereItStarts()
    {
        LiveChannel *door = channelsOf("10.9.1.10").at(0);
        PreviewVideoFrame *f = openDoorCamera();
        QVERIFY(f);
        QVERIFY(barOver(f));
        SSToolButton *button = m_grid->controlBarManager()->playbackButton();
        QVERIFY(button->isVisible());
        useOperatorWith(door, KXChannelRight::LiveView);
        QTest::mouseClick(button, Qt::LeftButton);
        useAdministrator();
        simpPlayback *playback = PreviewVideoFrame::instantPlayback();
        QVERIFY(!playback || !playback->isActiveFor(nullptr));
        QVERIFY(!f->isInstantPlaybackShown(true));
        QCOMPARE(lastNotice(), textById(Text::YouDoNotHaveThePlayback));
        QVERIFY(f->pane()->isVisible());
        QVERIFY(f->pane()->isPlaying());
        m_grid->stopAllPreview();
    }

    // Return gives live video back only to a user who holds the live view right now: another one is
    // told so and the pane is left empty.
    void returnAsksTheLiveRightOfTheUserNow()
    {
        LiveChannel *door = channelsOf("10.9.1.10").at(0);
        PreviewVideoFrame *f = openDoorCamera();
        QVERIFY(f);
        QVERIFY(barOver(f));
        QTest::mouseClick(m_grid->controlBarManager()->playbackButton(), Qt::LeftButton);
        simpPlayback *playback = PreviewVideoFrame::instantPlayback();
        QVERIFY(playback);
        QVERIFY(QTest::qWaitFor([&] { return playback->playbackSession() != 0; }, 15000));
        useOperatorWith(door, KXChannelRight::Playback);
        QTest::mouseClick(playback->returnButton(), Qt::LeftButton);
        useAdministrator();
        QVERIFY(!playback->isActiveFor(nullptr));
        QVERIFY(playback->isHidden());
        QCOMPARE(lastNotice(), textById(Text::YouDoNotHavePermissionFor));
        QVERIFY(!f->channel());
        QVERIFY(!f->pane()->isPlaying());
    }

    // Return while the record search still waits for the device: the search ends with the
    // playback, so its late results never start the hidden pane's playback.
    void returnDuringTheSearchEndsIt()
    {
        PreviewVideoFrame *f = openDoorCamera();
        QVERIFY(f);
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        wc.holdAnswers(kxsim::Call::RecordSearch, 1);
        f->startInstantPlayback();
        simpPlayback *playback = PreviewVideoFrame::instantPlayback();
        QVERIFY(playback);
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::RecordSearch) == 1; }, 15000));
        // The device takes its time: a search that ends after three seconds plays at once.
        QTest::qWait(3200);
        QTest::mouseClick(playback->returnButton(), Qt::LeftButton);
        QVERIFY(f->pane()->isVisible());
        // The device's results come now (on this thread, before anything else is handled).
        QCOMPARE(wc.releaseAnswers(kxsim::Call::RecordSearch), 1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(playback->playbackSession(), SessionId(0));
        QVERIFY(!playback->isActiveFor(nullptr));
        QVERIFY(playback->isHidden());
        QVERIFY(f->pane()->isVisible());
        QVERIFY(f->pane()->isPlaying());
        m_grid->stopAllPreview();
    }

    void playbackProgress_data()
    {
        QTest::addColumn<int>("beginOffset");
        QTest::addColumn<int>("endOffset");
        QTest::addColumn<int>("playedOffset");
        QTest::addColumn<int>("progress");
        QTest::addColumn<qint64>("total");
        // Range 10:10:00 - 10:20:00; offsets in seconds from 10:10:00.
        QTest::newRow("covers the range") << -60 << 700 << 300 << 50 << qint64(600);
        QTest::newRow("half the range") << 300 << 600 << 450 << 50 << qint64(300);
        QTest::newRow("outside the range: no division by zero") << 700 << 800 << 750 << 1 << qint64(0);
        QTest::newRow("at the start shows 1") << 0 << 600 << 0 << 1 << qint64(600);
    }
    void playbackProgress()
    {
        QFETCH(int, beginOffset);
        QFETCH(int, endOffset);
        QFETCH(int, playedOffset);
        QFETCH(int, progress);
        QFETCH(qint64, total);
        const QDateTime begin(QDate(2024, 3, 1), QTime(10, 10, 0));
        QList<simpPlayback::Segment> segments{simpPlayback::Segment()};
        segments[0].begin = begin.addSecs(beginOffset);
        segments[0].end = begin.addSecs(endOffset);
        QCOMPARE(simpPlayback::clipSegments(segments, begin, begin.addSecs(600)), total);
        QCOMPARE(simpPlayback::progressOf(segments, total, begin.addSecs(playedOffset)), progress);
        if (total > 0)
            QCOMPARE(simpPlayback::seekTarget(segments, total, 50), segments[0].begin.addSecs(total / 2));
    }

    // Sixty-four panes keep painting while half of them close and open again and again.
    void sixtyFourPanesKeepPainting()
    {
        const QList<LiveChannel *> big = channelsOf("10.9.1.30");
        m_grid->setScreenLayout(layout(17));
        m_grid->openChannels(big.mid(0, 64));
        QCOMPARE(visibleFrames(), 64);
        PreviewVideo *steady = m_grid->frames().at(0)->pane();
        QImage last;
        QVERIFY(waitForMovingVideo(steady, &last));
        int changes = 0;
        for (int round = 0; round < 3; ++round) {
            for (int i = 32; i < 64; ++i)
                m_grid->frames().at(i)->stopPreview(true);
            QImage now;
            if (waitForMovingVideo(steady, &now, last, 5000)) {
                ++changes;
                last = now;
            }
            m_grid->openChannels(big.mid(32, 32), -1, false);
            if (waitForMovingVideo(steady, &now, last, 5000)) {
                ++changes;
                last = now;
            }
        }
        QCOMPARE(changes, 6);
        for (int i : {0, 31, 32, 63}) {
            QVERIFY(m_grid->frames().at(i)->pane()->isPlaying());
            QImage seen;
            QVERIFY2(waitForMovingVideo(m_grid->frames().at(i)->pane(), &seen),
                     qPrintable(QString::number(i)));
        }
        m_grid->stopAllPreview();
    }

    // A 16-pane grid with live video, a motion alarm and a recording pane; saved as a picture when
    // KX_SCREENSHOT_DIR names a folder.
    void sixteenPaneScreenshot()
    {
        m_window->resize(1024, 640);
        m_grid->setScreenLayout(layout(10));
        QList<LiveChannel *> channels = channelsOf("10.9.1.20") + channelsOf("10.9.1.10");
        channels += channelsOf("10.9.1.30").mid(0, 11);
        m_grid->openChannels(channels, -1, false);
        QCOMPARE(visibleFrames(), 16);
        for (int i = 0; i < 16; ++i) {
            QImage seen;
            QVERIFY(waitForMovingVideo(m_grid->frames().at(i)->pane(), &seen));
        }
        PreviewVideo *alarmed = m_grid->frames().at(1)->pane();
        alarmed->setAlarmState(191, true);
        QVERIFY(alarmed->isAlarmIconShown());
        m_grid->frames().at(4)->toggleRecord();
        QVERIFY(m_grid->frames().at(4)->pane()->isRecording());
        m_grid->setSelectedVideo(m_grid->frames().at(5));
        QTest::qWait(1500);
        const QImage picture = shot(m_grid);
        const QString folder = qEnvironmentVariable("KX_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(picture.save(folder + "/live-grid-16.png"));
        m_grid->frames().at(4)->toggleRecord();
        m_grid->stopAllPreview();
    }
};

KX_TEST(TstVideoGrid)
#include "tst_video_grid.moc"
