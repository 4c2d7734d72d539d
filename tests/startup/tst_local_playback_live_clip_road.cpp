// A clip recorded from a live pane is found again by local playback, through the client's own
// start-up: the recorder added, its first channel opened live and recorded for a few seconds, then
// the local playback page from the home tile marks today, finds the clip for the channel and plays it.
#include "client_run.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>

void kx_shell_page_register_2();

namespace liveclipsroad {

constexpr int kRoadBoundMs = 240000;
const QString kRecorder = QStringLiteral("Lobby NVR");

kxChannelData *firstChannel()
{
    DeviceIteminfo *device = roadtest::deviceNamed(kRecorder);
    if (!device || !kxTreeModel::instance())
        return nullptr;
    QList<kxChannelData *> channels = kxTreeModel::instance()->channelsOfDevice(quint64(device->ID));
    std::sort(channels.begin(), channels.end(),
              [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
    return channels.isEmpty() ? nullptr : channels.first();
}

// Records a few seconds of the channel in the first live pane; the clip's path, or empty.
QString recordLive(MainWindow *window)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (!live || !roadtest::openFirstChannel(live, kRecorder) ||
        !QTest::qWaitFor(
            [&] { return roadtest::paneAt(live, 0) && roadtest::paneAt(live, 0)->isFirstFrameShown(); },
            30000))
        return QString();
    PreviewVideo *pane = roadtest::paneAt(live, 0);
    pane->toggleLocalRecord();
    if (!pane->isRecording())
        return QString();
    const QString file = pane->recordFilePath();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    (void)QTest::qWaitFor(
        [&] {
            return QFileInfo(file).size() > 50000 && QDateTime::currentMSecsSinceEpoch() - started > 3000;
        },
        30000);
    pane->toggleLocalRecord();
    return QFileInfo(file).size() > 0 ? file : QString();
}

// The steps on the local playback page; what went wrong, or empty.
QString findAndPlay(MainWindow *window, const QString &clip)
{
    kxChannelData *channel = firstChannel();
    if (!channel)
        return QStringLiteral("the recorder's channels are not in the tree");
    userstest::click(window->titleBar()->tabAt(0));
    HomeToolButton *tile = window->homePage()->tile(2);
    if (!tile)
        return QStringLiteral("the home page has no local playback tile");
    userstest::click(tile);
    auto *page = qobject_cast<Widget_LocalPlayback *>(window->findPage(QStringLiteral("Local_PlayBack")));
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
        return QStringLiteral("the local playback page did not open");
    KxTreeView *tree = page->treeView();
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    if (!proxy)
        return QStringLiteral("the page's tree has no channels");
    tree->expandAll();
    roadtest::clickCheckBox(tree, proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel)));
    if (kxTreeModel::instance()->localPlaybackSelection().size() != 1)
        return QStringLiteral("the channel did not get ticked");
    if (!QTest::qWaitFor([page] { return page->calendar()->selectedDateHasRecords(); }, 20000))
        return QStringLiteral("today is not marked as a day with recordings");
    QSignalSpy found(page, &Widget_LocalPlayback::searchFinished);
    userstest::click(page->searchButton());
    if (!found.wait(20000) || found.first().at(0).toInt() != 1)
        return QStringLiteral("the search did not find the live clip");
    Widget_LocalPlayback_Video *pane = page->pane(0);
    bool listed = false;
    for (const KXLocalRecordFileInfo *row : qAsConst(*pane->fileList()))
        listed = listed || QFileInfo(row->filePath) == QFileInfo(clip);
    if (!listed)
        return QStringLiteral("the pane does not hold the live clip");
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 20));
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    QDateTime first;
    const bool moves = QTest::qWaitFor(
        [&] {
            const QDateTime now = pane->playedTime();
            if (!first.isValid())
                first = now;
            return pane->isPlaying() && first.isValid() && now.isValid() && now > first;
        },
        20000);
    if (!moves)
        return QStringLiteral("the live clip did not play");
    userstest::click(page->button(QStringLiteral("m_pBtnStop")));
    return QString();
}

}  // namespace liveclipsroad

class TstLocalPlaybackLiveClipRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void findsAClipRecordedLive()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        QString clip;
        roadtest::RunGuard guard(liveclipsroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devices = roadtest::findIn<widget_device_table>(window);
            if (!devices) {
                failure = QStringLiteral("no device page");
            } else {
                roadtest::addDevice(devices, liveclipsroad::kRecorder, false, QStringLiteral("192.168.1.64"));
                if (!QTest::qWaitFor([] { return roadtest::deviceOnline(liveclipsroad::kRecorder); }, 30000))
                    failure = QStringLiteral("the recorder did not log in");
            }
            if (failure.isEmpty()) {
                guard.step(QStringLiteral("recording from a live pane"));
                clip = liveclipsroad::recordLive(window);
                if (clip.isEmpty())
                    failure = QStringLiteral("no clip was recorded from the live pane");
            }
            if (failure.isEmpty()) {
                guard.step(QStringLiteral("the local playback page"));
                failure = liveclipsroad::findAndPlay(window, clip);
            }
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runSessionWith([] { kx_shell_page_register_2(); });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

KX_TEST(TstLocalPlaybackLiveClipRoad)
#include "tst_local_playback_live_clip_road.moc"
