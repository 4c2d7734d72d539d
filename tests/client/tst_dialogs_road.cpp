/*
 * Walks the client's dialogs and collects every text that cannot be read as a fault, so one run
 * can report many faults and a test fails only at its end. The tests that start the client set up
 * their work first, as an answer to the login and in most of them a callback for the ready main
 * window, and kxstartup::runSession then runs it. Each opened dialog is met by a handler given to
 * whenModal before the click that opens it; the handler reads the dialog and closes it. The code
 * outside then waits until the handler has run and no modal widget is left. The install paths are
 * shared by the tests, so a later start may find the users, devices and login of an earlier one.
 */
#include "app_context_fixture.h"
#include "device_dialog_widgets.h"
#include "kx_test.h"
#include "client_run.h"
#include "disk_stand_in.h"
#include "readability_check.h"
#include "remote_parameter_widgets.h"
#include "road_pages.h"
#include "road_guard.h"
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "base/device_kind.h"
#include "device_table_widgets.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "liveview/page/kx_preview.h"
#include "liveview/page/usb_password_dialog.h"
#include "liveview/panes/fisheye_widget.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "localrecord/settings/local_record_pages.h"
#include "playback/pictures/kx_pic_playback_widget.h"
#include "playback/pictures/widget_playback_pictures.h"
#include "playback/viewers/playback_snapshot_viewers.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_controlbar.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "liveview/panes/video_control_bar.h"
#include "widgets/widget_video.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "remoteconfig/kx_remote_parameter_setting_live.h"
#include "remoteconfig/kx_remote_parameter_setting_pages.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "remoteconfig/remote_nav_button.h"
#include "shell/kx_homepage.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_view.h"
#include "users/kx_account_table_model.h"
#include "users/widget_account_add.h"
#include "users/widget_account_copy.h"
#include "users/widget_account_table.h"
#include "users/widget_change_pwd.h"
#include "users/widget_super_user_register.h"
#include "users/widget_user_login.h"
#include "webconfig/kx_web_page.h"
#include "webconfig/kx_web_view.h"
#include "world_control.h"
#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_calendar.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_widget_action.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/widget_confirm_box.h"

#include <QAbstractProxyModel>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QRadioButton>
#include <QPainter>
#include <QJsonDocument>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

