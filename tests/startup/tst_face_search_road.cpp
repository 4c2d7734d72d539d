/*
 * Drives one running client against a simulated recorder, from login to quit, and compares what
 * its pages showed with what the simulator holds. The road itself is a callback that waits for the
 * main window; it stores counts, flags and texts in locals of the test method, and the final
 * comparisons read them once the session has returned. The steps share one face search page and
 * lean on each other: the recorder must be logged in before a face is raised, the first search
 * fills the grid that the playback and compare steps use, and the page is found again after each
 * user switch. Expected numbers are counted from the simulator's own snapshot lists, so they
 * follow its data.
 */
#include "client_run.h"
#include "face_search_steps.h"
#include "readability_check.h"
#include "switch_user_steps.h"

#include "face/search/face_snapshot_search.h"
#include "face/search/kx_face_id.h"
#include "face/search/kx_face_id_ex.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/requests/face_operate_obj.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "face/search/group_widget.h"
#include "face/search/kx_compare_pic_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "modal_answer.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/kx_date_time_edit.h"

#include <QCheckBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QStackedWidget>
#include <QTreeWidget>

// The numbers are the ones clickHomeTile is given below: 5 for the face search page, 14 for humans
// and vehicles, 15 for the AI search tiles. A page opened by this road needs its registration
// among these.
void kx_shell_page_register_5();
void kx_shell_page_register_14();
void kx_shell_page_register_15();

namespace facesearchroad {

// Four minutes for the whole session, not for one step. The single waits below run up to 60
// seconds each and all count against it.
constexpr int kFaceRoadBoundMs = 240000;
// The name the client knows the recorder by. It is typed when the device is added and later
// compared with the alarm record, the tile and the tree of the recorder's own page. The simulator
// addresses the same device as "nvr-ai", so the two are not interchangeable.
const QString kFaceRoadRecorder = QStringLiteral("Reception AI");

}  // namespace facesearchroad

using namespace facesearchroad;
using namespace roadtest;

// The AI recorder of the shipped world, added on the device management page of the running client:
// a face it snaps is handed to the live face-alarm list through the snapshot cache on disk, and the face
// search page opened from its home tile finds the recorder's snapshots of the day on a ticked channel,
// pages, plays the recording around a hit, compares the staff group's first face with the day (only
// that person's snapshots, with their similarity), the human and vehicle page finds the day's
// objects, and the AI search page's tile of the recorder opens the recorder's own search page.
class TstFaceSearchRoad : public RoadTest {
    Q_OBJECT

private slots:
    // The locals start at values the final checks reject, such as -1, false, 0 or an empty text,
    // so a step that is skipped or times out shows up as a failed check. The exceptions are
    // failure and unreadable, which must stay empty. Waits whose result is cast to void do not end
    // the road: the value read after them decides.
    void faceRoad()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();

