/*
 * Runs the client against simulated devices and checks that a user who holds the log right alone
 * can neither reach nor change what the other rights guard. One test lets the administrator build
 * up state, switches to the clerk and calls the pages' change functions directly; the other starts
 * the client with the clerk's own login. In both, the work sits in a lambda that whenReady holds
 * back until the main window is up, while runSessionWith runs the session; results leave through
 * captured locals that are checked once the session has ended. A change passes as refused when the
 * notice appears and the stored state reads the same before and after. The two tests share the
 * class's stored data, so the second has to cope with what the first may have left there.
 */
#include "app_context_fixture.h"
#include "device_dialog_widgets.h"
#include "client_run.h"
#include "device_table_widgets.h"
#include "emap_drop.h"
#include "function_rights_roads.h"
#include "switch_user_steps.h"

#include "alarms/config/widget_alarm_config.h"
#include "database/kx_user_table.h"
#include "devicemgmt/dev_info.h"
#include "devicemgmt/widget_channel_add.h"
#include "devicemgmt/widget_channel_modify.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_group.h"
#include "devicemgmt/widget_device_online.h"
#include "emap/kx_emap.h"
#include "emap/kx_emap_table.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/widget_emap_move_panel.h"
#include "emap/page/widget_emap_object.h"
#include "emap/page/kx_emap_page.h"
#include "face/library/face_device_models.h"
#include "face/library/kx_face_config_add_face_dialog.h"
#include "face/library/kx_face_config_device_dialog.h"
#include "face/library/kx_pic_sel_widget.h"
#include "face/requests/face_operate_obj.h"
#include "liveview/tools/cruise_task_widget.h"
#include "liveview/page/kx_preview.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "liveview/panes/preview_video_setting.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/settings/local_record_pages.h"
#include "localrecord/settings/record_strategy_editor.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "tree/kx_dev_tree_view.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "shell/widget_config.h"
#include "users/user_secret.h"
#include "users/widget_account_add.h"
#include "users/widget_account_table.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/model_msg_helper.h"
#include "webconfig/kx_web_page.h"

#include <QAction>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QGroupBox>
#include <QImage>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QSlider>
#include <QSqlRecord>
#include <QUuid>

// The numbers are the page numbers used further down with clickHomeTile, openSubWindow and
// createPage. These functions are global, so they have to be declared outside the namespace that
// follows; the calls for pages 10 and 13 rely on declarations from the included headers.
void kx_shell_page_register_3();
void kx_shell_page_register_7();
void kx_shell_page_register_9();
void kx_shell_page_register_18();

namespace rightsroad {

// Serves as the login name, as the name expected of the current user after each login, and as the
// key by which the restart test finds out whether the clerk is already stored.
const QString kClerk = QStringLiteral("clerk");
// The plain text, as typed into the login dialog. The user table gets its hash, so both tests need
// this constant to log in.
const QString kClerkPassword = QStringLiteral("Clerk-Pw1");

// A user who holds the log right and nothing else.
bool addLogOnlyUser()
{
    // Written straight into the user table, past the account dialog. There is no look-up for an
    // existing clerk here, so a caller whose database may already hold him asks userByName first,
    // as the restart test does.
    KXUser user;
    user.Name = kClerk;
    user.Type = 1;
    user.Password = usersecret::hashSecret(kClerkPassword);
    // The length is taken from the plain text, 9 characters for this password, because it cannot
    // be read back from the hash stored on the line before.
    user.PwdLength = kClerkPassword.size();
    // Each right is set by name, so the clerk's rights do not hang on the defaults of KXUser. A
    // right added to that class later has to be switched off here as well, or the clerk may hold
    // more than the log right.
    user.DeviceOP = user.GroupOP = user.EmapOP = user.LocalRecScheOP = false;
    user.AlarmConfig = user.GetReportOP = user.VehicleOP = user.FaceOP = false;
    user.LogOP = true;
    return KXUserTable().insertUser(&user);
}

using functionroads::shownTiles;
using functionroads::storedState;

// Answers every modal dialog that opens (none should) with -1 and keeps the names of their bodies.
class ModalWatch {
public:
    // A modal dialog run with exec() keeps its caller inside a nested event loop, so code after
    // the call could not close it. The timer goes on firing in that nested loop and closes the
    // dialog from there. The timer is a member, so the polling ends with the object.
    ModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The notice popup is passed over: it is the expected answer to a refused change, and
            // closing it here would take away what the test looks for next.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || qobject_cast<Widget_Popup *>(modal))
                return;
            // A dialog framed by Dialog_Base would report the class of the frame, which says
            // nothing about what was opened; the class of its content widget replaces it.
            QString what = QString::fromLatin1(modal->metaObject()->className());
            if (auto *framed = qobject_cast<Dialog_Base *>(modal); framed && framed->contentWidget())
                what = QString::fromLatin1(framed->contentWidget()->metaObject()->className());
            opened << what;
            // -1 is neither QDialog::Accepted (1) nor QDialog::Rejected (0), so the caller of
            // exec() gets a result that matches neither of the two usual answers. A modal widget
            // that is no QDialog has no result and is just closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(-1);
            else
                modal->close();
        });
        m_timer.start(50);
    }
    // Gains one entry for each tick that finds a modal widget, so a dialog that stays up for
    // several ticks is listed several times. An empty list is the good outcome.
    QStringList opened;

private:
    QTimer m_timer;
};

// What the devices of the world were asked to change: parameters, commands, upgrades, network
// settings, parameter files and the faces of their libraries (reads are left out).
int worldChanges()
{
    // The journal is not reset here, so the result is a running total and means something only as
    // a difference. The case loop takes it before and after a change: 12 and 12 means that no
    // device was asked, 12 and 13 means that one request went out.
    static const QStringList changeKinds{QStringLiteral("param set"),      QStringLiteral("json set"),
                                         QStringLiteral("simple command"), QStringLiteral("upgrade"),
                                         QStringLiteral("network"),        QStringLiteral("reset"),
                                         QStringLiteral("param import")};
    int changes = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal()) {
        // Kinds in the list count by their name alone. The kind "face param" carries reads as well
        // as changes, so its msgType and details decide whether it counts.
        if (changeKinds.contains(e.kind))
            ++changes;
        else if (e.kind == QLatin1String("face param") &&
                 FaceOperateObj::changesFaces(e.detail.value(QStringLiteral("msgType")).toString(), e.detail))
            ++changes;
    }
    return changes;
}

// The home tiles a user with the log right alone sees: attendance and repeat visitors are for
// everyone, the face library needs the face right.
const QList<int> kLogOnlyTiles = functionroads::tilesFor({QStringLiteral("log")});

QStringList openPageNames()
{
    // Object names identify the pages here, for example "Emap_Config" or "Local_Log"; the checks
    // before and after the switch compare against these strings.
    QStringList names;
    for (QWidget *page : KXWindBase::openPages())
        names << page->objectName();
    return names;
}

