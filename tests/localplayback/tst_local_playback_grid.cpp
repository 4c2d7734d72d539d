// The local playback grid: layouts of the layout manager chosen in the layout menu keep the current
// pane while they show it, a double click toggles between one pane and the layout, full screen leaves
// the page and Escape brings the grid back, and the pane menu offers what the pane can do.
#include "kx_test.h"
#include "local_playback_fixture.h"
#include "local_playback_steps.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "localplayback/local_playback_videos.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/tools/layout_menu.h"
#include "widgets/kx_widget_action.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

class tst_local_playback_grid : public QObject {
    Q_OBJECT
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_LocalPlayback> m_page;
    Model_MsgHelper m_helper;

    static bool playsOn(Widget_LocalPlayback_Video *pane) { return lpbsteps::playsOn(pane); }

    QList<int> shownPanes() const
    {
        QList<int> shown;
        for (Widget_LocalPlayback_Video *pane : m_page->panes()) {
            if (!pane->isHidden())
                shown << pane->windowIndex();
        }
        return shown;
    }

    void chooseLayout(int index)
    {
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnLayoutMenu")), Qt::LeftButton);
        KXVideoScreenLayoutMenu *menu = m_page->layoutMenu();
        QVERIFY(menu->isVisible());
        QToolButton *choice = menu->buttonOf(index);
        QVERIFY(choice && choice->isVisible());
        QTest::mouseClick(choice, Qt::LeftButton);
        QVERIFY(!menu->isVisible());
    }

private slots:
    void init()
    {
        Widget_LocalPlayback::noticeHook() = [](const QString &) {};
        QVERIFY(lpbtest::startRecorderWorld(m_store, m_world));
        QVERIFY(lpbtest::showPage(m_page));
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
        m_store.reset();
        Widget_LocalPlayback::noticeHook() = nullptr;
    }

