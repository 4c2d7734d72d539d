/*
 * Drives one whole client session: adds a recorder, searches a week of repeat visitors, edits a
 * person's picture, opens the group chooser for a stranger and opens the snapshots of one person.
 * The script is a callback set up before the session starts, and each modal dialog gets its own
 * handler before the click that opens it. Script and handlers write what they see into locals of
 * the test slot and quit through the title bar. The assertions run after the session has returned
 * and read those locals, so a value still at its starting mark tells that its step was not
 * reached.
 */
#include "client_run.h"
#include "readability_check.h"
#include "modal_answer.h"

#include "attendance/kx_repeat_visitors.h"
#include "attendance/kx_repeat_visitors_detail.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/kx_repeat_sel_snaped_face_pic_dialog.h"
#include "widgets/kx_date_time_edit.h"
#include "attendance/repeat_visitor_search.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStackedWidget>

#include <QListWidget>
#include <QTableView>
#include <QTreeView>

// Declared at global scope, outside the namespace below, so that the name links to the function
// defined elsewhere. The test passes it to the session so that page 17 can be opened from its home
// tile.
void kx_shell_page_register_17();

namespace repeatroad {

// Four minutes in milliseconds, the bound handed to the run guard.
constexpr int kRepeatRoadBoundMs = 240000;
// This one name is used to add the recorder, to wait until it is online and to look up its item,
// so all three must use the same constant.
const QString kAiRecorder = QStringLiteral("Reception AI NVR");

// Gives a null string while there is no popup, so callers can treat an empty result as no notice
// yet.
QString noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup ? popup->contentText() : QString();
}

}  // namespace repeatroad

using namespace roadtest;

// The AI recorder of the shipped world, added on the device page, is searched for repeat visitors
// on the window opened from its home tile: its channels ticked, the last week searched; a double
// click on a person's card shows the snapshots of the person's appearances; the card's info mark
// opens the person's details, whose Edit page takes a new head picture from the person's snapshots
// found by the snapped-face picker.
class TstRepeatVisitorsRoad : public RoadTest {
    Q_OBJECT

private slots:
    // Everything up to the session call only prepares handlers and result variables; the clicks
    // happen while that call runs. The locals captured by reference stay valid because the slot
    // does not leave their scope before the session returns.
    void repeatVisitorsRoad()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();