// Dialogs a person opens from the pages of the client, started through the real start-up with a
// recorder of the simulated world added, each read on the skin as it shows: every text must stand out
// from what is behind it and fit. The accounts' dialogs are reached with the edition that offers
// copying rights.
class TstDialogsRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

    // A null result means the page did not open, and most callers test it before searching the
    // window for the page's widget. The ids used in this class are 0 for the live page, 1 for
    // remote playback, 6 for the devices and 9 for the accounts.
    static QWidget *openTile(MainWindow *window, int pageId) { return roadpages::openTile(window, pageId); }

    // The pause that comes before every reading. Where a picture or stream needs longer, the
    // caller settles for 1500 or 2500 first, and this second is added to it.
    static void settle() { roadpages::settle(1000); }

    // Reads a dialog once it shows and has settled, keeps its picture; close() ends it unless the
    // reading itself ended it.
    static void read(QWidget *body, const QString &name, QList<readability::Fault> &faults)
    {
        settle();
        // The body is only the inner part of a framed dialog. Going up to its window makes the
        // check and the picture cover the title bar and the frame's buttons as well.
        QWidget *dialog = body->window();
        faults << readability::check(dialog, name);
        // The name becomes part of the picture's file name, so Edit_User is kept as
        // dialog-Edit_User.png. Names therefore have to stay usable in a file name, and two
        // readings under one name ask for the same file.
        userstest::saveShot(dialog, QStringLiteral("dialog-%1.png").arg(name));
    }

    // Looks for an exact match in column 1 and returns the first row that has it, or -1 when the
    // name is not there. Since rows may move as users are added, callers look the row up again
    // instead of keeping it.
    static int rowOf(AccountCheckBoxTableView *view, const QString &name)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 1).data().toString() == name)
                return r;
        return -1;
    }

    // Adds an ordinary user through the Add User dialog as a person fills it in; the first one's
    // dialog is read filled in, before its OK.
    static bool addUser(Widget_Account_Table *accounts, const QString &name, bool readIt,
                        QList<readability::Fault> &faults)
    {
        // Set by the handler and needed in the result: a name that already stood in the table
        // would otherwise pass as added although no dialog ever came.
        bool shown = false;
        userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
            shown = true;
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), name);
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")),
                                QStringLiteral("Viewer-Pw1"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")),
                                QStringLiteral("Viewer-Pw1"));
            // The reading has to come before OK, because an accepted dialog closes and leaves
            // nothing to read.
            if (readIt)
                read(w, QStringLiteral("Add_User_filled_in"), faults);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
            // A refusal keeps the dialog open with its reason: it is closed so the road goes on.
            if (w->isVisible()) {
                // The dialog's own tip goes into the fault as its text, so the report tells why
                // the user was refused. The second value, which names a widget elsewhere, stays
                // empty because the fault concerns the whole dialog.
                faults << readability::Fault{
                    QStringLiteral("Add_User"), QString(),
                    userstest::formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text(),
                    QStringLiteral("the user was not added")};
                w->window()->close();
            }
        });
        userstest::click(accounts->addButton());
        // True only when the dialog came and the new name reached the table. After a refusal the
        // name never arrives, so the wait runs its full 20 seconds and the caller adds a fault of
        // its own to the one with the reason.
        return QTest::qWaitFor([&] { return shown && rowOf(accounts->tableView(), name) >= 0; }, 20000);
    }

    // Opens the accounts page, adds two users, then goes through the first one's edit dialog into
    // the copy dialog. The steps build on each other, so a missing page or user ends the walk
    // early with the faults found so far.
    static QList<readability::Fault> readAccountDialogs(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the accounts page"));
        auto *accounts = openTile(window, 9) ? roadtest::findIn<Widget_Account_Table>(window) : nullptr;
        if (!accounts) {
            faults << readability::Fault{QStringLiteral("Account_Management"), QString(), QString(),
                                         QStringLiteral("the page did not open")};
            return faults;
        }
        guard.step(QStringLiteral("adding two users"));
        const QString first = QStringLiteral("viewer1");
        // The second user is tried only if the first was added. Both are needed: one to edit, the
        // other to be offered as the target of the copy.
        if (!addUser(accounts, first, true, faults) ||
            !addUser(accounts, QStringLiteral("viewer2"), false, faults)) {
            faults << readability::Fault{QStringLiteral("Add_User"), QString(), QString(),
                                         QStringLiteral("the users are not in the table")};
            return faults;
        }
        guard.step(QStringLiteral("the first user's edit dialog and its copy of rights"));
        // The edit dialog of the first user, its Copy button, the users to copy to; both closed
        // without a change.
        bool edited = false;
        // Starts at -1 so that a copy dialog that never came differs from one that offers nobody.
        // With the administrator, viewer1 and viewer2 in the table and viewer1 being edited, the
        // expected count is 1; a 2 would mean that viewer1 or the administrator is offered too.
        int offered = -1;
        userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
            edited = true;
            read(w, QStringLiteral("Edit_User"), faults);
            auto *copy = userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnCopy"));
            // The button depends on the rights-copy edition flag, which dialogsAreReadable sets
            // before the session starts. A button that is missing, hidden or disabled is reported
            // here and not clicked, as no copy dialog could follow.
            if (!copy || !copy->isVisible() || !copy->isEnabled()) {
                faults << readability::Fault{QStringLiteral("Edit_User"), QString(), QString(),
                                             QStringLiteral("no Copy button")};
            } else {
                bool copied = false;
                // A second handler, registered while the edit dialog's handler is still running,
                // for the dialog that opens on top of it. The inner one is closed first and the
                // outer one after the wait below, so neither is left behind.
                userstest::whenModal<Widget_Account_Copy>([&](Widget_Account_Copy *c) {
                    copied = true;
                    // Counted while the dialog is open, since its table may not be used once it is
                    // closed.
                    offered = c->table()->rowCount();
                    read(c, QStringLiteral("Copy_Rights"), faults);
                    c->window()->close();
                });
                userstest::click(copy);
                if (!QTest::qWaitFor([&] { return copied; }, 20000))
                    faults << readability::Fault{QStringLiteral("Copy_Rights"), QString(), QString(),
                                                 QStringLiteral("the dialog did not open")};
            }
            w->window()->close();
        });
        AccountCheckBoxTableView *view = accounts->tableView();
        // The row exists, because addUser returned true for this name. The buttons of column 3 are
        // reached by position: the delegate tells where button 0 lies in the cell.
        const QRect cell = view->visualRect(view->model()->index(rowOf(view, first), 3));
        const QPoint at = kxAccountTableBtnDelegate::buttonRect(cell, 0).center();
        // Press and release go to the viewport, not to the view, because visualRect and so the
        // computed point are in the viewport's coordinates.
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Both halves are needed: without the first the wait would end at once, before the dialog
        // came, and without the second while it is still open. The same pair ends most of the
        // walks below.
        if (!QTest::qWaitFor([&] { return edited && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{QStringLiteral("Edit_User"), QString(), QString(),
                                         QStringLiteral("the dialog did not open or close")};
        // Only the other ordinary user is offered: not the edited user, not the administrator.
        if (offered != 1)
            faults << readability::Fault{QStringLiteral("Copy_Rights"), QString(), QString::number(offered),
                                         QStringLiteral("the users offered are not the other user")};
        return faults;
    }

    // The parameter dialog's pages as a person goes through them with the buttons on the left: Live
    // once the camera's name and picture came, Network, General, and System with its Maintenance and
    // Information pages; each read once it is filled, its picture kept.
    static void readParameterPages(kxRemoteParameterSetting *dialog, QList<readability::Fault> &faults)
    {
        auto *live = remoteparam::page<kxRemoteParameterSettingLive>(dialog);
        auto *name = remoteparam::field<QLineEdit>(live, "m_pLineName");
        // The null tests stand first so the wait never touches a missing page or field. A failure
        // is recorded but does not end the walk; the Live page is still read as it stands and the
        // other pages follow.
        if (!live || !name ||
            !QTest::qWaitFor([live, name] { return !name->text().isEmpty() && live->session() != 0; }, 20000))
            faults << readability::Fault{QStringLiteral("Remote_Parameters_Live"), QString(), QString(),
                                         QStringLiteral("the camera's name or picture did not come")};
        // Time for the picture to be drawn after the session began. Together with the pause in
        // read() it makes two and a half seconds.
        roadpages::settle(1500);
        read(dialog, QStringLiteral("Remote_Parameters_Live"), faults);
        // One page of the walk: the button that leads to it, the name it is reported under, and a
        // function whose text is empty until the page is filled.
        struct Step {
            RemoteNavButton *button;
            QString name;
            std::function<QString()> shown;
        };
        auto *address = remoteparam::field<QLineEdit>(dialog, "m_pLineIPAddress");
        auto *zone = remoteparam::field<QComboBox>(dialog, "m_pComTimeZone");
        auto *maintenance = remoteparam::page<kxRemoteParameterSettingMaintain>(dialog);
        auto *mac = remoteparam::field<QLineEdit>(dialog, "m_pLineMACAddress");
        // The functions in the steps below use these pointers without testing them, so all four
        // have to be present before the list is built.
        if (!address || !zone || !maintenance || !mac) {
            faults << readability::Fault{QStringLiteral("Remote_Parameters"), QString(), QString(),
                                         QStringLiteral("the dialog's pages were not found")};
            return;
        }
        // Network, General and Information wait for a value that the camera delivers. Maintenance
        // has no such value, so the label of its restore button is used and the wait ends as soon
        // as that button has a text. The functions hold plain pointers into the dialog and are
        // valid only while it is open.
        const QList<Step> steps{
            {remoteparam::nav(dialog, "m_pBtnNetWork"), QStringLiteral("Remote_Parameters_Network"),
             [address] { return address->text(); }},
            {remoteparam::nav(dialog, "m_pBtnGeneral"), QStringLiteral("Remote_Parameters_General"),
             [zone] { return zone->currentText(); }},
            {remoteparam::nav(dialog, "m_pBtnReboot"), QStringLiteral("Remote_Parameters_Maintenance"),
             [maintenance] { return remoteparam::button(maintenance, Text::RestoreDefaults)->text(); }},
            {remoteparam::nav(dialog, "m_pBtnInfo"), QStringLiteral("Remote_Parameters_Information"),
             [mac] { return mac->text(); }},
        };
        // A page that stays empty for 15 seconds adds a fault and is read all the same, so one
        // silent page does not hide the state of the next ones.
        for (const Step &step : steps) {
            userstest::click(step.button);
            if (!QTest::qWaitFor([&step] { return !step.shown().isEmpty(); }, 15000))
                faults << readability::Fault{step.name, QString(), QString(),
                                             QStringLiteral("the page shows none of the camera's values")};
            read(dialog, step.name, faults);
        }
    }

    // An ONVIF camera has no configuration web page of its own: its parameter dialog is the client's,
    // opened with the gear of the camera's row; its pages are read, then its maintenance page asks
    // for the camera's password before restoring the defaults. The prompt is read with a wrong
    // password refused in it; nothing is restored.
    static QList<readability::Fault> readCameraPasswordPrompt(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        // The same name is typed into the add dialog, looked for in the table and asked about when
        // waiting for the device to be online, so these three uses have to agree.
        const QString camera = QStringLiteral("Street camera");
        guard.step(QStringLiteral("adding the ONVIF camera"));
        auto *devices = openTile(window, 6) ? roadtest::findIn<widget_device_table>(window) : nullptr;
        if (!devices) {
            faults << readability::Fault{QStringLiteral("Device_Management"), QString(), QString(),
                                         QStringLiteral("the page did not open")};
            return faults;
        }
        userstest::whenModal<Widget_Device_Add>([&camera](Widget_Device_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), camera);
            KXXPComboBox *protocol = devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType");
            // The protocol is chosen by the value stored with the entry, not by its text or place,
            // so neither the client's language nor the order of the list matters.
            protocol->setCurrentIndex(protocol->findData(int(DeviceKind::Onvif)));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"),
                                QStringLiteral("192.168.1.90"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("80"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"),
                                QStringLiteral("admin"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"),
                                QStringLiteral("admin"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        userstest::click(devicetable::addButton(devices));
        QTableView *table = devicetable::tableView(devices);
        // Filled in by the wait itself, which goes on until the camera is both listed and online.
        // The wait's result is dropped on purpose: a camera that is listed but still offline after
        // 60 seconds goes on with its row, and only a camera that is not in the table ends the
        // walk.
        int row = -1;
        (void)QTest::qWaitFor(
            [&] {
                row = devicetable::rowShowing(table, camera);
                return row >= 0 && roadtest::deviceOnline(camera);
            },
            60000);
        if (row < 0) {
            faults << readability::Fault{QStringLiteral("Device_Add"), QString(), camera,
                                         QStringLiteral("the camera was not added")};
            return faults;
        }
        guard.step(QStringLiteral("the camera's parameter dialog"));
        bool prompted = false;
        bool refused = false;
        // Runs in a fixed order: the pages are read first, then the maintenance page is opened and
        // its prompt provoked. Only what happens to the prompt is kept in the two flags, which are
        // judged after everything has closed.
        userstest::whenModal<kxRemoteParameterSetting>([&](kxRemoteParameterSetting *dialog) {
            guard.step(QStringLiteral("the camera's parameter pages"));
            readParameterPages(dialog, faults);
            guard.step(QStringLiteral("the camera's password prompt"));
            // The page walk ended on the Information page, so the maintenance page has to be
            // chosen again before its restore button can be clicked.
            userstest::click(remoteparam::nav(dialog, "m_pBtnReboot"));
            userstest::click(remoteparam::nav(dialog, "m_pBtnMaintain"));
            // Registered before the restore button is clicked, so the handler is already waiting
            // when the prompt comes up.
            userstest::whenModal<kxVerifyPassWord>([&](kxVerifyPassWord *prompt) {
                prompted = true;
                userstest::typeInto(remoteparam::field<QLineEdit>(prompt, "m_pLinePassword"),
                                    QStringLiteral("guess"));
                userstest::click(remoteparam::button(prompt, Text::OK_754));
                // Compared with the client's own text for a wrong password, so any other notice
                // counts as not refused. It is taken before the reading, while the answer to the
                // click just made is on show.
                refused = remoteparam::field<QLabel>(prompt, "m_pLabNotice")->text() ==
                          textById(Text::ThePasswordIsIncorrect);
                read(prompt, QStringLiteral("Verify_Camera_Password_refused"), faults);
                // Escape leaves the prompt without a right password having been given, which is
                // what keeps the defaults from being restored.
                QTest::keyClick(prompt->window(), Qt::Key_Escape);
            });
            userstest::click(remoteparam::button(remoteparam::page<kxRemoteParameterSettingMaintain>(dialog),
                                                 Text::RestoreDefaults));
            // Ends the parameter dialog after the prompt is done. If it stayed open, the wait
            // after the row's click would still find an active modal widget and run out.
            QTest::keyClick(dialog->window(), Qt::Key_Escape);
        });
        // Button 1 of a device row is the gear. What it opens depends on the device: the client's
        // own parameter dialog for this camera, the web page window for the recorder in
        // readWebConfigurationFrame.
        devicetable::clickRowButton(table, row, 1);
        // The two faults exclude each other. If the prompt never came, only that is told, because
        // the refusal could not have been seen either.
        if (!QTest::qWaitFor([&] { return prompted && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{
                QStringLiteral("Verify_Camera_Password"), QString(), QString(),
                QStringLiteral("the prompt did not show or the dialog did not close")};
        else if (!refused)
            faults << readability::Fault{QStringLiteral("Verify_Camera_Password"), QString(), QString(),
                                         QStringLiteral("a wrong password was not refused in sight")};
        return faults;
    }

    // Whether the web engine's view in `page` shows nothing yet: white all over (or no view).
    static bool webViewBlank(QWidget *page)
    {
        // The view is found by a part of its class name, because the class is internal to the web
        // engine and cannot be named as a type here. Hidden views and ones under 20 pixels in
        // either direction are passed over.
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!QByteArray(w->metaObject()->className()).contains("RenderWidgetHostViewQtDelegate") ||
                !w->isVisible() || w->width() < 20 || w->height() < 20)
                continue;
            // The whole window is grabbed and the view's part of it examined, so the view's corner
            // has to be mapped into window coordinates first.
            const QImage shot = page->window()->grab().toImage();
            // Every eighth pixel in both directions is looked at, and the first one that is not
            // pure white settles the matter. A view of 800 by 600 gives at most 100 times 75, or
            // 7500, looks, which is cheap enough to repeat while waiting.
            const QRect area(w->mapTo(page->window(), QPoint()), w->size());
            for (int y = area.top(); y < area.bottom(); y += 8)
                for (int x = area.left(); x < area.right(); x += 8)
                    if (shot.pixelColor(x, y) != QColor(Qt::white))
                        return false;
            // The first view that fits decides; further ones are not looked at.
            return true;
        }
        // Without a view the answer is also blank, so a caller that waits for the page goes on
        // waiting until the web engine has made one.
        return true;
    }

    // The recorder's web configuration, opened with the gear of its row on the device page: the
    // window around the page (its title bar and buttons) is read once the page logged in.
    static QList<readability::Fault> readWebConfigurationFrame(MainWindow *window, const QString &device,
                                                               roadtest::RunGuard &guard)
    {
        // Gathers the faults of the web page window. The login's outcome is only noted while the
        // window is open and reported once it has closed, so that a page that failed to log in is
        // still read and its window still closed.
        QList<readability::Fault> faults;
        const QString name = QStringLiteral("Web_Configuration");
        guard.step(QStringLiteral("the recorder's web configuration window"));
        auto *devices = openTile(window, 6) ? roadtest::findIn<widget_device_table>(window) : nullptr;
        QTableView *table = devices ? devicetable::tableView(devices) : nullptr;
        const int row = devicetable::rowShowing(table, device);
        if (row < 0) {
            faults << readability::Fault{name, QString(), device,
                                         QStringLiteral("the recorder is not listed")};
            return faults;
        }
        bool shown = false;
        bool loggedIn = false;
        userstest::whenModal<kxWebPage>(
            [&](kxWebPage *page) {
                shown = true;
                // Loaded is not enough: the page also has to report that it is logged in. Both
                // must hold at the same moment within 90 seconds.
                loggedIn =
                    QTest::qWaitFor([page] { return page->isPageLoaded() && page->isWebLoggedIn(); }, 90000);
                // The web engine shows the page some time after it loaded, long after on a busy
                // machine: until then its view is a blank white. Read once the page shows (a page
                // that stays white is still read, and told).
                (void)QTest::qWaitFor([page] { return !webViewBlank(page); }, 60000);
                roadpages::settle(1500);
                read(page, name, faults);
                QTest::keyClick(page->window(), Qt::Key_Escape);
            },
            120000);
        devicetable::clickRowButton(table, row, 1);
        // As with the camera's prompt, a window that did not come or did not close is told first,
        // and the missing login only when the window behaved.
        if (!QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 150000))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the window did not open or did not close")};
        else if (!loggedIn)
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the page did not log in to the recorder")};
        return faults;
    }

    // The start of a session in this class's home: the first-run wizard comes only on the home's first
    // start, a later start shows the login at once. Whichever comes is answered as the administrator
    // (waiting for the wizard alone left a later start's login unanswered).
    static void answerWizardOrLogin()
    {
        // The timer belongs to the application, not to this function, because it has to go on
        // firing after the function has returned and the session has started. It removes itself
        // once it has done its work.
        auto *timer = new QTimer(qApp);
        // Shared with the timer's function, which outlives this call; a clock on the stack would
        // be gone by the first tick.
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(timer, &QTimer::timeout, [timer, clock] {
            // Polls for whichever dialog is active. While neither has come and less than 60
            // seconds have passed, the tick does nothing and the next one looks again. If the time
            // runs out with neither in sight, polling ends and nothing is answered.
            QWidget *modal = QApplication::activeModalWidget();
            const bool wizard = modal && modal->findChild<Widget_SuperUser_register *>();
            auto *login = modal ? modal->findChild<Widget_UserLogin *>() : nullptr;
            if (!wizard && !login && !clock->hasExpired(60000))
                return;
            // Stopped before the answer is given. Answering handles events, and a timer still
            // running could fire in the middle of it and answer the same dialog a second time.
            timer->stop();
            timer->deleteLater();
            // The wizard is tested first, as its helper also takes care of the login that follows
            // it. The other branch fills in a login that came alone.
            if (wizard)
                roadtest::answerWizardAndLogin();
            else if (login)
                roadtest::loginWith(login, QStringLiteral("admin"), roadtest::kAdminPassword);
        });
        timer->start(20);
    }

    // Adds a recorder from the home page unless an earlier start of this home added it already.
    static void ensureDevice(MainWindow *window, const QString &name, const QString &address)
    {
        // Only the name is compared. A device of this name with another address would be kept as
        // it is.
        if (!roadtest::deviceNamed(name))
            roadtest::addDeviceFromHome(window, name, address);
    }

    // The first channel of a device in the shared tree, once its login reported it.
    static kxChannelData *firstChannelOf(const QString &deviceName)
    {
        // Waits up to 30 seconds for channels, but only if the device and the tree exist;
        // otherwise it returns null at once.
        DeviceIteminfo *device = roadtest::deviceNamed(deviceName);
        kxTreeModel *tree = kxTreeModel::instance();
        QList<kxChannelData *> channels;
        if (device && tree)
            (void)QTest::qWaitFor(
                [&] {
                    // Emptied before each try, so the list never mixes the findings of two tries.
                    channels.clear();
                    tree->findDeviceChannels(quint64(device->ID), channels, 0);
                    return !channels.isEmpty();
                },
                30000);
        // value(0) gives a null pointer for an empty list, where at(0) or first() would not be
        // allowed. Callers test for it.
        return channels.value(0);
    }

    // Ticks or unticks a channel of the remote playback tree with a click on its box.
    static bool toggleTick(KxTreeView *tree, kxChannelData *channel)
    {
        // A row inside a folded branch has no rectangle to click on, so every branch is opened
        // first.
        tree->expandAll();
        // The view shows the shared tree through a proxy, so an index of the shared model has to
        // be mapped before the view can use it. Without a proxy the index stays invalid and the
        // function returns false.
        auto *proxy = qobject_cast<QAbstractProxyModel *>(tree->model());
        const QModelIndex row =
            proxy ? proxy->mapFromSource(kxTreeModel::instance()->indexOf(channel)) : QModelIndex();
        if (!row.isValid())
            return false;
        // The row has to lie inside the visible part of the view; otherwise its rectangle would be
        // outside the viewport and the clicks would go astray.
        tree->scrollTo(row);
        const QRect r = tree->visualRect(row);
        // Clicks move right in steps of 3 pixels until the channel's mark changes. For a row
        // starting at 20 they fall on 22, 25 and so on up to 67, at most 16 clicks. The mark is
        // compared before each one, because another click after a hit could turn the tick back.
        const quint16 before = channel->m_nPlaybackCheck;
        // The box sits at the row's left end.
        for (int x = r.left() + 2; x < r.left() + 48 && channel->m_nPlaybackCheck == before; x += 3)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
        // True means the tick changed, not that it is set. A caller that wants it set has to look
        // at the mark first.
        return channel->m_nPlaybackCheck != before;
    }

    // A link of a device's web page that leads out of the program: the question before the system's
    // web browser opens it says so and shows the address; it is read as it shows. Its Open button
    // hands the address on, Cancel keeps it in. The opener is replaced so that no browser starts; the
    // question is the client's own.
    static QList<readability::Fault> readLinkQuestion(roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the question before a link opens in the web browser"));
        // Collects what would have gone to the browser. It is declared before the opener whose
        // function refers to it, so it is still there for as long as the opener exists.
        QList<QUrl> opened;
        WebLinkOpener opener;
        // Returning true tells the opener that the browser took the address.
        opener.setBrowser([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const QUrl address(
            QStringLiteral("http://192.168.1.64/doc/help/network-settings.html?topic=ddns&lang=en"));
        // The list is not emptied between the two rounds. Open puts one address in and Cancel must
        // add none, so the expected size is 1 after both: 0 after the first round would mean
        // nothing was handed on, 2 after the second that Cancel let it through.
        for (const bool open : {true, false}) {
            const QString name = open ? QStringLiteral("Open_Link") : QStringLiteral("Open_Link cancelled");
            bool asked = false;
            userstest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
                asked = true;
                QString said = box->messageLabel()->text();
                // The shown message may hold zero-width spaces, which allow a long address to
                // wrap. They are taken out so the text can be compared with the plain one.
                said.remove(QChar(0x200B));
                auto *frame = qobject_cast<Dialog_Base *>(box->window());
                // The message with the address in it, the title of the frame and the label of the
                // button must all match the client's texts. The frame is tested for null before
                // its title is asked for.
                if (said != textById(Text::ThisLinkOpensInYourSystems).arg(address.toDisplayString()) ||
                    !frame || frame->titleBar()->title() != textById(Text::OpenLink) ||
                    box->yesButton()->text() != textById(Text::OpenInBrowser))
                    faults << readability::Fault{
                        name, readability::describe(box), said,
                        QStringLiteral("the question does not say what the link does")};
                // Both rounds show the same question, so it is read only in the first.
                if (open)
                    read(box, name, faults);
                userstest::click(open ? box->yesButton() : box->cancelButton());
            });
            // The flag is looked at right after this call without a wait, which relies on the call
            // returning only once the question has been answered.
            const bool handed = opener.openExternally(address);
            if (!asked)
                faults << readability::Fault{name, QString(), QString(), QStringLiteral("no question came")};
            else if (handed != open || opened.size() != 1 || opened.value(0) != address)
                faults << readability::Fault{name, QString(), address.toString(),
                                             open ? QStringLiteral("Open did not hand the address on")
                                                  : QStringLiteral("Cancel still opened the address")};
        }
        return faults;
    }

    // The local recording tile while no record disk is current: the record path chooser comes first
    // and lists the machine's disks; closed without a choice, it leaves the page unopened.
    static QList<readability::Fault> readRecordPath(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the record path chooser"));
        const QString name = QStringLiteral("Select_Record_Path");
        // The tile belongs to the home page, so that page is brought up first and waited for
        // before the click.
        userstest::click(window->titleBar()->tabAt(0));
        HomeToolButton *tile = window->homePage()->tile(10);
        if (!tile ||
            !QTest::qWaitFor([window] { return window->currentPage() == window->homePage(); }, 10000)) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("no local recording tile")};
            return faults;
        }
        bool shown = false;
        int disks = 0;
        userstest::whenModal<kxLocalSetRecPath>([&](kxLocalSetRecPath *paths) {
            shown = true;
            disks = paths->diskTable()->model()->rowCount();
            read(paths, name, faults);
            paths->window()->close();
        });
        userstest::click(tile);
        if (!QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the chooser did not come or did not close")};
        else if (disks < 2)
            faults << readability::Fault{name, QString(), QString::number(disks),
                                         QStringLiteral("the chooser does not list the disks")};
        // Checked apart from the faults above: even a chooser that was shown and listed the disks
        // fails if the recording page became current after it was closed without a choice.
        if (window->currentPage() && window->currentPage()->objectName() == QLatin1String("Local_Record"))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("closing the chooser still opened the page")};
        return faults;
    }

    // The fisheye camera played on the live page; the pane's menu opens its fisheye window, read once
    // its stream runs and closed as a person closes it.
    static QList<readability::Fault> readLiveFisheye(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("the live fisheye window"));
        const QString name = QStringLiteral("Live_Fisheye");
        (void)openTile(window, 0);
        // The live page is taken from this helper, so the result of opening the tile is not
        // needed.
        KXPreview *live = roadtest::showLivePage(window);
        if (!live || !roadtest::openFirstChannel(live, QStringLiteral("Hall fisheye"))) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the fisheye camera did not open on the live page")};
            return faults;
        }
        KXVideoScreen *grid = live->grid();
        // The camera's channel has just been opened on this grid, and the selected frame is taken
        // as the one it plays in.
        PreviewVideoFrame *frame = grid->selectedFrame();
        (void)QTest::qWaitFor([frame] { return frame->pane()->isFirstFrameShown(); }, 30000);
        // A right click on the pane prepares the grid's menu.
        QAction *entry = roadtest::gridMenuEntry(grid, frame, Text::Fisheye);
        // All three are needed. Triggering a disabled action does nothing, and the wait for the
        // window would then run out with a less helpful fault.
        if (!entry || !entry->isVisible() || !entry->isEnabled()) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the pane's menu offers no fisheye window")};
            return faults;
        }
        bool shown = false;
        bool streaming = false;
        userstest::whenModal<FisheyeWidget>([&](FisheyeWidget *fisheye) {
            shown = true;
            // A stream id other than 0 shows that the window's own stream has begun. If it has not
            // within 20 seconds, the window is still read and closed, and the lack of a stream is
            // told afterwards.
            streaming = QTest::qWaitFor([fisheye] { return fisheye->streamId() != 0; }, 20000);
            roadpages::settle(2500);
            read(fisheye, name, faults);
            if (auto *dialog = qobject_cast<Dialog_Base *>(fisheye->window()))
                dialog->reject();
        });
        entry->trigger();
        if (!QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the window did not open or close")};
        else if (!streaming)
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("the window shows no stream")};
        // Ends the live playing before the next walk, which uses remote playback.
        grid->stopAllPreview();
        return faults;
    }

    // Remote playback: an area of the recorder's played channel captured with the pane's bar (the
    // snapshot viewer, closed without saving), then the AI recorder's pictures of the day, one opened
    // with a double click (the picture viewer).
    static QList<readability::Fault> readPlaybackViewers(MainWindow *window, roadtest::RunGuard &guard)
    {
        // Two walks on one page: first video of the lobby recorder with an area captured, then
        // pictures of the reception recorder. What the first leaves behind, its capture mode, its
        // playing panes and its ticked channel, is undone before the second begins.
        QList<readability::Fault> faults;
        guard.step(QStringLiteral("remote playback's area capture"));
        auto *page = openTile(window, 1) ? roadtest::findIn<Widget_Playback>(window) : nullptr;
        kxChannelData *lobby = firstChannelOf(QStringLiteral("Lobby NVR"));
        kxChannelData *reception = firstChannelOf(QStringLiteral("Reception AI NVR"));
        if (!page || !lobby || !reception) {
            faults << readability::Fault{QStringLiteral("Remote_PlayBack"), QString(), QString(),
                                         QStringLiteral("no playback page or channels")};
            return faults;
        }
        // The calendar has 42 cells, six weeks of seven days. Today is found by the date a cell
        // carries, since its place changes from month to month.
        KxCalendarButton *today = nullptr;
        for (int i = 0; i < 42 && !today; ++i)
            if (KxCalendarButton *cell = page->calendar()->cell(i);
                cell && cell->date == QDate::currentDate())
                today = cell;
        // The channel is clicked only when it is not ticked yet, because toggleTick would take an
        // existing tick away.
        if ((lobby->m_nPlaybackCheck == 0 && !toggleTick(page->channelTree(), lobby)) || !today) {
            faults << readability::Fault{QStringLiteral("Playback_Capture"), QString(), QString(),
                                         QStringLiteral("no channel ticked or no day to search")};
            return faults;
        }
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        (void)QTest::qWaitFor([page] { return !page->waitingDialog(); }, 30000);
        Widget_Playback_Video *pane = page->panes().value(0);
        // The chosen pane plays the day with the page's play button.
        QTest::mouseClick(pane, Qt::LeftButton, {}, pane->rect().center());
        // The pane may begin to play by itself. Only when it has not within 5 seconds is the play
        // button used, as a click on it while playing might do something else.
        if (!QTest::qWaitFor([pane] { return pane->isPlaying(); }, 5000))
            if (auto *play = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnPlay")))
                userstest::click(play);
        // A playing pane without a session is not accepted: there has to be a stream behind the
        // picture that is captured next.
        if (!QTest::qWaitFor([pane] { return pane->isPlaying() && pane->session(); }, 30000)) {
            faults << readability::Fault{QStringLiteral("Playback_Capture"), QString(), QString(),
                                         QStringLiteral("the recorder's channel does not play")};
            return faults;
        }
        roadpages::settle(1500);
        // The pane's bar shows under the mouse.
        QCursor::setPos(pane->mapToGlobal(pane->rect().center()));
        // The mouse pointer is moved and the pane is also sent an enter event directly, so the bar
        // does not depend on the window system reporting the move.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(pane, &enter);
        Widget_Playback_Controlbar *bar = page->paneControlBar();
        if (!QTest::qWaitFor([bar] { return bar->hoverBar()->isVisible(); }, 5000)) {
            faults << readability::Fault{QStringLiteral("Playback_Capture"), QString(), QString(),
                                         QStringLiteral("the pane's bar did not show under the mouse")};
            return faults;
        }
        userstest::click(bar->areaCaptureButton());
        bool captured = false;
        // A band dragged over the picture.
        QWidget *video = pane->videoSurface();
        // The band runs from a quarter to three quarters of the picture in both directions. On a
        // surface of 640 by 360 that is from 160,90 to 480,270, well inside the edges.
        const QPoint from(video->width() / 4, video->height() / 4);
        const QPoint to(video->width() * 3 / 4, video->height() * 3 / 4);
        // The same band in screen coordinates. It is used only to explain a faulty picture, not
        // for the drag. As QRect counts both corners, the example above is reported as 321 by 181.
        const QRect onScreen(video->mapToGlobal(from), video->mapToGlobal(to));
        userstest::whenModal<KxPlayBackScreenShotPic>([&](KxPlayBackScreenShotPic *viewer) {
            captured = true;
            // The list may already hold faults from earlier steps. Remembering its size lets the
            // loop below look only at those this reading added.
            const int known = faults.size();
            read(viewer, QStringLiteral("Playback_Capture"), faults);
            // A captured picture that is not the pane's: what lay on the screen over the band as the
            // viewer came, and the screen itself beside the test's build.
            bool pictureFault = false;
            for (int i = known; i < faults.size(); ++i)
                pictureFault = pictureFault || faults.at(i).widget.contains(QStringLiteral("m_pshotimage"));
            // Gathers evidence only when the fault lies in the captured picture itself: the
            // program's own windows that overlap the band, a picture of the whole screen and the
            // pane's state. It adds one more fault to a list that already has at least one, so it
            // cannot make a good run fail.
            if (pictureFault) {
                QStringList windows;
                // Lists the windows of this process only. A window of another program over the
                // band can be seen in the saved screen picture, not in this list.
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->frameGeometry().intersects(onScreen))
                        windows << QStringLiteral("%1 %2,%3 %4x%5")
                                       .arg(QString::fromLatin1(top->metaObject()->className()))
                                       .arg(top->x())
                                       .arg(top->y())
                                       .arg(top->width())
                                       .arg(top->height());
                // Goes to the directory named by the environment variable, or to the temporary
                // directory when the variable is not set.
                const QString shot = qEnvironmentVariable("KX_BUILD_DIR", QDir::tempPath()) +
                                     QStringLiteral("/playback-capture-fault.png");
                if (QScreen *screen = video->screen())
                    screen->grabWindow(0).save(shot, "PNG");
                faults << readability::Fault{
                    QStringLiteral("Playback_Capture"), QString(), QString(),
                    QStringLiteral("band %1,%2 %3x%4; pane playing %5, rendering %6; windows over it: %7; "
                                   "screen in %8")
                        .arg(onScreen.x())
                        .arg(onScreen.y())
                        .arg(onScreen.width())
                        .arg(onScreen.height())
                        .arg(pane->isPlaying())
                        .arg(pane->videoSurface()->rendering)
                        .arg(windows.join(QStringLiteral(", ")), shot)};
            }
            viewer->window()->close();
        });
        // Each event carries the position in the widget and on the screen. The move names no
        // button of its own but reports the left one as held; the release names the left one and
        // reports none as held, as a real drag does.
        QMouseEvent press(QEvent::MouseButtonPress, from, video->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, video->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, video->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // The drag is sent only if the button really switched the capture mode on. Otherwise it
        // would reach the picture as ordinary mouse input; the missing viewer is then reported by
        // the wait below.
        if (pane->isAreaCaptureMode()) {
            QCoreApplication::sendEvent(video, &press);
            QCoreApplication::sendEvent(video, &move);
            QCoreApplication::sendEvent(video, &release);
        }
        if (!QTest::qWaitFor([&] { return captured && !QApplication::activeModalWidget(); }, 20000))
            faults << readability::Fault{QStringLiteral("Playback_Capture"), QString(), QString(),
                                         QStringLiteral("no viewer came for the captured area")};
        // The call switches the mode over, so it is made only when the mode is still on; made
        // blindly it could turn it on again.
        if (pane->isAreaCaptureMode())
            pane->toggleAreaCapture();
        if (auto *stopAll = page->findChild<QAbstractButton *>(QStringLiteral("m_pBtnStopAll")))
            userstest::click(stopAll);

        guard.step(QStringLiteral("remote playback's picture viewer"));
        // The lobby channel is ticked at this point, so the next toggle unticks it, and the search
        // that follows covers the reception recorder alone.
        const QString name = QStringLiteral("Playback_Picture");
        (void)toggleTick(page->channelTree(), lobby);
        QRadioButton *mode = page->pictureModeButton();
        // The tick is made first and the visibility tested after it, because the ticked channel
        // has to be in place when the picture mode button is looked at.
        if (!toggleTick(page->channelTree(), reception) || !mode->isVisible()) {
            faults << readability::Fault{name, QString(), QString(),
                                         QStringLiteral("no AI recorder channel ticked or no picture mode")};
            return faults;
        }
        // Clicked close to the left end, where the round mark is. A radio button reacts only over
        // its mark and text, so the middle of a wide one may not respond.
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(5, mode->height() / 2));
        Widget_Playback_Pictures *pictures = page->picturesPage();
        userstest::click(page->searchButton());
        if (!QTest::qWaitFor(
                [pictures] {
                    // Both conditions count: not searching is also true before the search has
                    // begun, and pictures alone could be seen while it is still running.
                    return !pictures->isSearching() && !pictures->grid()->imageWidgets().isEmpty();
                },
                30000)) {
            faults << readability::Fault{name, QString(), QString(), QStringLiteral("no pictures found")};
        } else {
            roadpages::settle(1000);
            bool viewed = false;
            userstest::whenModal<kxOpenPlayBackPic>([&](kxOpenPlayBackPic *viewer) {
                viewed = true;
                // A viewer that came up empty could still pass as readable, so the presence of a
                // picture is tested apart from the reading.
                if (viewer->imageLabel()->pixmap(Qt::ReturnByValue).isNull())
                    faults << readability::Fault{name, QString(), QString(),
                                                 QStringLiteral("the viewer shows no picture")};
                read(viewer, name, faults);
                viewer->window()->close();
            });
            KXPlayBackImageWidget *card = pictures->grid()->imageWidgets().first();
            roadtest::doubleClick(card, card->rect().center());
            if (!QTest::qWaitFor([&] { return viewed && !QApplication::activeModalWidget(); }, 20000))
                faults << readability::Fault{name, QString(), QString(),
                                             QStringLiteral("a double click on a picture opened no viewer")};
        }
        // Puts the page back into video mode whether or not pictures were found.
        QTest::mouseClick(page->videoModeButton(), Qt::LeftButton, {}, QPoint(5, 5));
        return faults;
    }

private slots:
    void initTestCase()
    {
        // Filled by the helper and printed when the set-up fails; in that case Qt Test runs none
        // of the tests.
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
        // Done once here, ahead of every test, so the choice is in place before any web page is
        // made.
        kxtest::useSoftwareWebEngine();
    }
    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void dialogsAreReadable()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // The edition that offers copying one user's rights to others.
        Model_AppConfig::instance().setEditionFlag(EditionFlag::RightsCopy, true);
        // Only sets up the answers. The wizard and login it is meant for come up later, once
        // runSession is under way.
        roadtest::answerWizardAndLogin();
        QList<readability::Fault> faults;
        // The limit is in milliseconds, seven minutes for all three walks. The step names given
        // along the way let its report say where a run got stuck.
        roadtest::RunGuard guard(420000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        // Runs inside the session, while runSession below has not returned yet. It may refer to
        // the faults and the guard because both live in the test function until after the session.
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            roadtest::addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64"));
            (void)QTest::qWaitFor([] { return roadtest::deviceOnline("Lobby NVR"); }, 60000);
            faults << readAccountDialogs(window, guard);
            faults << readWebConfigurationFrame(window, QStringLiteral("Lobby NVR"), guard);
            faults << readCameraPasswordPrompt(window, guard);
            guard.step(QStringLiteral("quitting"));
            // Quitting is what lets runSession return, so it has to come last in the callback,
            // after all the walks.
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        // Put back before the first check, because a failing QVERIFY2 or QCOMPARE leaves the
        // function at once and the flag would stay on for the tests that follow.
        Model_AppConfig::instance().setEditionFlag(EditionFlag::RightsCopy, false);
        // Looked at first: in a run cut off by the guard the exit code and the faults say little,
        // and the guard's report names the step.
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        const QStringList lines = readability::faultLines(faults);
        QVERIFY2(lines.isEmpty(), qPrintable(readability::faultReport(lines)));
    }

    // The live tree's USB switch asks for the device's password, but no edition of the client shows
    // the switch: the prompt is read here as the live page frames it, on the client's skin.
    void usbPasswordPromptIsReadable()
    {
        // No session is started in this test, so the skin has to be put on by hand before the
        // dialog is made.
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        auto *prompt = new CheckCurrentPassword(nullptr, QStringLiteral("s3cret-Pw!"));
        Dialog_Base frame(prompt, textById(Text::ConfirmPassword), nullptr, true, 0);
        frame.show();
        // The window has to be on screen before text is typed into it and its picture taken.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        userstest::typeInto(prompt->lineEdit(), QStringLiteral("s3cret-Pw!"));
        QList<readability::Fault> faults;
        read(prompt, QStringLiteral("USB_Device_Password"), faults);
        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The playback snapshot viewers and the record path chooser, framed as the client frames them, on
    // the client's skin. The path chooser shows only when no record disk is current: it is read here
    // with two stand-in disks of which none is current yet, once with short folders and once with a
    // folder as long as a machine's disks may give (the headings beside it still show whole).
    void viewersAndRecordPathAreReadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("disk");
        // The disk column matters only to the record path rows; the others carry a value because
        // each row must fill every column. The folder in the last row is 112 characters long: 52
        // of named directories and 60 filler characters.
        QTest::newRow("area capture") << QStringLiteral("Playback_Capture") << QStringLiteral("diskB");
        QTest::newRow("device picture") << QStringLiteral("Playback_Picture") << QStringLiteral("diskB");
        QTest::newRow("record path") << QStringLiteral("Select_Record_Path") << QStringLiteral("diskB");
        QTest::newRow("record path, a long folder")
            << QStringLiteral("Select_Record_Path")
            << QStringLiteral("media/recorder-archive/second-array-of-the-building/") +
                   QString(60, QLatin1Char('x'));
    }
    void viewersAndRecordPathAreReadable()
    {
        QFETCH(QString, name);
        QFETCH(QString, disk);
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // A plain green picture with a yellow field gives the two viewers something known to show
        // without any device.
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 60));
        {
            // The painter has its own block so that it has finished with the picture before the
            // picture is copied or encoded below.
            QPainter painter(&picture);
            painter.fillRect(100, 80, 200, 120, QColor(220, 200, 60));
        }
        // Set up before the disk model is reloaded further down, and kept until the end of the
        // test so the disks exist for as long as the chooser is shown.
        disktest::StandIns disks;
        disks.add(QStringLiteral("diskA"), 8192);
        disks.add(disk, 8192);
        std::unique_ptr<Dialog_Base> frame;
        QWidget *body = nullptr;
        if (name == QLatin1String("Playback_Capture")) {
            auto *capture = new KxPlayBackScreenShotPic;
            frame = std::make_unique<Dialog_Base>(capture, textById(Text::Snapshot), nullptr);
            capture->setPicture(QPixmap::fromImage(picture));
            body = capture;
        } else if (name == QLatin1String("Playback_Picture")) {
            QByteArray bytes;
            // This viewer takes an encoded picture, so the painted one is first written as JPG
            // into memory. The check after setImage makes sure that it was decoded again.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "JPG"));
            auto *viewer = new kxOpenPlayBackPic;
            viewer->setImage(bytes);
            QVERIFY(!viewer->imageLabel()->pixmap(Qt::ReturnByValue).isNull());
            frame = std::make_unique<Dialog_Base>(viewer, QStringLiteral("2026-12-16 10:20:30"), nullptr);
            body = viewer;
        } else {
            kxLocalRecDiskModel::instance()->reload();
            auto *paths = new kxLocalSetRecPath(kxtest::appContext(), LocalRecording::shared());
            QVERIFY(paths->diskTable()->model()->rowCount() >= 2);
            frame = std::make_unique<Dialog_Base>(paths, textById(Text::SelectPath), nullptr);
            body = paths;
        }
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QList<readability::Fault> faults;
        read(body, name, faults);
        frame->close();
        // The skin is set for the whole application, so it is taken off before the check, which
        // may leave the function.
        qApp->setStyleSheet(QString());
        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The dialogs a person meets while watching: the remote playback capture and picture viewers, the
    // live fisheye window, the question before a device page's link opens in the web browser and the
    // record path chooser, which comes with the local recording tile while no record disk is current
    // (two stand-in disks, none chosen yet). A later start of this class's home: its login is answered.
    void watchingDialogsAreReadable()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // Declared outside the callback because the disks have to last for the whole session, not
        // only for the walk that opens the chooser.
        disktest::StandIns disks;
        disks.add(QStringLiteral("diskA"), 8192);
        disks.add(QStringLiteral("diskB"), 8192);
        // No disk saved by an earlier start: none is current.
        Model_AppConfig::settings().remove(QStringLiteral("LocalRecordSaveMng"));
        // Writes the removal out at once, before the client starts and looks for its saved disks.
        Model_AppConfig::settings().sync();
        answerWizardOrLogin();
        QList<readability::Fault> faults;
        roadtest::RunGuard guard(400000);
        guard.step(QStringLiteral("start: login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorders and the fisheye camera"));
            ensureDevice(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64"));
            ensureDevice(window, QStringLiteral("Reception AI NVR"), QStringLiteral("192.168.1.80"));
            ensureDevice(window, QStringLiteral("Hall fisheye"), QStringLiteral("192.168.1.66"));
            // Not fatal: a device that is still offline after a minute is reported, and the walks
            // go on and tell what they could not do without it.
            if (!QTest::qWaitFor(
                    [] {
                        return roadtest::deviceOnline("Lobby NVR") &&
                               roadtest::deviceOnline("Reception AI NVR") &&
                               roadtest::deviceOnline("Hall fisheye");
                    },
                    60000))
                faults << readability::Fault{QStringLiteral("devices"), QString(), QString(),
                                             QStringLiteral("the devices did not come online")};
            // The chooser comes only while no record disk is current, so it is read while the
            // settings are still as they were cleared above.
            faults << readRecordPath(window, guard);
            faults << readLinkQuestion(guard);
            faults << readLiveFisheye(window, guard);
            faults << readPlaybackViewers(window, guard);
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        const QStringList lines = readability::faultLines(faults);
        QVERIFY2(lines.isEmpty(), qPrintable(readability::faultReport(lines)));
    }

    // A device login with the administrator's factory password (the edition that knows it): the login
    // stops and the login dialog asks for the device's new password; two that differ are refused in
    // sight, then the new one is written to the device and the device page shows again.
    void deviceLoginAsksForANewPassword()
    {
        const QString factory = QStringLiteral("47194719");
        // Changes the administrator's password in the simulated recorder directly, past the
        // client. It is used twice: to put the factory password in place before the session and to
        // replace it afterwards.
        auto setAdminPassword = [](const QString &password) {
            kxsim::WorldControl::instance().modifyDevice(QStringLiteral("nvr-lobby"), [&](kxsim::Device &d) {
                for (kxsim::Account &a : d.accounts)
                    if (a.user == QLatin1String("admin"))
                        a.password = password;
            });
        };
        QVERIFY(roadtest::prepareProcess(m_paths, false));
        Model_AppConfig::instance().setEditionFlag(EditionFlag::Relay, true);
        setAdminPassword(factory);
        // Cleared just before the session, so that every parameter write found in the journal
        // later was made by this login.
        kxsim::WorldControl::instance().clearJournal();
        QList<readability::Fault> faults;
        bool asked = false;
        bool refused = false;
        bool tooLong = false;
        bool deviceRefused = false;
        bool back = false;
        roadtest::RunGuard guard(120000);
        guard.step(QStringLiteral("device login with the factory password"));
        // The whole test takes place inside the login dialog; the main window is never waited for.
        // The outcomes are kept in flags and checked after the session, so the dialog is closed
        // whatever happened.
        userstest::whenModal<Widget_UserLogin>([&](Widget_UserLogin *w) {
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_LBtnDeviceLogin")));
            userstest::typeInto(
                userstest::formChild<KXComboBox>(w, QStringLiteral("m_EdtDeviceIP"))->lineEdit(),
                QStringLiteral("192.168.1.64"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePort")),
                                QStringLiteral("9000"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDeviceName")),
                                QStringLiteral("admin"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePwd")),
                                factory);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin")));
            auto *page = w->findChild<widget_ChangePwd *>();
            asked = page && QTest::qWaitFor([page] { return page->isVisible(); }, 30000);
            // If the page never came, all that follows is skipped and its flags stay false, but
            // the dialog is still closed below and the session can end.
            if (asked) {
                guard.step(QStringLiteral("the new password page"));
                auto *fresh = userstest::formChild<QLineEdit>(page, QStringLiteral("m_pEdtNewPwd"));
                auto *again = userstest::formChild<QLineEdit>(page, QStringLiteral("m_pEdtConPwd"));
                auto *tip = userstest::formChild<QLabel>(page, QStringLiteral("m_pLabTip"));
                auto *ok = userstest::formChild<QPushButton>(page, QStringLiteral("m_pBtnOK"));
                // Two passwords of the permitted length that differ only in their last character,
                // so nothing but the difference can be the reason for the refusal.
                userstest::typeInto(fresh, QStringLiteral("Lobby-P8"));
                userstest::typeInto(again, QStringLiteral("Lobby-P9"));
                userstest::click(ok);
                // The refusal has to be visible: the page is still there and its tip shows a text.
                // It is taken before the reading, right after the click.
                refused = page->isVisible() && tip->isVisible() && !tip->text().isEmpty();
                read(page, QStringLiteral("Device_New_Password_refused"), faults);
                // This recorder keeps 8 characters of a password: a longer one is refused before
                // anything is written, since the next login with it would fail.
                userstest::typeInto(fresh, QStringLiteral("Lobby-Pw12"));
                userstest::typeInto(again, QStringLiteral("Lobby-Pw12"));
                // The tip still holds the text of the first refusal. Emptied here, it can only
                // show the expected text if this click wrote it.
                tip->clear();
                userstest::click(ok);
                settle();
                tooLong = page->isVisible() && tip->text() == textById(Text::ThisDeviceKeepsPasswordsOfAt);
                userstest::typeInto(fresh, QStringLiteral("Lobby-P8"));
                userstest::typeInto(again, QStringLiteral("Lobby-P8"));
                // The device refuses the first write: the page stays and says so; the second one goes.
                kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 0);
                userstest::click(ok);
                // Polled because the answer comes from the device. The page must stay open and
                // show the text for a failed change; a page that simply closed would not count.
                deviceRefused = QTest::qWaitFor(
                    [&] {
                        return page->isVisible() && tip->text() == textById(Text::TheChangeCouldNotBeSaved);
                    },
                    15000);
                // Takes the arranged failure away before the second click, so that this write is
                // not refused as well.
                kxsim::WorldControl::instance().clearFailures();
                userstest::click(ok);
                // The way back counts as done only when the password page is gone and the device
                // login button can be seen again.
                back = QTest::qWaitFor(
                    [w, page] {
                        auto *login =
                            userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin"));
                        return !page->isVisible() && login && login->isVisible();
                    },
                    20000);
            }
            guard.step(QStringLiteral("closing the login dialog"));
            // Closing the login dialog without logging in ends the session, and runSession is
            // expected to return 0 for it.
            w->window()->close();
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::Relay, false);
        // What the device was asked to write: its administrator's new password, with the one the
        // session logged in with.
        bool written = false;
        // Looks for the first 8 characters of the ten-character password that had to be refused.
        // That finds it whether it was sent whole or cut to the length the device keeps, and the
        // accepted password does not contain them.
        bool cut = false;
        for (const kxsim::JournalEntry &e :
             kxsim::WorldControl::instance().journal(QStringLiteral("param set"))) {
            written = written || e.data.contains("Lobby-P8");
            cut = cut || e.data.contains("Lobby-Pw");
        }
        // The simulated world is shared by the whole process, so the password is replaced before
        // the first check can leave the function.
        setAdminPassword(QStringLiteral("admin123"));
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        // Checked before the other flags, because they all stay false when the page never came and
        // this message names the real cause.
        QVERIFY2(asked, "the login did not ask for a new password");
        QVERIFY2(refused, "two passwords that differ were not refused in sight");
        QVERIFY2(back, "the device page did not show again after the new password");
        QVERIFY2(tooLong, "a password longer than the device keeps was not refused in sight");
        QVERIFY2(deviceRefused, "the device's refusal of the new password was not told");
        QVERIFY2(written && !cut, "the new password did not reach the device whole");
        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

// Registers the class with the test program. As a class with Q_OBJECT is defined in this source
// file, its generated moc code has to be included below it.
KX_TEST(TstDialogsRoad)
#include "tst_dialogs_road.moc"
