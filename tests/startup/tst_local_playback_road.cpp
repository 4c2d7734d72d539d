// The local playback page reached through the client's own start-up, as a person in a fisheye
// edition uses it: the recorder added on the device page, the home page's local playback tile, a
// channel ticked and today's recording searched, the pane played, its bar under the mouse recording
// what it plays, then the fisheye window playing the recording dewarped and back to the grid.
#include "client_run.h"
#include "edition_guard.h"

#include "local_playback_road.h"
#include "local_playback_steps.h"
#include "readability_check.h"
#include "users_fixture.h"
#include "localplayback/local_playback_fisheye.h"
#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "localplayback/local_playback_videos.h"
#include "widgets/kx_widget_action.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_fisheye_mode_widget.h"
#include "widgets/model_msg_helper.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

namespace lpbroad {

constexpr int kRoadBoundMs = 240000;
const QString kRecorder = QStringLiteral("Lobby NVR");
// An edition whose client has the fisheye window.
const QString kFisheyeEdition = QStringLiteral("Halvery");

kxChannelData *firstChannel()
{
    return lpbroadsteps::firstChannel(kRecorder);
}

using lpbsteps::playsOn;

// The steps on the page; what went wrong, or empty.
QString usePage(MainWindow *window, const QString &folder, QString *recording, int *fisheyeMode)
{
    QString failure;
    Widget_LocalPlayback *page =
        lpbroadsteps::playRecordingToday(window, kRecorder, folder, QStringLiteral("road"), &failure);
    if (!page)
        return failure;
    Widget_LocalPlayback_Video *pane = page->pane(0);
    kxChannelData *channel = firstChannel();
    // The pane's title bar: its name, the played second of the recording, and the current pane's
    // orange border beside a black one.
    if (pane->windowLabel()->text() != textById(Text::Window) + QStringLiteral(" 1") ||
        !pane->windowLabel()->isVisible())
        return QStringLiteral("the pane's title bar does not name it: ") + pane->windowLabel()->text();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (!QTest::qWaitFor(
            [&] { return pane->timeLabel()->text().startsWith(today + QStringLiteral(" 00:05:")); }, 20000))
        return QStringLiteral("the pane's title bar does not show the played time: ") +
               pane->timeLabel()->text();
    if (!page->pane(1)->timeLabel()->text().isEmpty())
        return QStringLiteral("an idle pane shows a time");
    const auto border = [](Widget_LocalPlayback_Video *p) {
        return p->grab().toImage().pixelColor(0, p->height() / 2);
    };
    if (border(pane) != QColor(255, 153, 0) || border(page->pane(1)) != QColor(0, 0, 0))
        return QStringLiteral("the current pane's border is not orange beside black ones");

    // The bar shows under the mouse; its record button records what the pane plays.
    QTest::mouseMove(pane, pane->rect().center());
    if (!QTest::qWaitFor([pane] { return pane->controlBar()->isVisible(); }, 10000))
        return QStringLiteral("the pane's bar did not show under the mouse");
    userstest::click(pane->recordButton());
    if (!pane->isRecording())
        return QStringLiteral("the record button did not start recording");
    // Told as the success it is.
    Widget_Popup *popup = Model_MsgHelper::instance() ? Model_MsgHelper::instance()->popup() : nullptr;
    if (!popup || popup->contentText() != textById(Text::RecordingStarted) ||
        popup->noticeKind() != NoticeKind::Success)
        return QStringLiteral("the started recording was not told as a success");
    *recording = pane->recordFile();
    if (!QTest::qWaitFor([recording] { return QFileInfo(*recording).size() > 0; }, 20000))
        return QStringLiteral("the recording did not grow");
    userstest::click(pane->recordButton());
    if (pane->isRecording())
        return QStringLiteral("the record button did not end the recording");

    // The fisheye window plays on from where the pane stood, dewarped in a chosen combination.
    QToolButton *open = page->button(QStringLiteral("m_pBtnFisheye"));
    if (!open || !open->isVisible() || !open->isEnabled())
        return QStringLiteral("the fisheye button is not offered for the playing pane");
    // Handed over well inside the recording (a pane that started its files again would not reach
    // that moment while it is watched after the return).
    const QDateTime inside(QDate::currentDate(), QTime(0, 5, 30));
    emit page->timeLine()->seekRequest(0, inside);
    if (!QTest::qWaitFor([&] { return pane->playedTime() >= inside.addSecs(-1); }, 20000))
        return QStringLiteral("the page's time line did not move the pane");
    const QDateTime handed = pane->playedTime();
    userstest::click(open);
    Widget_LocalPlayback_Fisheye *fisheye = page->fisheyeWindow();
    Widget_LocalPlayback_Video *big = fisheye->pane();
    if (!page->fisheyeShown() || !playsOn(big))
        return QStringLiteral("the fisheye window did not play the pane's recording");
    // The window's pane is titled with the number of the pane handed over, its leave button says so.
    auto *title = big->findChild<QLabel *>(QStringLiteral("window"));
    if (!title || !title->isVisible() || title->text() != QStringLiteral("Window 1"))
        return QStringLiteral("the fisheye pane's title reads \"%1\"").arg(title ? title->text() : QString());
    if (fisheye->button("fisheyeBtn")->toolTip() != QStringLiteral("Back"))
        return QStringLiteral("the fisheye window's leave button is not named");
    KXFisheyeModeWidget *modes = fisheye->modeWidget();
    userstest::click(modes->mountingButtons().at(1));
    userstest::click(modes->wallButtons().at(2));
    *fisheyeMode = big->fisheyeMode();
    if (*fisheyeMode == 0)
        return QStringLiteral("no fisheye combination was chosen");
    // Stopped and played again, the first picture already comes dewarped.
    userstest::click(fisheye->button("stopBtn"));
    QSignalSpy dewarped(big, &Widget_LocalPlayback_Video::fisheyeFrameShown);
    userstest::click(fisheye->button("playBtn"));
    if (!dewarped.wait(20000))
        return QStringLiteral("the picture was not dewarped");
    if (!playsOn(big))
        return QStringLiteral("the dewarped recording does not play on");
    // The pane's title shows the played time, not the stopped pane's zeros.
    auto *playedTime = big->findChild<QLabel *>(QStringLiteral("datetime"));
    if (!playedTime || !QTest::qWaitFor(
                           [playedTime] {
                               return QDateTime::fromString(playedTime->text(),
                                                            QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                   .isValid();
                           },
                           10000))
        return QStringLiteral("the fisheye pane shows no played time");
    // Every text and button of the window stands out from what is behind it and fits.
    QStringList unreadable;
    for (const readability::Fault &fault :
         readability::check(fisheye, QStringLiteral("Local_Playback_Fisheye")))
        unreadable << fault.line();
    userstest::saveShot(fisheye, QStringLiteral("dialog-Local_Playback_Fisheye.png"));
    if (!unreadable.isEmpty())
        return unreadable.join(QLatin1Char('\n'));
    // The window's time line moves its picture near the recording's end before the window is left.
    const QDateTime late(QDate::currentDate(), QTime(0, 5, 50));
    emit fisheye->timeLine()->seekRequest(0, late);
    if (!QTest::qWaitFor([&] { return big->playedTime() >= late.addSecs(-2); }, 20000))
        return QStringLiteral("the window's time line did not move its picture");
    userstest::click(fisheye->button("fisheyeBtn"));
    if (page->fisheyeShown() || !playsOn(pane))
        return QStringLiteral("the grid did not come back with the pane playing");
    // It plays again from the moment it was handed over, not from where the window stood.
    // (Its played time is read again once its first picture after the return is shown.)
    if (!QTest::qWaitFor(
            [&] {
                const QDateTime at = pane->playedTime();
                return at >= handed.addSecs(-2) && at <= handed.addSecs(8);
            },
            15000))
        return QStringLiteral("the pane did not resume at the moment it was handed over but at ") +
               pane->playedTime().toString(QStringLiteral("hh:mm:ss"));
    userstest::click(page->button(QStringLiteral("m_pBtnStopAll")));

    // Another pane chosen, then the channel clicked in the tree: its pane is the current one again.
    QTest::mouseClick(page->pane(1), Qt::LeftButton, {}, QPoint(20, 20));
    if (page->currentPane() != page->pane(1))
        return QStringLiteral("a click did not choose the second pane");
    KxTreeView *tree = page->treeView();
    const QModelIndex row = qobject_cast<QSortFilterProxyModel *>(tree->model())
                                ->mapFromSource(kxTreeModel::instance()->indexOf(channel));
    tree->scrollTo(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    if (page->currentPane() != pane)
        return QStringLiteral("a click on the channel in the tree did not choose its pane");

    // The pane menu names the picture entry "Capture".
    QTest::mouseClick(pane, Qt::RightButton, {}, QPoint(20, 20));
    if (!QTest::qWaitFor([page] { return page->grid()->menu()->isVisible(); }, 5000))
        return QStringLiteral("no pane menu");
    const QString captureText =
        page->grid()->action(Widget_LocalPlayback_Videos::Snapshot)->actionWidget()->textLabel()->text();
    page->grid()->menu()->hide();
    if (captureText != QStringLiteral("Capture"))
        return QStringLiteral("the menu's picture entry reads \"%1\"").arg(captureText);

    // The recorder's group dropped on the single pane shown fills the panes from the first on and
    // opens the smallest layout that holds its channels.
    QTest::mouseDClick(page->pane(2), Qt::LeftButton, {}, QPoint(20, 20));
    if (page->currentLayout() != 0)
        return QStringLiteral("a double click did not show the pane alone");
    const QList<kxChannelData *> group = kxTreeModel::instance()->channelsOfGroup(channel->m_nGroupId);
    QList<quint64> ids;
    for (kxChannelData *c : group)
        ids << c->m_nId;
    const int wanted = page->layoutForChannels(ids.size());
    emit page->pane(2)->treeDrop(ids, channel->m_nGroupId, 2);
    // The group's channels are ticked first; they go into the panes once their months are marked.
    (void)QTest::qWaitFor([&] { return page->currentLayout() == wanted; }, 20000);
    if (wanted < 1 || page->currentLayout() != wanted || page->layoutCount() < ids.size())
        return QStringLiteral("the dropped group of %1 channels opened layout %2")
            .arg(ids.size())
            .arg(page->currentLayout());
    if (!QTest::qWaitFor([page] { return page->searchButton()->isEnabled(); }, 30000))
        return QStringLiteral("the dropped group's search did not end");
    userstest::click(page->button(QStringLiteral("m_pBtnStopAll")));
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));

    // Leaving the page for the home page stops what it plays.
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    if (!playsOn(pane))
        return QStringLiteral("the pane did not play again");
    userstest::click(window->titleBar()->tabAt(0));
    if (!QTest::qWaitFor([pane] { return !pane->isPlaying(); }, 5000))
        return QStringLiteral("the pane plays on after the page was left");

    // So does the fisheye window's pane, with its sound: back on the page it waits stopped.
    roadtest::clickHomeTile(window, 2);
    if (!QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
        return QStringLiteral("the local playback tile did not bring the page back");
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    if (!playsOn(pane))
        return QStringLiteral("the pane did not play before the second hand-over");
    userstest::click(open);
    if (!page->fisheyeShown() || !playsOn(big))
        return QStringLiteral("the fisheye window did not play the pane again");
    userstest::click(fisheye->button("soundBtn"));
    if (!big->isSoundOpen())
        return QStringLiteral("the fisheye window's sound did not open");
    userstest::click(window->titleBar()->tabAt(0));
    if (!QTest::qWaitFor([big] { return !big->isPlaying() && !big->isSoundOpen(); }, 5000))
        return QStringLiteral("the fisheye window plays on after the page was left");
    roadtest::clickHomeTile(window, 2);
    if (!QTest::qWaitFor([page] { return page->isVisible(); }, 10000) || !page->fisheyeShown())
        return QStringLiteral("the page did not come back to its fisheye window");
    if (fisheye->button("playBtn")->toolTip() != QStringLiteral("Play"))
        return QStringLiteral("the stopped fisheye window's play button reads \"%1\"")
            .arg(fisheye->button("playBtn")->toolTip());
    userstest::click(fisheye->button("fisheyeBtn"));
    if (page->fisheyeShown())
        return QStringLiteral("the fisheye window was not left");
    userstest::click(page->button(QStringLiteral("m_pBtnStopAll")));
    return QString();
}

}  // namespace lpbroad

class TstLocalPlaybackRoad : public roadtest::RoadTest {
    Q_OBJECT

private slots:
    void playsARecordingAndItsFisheyeWindow()
    {
        // The brand names the settings file too: later classes of this process, and the client
        // runs they start, find theirs under the company they would have had alone.
        kxtest::EditionGuard edition;
        companyName() = lpbroad::kFisheyeEdition;
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QVERIFY(Model_AppConfig::instance().fisheyeEnabled);
        QTemporaryDir recordings;
        QVERIFY(recordings.isValid());

        QString recording;
        int fisheyeMode = 0;
        const roadtest::RoadRun run = lpbroadsteps::runWithRecorder(
            lpbroad::kRoadBoundMs, lpbroad::kRecorder, QStringLiteral("the local playback page"),
            [&](MainWindow *window) {
                return lpbroad::usePage(window, recordings.path(), &recording, &fisheyeMode);
            });
        KX_VERIFY_ROAD_RUN(run);
        QVERIFY(fisheyeMode != 0);
        QVERIFY(QFileInfo(recording).size() > 0);
        QFile::remove(recording);
    }
};

KX_TEST(TstLocalPlaybackRoad)
#include "tst_local_playback_road.moc"
