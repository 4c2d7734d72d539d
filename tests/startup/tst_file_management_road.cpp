/*
 * Runs one whole client session inside the test process and judges it only after the session has
 * ended. whenReady starts a callback once the main window is up; it drives the widgets with
 * simulated clicks and stores what it sees in local variables of the test method. When
 * runSessionWith returns, the guard, the exit result and the failure text are checked first, then
 * the stored values. The steps build on each other: the files made in the live pane are the ones
 * the page must later find, copy, delete and convert.
 */
#include "client_run.h"
#include "readability_check.h"

#include "files/page/file_management_work.h"
#include "files/page/kx_picture_view.h"
#include "files/page/widget_file_management.h"
#include "files/page/widget_file_search.h"
#include "files/page/widget_menu_open_video.h"
#include "files/page/widget_menu_open_picture.h"
#include "tree/kx_tree_view.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWheelEvent>

void kx_shell_page_register_4();

namespace filesroad {

// Four minutes for the whole session. The waits inside it are 30 seconds or shorter, so several
// slow steps still fit; the ffprobe run has its own limit and comes after the session.
constexpr int kFilesRoadBoundMs = 240000;
// The recorder is added under this name and looked up by it again in the live page and in the
// tree, so all of them must use this constant.
const QString kFilesRoadRecorder = QStringLiteral("Lobby NVR");

// The pattern is matched against the file name alone, while the results carry the path below root.
// A root that does not exist gives an empty list. Sorting makes the result independent of the
// order in which the file system lists its entries.
QStringList filesUnder(const QString &root, const QString &pattern)
{
    QStringList files;
    QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The recorder's first channel in the page's tree, its closed rows above opened first.
QModelIndex channelRow(KxTreeView *view)
{
    // The view shows a proxy over the shared tree model, so an index found in the source model has
    // to be mapped before the view can use it. An invalid index comes back as long as the proxy,
    // the tree, the device or its channels are not there, and the caller simply asks again.
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    kxTreeModel *tree = kxTreeModel::instance();
    DeviceIteminfo *device = roadtest::deviceNamed(kFilesRoadRecorder);
    if (!proxy || !tree || !device)
        return {};
    QList<kxChannelData *> channels;
    tree->findDeviceChannels(quint64(device->ID), channels, 0);
    if (channels.isEmpty())
        return {};
    const QModelIndex row = proxy->mapFromSource(tree->indexOf(channels.first()));
    // Starts at the channel's parent and climbs to the root, whose index is invalid and ends the
    // loop. An unmapped row has no valid parent either, so nothing is expanded for it.
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        view->expand(up);
    view->scrollTo(row);
    return row;
}

// What ffprobe reads of a file: its container and the first video stream's codec, or the error.
QString probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_name:format=format_name"), QStringLiteral("-of"),
                   QStringLiteral("default=nw=1"), path});
    // This is also false when ffprobe cannot be started, so a machine without it gives the same
    // text as a run that takes over a minute.
    if (!ffprobe.waitForFinished(60000))
        return QStringLiteral("ffprobe did not finish");
    // Both streams are joined so that an ffprobe error ends up in the test's failure message. For
    // a good clip the text holds codec_name=h264 and a format_name line that lists mp4.
    return QString::fromUtf8(ffprobe.readAllStandardOutput() + ffprobe.readAllStandardError()).trimmed();
}

// The file dialog of the next save-as answers with this path.
void answerFileDialog(const QString &path)
{
    // The path is captured by value because the dialog opens only later. The hook stays in force
    // for the following dialogs until it is replaced or cleared.
    KXFileDialog::answerHook() = [path](QFileDialog *dialog) {
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own accept() still runs.
        static_cast<QDialog *>(dialog)->accept();
    };
}

// Callers pass i > 0 for ctrl: the first click is plain and starts a new selection, the others
// carry Ctrl and add to it. Five pictures take one plain click and four with Ctrl.
void ctrlClick(KXPictureView *view, int cell, bool ctrl)
{
    QTest::mouseClick(view, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                      view->cellRect(cell).center());
}

}  // namespace filesroad

using namespace filesroad;
using namespace roadtest;

