// The live face alarms of the running client, as a person meets them: the AI recorder of the shipped
// world is added on the device management page, its face alarms are set for two channels on the alarm
// configuration page, the live page's face button opens the strip beside
// the grid, and the faces the recorder's recognition engine reports (a library person and a stranger)
// become cards there; a card's menu plays the recording around its alarm in a frame of its own and
// adds the stranger to a face group of the recorder; in full screen the strip slides in at the grid's
// right edge under the pointer. All in the edition the client ships, nothing set by hand.
#include "face_alarm_road.h"
#include "face_strip_steps.h"
#include "named_widgets.h"
#include "readability_check.h"
#include "window_pixels.h"

#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/strip/preview_face_list.h"
#include "face/strip/preview_face_list_item.h"
#include "face/widgets/add_face_to_grp_widget.h"
#include "face/widgets/face_item_info.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>

void kx_shell_page_register_7();

namespace faceliveroad {

using namespace facestrip;

constexpr int kFaceLiveBoundMs = 240000;
const QString kLiveRecorder = QStringLiteral("Reception AI");
const QString kLiveRecorderId = QStringLiteral("nvr-ai");

// Whether the screen shows a card's picture in its label: the label's middle on the screen has the
// colour of the picture's middle (the picture stands centred in the label).
bool pictureOnScreen(QLabel *label)
{
    const QImage picture = label ? label->pixmap(Qt::ReturnByValue).toImage() : QImage();
    if (picture.isNull())
        return false;
    const QImage shown = kxtest::windowPixels(label);
    if (shown.isNull())
        return false;
    const QColor a = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    const QColor b = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

}  // namespace faceliveroad

using namespace faceliveroad;
using namespace roadtest;

class TstFaceLiveRoad : public RoadTest {
    Q_OBJECT

private slots:
    void faceAlarmsReachTheLiveList()
    {
        // The edition the client ships: nothing set by hand.
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        answerWizardAndLogin();

        QString failure;
        QStringList unreadable;
        int cards = -1;
        bool cardPictureShown = false;
        bool edgeShown = false;
        QString matchedName;
        QString editedName;
        bool editorShown = false;
        QString matchedGroup;
        int matchedKind = -1;
        int strangerKind = -1;
        QStringList matchedMenu;
        QStringList strangerMenu;
        bool playerShown = false;
        bool videoMoved = false;
        QDateTime playedBegin;
        qint64 alarmStart = 0;
        qint64 addedGroup = -1;
        QString addedNotice;
        QMap<QString, QJsonArray> alarmFlags;
        RunGuard guard(kFaceLiveBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the AI recorder"));
            failure = addFaceRecorder(window, kLiveRecorder, QStringLiteral("192.168.1.80"));
            if (!failure.isEmpty()) {
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("face alarms for two channels on the alarm configuration page"));
            const bool configured = saveFaceAlarmsOfTwoChannels(window, kLiveRecorder, kLiveRecorderId);
            alarmFlags = facealarmroad::faceFlags(pushSubscriptionSent(kLiveRecorderId));
            if (!configured) {
                failure = QStringLiteral("the face alarms of two channels could not be saved");
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("the strip beside the live grid"));
            KXPreview *page = showLivePage(window);
            QToolButton *button = page ? faceButton(page) : nullptr;
            if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, 10000)) {
                failure = QStringLiteral("the live page offers no face-alarm strip");
                quitThroughTitleBar(window);
                return;
            }
            (void)openFirstChannel(page, kLiveRecorder);
            userstest::click(button);
            KXFaceAlarmReport *strip = page->grid()->faceStrip();
            PreViewFaceList *list = strip->faceList();
            if (!QTest::qWaitFor([strip] { return strip->isVisible(); }, 5000)) {
                failure = QStringLiteral("the strip did not open");
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("a library person and a stranger seen by the reception camera"));
            kxsim::WorldControl &world = kxsim::WorldControl::instance();
            qint64 anna = -1;
            world.withDevice(kLiveRecorderId, [&](const kxsim::Device &d) {
                for (const kxsim::FacePerson &p : d.faces.persons)
                    if (p.fields.value("Name").toString() == QLatin1String("Anna Berg"))
                        anna = p.id;
            });
            world.raiseFaceMatch(kLiveRecorderId, 0, anna, 93);
            (void)QTest::qWaitFor([list] { return list->count() == 1; }, 30000);
            world.raiseFaceMatch(kLiveRecorderId, 0, -1);
            (void)QTest::qWaitFor([list] { return list->count() == 2; }, 30000);
            cards = list->count();
            if (cards != 2) {
                failure = QStringLiteral("the cards did not reach the list");
                quitThroughTitleBar(window);
                return;
            }
            PreViewFaceListItem *stranger = list->cardAt(0);
            PreViewFaceListItem *matched = list->cardAt(1);
            strangerKind = stranger->kind();
            matchedKind = matched->kind();
            matchedName = matched->findChild<QLabel *>(QStringLiteral("m_pLabFaceName"))->text();
            // The group's name, once the recorder's groups are known.
            QLabel *group = matched->findChild<QLabel *>(QStringLiteral("m_pLabGroupValue"));
            (void)QTest::qWaitFor([group] { return !group->text().isEmpty(); }, 10000);
            matchedGroup = group->text();
            cardPictureShown = QTest::qWaitFor(
                [matched] {
                    return pictureOnScreen(matched->findChild<QLabel *>(QStringLiteral("m_pFaceCapture")));
                },
                5000);
            alarmStart = matched->alarmJson().value(QStringLiteral("StartTime")).toVariant().toLongLong();
            QTest::qWait(300);
            userstest::saveShot(window, QStringLiteral("face-live-list.png"));

