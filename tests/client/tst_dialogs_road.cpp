#include "kx_test.h"
#include "client_run.h"
#include "disk_stand_in.h"
#include "readability_check.h"
#include "road_pages.h"
#include "road_guard.h"
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "base/device_kind.h"
#include "device_table_widgets.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "liveview/page/usb_password_dialog.h"
#include "localrecord/settings/local_record_pages.h"
#include "playback/viewers/playback_snapshot_viewers.h"
#include "remoteconfig/kx_remote_parameter_setting.h"
#include "remoteconfig/kx_remote_parameter_setting_maintain.h"
#include "remoteconfig/remote_nav_button.h"
#include "shell/kx_homepage.h"
#include "shell/main_window.h"
#include "shell/page_registry.h"
#include "shell/title_bar.h"
#include "startup/client_session.h"
#include "users/kx_account_table_model.h"
#include "users/widget_account_add.h"
#include "users/widget_account_copy.h"
#include "users/widget_account_table.h"
#include "users/widget_change_pwd.h"
#include "users/widget_user_login.h"
#include "world_control.h"
#include "widgets/dialog_base.h"
#include "widgets/home_tool_button.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kxxp_combo_box.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QJsonDocument>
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

    static QWidget *openTile(MainWindow *window, int pageId) { return roadpages::openTile(window, pageId); }

    static void settle() { roadpages::settle(1000); }

    // Reads a dialog once it shows and has settled, keeps its picture; close() ends it unless the
    // reading itself ended it.
    static void read(QWidget *body, const QString &name, QList<readability::Fault> &faults)
    {
        settle();
        QWidget *dialog = body->window();
        faults << readability::check(dialog, name);
        userstest::saveShot(dialog, QStringLiteral("dialog-%1.png").arg(name));
    }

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
        bool shown = false;
        userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
            shown = true;
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtUserName")), name);
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtNewPwd")),
                                QStringLiteral("Viewer-Pw1"));
            userstest::typeInto(userstest::formChild<QLineEdit>(w, QStringLiteral("m_pEdtConfirm")),
                                QStringLiteral("Viewer-Pw1"));
            if (readIt)
                read(w, QStringLiteral("Add_User_filled_in"), faults);
            userstest::click(userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnOk")));
            // A refusal keeps the dialog open with its reason: it is closed so the road goes on.
            if (w->isVisible()) {
                faults << readability::Fault{
                    QStringLiteral("Add_User"), QString(),
                    userstest::formChild<QLabel>(w, QStringLiteral("m_pLabTips"))->text(),
                    QStringLiteral("the user was not added")};
                w->window()->close();
            }
        });
        userstest::click(accounts->addButton());
        return QTest::qWaitFor([&] { return shown && rowOf(accounts->tableView(), name) >= 0; }, 20000);
    }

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
        int offered = -1;
        userstest::whenModal<Widget_Account_Add>([&](Widget_Account_Add *w) {
            edited = true;
            read(w, QStringLiteral("Edit_User"), faults);
            auto *copy = userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnCopy"));
            if (!copy || !copy->isVisible() || !copy->isEnabled()) {
                faults << readability::Fault{QStringLiteral("Edit_User"), QString(), QString(),
                                             QStringLiteral("no Copy button")};
            } else {
                bool copied = false;
                userstest::whenModal<Widget_Account_Copy>([&](Widget_Account_Copy *c) {
                    copied = true;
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
        const QRect cell = view->visualRect(view->model()->index(rowOf(view, first), 3));
        const QPoint at = kxAccountTableBtnDelegate::buttonRect(cell, 0).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (!QTest::qWaitFor([&] { return edited && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{QStringLiteral("Edit_User"), QString(), QString(),
                                         QStringLiteral("the dialog did not open or close")};
        // Only the other ordinary user is offered: not the edited user, not the administrator.
        if (offered != 1)
            faults << readability::Fault{QStringLiteral("Copy_Rights"), QString(), QString::number(offered),
                                         QStringLiteral("the users offered are not the other user")};
        return faults;
    }

    // An ONVIF camera has no configuration web page of its own: its parameter dialog is the client's,
    // and its maintenance page asks for the camera's password before restoring the defaults. The
    // prompt is read with a wrong password refused in it; nothing is restored.
    static QList<readability::Fault> readCameraPasswordPrompt(MainWindow *window, roadtest::RunGuard &guard)
    {
        QList<readability::Fault> faults;
        const QString camera = QStringLiteral("Street camera");
        guard.step(QStringLiteral("adding the ONVIF camera"));
        auto *devices = openTile(window, 6) ? roadtest::findIn<widget_device_table>(window) : nullptr;
        if (!devices) {
            faults << readability::Fault{QStringLiteral("Device_Management"), QString(), QString(),
                                         QStringLiteral("the page did not open")};
            return faults;
        }
        userstest::whenModal<Widget_Device_Add>([&camera](Widget_Device_Add *dialog) {
            userstest::typeInto(dialog->m_pDeviceName, camera);
            KXXPComboBox *protocol = dialog->m_pAgreementType;
            protocol->setCurrentIndex(protocol->findData(int(DeviceKind::Onvif)));
            userstest::typeInto(dialog->m_pIpAddress, QStringLiteral("192.168.1.90"));
            userstest::typeInto(dialog->m_pPort, QStringLiteral("80"));
            userstest::typeInto(dialog->m_pUserName, QStringLiteral("admin"));
            userstest::typeInto(dialog->m_plinepassword, QStringLiteral("admin"));
            userstest::click(dialog->m_pAddDevice);
        });
        userstest::click(devicetable::addButton(devices));
        QTableView *table = devicetable::tableView(devices);
        int row = -1;
        (void)QTest::qWaitFor(
            [&] {
                for (int r = 0; r < table->model()->rowCount() && row < 0; ++r)
                    for (int c = 0; c < table->model()->columnCount(); ++c)
                        if (table->model()->index(r, c).data().toString() == camera)
                            row = r;
                return row >= 0 && roadtest::deviceOnline(camera);
            },
            60000);
        if (row < 0) {
            faults << readability::Fault{QStringLiteral("Device_Add"), QString(), camera,
                                         QStringLiteral("the camera was not added")};
            return faults;
        }
        guard.step(QStringLiteral("the camera's password prompt"));
        bool prompted = false;
        bool refused = false;
        userstest::whenModal<kxRemoteParameterSetting>([&](kxRemoteParameterSetting *dialog) {
            userstest::click(dialog->m_pBtnReboot);
            kxRemoteParameterSettingMaintain::promptHook() = [&](kxVerifyPassWord *prompt) {
                prompted = true;
                userstest::typeInto(prompt->m_pLinePassword, QStringLiteral("guess"));
                userstest::click(prompt->m_pBtnOK);
                refused = prompt->m_pLabNotice->text() == textById(Text::ThePasswordIsIncorrect);
                read(prompt, QStringLiteral("Verify_Camera_Password_refused"), faults);
            };
            userstest::click(dialog->m_pWidgetMaintain->m_pBtnRestore);
            kxRemoteParameterSettingMaintain::promptHook() = nullptr;
            QTest::keyClick(dialog->window(), Qt::Key_Escape);
        });
        const QModelIndex buttons = table->model()->index(row, KXEquipmentModel::ButtonsColumn);
        const QPoint at = KXEquipmentDelegate::buttonRect(table->visualRect(buttons), 1,
                                                          KXEquipmentDelegate::buttonCount(buttons))
                              .center();
        QTest::mouseMove(table->viewport(), at);
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (!QTest::qWaitFor([&] { return prompted && !QApplication::activeModalWidget(); }, 30000))
            faults << readability::Fault{
                QStringLiteral("Verify_Camera_Password"), QString(), QString(),
                QStringLiteral("the prompt did not show or the dialog did not close")};
        else if (!refused)
            faults << readability::Fault{QStringLiteral("Verify_Camera_Password"), QString(), QString(),
                                         QStringLiteral("a wrong password was not refused in sight")};
        return faults;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(roadtest::useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }
    void cleanupTestCase() { roadtest::deleteMessageHelpers(); }

    void dialogsAreReadable()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // The edition that offers copying one user's rights to others.
        Model_AppConfig::instance().setEditionFlag(EditionFlag::RightsCopy, true);
        roadtest::answerWizardAndLogin();
        QList<readability::Fault> faults;
        roadtest::RunGuard guard(240000);
        guard.step(QStringLiteral("first start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the recorder"));
            roadtest::addDeviceFromHome(window, QStringLiteral("Lobby NVR"), QStringLiteral("192.168.1.64"));
            (void)QTest::qWaitFor([] { return roadtest::deviceOnline("Lobby NVR"); }, 60000);
            faults << readAccountDialogs(window, guard);
            faults << readCameraPasswordPrompt(window, guard);
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::RightsCopy, false);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        lines.removeDuplicates();
        QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("%1 texts are hard to read or cut:\n%2")
                                                 .arg(lines.size())
                                                 .arg(lines.join(QLatin1Char('\n')))));
    }

    // The live tree's USB switch asks for the device's password, but no edition of the client shows
    // the switch: the prompt is read here as the live page frames it, on the client's skin.
    void usbPasswordPromptIsReadable()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        auto *prompt = new CheckCurrentPassword(nullptr, QStringLiteral("s3cret-Pw!"));
        Dialog_Base frame(prompt, textById(Text::ConfirmPassword), nullptr, true, 0);
        frame.show();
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
    // with two stand-in disks of which none is current yet.
    void viewersAndRecordPathAreReadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("area capture") << QStringLiteral("Playback_Capture");
        QTest::newRow("device picture") << QStringLiteral("Playback_Picture");
        QTest::newRow("record path") << QStringLiteral("Select_Record_Path");
    }
    void viewersAndRecordPathAreReadable()
    {
        QFETCH(QString, name);
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        QImage picture(640, 360, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 60));
        {
            QPainter painter(&picture);
            painter.fillRect(100, 80, 200, 120, QColor(220, 200, 60));
        }
        disktest::StandIns disks;
        disks.add(QStringLiteral("diskA"), 8192);
        disks.add(QStringLiteral("diskB"), 8192);
        std::unique_ptr<Dialog_Base> frame;
        QWidget *body = nullptr;
        if (name == QLatin1String("Playback_Capture")) {
            auto *capture = new KxPlayBackScreenShotPic;
            frame = std::make_unique<Dialog_Base>(capture, textById(Text::Snapshot), nullptr);
            capture->setPicture(QPixmap::fromImage(picture));
            body = capture;
        } else if (name == QLatin1String("Playback_Picture")) {
            QByteArray bytes;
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
            auto *paths = new kxLocalSetRecPath;
            QVERIFY(paths->diskTable()->model()->rowCount() >= 2);
            frame = std::make_unique<Dialog_Base>(paths, textById(Text::SelectPath), nullptr);
            body = paths;
        }
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QList<readability::Fault> faults;
        read(body, name, faults);
        frame->close();
        qApp->setStyleSheet(QString());
        QStringList lines;
        for (const readability::Fault &fault : qAsConst(faults))
            lines << fault.line();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A device login with the administrator's factory password (the edition that knows it): the login
    // stops and the login dialog asks for the device's new password; two that differ are refused in
    // sight, then the new one is written to the device and the device page shows again.
    void deviceLoginAsksForANewPassword()
    {
        const QString factory = QStringLiteral("47194719");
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
        kxsim::WorldControl::instance().clearJournal();
        QList<readability::Fault> faults;
        bool asked = false;
        bool refused = false;
        bool tooLong = false;
        bool deviceRefused = false;
        bool back = false;
        roadtest::RunGuard guard(120000);
        guard.step(QStringLiteral("device login with the factory password"));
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
            if (asked) {
                guard.step(QStringLiteral("the new password page"));
                auto *fresh = userstest::formChild<QLineEdit>(page, QStringLiteral("m_pEdtNewPwd"));
                auto *again = userstest::formChild<QLineEdit>(page, QStringLiteral("m_pEdtConPwd"));
                auto *tip = userstest::formChild<QLabel>(page, QStringLiteral("m_pLabTip"));
                auto *ok = userstest::formChild<QPushButton>(page, QStringLiteral("m_pBtnOK"));
                userstest::typeInto(fresh, QStringLiteral("Lobby-P8"));
                userstest::typeInto(again, QStringLiteral("Lobby-P9"));
                userstest::click(ok);
                refused = page->isVisible() && tip->isVisible() && !tip->text().isEmpty();
                read(page, QStringLiteral("Device_New_Password_refused"), faults);
                // This recorder keeps 8 characters of a password: a longer one is refused before
                // anything is written, since the next login with it would fail.
                userstest::typeInto(fresh, QStringLiteral("Lobby-Pw12"));
                userstest::typeInto(again, QStringLiteral("Lobby-Pw12"));
                tip->clear();
                userstest::click(ok);
                settle();
                tooLong = page->isVisible() && tip->text() == textById(Text::ThisDeviceKeepsPasswordsOfAt);
                userstest::typeInto(fresh, QStringLiteral("Lobby-P8"));
                userstest::typeInto(again, QStringLiteral("Lobby-P8"));
                // The device refuses the first write: the page stays and says so; the second one goes.
                kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 0);
                userstest::click(ok);
                deviceRefused = QTest::qWaitFor(
                    [&] {
                        return page->isVisible() && tip->text() == textById(Text::TheChangeCouldNotBeSaved);
                    },
                    15000);
                kxsim::WorldControl::instance().clearFailures();
                userstest::click(ok);
                back = QTest::qWaitFor(
                    [w, page] {
                        auto *login =
                            userstest::formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin"));
                        return !page->isVisible() && login && login->isVisible();
                    },
                    20000);
            }
            guard.step(QStringLiteral("closing the login dialog"));
            w->window()->close();
        });
        kxstartup::SessionSetup session;
        session.registerPages = kxRegisterFeaturePages;
        const int result = kxstartup::runSession(session);
        Model_AppConfig::instance().setEditionFlag(EditionFlag::Relay, false);
        // What the device was asked to write: its administrator's new password, with the one the
        // session logged in with.
        bool written = false;
        bool cut = false;
        for (const kxsim::JournalEntry &e :
             kxsim::WorldControl::instance().journal(QStringLiteral("param set"))) {
            written = written || e.data.contains("Lobby-P8");
            cut = cut || e.data.contains("Lobby-Pw");
        }
        setAdminPassword(QStringLiteral("admin123"));
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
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

KX_TEST(TstDialogsRoad)
#include "tst_dialogs_road.moc"
