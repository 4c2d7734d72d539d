// The remote playback page in the client as main starts it: the recorder added on the device page,
// the playback page opened from its home tile, a channel's day searched, the time line zoomed in and
// the day's alarm recording downloaded from the download dialog; ffprobe reads the file. And the AI
// recorder's pictures of a channel paged in the page's picture mode.
#include "client_run.h"

#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/widget_playback_download_file.h"
#include "playback/pictures/kx_pic_playback_widget.h"
#include "playback/pictures/widget_playback_pictures.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_video.h"
#include "tree/kx_tree_view.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_calendar.h"
#include "widgets/waiting_dialog.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>

// These page registration functions are declared here by hand; kx_shell_page_register_0, which
// runClient also calls, is declared by one of the included headers.
void kx_shell_page_register_1();
void kx_shell_page_register_6();

namespace playbackroad {

// Bound in milliseconds on one whole client run, four minutes. The waits of the download road can
// add up to 160 s (30 for the login, 10 for the page, 30 for the day search, 90 for the download)
// before start-up is counted, so a longer wait there calls for a larger bound here.
constexpr int kRunBoundMs = 240000;

// Runs a client session with just the pages these roads visit and returns its exit code. The call
// comes back when the session has ended, so the steps must be handed to whenReady before it.
int runClient()
{
    kxstartup::SessionSetup session;
    session.registerPages = [] {
        kx_shell_page_register_0();
        kx_shell_page_register_1();
        kx_shell_page_register_6();
    };
    return kxstartup::runSession(session);
}

// Ticks a channel's playback box in the page's tree as a person does, trying along the row's left.
bool tickChannel(KxTreeView *view, kxChannelData *record)
{
    // The view shows a proxy over the shared tree model, so the channel's index has to be mapped
    // through that proxy before the view can place it. The callers expand the tree first, because
    // a row under a closed parent has no rectangle to click.
    auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model());
    if (!proxy || !record)
        return false;
    const QModelIndex row = proxy->mapFromSource(kxTreeModel::instance()->indexOf(record));
    // Scrolled to first, as the rectangle is in viewport coordinates and a row outside the
    // viewport cannot be clicked.
    view->scrollTo(row);
    const QRect r = view->visualRect(row);
    const quint16 before = record->m_nPlaybackCheck;
    // Clicks at 2, 5, 8 and so on up to 47 pixels from the row's left, 16 tries at most, and stops
    // at the first click that changes the check state; one more click on the box could turn it
    // back.
    for (int x = r.left() + 2; x < r.left() + 48 && record->m_nPlaybackCheck == before; x += 3)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    // True means the state changed, not that the box is now ticked: a channel already ticked on
    // entry would be unticked and still give true.
    return record->m_nPlaybackCheck != before;
}

}  // namespace playbackroad