            guard.step(QStringLiteral("the cards' menus"));
            matchedMenu = menuOfCard(list, 1);
            strangerMenu = menuOfCard(list, 0);

            guard.step(QStringLiteral("editing the matched person from the card"));
            // The card's "Edit face" opens the person's editor filled from the recorder's library; it
            // is read as it shows and left with Cancel.
            userstest::whenModal<FaceItemInfo>([&](FaceItemInfo *editor) {
                QLineEdit *name = kxtest::named<QLineEdit>(editor, "m_EdtName");
                (void)QTest::qWaitFor([name] { return !name->text().isEmpty(); }, 10000);
                editedName = name->text();
                for (const readability::Fault &fault :
                     readability::check(editor->window(), QStringLiteral("Face_Person_Edit")))
                    unreadable << fault.line();
                userstest::saveShot(editor->window(), QStringLiteral("dialog-Face_Person_Edit.png"));
                userstest::click(kxtest::named<QPushButton>(editor, "m_BtnExitModify"));
            });
            chooseInMenuWhenShown(textById(Text::EditFace));
            rightClickCard(list, 1);
            editorShown = QTest::qWaitFor([&editedName] { return !editedName.isNull(); }, 20000) &&
                          QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000);

            guard.step(QStringLiteral("playing the recording around the alarm"));
            chooseInMenuWhenShown(textById(Text::RemotePlayback));
            rightClickCard(list, 1);
            playerShown = QTest::qWaitFor(
                [list] {
                    return list->openPlayerFrame() && list->openPlayerFrame()->isVisible() &&
                           list->openPlayer() && list->openPlayer()->isPlaying();
                },
                30000);
            if (playerShown) {
                KXFacePlaybackWidget *player = list->openPlayer();
                playedBegin = player->spanBegin();
                QImage seen;
                videoMoved = panetest::waitForMovingVideo(player->videoSurface(), &seen, QImage(), 15000,
                                                          &panetest::screenShot);
                userstest::saveShot(list->openPlayerFrame(), QStringLiteral("face-live-playback.png"));
                list->openPlayerFrame()->close();
                (void)QTest::qWaitFor([list] { return !list->openPlayer(); }, 5000);
            }