        int liveCards = -1;
        QString cardDevice;
        int expected = -1;
        int total = -1;
        int shownCards = -1;
        QString pageCount;
        bool cacheFolderPrivate = false;
        QString secondPage;
        bool played = false;
        bool fullScreenPlayed = false;
        int quickHits = -1;
        int quickWrong = -1;
        bool filterHidRecorder = false;
        bool filterShowsRecorder = false;
        QString tabClosedPaging;
        bool tabClosedUnticked = false;
        bool smallStopped = false;
        bool fullScreenClosed = false;
        int compareCards = -1;
        qint64 comparedPerson = 0;
        int compareHits = -1;
        int comparedWrong = -1;
        qint64 picturePerson = 0;
        int pictureExpected = -1;
        int pictureTotal = -1;
        int pictureWrong = -1;
        int objectTotal = -1;
        int expectedObjects = -1;
        QString devicePageTree;
        // Set when the road cannot go on. Such a branch also quits the client before it returns,
        // so the session ends at once instead of running into the time bound.
        QString failure;
        // The hit player across a switch to a viewer with the face right but no playback right.
        QStringList switchRoad;
        QStringList unreadable;
        // Each step() call names the stage being entered, so that the report of a run that
        // exceeded the bound can tell where it stood.
        RunGuard guard(kFaceRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        // Handed over before runSessionWith is called further down, so the body runs inside the
        // session. Capturing by reference holds because the locals outlive that call.
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // Read before any face has been raised. The folder must exist and grant no read
            // permission to group or others: the mask keeps those two bits, and the result must be
            // zero. The last check of the method wants the same folder gone.
            const QFileInfo cache(Model_AppConfig::instance().facePictureCacheFolder());
            cacheFolderPrivate = cache.isDir() && (cache.permissions() &
                                                   (QFileDevice::ReadGroup | QFileDevice::ReadOther)) == 0;
            guard.step(QStringLiteral("adding the AI recorder"));
            QVERIFY(addDeviceFromHome(window, kFaceRoadRecorder, QStringLiteral("192.168.1.80")));
            // Login alone is not enough, as the next steps need face support and both the
            // parameter and the alarm session. The device is looked up anew on each poll, because
            // it may not be there at first.
            if (!QTest::qWaitFor(
                    [] {
                        DeviceIteminfo *d = deviceNamed(kFaceRoadRecorder);
                        return d && d->loggedIn && d->SupportFaceOP && d->faceParamSession != 0 &&
                               d->faceAlarmSession != 0;
                    },
                    60000)) {
                failure = QStringLiteral("the recorder did not log in with its face sessions");
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("a snapped face handed to the live list"));
            showLivePage(window);
            // The live page's list takes its records from the shared face object.
            QObject context;
            // The connection lasts as long as context, which is to the end of this callback, so
            // later alarms are counted too. That is why the final check asks for at least one card
            // rather than exactly one.
            QObject::connect(FaceOperateObj::shared(), &FaceOperateObj::previewFaceAlarm, &context,
                             [&](QJsonObject *record) {
                                 ++liveCards;
                                 cardDevice = record->value(QStringLiteral("DeviceName")).toString();
                             });
            // Must become 0 before the face is raised: counting up from -1, the first record would
            // only bring it to 0 and the wait for more than 0 would go on.
            liveCards = 0;
            kxsim::WorldControl::instance().raiseFaceSnapshot(QStringLiteral("nvr-ai"), 0, 91);
            (void)QTest::qWaitFor([&] { return liveCards > 0; }, 30000);

            guard.step(QStringLiteral("the face search page from the home tile, searching the day"));
            KXFaceID *page = facesearch::searchFirstChannelSinceYesterday(window);
            if (!page) {
                failure = QStringLiteral("the face search page did not open with the recorder");
                quitThroughTitleBar(window);
                return;
            }
            (void)QTest::qWaitFor([&] { return page->resultGrid()->cards().size() == 30; }, 60000);
            // A full result page holds 30 cards. If fewer arrive, the wait runs out and the real
            // count is kept for the comparison at the end, beside the total over all pages.
            shownCards = page->resultGrid()->cards().size();
            if (FaceSnapshotSearch *search = page->currentSearch())
                total = search->total();
            pageCount = page->pageCountText();
            kxsim::WorldControl::instance().withDevice(QStringLiteral("nvr-ai"), [&](const kxsim::Device &d) {
                // Set here and not at the declaration, so that -1 still means the simulator was
                // never asked.
                expected = 0;
                // The days searched: the calendar time, which the device counts as UTC.
                const qint64 dayStart =
                    QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
                // Channel 0 is the first channel. The window is half open and two days long: from
                // yesterday 00:00 for 172800 seconds, so a snapshot at today 23:59:59 counts and
                // one at tomorrow 00:00:00 does not.
                for (const kxsim::FaceSnapshot &s : d.faces.snapshots.snapshots)
                    if (s.chn == 0 && s.start >= dayStart && s.start < dayStart + 2 * 86400)
                        ++expected;
            });

            guard.step(QStringLiteral("the next page"));
            // The page text alone does not end the wait; the search must be idle as well, so that
            // the steps after this one do not start while the page is still loading.
            userstest::click(page->findChild<QToolButton *>(QStringLiteral("m_pBtnNext")));
            (void)QTest::qWaitFor(
                [&] { return page->pageText() == QLatin1String("2") && !page->currentSearch()->isBusy(); },
                30000);
            secondPage = page->pageText();

            guard.step(QStringLiteral("a hit played"));
            if (!page->resultGrid()->cards().isEmpty()) {
                // With an empty grid the step is skipped and played stays false, which the final
                // check reports.
                KXFacePlaybackWidget *player = facesearch::playFirstHit(page);
                played = QTest::qWaitFor([&] { return player->isPlaying(); }, 30000);
                if (played) {
                    guard.step(QStringLiteral("the hit played full screen"));
                    userstest::click(player->fullScreenButton());
                    // The large player is fetched from the page on each poll, since it may not
                    // exist right after the click. It has to be playing in a visible window.
                    fullScreenPlayed = QTest::qWaitFor(
                        [&] {
                            KXFacePlaybackWidget *large = page->fullScreenPlayer();
                            return large && large->isPlaying() && page->fullScreenWindow()->isVisible();
                        },
                        30000);
                    // Read while the full-screen window is still open: the small player has to
                    // give way to the large one.
                    smallStopped = !player->isPlaying();
                    // The cast yields null if there is no window or it is of another type, and
                    // then nothing is clicked. A window that never opened also passes the wait for
                    // closing, but then fullScreenPlayed is already false.
                    if (auto *frame = qobject_cast<Dialog_Base *>(page->fullScreenWindow()))
                        userstest::click(frame->titleBar()->closeButton());
                    fullScreenClosed = QTest::qWaitFor([&] { return !page->fullScreenWindow(); }, 10000);
                }
                // Whatever the full-screen part left running is stopped, so that the next step
                // starts its own playback.
                if (player->isPlaying())
                    userstest::click(player->stopButton());
            }

            guard.step(QStringLiteral("a hit playing when the user switches"));
            if (!page->resultGrid()->cards().isEmpty()) {
                KXFacePlaybackWidget *player = facesearch::playFirstHit(page);
                // First of four lines that record the switch in order. They are compared as one
                // list at the end, so a missing or extra line fails as well as a wrong one.
                switchRoad << QStringLiteral("administrator: the hit plays: %1")
                                  .arg(QTest::qWaitFor([&] { return player->isPlaying(); }, 30000) ? "yes"
                                                                                                   : "no");
                const QList<qint64> channels = switchuser::channelIds(kFaceRoadRecorder, 16);
                if (!switchuser::addLiveOnlyViewer(channels, false, true)) {
                    failure = QStringLiteral("the viewer could not be stored");
                } else {
                    const bool asked = switchuser::switchThroughTitleBar(window, switchuser::kViewer,
                                                                         switchuser::kViewerPassword);
                    const KXUser *user = Model_ServiceLocator::currentUser();
                    // A player still looking for its recording counts as playing, so "no" means
                    // that the switch ended the search as well as the picture. With no current
                    // user the name stays empty and the line cannot match.
                    switchRoad << QStringLiteral("switch to %1: asked: %2, the hit plays: %3")
                                      .arg(user ? user->Name : QString())
                                      .arg(asked ? "yes" : "no")
                                      .arg(player->isPlaying() || player->isSearching() ? "yes" : "no");
                    // The page and player pointers taken before the switch are used again here, so
                    // this step relies on a user switch keeping the page object alive.
                    clickHomeTile(window, 5);
                    (void)QTest::qWaitFor([&] { return page->isVisible(); }, 10000);
                    // Cleared before each click, so that the notice read afterwards belongs to
                    // that click and not to an earlier refusal.
                    switchuser::hideNotice();
                    // There is no wait after this click or the full-screen one: player, window and
                    // notice are read at once, so a refusal has to be known by the time the click
                    // returns.
                    userstest::click(player->playButton());
                    switchRoad << QStringLiteral("viewer: Play: %1, %2")
                                      .arg(player->isPlaying() || player->isSearching() ? "plays" : "refused")
                                      .arg(switchuser::noticeNow());
                    switchuser::hideNotice();
                    userstest::click(player->fullScreenButton());
                    switchRoad << QStringLiteral("viewer: full screen: %1, %2")
                                      .arg(page->fullScreenWindow() ? "opens" : "refused")
                                      .arg(switchuser::noticeNow());
                    // The administrator goes on with the road.
                    switchuser::hideNotice();
                    (void)switchuser::switchThroughTitleBar(window, QStringLiteral("admin"), kAdminPassword);
                    // The compare steps below go on with this same page, so it must be showing
                    // again before they start.
                    clickHomeTile(window, 5);
                    (void)QTest::qWaitFor([&] { return page->isVisible(); }, 10000);
                }
            }
            guard.step(QStringLiteral("the staff group compared with the day"));
            // The chooser opens once the device has told its groups.
            // The chooser is read as it shows: every text must stand out from what is behind it and fit.
            kxtest::whenModal<GroupWidget>([&unreadable](GroupWidget *groups) {
                // This handler is put in place before the click that opens the chooser, because a
                // modal dialog holds the flow until it is answered. Given null it does nothing,
                // and the missing compare cards fail the test later.
                if (!groups)
                    return;
                // Faults are collected instead of asserted here, so the chooser is still answered
                // and the road goes on. The final check prints them one to a line.
                for (const readability::Fault &fault :
                     readability::check(groups->window(), QStringLiteral("Face_Groups")))
                    unreadable << fault.line();
                QVERIFY(groups->window()->grab().save(
                    kxtest::screenshotFolder() + QStringLiteral("/dialog-Face_Groups.png"), "PNG"));
                // Only the first group is ticked; the eight cards expected below come from it.
                if (!groups->groupBoxes().isEmpty())
                    userstest::click(groups->groupBoxes().first());
                // The button is found by its text from the language table, so the lookup does not
                // depend on the language the client runs in.
                for (QPushButton *b : groups->findChildren<QPushButton *>())
                    if (b->text() == textById(Text::OK_754))
                        userstest::click(b);
            });
            userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnAlarmGrp")));
            (void)QTest::qWaitFor(
                [&] {
                    // The size is tested first, so first() is not reached on an empty list. The
                    // picture is waited for because this card is the one searched with.
                    const auto cards = page->compareGrid()->cards();
                    return cards.size() == 8 && cards.first()->hasPicture();
                },
                30000);
            compareCards = page->compareGrid()->cardCount();
            if (compareCards > 0) {
                KXComparePicCard *first = page->compareGrid()->cards().first();
                // Going through QVariant accepts an id stored as a number or as text. A missing id
                // becomes 0, which the final check rejects.
                comparedPerson = first->record().value(QStringLiteral("Id")).toVariant().toLongLong();
                userstest::click(first->findChild<QCheckBox *>());
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
                (void)QTest::qWaitFor(
                    [&] {
                        FaceSnapshotSearch *s = page->currentSearch();
                        return s && s->total() > 0 && !s->isBusy() && !page->resultGrid()->cards().isEmpty();
                    },
                    30000);
                compareHits = page->resultGrid()->cards().size();
                comparedWrong = 0;
                // A card counts as wrong if it shows another person or if its title does not end
                // in a percent sign, that is, if it carries no similarity. With ten cards, one of
                // another person and one without a percentage, the result is 2. Only the cards of
                // the shown page are looked at.
                for (KXFacePicCard *card : page->resultGrid()->cards())
                    if (card->record().value(QStringLiteral("MatchedId")).toVariant().toLongLong() !=
                            comparedPerson ||
                        !card->titleText().endsWith(QLatin1Char('%')))
                        ++comparedWrong;
            }

            guard.step(QStringLiteral("a hit's own face compared with the day"));
            if (!page->resultGrid()->cards().isEmpty()) {
                KXFacePicCard *card = page->resultGrid()->cards().first();
                // Copied out before the new search refills the grid, after which the card pointer
                // must not be used. It stays a QJsonValue, so the comparison below covers type as
                // well as value.
                const QJsonValue person = card->record().value(QStringLiteral("MatchedId"));
                QTest::mouseClick(card, Qt::RightButton, {}, QPoint(20, 20));
                QMenu *menu = page->resultGrid()->cardMenu();
                if (QTest::qWaitForWindowExposed(menu) && !menu->actions().isEmpty()) {
                    // Clicks the centre of the menu's first entry, as a user would. The step
                    // depends on the compare entry being the first one.
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(menu->actions().first()).center());
                    (void)QTest::qWaitFor(
                        [&] {
                            // Both the search and the page have to be idle before the hits are
                            // counted.
                            FaceSnapshotSearch *s = page->currentSearch();
                            return s && !s->isBusy() && !page->isWaiting() &&
                                   !page->resultGrid()->cards().isEmpty();
                        },
                        30000);
                    quickHits = page->resultGrid()->cards().size();
                    quickWrong = 0;
                    for (KXFacePicCard *hit : page->resultGrid()->cards())
                        if (hit->record().value(QStringLiteral("MatchedId")) != person)
                            ++quickWrong;
                }
            }

