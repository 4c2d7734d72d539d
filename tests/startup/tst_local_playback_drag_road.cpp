// The local playback page in the edition the client ships, reached through its own start-up: the
// recorder's group and channels dragged with the mouse from the page's tree onto the panes, the ticks
// and the calendar's marks they bring, the digital zoom drawn on a playing pane, the waiting
// animation while the index answers, and no fisheye button where the edition has no fisheye player.
#include "client_run.h"

#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "mouse_drag.h"
#include "files/page/widget_menu_open_video.h"
#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"

#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QWindow>

namespace lpbdrag {

// The limit for the whole run, handed to runWithRecorder; the waits inside usePage have shorter
// limits of their own.
constexpr int kRoadBoundMs = 240000;
const QString kRecorder = QStringLiteral("Lobby NVR");

using mousedrag::dragWithMouse;
using mousedrag::inWindow;

// A box drawn with the mouse on the pane's video (no drag of the pane: it is in zoom mode).
void drawBox(Widget_LocalPlayback_Video *pane, const QRect &box)
{
    // The events go to the native window and not to the pane, so each point is mapped with
    // inWindow first. The move to the centre comes before the one to the far corner, so the pane
    // sees the mouse travel with the button held. QRect::bottomRight() lies one pixel inside the
    // size: a box 320 wide from x = 0 ends at x = 319.
    QWindow *window = pane->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(window, pane, box.topLeft()));
    QTest::mouseMove(window, inWindow(window, pane, box.center()));
    QTest::mouseMove(window, inWindow(window, pane, box.bottomRight()));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(window, pane, box.bottomRight()));
}

// Filled by usePage while the client runs and checked by the test slot after it has quit. The two
// fisheye flags start as true and the other flags as false, the opposite of what the test expects,
// so a step that was not reached cannot pass for a good result.
struct Seen {
    QString failure;
    bool fisheyeButtonShown = true;
    bool playerFisheyeShown = true;
    bool waitingWhileMarksAsked = false;
    QString noDayNotice;
    QList<int> ticksAfterNoDay;
    QList<int> ticksAfterGroup;
    bool todayMarked = false;
    QList<quint64> panesAfterGroup;
    // The channel ids in the order of the recorder's channels; entry i is also what pane i must
    // show after the group was dropped.
    QList<quint64> ids;
    quint64 paneAfterChannel = 0;
    QList<int> ticksAfterChannels;
    // The pane a channel was dropped on is the current one afterwards.
    bool droppedPaneCurrent = false;
    // Zoom areas in pixels of the picture, not of the pane; a null rectangle stands for the whole
    // picture.
    QRect firstZoom;
    QRect secondZoom;
    QRect afterClick;
    // Stays invalid, as a default QSize is, when the pane has no player or the player gives no
    // size.
    QSize picture;
};

// The check states of the rows of the device's channels in the page's tree, in channel order.
QList<int> ticks(KxTreeView *tree, const QModelIndex &group)
{
    // The values are those of Qt::CheckState: 0 is unticked, 2 is ticked. The group must be valid,
    // since an invalid index would list the tree's top rows instead.
    QList<int> out;
    for (int r = 0; r < tree->model()->rowCount(group); ++r)
        out << tree->model()->index(r, 0, group).data(kxTreeModel::LocalPlaybackCheckRole).toInt();
    return out;
}

QString lastNotice()
{
    // Without a helper or a popup the answer is an empty string, so callers can poll this before
    // any notice was shown.
    Widget_Popup *popup = Model_MsgHelper::instance() ? Model_MsgHelper::instance()->popup() : nullptr;
    return popup ? popup->contentText() : QString();
}

bool markedDay(KxCalendar *calendar, const QDate &day)
{
    // The cell is found by its date, because a day's place among the cells changes with the month.
    // A day that no cell shows gives false, just as an unmarked one does.
    for (int i = 0; i < 42; ++i) {
        KxCalendarButton *cell = calendar->cell(i);
        if (cell && cell->date == day)
            return cell->recordMark;
    }
    return false;
}

