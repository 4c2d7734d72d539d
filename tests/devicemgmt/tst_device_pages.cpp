/*
 * Drives the added-devices page as a person would, with typed text, mouse clicks and modal
 * dialogs, and then compares the page's model, the roster and the database. Every test gets its
 * own device fixture and page, while the simulated world is loaded once and shared. A modal dialog
 * blocks the click that opens it, so a test registers a handler first, clicks, and lets the
 * handler close the dialog before the click returns. Most results then arrive later and are polled
 * with a time limit. Hooks, the notice helper and the delete retry limit are shared state that
 * outlives a single test, so tests that replace a hook or the limit put it back.
 */
#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "device_table_widgets.h"

#include "database/password_cipher.h"
#include "devicemgmt/device_tree_hooks.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/q_barcode.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"

#include <QAction>
#include <QHeaderView>
#include <QGlyphRun>
#include <QSignalSpy>
#include <QTableView>
#include <QTextLayout>

namespace pagetest {

using devtest::Entry;
using devtest::fill;

const Entry kRecorder{"Lobby NVR", false, " 192.168.1. 64 ", "9000", "admin", "admin123"};
// With the flag true, the third field is a P2P identifier instead of an address, and the dialog is
// filled for a login by identifier.
const Entry kCamera{"Gate camera", true, "KX8IPC00000002", "9000", "admin", "admin123"};

}  // namespace pagetest

using namespace pagetest;

