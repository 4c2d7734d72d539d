/*
 * Walks through the attendance page in one session: it adds a recorder, chooses its channels and
 * face groups, has one search refused and a second one succeed, then plays an appearance and opens
 * the details and the person picker. The steps run in a callback that is handed over before the
 * session starts and store what they see in locals of the test method. Each step builds on the
 * page state left by the one before, so their order matters. Most findings are compared after the
 * session has ended, while a step that cannot go on notes its reason and quits the client.
 */
#include "attendance_steps.h"
#include "client_run.h"
#include "readability_check.h"

#include "attendance/attendance_cards.h"
#include "face/widgets/kx_face_image_widget.h"
#include "attendance/face_option.h"
#include "attendance/kx_attendance.h"
#include <QLabel>
#include "attendance/kx_attendance_detail.h"
#include "attendance/kx_attendance_table_delegate.h"
#include "attendance/kx_attendance_timeline.h"
#include "attendance/sel_attendance_pic_dialog.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/strip/kx_face_playback_widget.h"
#include "playback/fisheye/widget_playback_fisheye.h"
#include "playback/widget_playback_video.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"
#include "widgets/widget_video.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include <QComboBox>
#include <QListWidget>
#include <QScrollArea>
#include <QTableView>
#include <QTreeView>

void kx_shell_page_register_16();

namespace attendanceroad {

// Four minutes for the whole road under one guard. The waits inside have their own shorter limits,
// the longest being 70 seconds.
constexpr int kAttendanceRoadBoundMs = 240000;
const QString kAiRecorder = QStringLiteral("Reception AI NVR");

// Used for the failure message only. A QSet has no fixed order, so the numbers are sorted to make
// the message the same each time: the set 4, 0, 2 gives "0 2 4". The sorting is by text, so "10"
// would stand before "2".
QString stateList(const QSet<int> &states)
{
    QStringList names;
    for (int s : states)
        names << QString::number(s);
    std::sort(names.begin(), names.end());
    return names.join(QLatin1Char(' '));
}

}  // namespace attendanceroad

using namespace attendanceroad;
using namespace roadtest;

// The AI recorder of the shipped world, added on the device page, is searched on the attendance
// page opened from its home tile: its channels ticked, its face groups chosen, last week searched.
class TstAttendanceRoad : public RoadTest {
    Q_OBJECT

private slots:
    void attendanceRoad()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();