void clickDay(KxCalendar *calendar, const QDate &day)
{
    for (int i = 0; i < 42; ++i) {
        KxCalendarButton *cell = calendar->cell(i);
        if (cell && cell->date == day) {
            // Stops at the first cell with the date; when no cell has it, nothing is clicked and
            // the calendar keeps its day.
            QTest::mouseClick(cell, Qt::LeftButton);
            return;
        }
    }
}

void usePage(MainWindow *window, const QString &folder, Seen *seen)
{
    QList<kxChannelData *> channels;
    // Each poll fetches the list anew, so the one kept is the one that reached eight. The steps
    // below count on that number: they use panes 0 to 7 and rows 0 to 7 without checking again.
    if (!QTest::qWaitFor([&] { return (channels = roadtest::channelsOf(kRecorder)).size() == 8; }, 30000)) {
        seen->failure = QStringLiteral("the recorder's channels are not in the tree");
        return;
    }
    for (kxChannelData *channel : qAsConst(channels))
        seen->ids << channel->m_nId;
    // Every channel gets a recording of today before the page is opened, so that the dropped group
    // can fill all eight panes.
    for (kxChannelData *channel : qAsConst(channels)) {
        if (!lpbroadsteps::recordToday(folder, qint64(channel->m_nId), QStringLiteral("drag"))) {
            seen->failure = QStringLiteral("the recordings could not be written");
            return;
        }
    }
    userstest::click(window->titleBar()->tabAt(0));
    userstest::click(window->homePage()->tile(2));
    auto *page = qobject_cast<Widget_LocalPlayback *>(window->findPage(QStringLiteral("Local_PlayBack")));
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000)) {
        seen->failure = QStringLiteral("the local playback page did not open");
        return;
    }
    seen->fisheyeButtonShown = page->button(QStringLiteral("m_pBtnFisheye"))->isVisible();
    {
        // The player lives only in this block, so its window is gone before the mouse steps on the
        // page begin.
        Widget_Menu_OpenVideo player;
        player.show();
        seen->playerFisheyeShown = player.button(QStringLiteral("fishBtn"))->isVisible();
    }
    KxTreeView *tree = page->treeView();
    // A plain model index kept for the whole road; it holds only as long as the recorder's row is
    // not moved or the model reset.
    const QModelIndex group = roadtest::deviceRowIn(tree, roadtest::deviceNamed(kRecorder));
    if (!group.isValid()) {
        seen->failure = QStringLiteral("the page's tree does not list the recorder");
        return;
    }
    KxCalendar *calendar = page->calendar();
    // The day without recordings is derived from this date: the 1st of the month, or the 2nd when
    // today is the 1st. On the 17th it is the 1st, so it is never today and stays in the month of
    // today.
    const QDate today = QDate::currentDate();

    // A day of this month without recordings: the group's channels come ticked and go again.
    clickDay(calendar, QDate(today.year(), today.month(), today.day() == 1 ? 2 : 1));
    Widget_LocalPlayback_Video *first = page->pane(0);
    if (!dragWithMouse(tree->viewport(), tree->visualRect(group).center(), first, first->rect().center())) {
        seen->failure = QStringLiteral("the group did not drag");
        return;
    }
    (void)QTest::qWaitFor(
        [&] {
            // Both conditions count: the notice alone could come while the page is still waiting,
            // and the ticks read next would not be the final ones. A timeout is not handled here,
            // as the stored notice and ticks show it in the test.
            return lastNotice() == textById(Text::TheSelectedDayHasNoRecordings) && !page->waitingDialog();
        },
        20000);
    seen->noDayNotice = lastNotice();
    seen->ticksAfterNoDay = ticks(tree, group);

    // Today: the group's channels ticked and into the panes, playing.
    clickDay(calendar, today);
    (void)QTest::qWaitFor([&] { return !page->waitingDialog(); }, 20000);
    if (!dragWithMouse(tree->viewport(), tree->visualRect(group).center(), first, first->rect().center())) {
        seen->failure = QStringLiteral("the group did not drag today");
        return;
    }
    (void)QTest::qWaitFor([&] { return lpbsteps::playsOn(page->pane(7)); }, 30000);
    // Read after the wait for pane 7, the last one the group fills.
    seen->ticksAfterGroup = ticks(tree, group);
    seen->todayMarked = markedDay(calendar, today);
    for (int i = 0; i < 8; ++i)
        seen->panesAfterGroup << page->pane(i)->channelId();

    // The digital zoom on the first pane: a box, a box inside it, a click for the whole picture.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(20, 20));
    // The zoom button is clicked only once the mouse over the pane has brought up its control bar.
    QTest::mouseMove(first, first->rect().center());
    if (QTest::qWaitFor([first] { return first->controlBar()->isVisible(); }, 10000))
        userstest::click(first->zoomButton());
    int w = 0, h = 0;
    const QRect video = first->videoWidget()->geometry();
    // With a video of 640x360 showing a picture of 1920x1080, this box is 320x180 from the top
    // left corner, and the zoom area becomes about 960x540 from 0,0.
    drawBox(first, QRect(video.topLeft(), QSize(video.width() / 2, video.height() / 2)));
    seen->firstZoom = first->zoomArea();
    // The same place on the pane now means the zoomed part. In the example the box starts at
    // 320,180, and the area becomes about 480x270 from 480,270. The one pixel taken off keeps the
    // far corner within the video.
    drawBox(first, QRect(video.topLeft() + QPoint(video.width() / 2, video.height() / 2),
                         QSize(video.width() / 2 - 1, video.height() / 2 - 1)));
    seen->secondZoom = first->zoomArea();
    QTest::mouseClick(first->window()->windowHandle(), Qt::LeftButton, {},
                      inWindow(first->window()->windowHandle(), first, video.center()));
    seen->afterClick = first->zoomArea();
    if (first->player() && KXPlayGetPlayPicSize(first->player(), &w, &h) == KXPLAY_OK)
        seen->picture = QSize(w, h);
    userstest::click(first->zoomButton());

    // Stopped panes take a dropped channel: the tick moves from the pane's channel to the dropped one.
    userstest::click(page->button(QStringLiteral("m_pBtnStopAll")));
    (void)QTest::qWaitFor([&] { return !first->isPlaying(); }, 10000);
    for (int i = 0; i < 8; ++i)
        page->pane(i)->closeButton()->click();
    // Rows count from 0, so row 1 is the second channel and row 2 the third, the same as
    // channels.at(2).
    const QModelIndex second = tree->model()->index(1, 0, group);
    const QModelIndex third = tree->model()->index(2, 0, group);
    // Every tick off first, with the boxes, as a person clears the choice.
    for (int r = 0; r < 8; ++r) {
        const QModelIndex row = tree->model()->index(r, 0, group);
        roadtest::tickUntil(tree, row,
                            [row] { return row.data(kxTreeModel::LocalPlaybackCheckRole).toInt() == 0; });
    }
    (void)QTest::qWaitFor([&] { return !page->waitingDialog(); }, 20000);
    roadtest::clickCheckBox(tree, third);
    // Read straight after the click, before any wait runs the event loop; later the answer may
    // have come and closed the dialog.
    seen->waitingWhileMarksAsked = page->waitingDialog() && page->waitingDialog()->isVisible();
    (void)QTest::qWaitFor([&] { return !page->waitingDialog(); }, 20000);
    dragWithMouse(tree->viewport(), tree->visualRect(second).center(), first, first->rect().center());
    (void)QTest::qWaitFor([&] { return lpbsteps::playsOn(first); }, 30000);
    userstest::click(page->button(QStringLiteral("m_pBtnStopAll")));
    (void)QTest::qWaitFor([&] { return !first->isPlaying(); }, 10000);
    dragWithMouse(tree->viewport(), tree->visualRect(third).center(), first, first->rect().center());
    (void)QTest::qWaitFor([&] { return first->channelId() == channels.at(2)->m_nId; }, 10000);
    seen->paneAfterChannel = first->channelId();
    // Taken before the fifth channel is dropped, whose tick would otherwise be in the list.
    seen->ticksAfterChannels = ticks(tree, group);
    // A channel dropped on a pane other than the current one makes that pane current.
    Widget_LocalPlayback_Video *next = page->pane(1);
    const QModelIndex fifth = tree->model()->index(4, 0, group);
    dragWithMouse(tree->viewport(), tree->visualRect(fifth).center(), next, next->rect().center());
    (void)QTest::qWaitFor([&] { return next->channelId() == channels.at(4)->m_nId; }, 10000);
    // The channel is compared again because the wait above may have timed out; being the current
    // pane is not enough.
    seen->droppedPaneCurrent = page->currentPane() == next && next->channelId() == channels.at(4)->m_nId;
    userstest::click(page->button(QStringLiteral("m_pBtnStopAll")));
}

}  // namespace lpbdrag

class TstLocalPlaybackDragRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    // The steps only collect results, since QVERIFY and QCOMPARE leave with a plain return and
    // cannot stand in a lambda that returns a string. The checks follow once the client has quit.
    void dragsGroupsAndChannelsOntoThePanes()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QVERIFY(!Model_AppConfig::instance().fisheyeEnabled);
        // Declared outside the run, so the recordings stay on disk while the client plays them and
        // are removed when the slot ends.
        QTemporaryDir recordings;
        QVERIFY(recordings.isValid());
        lpbdrag::Seen seen;
        const roadtest::RoadRun run =
            lpbroadsteps::runWithRecorder(lpbdrag::kRoadBoundMs, lpbdrag::kRecorder,
                                          QStringLiteral("the local playback page"), [&](MainWindow *window) {
                                              lpbdrag::usePage(window, recordings.path(), &seen);
                                              return seen.failure;
                                          });
        // Comes before the checks of the fields, so a step that failed is reported by its own text
        // and not by a value it left unset.
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY(!seen.fisheyeButtonShown);
        QVERIFY(!seen.playerFisheyeShown);
        QCOMPARE(seen.noDayNotice, textById(Text::TheSelectedDayHasNoRecordings));
        // Compares the number of rows too: a list with fewer than eight entries fails even if all
        // are 0.
        QCOMPARE(seen.ticksAfterNoDay, QVector<int>(8, 0).toList());
        QVERIFY(seen.todayMarked);
        QCOMPARE(seen.ticksAfterGroup, QVector<int>(8, 2).toList());
        const QList<quint64> ids = seen.ids;
        QCOMPARE(seen.panesAfterGroup, ids);
        QVERIFY(seen.picture.isValid());
        const QSize half(seen.picture.width() / 2, seen.picture.height() / 2);
        // Two pixels of tolerance take up the rounding from halving and from scaling pane pixels
        // to picture pixels.
        QVERIFY2(qAbs(seen.firstZoom.width() - half.width()) <= 2 && seen.firstZoom.left() == 0,
                 qPrintable(QStringLiteral("first zoom %1,%2 %3x%4")
                                .arg(seen.firstZoom.x())
                                .arg(seen.firstZoom.y())
                                .arg(seen.firstZoom.width())
                                .arg(seen.firstZoom.height())));
        // The second box took the lower right quarter of the zoomed quarter.
        QVERIFY2(qAbs(seen.secondZoom.left() - half.width() / 2) <= 2 &&
                     qAbs(seen.secondZoom.width() - half.width() / 2) <= 2,
                 qPrintable(QStringLiteral("second zoom %1,%2 %3x%4")
                                .arg(seen.secondZoom.x())
                                .arg(seen.secondZoom.y())
                                .arg(seen.secondZoom.width())
                                .arg(seen.secondZoom.height())));
        QVERIFY(seen.afterClick.isNull());
        QVERIFY(seen.waitingWhileMarksAsked);
        QCOMPARE(seen.paneAfterChannel, ids.at(2));
        // The parentheses keep the commas of the braced list from splitting the macro's arguments.
        // Only row 2, the channel dropped last, is ticked.
        QCOMPARE(seen.ticksAfterChannels, (QList<int>{0, 0, 2, 0, 0, 0, 0, 0}));
        QVERIFY(seen.droppedPaneCurrent);
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
KX_TEST(TstLocalPlaybackDragRoad)
#include "tst_local_playback_drag_road.moc"