// Snapshots and a clip taken in a live pane are found again on the file management page, opened
// from the home page's tile: searched by time and kind, shown as thumbnails, a picture opened and
// zoomed, the clip played in the record-file player and converted to .mp4, five pictures copied
// to a folder and three deleted, one of which cannot go and stays.
class TstFileManagementRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;
    // Takes the copied pictures and clip.mp4. The folder goes with the test object, so the
    // converted clip is still there when ffprobe reads it after the session.
    QTemporaryDir m_out;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // The hook is reached through a static function and would otherwise go on answering file
        // dialogs after this test. Qt Test runs this cleanup after a failed test too.
        KXFileDialog::answerHook() = nullptr;
        deleteMessageHelpers();
    }

    void filesRoad()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // Has to be arranged before runSessionWith, which does not return until the session is
        // over.
        answerWizardAndLogin();

        QStringList pictures;
        QStringList clips;
        // -1 means that the search was never reached, which a failed comparison can then tell from
        // a search that found 0 files.
        int foundPictures = -1;
        int foundClips = -1;
        bool thumbnailsShown = false;
        double viewerZoom = 0;
        // What is hard to read or cut in the picture viewer and the player, as they first show.
        QList<readability::Fault> lookFaults;
        QString viewerTitle;
        bool playerPlayed = false;
        QString playerTitle;
        QString converted;
        QString convertNotice;
        QStringList copied;
        QStringList gridAfterDelete;
        QString stuckPath;
        QStringList deleted;
        QString deleteNotice;
        QString failure;
        const QString stuckName = QStringLiteral("stuck");
        RunGuard guard(kFilesRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devices = findIn<widget_device_table>(window);
            QVERIFY(devices);
            addDevice(devices, kFilesRoadRecorder, false, QStringLiteral("192.168.1.64"));
            if (!QTest::qWaitFor([] { return deviceOnline(kFilesRoadRecorder); }, 30000)) {
                // A failed precondition leaves its text here and closes the window, so that
                // runSessionWith returns and the text is reported instead of a time-out.
                failure = QStringLiteral("the recorder did not log in");
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("snapshots and a clip in the live pane"));
            KXPreview *live = showLivePage(window);
            // The order of the conditions matters: the page is tested before a channel is opened
            // in it, and the pane before it is asked for its first frame. Snapshots and recording
            // start only once a picture is shown.
            if (!live || !openFirstChannel(live, kFilesRoadRecorder) ||
                !QTest::qWaitFor([&] { return paneAt(live, 0) && paneAt(live, 0)->isFirstFrameShown(); },
                                 30000)) {
                failure = QStringLiteral("the live pane did not play");
                quitThroughTitleBar(window);
                return;
            }
            PreviewVideo *pane = paneAt(live, 0);
            const QString pictureRoot = Model_AppConfig::instance().pictureDirectory();
            const QString videoRoot = Model_AppConfig::instance().videoDirectory();
            // One snapshot a second: names carry the second.
            for (int i = 0; i < 5; ++i) {
                // Waits until the clock has moved past the second read here. Read at second 100,
                // the capture falls in 101 or later; the next round reads that second and waits
                // for the one after it, so the five captures never share one.
                const qint64 second = QDateTime::currentSecsSinceEpoch();
                (void)QTest::qWaitFor([second] { return QDateTime::currentSecsSinceEpoch() > second; }, 3000);
                pane->capturePicture();
            }
            // The first toggle starts the recording and the one below ends it, so they must stay a
            // pair.
            pane->toggleLocalRecord();
            (void)QTest::qWaitFor(
                [&] {
                    // The path can still be empty just after the start, which counts as not ready.
                    // Waiting for more than 200000 bytes instead of a fixed time makes sure that
                    // the clip has content to play and convert.
                    const QString file = pane->recordFilePath();
                    return !file.isEmpty() && QFileInfo(file).size() > 200000;
                },
                30000);
            pane->toggleLocalRecord();
            // Listed only after the recording has ended. The checks want exactly five pictures and
            // one clip, so nothing else in the session may write .png or .rf files below these
            // folders.
            pictures = filesUnder(pictureRoot, QStringLiteral("*.png"));
            clips = filesUnder(videoRoot, QStringLiteral("*.rf"));

            guard.step(QStringLiteral("the file management page from the home tile"));
            // The tile belongs to the home page, so the home tab has to be in front before it can
            // be clicked.
            userstest::click(window->titleBar()->tabAt(0));
            userstest::click(window->homePage()->tile(4));
            auto *page = findIn<Widget_FileManagement>(window);
            if (!page || !QTest::qWaitFor([&] { return page->isVisible(); }, 10000)) {
                failure = QStringLiteral("the page did not open");
                quitThroughTitleBar(window);
                return;
            }
            QModelIndex row;
            (void)QTest::qWaitFor([&] { return (row = channelRow(page->treeView())).isValid(); }, 10000);
            // An opening row animates and takes no clicks until it is done: clicked until chosen.
            const QString unchosen = page->picturePanel()->channelLabel()->text();
            (void)QTest::qWaitFor(
                [&] {
                    // The row's rectangle is asked for again on each try because the row moves
                    // while its parents open. The changed label is the proof that a click has
                    // chosen the channel.
                    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                                      page->treeView()->visualRect(row).center());
                    return page->picturePanel()->channelLabel()->text() != unchosen;
                },
                10000);

            guard.step(QStringLiteral("searching pictures"));
            Widget_FileSearch *picturesTab = page->picturePanel();
            // The period starts an hour back so that it covers the snapshots just taken: at 14:30
            // the search begins at 13:30.
            picturesTab->startEdit()->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
            picturesTab->searchTypeBox()->setCurrentIndex(1);
            userstest::click(picturesTab->searchButton());
            KXPictureView *grid = picturesTab->pictureView();
            // Read straight after the click, so the search has to be complete when the click
            // returns. Only the thumbnails arrive later and are waited for.
            foundPictures = grid->pictures().size();
            thumbnailsShown = QTest::qWaitFor([&] { return grid->pageLoaded(); }, 30000);
            userstest::saveShot(window, QStringLiteral("file-management.png"));

            guard.step(QStringLiteral("a picture in the viewer"));
            // Armed before the double click below, because that click opens a modal window and
            // does not return until the window is closed. The values set in here are therefore
            // complete on the line after it.
            userstest::whenModal<Widget_Menu_OpenPicture>([&](Widget_Menu_OpenPicture *viewer) {
                QLabel *label = viewer->pictureLabel();
                // Checked before the wheel is turned, while the viewer still has its first look.
                // Faults are only collected here and fail the test at its end.
                lookFaults << readability::check(viewer->window(), QStringLiteral("Picture_Viewer"));
                for (int i = 0; i < 2; ++i) {
                    // One notch of an ordinary mouse wheel is an angle of 120. Two are sent
                    // directly to the label, and the zoom must then be above 1.5.
                    QWheelEvent wheel(QPointF(100, 100), QPointF(label->mapToGlobal(QPoint(100, 100))),
                                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                      Qt::NoScrollPhase, false);
                    QApplication::sendEvent(label, &wheel);
                }
                viewerZoom = viewer->zoomFactor();
                if (auto *frame = qobject_cast<Dialog_Base *>(viewer->window()))
                    viewerTitle = frame->titleBar()->title();
                userstest::saveShot(viewer->window(), QStringLiteral("picture-viewer.png"));
                // Ends the modal loop; without it the double click that opened the viewer would
                // not return.
                viewer->window()->close();
            });
            QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(0).center());

            guard.step(QStringLiteral("copying five pictures"));
            // The smaller number keeps the clicks on cells that hold a picture when the search
            // found fewer than five.
            for (int i = 0; i < qMin(5, foundPictures); ++i)
                ctrlClick(grid, i, i > 0);
            const QString folder = m_out.filePath(QStringLiteral("copies"));
            QDir().mkpath(folder);
            // The hook must be set before the click, since the dialog opens and is answered within
            // it. Several pictures are answered with an existing folder, the single clip further
            // down with a file path.
            answerFileDialog(folder);
            userstest::click(page->saveAsButton());
            copied = filesUnder(folder, QStringLiteral("*.png"));

            guard.step(QStringLiteral("deleting three pictures, one of which cannot go"));
            // Taken before anything is deleted, so that cells 0 to 2 can be matched with their
            // paths afterwards.
            const QStringList shown = grid->pictures();
            // The third one is replaced by a folder with content: no file removal takes it.
            const QString stuck = shown.value(2);
            stuckPath = stuck;
            deleted = QStringList{shown.value(0), shown.value(1)};
            // The file must go first, because a folder cannot be made while a file has the same
            // path. The picture's path then names a folder that contains another folder.
            QFile::remove(stuck);
            QDir().mkpath(stuck + '/' + stuckName);
            for (int i = 0; i < 3; ++i)
                ctrlClick(grid, i, i > 0);
            userstest::click(page->deleteButton());
            gridAfterDelete = grid->pictures();
            // Read at once, because the conversion below reports through the same popup.
            deleteNotice = Model_MsgHelper::instance()->popup()->contentText();
            QDir(stuck).removeRecursively();

            guard.step(QStringLiteral("searching recordings"));
            QTabWidget *tabs = page->tabWidget();
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
            Widget_FileSearch *clipsTab = page->videoPanel();
            clipsTab->startEdit()->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
            userstest::click(clipsTab->searchButton());
            KXPictureView *clipGrid = clipsTab->pictureView();
            foundClips = clipGrid->pictures().size();
            (void)QTest::qWaitFor([&] { return clipGrid->pageLoaded(); }, 30000);
            userstest::saveShot(window, QStringLiteral("file-management-recordings.png"));

            guard.step(QStringLiteral("the clip in the record-file player"));
            // The player is not awaited as a modal window: the click returns and the main window
            // hands out the player's frame.
            QTest::mouseDClick(clipGrid, Qt::LeftButton, {}, clipGrid->cellRect(0).center());
            Dialog_Base *playerFrame = window->localPlayerWindow();
            auto *player =
                playerFrame ? qobject_cast<Widget_Menu_OpenVideo *>(playerFrame->contentWidget()) : nullptr;
            playerTitle = playerFrame ? playerFrame->titleBar()->title() : QString();
            // A player implies a frame, so testing the player first protects the calls after it. A
            // missing or hidden window counts as not played and needs no wait.
            playerPlayed = player && playerFrame->isVisible() && player->playId() != 0 &&
                           QTest::qWaitFor([&] { return !player->playedTime().isEmpty(); }, 20000);
            if (playerPlayed) {
                // Two seconds in, so the shown picture has moved on from the first.
                (void)QTest::qWaitFor(
                    [&] { return player->timeLabel()->text().startsWith(QStringLiteral("00:00:02")); },
                    20000);
                lookFaults << readability::check(playerFrame, QStringLiteral("Record_File_Player"));
                userstest::saveShot(playerFrame, QStringLiteral("record-file-player.png"));
            }
            if (playerFrame)
                playerFrame->closeDialog();

            guard.step(QStringLiteral("converting the clip to mp4"));
            // A single click selects the clip, which save-as then takes.
            QTest::mouseClick(clipGrid, Qt::LeftButton, {}, clipGrid->cellRect(0).center());
            converted = m_out.filePath(QStringLiteral("clip.mp4"));
            answerFileDialog(converted);
            userstest::click(page->saveAsButton());
            convertNotice = Model_MsgHelper::instance()->popup()->contentText();

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runSessionWith([] { kx_shell_page_register_4(); });
        // Checked first: after a time-out the values below are incomplete and would only hide the
        // step that got stuck.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QCOMPARE(pictures.size(), 5);
        QCOMPARE(clips.size(), 1);
        QCOMPARE(foundPictures, 5);
        QVERIFY(thumbnailsShown);
        QVERIFY2(viewerZoom > 1.5, qPrintable(QString::number(viewerZoom)));
        // A manual capture is not titled as an alarm's snapshot; the player's window has its name.
        QCOMPARE(viewerTitle, textById(Text::Snapshot));
        QCOMPARE(playerTitle, textById(Text::Player));
        QCOMPARE(copied.size(), 5);
        // Two were deleted for good; the one that could not go stays in the grid and is named.
        QCOMPARE(gridAfterDelete.size(), 3);
        // Of five pictures two are gone and three remain, and the one that could not be removed
        // must be among them.
        QVERIFY(gridAfterDelete.contains(stuckPath));
        for (const QString &gone : qAsConst(deleted)) {
            QVERIFY(!gridAfterDelete.contains(gone));
            QVERIFY(!QFileInfo::exists(gone));
        }
        QVERIFY2(deleteNotice.contains(QFileInfo(stuckPath).fileName()), qPrintable(deleteNotice));
        QCOMPARE(foundClips, 1);
        QVERIFY(playerPlayed);
        QStringList unreadable;
        for (const readability::Fault &fault : qAsConst(lookFaults))
            unreadable << fault.line();
        // The viewer and the player can report the same line, which is listed once.
        unreadable.removeDuplicates();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        QCOMPARE(convertNotice, converted);
        const QString probed = probe(converted);
        QVERIFY2(probed.contains(QStringLiteral("codec_name=h264")) && probed.contains(QStringLiteral("mp4")),
                 qPrintable(probed));
    }
};

KX_TEST(TstFileManagementRoad)
#include "tst_file_management_road.moc"
