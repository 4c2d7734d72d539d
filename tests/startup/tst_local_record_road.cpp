/*
 * Drives a whole client through its widgets: it sets up local recording, lets it overwrite and
 * change disks, kills a second run in mid-recording and plays what the restarted client repaired.
 * The client runs inside a blocking call, so the steps are queued beforehand, run in its event
 * loop and leave their results in local variables that are checked once the client has quit. The
 * same executable serves as parent and as child; an environment variable tells them apart and
 * hands the child the parent's home folder. The stages build on each other: files of the first run
 * are the baseline for spotting the child's files, and those are what the last start must repair
 * and play.
 */
#include "client_run.h"
#include "readability_check.h"
#include "disk_stand_in.h"
#include "record_file_check.h"

#include "devicemgmt/kx_equipment_head_view.h"
#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "localrecord/recording/kx_local_disk_mng.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/settings/local_record_pages.h"
#include "localrecord/settings/record_strategy_editor.h"
#include "tree/kx_tree_view.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_schedule_frame.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

void kx_shell_page_register_2();
void kx_shell_page_register_6();
void kx_shell_page_register_10();

namespace localroad {

// The child run of the client (the one killed while it records) finds the parent's files here.
const char *const kChildHome = "KX_LOCALREC_CHILD_HOME";
// Bounds each of the two client runs in this process through a RunGuard. The child run does not
// use it; it has its own timer in recordingChild.
constexpr int kRunBoundMs = 240000;

using roadtest::clickCheckBox;

// Full paths of the recording files at any depth below the root. A root that does not exist gives
// an empty list, so callers can ask before the first file is written.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.rf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The directory iterator promises no order; sorting makes two listings of the same files
    // equal.
    files.sort();
    return files;
}

// A fresh QFileInfo for each call, as one that is kept would go on returning its cached size while
// the file grows. A missing file counts as 0.
qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// Used space rounded up past the whole MiB, so that a disk size built from it is never below what
// is already stored: 10.5 MiB used gives 11, exactly 10 gives 11 too.
quint64 usedMiB(const QString &root)
{
    return disktest::StandIns::used(root) / disktest::kMiB + 1;
}

// The rows of every day table: file path -> "StartTime|EndTime".
QMap<QString, QString> indexRows(const QString &database)
{
    // A database that cannot be opened gives an empty map, the same as one without rows. Callers
    // therefore look for particular paths instead of taking an empty result as good.
    QMap<QString, QString> rows;
    // A connection name of its own keeps this reader apart from the client's connections, as it is
    // also called while the client is running.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("road-index"));
    db.setDatabaseName(database);
    if (db.open()) {
        QStringList tables;
        // The queries live inside this block, so they are gone before the connection is removed
        // below.
        QSqlQuery list(db);
        list.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'TLocalRecordFileInfo_%'"));
        while (list.next())
            tables << list.value(0).toString();
        for (const QString &table : tables) {
            QSqlQuery q(db);
            // A table name cannot be bound as a query value, so it is put into the text; the names
            // come from the database's own list. A NULL time reads as an empty string: a recording
            // without an end gives "20240510 10:00:00|", which the checks after the kill look for.
            q.exec(QStringLiteral("SELECT filePath, StartTime, EndTime FROM %1").arg(table));
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString() + '|' + q.value(2).toString());
        }
        db.close();
    }
    // Drops the last handle on the connection. removeDatabase complains that the connection is
    // still in use while a QSqlDatabase object refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("road-index"));
    return rows;
}