        QString failure;
        // No row count can be -1, so a run that never reaches the table cannot be mistaken for one
        // that found rows. The count of person cards starts the same way.
        int rows = -1;
        QString deviceTab;
        QString refusedNotice;
        int refusedKind = -1;
        QStringList refusedFaults;
        QStringList groupPopupCut;
        qint64 refusedMs = -1;
        QSet<int> states;
        QString zoomedAxis;
        QString detailName;
        QList<readability::Fault> detailFaults;
        int detailDays = 0;
        bool playedVisible = false;
        bool videoMoved = false;
        bool recordWindowPlays = false;
        bool recordWindowMoves = false;
        bool pickerTitled = false;
        int personCards = -1;
        QString busyNotice;
        QString exportNotice;
        bool chooserPicture = false;
        QStringList legendTexts;
        QStringList blankMarks;
        RunGuard guard(kAttendanceRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // Notes the reason and closes the client, so that the session ends and the checks
            // after it can report the reason. It returns nothing, which lets a step write "return
            // fail(...)" to leave the callback at once; without that return the following steps
            // would run on a closing window.
            auto fail = [&](const QString &why) {
                failure = why;
                quitThroughTitleBar(window);
            };
            guard.step(QStringLiteral("adding the AI recorder"));
            if (!addDeviceFromHome(window, kAiRecorder, QStringLiteral("192.168.1.80")))
                return fail(QStringLiteral("no device page"));
            if (!QTest::qWaitFor([] { return deviceOnline(kAiRecorder); }, 30000))
                return fail(QStringLiteral("the recorder did not log in"));
            DeviceIteminfo *device = deviceNamed(kAiRecorder);

            guard.step(QStringLiteral("the attendance page from the home tile"));
            auto *page = openFromHome<KXAttendance>(window, 16);
            if (!page)
                return fail(QStringLiteral("the page did not open"));

            guard.step(QStringLiteral("ticking the recorder's channels"));
            kxTreeModel *tree = kxTreeModel::instance();
            const QModelIndex row = deviceRowIn(page->treeView(), device);
            if (!row.isValid())
                return fail(QStringLiteral("the recorder has no channel in the page's tree"));
            (void)tickUntil(page->treeView(), row, [&] { return page->currentDevice() == device; });
            // The result of the ticking is dropped above because the state itself is tested here:
            // the right device, exactly four ticked channels, and its face groups loaded. The wait
            // of up to 20 seconds for the groups starts only when the first two hold.
            if (page->currentDevice() != device || tree->attendanceSelection().size() != 4 ||
                !QTest::qWaitFor([&] { return device->faceGroupsLoaded; }, 20000))
                return fail(QStringLiteral("the recorder was not chosen"));

            guard.step(QStringLiteral("choosing the face groups"));
            {
                // The chooser shows the skin's picture, no placeholder text.
                auto *chooser = page->findChild<QPushButton *>(QStringLiteral("m_pBtnSelGroup"));
                // An empty text alone would also fit a blank button, so the icon must yield a real
                // pixmap as well.
                chooserPicture = chooser->text().isEmpty() && !chooser->icon().pixmap(16, 16).isNull();
            }
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSelGroup")));
            QListWidget *groups = page->groupList();
            // The first entry is "All", so fewer than two entries means that no group of the
            // recorder is listed.
            if (groups->count() < 2)
                return fail(QStringLiteral("no face groups listed"));
            // The list is drawn whole inside the main window: its frame, each group's tick box and
            // name.
            if (!QTest::qWaitForWindowExposed(page->groupPopup()))
                return fail(QStringLiteral("the group list did not open"));
            {
                const QRect shown = window->frameGeometry();
                const QRect popup = page->groupPopup()->frameGeometry();
                // Both rectangles are frame geometries in screen coordinates, so they can be
                // compared directly. A miss is collected, not returned, so that one run reports
                // all the drawing faults of the list together.
                if (!shown.contains(popup))
                    groupPopupCut << QStringLiteral("the list %1,%2 %3x%4 is outside the window %5,%6 %7x%8")
                                         .arg(popup.x())
                                         .arg(popup.y())
                                         .arg(popup.width())
                                         .arg(popup.height())
                                         .arg(shown.x())
                                         .arg(shown.y())
                                         .arg(shown.width())
                                         .arg(shown.height());
                // The tick boxes stand clear of the pop-up's border.
                const int inset = groups->mapTo(page->groupPopup(), QPoint()).x();
                // The list's left edge is measured in the pop-up's own coordinates: a list
                // starting at 4 passes, one starting at 3 is reported.
                if (inset < 4)
                    groupPopupCut
                        << QStringLiteral("the list starts %1 px from the pop-up's left border").arg(inset);
                QWidget *viewport = groups->viewport();
                // Every row is as tall as the tick box needs, the first ("All") as the others.
                const int rowHeight = groups->visualItemRect(groups->item(groups->count() - 1)).height();
                // The last row sets the height that each row must match, and it must be at least
                // 24 pixels. QRect::right() is left plus width minus one, hence the ">=" tests: in
                // a viewport 200 wide, a row from 0 with width 200 ends at 199 and fits, while one
                // of width 201 ends at 200 and is reported. The same holds for the bottom edge.
                for (int i = 0; i < groups->count(); ++i) {
                    const QRect row = groups->visualItemRect(groups->item(i));
                    if (row.height() != rowHeight || rowHeight < 24 || row.left() < 0 ||
                        row.right() >= viewport->width() || row.top() < 0 ||
                        row.bottom() >= viewport->height() ||
                        !QRect(viewport->mapTo(page->groupPopup(), QPoint()), viewport->size())
                             .intersects(page->groupPopup()->rect()))
                        groupPopupCut << QStringLiteral("group row %1 at %2,%3 %4x%5 in a list of %6x%7")
                                             .arg(groups->item(i)->text())
                                             .arg(row.x())
                                             .arg(row.y())
                                             .arg(row.width())
                                             .arg(row.height())
                                             .arg(viewport->width())
                                             .arg(viewport->height());
                }
                for (const readability::Fault &fault :
                     readability::check(page->groupPopup(), QStringLiteral("Face_Attendance groups")))
                    groupPopupCut << fault.line();
                // The page with the list over it, where the screen shows it.
                QPixmap shot = window->grab();
                {
                    // The pop-up is a window of its own and is missing from the main window's
                    // grab, so it is painted in at the distance between the two origins. With the
                    // main window at 100,50 and the pop-up at 130,250 it lands at 30,200. The
                    // inner block ends the painter before the pixmap is saved.
                    QPainter painter(&shot);
                    painter.drawPixmap(
                        page->groupPopup()->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()),
                        page->groupPopup()->grab());
                }
                shot.save(kxtest::screenshotFolder() + QStringLiteral("/page-Face_Attendance-groups.png"),
                          "PNG");
            }
            // The list opens where the options do: at the left edge of the results.
            {
                QWidget *results = page->findChild<QWidget *>(QStringLiteral("frame_2"));
                // Only the horizontal position decides; the other numbers go into the message to
                // show which part is out of place.
                if (page->groupPopup()->x() != results->mapToGlobal(QPoint()).x())
                    return fail(QStringLiteral("the group list is not at the results' left edge: list at "
                                               "%1,%2, results at %3,%4 (%5 in the page), window at %6,%7")
                                    .arg(page->groupPopup()->x())
                                    .arg(page->groupPopup()->y())
                                    .arg(results->mapToGlobal(QPoint()).x())
                                    .arg(results->mapToGlobal(QPoint()).y())
                                    .arg(results->mapTo(page, QPoint()).x())
                                    .arg(window->geometry().x())
                                    .arg(window->geometry().y()));
            }
            // The list's refresh button asks the device again and says when the groups are back.
            const int listed = groups->count();
            userstest::click(page->groupRefreshButton());
            if (!QTest::qWaitFor(
                    [&] {
                        return page->groupStatusLabel()->text() == QLatin1String("The groups are refreshed.");
                    },
                    20000))
                return fail(QStringLiteral("the group refresh did not end: ") +
                            page->groupStatusLabel()->text());
            // The number of entries is compared with the one taken before the click, since the
            // same recorder should bring back as many groups.
            if (groups->count() != listed)
                return fail(QStringLiteral("the refreshed group list differs"));
            // Ticking "All" brings the faces of the groups as cards, six in this world. The
            // captions count from 1, so the card at index 5 must read "6".
            groups->item(0)->setCheckState(Qt::Checked);
            if (!QTest::qWaitFor([&] { return page->cards()->cardCount() == 6; }, 20000))
                return fail(QStringLiteral("no face cards"));
            // Each tile carries its number and its face picture.
            if (page->cards()->card(5)->captionLabel()->text() != QLatin1String("6") ||
                !page->cards()->card(0)->pictureWidget()->hasPicture())
                return fail(QStringLiteral("the face tiles lack their number or picture"));
            groups->parentWidget()->hide();
            userstest::click(page->findChild<QCheckBox *>(QStringLiteral("m_pCheckAll")));