            guard.step(QStringLiteral("a library person's picture compared with the days"));
            // The person the time search shows at 75 %: their head picture, saved to a file, is a
            // compare picture the recorder recognises.
            QByteArray personPicture;
            kxsim::WorldControl::instance().withDevice(QStringLiteral("nvr-ai"), [&](const kxsim::Device &d) {
                // The first match wins, because the person is set only while it is still 0. The
                // loops that follow use this id, so their order matters.
                for (const kxsim::FaceSnapshot &s : d.faces.snapshots.snapshots)
                    if (s.chn == 0 && s.similarity == 75 && !picturePerson)
                        picturePerson = s.matchedId;
                // The picture is kept in a local outside this callback, since it is written to
                // disk afterwards. If nobody matches it stays empty, the whole compare is skipped
                // and pictureTotal stays -1.
                for (const kxsim::FacePerson &p : d.faces.persons)
                    if (p.id == picturePerson)
                        personPicture = p.picture;
                const qint64 from =
                    QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
                pictureExpected = 0;
                // The threshold of 70 must equal the value set on the similarity slider below. A
                // snapshot of this person at 75 or 70 is expected, one at 69 is not.
                for (const kxsim::FaceSnapshot &s : d.faces.snapshots.snapshots)
                    if (s.chn == 0 && s.matchedId == picturePerson && s.similarity >= 70 && s.start >= from &&
                        s.start < from + 2 * 86400)
                        ++pictureExpected;
            });
            // Removes its folder when this callback ends, so the picture file stays available to
            // the page for the rest of the road.
            QTemporaryDir pictureDir;
            QFile pictureFile(pictureDir.path() + QStringLiteral("/person.jpg"));
            if (!personPicture.isEmpty() && pictureFile.open(QIODevice::WriteOnly)) {
                pictureFile.write(personPicture);
                // Closing flushes the data, so the page reads a complete picture.
                pictureFile.close();
                // Only the new picture is ticked.
                for (KXComparePicCard *card : page->compareGrid()->cards())
                    if (QCheckBox *box = card->findChild<QCheckBox *>())
                        if (box->isChecked())
                            userstest::click(box);
                page->findChild<QSlider *>(QStringLiteral("m_pSliderSimilarity"))->setValue(70);
                // Taken before the picture is added: with 12 faces listed, the wait below ends at
                // 13.
                const int listed = page->compareList().size();
                // The new picture is listed before the library faces: on the first page.
                auto newCard = [&]() -> KXComparePicCard * {
                    // An added picture is told from a library face by its id alone, so this relies
                    // on library ids not exceeding 100000. The card is looked up on each use
                    // because the grid may rebuild its cards, and null means the shown page does
                    // not hold it.
                    for (KXComparePicCard *card : page->compareGrid()->cards())
                        if (card->record().value(QStringLiteral("Id")).toVariant().toLongLong() > 100000)
                            return card;
                    return nullptr;
                };
                if (page->addLocalFacePics({pictureFile.fileName()}) &&
                    QTest::qWaitFor(
                        [&] { return page->compareList().size() == listed + 1 && !page->isWaiting(); },
                        30000)) {
                    // Goes to the first page of the compare list, where the new card is. It is
                    // ticked only after it reports itself uploaded, or after the wait has run out.
                    userstest::click(page->findChild<QToolButton *>(QStringLiteral("m_pBtnFirst_2")));
                    (void)QTest::qWaitFor([&] { return newCard() && newCard()->isUploaded(); }, 30000);
                    if (KXComparePicCard *card = newCard())
                        userstest::click(card->findChild<QCheckBox *>());
                    userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
                    (void)QTest::qWaitFor(
                        [&] {
                            FaceSnapshotSearch *s = page->currentSearch();
                            return s && s->total() > 0 && !s->isBusy() &&
                                   !page->resultGrid()->cards().isEmpty();
                        },
                        30000);
                    // The total covers all result pages, while the check for other persons below
                    // sees just the cards on the shown page.
                    if (FaceSnapshotSearch *s = page->currentSearch())
                        pictureTotal = s->total();
                    pictureWrong = 0;
                    for (KXFacePicCard *hit : page->resultGrid()->cards())
                        if (hit->record().value(QStringLiteral("MatchedId")).toVariant().toLongLong() !=
                            picturePerson)
                            ++pictureWrong;
                }
            }