    void layoutsKeepTheCurrentPaneTheyShow_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("panes");
        QTest::addColumn<int>("selected");
        QTest::newRow("pane 7 in nine panes") << 7 << 4 << 9 << 7;
        QTest::newRow("pane 7 in four panes") << 7 << 1 << 4 << 0;
        QTest::newRow("pane 10 in thirteen panes") << 10 << 8 << 13 << 10;
    }
    void layoutsKeepTheCurrentPaneTheyShow()
    {
        QFETCH(int, current);
        QFETCH(int, layout);
        QFETCH(int, panes);
        QFETCH(int, selected);
        QCOMPARE(m_page->layoutCount(), 4);
        chooseLayout(10);
        QCOMPARE(m_page->layoutCount(), 16);
        QTest::mouseClick(m_page->pane(current), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_page->currentPane()->windowIndex(), current);
        chooseLayout(layout);
        QCOMPARE(m_page->layoutCount(), panes);
        QCOMPARE(shownPanes().size(), panes);
        QCOMPARE(m_page->currentPane()->windowIndex(), selected);
    }

    void doubleClickTogglesOnePane()
    {
        chooseLayout(4);
        Widget_LocalPlayback_Video *pane = m_page->pane(5);
        QTest::mouseDClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(shownPanes(), QList<int>{5});
        QCOMPARE(m_page->currentLayout(), 0);
        QTest::mouseDClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(m_page->currentLayout(), 4);
        QCOMPARE(shownPanes().size(), 9);
    }

    // A pane playing in the grid plays on in full screen and after it.
    void fullScreenAndBack()
    {
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        QVERIFY(
            lpbtest::recordFile(m_store->dir.path(), 1000, QDateTime(QDate::currentDate(), QTime(0, 5)), 60));
        // A channel dropped on a pane plays as soon as its files are there.
        QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000, true));
        QVERIFY(playsOn(pane));
        QVERIFY(!m_page->calendar()->isEnabled());
        Widget_LocalPlayback_Videos *grid = m_page->grid();
        QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnFullScreen")), Qt::LeftButton);
        QVERIFY(grid->isFullScreen());
        QVERIFY(grid->isWindow());
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        QVERIFY(!m_page->isVisible());
        QVERIFY(playsOn(pane));
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!grid->isFullScreen());
        QVERIFY(!grid->isWindow());
        QVERIFY(m_page->isVisible());
        auto *stack = m_page->findChild<QStackedWidget *>(QStringLiteral("m_pVideosStackedWidget"));
        QCOMPARE(stack->currentWidget(), grid);
        QCOMPARE(m_page->layoutCount(), 4);
        QVERIFY(playsOn(pane));
    }

    // What the pane menu offers: nothing but full screen without files; with files the entries of
    // the pane's state, never play or stop in synchronous play.
    void paneMenuFollowsThePane_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("synchronous");
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("no files") << false << false << false << false;
        QTest::newRow("files, stopped") << true << false << true << false;
        QTest::newRow("files, synchronous") << true << true << false << false;
    }
    void paneMenuFollowsThePane()
    {
        QFETCH(bool, files);
        QFETCH(bool, synchronous);
        QFETCH(bool, play);
        QFETCH(bool, snapshot);
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        if (files) {
            QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000,
                                        QDateTime(QDate::currentDate(), QTime(0, 5)), 30));
            QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000));
        }
        if (synchronous)
            QTest::mouseClick(m_page->button(QStringLiteral("mode")), Qt::LeftButton);
        Widget_LocalPlayback_Videos *grid = m_page->grid();
        QTest::mouseClick(pane, Qt::RightButton, {}, QPoint(20, 20));
        QVERIFY(QTest::qWaitFor([grid] { return grid->menu()->isVisible(); }, 5000));
        QCOMPARE(grid->action(Widget_LocalPlayback_Videos::Play)->isEnabled(), play);
        QVERIFY(!grid->action(Widget_LocalPlayback_Videos::Stop)->isEnabled());
        QCOMPARE(grid->action(Widget_LocalPlayback_Videos::Snapshot)->isEnabled(), snapshot);
        QVERIFY(!grid->action(Widget_LocalPlayback_Videos::Record)->isEnabled());
        QVERIFY(grid->action(Widget_LocalPlayback_Videos::FullScreen)->isEnabled());
        // The entries' names, the picture one under the capture text.
        const QList<Text::Id> names{Text::Play_827,       Text::Stop_828, Text::Capture,
                                    Text::StartRecording, Text::Fisheye,  Text::FullScreen};
        for (int entry = 0; entry < names.size(); ++entry) {
            auto *action = grid->action(Widget_LocalPlayback_Videos::Entry(entry));
            QCOMPARE(action->actionWidget()->textLabel()->text(), textById(names.at(entry)));
        }
        const auto menuAgain = [&] {
            grid->menu()->hide();
            QTest::mouseClick(pane, Qt::RightButton, {}, QPoint(20, 20));
            return QTest::qWaitFor([grid] { return grid->menu()->isVisible(); }, 5000);
        };
        if (play) {
            // Play from the menu; the menu then offers stop, a snapshot and recording.
            grid->action(Widget_LocalPlayback_Videos::Play)->trigger();
            QVERIFY(pane->isPlaying());
            QVERIFY(menuAgain());
            QVERIFY(grid->action(Widget_LocalPlayback_Videos::Stop)->isEnabled());
            QVERIFY(grid->action(Widget_LocalPlayback_Videos::Snapshot)->isEnabled());
            KXWidgetAction *record = grid->action(Widget_LocalPlayback_Videos::Record);
            QVERIFY(record->isEnabled());
            QCOMPARE(record->actionWidget()->textLabel()->text(), textById(Text::StartRecording));
            // Recording from the menu, and the entry then ends it.
            record->trigger();
            QVERIFY(pane->isRecording());
            const QString file = pane->recordFile();
            QVERIFY(menuAgain());
            QCOMPARE(record->actionWidget()->textLabel()->text(), textById(Text::StopRecording));
            record->trigger();
            QVERIFY(!pane->isRecording());
            QFile::remove(file);
            QFile::remove(file.left(file.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png"));
            QVERIFY(menuAgain());
            QCOMPARE(record->actionWidget()->textLabel()->text(), textById(Text::StartRecording));
        }
        grid->menu()->hide();
    }

    // An edition that plays back four channels at most has four panes and no layout to choose.
    void smallerEditionHasFourPanes()
    {
        const int before = maxPlaybackChannels();
        auto restore = qScopeGuard([before] { maxPlaybackChannels() = before; });
        maxPlaybackChannels() = 4;
        QVERIFY(lpbtest::showPage(m_page));
        QCOMPARE(m_page->panes().size(), 4);
        QCOMPARE(shownPanes(), (QList<int>{0, 1, 2, 3}));
        QVERIFY(!m_page->button(QStringLiteral("m_pBtnLayoutMenu"))->isVisible());
        maxPlaybackChannels() = 16;
        QVERIFY(lpbtest::showPage(m_page));
        QCOMPARE(m_page->panes().size(), 16);
        QVERIFY(m_page->button(QStringLiteral("m_pBtnLayoutMenu"))->isVisible());
    }

    // The panes of the layouts the page offers are those of the layout manager's first eleven layouts;
    // an edition that plays back four channels offers one pane and four.
    void layoutPaneCountsAreTheManagers()
    {
        const QVector<int> counts = m_page->layoutPaneCounts();
        QCOMPARE(counts, (QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16}));
        KXVideoScreenLayoutManager *manager = KXVideoScreenLayoutManager::instance();
        QVERIFY(manager);
        for (int layout = 0; layout < counts.size(); ++layout)
            QCOMPARE(int(manager->layoutAt(layout)->paneCount()), counts.at(layout));
        const int before = maxPlaybackChannels();
        auto restore = qScopeGuard([before] { maxPlaybackChannels() = before; });
        maxPlaybackChannels() = 4;
        QVERIFY(lpbtest::showPage(m_page));
        QCOMPARE(m_page->layoutPaneCounts(), (QVector<int>{1, 4}));
        QVERIFY(!m_page->layoutMenu());
    }

    // The layout a dropped group asks for: the smallest from layout 1 on that holds its channels.
    void layoutForAGroup_data()
    {
        QTest::addColumn<int>("paneCount");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("layout");
        QTest::newRow("one channel") << 16 << 1 << 1;
        QTest::newRow("four") << 16 << 4 << 1;
        QTest::newRow("five") << 16 << 5 << 2;
        QTest::newRow("seven") << 16 << 7 << 3;
        QTest::newRow("eleven") << 16 << 11 << 7;
        QTest::newRow("fourteen") << 16 << 14 << 9;
        QTest::newRow("sixteen") << 16 << 16 << 10;
        QTest::newRow("more than the grid") << 16 << 17 << -1;
        QTest::newRow("four-pane edition, four") << 4 << 4 << 1;
        QTest::newRow("four-pane edition, five") << 4 << 5 << -1;
    }
    void layoutForAGroup()
    {
        QFETCH(int, paneCount);
        QFETCH(int, channels);
        QFETCH(int, layout);
        const int before = maxPlaybackChannels();
        auto restore = qScopeGuard([before] { maxPlaybackChannels() = before; });
        maxPlaybackChannels() = paneCount;
        QVERIFY(lpbtest::showPage(m_page));
        QCOMPARE(m_page->layoutForChannels(channels), layout);
    }

    // A group dropped on a pane fills the panes that do not play from the first of the grid on, and
    // opens the layout that holds it unless a larger one is shown.
    void droppedGroupChoosesItsLayout_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<quint64>>("group");
        QTest::addColumn<int>("after");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<quint64>("paneZeroShows");
        QTest::newRow("four on pane 3 of four")
            << 1 << 3 << QList<quint64>{1000, 1001, 1002, 1003} << 1 << QList<int>{0, 1, 2, 3} << quint64(0);
        QTest::newRow("two on the single pane")
            << 0 << 2 << QList<quint64>{1000, 1001} << 1 << QList<int>{0, 1} << quint64(0);
        QTest::newRow("three in nine panes")
            << 4 << 6 << QList<quint64>{1001, 1002, 1003} << 4 << QList<int>{0, 1, 2} << quint64(0);
        // The first pane already shows the group's first channel: it keeps it, the next take the rest.
        QTest::newRow("first channel already shown")
            << 1 << 3 << QList<quint64>{1000, 1001, 1002} << 1 << QList<int>{0, 1, 2} << quint64(1000);
    }
    void droppedGroupChoosesItsLayout()
    {
        QFETCH(int, before);
        QFETCH(int, target);
        QFETCH(QList<quint64>, group);
        QFETCH(int, after);
        QFETCH(QList<int>, filled);
        QFETCH(quint64, paneZeroShows);
        if (paneZeroShows != 0) {
            Widget_LocalPlayback_Video *first = m_page->pane(0);
            emit first->treeDrop({paneZeroShows}, 0, first->windowIndex());
            QCOMPARE(first->channelId(), paneZeroShows);
        }
        if (before == 0) {
            QTest::mouseDClick(m_page->pane(target), Qt::LeftButton, {}, QPoint(20, 20));
        } else if (before != m_page->currentLayout()) {
            chooseLayout(before);
        }
        QCOMPARE(m_page->currentLayout(), before);
        // The group's channels have recordings on the selected day: the drop waits for their marks.
        for (quint64 id : group)
            QVERIFY(lpbtest::recordFile(m_store->dir.path(), qint64(id),
                                        QDateTime(QDate::currentDate(), QTime(0, 5)), 5));
        Widget_LocalPlayback_Video *pane = m_page->pane(target);
        emit pane->treeDrop(group, 77, pane->windowIndex());
        QTRY_COMPARE_WITH_TIMEOUT(m_page->panes().at(filled.last())->channelId(), group.at(filled.size() - 1),
                                  10000);
        QCOMPARE(m_page->currentLayout(), after);
        for (int i = 0; i < filled.size(); ++i) {
            Widget_LocalPlayback_Video *p = m_page->panes().at(filled.at(i));
            QCOMPARE(p->channelId(), group.at(i));
            QVERIFY(!p->isHidden());
        }
    }

    // A group dropped over one of its own channels that plays is refused with a notice.
    void groupOverItsPlayingChannelIsRefused()
    {
        QStringList notices;
        Widget_LocalPlayback::noticeHook() = [&notices](const QString &text) { notices << text; };
        QVERIFY(
            lpbtest::recordFile(m_store->dir.path(), 1000, QDateTime(QDate::currentDate(), QTime(0, 5)), 60));
        QVERIFY(lpbtest::dropChannel(m_page.get(), 0, 1000, true));
        QVERIFY(playsOn(m_page->pane(0)));
        Widget_LocalPlayback_Video *target = m_page->pane(1);
        emit target->treeDrop({1000, 1001}, 77, target->windowIndex());
        Widget_LocalPlayback::noticeHook() = [](const QString &) {};
        QCOMPARE(notices, QStringList{textById(Text::StopSynchronousPlaybackFirst)});
        QCOMPARE(target->channelId(), quint64(0));
    }
    // Escape toggles full screen whether or not the grid fills the screen, and every key, Escape too,
    // goes on to the widgets behind the grid.
    void keysGoOn_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("Escape in the page") << false << int(Qt::Key_Escape) << true;
        QTest::newRow("Escape in full screen") << true << int(Qt::Key_Escape) << true;
        QTest::newRow("another key in the page") << false << int(Qt::Key_A) << false;
        QTest::newRow("another key in full screen") << true << int(Qt::Key_Space) << false;
    }
    void keysGoOn()
    {
        QFETCH(bool, fullScreen);
        QFETCH(int, key);
        QFETCH(bool, toggles);
        Widget_LocalPlayback_Videos *grid = m_page->grid();
        if (fullScreen) {
            QTest::mouseClick(m_page->button(QStringLiteral("m_pBtnFullScreen")), Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(grid));
        }
        QCOMPARE(grid->isFullScreen(), fullScreen);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QVERIFY(!press.isAccepted());
        QCOMPARE(grid->isFullScreen(), fullScreen != toggles);
        if (grid->isFullScreen())
            grid->toggleFullScreen();
        QVERIFY(!grid->isWindow());
        QVERIFY(m_page->isVisible());
    }

    // The record entry needs the record right on the pane's channel, also while the pane records
    // (the pane's stop still ends that recording).
    void recordEntryNeedsTheRight_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("mayRecord");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Text::Id>("text");
        QTest::newRow("stopped") << false << true << false << false << Text::StartRecording;
        QTest::newRow("playing with the right") << true << true << false << true << Text::StartRecording;
        QTest::newRow("playing without the right") << true << false << false << false << Text::StartRecording;
        QTest::newRow("recording with the right") << true << true << true << true << Text::StopRecording;
        QTest::newRow("recording without the right") << true << false << true << false << Text::StopRecording;
    }
    void recordEntryNeedsTheRight()
    {
        QFETCH(bool, playing);
        QFETCH(bool, mayRecord);
        QFETCH(bool, recording);
        QFETCH(bool, enabled);
        QFETCH(Text::Id, text);
        Widget_LocalPlayback_Videos *grid = m_page->grid();
        grid->prepareMenu(true, playing, false, true, mayRecord, recording);
        KXWidgetAction *record = grid->action(Widget_LocalPlayback_Videos::Record);
        QCOMPARE(record->isEnabled(), enabled);
        QCOMPARE(record->actionWidget()->textLabel()->text(), textById(text));
    }

    // Two panes exchanged by a drop take each other's cells; the grid is laid out again without
    // margins and the dropped pane is selected. In the one-pane layout the shown pane stays.
    void exchangedPanesSwapCells_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("four panes, first and last") << 1 << 3 << 1 << 1;
        QTest::newRow("nine panes, first and sixth") << 4 << 5 << 1 << 2;
    }
    void exchangedPanesSwapCells()
    {
        QFETCH(int, layout);
        QFETCH(int, to);
        QFETCH(int, row);
        QFETCH(int, column);
        if (layout != m_page->currentLayout())
            chooseLayout(layout);
        auto *cells = qobject_cast<QGridLayout *>(m_page->grid()->layout());
        QVERIFY(cells);
        QCOMPARE(cells->contentsMargins(), QMargins(1, 1, 1, 1));
        const auto shownAt = [this](int r, int c) {
            auto *grid = qobject_cast<QGridLayout *>(m_page->grid()->layout());
            QLayoutItem *item = grid ? grid->itemAtPosition(r, c) : nullptr;
            auto *pane = item ? qobject_cast<Widget_LocalPlayback_Video *>(item->widget()) : nullptr;
            return pane ? pane->windowIndex() : -1;
        };
        QCOMPARE(shownAt(0, 0), 0);
        QCOMPARE(shownAt(row, column), to);
        Widget_LocalPlayback_Video *target = m_page->pane(to);
        emit target->swapRequest(0, to);
        cells = qobject_cast<QGridLayout *>(m_page->grid()->layout());
        QVERIFY(cells);
        QCOMPARE(cells->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(cells->spacing(), 1);
        QCOMPARE(shownAt(0, 0), to);
        QCOMPARE(shownAt(row, column), 0);
        QCOMPARE(m_page->currentPane()->windowIndex(), 0);

        // One pane shown: the exchange changes only the order behind it.
        QTest::mouseDClick(m_page->pane(to), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(shownPanes(), QList<int>{to});
        emit m_page->pane(0)->swapRequest(to, 0);
        QCOMPARE(shownPanes(), QList<int>{to});
    }
};

KX_TEST(tst_local_playback_grid)

#include "tst_local_playback_grid.moc"