            const QDate yesterday = QDate::currentDate().addDays(-1);
            // Both ends count, which makes seven days: with yesterday the 14th, the range runs
            // from the 8th to the 14th. The day columns read from the table and the last day index
            // in the details depend on this length.
            page->options()->setRange(yesterday.addDays(-6), yesterday);
            deviceTab = page->findChild<KXFaceDevBtn *>(QStringLiteral("m_pWidDevName"))->text();

            guard.step(QStringLiteral("a search the recorder refuses"));
            // Must be set before the search button is pressed. The count of 1 spends the failure
            // on this search, so the same press in the next step can succeed.
            kxsim::WorldControl::instance().failNext(kxsim::Call::FaceParam, 1);
            QElapsedTimer refusedClock;
            refusedClock.start();
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
            // The wait is longer than the 50 seconds allowed by the check after the session. A
            // search that ends only after the page's own minute is thus still measured, and its
            // duration appears in the message.
            if (!QTest::qWaitFor([&] { return !page->isSearching(); }, 70000))
                return fail(QStringLiteral("the refused search did not end"));
            refusedMs = refusedClock.elapsed();
            // Without a pop-up the text stays empty and the kind stays -1, and the road goes on;
            // the comparisons after the session judge them.
            if (Widget_Popup *popup = Model_MsgHelper::instance()->popup()) {
                refusedNotice = popup->contentText();
                refusedKind = int(popup->noticeKind());
                // The refusal as the person reads it: text and title on the error's ground.
                if (QTest::qWaitForWindowExposed(popup)) {
                    for (const readability::Fault &fault :
                         readability::check(popup, QStringLiteral("notice")))
                        refusedFaults << fault.line();
                    userstest::saveShot(popup, QStringLiteral("notice-attendance-refused.png"));
                }
            }