// Each test runs a whole client session. Its steps only note what went wrong, and the assertions
// stand after the session, since a QVERIFY inside a lambda would leave just the lambda and let the
// test go on.
class TstPlaybackRoad : public QObject {
    Q_OBJECT
    InstallPaths m_paths;

private slots:
    // Loads the simulated devices' world once for both tests. When this fails, Qt Test runs none
    // of them.
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }

    void downloadFromThePlaybackPage()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        QString file;
        roadtest::RunGuard guard(playbackroad::kRunBoundMs);
        // Keeps the first failure, which is the cause of those after it. It returns void, so
        // "return fail(...)" both notes the reason and leaves the steps.
        const auto fail = [&failure](const QString &why) {
            if (failure.isEmpty())
                failure = why;
        };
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

            guard.step(QStringLiteral("the playback page"));
            HomeToolButton *tile = window->homePage()->tile(1);
            if (!tile)
                return fail(QStringLiteral("the home page has no remote playback tile"));
            userstest::click(tile);
            auto *page = qobject_cast<Widget_Playback *>(window->findPage(QStringLiteral("Remote_PlayBack")));
            if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
                return fail(QStringLiteral("the playback page did not open"));
            page->channelTree()->expandAll();
            QList<kxChannelData *> channels =
                kxTreeModel::instance()->channelsOfDevice(quint64(roadtest::deviceNamed("Lobby NVR")->ID));
            // Sorted by channel number so that first() is the lowest channel, whatever order the
            // model lists them in.
            std::sort(channels.begin(), channels.end(),
                      [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
            if (channels.isEmpty() || !playbackroad::tickChannel(page->channelTree(), channels.first()))
                return fail(QStringLiteral("the recorder's first channel could not be ticked"));
            KxCalendarButton *today = nullptr;
            // The calendar has 42 cells, six weeks of seven days; the search ends at the first one
            // that carries today's date.
            for (int i = 0; i < 42 && !today; ++i) {
                KxCalendarButton *cell = page->calendar()->cell(i);
                if (cell && cell->date == QDate::currentDate())
                    today = cell;
            }
            if (!today)
                return fail(QStringLiteral("no cell for today"));
            QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
            // Both conditions are needed: the waiting dialog is also absent before a search
            // begins, and records in row 0 show that the search brought something.
            if (!QTest::qWaitFor(
                    [page] { return !page->waitingDialog() && page->timeLine()->recordCount(0) > 0; }, 30000))
                return fail(QStringLiteral("the day search found nothing"));

            guard.step(QStringLiteral("the time line"));
            QTest::mouseClick(page->panes().first(), Qt::LeftButton, {}, QPoint(10, 5));
            Widget_Playback_TimeCtrl *line = page->timeLine();
            auto *zoom = line->findChild<SSToolButton *>(QStringLiteral("m_pBtnZoomPlus"));
            if (!zoom || !zoom->isVisible())
                return fail(QStringLiteral("the time line has no zoom button"));
            userstest::click(zoom);
            if (line->zoomLevel() != 1)
                return fail(QStringLiteral("the time line did not zoom"));

            guard.step(QStringLiteral("the download dialog"));
            // A copy of the first row's records. The wait above has made sure that the row is not
            // empty.
            const PlaybackRecordList records = *line->rowRecords(0);
            // Index of the recording that begins at exactly 18:00, or -1. The same index is used
            // as the row in the download dialog, so the dialog must list the records in the order
            // of the time line's row.
            int alarm = -1;
            for (int i = 0; i < records.size(); ++i) {
                if (records.at(i).beginTime().time() == QTime(18, 0))
                    alarm = i;
            }
            if (alarm < 0)
                return fail(QStringLiteral("the day's alarm recording is not on the time line"));
            // Set up before the download button is clicked: the handler works on the modal dialog
            // that the click opens, and it uses the locals of these steps by reference.
            userstest::whenModal<Widget_Playback_DownloadRecord_File>(
                [&](Widget_Playback_DownloadRecord_File *body) {
                    QTableView *table = body->table();
                    QStyleOptionViewItem option;
                    // The delegate works out the check box from the option's rectangle, so giving
                    // it the cell's rectangle yields the spot to click in the viewport.
                    option.rect = table->visualRect(body->model()->index(alarm, 0));
                    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                      KXPBDownloadFileDelegate::checkBoxRect(option).center());
                    userstest::click(body->downloadButton());
                    // A reference, not a copy, so that the wait below sees the download state
                    // change in the model's own list.
                    const PlaybackRecordList &list = *body->model()->recordList();
                    if (!QTest::qWaitFor(
                            [&] { return list.at(alarm).downloadState == KXPBDownloadFileModel::Downloaded; },
                            90000))
                        fail(QStringLiteral("the alarm recording did not come down"));
                    // Reached after a failed download too, as the fail above does not return: the
                    // dialog must still be closed for the steps to go on to quitting. The file
                    // name is read while the dialog is still open.
                    file = body->model()->rowFileName(alarm);
                    if (auto *frame = qobject_cast<Dialog_Base *>(body->window()))
                        frame->reject();
                });
            userstest::click(page->button("m_pBtnDownload"));
        };
        // Quitting stands outside the steps, so the client is closed however early they returned.
        roadtest::whenReady(&roadtest::mainWindowReady, [&] {
            steps();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        const int result = playbackroad::runClient();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        // The file is probed after the client has ended, so what is measured is the finished file.
        const QJsonObject probe = kxtest::ffprobe(file);
        const QJsonObject stream = probe["streams"].toArray().at(0).toObject();
        QCOMPARE(stream["codec_name"].toString(), QStringLiteral("h264"));
        // Ten minutes at 25 frames a second.
        const double seconds = stream["nb_read_frames"].toString().toDouble() / 25.0;
        // 15000 frames make exactly 600 seconds; the tolerance of one second allows 25 frames
        // either way, from 14975 to 15025.
        QVERIFY2(qAbs(seconds - 600) <= 1.0, qPrintable(QString::number(seconds)));
    }

    void picturesOfTheAiRecorder()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        roadtest::answerWizardAndLogin();
        QString failure;
        // The time label of the first picture on page one, then on page two, gathered during the
        // run and compared after it.
        QStringList firstTimes;
        roadtest::RunGuard guard(playbackroad::kRunBoundMs);
        const auto fail = [&failure](const QString &why) {
            if (failure.isEmpty())
                failure = why;
        };
        const auto steps = [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the AI recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devicePage = window->findChild<widget_device_table *>();
            if (!devicePage)
                return fail(QStringLiteral("no device page"));
            roadtest::addDevice(devicePage, QStringLiteral("Reception"), false,
                                QStringLiteral("192.168.1.80"));
            if (!QTest::qWaitFor(
                    [] {
                        DeviceIteminfo *d = roadtest::deviceNamed("Reception");
                        // The login alone does not end the wait; the device's faceParamSession
                        // must be set as well. The null check comes first because the device is
                        // looked up anew on each poll.
                        return d && d->loggedIn && d->faceParamSession != 0;
                    },
                    30000))
                return fail(QStringLiteral("the AI recorder did not log in"));

            guard.step(QStringLiteral("the picture mode"));
            userstest::click(window->homePage()->tile(1));
            auto *page = qobject_cast<Widget_Playback *>(window->findPage(QStringLiteral("Remote_PlayBack")));
            if (!page || !QTest::qWaitFor([page] { return page->isVisible(); }, 10000))
                return fail(QStringLiteral("the playback page did not open"));
            page->channelTree()->expandAll();
            QList<kxChannelData *> channels =
                kxTreeModel::instance()->channelsOfDevice(quint64(roadtest::deviceNamed("Reception")->ID));
            std::sort(channels.begin(), channels.end(),
                      [](kxChannelData *a, kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
            if (channels.isEmpty() || !playbackroad::tickChannel(page->channelTree(), channels.first()))
                return fail(QStringLiteral("the recorder's first channel could not be ticked"));
            QRadioButton *pictures = page->pictureModeButton();
            // Clicked near the left edge, where the radio button's indicator is, since the middle
            // of a wide radio button can lie outside the area that takes clicks.
            QTest::mouseClick(pictures, Qt::LeftButton, {}, QPoint(5, pictures->height() / 2));
            userstest::click(page->searchButton());
            Widget_Playback_Pictures *mode = page->picturesPage();
            // Pictures count as shown once the search is over and the grid holds at least one,
            // which also makes the first() calls after each wait valid.
            auto shown = [mode] { return !mode->isSearching() && !mode->grid()->imageWidgets().isEmpty(); };
            if (!QTest::qWaitFor(shown, 30000))
                return fail(QStringLiteral("no pictures came"));
            firstTimes << mode->grid()->imageWidgets().first()->timeLabel()->text();
            // A picture every 15 minutes of the day: 96, in four pages.
            if (mode->pageLabel()->text() != QStringLiteral("/4"))
                return fail(QStringLiteral("pages: ") + mode->pageLabel()->text());
            userstest::click(mode->pageButton("m_pBtnNext"));
            // Pages count from 0, so the second is 1. Without the page check the first page's
            // pictures, still in the grid, could satisfy the wait.
            if (!QTest::qWaitFor([&] { return shown() && mode->currentPage() == 1; }, 30000))
                return fail(QStringLiteral("the second page did not come"));
            firstTimes << mode->grid()->imageWidgets().first()->timeLabel()->text();
        };
        roadtest::whenReady(&roadtest::mainWindowReady, [&] {
            steps();
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(MainWindow::firstMainWindow());
        });
        const int result = playbackroad::runClient();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The second page begins at 07:30, which is 450 minutes or 30 pictures into the day. A
        // page thus holds 30, and the 96 pictures fill three pages and leave 6 for the fourth.
        QCOMPARE(firstTimes,
                 (QStringList{today + QStringLiteral(" 00-00-00"), today + QStringLiteral(" 07-30-00")}));
    }
};

KX_TEST(TstPlaybackRoad)
#include "tst_playback_road.moc"