        // Set by the fail helper alone; empty at the end means that the script met none of its
        // early exits.
        QString failure;
        int visitors = 0, strangers = 0, named = 0, cards = 0;
        QString shownName, editName;
        QList<readability::Fault> detailFaults;
        int editPage = -1;
        QSize editFrame;
        // The value -1 means not read, which keeps a dialog that did not open apart from one that
        // opened with zero entries.
        int detailCards = -1, detailAppearances = -1, pickerResults = -1, pickerHeads = -1;
        QString savedNotice;
        int chooserGroups = -1;
        bool chooserClosed = false;
        RunGuard guard(repeatroad::kRepeatRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // Stores the reason and quits, so the session can end and the slot can report it. It
            // returns void, which lets the script write "return fail(...)" and leave at once. A
            // QVERIFY here would only leave the callback and not close the window.
            auto fail = [&](const QString &why) {
                failure = why;
                quitThroughTitleBar(window);
            };
            guard.step(QStringLiteral("adding the AI recorder"));
            if (!addDeviceFromHome(window, repeatroad::kAiRecorder, QStringLiteral("192.168.1.80")))
                return fail(QStringLiteral("no device page"));
            if (!QTest::qWaitFor([] { return deviceOnline(repeatroad::kAiRecorder); }, 30000))
                return fail(QStringLiteral("the recorder did not log in"));
            // Fetched once the recorder is online; the same pointer finds the tree row and is
            // compared with the window's chosen device.
            DeviceIteminfo *device = deviceNamed(repeatroad::kAiRecorder);

            guard.step(QStringLiteral("the repeat-visitor window from the home tile"));
            auto *page = openFromHome<KXRepeatVisitors>(window, 17);
            if (!page)
                return fail(QStringLiteral("the window did not open"));

            guard.step(QStringLiteral("ticking the recorder's channels"));
            kxTreeModel *tree = kxTreeModel::instance();
            const QModelIndex row = deviceRowIn(page->treeView(), device);
            // The outcome is dropped because the next check looks at the state itself: the right
            // device chosen and all four of its channels in the selection.
            if (!row.isValid())
                return fail(QStringLiteral("the recorder has no channel in the window's tree"));
            (void)tickUntil(page->treeView(), row, [&] { return page->selectedDevice() == device; });
            if (page->selectedDevice() != device || tree->repeatVisitorSelection().size() != 4)
                return fail(QStringLiteral("the recorder was not chosen"));

            guard.step(QStringLiteral("searching last week"));
            // Read once, so the search and the later picker start from the same day even if
            // midnight passes during the run. If today is day 8, the range runs from day 1 at
            // 00:00 to day 8 at 23:59:59, which touches eight calendar days.
            const QDate today = QDate::currentDate();
            page->startEdit()->setDateTime(QDateTime(today.addDays(-7), QTime(0, 0)));
            page->endEdit()->setDateTime(QDateTime(today, QTime(23, 59, 59)));
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
            if (!kxtest::runUntil([&] { return !page->isSearching(); }, 120000))
                return fail(QStringLiteral("the search did not end"));
            for (const RepeatVisitorRecord &r : page->search()->records()) {
                ++visitors;
                // The boolean adds 1 for a stranger and 0 for a person, so visitors minus
                // strangers is the number of persons.
                strangers += r.isStranger();
                named += !r.isStranger() && !r.person.value(QStringLiteral("Name")).toString().isEmpty();
            }
            // Taken before any paging, so this counts the cards of the first page and not all
            // records found.
            cards = page->grid()->count();

            guard.step(QStringLiteral("a person's details and edit page"));
            int personCard = -1;
            // Stops at the first person, as the condition requires the index to be still negative.
            // A card whose uuid has no record is passed over.
            for (int i = 0; i < cards && personCard < 0; ++i) {
                const RepeatVisitorRecord *r = page->search()->record(page->cardUuid(i));
                if (r && !r->isStranger())
                    personCard = i;
            }
            if (personCard < 0)
                return fail(QStringLiteral("no person among the cards"));
            // Set up before the clicks on the card below, since the dialog is handled while the
            // click that opens it is still in progress. The nested handlers follow the same order:
            // chooser before the change button, picker before the chooser's button.
            kxtest::whenModal<KXRepeatVisitorsDetailInfomation>(
                [&](KXRepeatVisitorsDetailInfomation *detail) {
                    if (!detail)
                        return;
                    // Read on the details tab and compared at the end with the name in the edit
                    // field, so both tabs must show the same person.
                    shownName = detail->nameLine()->text();
                    // Both tabs read on the skin: the person's details, then the edit page.
                    detailFaults << readability::check(detail->window(),
                                                       QStringLiteral("Repeat_Visitor_Detail"));
                    userstest::saveShot(detail->window(), QStringLiteral("dialog-Repeat_Visitor_Detail.png"));
                    QTest::mouseClick(detail->editTab(), Qt::LeftButton);
                    detailFaults << readability::check(detail->window(),
                                                       QStringLiteral("Repeat_Visitor_Detail edit"));
                    userstest::saveShot(detail->window(),
                                        QStringLiteral("dialog-Repeat_Visitor_Detail-edit.png"));
                    // Read after the click on the edit tab; index 1 is the edit page, and a value
                    // of 0 or more also tells the wait below that this handler got this far.
                    editPage = detail->pages()->currentIndex();
                    editName = detail->editName()->text();
                    // What the surrounding window adds to the page: a window of 500 x 440 around a
                    // page of 500 x 400 would give 0 x 40. Only the width is asserted.
                    editFrame = detail->window()->size() - detail->size();
                    // Modify: a snapshot of the person picked in the snapped-face picker.
                    kxtest::whenModal<AddOptionDialog>([&](AddOptionDialog *chooser) {
                        if (!chooser)
                            return;
                        kxtest::whenModal<KXRepeatSelSnapedFacePicDialog>(
                            [&](KXRepeatSelSnapedFacePicDialog *picker) {
                                if (!picker)
                                    return;
                                // Counted before the search, so it covers the heads the picker was
                                // opened with.
                                pickerHeads = picker->headStrip()->cardCount();
                                picker->startEdit()->setDateTime(QDateTime(today.addDays(-7), QTime(0, 0)));
                                userstest::click(
                                    picker->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
                                (void)QTest::qWaitFor(
                                    [picker] { return !picker->isWaiting() && picker->resultCount() > 0; },
                                    30000);
                                pickerResults = picker->resultCount();
                                detailFaults << readability::check(picker->window(),
                                                                   QStringLiteral("Snapped_Face_Picker"));
                                userstest::saveShot(picker->window(),
                                                    QStringLiteral("dialog-Snapped_Face_Picker.png"));
                                // With no result there is no card to click, yet OK is still
                                // pressed, so the test goes on and the result count reports the
                                // empty search.
                                if (FacePickCard *card = picker->resultGrid()->card(0))
                                    QTest::mouseClick(card, Qt::LeftButton);
                                userstest::click(
                                    picker->findChild<QPushButton *>(QStringLiteral("m_pBtnOk")));
                            },
                            30000);
                        // The chooser is checked before its button is clicked, while it is still
                        // the dialog in front.
                        detailFaults << readability::check(chooser->window(),
                                                           QStringLiteral("Face_Picture_Source"));
                        userstest::click(chooser->capturedButton());
                    });
                    // The picture has to be taken before saving, so this click must have run
                    // through chooser and picker before the save button is pressed.
                    userstest::click(detail->changeHeadButton());
                    userstest::click(detail->saveButton());
                    (void)QTest::qWaitFor(
                        [&] {
                            // Polled until the wanted text appears, so an earlier notice does not
                            // end the wait. On a timeout the last text stays and shows up in the
                            // final comparison.
                            savedNotice = repeatroad::noticeText();
                            return savedNotice == QStringLiteral("Saved.");
                        },
                        30000);
                    detail->closeDialogSlot();
                });
            QListWidget *grid = page->grid();
            // visualItemRect gives viewport coordinates, which is why the clicks go to the
            // viewport and not to the list itself. The info mark's place is derived from the same
            // rectangle.
            const QRect card = grid->visualItemRect(grid->item(personCard));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, card.center());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              KXRepeatVisitors::infoMarkRect(card).center());
            if (!QTest::qWaitFor([&] { return editPage >= 0 && !savedNotice.isEmpty(); }, 90000))
                return fail(QStringLiteral("the person's details did not open"));