// The recordings of the recorder's first four channels played on the local playback page, reached
// from its home page tile: ticked in the tree, searched on today, played synchronously, faster, a
// seek on the time line, a single frame, a zoomed pane and a picture; what went wrong, or empty.
QString playRecordings(MainWindow *window)
{
    // The steps depend on each other, so the first one that fails returns its message and the rest
    // is left out. The caller then still quits the client in the normal way.
    HomeToolButton *tile = window->homePage()->tile(2);
    if (!tile)
        return QStringLiteral("the home page has no local playback tile");
    userstest::click(tile);
    auto *page = qobject_cast<Widget_LocalPlayback *>(window->findPage(QStringLiteral("Local_PlayBack")));
    if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
        return QStringLiteral("the local playback page did not open");
    KxTreeView *tree = page->treeView();
    // The tree shows a filter over the shared model, so an index of kxTreeModel has to be mapped
    // through this proxy before it can be clicked in the view.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
    QList<kxChannelData *> channels =
        kxTreeModel::instance()->channelsOfDevice(quint64(roadtest::deviceNamed("Lobby NVR")->ID));
    // Sorted by channel number, so that the first four are the same channels the strategy editor
    // ticked for recording, whatever order the model lists them in.
    std::sort(channels.begin(), channels.end(),
              [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
    if (channels.size() < 4 || !proxy)
        return QStringLiteral("the recorder's channels are not in the tree");
    // A row under a collapsed parent has no rectangle in the view, and a click aimed at it would
    // land nowhere.
    tree->expandAll();
    for (int i = 0; i < 4; ++i)
        clickCheckBox(tree, proxy->mapFromSource(kxTreeModel::instance()->indexOf(channels.at(i))));
    // The count comes from the model and not from the view. The message adds the first row's state
    // and rectangle, which tells a click that missed from one that was ignored.
    if (kxTreeModel::instance()->localPlaybackSelection().size() != 4) {
        const QModelIndex row = proxy->mapFromSource(kxTreeModel::instance()->indexOf(channels.at(0)));
        return QStringLiteral(
                   "the four channels did not get ticked: %1 ticked, row %2 state %3 rect %4,%5 %6x%7")
            .arg(kxTreeModel::instance()->localPlaybackSelection().size())
            .arg(row.isValid())
            .arg(row.data(kxTreeModel::LocalPlaybackCheckRole).toString())
            .arg(tree->visualRect(row).x())
            .arg(tree->visualRect(row).y())
            .arg(tree->visualRect(row).width())
            .arg(tree->visualRect(row).height());
    }
    KxCalendar *calendar = page->calendar();
    if (!QTest::qWaitFor([calendar] { return calendar->selectedDateHasRecords(); }, 20000))
        return QStringLiteral("today is not marked as a day with recordings");
    // The spy stands before the click, and wait() needs the signal to arrive from the event loop
    // after the click has returned. The signal's first argument is the number of channels with
    // files, so 4 is expected.
    QSignalSpy found(page, &Widget_LocalPlayback::searchFinished);
    userstest::click(page->searchButton());
    if (!found.wait(20000) || found.first().at(0).toInt() != 4)
        return QStringLiteral("the search did not find the four channels' files");
    // Every file of the day lies on the time line, today's last one included.
    Widget_LocalPlayback_TimeCtrl *line = page->timeLine();
    // The emptiness is checked as well, because a pane without files and a line without spans
    // would agree at 0.
    for (int i = 0; i < 4; ++i) {
        if (line->spans(i).size() != page->pane(i)->fileList()->size() || line->spans(i).isEmpty())
            return QStringLiteral("a pane's files are not all on the time line");
    }
    // The mode is switched before play is pressed, as the group must exist as soon as play starts:
    // syncGroupPlaying is asked straight after.
    userstest::click(page->button(QStringLiteral("mode")));
    userstest::click(page->button(QStringLiteral("m_pBtnPlay")));
    // A pane counts as playing only once it also has a valid played time, which means that it has
    // got as far as a position in its file.
    const auto allPlay = [page] {
        for (int i = 0; i < 4; ++i) {
            if (!page->pane(i)->isPlaying() || !page->pane(i)->playedTime().isValid())
                return false;
        }
        return true;
    };
    if (!page->syncGroupPlaying() || !QTest::qWaitFor(allPlay, 30000))
        return QStringLiteral("the four panes do not play synchronously");
    // The speed stays at 2x for the seek below, so the played time moves on by about two seconds
    // for each second of waiting. The seek's checks therefore allow a few seconds of difference.
    userstest::click(page->button(QStringLiteral("m_pBtnFaster")));
    if (page->speedText() != QStringLiteral(">>2x"))
        return QStringLiteral("faster did not give >>2x but ") + page->speedText();
    // The scale zoomed in to one hour around the common pointer; a click on the middle of the first
    // pane's first file plays from there.
    if (!QTest::qWaitFor([line] { return line->isSyncMode(); }, 10000))
        return QStringLiteral("the time line has no common pointer in synchronous play");
    // Without the button the loop does nothing, and the check of the zoom level reports it. One
    // click is one level, so five clicks from the starting level must give 5.
    auto *finer = line->findChild<QAbstractButton *>(QStringLiteral("m_pBtnZoomPlus"));
    for (int i = 0; finer && i < 5; ++i)
        userstest::click(finer);
    if (line->zoomLevel() != 5)
        return QStringLiteral("the time line did not zoom in to one hour");
    // The middle of the file is first turned into a pixel and then back into a time, because the
    // click can only hit whole pixels. A file from 10:00:00 to 10:00:20 has its middle at
    // 10:00:10; with one hour spread over 1200 pixels a pixel is 3 seconds, so the clicked moment
    // may differ by that much. The played time is compared with the clicked moment, not with the
    // exact middle.
    const auto span = line->spans(0).first();
    const QDateTime mid = span.first.addMSecs(span.first.msecsTo(span.second) / 2);
    const int x = line->xOfTime(mid.time());
    const QDateTime middle(mid.date(), line->timeAtX(x));
    if (!line->timeAtX(x).isValid())
        return QStringLiteral("the first file is not in view after the zoom");
    // rowCentre(0) puts the click on the first pane's row; x alone would not say which pane is
    // meant.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->rowCentre(0)));
    if (!QTest::qWaitFor(
            [&] {
                // The difference counts in both directions: for a target of 10:00:09 a played time
                // from 10:00:06 to 10:00:12 passes. An invalid time, as may occur during the seek,
                // just keeps the wait going.
                const QDateTime played = page->pane(0)->playedTime();
                return played.isValid() && qAbs(played.secsTo(middle)) <= 3;
            },
            20000))
        return QStringLiteral("the seek on the time line did not move the played time");
    // The group's clock carries the common pointer to the sought moment.
    if (!QTest::qWaitFor([&] { return qAbs(line->syncPointerTime().secsTo(middle.time())) <= 5; }, 20000))
        return QStringLiteral("the common pointer did not follow the group to ") + middle.time().toString() +
               QStringLiteral(" but stands at ") + line->syncPointerTime().toString();
    userstest::click(page->button(QStringLiteral("m_pBtnPlaySingle")));
    Widget_LocalPlayback_Video *first = page->pane(0);
    // The pane's bar shows while the mouse is over it.
    QTest::mouseMove(first, first->rect().center());
    if (!QTest::qWaitFor([first] { return first->controlBar()->isVisible(); }, 10000))
        return QStringLiteral("the pane's bar did not show under the mouse");
    // The zoom has to be switched on first, so that the drag that follows marks an area of the
    // picture.
    userstest::click(first->zoomButton());
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(10, 10));
    // The move is built by hand so that it carries the left button as held down, and it goes
    // straight to the pane. The drag then does not depend on where the real cursor stands. It runs
    // from (10, 10) to the pane's centre.
    QMouseEvent move(QEvent::MouseMove, QPoint(first->width() / 2, first->height() / 2),
                     first->mapToGlobal(QPoint(first->width() / 2, first->height() / 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(first->width() / 2, first->height() / 2));
    if (first->zoomArea().isEmpty())
        return QStringLiteral("the dragged area did not zoom the pane");
    // There is no wait after the click, so the signal must come while the click is being handled.
    // Its first argument is the path of the picture, which must already exist on disk.
    QSignalSpy captured(first, &Widget_LocalPlayback_Video::captured);
    userstest::click(first->captureButton());
    if (captured.isEmpty() || !QFile::exists(captured.first().at(0).toString()))
        return QStringLiteral("no picture was saved");
    userstest::saveShot(window, QStringLiteral("local-playback.png"));
    userstest::click(page->button(QStringLiteral("m_pBtnStop")));
    // Stop has three visible effects that belong together: the group ends, the time line gives up
    // its common pointer, and the calendar can be used again.
    if (page->syncGroupPlaying() || line->isSyncMode() || !page->calendar()->isEnabled())
        return QStringLiteral("Stop did not end the synchronous group");
    return QString();
}

// Local recording as an operator sets it up, through the client's own start-up: the record disks
// chosen in the dialog before the page, a weekly plan for four channels of the recorder in the strategy
// editor, recording started on the page, 20 seconds of files and index rows, old recordings overwritten
// on full disks while recording goes on, the move to the next disk when the current one fills up, a
// clean quit, then a run of the client killed while it records and the next start that repairs its
// index so that every frame it wrote plays.
class TstLocalRecordRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    // What main does before a session: a failed installation fails the test.
    void prepareProcess() { QVERIFY(roadtest::prepareProcess(m_paths, true)); }

    // The session as main runs it, with the pages this road uses.
    static int runClient()
    {
        // Blocks until the client has quit. Whatever is to drive the client (whenReady, whenModal,
        // a timer) has to be set up before this is called.
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_6();
            kx_shell_page_register_2();
            kx_shell_page_register_10();
        };
        return kxstartup::runSession(session);
    }

private slots:
    // Runs in the parent and in the child before their test functions, and so before
    // prepareProcess works out any folder.
    void initTestCase()
    {
        // The child run works in the parent's folders.
        const QByteArray childHome = qgetenv(kChildHome);
        // An unset variable reads as empty, so the parent keeps its own folders. In the child the
        // XDG folders are rebuilt from the home it was given: /tmp/h gives /tmp/h/.config and so
        // on. Without this the child would record into an index of its own and the parent would
        // find no unfinished rows.
        if (!childHome.isEmpty()) {
            qputenv("HOME", childHome);
            qputenv("XDG_CONFIG_HOME", childHome + "/.config");
            qputenv("XDG_DATA_HOME", childHome + "/.local/share");
            qputenv("XDG_CACHE_HOME", childHome + "/.cache");
        }
        QString error;
        // Each process has its own WorldControl instance, so the child has to load the simulated
        // world as well.
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }

    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    // The assertions stand after runClient and not in the steps: a QVERIFY inside a lambda would
    // leave only that lambda. The steps note the first failure instead, and the client is still
    // closed through its title bar so that runClient returns.
    void recordingRoad()
    {
        if (!qEnvironmentVariableIsEmpty(kChildHome))
            QSKIP("the child run only records");
        prepareProcess();
        // The disks are in place before the client starts, and they last until the end of the
        // function, as the files on them are still played after the last start.
        auto disks = std::make_unique<disktest::StandIns>();
        const QString diskA = disks->add(QStringLiteral("diskA"), 8192);
        const QString diskB = disks->add(QStringLiteral("diskB"), 8192);
        // The watched folders of captures live under the home folder.
        disks->addFixed(QDir::homePath(), 65536, 32768);
        // The ending slash matters: these paths are compared as text with the client's current
        // record path and with the beginnings of its open files.
        const QString folderA = diskA + QStringLiteral("localRecordFile/");
        const QString folderB = diskB + QStringLiteral("localRecordFile/");
        roadtest::answerWizardAndLogin();

        QString failure;
        QStringList recordedA;
        QStringList oldFiles;
        QStringList openDuringOverwrite;
        // Starts at -1, so that a run that never reaches the count fails the comparison with 0
        // instead of passing it.
        int emptyPaths = -1;
        QStringList movedToB;
        bool growsOnB = false;
        roadtest::RunGuard guard(kRunBoundMs);
        guard.step(QStringLiteral("first start"));
        // Keeps the first reason, since later ones tend to follow from it. It returns nothing,
        // which lets a step write "return fail(...)" to leave the steps.
        const auto fail = [&failure](const QString &why) {
            if (failure.isEmpty())
                failure = why;
        };
        // Runs inside the client's event loop. The waits must be qWaitFor or qWait, which go on
        // handling events; a plain sleep would stop the very client being waited for.
        const auto steps = [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devicePage = window->findChild<widget_device_table *>();
            if (!devicePage)
                return fail(QStringLiteral("no device page"));
            roadtest::addDevice(devicePage, QStringLiteral("Lobby NVR"), false,
                                QStringLiteral("192.168.1.64"));
            if (!QTest::qWaitFor(
                    [] {
                        return roadtest::deviceNamed("Lobby NVR") &&
                               roadtest::deviceNamed("Lobby NVR")->loggedIn;
                    },
                    30000))
                return fail(QStringLiteral("the recorder did not log in"));
            // Recordings of three days ago, for the overwrite later.
            const QDate old = QDate::currentDate().addDays(-3);
            // The day folder has the form yyyyMMdd: three days before 10 May 2024 it is 20240507.
            QDir().mkpath(folderA + old.toString(QStringLiteral("yyyyMMdd")));
            // Eight files of 4 MiB, 32 MiB together, each with a complete row of 30 seconds
            // (01:00:00 to 01:00:30 for the first, 01:07:00 to 01:07:30 for the last). Their bytes
            // are no video, so one that survived the overwrite would also fail the later check
            // that every file decodes.
            for (int i = 0; i < 8; ++i) {
                const QString path = folderA + old.toString(QStringLiteral("yyyyMMdd")) +
                                     QStringLiteral("/9_old_%1.rf").arg(i);
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(QByteArray(4 * 1024 * 1024, 'o'));
                file.close();
                KXLocalRecordFileInfo row;
                row.ChannelId = 9;
                row.filePath = path;
                row.StartTime = QDateTime(old, QTime(1, i));
                row.EndTime = QDateTime(old, QTime(1, i, 30));
                row.SaveTime = row.EndTime;
                KXLocalRecordFileInfoTable().insertFileInfo(&row);
                oldFiles << path;
            }

            guard.step(QStringLiteral("the record disks"));
            // On a first start the client records into its own data folder, so the tile opens the page
            // at once; on the page disk A becomes current and disk B stands by, the data folder's file
            // system is left out.
            HomeToolButton *recordTile = window->homePage()->tile(10);
            if (!recordTile)
                return fail(QStringLiteral("the home page has no local recording tile"));
            userstest::click(recordTile);
            auto *page =
                qobject_cast<kxLocalRecordSchedule *>(window->findPage(QStringLiteral("Local_Record")));
            if (!page || window->currentPage() != page)
                return fail(QStringLiteral("the local recording page did not open"));
            {
                QTableView *table = page->control()->diskTable();
                QAbstractItemModel *rows = table->model();
                const QString dataFolder =
                    Model_AppConfig::dataFolder() + QStringLiteral("/localRecordFile/");
                // The table is expected to list disk A, disk B and the data folder in this order,
                // with the check box in column 0 and the path in column 2. The clicks below rely
                // on that order.
                if (rows->rowCount() != 3 || rows->index(2, 2).data().toString() != dataFolder ||
                    rows->index(2, 0).data(Qt::CheckStateRole).toInt() != Qt::Checked)
                    return fail(QStringLiteral("the data folder is not the first start's record disk"));
                // A click toggles. The first two put ticks on the disks, the third takes the data
                // folder's tick off.
                clickCheckBox(table, rows->index(0, 0));
                clickCheckBox(table, rows->index(1, 0));
                clickCheckBox(table, rows->index(2, 0));
                userstest::click(page->control()->saveButton());
                // The current path is read under the disk model's mutex. The enclosing block ends
                // the lock before the next steps run the event loop, where code that needs the
                // mutex could otherwise get stuck.
                QMutexLocker lock(&kxLocalRecDiskModel::diskMutex());
                if (kxLocalDiskMng::currentRecordDiskPath() != folderA)
                    return fail(QStringLiteral("disk A is not the current record disk"));
            }

            guard.step(QStringLiteral("the strategy editor"));
            QTabWidget *tabs = page->tabs();
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
            localrecordscheduleWidget *editor = page->strategies();
            if (!QTest::qWaitFor([editor] { return editor->isVisible(); }, 5000))
                return fail(QStringLiteral("the strategy tab did not show"));
            // Every half hour of the week: one drag over the whole grid.
            kxScheduleBoard *board = editor->scheduleFrame()->board();
            // The drag starts and ends just inside opposite corners, so that the first and the
            // last cell are both hit. As in playRecordings, the move is built by hand to carry the
            // held button.
            QTest::mousePress(board, Qt::LeftButton, {}, QPoint(2, 2));
            const QPoint corner(board->width() - 3, board->height() - 3);
            QMouseEvent move(QEvent::MouseMove, corner, board->mapToGlobal(corner), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(board, &move);
            QTest::mouseRelease(board, Qt::LeftButton, {}, QPoint(board->width() - 3, board->height() - 3));
            // Every byte of the plan has to be 1, so a single cell that the drag left out fails
            // here.
            if (editor->gridPlan() != QByteArray(kxScheduleBoard::kBytes, char(1)))
                return fail(QStringLiteral("the drag did not mark the whole week"));
            // The recorder's first four channels are ticked in the tree.
            KxTreeView *tree = editor->treeView();
            auto *proxy = qobject_cast<QSortFilterProxyModel *>(tree->model());
            QList<kxChannelData *> channels;
            // The channel rows join the tree once the recorder has logged in and they are stored.
            const bool listed = QTest::qWaitFor(
                [&channels] {
                    // The list is fetched anew on each poll, so after the wait it holds the latest
                    // state. On a timeout the message can still tell how many channels had
                    // arrived.
                    channels = kxTreeModel::instance()->channelsOfDevice(
                        quint64(roadtest::deviceNamed("Lobby NVR")->ID));
                    return channels.size() >= 4;
                },
                30000);
            std::sort(channels.begin(), channels.end(),
                      [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
            if (!listed || !proxy)
                return fail(
                    QStringLiteral("the recorder's channels are not in the editor's tree (%1 channels, %2)")
                        .arg(channels.size())
                        .arg(proxy ? QStringLiteral("a filter") : QStringLiteral("no filter")));
            tree->expandAll();
            for (int i = 0; i < 4; ++i)
                clickCheckBox(tree, proxy->mapFromSource(kxTreeModel::instance()->indexOf(channels.at(i))));
            // The tick is checked on the channel objects before saving, which tells a missed click
            // from a failed save.
            for (int i = 0; i < 4; ++i) {
                if (channels.at(i)->m_nRecordPlanCheck != Qt::Checked)
                    return fail(QStringLiteral("a channel did not get ticked"));
            }
            userstest::click(editor->saveButton());
            if (LocalRecShowModel::instance()->rowCount() != 4)
                return fail(QStringLiteral("the strategy's table does not list the four channels"));
            userstest::saveShot(window, QStringLiteral("record-strategy-editor.png"));
            // Each day's name beside the week grid is whole (the widest of them included) and readable.
            if (kxScheduleFrame *week = editor->scheduleFrame()) {
                for (int day = 0; day < 7; ++day) {
                    const QRect label = week->dayLabelRect(day);
                    // Leaves one pixel free on each side: in a label 40 pixels wide a name of 38
                    // fits and one of 39 is reported.
                    if (week->fontMetrics().horizontalAdvance(week->dayName(day)) > label.width() - 2)
                        return fail(QStringLiteral("the day name %1 is cut beside the week grid")
                                        .arg(week->dayName(day)));
                    const QList<readability::Fault> unreadable =
                        readability::checkPainted(week, QStringLiteral("record strategies"),
                                                  week->dayName(day), label.adjusted(1, 1, -1, -1));
                    if (!unreadable.isEmpty())
                        return fail(unreadable.first().line());
                }
            }

            guard.step(QStringLiteral("starting the recording"));
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
            kxLocalRecManger *control = page->control();
            QTableView *channelTable = control->channelTable();
            if (channelTable->model()->rowCount() != 4)
                return fail(QStringLiteral("the recording table does not list the four channels"));
            auto *header = qobject_cast<KXEquipmentHeadView *>(channelTable->horizontalHeader());
            // The check box in the header stands for all rows, so one click chooses the four
            // channels that the start button then acts on.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect().center());
            userstest::click(control->startButton());
            // The expected text comes from the model itself, so the comparison holds in whatever
            // language the client shows.
            const QString recording = LocalRecOperatModel::statusText(0);
            const auto allRecording = [channelTable, recording] {
                for (int row = 0; row < 4; ++row) {
                    if (channelTable->model()->index(row, 5).data().toString() != recording)
                        return false;
                }
                return true;
            };
            if (!QTest::qWaitFor(allRecording, 40000))
                return fail(QStringLiteral("the four channels did not start recording"));
            // The current disk, the first, shows that it is being recorded to.
            QAbstractItemModel *diskRows = control->diskTable()->model();
            if (!QTest::qWaitFor(
                    [&] { return diskRows->index(0, 7).data().toString() == QStringLiteral("Recording"); },
                    20000))
                return fail(
                    QStringLiteral("the current disk is not marked as recording: ") +
                    diskRows->index(0, 7).data().toString() + QLatin1Char(' ') +
                    QString::number(KXLocalRecordOperator::instance()->isAnyRecordingChannelOnline()));
            // Asked only after disk A shows its mark, so an empty cell here does not just mean
            // that the table has not been refreshed yet.
            if (!diskRows->index(1, 7).data().toString().isEmpty())
                return fail(QStringLiteral("the standing-by disk is marked as recording"));
            userstest::saveShot(window, QStringLiteral("local-record-settings.png"));
            // Twenty seconds of recording.
            QTest::qWait(20000);
            // A snapshot of today's files on disk A, one for each channel. After the quit they
            // must all still exist, which shows that the overwriting took the old recordings and
            // left these.
            recordedA = filesUnder(folderA + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));

            guard.step(QStringLiteral("overwriting on full disks"));
            // Old recordings go when every disk is full: the choice is saved on the page.
            KXXPComboBox *retention = control->retentionCombo();
            // The entry is found by its data and not by its position or text, so a reordered or
            // translated list does not change the choice.
            retention->setCurrentIndex(retention->findData(0));
            userstest::click(control->saveButton());
            // Listens from before the disks fill up. An empty path among the changes would mean
            // that recording was left without a disk for a moment.
            QSignalSpy paths(kxLocalDiskMng::instance(), &kxLocalDiskMng::diskPathChange);
            // Disk A lacks 20 MiB of its reserve, less than its old recordings hold (32 MiB), and more
            // than one run deletes (one file per recording channel); disk B is full and empty.
            disks->resize(diskA, usedMiB(diskA) + 3072 - 20);
            // The free space ends up just under the 3072 MiB reserve. With nothing stored on disk
            // B usedMiB gives 1, the size becomes 3065 and 7 MiB are lacking. Disk A lacks between
            // 19 and 20 MiB: one run deletes four files, 16 MiB, which is not enough, so a second
            // run takes the other four.
            disks->resize(diskB, usedMiB(diskB) + 3072 - 8);
            const bool oldGone = QTest::qWaitFor(
                [&] {
                    for (const QString &path : qAsConst(oldFiles)) {
                        if (QFile::exists(path))
                            return false;
                    }
                    return true;
                },
                30000);
            // The room is given back before the result is looked at, so that the overwriting stops
            // before it gets to today's recordings, also when the wait has failed.
            disks->resize(diskA, 8192);
            disks->resize(diskB, 8192);
            // Four open files at this point show that no channel stopped recording while files
            // were being deleted.
            openDuringOverwrite = KXLocalRecordOperator::instance()->openFiles();
            emptyPaths = 0;
            for (const QList<QVariant> &change : qAsConst(paths))
                emptyPaths += change.at(0).toString().isEmpty() ? 1 : 0;
            if (!oldGone)
                return fail(QStringLiteral("the old recordings were not overwritten"));

            guard.step(QStringLiteral("the next disk"));
            // Disk A fills up: recording moves on to disk B.
            disks->resize(diskA, usedMiB(diskA) + 3072 - 8);
            if (!QTest::qWaitFor(
                    [&] {
                        // During the change some channels may have closed their file and not yet
                        // opened the next, so anything but four open files keeps the wait going.
                        // Overwriting is still switched on, but disk B has room again, so
                        // recording is to move instead of deleting.
                        const QStringList open = KXLocalRecordOperator::instance()->openFiles();
                        if (open.size() != 4)
                            return false;
                        for (const QString &path : open) {
                            if (!path.startsWith(folderB))
                                return false;
                        }
                        return true;
                    },
                    30000))
                return fail(QStringLiteral("recording did not move to disk B"));
            movedToB = KXLocalRecordOperator::instance()->openFiles();
            QMap<QString, qint64> sizes;
            for (const QString &path : qAsConst(movedToB))
                sizes.insert(path, sizeOf(path));
            // Each file is measured against its own size from just before, so one channel that
            // stands still is not hidden by three that grow.
            growsOnB = QTest::qWaitFor(
                [&] {
                    for (const QString &path : qAsConst(movedToB)) {
                        if (sizeOf(path) <= sizes.value(path))
                            return false;
                    }
                    return true;
                },
                20000);
        };
        // Quitting stands outside the steps, so it also happens when they return early.
        roadtest::whenReady(&roadtest::mainWindowReady, [&] {
            steps();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        const int result = runClient();
        // The failure text comes first because it names the step. The guard and the exit code
        // would only show that something went wrong.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QCOMPARE(recordedA.size(), 4);
        QCOMPARE(openDuringOverwrite.size(), 4);
        for (const QString &path : qAsConst(recordedA))
            QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(emptyPaths, 0);
        QVERIFY2(growsOnB, "the files on disk B did not grow");

        // After the clean quit every file has its complete row and plays.
        QMap<QString, QString> rows = indexRows(m_paths.userDatabase);
        // Read after the client has ended, when its last rows have been written.
        const QStringList written = filesUnder(folderA) + filesUnder(folderB);
        // At least four files on each disk; the client may have cut the recordings into more.
        QVERIFY(written.size() >= 8);
        for (const QString &path : written) {
            QVERIFY2(rows.contains(path), qPrintable(path));
            // An empty start would put the bar first and an empty end would put it last; a
            // complete row has text on both sides.
            QVERIFY2(!rows.value(path).startsWith('|') && !rows.value(path).endsWith('|'), qPrintable(path));
            const recordtest::FileCheck check = recordtest::checkRecordFile(path);
            // The count must be above 0, as a file without frames would satisfy the equality.
            QVERIFY2(check.videoFrames > 0 && check.decoded == check.videoFrames, qPrintable(path));
        }
        // Overwriting has to remove the row together with the file, or the index would point to
        // recordings that no longer exist.
        for (const QString &path : qAsConst(oldFiles))
            QVERIFY(!rows.contains(path));

        // A run of the client is killed while it records: the channels record again at its start.
        const QSet<QString> before = QSet<QString>(written.cbegin(), written.cend());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildHome), QDir::homePath());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The same executable again, told to run only recordingChild of this test. Its error
        // output is passed on, so its messages appear with the parent's.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("tst_local_record_road"), QStringLiteral("recordingChild")});
        QVERIFY(child.waitForStarted(10000));
        QStringList killed;
        const bool recordedInChild = QTest::qWaitFor(
            [&] {
                // Collected afresh on each poll, since files go on appearing. Each needs more than
                // 150 KiB, so that it holds a fair run of frames: after the repair more than 20
                // are asked for.
                killed.clear();
                for (const QString &path : filesUnder(folderA) + filesUnder(folderB)) {
                    if (!before.contains(path))
                        killed << path;
                }
                if (killed.size() < 4)
                    return false;
                for (const QString &path : qAsConst(killed)) {
                    if (sizeOf(path) <= 150 * 1024)
                        return false;
                }
                return true;
            },
            120000);
        // Killed before the result is checked, so that a failed wait does not leave the child
        // recording. The kill gives it no chance to write the end times, and CrashExit confirms
        // that it had not already ended by itself.
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(recordedInChild, "the killed run did not record");
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        rows = indexRows(m_paths.userDatabase);
        // The start is there and the end is missing. A path without a row reads as an empty string
        // and fails here too.
        for (const QString &path : qAsConst(killed))
            QVERIFY2(rows.value(path).endsWith('|'), qPrintable(path + " " + rows.value(path)));

        // The next start repairs the index before it has finished starting.
        prepareProcess();
        // Only the login is answered this time, as the first start has already gone through the
        // wizard.
        userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
            roadtest::loginWith(login, QStringLiteral("admin"), roadtest::kAdminPassword);
        });
        roadtest::RunGuard third(kRunBoundMs);
        third.step(QStringLiteral("the start after the kill"));
        QMap<QString, QString> repaired;
        QString playbackFailure;
        QString splashProgress;
        roadtest::whenReady(&roadtest::mainWindowReady, [&] {
            // Taken as the first thing once the main window is ready, before playback or quitting
            // could touch the rows, so the end times seen here come from the start itself.
            repaired = indexRows(m_paths.userDatabase);
            // Without a splash screen the text stays empty and the comparison below fails.
            if (KxSplashScreen *splash = KxSplashScreen::current())
                splashProgress = splash->progressLabel()->text();
            third.step(QStringLiteral("local playback"));
            playbackFailure = playRecordings(MainWindow::firstMainWindow());
            roadtest::quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        QCOMPARE(runClient(), 0);
        QVERIFY2(!third.fired(), qPrintable(third.report()));
        QVERIFY2(playbackFailure.isEmpty(), qPrintable(playbackFailure));
        // The splash screen counted the repaired files for the user, up to the last one.
        const QString lastStep =
            textById(Text::RepairingRecordFile1Of2).arg(killed.size()).arg(killed.size());
        // The clean run left its rows complete, so only the killed run's files are counted: with
        // four of them both numbers in the text are 4.
        QCOMPARE(splashProgress, lastStep);
        for (const QString &path : qAsConst(killed)) {
            const QStringList times = repaired.value(path).split('|');
            QVERIFY2(times.size() == 2 && !times.at(0).isEmpty() && !times.at(1).isEmpty(),
                     qPrintable(path + " " + repaired.value(path)));
            // The repair must leave the file playable as well as indexed: every frame found in it
            // has to decode.
            const recordtest::FileCheck check = recordtest::checkRecordFile(path);
            QVERIFY2(check.videoFrames > 20 && check.decoded == check.videoFrames, qPrintable(path));
            // The row spans the frames of the file.
            const QDateTime begin = QDateTime::fromString(times.at(0), QStringLiteral("yyyyMMdd hh:mm:ss"));
            const QDateTime end = QDateTime::fromString(times.at(1), QStringLiteral("yyyyMMdd hh:mm:ss"));
            // The row holds whole seconds and the file microseconds, so the division drops the
            // fraction: 1700000000900000 becomes 1700000000.
            QCOMPARE(begin.toSecsSinceEpoch(), check.beginUs / 1000000);
            QCOMPARE(end.toSecsSinceEpoch(), check.endUs / 1000000);
        }
    }

    // The client run that the road kills: it logs in and records until it is killed.
    void recordingChild()
    {
        // The counterpart of the check in recordingRoad: in a run of the whole test each process
        // skips the function meant for the other.
        if (qEnvironmentVariableIsEmpty(kChildHome))
            QSKIP("runs only as the child of the recording road");
        prepareProcess();
        userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
            roadtest::loginWith(login, QStringLiteral("admin"), roadtest::kAdminPassword);
        });
        // Should nobody kill it, it ends by itself.
        QTimer::singleShot(180000, [] {
            // Three minutes is longer than the two the parent waits, so this does not cut short a
            // run that is still being watched. If no main window has appeared there is nothing to
            // close.
            if (MainWindow *window = MainWindow::firstMainWindow())
                window->close();
        });
        // No step starts the recording here. The channels have to resume from what the first run
        // saved, which is part of what the parent checks.
        runClient();
    }
};

KX_TEST(TstLocalRecordRoad)

}  // namespace localroad

#include "tst_local_record_road.moc"