            guard.step(QStringLiteral("searching last week"));
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
            // A second press while the first search runs says why nothing starts.
            if (page->isSearching()) {
                // This works only while the first search is still running. Had it already ended,
                // both notices would stay empty.
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
                if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
                    busyNotice = popup->contentText();
                // A half-filled table is not exported: refused before the save dialog.
                if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
                    popup->setContent(QString(), 0);
                // The refused export is expected to give the same text as the second search press.
                // The pop-up is emptied just before this click, or the text left from that press
                // would pass for the export's own notice.
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnExport")));
                if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
                    exportNotice = popup->contentText();
            }
            if (!QTest::qWaitFor([&] { return !page->isSearching(); }, 60000))
                return fail(QStringLiteral("the search did not end"));
            QAbstractItemModel *model = page->tableView()->model();
            rows = model->rowCount();
            // Columns 4 to 10 are the seven days of the range, so six rows give 42 cells. The set
            // keeps each state once, as only its presence matters later.
            for (int r = 0; r < rows; ++r)
                for (int c = 4; c < 11; ++c)
                    states.insert(model->index(r, c).data(KXAttendanceTableModel::DayStatusRole).toInt());

            // The legend: each mark's picture (from the skin) beside its name.
            for (const char *name : {"Normal", "Late", "LeaveEarly", "Absence"}) {
                auto *icon = page->findChild<QLabel *>(QStringLiteral("MyIcon") + QLatin1String(name));
                auto *text = page->findChild<QLabel *>(QStringLiteral("m_pLab") + QLatin1String(name));
                if (!icon || !text)
                    return fail(QStringLiteral("the legend lacks ") + QLatin1String(name));
                legendTexts << text->text();
                const QImage shot = icon->grab().toImage();
                const QColor ground = shot.pixelColor(0, 0);
                // The top left pixel is taken as the background, and the pixels that differ from
                // it are counted. A label without a picture is one flat colour and counts 0; fewer
                // than 40 is noted as blank.
                int marked = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        marked += shot.pixelColor(x, y) != ground;
                if (marked < 40)
                    blankMarks << QLatin1String(name);
            }