            guard.step(QStringLiteral("the tree filtered and the device tab closed"));
            QTest::keyClicks(page->filterEdit(), QStringLiteral("no such camera"));
            QTest::keyClick(page->filterEdit(), Qt::Key_Return);
            filterHidRecorder = page->channelTree()->topLevelItem(0)->isHidden();
            // Clearing sends no Return key and nothing is waited for, so the tree has to show the
            // recorder again on the text change itself.
            page->filterEdit()->clear();
            filterShowsRecorder = !page->channelTree()->topLevelItem(0)->isHidden();
            // With any other number of tabs nothing is closed, and the empty paging text fails the
            // final check.
            if (page->deviceTabs()->count() == 1) {
                userstest::click(page->deviceTabs()->tabButton(0, QTabBar::RightSide));
                // The count text brings its own slash, so page "0" and count "/0" join to "0/0".
                tabClosedPaging = page->pageText() + page->pageCountText();
                tabClosedUnticked =
                    page->channelTree()->topLevelItem(0)->child(0)->checkState(0) == Qt::Unchecked;
            }

            guard.step(QStringLiteral("humans and vehicles of the day"));
            clickHomeTile(window, 14);
            KXFaceID *objects = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    // One class serves both the face page and this one, and the face page is still
                    // a child of the window. Mode and visibility tell them apart. The tree must
                    // also be filled, since its first channel is ticked next.
                    for (KXFaceID *p : window->findChildren<KXFaceID *>())
                        if (!p->isFaceMode() && p->isVisible())
                            objects = p;
                    return objects && objects->channelTree()->topLevelItemCount() > 0;
                },
                10000);
            if (objects) {
                // Channel and start time are set before the search is started. The start moves
                // back to yesterday 00:00 to match the two days counted in the simulator.
                objects->channelTree()->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
                objects->startEdit()->setDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
                userstest::click(objects->findChild<QPushButton *>(QStringLiteral("m_pBtnSearchHV")));
                (void)QTest::qWaitFor(
                    [&] {
                        FaceSnapshotSearch *s = objects->currentSearch();
                        return s && s->total() > 0 && !objects->resultGrid()->cards().isEmpty();
                    },
                    30000);
                if (FaceSnapshotSearch *s = objects->currentSearch())
                    objectTotal = s->total();
                kxsim::WorldControl::instance().withDevice(
                    QStringLiteral("nvr-ai"), [&](const kxsim::Device &d) {
                        const qint64 dayStart =
                            QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0), Qt::UTC)
                                .toSecsSinceEpoch();
                        expectedObjects = 0;
                        // Channel 1 with PD: persons (1) and vehicles (2).
                        for (const kxsim::ObjectSnapshot &o : d.faces.snapshots.objects)
                            if (o.chn == 0 && (o.type == 1 || o.type == 2) && o.start >= dayStart &&
                                o.start < dayStart + 2 * 86400)
                                ++expectedObjects;
                    });
            }
            guard.step(QStringLiteral("the recorder's own page from its AI search tile"));
            clickHomeTile(window, 15);
            KXFaceIDEx *stack = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    stack = findIn<KXFaceIDEx>(window);
                    return stack && stack->isVisible() && !stack->deviceWall()->tiles().isEmpty();
                },
                10000);
            if (stack) {
                // The tile is picked by name, so other devices on the wall do not matter. Its
                // double click is expected to bring the recorder's page to the front of the stack.
                for (KXFaceDevItem *tile : stack->deviceWall()->tiles())
                    if (tile->name() == kFaceRoadRecorder)
                        QTest::mouseDClick(tile, Qt::LeftButton);
                (void)QTest::qWaitFor(
                    [&] { return stack->facePage() && stack->stack()->currentWidget() == stack->facePage(); },
                    10000);
                // The name is taken only if the tree holds exactly one device. A page that lists
                // others too leaves it empty and fails the last comparison.
                if (KXFaceID *own = stack->facePage())
                    if (own->channelTree()->topLevelItemCount() == 1)
                        devicePageTree = own->channelTree()->topLevelItem(0)->text(0);
            }
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        // Returns when the client has quit. The pages are registered through the callback it is
        // given.
        const int result = runSessionWith([] {
            kx_shell_page_register_5();
            kx_shell_page_register_14();
            kx_shell_page_register_15();
        });
        // The causes are checked before the values: a run that hung or broke off leaves later
        // locals at their starting values, and comparing those first would hide the real reason.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));

        QVERIFY(cacheFolderPrivate);
        QVERIFY(liveCards >= 1);
        QCOMPARE(cardDevice, kFaceRoadRecorder);
        // More than 30 guarantees a second page, without which the paging step would prove
        // nothing.
        QVERIFY(expected > 30);
        QCOMPARE(total, expected);
        QCOMPARE(shownCards, 30);
        // Adding 29 before the integer division rounds up: 31 snapshots give 60 / 30 = 2 pages, 60
        // give 89 / 30 = 2, and 61 give 90 / 30 = 3.
        QCOMPARE(pageCount, QStringLiteral("/%1").arg((expected + 29) / 30));
        QCOMPARE(secondPage, QStringLiteral("2"));
        QVERIFY(played);
        QVERIFY(fullScreenPlayed);
        QVERIFY(smallStopped);
        QVERIFY(fullScreenClosed);
        QVERIFY(quickHits > 0);
        QCOMPARE(quickWrong, 0);
        QVERIFY(filterHidRecorder);
        QVERIFY(filterShowsRecorder);
        QCOMPARE(tabClosedPaging, QStringLiteral("0/0"));
        QVERIFY(tabClosedUnticked);
        QCOMPARE(compareCards, 8);
        QVERIFY(comparedPerson > 0);
        QVERIFY(compareHits > 0);
        QCOMPARE(comparedWrong, 0);
        // A library person's picture finds their appearances, and only theirs.
        QVERIFY(picturePerson > 0);
        // Asked for separately, because a total equal to an expected count of zero would otherwise
        // pass without any hit.
        QVERIFY(pictureExpected > 0);
        QCOMPARE(pictureTotal, pictureExpected);
        QCOMPARE(pictureWrong, 0);
        QVERIFY(expectedObjects > 0);
        QCOMPARE(objectTotal, expectedObjects);
        QCOMPARE(devicePageTree, kFaceRoadRecorder);
        // A switch ends the hit's playback; the viewer may not play it back, small or full screen.
        const QString refused = textById(Text::YouDoNotHaveThePlayback) + QStringLiteral(" (warning)");
        QCOMPARE(switchRoad, (QStringList{QStringLiteral("administrator: the hit plays: yes"),
                                          QStringLiteral("switch to viewer: asked: yes, the hit plays: no"),
                                          QStringLiteral("viewer: Play: refused, ") + refused,
                                          QStringLiteral("viewer: full screen: refused, ") + refused}));
        // The snapshot cache is gone with the client.
        QVERIFY(!QFileInfo::exists(Model_AppConfig::instance().facePictureCacheFolder()));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
KX_TEST(TstFaceSearchRoad)
#include "tst_face_search_road.moc"