// The added-devices page driven through its buttons, dialogs and row buttons against the default
// simulated world.
class TstDevicePages : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    // Declared after the devices and before the tester, so that even implicit destruction, which
    // runs in reverse order, removes the page before the roster its model lists.
    std::unique_ptr<widget_device_table> m_page;
    // Listens to the page's model and reports a broken model contract, such as wrong row insertion
    // signals, as a failure of the running test.
    std::unique_ptr<QAbstractItemModelTester> m_pageModelTester;

    // The page's own table model over the roster: its check marks are the ones the page deletes by.
    KXEquipmentModel &model() { return *m_page->model(); }
    // The roster's order is not the order of the table rows: the model sorts, so tests look
    // devices up by name here and use row numbers only with model().
    DeviceRoster &roster() { return *m_devices->roster; }

    // Opens the add dialog with the page's button, runs action on it, and waits until it closed.
    void withAddDialog(const std::function<void(Widget_Device_Add *)> &action)
    {
        // Shows that the handler was reached. Without it a button that opens nothing would leave
        // the action unrun, and the checks inside it would be skipped silently.
        bool ran = false;
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            action(dialog);
            ran = true;
        });
        // The handler has to be registered before this click, because the click returns only once
        // the dialog has closed. The action must therefore end with the dialog closed, by a
        // successful add or by cancel.
        userstest::click(devicetable::addButton(m_page.get()));
        QVERIFY(ran);
    }

    // Only for entries the dialog itself accepts, since nothing here cancels a dialog that stays
    // open after a refusal. Failures found later, such as a wrong password or a password that
    // cannot be stored, are fine because the dialog has closed by then.
    void addThroughDialog(const Entry &entry)
    {
        withAddDialog([&](Widget_Device_Add *dialog) {
            fill(dialog, entry);
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
    }

    // An unknown name counts as offline, so this can be polled before the device has reached the
    // roster. If two devices had the same name, the first one would decide.
    bool online(const QString &name)
    {
        for (DeviceIteminfo *item : roster().devices())
            if (item->Name == name)
                return item->loggedIn;
        return false;
    }

    // As used by the tests, button 0 opens the modify dialog, 1 opens the device's configuration
    // and 2 asks for deletion. The row is the one currently shown, after sorting.
    void clickRowButton(int row, int i) { devtest::clickRowButton(*m_page, row, i); }

private slots:
    // Runs once before all tests. The world belongs to a singleton, so every test meets the same
    // simulated devices, while the stored devices start afresh in init().
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }
    void init()
    {
        // The devices come first because the page's model works on their roster. The tester comes
        // last because it needs the finished model.
        m_devices.reset(new devtest::Devices);
        m_page.reset(new widget_device_table(devtest::context()));
        m_pageModelTester.reset(new QAbstractItemModelTester(
            m_page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        // The tests click at positions computed from header sections and table rows, so the page
        // needs a real size and an exposed window before any event is sent.
        m_page->resize(1000, 400);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup()
    {
        // The reverse of init(): the tester points at the page's model and the model at the
        // roster, so each goes before what it refers to.
        m_pageModelTester.reset();
        m_page.reset();
        m_devices.reset();
    }

    void addsARecorderByAddressAndACameraByP2pId()
    {
        addThroughDialog(kRecorder);
        // The row is polled because it may appear only after the dialog has closed. Waiting here
        // also keeps the second add from starting while the first is unfinished.
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        addThroughDialog(kCamera);
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 2; }, 15000));
        QCOMPARE(m_devices->storedDevices(), 2);
        // The outcome is kept instead of checked at once, so that the login state of each device
        // can be collected afterwards and printed if the wait ran out.
        const bool bothOnline =
            QTest::qWaitFor([&] { return online("Lobby NVR") && online("Gate camera"); }, 30000);
        QString states;
        for (DeviceIteminfo *item : roster().devices())
            states +=
                QStringLiteral("%1: %2 type %3; ").arg(item->Name).arg(item->loginState).arg(item->LoginType);
        QVERIFY2(bothOnline, qPrintable(states));
        // The roster's order is not assumed. There are exactly two devices here, so if the first
        // is not the recorder, the second is.
        DeviceIteminfo *recorder = roster().devices().at(0)->Name == "Lobby NVR" ? roster().devices().at(0)
                                                                                 : roster().devices().at(1);
        // Typed as " 192.168.1. 64 ": the outer spaces and the one before 64 must all be gone.
        QCOMPARE(recorder->Address, QString("192.168.1.64"));
        QCOMPARE(sqltest::committedValue(m_devices->db.path,
                                         "SELECT P2PID FROM TDevice WHERE Name = 'Gate camera'")
                     .toString(),
                 QString("KX8IPC00000002"));
        // What the person sees: both rows, sorted by name, each with the online icon.
        QCOMPARE(m_devices->names(), (QStringList{"Gate camera", "Lobby NVR"}));
        // Sorting by name puts "Gate camera" in row 0 and "Lobby NVR" in row 1, so this row is the
        // recorder and the next check is about the camera.
        QVERIFY(model().index(1, 0).data(KXEquipmentModel::OnlineRole).toBool());
        QVERIFY(model().index(0, 0).data(KXEquipmentModel::HasP2pIdRole).toBool());
        userstest::saveShot(m_page.get(), QStringLiteral("startup-devices.png"));
    }

    // The camera that answers only by its P2P identifier through the remote service logs in too.
    void aP2pOnlyCameraLogsIn()
    {
        addThroughDialog(Entry{"Warehouse camera", true, "KX8REMOTE0003", "9000", "admin", "admin123"});
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        const bool in = QTest::qWaitFor([&] { return online("Warehouse camera"); }, 30000);
        // Row 0 is certain to exist, as the row count was verified above. The item is fetched
        // before the check so that its state and login type can go into the failure message.
        DeviceIteminfo *item = model().deviceAt(0);
        QVERIFY2(in,
                 qPrintable(QStringLiteral("state %1, type %2").arg(item->loginState).arg(item->LoginType)));
        QCOMPARE(item->loginState, int(DeviceIteminfo::Success));
        QVERIFY(model().index(0, 0).data(KXEquipmentModel::OnlineRole).toBool());
    }

    void refusedEntriesStoreNothing_data()
    {
        // The number is an index into the array of line edits in the test, so the order there and
        // the numbers here must change together.
        QTest::addColumn<int>("field");  // 0 name, 1 address, 2 port, 3 user
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("byId");
        // The identifier of the expected refusal text, cast to Text::Id in the test. Several rows
        // share one text, for example 5611 for every malformed address.
        QTest::addColumn<int>("text");
        QTest::newRow("same name") << 0 << "Lobby NVR" << false << 595;
        // Only the address is typed over. The port clash comes from the base entry, whose 9000
        // equals the port of the stored device.
        QTest::newRow("same address and port") << 1 << "192.168.1.64" << false << 596;
        // Field 1 holds the identifier when byId is true, so this row types the stored device's
        // identifier into the same line edit as the address rows.
        QTest::newRow("same P2P id") << 1 << "KX8NVR00000001" << true << 596;
        QTest::newRow("empty name") << 0 << "" << false << 590;
        QTest::newRow("empty address") << 1 << "" << false << 591;
        QTest::newRow("empty port") << 2 << "" << false << 592;
        QTest::newRow("empty user") << 3 << "" << false << 593;
        QTest::newRow("apostrophe in the name") << 0 << "Bob's NVR" << false << 594;
        // Expects the same text as the empty name: a name made of spaces alone counts as no name.
        QTest::newRow("name of spaces only") << 0 << "   " << false << 590;
        // Five digits, so the port field lets it be typed in full. It is the range check on
        // confirming that has to refuse it.
        QTest::newRow("port above 65535") << 2 << "70000" << false << 5610;
        QTest::newRow("port 0") << 2 << "0" << false << 5610;
        QTest::newRow("address part above 255") << 1 << "999.1.1.1" << false << 5611;
        QTest::newRow("address of three parts") << 1 << "192.168.1" << false << 5611;
        // The two dots in a row leave an empty label between them, which makes the host name
        // invalid.
        QTest::newRow("host name with a bad label") << 1 << "cam..local" << false << 5611;
    }
    void refusedEntriesStoreNothing()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(bool, byId);
        QFETCH(int, text);
        // The one stored device that the duplicate rows collide with. Its name, its address with
        // port, and its identifier at the end each serve one of those rows.
        QVERIFY(m_devices->load({"'Lobby NVR', '192.168.1.64', 9000, 1, '', '', 'KX8NVR00000001'"}));
        QString refusal;
        bool stillOpen = false;
        withAddDialog([&](Widget_Device_Add *dialog) {
            // Acceptable in every field and different from the stored device in name, address and
            // identifier. The refusal can therefore only come from the one field that is typed
            // over below.
            Entry entry{"Other", byId, byId ? "KX8OTHER0001" : "192.168.1.70", "9000", "admin", "admin123"};
            fill(dialog, entry);
            // The order follows the numbers of the "field" column: 0 name, 1 address or
            // identifier, 2 port, 3 user.
            QLineEdit *fields[] = {devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"),
                                   devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"),
                                   devicedialog::find<QLineEdit>(dialog, "m_pPort"),
                                   devicedialog::find<QLineEdit>(dialog, "m_pUserName")};
            userstest::typeInto(fields[field], value);
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
            refusal = dialog->lastRefusal();
            // Has to be read before cancel is clicked, which closes the dialog in any case. Both
            // values are checked outside the handler, so a failing check cannot skip the cancel
            // and leave the dialog open.
            stillOpen = dialog->isVisible();
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pCancel"));
        });
        QCOMPARE(refusal, textById(Text::Id(text)));
        QVERIFY(stillOpen);
        // Absence cannot be polled for, so a short pause gives a store that was started by mistake
        // time to show up in the counts.
        QTest::qWait(200);
        // The single device is the one loaded at the start, so nothing was added to it.
        QCOMPARE(m_devices->storedDevices(), 1);
        QCOMPARE(model().rowCount(), 1);
    }

    // The address field takes what a person may type for a device: dotted decimal (a leading zero
    // included) or a host name; the port field keeps to five digits as it is typed.
    void acceptedAddressesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("leading zero") << "010.1.1.1";
        QTest::newRow("host name") << "cam-1.site.local";
    }
    void acceptedAddressesAreStoredAsTyped()
    {
        QFETCH(QString, address);
        QString typedPort;
        withAddDialog([&](Widget_Device_Add *dialog) {
            fill(dialog, Entry{"Far camera", false, address, "9000", "admin", "admin123"});
            // The letter is dropped and the digits 8, 0, 8, 0, 1 remain, which makes 80801,
            // exactly five digits. That value is above 65535 and would be refused, so 8000
            // replaces it before the dialog is confirmed.
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("80a801"));
            typedPort = devicedialog::find<QLineEdit>(dialog, "m_pPort")->text();
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("8000"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        QCOMPARE(typedPort, QString("80801"));
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        QCOMPARE(model().deviceAt(0)->Address, address);
        QCOMPARE(int(model().deviceAt(0)->Port), 8000);
    }

    // A device that cannot log in is still added, and the person is told why at once, not only in
    // the status icon's tool tip.
    void aDeviceAddedWithAWrongPasswordIsReported()
    {
        Model_MsgHelper &notices = *Model_MsgHelper::instance();
        addThroughDialog(Entry{"Lobby NVR", false, "192.168.1.64", "9000", "admin", "wrong"});
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        // The reason is itself a translated text, placed inside the outer one as its second
        // argument after the device name.
        const QString expected =
            textById(Text::T1WasAddedButItIs)
                .arg(QStringLiteral("Lobby NVR"), textById(Text::WrongUserNameOrPassword));
        // The notice helper is shared by all tests and may still hold an earlier notice, so the
        // wait compares the text and not just whether a popup exists. The null test comes first
        // because there may be no popup yet.
        QVERIFY(QTest::qWaitFor(
            [&] { return notices.popup() && notices.popup()->textLabel()->text() == expected; }, 30000));
        QVERIFY(notices.popup()->isVisible());
        QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Error);
        QVERIFY(!online("Lobby NVR"));
    }

    // A device whose password does not fit the stored form is not stored, and the notice says why.
    void aPasswordTooLongToStoreIsNamedAsTheReason()
    {
        Model_MsgHelper &notices = *Model_MsgHelper::instance();
        // The dialog does not object to 33 characters, so it closes normally. The refusal comes
        // from the storing step and reaches the person only as a notice.
        addThroughDialog(
            Entry{"LongPw", false, "192.168.1.64", "9000", "admin", QString(33, QLatin1Char('p'))});
        // Two texts are nested: the inner one names the device and its reason, the outer one lists
        // the devices that could not be stored.
        const QString expected =
            textById(Text::TheseDevicesCouldNotBeStored)
                .arg(textById(Text::T1ItsUserNameOrPassword).arg(QStringLiteral("LongPw")));
        QVERIFY(QTest::qWaitFor(
            [&] { return notices.popup() && notices.popup()->textLabel()->text() == expected; }, 30000));
        QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Error);
        QCOMPARE(model().rowCount(), 0);
    }

    // A name in Chinese is drawn with real glyphs: the installation brings a font that has them, so
    // the row does not show empty boxes.
    void chineseNamesAreDrawnWithGlyphs()
    {
        // Five characters, each a single UTF-16 unit, so name.size() is 5 and can be compared with
        // a number of glyphs.
        const QString name = QStringLiteral("\u5927\u95e8\u6444\u50cf\u673a");
        QVERIFY(m_devices->load({QStringLiteral("'%1', '192.168.1.70', 9000, 1, '', '', ''").arg(name)}));
        QCOMPARE(m_devices->names(), QStringList{name});
        auto *table = m_page->findChild<QTableView *>();
        // Uses the table's own font, so that the layout goes through the same font choice and
        // fallback as the text in the rows.
        QTextLayout layout(name, table->font());
        // A text layout has glyph runs only after at least one line was created between
        // beginLayout and endLayout.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        int glyphs = 0;
        // There can be several runs, because characters missing from the requested font are taken
        // from fallback fonts and each run belongs to one font.
        for (const QGlyphRun &run : runs) {
            for (quint32 glyph : run.glyphIndexes()) {
                // Glyph index 0 is the font's "missing glyph", usually drawn as an empty box.
                QVERIFY2(glyph != 0,
                         qPrintable(QStringLiteral("no glyph in %1").arg(run.rawFont().familyName())));
                ++glyphs;
            }
        }
        // One glyph for each of the five characters. The loop alone would not notice a character
        // that produced no glyph at all.
        QCOMPARE(glyphs, name.size());
    }

    // A device added by its P2P ID shows the ID in the "IP address / P2P ID" column and the P2P
    // button.
    void aDeviceAddedByP2pIdShowsItsId()
    {
        addThroughDialog(kCamera);
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        QCOMPARE(model().index(0, KXEquipmentModel::AddressColumn).data().toString(),
                 QString("KX8IPC00000002"));
        QVERIFY(model().index(0, 0).data(KXEquipmentModel::HasP2pIdRole).toBool());
    }

    void p2pLoginPicksTheOwnProtocol()
    {
        withAddDialog([&](Widget_Device_Add *dialog) {
            // Chooses a protocol other than the first, so that the value 0 found after switching
            // to P2P is a real change. The port label confirms that the choice took effect.
            devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType")->setCurrentIndex(3);
            QCOMPARE(devicedialog::find<QLabel>(dialog, "labPort")->text(), textById(Text::HTTPPort));
            devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType")->setFocus();
            // The arrow key goes through the combo box's own input handling, as a person's would,
            // and needs the focus set just before. Down moves from login by address to login by
            // P2P identifier.
            QTest::keyClick(devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType"), Qt::Key_Down);
            QVERIFY(!devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType")->isEnabled());
            // The combo box is disabled but its data is still what the dialog would use, so it
            // must have moved back to 0 and not stay at the earlier choice.
            QCOMPARE(devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType")->currentData().toInt(), 0);
            QCOMPARE(devicedialog::find<QLabel>(dialog, "labIp")->text(), textById(Text::P2PID_597));
            // Going back to login by address must make the protocol selectable again.
            QTest::keyClick(devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType"), Qt::Key_Up);
            QVERIFY(devicedialog::find<KXXPComboBox>(dialog, "m_pAgreementType")->isEnabled());
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pCancel"));
        });
        QCOMPARE(m_devices->storedDevices(), 0);
    }

    // The modify dialog shows the device, keeps its own name from counting as taken and stores the
    // change. What the dialog shows is read while it is open and checked after it closed: a check
    // that failed inside would return before the dialog's button and leave the modal loop running.
    void modifyStoresTheChangeUnderItsOwnName()
    {
        QVERIFY(m_devices->load({"'Shop DVR', '192.168.1.70', 9000, 1, '', '', ''",
                                 "'Other', '192.168.1.80', 9000, 1, '', '', ''"}));
        QString shownName;
        bool eyeHidden = false;
        // This and the neighbouring flags start with values the checks below reject: renamed is
        // true where false is expected, and the others likewise. If the handler never ran, the
        // test would fail and not pass on defaults.
        QString afterFirstKey = QStringLiteral("unread");
        bool eyeAfterEdit = false;
        bool renamed = true;
        bool closedByConfirm = false;
        QString refusedWith;
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            shownName = devicedialog::find<QLineEdit>(dialog, "m_pDeviceName")->text();
            eyeHidden = !dialog->eyeAction()->isVisible();
            // The stored rows have no user name, which the dialog asks for.
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"),
                                QStringLiteral("admin"));
            // The first key in the password field replaces the stored one and is kept: the new
            // password is what is typed, first character included.
            devicedialog::find<QLineEdit>(dialog, "m_plinepassword")->setFocus();
            QTest::keyClicks(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"), QStringLiteral("x"));
            afterFirstKey = devicedialog::find<QLineEdit>(dialog, "m_plinepassword")->text();
            eyeAfterEdit = dialog->eyeAction()->isVisible();
            // Typed after the single "x" and without clearing the field, so the password becomes
            // "xNew-pass1", the value expected in the database.
            QTest::keyClicks(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"),
                             QStringLiteral("New-pass1"));
            QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"), Qt::LeftButton);
            renamed = dialog->nameChanged();
            refusedWith = dialog->lastRefusal();
            // A hidden window means the dialog accepted the input. If it is still visible the
            // input was refused, and the cancel below ends the modal loop so that the click that
            // opened it can return.
            closedByConfirm = !dialog->window()->isVisible();
            if (!closedByConfirm)
                QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pCancel"), Qt::LeftButton);
        });
        // The row is looked up by name because the table is sorted. The handler above must already
        // be registered, since this click returns only after the dialog has closed.
        clickRowButton(m_devices->names().indexOf("Other"), 0);
        QCOMPARE(shownName, QString("Other"));
        QVERIFY(eyeHidden);
        QCOMPARE(afterFirstKey, QString("x"));
        QVERIFY(eyeAfterEdit);
        QVERIFY2(closedByConfirm, qPrintable(refusedWith));
        QVERIFY(!renamed);
        // The password is stored encrypted, so it is decrypted before it is compared with the
        // typed text.
        QCOMPARE(decryptPassword(sqltest::committedValue(m_devices->db.path,
                                                         "SELECT Password FROM TDevice WHERE Name = 'Other'")
                                     .toString()),
                 QString("xNew-pass1"));

        // Only the name is typed this time, because the first pass already stored the user name
        // the dialog insists on. The variable renamed was just verified to be false, so a true
        // value must come from this dialog.
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), "Back office");
            QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"), Qt::LeftButton);
            renamed = dialog->nameChanged();
            if (dialog->window()->isVisible())
                QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pCancel"), Qt::LeftButton);
        });
        clickRowButton(m_devices->names().indexOf("Other"), 0);
        QVERIFY(renamed);
        QCOMPARE(m_devices->names(), (QStringList{"Back office", "Shop DVR"}));
        QCOMPARE(sqltest::committedValue(m_devices->db.path,
                                         "SELECT COUNT(*) FROM TDevice WHERE Name = 'Back office'")
                     .toInt(),
                 1);

        // A name another device has is refused and the dialog stays open until cancelled.
        QString refusal;
        // Cancel needs no condition here: the taken name is expected to be refused, which leaves
        // the dialog open.
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), "Shop DVR");
            QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"), Qt::LeftButton);
            refusal = dialog->lastRefusal();
            QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pCancel"), Qt::LeftButton);
        });
        clickRowButton(m_devices->names().indexOf("Back office"), 0);
        QCOMPARE(refusal, textById(Text::ADeviceWithThisNameAlready));
        QCOMPARE(m_devices->names(), (QStringList{"Back office", "Shop DVR"}));
    }

    // The database refuses the change: the person is told, and the device keeps its name and
    // settings in the list, in the database and for the tree.
    void aModifyTheDatabaseRefusesIsReportedAndUndone()
    {
        QVERIFY(m_devices->load({"'Other', '192.168.1.80', 9000, 1, '', '', ''"}));
        // Added after the device is stored, so only later updates of TDevice are aborted. Reading
        // still works, and the dialog's own checks pass, which leaves the database write as the
        // step that fails.
        QVERIFY(sqltest::execOnOwnConnection(m_devices->db.path,
                                             {"CREATE TRIGGER refuse BEFORE UPDATE ON TDevice BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END"}));
        bool treeTold = false;
        // The hook refers to a local variable of this test. It is removed right after the click
        // and before the first check that could return early, or it would be left pointing at a
        // variable that no longer exists.
        deviceTreeHooks().deviceModified = [&](DeviceIteminfo *, bool) { treeTold = true; };
        bool closed = false;
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"),
                                QStringLiteral("Renamed"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"),
                                QStringLiteral("admin"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), QStringLiteral("9100"));
            QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"), Qt::LeftButton);
            // The input itself is valid, so the dialog is expected to close. The database's
            // refusal is reported by a notice and not inside the dialog.
            closed = !dialog->window()->isVisible();
            if (!closed)
                QTest::mouseClick(devicedialog::find<QPushButton>(dialog, "m_pCancel"), Qt::LeftButton);
        });
        clickRowButton(0, 0);
        deviceTreeHooks().deviceModified = nullptr;
        QVERIFY(closed);
        Model_MsgHelper &notices = *Model_MsgHelper::instance();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return notices.popup() && notices.popup()->textLabel()->text() ==
                                              textById(Text::TheDeviceWasNotModifiedIts).arg("Other");
            },
            10000));
        QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Error);
        QVERIFY(!treeTold);
        QCOMPARE(m_devices->names(), QStringList{"Other"});
        // Name, port and user were all typed anew, as "Renamed", 9100 and "admin". The old 9000
        // here and the empty user below show that the whole change was undone, not just the name.
        QCOMPARE(model().index(0, KXEquipmentModel::PortColumn).data().toInt(), 9000);
        DeviceIteminfo *item = model().deviceAt(0);
        QCOMPARE(item->Name, QString("Other"));
        QCOMPARE(item->User, QString());
        // The identifier must still lead to the same object: undoing the change restores the
        // device in place, so pointers to it stay valid.
        QCOMPARE(roster().findDevice(item->ID), item);
        QCOMPARE(sqltest::committedValue(m_devices->db.path, "SELECT Name FROM TDevice").toString(),
                 QString("Other"));
    }

    // Checked devices that stay busy do not hold the page forever: after the wait the deletion is
    // given up, the wait ends, the devices stay listed and the person is told which ones.
    void aBatchOfBusyDevicesEndsWithANotice()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        m_devices->roster->setBusyCheck([](const DeviceIteminfo *) { return true; });
        // deleteRetryLimitMs() returns a reference to a value shared by all pages, so the old
        // limit is kept and written back below. With 2500 ms the deletion is given up within the
        // time of a test.
        const int limit = widget_device_table::deleteRetryLimitMs();
        widget_device_table::deleteRetryLimitMs() = 2500;
        // The spies are connected before the delete click because the start signal is expected
        // during that click: its count is checked right after, without waiting.
        QSignalSpy started(m_page.get(), &widget_device_table::StartWaitForDialgRequest);
        QSignalSpy stopped(m_page.get(), &widget_device_table::StopWaitForDialgRequest);
        KXEquipmentHeadView *header = devicetable::header(m_page.get());
        // A click on the header's check box marks every row, which makes both devices part of the
        // batch.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->checkBoxRect().center());
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        userstest::click(devicetable::deleteButton(m_page.get()));
        QCOMPARE(started.count(), 1);
        // Kept and checked later, so that a wait that ran out does not leave the shortened limit
        // to the tests that follow.
        const bool ended = QTest::qWaitFor([&] { return stopped.count() == 1; }, 30000);
        // From here on the devices are free. A retry still running would now succeed and delete
        // them, which is what the pause at the end would reveal.
        m_devices->roster->setBusyCheck([](const DeviceIteminfo *) { return false; });
        widget_device_table::deleteRetryLimitMs() = limit;
        QVERIFY(ended);
        Model_MsgHelper &notices = *Model_MsgHelper::instance();
        QVERIFY(notices.popup());
        QCOMPARE(notices.popup()->textLabel()->text(),
                 textById(Text::TheseDevicesWereNotDeletedBecause).arg("a, b"));
        QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Error);
        // Giving up must also clear the roster's state: no deletion may stay postponed, and the
        // batch must no longer count as running.
        QVERIFY(roster().noPostponedDeletes());
        QVERIFY(!roster().batchDeleteRunning);
        QCOMPARE(m_devices->names(), (QStringList{"a", "b"}));
        QCOMPARE(m_devices->storedDevices(), 2);
        // No retry is left running: a device that is free later is not deleted behind the person's back.
        QTest::qWait(1500);
        QCOMPARE(m_devices->names(), (QStringList{"a", "b"}));
    }

    // A deleted device makes the pages that show channel settings read them again.
    void deletingADeviceTellsTheSettingsPages()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        int told = 0;
        // Counts calls in a local variable, so the hook is removed before the first check that can
        // leave the test.
        deviceTreeHooks().configChanged = [&] { ++told; };
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        clickRowButton(0, 2);
        // Taken between the two deletions to tell them apart: the row button must account for
        // exactly one call, and the batch for the second.
        const int afterSingle = told;
        KXEquipmentHeadView *header = devicetable::header(m_page.get());
        // Only "b" is left by now, so the header's check box marks that single row for the delete
        // button.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->checkBoxRect().center());
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        userstest::click(devicetable::deleteButton(m_page.get()));
        deviceTreeHooks().configChanged = nullptr;
        QCOMPARE(afterSingle, 1);
        QCOMPARE(told, 2);
        QCOMPARE(model().rowCount(), 0);
    }

    void deleteButtonAsksThenDeletes()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        // The first answer is cancel and must leave both rows. The same button is then clicked
        // again and confirmed, and row 0 is still "a" because nothing was removed.
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->cancelButton()); });
        clickRowButton(0, 2);
        QCOMPARE(model().rowCount(), 2);
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        clickRowButton(0, 2);
        QCOMPARE(m_devices->names(), QStringList{"b"});
        // The list is checked at once but the database is polled, since the stored row may
        // disappear a little later than the shown one.
        QVERIFY(QTest::qWaitFor([&] { return m_devices->storedDevices() == 1; }));
    }

    void checkAllHeaderDeletesEveryDevice()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        // Nothing checked: the delete button does nothing.
        userstest::click(devicetable::deleteButton(m_page.get()));
        // No handler is registered for the click above, so a confirmation box would have nobody to
        // close it. The click returning is already part of the result.
        QCOMPARE(model().rowCount(), 2);
        KXEquipmentHeadView *header = devicetable::header(m_page.get());
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->checkBoxRect().center());
        // The value 2 is Qt::Checked, and the row below must follow the header to the same state.
        QCOMPARE(header->checkState(), 2);
        QCOMPARE(model().index(1, 0).data(Qt::CheckStateRole).toInt(), 2);
        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        userstest::click(devicetable::deleteButton(m_page.get()));
        QCOMPARE(model().rowCount(), 0);
        QVERIFY(QTest::qWaitFor([&] { return m_devices->storedDevices() == 0; }));
        // With no rows left the header must fall back to 0, Qt::Unchecked, so that devices added
        // later do not appear under a checked header.
        QCOMPARE(header->checkState(), 0);
    }

    void rowButtonsFollowTheDevice()
    {
        QVERIFY(m_devices->load({"'hik', '10.0.0.1', 1, 1, '', '', ''"}));
        // The delegate is asked directly and no painting is involved. The device's fields are
        // changed in place without telling the model, which works because the delegate's answers
        // are expected to follow the current device data.
        KXEquipmentDelegate *delegate = devicetable::delegate(m_page.get());
        const QModelIndex index = model().index(0, KXEquipmentModel::ButtonsColumn);
        QVERIFY(!delegate->isButtonActive(index, 1));  // offline: no remote settings
        model().deviceAt(0)->loggedIn = true;
        QVERIFY(delegate->isButtonActive(index, 1));
        model().deviceAt(0)->FactoryType = DeviceKind::Hikvision;  // a Hikvision device has none either
        QVERIFY(!delegate->isButtonActive(index, 1));
        QCOMPARE(KXEquipmentDelegate::buttonCount(index), 3);
        // A device with an upgrade state gets a fourth button in addition to the three normal
        // ones.
        model().deviceAt(0)->upgradeState = 1;
        QCOMPARE(KXEquipmentDelegate::buttonCount(index), 4);
        // In this state the text is completed with two values from the device: "5" for the limit
        // count and "9" for the seconds left.
        model().deviceAt(0)->loginState = 12;
        model().deviceAt(0)->loginLimitCount = "5";
        model().deviceAt(0)->lockSecondsLeft = "9";
        QCOMPARE(KXEquipmentDelegate::statusText(index),
                 textById(Text::TooManyFailedLogins1Try).arg("5", "9"));
        // A device that asked for the password in clear says so.
        model().deviceAt(0)->loginState = 15;
        QCOMPARE(KXEquipmentDelegate::statusText(index), textById(Text::TheDeviceAsksForThePassword));
        model().deviceAt(0)->loginState = 16;
        QCOMPARE(KXEquipmentDelegate::statusText(index), textById(Text::Connecting));
    }

    // The settings button of a row opens the configuration of the device that row shows, whatever
    // order the person sorted the table in.
    void settingsButtonOpensTheDeviceOfItsRow_data()
    {
        QTest::addColumn<int>("column");
        // The number of header clicks before the check: 0 keeps the initial order by name, 1 sorts
        // the column ascending and 2 descending.
        QTest::addColumn<int>("clicks");
        QTest::newRow("by name") << int(KXEquipmentModel::NameColumn) << 0;
        QTest::newRow("by address") << int(KXEquipmentModel::AddressColumn) << 1;
        QTest::newRow("by address, descending") << int(KXEquipmentModel::AddressColumn) << 2;
    }
    void settingsButtonOpensTheDeviceOfItsRow()
    {
        // The names and addresses are chosen to sort differently. By address, .1, .2 and .3 give
        // Bravo, Charlie, Alpha, so a row number wrongly used as a position in an unsorted list
        // would open another device.
        QFETCH(int, column);
        QFETCH(int, clicks);
        QVERIFY(m_devices->load({"'Alpha', '10.0.0.3', 9000, 1, '', '', ''",
                                 "'Bravo', '10.0.0.1', 9000, 1, '', '', ''",
                                 "'Charlie', '10.0.0.2', 9000, 1, '', '', ''"}));
        // The settings button is inactive for an offline device, so all three are marked as logged
        // in before the rows are clicked.
        for (DeviceIteminfo *item : roster().devices())
            item->loggedIn = true;
        QHeaderView *header = devicetable::header(m_page.get());
        for (int i = 0; i < clicks; ++i) {
            // The middle of the column's header section, in viewport coordinates, which keeps the
            // click away from the section edges where a drag would resize the column.
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QStringList shown;
        QTableView *table = devicetable::tableView(m_page.get());
        for (int row = 0; row < model().rowCount(); ++row)
            shown << model().index(row, KXEquipmentModel::NameColumn).data().toString();
        const QStringList byAddress{"Bravo", "Charlie", "Alpha"};
        // Descending is the exact reverse of the order by address: Alpha at .3, Charlie at .2,
        // Bravo at .1.
        const QStringList wantedOrder = clicks == 0   ? QStringList{"Alpha", "Bravo", "Charlie"}
                                        : clicks == 1 ? byAddress
                                                      : QStringList{"Alpha", "Charlie", "Bravo"};
        QCOMPARE(shown, wantedOrder);
        QStringList opened;
        // Replaces the real opening of a configuration by a record of the device's name. It refers
        // to a local list, so it is removed again before the comparison.
        roster().setWebConfigOpener([&opened](DeviceIteminfo *item) { opened << item->Name; });
        for (int row = 0; row < model().rowCount(); ++row)
            devicetable::clickRowButton(table, row, 1);
        roster().setWebConfigOpener(nullptr);
        // Each row was clicked once from top to bottom, so the opened names must equal the shown
        // names in the same order.
        QCOMPARE(opened, shown);
    }

    void qrCodeGrowsWithTheIdentifier_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("version");
        QTest::newRow("short id: version 2") << "KX8NVR0001" << 2;
        QTest::newRow("20 bytes: version 3") << "kx8remote-0000000003" << 3;
    }
    void qrCodeGrowsWithTheIdentifier()
    {
        QFETCH(QString, id);
        QFETCH(int, version);
        Widget_QBarcode dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QBarcode *code = dialog.barcode();
        // A picture from before any text is set: the corner is white, so the black corner found
        // later must come from the painted code.
        const QImage blank = code->grab().toImage();
        const QRect area = code->codeArea();
        QCOMPARE(blank.pixelColor(area.topLeft() + QPoint(2, 2)), QColor(Qt::white));
        dialog.setText(id);
        QCOMPARE(dialog.idEdit()->text(), id);
        QCOMPARE(code->symbolVersion(), version);
        // A QR symbol has 17 + 4 * version modules on each side: 25 for version 2 and 29 for
        // version 3. At four pixels per module the size hint is 100 or 116 pixels square.
        QCOMPARE(code->symbolWidth(), 17 + 4 * version);
        QCOMPARE(code->sizeHint(), QSize(4 * code->symbolWidth(), 4 * code->symbolWidth()));
        // The finder pattern's corner module is dark and fills the area's corner.
        const QImage painted = code->grab().toImage();
        QVERIFY(code->isDark(0, 0));
        QCOMPARE(painted.pixelColor(area.topLeft() + QPoint(1, 1)), QColor(Qt::black));
        // The lower right corner has no finder pattern and its colour depends on the encoded data,
        // so the expected colour is taken from isDark() and not written down.
        QCOMPARE(
            painted.pixelColor(area.bottomRight() - QPoint(1, 1)),
            QColor(code->isDark(code->symbolWidth() - 1, code->symbolWidth() - 1) ? Qt::black : Qt::white));
    }

    void channelsOfANewDeviceAreNamedByKind()
    {
        // The first argument counts from 0 and the second says how many channels are of the first
        // kind. With 2 of them, indexes 0 and 1 become numbers 1 and 2, while index 2 starts the
        // other kind at 1 again.
        QCOMPARE(stagedChannelName(0, 2, "Shop"), QStringLiteral("%1%2_Shop").arg(textById(Text::CH)).arg(1));
        QCOMPARE(stagedChannelName(1, 2, "Shop"), QStringLiteral("%1%2_Shop").arg(textById(Text::CH)).arg(2));
        QCOMPARE(stagedChannelName(2, 2, "Shop"),
                 QStringLiteral("%1%2_Shop").arg(textById(Text::IPCH)).arg(1));
        // The same numbering without the device name: index 4 with 4 channels of the first kind is
        // the first of the second kind.
        QCOMPARE(defaultChannelName(4, 4), QStringLiteral("%1%2").arg(textById(Text::IPCH)).arg(1));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after the class.
KX_TEST(TstDevicePages)
#include "tst_device_pages.moc"