// The colour in the middle of a check box's box, as drawn.
QColor indicatorColour(QCheckBox *box)
{
    // initFrom copies the box's size and state into the option, from which the style works out
    // where its indicator lies. Without it the rectangle would be computed for an empty widget.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    // Reads the rendered pixel instead of isChecked(), because a disabled box can be checked and
    // still look unticked. Callers compare two boxes with each other and not with a fixed colour,
    // so a change of theme does not break the tests.
    return box->grab().toImage().pixelColor(indicator.center());
}

// Presses a button of a row of the account table (0 modify, 1 delete), where the delegate draws it.
void clickRowButton(AccountCheckBoxTableView *view, int viewRow, int button)
{
    // The buttons are painted by the delegate in column 3 and are no widgets, so the click has to
    // be aimed by geometry. visualRect gives viewport coordinates, which is why the events go to
    // the viewport. The view must be shown and laid out, or the rectangle is of no use.
    const QRect cell = view->visualRect(view->model()->index(viewRow, 3));
    const QPoint at = kxAccountTableBtnDelegate::buttonRect(cell, button).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace rightsroad

using namespace roadtest;
using namespace rightsroad;

// A user with the log right alone, after the administrator switched to him: the home page offers
// only his pages, the administrator's pages he may not have are closed, a page he may not have does
// not open, and every change a page makes is refused where it is made, with a notice, and changes
// nothing stored.
class TstRightsRoad : public RoadTest {
    Q_OBJECT

private slots:
    void logOnlyUserAfterSwitch()
    {
        // The order of the phases matters: the device, the map, the recording tick and the open
        // pages can only be made while the administrator is logged in, and the clerk's attempts
        // need them as something to change. A QVERIFY that fails inside the lambda below leaves
        // the lambda alone; it skips the quit at its end, and the checks after the session still
        // run.
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        // Declared outside the lambda so that the folder outlives the session; it holds the device
        // lists, the map picture, the face picture and the record folder. It is removed with its
        // content when the test returns.
        QTemporaryDir files;
        const QString deviceList = files.filePath(QStringLiteral("devices.xml"));
        const QString exportedList = files.filePath(QStringLiteral("clerk-devices.xml"));
        // The results start at the failing value. If the lambda leaves early, the checks after the
        // session fail instead of passing on something that was not tried.
        bool adminTiles = false;
        bool adminPagesOpen = false;
        QList<int> clerkTiles;
        QStringList pagesAfterSwitch;
        bool mapRefused = false;
        bool faceLibraryRefused = false;
        KXEmap siteMap;
        // Points into the device tree's data and is not owned here. It is set during the
        // administrator's part and used in nearly every later phase, the recording cases above
        // all.
        kxChannelData *recordedChannel = nullptr;
        QString currentUser;
        QStringList failures;
        bool ownBoxesLocked = false;
        QColor heldTick;
        QColor missingTick;
        // An empty string means success for this result and the next, a text describes the
        // trouble. Starting them with a text makes a run that stops early count as failed.
        QString adminImageChange = QStringLiteral("not reached");
        QString clerkImageSettings = QStringLiteral("not reached");
        bool devicePageRefused = false;
        // Twice the usual bound, since one session covers the administrator's set-up, the switch
        // and the long list of cases. The step names given to the guard go into its report and
        // tell where a run got stuck.
        RunGuard guard(kRunBoundMs * 2);
        guard.step(QStringLiteral("administrator: a device and the pages"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            QVERIFY(addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64")));
            // Adding the device returns before the connection stands. The steps below need it
            // online, so the test waits up to 30 seconds.
            QVERIFY(QTest::qWaitFor([] { return deviceOnline(QStringLiteral("Lobby NVR")); }, 30000));
            auto *devicePage = findIn<widget_device_table>(window);
            QVERIFY(devicePage);
            // The administrator's export is the input of the clerk's later import case. With a
            // real list on disk, that import cannot stop for want of a file and be mistaken for a
            // refusal.
            QVERIFY(devicePage->exportDeviceListTo(deviceList, QString()));
            // The clerk has to be stored before the switch below, whose login dialog looks for
            // him.
            QVERIFY(addLogOnlyUser());
            // A map of the site, stored by the administrator.
            const QString mapPicture = files.filePath(QStringLiteral("site.png"));
            // A picture that really loads is needed: the drop and move cases aim at the centre of
            // the drawn map, and an empty map rectangle would fail the check further down.
            QImage site(640, 480, QImage::Format_RGB32);
            site.fill(Qt::darkGreen);
            QVERIFY(site.save(mapPicture));
            siteMap.Name = QStringLiteral("Site");
            siteMap.Path = mapPicture;
            QVERIFY(KXEmapTable().insertMap(&siteMap));
            // The recorder's first channel is ticked for local recording, as the administrator left it.
            kxTreeModel *tree = kxTreeModel::instance();
            QVERIFY(tree);
            const quint64 lobbyId = quint64(deviceNamed(QStringLiteral("Lobby NVR"))->ID);
            // The channels reach the tree separately from the online state, so they get a wait of
            // their own. Taking first() from an empty list would be undefined.
            QVERIFY(QTest::qWaitFor([&] { return !tree->channelsOfDevice(lobbyId).isEmpty(); }, 30000));
            recordedChannel = tree->channelsOfDevice(lobbyId).first();
            recordedChannel->m_nRecordCheck = 2;
            LocalRecOperatModel::instance()->setStatus(recordedChannel, 10);
            // A camera the administrator placed on the map (another channel than the one dropped).
            QVERIFY(tree->channelsOfDevice(lobbyId).size() > 1);
            // This stored object also feeds the cases that move, modify or delete a map object.
            // Because it uses the second channel, a drop of the first that adds nothing cannot be
            // explained by that camera being on the map already.
            KXEmapObject spot;
            // Relies on insertMap having put the new row's ID into siteMap, so the map must be
            // inserted before the object.
            spot.EmapID = siteMap.ID;
            spot.ChannelID = qint64(tree->channelsOfDevice(lobbyId).at(1)->m_nId);
            spot.CoordinateX = 100;
            spot.CoordinateY = 100;
            QVERIFY(KXEmapObjectTable().insertObject(&spot));
            // The recorder's channel plays in the live page's first pane.
            KXPreview *live = showLivePage(window);
            QVERIFY(live);
            // This running video is also what makes the client ask for confirmation at the switch,
            // which the nested handler below answers.
            live->grid()->openChannel(
                LiveChannel::of(recordedChannel, deviceNamed(QStringLiteral("Lobby NVR"))));
            // The administrator, who holds device management, changes the channel's brightness in
            // the image settings of the pane's menu; the recorder holds it.
            guard.step(QStringLiteral("administrator: the image settings of the pane's menu"));
            // The counterpart to the clerk's refusals: the same kind of change must work for a
            // user with the right. If it failed for the administrator too, a refusal for the clerk
            // would prove little.
            adminImageChange = functionroads::changeBrightness(window, QStringLiteral("nvr-lobby"));
            adminTiles =
                shownTiles(window->homePage()).contains(6) && shownTiles(window->homePage()).contains(13);
            // The device management page is not in this list because adding the device has opened
            // it already; the check below still expects it among the open pages.
            for (int tile : {13, 7, 3, 18})
                clickHomeTile(window, tile);
            const QStringList open = openPageNames();
            adminPagesOpen = open.contains(QStringLiteral("Emap_Config")) &&
                             open.contains(QStringLiteral("Alarm_Config")) &&
                             open.contains(QStringLiteral("Device_Management")) &&
                             open.contains(QStringLiteral("Local_Log")) &&
                             open.contains(QStringLiteral("Face_Config"));

            guard.step(QStringLiteral("switching to the clerk"));
            // The live page, hidden behind the other pages, holds the administrator's video: asked.
            userstest::whenModal<Widget_UserLogin>([](Widget_UserLogin *login) {
                userstest::whenModal<Widget_ConfirmBox>(
                    [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
                loginWith(login, kClerk, kClerkPassword);
            });
            QVERIFY(switchuser::chooseSwitchUser(window));
            // The switch finishes after the menu call, so the current user is polled. It may be
            // null in between, which the lambda tests before reading the name.
            QVERIFY(QTest::qWaitFor(
                [] {
                    const KXUser *user = Model_ServiceLocator::currentUser();
                    return user && user->Name == kClerk;
                },
                20000));
            currentUser = kClerk;
            clerkTiles = shownTiles(window->homePage());
            // Taken before the test opens anything as the clerk, so the list holds what the switch
            // left open and nothing else.
            pagesAfterSwitch = openPageNames();
            userstest::click(window->titleBar()->tabAt(0));
            userstest::saveShot(window, QStringLiteral("home-limited-user.png"));

            Widget_Popup *popup = Model_MsgHelper::instance()->popup();
            // Empties the text as well as hiding the popup. A notice left over from one case would
            // otherwise satisfy the check of the next, since the same text is expected many times
            // in a row.
            const auto clearNotice = [&] {
                if ((popup = Model_MsgHelper::instance()->popup())) {
                    popup->setContent(QString(), 0);
                    popup->hide();
                }
            };
            // Fetches the popup anew and stores it in the shared variable. The two checks below
            // read popup->noticeKind() after their &&, so they depend on this call having run
            // first and having found the popup not null.
            const auto noticeShown = [&](Text::Id textId) {
                popup = Model_MsgHelper::instance()->popup();
                return popup && popup->isVisible() && popup->contentText() == textById(textId);
            };
            const auto refusalShown = [&] {
                return noticeShown(Text::YourAccountHasNoRightTo) && popup->noticeKind() == NoticeKind::Error;
            };
            // Lens control answers with another text and as a warning, so a case must say which of
            // the two refusals it expects.
            const auto ptzRefusalShown = [&] {
                return noticeShown(Text::YouDoNotHavePermissionFor) &&
                       popup->noticeKind() == NoticeKind::Warning;
            };

            // A page he may not have does not open, whoever asks (a hotkey, another page).
            clearNotice();
            // Both halves are needed. A page that is merely absent could also mean that the
            // request was dropped without a word; the notice shows that it was turned down for
            // want of a right.
            window->openSubWindow(13);
            mapRefused = !window->findPage(QStringLiteral("Emap_Config")) &&
                         noticeShown(Text::ThisPageNeedsARightThat);
            clearNotice();
            window->openSubWindow(18);
            faceLibraryRefused = !window->findPage(QStringLiteral("Face_Config")) &&
                                 noticeShown(Text::ThisPageNeedsARightThat);
            // The devices' settings buttons (the remote configuration and the device's web page)
            // are on the device management page alone: closed at the switch, its tile hidden, and
            // it does not open for him.
            clearNotice();
            window->openSubWindow(6);
            devicePageRefused = !window->findPage(QStringLiteral("Device_Management")) &&
                                noticeShown(Text::ThisPageNeedsARightThat);
            clearNotice();
            // The image settings are a playing channel's: his panes are empty (the administrator's
            // video ended at the switch), the pane menu's entry disabled.
            clerkImageSettings = functionroads::imageSettingsOutOfReach(window);

            // The pages' change functions, called as the clerk: pages he cannot open are built here,
            // as a stale page or a caller past the buttons would hold them.
            guard.step(QStringLiteral("the clerk's changes"));
            // Declared ahead of the pages and dialogs built from it, so it is destroyed after them
            // when the lambda ends.
            const AppContext context = window->context();
            // createPage builds a page without going through openSubWindow, whose refusal was just
            // checked. The pages have no parent, so the unique_ptrs own them and delete them at
            // the end of the lambda.
            std::unique_ptr<QWidget> devices(kxshell::createPage(6, context, nullptr));
            std::unique_ptr<QWidget> alarms(kxshell::createPage(7, context, nullptr));
            std::unique_ptr<QWidget> maps(kxshell::createPage(13, context, nullptr));
            std::unique_ptr<QWidget> faces(kxshell::createPage(18, context, nullptr));
            std::unique_ptr<QWidget> accounts(kxshell::createPage(9, context, nullptr));
            std::unique_ptr<QWidget> settings(kxshell::createPage(11, context, nullptr));
            DeviceIteminfo *lobby = deviceNamed(QStringLiteral("Lobby NVR"));
            // An ONVIF camera's native configuration dialog, reached from the device list alone.
            kxRemoteParameterSetting remote(context.notices());
            remote.setDevice(lobby);
            kxRemoteParameterSettingMaintain maintenance;
            // The dialog is filled in with a name and an address, so its add cannot be stopped by
            // empty fields before the question of the right comes up.
            std::unique_ptr<Widget_Device_Add> addDialog(new Widget_Device_Add(context, nullptr));
            devicedialog::find<QLineEdit>(addDialog, "m_pDeviceName")->setText(QStringLiteral("Back door"));
            devicedialog::find<QLineEdit>(addDialog, "m_pIpAddress")->setText(QStringLiteral("192.168.1.65"));
            std::unique_ptr<widget_channel_modify> channelDialog(
                new widget_channel_modify(context, recordedChannel));
            // A name unlike the stored one: if the save went through, the comparison of the stored
            // state would show it.
            devicedialog::find<QLineEdit>(channelDialog, "m_plinedit")->setText(QStringLiteral("Renamed"));
            // Shared by both face dialogs below and declared before them, so it outlives them.
            KXApplyToDeviceModel faceDeviceRows;
            std::unique_ptr<KXFaceConfigAddFaceDialog> faceDialog(
                new KXFaceConfigAddFaceDialog(nullptr, lobby, faceDeviceRows));
            std::unique_ptr<KXFaceConfigDeviceDialog> faceDevices(
                new KXFaceConfigDeviceDialog(nullptr, lobby, faceDeviceRows, &context.notices()));
            kxPicSelwidget pictures;
            const QString facePicture = files.filePath(QStringLiteral("face.jpg"));
            // A picture file that exists, so that the case that adds it has something real to
            // refuse.
            QImage(120, 160, QImage::Format_RGB32).save(facePicture);
            // The e-map channel tree beside the map's canvas in one window: the camera is dragged from
            // the tree to the map with the mouse.
            QWidget mapWindow;
            mapWindow.resize(1100, 600);
            // The canvas and the tree live on the stack and are children of mapWindow. They are
            // declared after it and so destroyed before it, taking themselves off its list of
            // children; in the opposite order the window would try to delete objects that were not
            // allocated on the heap.
            KXEditEmapWidget canvas(context);
            canvas.setParent(&mapWindow);
            canvas.setGeometry(0, 0, 800, 600);
            canvas.openMap(&siteMap, 800, 600);
            KXEmapTreeView mapTree(context.tree());
            mapTree.setParent(&mapWindow);
            mapTree.setModel(context.tree());
            // The canvas covers x from 0 to 800 and the tree x from 810 to 1090, both inside the
            // window's 1100. They do not overlap, so a drag starts on the tree and ends on the
            // canvas within one window.
            mapTree.setGeometry(810, 0, 280, 600);
            mapWindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&mapWindow));
            // The whole picture in view, as the fit button shows it.
            QTest::mouseClick(canvas.movePanel()->button("m_pButtonFull"), Qt::LeftButton);
            // The later cases take their mouse targets from the centre of this rectangle, so an
            // empty one would send the drop and the move to a meaningless place.
            QVERIFY(!canvas.mapRect().isEmpty());
            // The image settings of the recorder's channel and its configuration page, as a stale
            // dialog would hold them: no road of his opens them (the pane menu's entry is disabled on
            // his empty panes, and the device management page is closed to him).
            LiveChannel *liveChannel = LiveChannel::of(recordedChannel, lobby);
            // The channel is set before the dialog is shown. Its controls become enabled some time
            // later, which is why the cases that use it wait for the group or the button first.
            PreviewVideoSetting imageSettings(kxtest::appContext());
            imageSettings.setChannel(liveChannel);
            imageSettings.show();
            kxWebPage webPage(context.config(), context.notices());
            webPage.setDevice(lobby);
            std::unique_ptr<widget_channel_add> channelAdd(new widget_channel_add(context, nullptr));
            // The page made by createPage is a container here, and the parts whose functions are
            // called have to be looked up inside it. The check further down makes sure that they
            // were found before a case uses them.
            auto *table = findIn<widget_device_table>(devices.get());
            auto *groups = findIn<widget_device_group>(devices.get());
            auto *lanSearch = findIn<Widget_Device_Online>(devices.get());
            auto *alarmPage = qobject_cast<Widget_AlarmConfig *>(alarms.get());
            auto *mapTiles = findIn<KXSelMapWidget>(maps.get());
            // The local recording page, open to him, from its tile: its first opening lists the
            // default plan it makes when there is none.
            QVERIFY(functionroads::recordControl(window));
            auto *settingsPage = qobject_cast<Widget_Config *>(settings.get());
            // The page may be the account table itself or may hold it, so the cast is tried first
            // and the search inside the page second.
            auto *accountPage = qobject_cast<Widget_Account_Table *>(accounts.get());
            if (!accountPage)
                accountPage = findIn<Widget_Account_Table>(accounts.get());
            QVERIFY(table && groups && lanSearch && alarmPage && mapTiles && faces);
            QVERIFY(accountPage && settingsPage);
            // The clerk's account list holds himself alone; the administrator's record as a stale
            // dialog would hand it in, renamed.
            std::unique_ptr<KXUser> administrator(KXUserTable().adminUser());
            QVERIFY(administrator);
            administrator->Name = QStringLiteral("taken-over");
            // A search result made by hand, with an address that no device added in this test has,
            // so the network change has a target without a real search.
            DEV_INFO_S found;
            found.ip = QStringLiteral("192.168.1.80");
            found.userName = QStringLiteral("admin");
            // Shown so that the views lay themselves out. The click on the clerk's row at the end
            // takes its position from the account table's visual rectangle, which needs a visible
            // view.
            for (QWidget *page :
                 {devices.get(), alarms.get(), maps.get(), faces.get(), accounts.get(), settings.get()})
                page->show();

            // Puts the administrator's channel back into the clerk's emptied pane. A pane that
            // still has a channel keeps it, so a second call changes nothing there. The pane is
            // then selected, because the lens calls below name no channel of their own.
            const auto staleChannelInFirstPane = [&](KXPreview *live) {
                PreviewVideoFrame *frame = live->grid()->frames().at(0);
                if (!frame->channel())
                    frame->setChannel(LiveChannel::of(recordedChannel, lobby), false);
                live->grid()->setSelectedVideo(frame);
            };
            // One refused change: the name that opens its failure messages, the call that attempts
            // it, and the kind of refusal expected. The callables capture locals by reference and
            // must therefore run inside this lambda.
            struct Case {
                const char *change;
                std::function<void()> make;
                // Lens settings are PTZ control: refused as the PTZ panel refuses a move.
                bool asPtz = false;
            };
            // The cases run in this order on the same pages and dialogs. A new one belongs here if
            // it can be called without a right and must end in a notice; one that returns early
            // shows no notice and is reported as failed. The picture of the notice is taken at the
            // first entry.
            const Case cases[] = {
                {"device add", [&] { userstest::click(devicetable::addButton(table)); }},
                {"add device dialog's add", [&] { addDialog->addDevice(); }},
                {"LAN search add of the checked", [&] { lanSearch->OnBtnAddDeviceClicked(); }},
                {"LAN search add of a row", [&] { lanSearch->AddDeviceRespone(0); }},
                {"LAN search modify of a row", [&] { lanSearch->EidtedDevInfoRespone(0); }},
                {"LAN search network change", [&] { lanSearch->ModifyOnlineDevRespone(&found); }},
                {"device modify", [&] { table->ModifyInfo(0); }},
                {"device delete", [&] { table->deleteInfo(0); }},
                // The row's settings button: the device's configuration page does not open. No road
                // of his reaches the button (the page is closed to him, above): called as a stale page
                // would.
                {"device settings", [&] { table->RemoteSetting(0); }},
                {"checked devices delete", [&] { table->deleteSelectedInfo(); }},
                {"device list import", [&] { table->importDeviceListFile(deviceList); }},
                // The list holds every device's account, sealed or not: no dialog, no file.
                {"device list export", [&] { userstest::click(devicetable::exportButton(table)); }},
                {"device list export to a file",
                 [&] { table->exportDeviceListTo(exportedList, QStringLiteral("passphrase")); }},
                {"group add",
                 [&] { userstest::click(devicedialog::find<QPushButton>(groups, "m_pAddGroup")); }},
                {"group delete",
                 [&] { userstest::click(devicedialog::find<QPushButton>(groups, "m_pDeleteGroup")); }},
                {"group move",
                 [&] {
                     // The same row serves as source and target, so the case needs no second
                     // group. The tree's signal is emitted by hand in place of a drag with the
                     // mouse.
                     const QModelIndex first =
                         devicedialog::find<kxDevTreeView>(groups, "m_pTreeView")->model()->index(0, 0);
                     emit devicedialog::find<kxDevTreeView>(groups, "m_pTreeView")
                         ->dragInModReq(first, first);
                 }},
                {"channel modify", [&] { groups->ModifyChnRow(0); }},
                {"channel rename dialog save", [&] { channelDialog->save(); }},
                {"channel delete", [&] { groups->delChnRow(0); }},
                {"checked channels delete", [&] { groups->deleteCheckedChannels(); }},
                {"channel names to devices", [&] { groups->synchroniseChannelNames(); }},
                {"channel import", [&] { groups->importChannels(); }},
                {"alarm settings save", [&] { QMetaObject::invokeMethod(alarmPage, "SaveAlarmConfig"); }},
                {"alarm settings copy", [&] { QMetaObject::invokeMethod(alarmPage, "CopyChannelConfig"); }},
                {"e-map add", [&] { QTest::mousePress(mapTiles->addTile(), Qt::LeftButton); }},
                {"e-map modify", [&] { mapTiles->ModifyOrDelRsp(true); }},
                {"e-map delete", [&] { mapTiles->ModifyOrDelRsp(false); }},
                {"camera dropped on the map",
                 [&] {
                     // The drop lands on the window at the pointer: the map's window on top.
                     mapWindow.raise();
                     // The result of the wait below is dropped on purpose: on a platform that does
                     // not report the window as active the drop is still tried, and the loop
                     // judges by the notice.
                     mapWindow.activateWindow();
                     (void)QTest::qWaitForWindowActive(&mapWindow);
                     emapdrop::dropChannel(&canvas, &mapTree, qint64(recordedChannel->m_nId),
                                           canvas.mapRect().center().toPoint());
                 }},
                {"map object modify", [&] { canvas.modifyEmapObject(); }},
                {"map object delete", [&] { canvas.deleteEmapObject(); }},
                {"hot region add", [&] { canvas.addHotRegion(); }},
                {"map view save", [&] { canvas.saveStateToDB(); }},
                {"map object move",
                 [&] {
                     // value(0) gives a null pointer when the map has no object, where at(0) would
                     // fail. The case then ends without a notice, and the loop reports it.
                     Widget_emap_Object *object = canvas.objectWidgets().value(0);
                     if (!object)
                         return;
                     // The press goes to the object, the move and the release to the canvas. The
                     // target lies 60 to the right of and 40 below the map's centre, in canvas
                     // coordinates, so the object would change its place if the move were
                     // accepted.
                     QTest::mousePress(object, Qt::LeftButton, {}, QPoint(20, 20));
                     const QPoint to = canvas.mapRect().center().toPoint() + QPoint(60, 40);
                     // For a move Qt reports no changed button, while the held left button stands
                     // in the set of pressed ones. Both are given here, so the event reads as a
                     // drag and not as plain hovering.
                     QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton,
                                      Qt::NoModifier);
                     QCoreApplication::sendEvent(&canvas, &move);
                     QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
                 }},
                {"image settings save",
                 [&] {
                     // The change goes out on the dialog's send timer.
                     if (!QTest::qWaitFor([&] { return imageSettings.imageGroup()->isEnabled(); }, 20000))
                         return;
                     QSlider *brightness = imageSettings.brightnessSlider();
                     // A slider sends valueChanged only when the value differs, so the new one is
                     // picked by the present one: from 50 it goes to 10, from 10 to 20. The wait
                     // that follows covers the send timer; its result is dropped because the loop
                     // asks for the same refusal again.
                     brightness->setValue(brightness->value() == 10 ? 20 : 10);
                     (void)QTest::qWaitFor(refusalShown, 10000);
                 }},
                {"image settings name to the channel list",
                 [&] {
                     // The typed name goes to the channel list by the Name box's sync button.
                     if (!QTest::qWaitFor([&] { return imageSettings.syncNameButton()->isEnabled(); }, 20000))
                         return;
                     // The text alone is no change to the list; the click on the sync button is
                     // what the notice must answer.
                     imageSettings.nameEdit()->setText(QStringLiteral("Front door"));
                     imageSettings.syncNameButton()->click();
                 }},
                {"alarm sound switch", [&] { userstest::click(window->statusBar()->soundButton()); }},
                {"alarm pop-up video switch", [&] { userstest::click(window->statusBar()->popupButton()); }},
                {"web page direct query set",
                 [&] {
                     // The set is wrapped in a query message: the inner msgType is setNetBase,
                     // with an HttpPort of 81. The case covers a change that arrives under the
                     // cover of a general request.
                     webPage.remoteTest(QJsonObject{
                         {"msgID", 138},
                         {"SubType", 0},
                         {"Data",
                          QJsonObject{{"param", QJsonObject{{"msgType", "setNetBase"},
                                                            {"data", QJsonObject{{"HttpPort", 81}}}}}}}});
                 }},
                {"web page upgrade stop",
                 [&] {
                     webPage.remoteTest(QJsonObject{{"msgID", 36}, {"SubType", 39}, {"Data", QJsonObject{}}});
                 }},
                {"channel add dialog's add", [&] { channelAdd->addChildChannels(); }},
                {"lens set",
                 [&] {
                     // The recorder's channel in the live page's first pane (as a stale pane holds it:
                     // he may not watch it), its lens modes chosen.
                     KXPreview *live = showLivePage(window);
                     // Without the live page nothing can be tried. Returning leaves no notice
                     // behind, which the loop turns into a failure, so a silent skip is not
                     // possible.
                     if (!live)
                         return;
                     staleChannelInFirstPane(live);
                     QTest::mouseClick(live->grid()->frames().at(0), Qt::LeftButton, {}, QPoint(20, 20));
                     // The pane has to hold the channel and be selected before this call. This
                     // case and the next carry the true flag, so the loop expects the PTZ text
                     // shown as a warning.
                     live->setPTZJsonSlot(1, 0, 0);
                 },
                 true},
                {"lens page set",
                 [&] {
                     if (KXPreview *live = showLivePage(window)) {
                         staleChannelInFirstPane(live);
                         live->setPTZconSlot(QStringLiteral("{\"AFMode\": 1}"));
                     }
                 },
                 true},
                {"face add", [&] { QMetaObject::invokeMethod(faces.get(), "OnBtnAddClick"); }},
                {"face delete", [&] { QMetaObject::invokeMethod(faces.get(), "OnBtnDeleteClick"); }},
                {"face edit", [&] { QMetaObject::invokeMethod(faces.get(), "OnEditInfo", Q_ARG(int, 0)); }},
                {"face row delete",
                 [&] { QMetaObject::invokeMethod(faces.get(), "OnDelInfo", Q_ARG(int, 0)); }},
                {"face upload",
                 [&] { QMetaObject::invokeMethod(faces.get(), "OnUploadData", Q_ARG(int, 0)); }},
                {"face dialog save", [&] { QMetaObject::invokeMethod(faceDialog.get(), "OnBtnSaveClick"); }},
                {"face devices dialog",
                 [&] { QMetaObject::invokeMethod(faceDevices.get(), "OnBtnOkClick"); }},
                {"face picture choose", [&] { QMetaObject::invokeMethod(&pictures, "onAddClicked"); }},
                {"face picture add", [&] { pictures.addPictures({facePicture}); }},
                {"face picture delete", [&] { pictures.deletePicture(0); }},
                {"local settings save", [&] { userstest::click(settingsPage->saveButton()); }},
                // The local recording page is open to him: its tabs opened from tile 10.
                {"record plan add",
                 [&] {
                     // The page is fetched afresh in each of the record cases, because the lens
                     // cases before them have brought the live page forward. If it cannot be
                     // found, no button is clicked and the loop reports the lack of a notice.
                     if (localrecordscheduleWidget *plans = functionroads::recordPlans(window))
                         userstest::click(plans->addButton());
                 }},
                {"record plan save",
                 [&] {
                     if (localrecordscheduleWidget *plans = functionroads::recordPlans(window))
                         userstest::click(plans->saveButton());
                 }},
                {"record plan delete",
                 [&] {
                     if (localrecordscheduleWidget *plans = functionroads::recordPlans(window))
                         userstest::click(plans->deleteButton());
                 }},
                {"record disks save",
                 [&] {
                     // A retention other than the present one is chosen first. Saving the same
                     // value again would leave the stored state equal even if the save were
                     // accepted, and the comparison would prove nothing.
                     if (kxLocalRecManger *control = functionroads::recordControl(window)) {
                         functionroads::chooseRetention(control->retentionCombo(),
                                                        functionroads::otherRetention());
                         userstest::click(control->saveButton());
                     }
                 }},
                {"record path change",
                 [&] {
                     const QString otherFolder = files.filePath(QStringLiteral("other"));
                     // The folder is created so that it would be a valid answer if the folder
                     // dialog did open.
                     QDir().mkpath(otherFolder);
                     // The folder dialog would be answered with a folder beside the disk's.
                     if (kxLocalRecManger *control = functionroads::recordControl(window)) {
                         // A negative row means that no disk of the table holds the data folder;
                         // no dialog is then tried, and the missing notice fails the case. With a
                         // row found, a true result says that the dialog did ask, which counts as
                         // a failure of its own.
                         const int row = functionroads::dataFolderDiskRow(control->diskTable());
                         if (row >= 0 &&
                             functionroads::chooseRecordFolder(control->diskTable(), row, otherFolder))
                             failures
                                 << QStringLiteral("the folder dialog asked the clerk for a record path");
                     }
                 }},
                // The administrator's ticked channel is still in the table; the clerk may not record it.
                {"local recording start",
                 [&] {
                     // Apart from the notice, the channel's m_bRecordStart is looked at after the
                     // loop, because a recording that starts need not show in the stored state.
                     if (kxLocalRecManger *control = functionroads::recordControl(window))
                         userstest::click(control->startButton());
                 }},
                {"local recording stop",
                 [&] {
                     if (kxLocalRecManger *control = functionroads::recordControl(window))
                         userstest::click(control->stopButton());
                 }},
                {"local recording key", [&] { functionroads::pressLocalRecordKey(window); }},
                {"remote configuration save", [&] { remote.onSaveClicked(); }},
                {"device reboot", [&] { remote.setParam(QStringLiteral("Reboot")); }},
                {"maintenance restore", [&] { maintenance.onRestoreClicked(); }},
                {"maintenance upgrade", [&] { maintenance.onUpgradeClicked(); }},
                {"maintenance upgrade from a file",
                 [&] { maintenance.startUpgrade(QStringLiteral("http://127.0.0.1:1/firmware.bin")); }},
                {"account add", [&] { QMetaObject::invokeMethod(accounts.get(), "OnAddBtnClicked"); }},
                {"account delete", [&] { QMetaObject::invokeMethod(accounts.get(), "onDeleteClicked"); }},
                {"another user's account modify",
                 [&] { kxAccountTableModel::instance()->modifyUser(-1, administrator.get()); }},
            };
            // The loop collects failures and does not stop at the first, so one run names every
            // change that slipped through.
            for (const Case &c : cases) {
                // Both readings are taken afresh for each case. With a single reading before the
                // loop, one accepted change would make all later cases look guilty too.
                const QString before = storedState(m_paths.userDatabase);
                const int worldBefore = worldChanges();
                clearNotice();
                // Has to exist before the change is made, since a dialog opened by it would hold
                // make() until someone closes it. It ends with the pass of the loop, so what it
                // records belongs to this case alone.
                ModalWatch dialogs;
                c.make();
                // Lets queued signals and posted events run before the notice and the state are
                // judged; a change delivered late would otherwise be counted against the next
                // case.
                QCoreApplication::processEvents();
                const QString name = QString::fromLatin1(c.change);
                if (!dialogs.opened.isEmpty())
                    failures << name + QStringLiteral(": opened ") +
                                    dialogs.opened.join(QStringLiteral(", "));
                // The asPtz flag picks the refusal: "device add" must show the missing right as an
                // error, "lens set" must show the PTZ text as a warning. The right text with the
                // wrong kind fails as well.
                if (c.asPtz ? !ptzRefusalShown() : !refusalShown())
                    failures << name + (c.asPtz ? QStringLiteral(": no PTZ refusal shown as a warning")
                                                : QStringLiteral(": no refusal notice shown as an error"));
                else if (&c == &cases[0])
                    userstest::saveShot(popup, QStringLiteral("rights-refusal-notice.png"));
                // Compares the whole stored state and not just the table the case aims at, so a
                // side effect elsewhere is caught too. The message gives the first difference to
                // keep it readable.
                if (const QString after = storedState(m_paths.userDatabase); after != before)
                    failures << name + QStringLiteral(": something stored changed: ") +
                                    functionroads::firstDifference(before, after);
                // A request sent to a device leaves no trace in the user database, so the
                // simulated devices' journal is asked separately.
                if (worldChanges() != worldBefore)
                    failures << name + QStringLiteral(": a device was asked to change something");
            }
            // A written file shows in neither the database nor the journal, which makes this the
            // check that covers the export to a file.
            if (QFileInfo::exists(exportedList))
                failures << QStringLiteral("the device list was written for the clerk");
            // Nothing the refused start asked for: the channel stays stopped.
            if (recordedChannel->m_bRecordStart)
                failures << QStringLiteral("local recording started for the clerk");
            // The alarm panel's switches are there to click and show the stored state again.
            if (!window->statusBar()->soundButton()->isVisible() ||
                !window->statusBar()->popupButton()->isVisible())
                failures << QStringLiteral("an alarm switch is not shown");
            // A checkable button flips by itself when clicked, before anyone refuses the change.
            // The comparison with the status bar's own state makes sure that the button was set
            // back after the refusal.
            if (window->statusBar()->soundButton()->isChecked() != window->statusBar()->soundOn() ||
                window->statusBar()->popupButton()->isChecked() != window->statusBar()->popupOn())
                failures << QStringLiteral("an alarm switch shows a state that was not stored");

            // His own account, opened from the account page: the rights he holds show ticked in the
            // boxes he may not change, the others not.
            guard.step(QStringLiteral("the clerk's own account"));
            clearNotice();
            // Set before the click below, which opens the dialog and does not return until it is
            // closed.
            userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *own) {
                // One box for the right the clerk holds and one for a right he lacks; both must be
                // locked, and the two must look different.
                auto *held = userstest::formChild<QCheckBox>(own, QStringLiteral("m_pChkLogOP"));
                auto *missing = userstest::formChild<QCheckBox>(own, QStringLiteral("m_pChkFaceOP"));
                ownBoxesLocked = !held->isEnabled() && !missing->isEnabled();
                heldTick = indicatorColour(held);
                missingTick = indicatorColour(missing);
                userstest::saveShot(own->window(), QStringLiteral("account-own-rights.png"));
                // Closing the dialog from its title bar ends its modal loop without saving and
                // lets the click that opened it return.
                if (auto *frame = qobject_cast<Dialog_Base *>(own->window()))
                    userstest::click(frame->titleBar()->closeButton());
            });
            // Row 0 is the clerk, as his list holds no one else, and button 0 is modify.
            clickRowButton(accountPage->tableView(), 0, 0);
            {
                // Undoes the administrator's set-up: the channel leaves the recording model and
                // loses its tick. The model is changed under its own mutex, and the braces release
                // the lock before the client quits, so the shutdown cannot wait on it.
                LocalRecOperatModel *recording = LocalRecOperatModel::instance();
                QMutexLocker lock(&recording->mutex());
                recording->removeChannel(recordedChannel);
                recordedChannel->m_nRecordCheck = 0;
            }

            guard.step(QStringLiteral("quitting"));
            clearNotice();
            // Ends the session, which lets runSessionWith return and the checks after it run.
            quitThroughTitleBar(window);
        });
        // Blocks until the client has quit; the lambda given to whenReady runs during this call.
        // The function passed in registers the pages that the tiles and createPage ask for by
        // number. Pages 6 and 11 are used above without a registration here.
        QCOMPARE(runSessionWith([] {
                     kx_shell_page_register_13();
                     kx_shell_page_register_7();
                     kx_shell_page_register_3();
                     kx_shell_page_register_9();
                     kx_shell_page_register_10();
                     kx_shell_page_register_18();
                 }),
                 0);
        // Stands ahead of the result checks: if the bound was hit, the report with the last step
        // explains more than the flags that were left at their starting values.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(adminTiles, "the administrator does not see the device and e-map tiles");
        QVERIFY2(adminPagesOpen, "the administrator's pages did not open");
        QCOMPARE(currentUser, kClerk);
        // Compares the complete list in its order, so an extra tile fails the test just as a
        // lacking one does.
        QCOMPARE(clerkTiles, kLogOnlyTiles);
        for (const char *closed : {"Emap_Config", "Alarm_Config", "Device_Management", "Face_Config"})
            QVERIFY2(
                !pagesAfterSwitch.contains(QString::fromLatin1(closed)),
                qPrintable(QStringLiteral("still open after the switch: ") + QString::fromLatin1(closed)));
        // The opposite side of the loop above: the switch must close pages by right and not simply
        // close everything.
        QVERIFY2(pagesAfterSwitch.contains(QStringLiteral("Local_Log")),
                 "the log page he may have was closed");
        QVERIFY2(mapRefused, "the e-map page opened for a user without the e-map right");
        QVERIFY2(faceLibraryRefused, "the face library opened for a user without the face right");
        QVERIFY2(adminImageChange.isEmpty(),
                 qPrintable(QStringLiteral("administrator: ") + adminImageChange));
        QVERIFY2(devicePageRefused, "the device management page opened for a user without the device right");
        QVERIFY2(clerkImageSettings.isEmpty(), qPrintable(QStringLiteral("clerk: ") + clerkImageSettings));
        // One line for each failure, so a single run shows every case that went wrong.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY2(ownBoxesLocked, "the clerk may change the rights boxes of his own account");
        // A colour that was not assigned is invalid, so this also fails when the account dialog
        // did not open. After that, the held right must be drawn differently from the one he
        // lacks.
        QVERIFY2(heldTick.isValid() && heldTick != missingTick,
                 qPrintable(QStringLiteral("a held right draws as a missing one: %1").arg(heldTick.name())));
    }

    // The same user logging in at the next start, with no switch before: his home tiles, the alarm
    // panel's switches and the image settings' channel name refused where they change, and his own
    // account showing the right he holds ticked.
    void logOnlyUserAfterRestart()
    {
        // This test runs two sessions over the same stored data: the first, as the administrator,
        // makes sure that the device and the clerk exist, the second logs in as the clerk.
        QVERIFY(prepareProcess(m_paths, true));
        // The class's home may hold the administrator, the recorder and the clerk of the test before.
        if (std::unique_ptr<KXUser>(KXUserTable().adminUser()))
            loginAsAdmin();
        else
            answerWizardAndLogin();
        bool prepared = false;
        RunGuard firstGuard(kRunBoundMs);
        firstGuard.step(QStringLiteral("first start: a device and the clerk"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            const QString lobby = QStringLiteral("Lobby NVR");
            // Each part is made only if it is not there yet. After the test before, the device and
            // the clerk are found and nothing is added; run alone, both are added. The && also
            // keeps the order: without an online device the clerk is not stored, and prepared
            // stays false.
            prepared =
                (deviceNamed(lobby) || addDeviceFromHome(window, lobby, QStringLiteral("192.168.1.64"))) &&
                QTest::qWaitFor([&] { return deviceOnline(lobby); }, 30000) &&
                (std::unique_ptr<KXUser>(KXUserTable().userByName(kClerk)) || addLogOnlyUser());
            firstGuard.step(QStringLiteral("first start: quitting"));
            // Quits whether or not the preparation worked; the verdict waits in prepared until the
            // session is over, so a failure here does not leave the window open.
            quitThroughTitleBar(window);
        });
        // No extra page is registered, as this session needs just the home page and the device
        // page behind it.
        QCOMPARE(runSessionWith([] {}), 0);
        QVERIFY2(!firstGuard.fired(), qPrintable(firstGuard.report()));
        QVERIFY(prepared);

        QVERIFY(prepareProcess(m_paths, true));
        // Arranged before the session starts, because the login dialog comes up ahead of the main
        // window and thus ahead of the lambda given to whenReady.
        userstest::whenModal<Widget_UserLogin>(
            [](Widget_UserLogin *login) { loginWith(login, kClerk, kClerkPassword); });
        QString currentUser;
        QList<int> tiles;
        // Inside this session problems are collected here and not raised with QVERIFY, so the
        // lambda reaches its end and quits the client even after a failure.
        QStringList failures;
        QColor heldTick;
        QColor missingTick;
        RunGuard guard(kRunBoundMs * 2);
        guard.step(QStringLiteral("second start: the clerk"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // With no current user the name stays empty, and the comparison after the session
            // fails instead of a null pointer being read.
            if (const KXUser *user = Model_ServiceLocator::currentUser())
                currentUser = user->Name;
            tiles = shownTiles(window->homePage());
            const auto clearNotice = [] {
                if (Widget_Popup *popup = Model_MsgHelper::instance()->popup()) {
                    popup->setContent(QString(), 0);
                    popup->hide();
                }
            };
            const auto refusalShown = [] {
                Widget_Popup *popup = Model_MsgHelper::instance()->popup();
                return popup && popup->isVisible() &&
                       popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
                       popup->noticeKind() == NoticeKind::Error;
            };
            // The short form of the case loop above: read the state, clear the old notice, make
            // the change, let events run, then ask for the notice and compare. Dialogs and the
            // devices' journal are not watched here.
            const auto refused = [&](const QString &change, const std::function<void()> &make) {
                const QString before = storedState(m_paths.userDatabase);
                clearNotice();
                make();
                QCoreApplication::processEvents();
                if (!refusalShown())
                    failures << change + QStringLiteral(": no refusal notice shown as an error");
                if (storedState(m_paths.userDatabase) != before)
                    failures << change + QStringLiteral(": something stored changed");
            };

            guard.step(QStringLiteral("second start: the alarm panel's switches"));
            Widget_StatusBar *bar = window->statusBar();
            if (!bar->soundButton()->isVisible() || !bar->popupButton()->isVisible())
                failures << QStringLiteral("an alarm switch is not shown");
            refused(QStringLiteral("alarm sound switch"), [&] { userstest::click(bar->soundButton()); });
            refused(QStringLiteral("alarm pop-up video switch"),
                    [&] { userstest::click(bar->popupButton()); });
            // Looked at after both clicks: each refused click must have left its button in line
            // with the stored state.
            if (bar->soundButton()->isChecked() != bar->soundOn() ||
                bar->popupButton()->isChecked() != bar->popupOn())
                failures << QStringLiteral("an alarm switch shows a state that was not stored");

            guard.step(QStringLiteral("second start: the image settings' channel name"));
            DeviceIteminfo *lobby = deviceNamed(QStringLiteral("Lobby NVR"));
            kxTreeModel *tree = kxTreeModel::instance();
            // The null test comes first because the last condition reads lobby->ID. The wait is
            // needed again, as the device reconnects at each start and its channels may come in
            // late.
            if (!lobby ||
                !QTest::qWaitFor([&] { return deviceOnline(QStringLiteral("Lobby NVR")); }, 30000) ||
                tree->channelsOfDevice(quint64(lobby->ID)).isEmpty()) {
                failures << QStringLiteral("the recorder did not come back online with its channels");
            } else {
                // At his own start too his panes are empty and the pane menu's entry disabled; the
                // dialog he cannot open is made here, as a stale one would be held.
                if (const QString reach = functionroads::imageSettingsOutOfReach(window); !reach.isEmpty())
                    failures << QStringLiteral("the image settings of the pane's menu: ") + reach;
                kxChannelData *channel = tree->channelsOfDevice(quint64(lobby->ID)).first();
                // Kept because storedState covers the database alone; the name held in the tree is
                // compared separately after the refusal.
                const QString storedName = channel->name();
                PreviewVideoSetting imageSettings(kxtest::appContext());
                imageSettings.setChannel(LiveChannel::of(channel, lobby));
                imageSettings.show();
                // The button is disabled until the dialog is ready for the channel. A click on a
                // disabled button does nothing, so without this wait the case would fail for the
                // wrong reason.
                if (!QTest::qWaitFor([&] { return imageSettings.syncNameButton()->isEnabled(); }, 20000)) {
                    failures << QStringLiteral("the image settings' sync button stayed disabled");
                } else {
                    refused(QStringLiteral("image settings name to the channel list"), [&] {
                        imageSettings.nameEdit()->setText(QStringLiteral("Front door"));
                        imageSettings.syncNameButton()->click();
                    });
                    if (channel->name() != storedName)
                        failures << QStringLiteral("the channel was renamed to ") + channel->name();
                }
            }

            guard.step(QStringLiteral("second start: his own account"));
            clearNotice();
            // Opens the account page by its tile, as the clerk would, where the other test builds
            // the page by hand.
            clickHomeTile(window, 9);
            auto *accountPage = findIn<Widget_Account_Table>(window);
            // The page must be visible before the click, since the position of the row's button is
            // worked out from the laid-out view.
            if (!accountPage || !QTest::qWaitFor([&] { return accountPage->isVisible(); }, 10000)) {
                failures << QStringLiteral("the account page did not open");
            } else {
                userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *own) {
                    heldTick =
                        indicatorColour(userstest::formChild<QCheckBox>(own, QStringLiteral("m_pChkLogOP")));
                    missingTick =
                        indicatorColour(userstest::formChild<QCheckBox>(own, QStringLiteral("m_pChkFaceOP")));
                    if (auto *frame = qobject_cast<Dialog_Base *>(own->window()))
                        userstest::click(frame->titleBar()->closeButton());
                });
                clickRowButton(accountPage->tableView(), 0, 0);
            }
            guard.step(QStringLiteral("second start: quitting"));
            clearNotice();
            quitThroughTitleBar(window);
        });
        // Page 9 is the one page this session needs beyond the home page, for the clerk's account
        // list.
        QCOMPARE(runSessionWith([] { kx_shell_page_register_9(); }), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(currentUser, kClerk);
        // The tiles after a fresh login must equal those after a switch, since both tests compare
        // with the same list.
        QCOMPARE(tiles, kLogOnlyTiles);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY2(heldTick.isValid() && heldTick != missingTick,
                 qPrintable(QStringLiteral("a held right draws as a missing one: %1").arg(heldTick.name())));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code, and with it the test slots, would be undefined at link time.
KX_TEST(TstRightsRoad)
#include "tst_rights_road.moc"