            guard.step(QStringLiteral("a stranger's details and the group chooser"));
            // The strangers follow the persons: the last page of cards holds them.
            auto *lastPage = page->findChild<QToolButton *>(QStringLiteral("m_pBtnLast"));
            auto *firstPage = page->findChild<QToolButton *>(QStringLiteral("m_pBtnFirst"));
            if (!lastPage || !firstPage)
                return fail(QStringLiteral("no paging buttons"));
            // The index alone does not identify the person once the page changes, because each
            // page counts its cards from 0; the uuid is kept to recognise the card later.
            const qint64 personUuid = page->cardUuid(personCard);
            QTest::mouseClick(lastPage, Qt::LeftButton);
            int strangerCard = -1;
            for (int i = 0; i < grid->count() && strangerCard < 0; ++i) {
                const RepeatVisitorRecord *r = page->search()->record(page->cardUuid(i));
                if (r && r->isStranger())
                    strangerCard = i;
            }
            if (strangerCard < 0)
                return fail(QStringLiteral("no stranger among the cards"));
            // A fresh handler for the second details dialog, again set up before the info mark is
            // clicked.
            kxtest::whenModal<KXRepeatVisitorsDetailInfomation>(
                [&](KXRepeatVisitorsDetailInfomation *detail) {
                    if (!detail)
                        return;
                    // Adding the stranger to the library asks for the group first; cancelled here.
                    kxtest::whenModal<KXRepeatVisitorsAddGroupDialog>(
                        [&](KXRepeatVisitorsAddGroupDialog *chooser) {
                            if (!chooser)
                                return;
                            // Stays -1 if the chooser did not appear, which fails the check for
                            // more than zero groups.
                            chooserGroups = chooser->groupBox()->count();
                            detailFaults << readability::check(chooser->window(),
                                                               QStringLiteral("Repeat_Visitor_Add_Group"));
                            userstest::saveShot(chooser->window(),
                                                QStringLiteral("dialog-Repeat_Visitor_Add_Group.png"));
                            userstest::click(chooser->cancelButton());
                        });
                    userstest::click(detail->addButton());
                    // Tells only that the click on the add button has returned; whether the
                    // chooser was shown is read from the group count.
                    chooserClosed = true;
                    detail->closeDialogSlot();
                });
            const QRect strangerRect = grid->visualItemRect(grid->item(strangerCard));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, strangerRect.center());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              KXRepeatVisitors::infoMarkRect(strangerRect).center());
            if (!QTest::qWaitFor([&] { return chooserClosed; }, 60000))
                return fail(QStringLiteral("the stranger's details did not open"));
            // Back on the first page, the person's card where it was.
            QTest::mouseClick(firstPage, Qt::LeftButton);
            // Both conditions matter: the count keeps the index in range while the grid is
            // refilled, and the uuid proves that this is the person's card and not another one at
            // the same index. Only then can the rectangle measured earlier be used again.
            if (!QTest::qWaitFor(
                    [&] { return grid->count() > personCard && page->cardUuid(personCard) == personUuid; },
                    30000))
                return fail(QStringLiteral("the first page did not come back"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, card.center());

            guard.step(QStringLiteral("the snapshots of a person's appearances"));
            const RepeatVisitorRecord *person = page->search()->record(page->cardUuid(personCard));
            // A missing record gives -1 and fails the later check for a positive number of
            // appearances.
            detailAppearances = person ? person->count : -1;
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, card.center());
            (void)QTest::qWaitFor([&] { return page->detailGrid()->count() > 0; }, 30000);
            // Read even when the wait timed out, so the comparison at the end reports the actual
            // number.
            detailCards = page->detailGrid()->count();
            userstest::click(page->exitButton());

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runSessionWith([] { kx_shell_page_register_17(); });
        // The guard, the exit code and the stored reason come first, because after an early exit
        // the values below still hold their starting marks and would hide the cause.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The world's fifty persons and its returning strangers, the persons named by the library.
        QCOMPARE(visitors - strangers, 50);
        // Together with the fifty persons counted above, this means that no person came without a
        // name.
        QCOMPARE(named, 50);
        QVERIFY(strangers > 0);
        // Fifty persons plus at least one stranger are more than one page holds, so the first page
        // must be full with 30 cards.
        QCOMPARE(cards, 30);
        QVERIFY(!shownName.isEmpty());
        QCOMPARE(editPage, 1);
        QCOMPARE(editName, shownName);
        // The stranger's chooser offers the recorder's groups a person may join.
        QVERIFY(chooserGroups > 0);
        // The faults of all dialogs are joined into one message, one per line, so a single run
        // names every unreadable spot.
        QStringList unreadable;
        for (const readability::Fault &fault : qAsConst(detailFaults))
            unreadable << fault.line();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        // The frame around the page shrank with it: only its title bar is added.
        QCOMPARE(editFrame.width(), 0);
        // The person's own face heads the picker, which finds the person's snapshots of the week.
        QCOMPARE(pickerHeads, 1);
        QVERIFY(pickerResults > 0);
        QCOMPARE(savedNotice, QStringLiteral("Saved."));
        QVERIFY(detailAppearances > 0);
        // The detail grid shows at most 30 snapshots at a time: 12 appearances must give 12 cards,
        // 45 must give 30.
        QCOMPARE(detailCards, std::min(detailAppearances, 30));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
KX_TEST(TstRepeatVisitorsRoad)
#include "tst_repeat_visitors_road.moc"