            guard.step(QStringLiteral("the day time line of the first person"));
            // visualRect gives viewport coordinates, so the click goes to the viewport and not to
            // the table itself. The time line fills for the row that was clicked.
            QTableView *table = page->tableView();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(model->index(0, 1)).center());
            KXAttendanceScroll *chart = page->chart();
            if (!QTest::qWaitFor([&] { return !chart->timeLine()->isEmpty(); }, 10000))
                return fail(QStringLiteral("the time line shows nobody"));
            // The picture of the page the README shows: the shipped world searched.
            userstest::saveShot(window, QStringLiteral("attendance.png"));
            guard.step(QStringLiteral("playing an appearance in the small player"));
            {
                // Yesterday is the last day of the searched range. The step stops here if no
                // appearance can be clicked, since the player checks below need one.
                if (!attendancesteps::clickFirstAppearance(page, yesterday))
                    return fail(QStringLiteral("the time line shows no appearance"));
                KXFacePlaybackWidget *player = page->player();
                if (!QTest::qWaitFor([&] { return player->isPlaying(); }, 30000))
                    return fail(QStringLiteral("the small player did not play the appearance"));
                // Taken before the full-screen button is pressed, because afterwards a player
                // window does exist.
                playedVisible = player->isVisible() && !page->playerWindow();
                // The person sees the recording move in it.
                QImage seen;
                // A playing state does not prove that a picture is shown, so the screen itself is
                // watched for up to 15 seconds until the video moves.
                videoMoved = panetest::waitForMovingVideo(player->videoSurface(), &seen, QImage(), 15000,
                                                          &panetest::screenShot);
                // Its full-screen button opens the record window on the same span, in place of it.
                userstest::click(player->fullScreenButton());
                if (!QTest::qWaitFor(
                        [&] { return page->playerWindow() && page->playerWindow()->isVisible(); }, 30000))
                    return fail(QStringLiteral("the record window did not open"));
                // Within this block the name "window" means the player in the record window and
                // hides the main window's pointer. It can be null, so both results below test it
                // first and become false instead of crashing.
                auto *window =
                    page->playerWindow()->findChild<Widget_Playback_Fisheye *>("m_pFullScreenPlayer");
                // The small player is asked last, once the record window plays, because it has to
                // give way to that window.
                recordWindowPlays = window &&
                                    QTest::qWaitFor([&] { return window->pane()->isPlaying(); }, 30000) &&
                                    !player->isPlaying();
                // And the screen shows the recording move in it.
                recordWindowMoves =
                    window && panetest::waitForMovingVideo(window->pane()->videoSurface(), &seen, QImage(),
                                                           15000, &panetest::screenShot);
                page->playerWindow()->close();
                // The page must have let go of the record window before the small player is
                // stopped. The local pointer into that window is not used after the close.
                if (!QTest::qWaitFor([&] { return !page->playerWindow(); }, 10000))
                    return fail(QStringLiteral("the record window did not close"));
                userstest::click(player->stopButton());
                if (!QTest::qWaitFor([&] { return !player->isPlaying(); }, 10000))
                    return fail(QStringLiteral("the small player did not stop"));
            }
            userstest::click(chart->zoomFinerButton());
            userstest::click(chart->laterButton());
            // The outer labels stand for the visible span. From an axis starting at 00:00, one
            // step of an hour makes the first label 01:00, and the last is then 13:00, twelve
            // hours on.
            zoomedAxis = chart->axisLabels().first() + QLatin1Char('-') + chart->axisLabels().last();

            guard.step(QStringLiteral("the first person's details"));
            // Handed over before the click that opens the dialog, because a modal dialog holds up
            // that click until it is closed. The handler must therefore close the dialog itself,
            // which its last line does.
            userstest::whenModal<KXAttendanceDetail>([&](KXAttendanceDetail *detail) {
                detailName = detail->field(QStringLiteral("m_pLineName"))->text();
                // Both tabs read on the skin: the person's fields, then the day's appearances.
                detailFaults << readability::check(detail->window(), QStringLiteral("Attendance_Detail"));
                userstest::saveShot(detail->window(), QStringLiteral("dialog-Attendance_Detail.png"));
                // The check reads what is shown, so the second tab has to be opened before it can
                // be checked and pictured.
                userstest::click(detail->dutyTab());
                detailFaults << readability::check(detail->window(),
                                                   QStringLiteral("Attendance_Detail duty"));
                userstest::saveShot(detail->window(), QStringLiteral("dialog-Attendance_Detail-duty.png"));
                // Day indexes count from 0, so six presses from the first of seven days lead to
                // index 6, the last one.
                for (int i = 0; i < 6; ++i)
                    userstest::click(detail->nextDayButton());
                detailDays = detail->dayIndex();
                qobject_cast<Dialog_Base *>(detail->window())->reject();
            });
            // The place of the button comes from the delegate's own function, applied to the cell
            // in column 3 of the first row, so the click follows the button if its layout changes.
            const QRect details =
                KXAttendanceTableDelegate::buttonRect(table->visualRect(model->index(0, 3)));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, details.center());

            guard.step(QStringLiteral("picking single persons"));
            // This choice changes what the group button does: earlier it opened the group list,
            // now it opens the person picker. It has to be made before the click below.
            page->findChild<QComboBox *>(QStringLiteral("m_pComBoxGroup"))->setCurrentIndex(1);
            userstest::whenModal<SelAttendancePicDialog>([&](SelAttendancePicDialog *picker) {
                for (QLabel *l : picker->window()->findChildren<QLabel *>())
                    pickerTitled = pickerTitled || l->text() == QLatin1String("Choose persons");
                QListWidget *grid = picker->faceGrid();
                // Three entries are needed because the one at index 2 is ticked, and item() gives
                // null beyond the end. If they do not come in time nothing is ticked, and the card
                // count after the session shows it.
                if (QTest::qWaitFor([grid] { return grid->count() >= 3; }, 20000)) {
                    grid->item(0)->setCheckState(Qt::Checked);
                    grid->item(2)->setCheckState(Qt::Checked);
                }
                // Read with the persons' faces and two of them ticked.
                detailFaults << readability::check(picker->window(), QStringLiteral("Attendance_Persons"));
                userstest::saveShot(picker->window(), QStringLiteral("dialog-Attendance_Persons.png"));
                // Accepting the dialog takes over the two ticked persons and lets the click that
                // opened it return, so the cards can be counted straight after.
                userstest::click(picker->okButton());
            });
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSelGroup")));
            // Shown at once: the picked records are the cards.
            personCards = page->cards()->cardCount();

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        // The session runs here, with the callback above inside it, and returns once the client
        // has quit. The locals hold their final values only from this point on.
        const int result = runSessionWith([] { kx_shell_page_register_16(); });
        // The first failing check ends the method, so the order decides which message is seen. A
        // run that took too long is named first, then the exit code, then the step that gave up.
        // Only after these do the single values count, as a road cut short leaves many of them at
        // their starting values.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(deviceTab, kAiRecorder);
        // A search the recorder refuses says so at once, not after the page's minute of waiting.
        QCOMPARE(refusedNotice, textById(Text::TheMonthSearchCouldNotBe));
        QVERIFY2(refusedMs < 50000, qPrintable(QString::number(refusedMs)));
        QCOMPARE(refusedKind, int(NoticeKind::Error));
        QVERIFY2(refusedFaults.isEmpty(), qPrintable(refusedFaults.join(QLatin1Char('\n'))));
        QVERIFY2(groupPopupCut.isEmpty(), qPrintable(groupPopupCut.join(QLatin1Char('\n'))));
        // One row for each person, matching the six face cards shown before the search.
        QCOMPARE(rows, 6);
        QCOMPARE(busyNotice, textById(Text::PleaseWaitUntilTheSearchOr));
        QCOMPARE(exportNotice, textById(Text::PleaseWaitUntilTheSearchOr));
        QVERIFY(chooserPicture);
        QCOMPARE(legendTexts, (QStringList{"Normal", "Late", "Leave early", "Absence"}));
        QVERIFY2(blankMarks.isEmpty(), qPrintable(blankMarks.join(QLatin1Char(' '))));
        // A week of the world's persons: on time, late, leaving early, both and absent.
        const QSet<int> all{Normal, Late, LeaveEarly, LateAndLeaveEarly, Absence};
        // The five states must all occur, but others may too, which is why the overlap is compared
        // and not the whole set. If one is missing, the message lists the numbers that were found.
        QVERIFY2((states & all) == all, qPrintable(stateList(states)));
        // One hour a division, moved an hour on.
        QCOMPARE(zoomedAxis, QStringLiteral("01:00-13:00"));
        // The appearance played in the page's own small player, no window of its own.
        QVERIFY(playedVisible);
        QVERIFY(videoMoved);
        // Full screen: the record window played the span and the small player stood still.
        QVERIFY(recordWindowPlays);
        QVERIFY(recordWindowMoves);
        QVERIFY(!detailName.isEmpty());
        QStringList unreadable;
        for (const readability::Fault &fault : qAsConst(detailFaults))
            unreadable << fault.line();
        // Holds the faults of both tabs of the details and of the person picker, so one message
        // names them all.
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        // Seven days searched: the next-day button stops at the last.
        QCOMPARE(detailDays, 6);
        QVERIFY(pickerTitled);
        QCOMPARE(personCards, 2);
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// below it; without that its meta-object code would be missing when linking.
KX_TEST(TstAttendanceRoad)
#include "tst_attendance_road.moc"