            guard.step(QStringLiteral("adding the stranger to the visitors"));
            // The group picker and the person's editor are read as they show: every text must stand
            // out from what is behind it and fit.
            userstest::whenModal<AddFaceToGrpWidget>([&unreadable](AddFaceToGrpWidget *picker) {
                KXXPComboBox *groups = picker->groupBox();
                groups->setCurrentIndex(groups->findText(QStringLiteral("Visitors")));
                for (const readability::Fault &fault :
                     readability::check(picker->window(), QStringLiteral("Add_Face_To_Group")))
                    unreadable << fault.line();
                userstest::saveShot(picker->window(), QStringLiteral("dialog-Add_Face_To_Group.png"));
                userstest::whenModal<FaceItemInfo>([&unreadable](FaceItemInfo *editor) {
                    userstest::typeInto(kxtest::named<QLineEdit>(editor, "m_EdtName"),
                                        QStringLiteral("Gate visitor"));
                    for (const readability::Fault &fault :
                         readability::check(editor->window(), QStringLiteral("Face_Person_Info")))
                        unreadable << fault.line();
                    userstest::saveShot(editor->window(), QStringLiteral("dialog-Face_Person_Info.png"));
                    userstest::click(kxtest::named<QPushButton>(editor, "m_BtnOK"));
                });
                userstest::click(picker->addButton());
            });
            chooseInMenuWhenShown(textById(Text::Add));
            rightClickCard(list, 0);
            world.withDevice(kLiveRecorderId, [&](const kxsim::Device &d) {
                for (const kxsim::FacePerson &p : d.faces.persons)
                    if (p.fields.value("Name").toString() == QLatin1String("Gate visitor"))
                        addedGroup = p.group;
            });
            addedNotice = Model_MsgHelper::instance() && Model_MsgHelper::instance()->popup()
                              ? Model_MsgHelper::instance()->popup()->contentText()
                              : QString();

            guard.step(QStringLiteral("the strip from the full-screen grid's right edge"));
            edgeShown = [&] {
                KXVideoScreen *grid = page->grid();
                if (strip->isVisible())
                    userstest::click(button);
                auto *full = page->findChild<QToolButton *>(QStringLiteral("m_pBtnFullScreen"));
                if (!full || !QTest::qWaitFor([strip] { return strip->isHidden(); }, 5000))
                    return false;
                userstest::click(full);
                if (!QTest::qWaitFor([grid] { return grid->isFullScreen() && grid->isVisible(); }, 10000))
                    return false;
                // The display's own pointer moved to the right edge, as a person moves the mouse
                // there (this road has a display of its own).
                QCursor::setPos(grid->mapToGlobal(QPoint(grid->width() / 2, grid->height() / 2)));
                (void)QTest::qWaitFor(
                    [grid] { return grid->rect().contains(grid->mapFromGlobal(QCursor::pos())); }, 2000);
                QCursor::setPos(grid->mapToGlobal(QPoint(grid->width() - 3, grid->height() / 2)));
                const bool shown = QTest::qWaitFor(
                    [strip, grid] {
                        return strip->isVisible() && strip->mapToGlobal(QPoint(strip->width(), 0)).x() ==
                                                         grid->mapToGlobal(QPoint(grid->width(), 0)).x();
                    },
                    5000);
                QTest::keyClick(grid, Qt::Key_Escape);
                (void)QTest::qWaitFor([grid] { return !grid->isFullScreen(); }, 5000);
                return shown;
            }();

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        const int result = runSessionWith([] { kx_shell_page_register_7(); });
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));

        // Visitors raise face alarms on channel 1, staff on channel 2 (bit per channel).
        QCOMPARE(alarmFlags.value("Visitors"), QJsonArray{1});
        QCOMPARE(alarmFlags.value("Staff"), QJsonArray{2});
        QCOMPARE(cards, 2);
        QVERIFY2(cardPictureShown, "the screen does not show the matched card's snapshot");
        QCOMPARE(strangerKind, int(PreViewFaceListItem::UnmatchedFace));
        QCOMPARE(matchedKind, int(PreViewFaceListItem::MatchedFace));
        QCOMPARE(matchedName, QStringLiteral("Anna Berg"));
        QCOMPARE(matchedGroup, QStringLiteral("Staff"));
        // A matched face is edited, a stranger added to a group.
        QCOMPARE(matchedMenu, QStringList({textById(Text::RemotePlayback), textById(Text::EditFace),
                                           textById(Text::AttendanceDetails)}));
        QCOMPARE(strangerMenu, QStringList({textById(Text::RemotePlayback), textById(Text::Add),
                                            textById(Text::AttendanceDetails)}));
        // The matched person's editor opens from its card with the library's name.
        QVERIFY(editorShown);
        QCOMPARE(editedName, QStringLiteral("Anna Berg"));
        QVERIFY(playerShown);
        QCOMPARE(playedBegin.toSecsSinceEpoch(), alarmStart);
        QVERIFY(videoMoved);
        // The stranger joined the group picked, and the person was told.
        QCOMPARE(addedGroup, qint64(2));
        QCOMPARE(addedNotice, textById(Text::TheFaceWasAddedToThe));
        // In full screen the strip slides in at the grid's right edge.
        QVERIFY(edgeShown);
    }
};

KX_TEST(TstFaceLiveRoad)
#include "tst_face_live_road.moc"
