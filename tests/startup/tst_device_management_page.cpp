#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "edition_guard.h"
#include "readability_check.h"
#include "widget_test_support.h"
#include "wired_devices.h"

#include "device/dialogs/device_dialogs.h"
#include "device/dialogs/kx_device_update_widget.h"
#include "devicemgmt/dev_info.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/kx_equipment_management.h"
#include "devicemgmt/kx_online_devices_delegate.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/widget_device_modify_new.h"
#include "devicemgmt/widget_device_online.h"
#include "devicemgmt/widget_device_online_add.h"
#include "startup/device_tree_wiring.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/kx_table_view.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"
#include "kxonvif_net.h"
#include "http_message.h"
#include "twin_answerer.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace mgmtpagetest {

const QStringList kLanDevices{"Yard NVR",  "Shop DVR",     "Reception AI NVR",
                              "Lobby NVR", "Hall fisheye", "Gate camera"};

int rowOf(KXOnlineDevicesModel *model, const QString &name)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, KXOnlineDevicesModel::NameColumn).data().toString() == name)
            return row;
    return -1;
}

QStringList names(KXOnlineDevicesModel *model)
{
    QStringList list;
    for (int row = 0; row < model->rowCount(); ++row)
        list << model->index(row, KXOnlineDevicesModel::NameColumn).data().toString();
    return list;
}

// Clicks a row's check box as a person does.
void clickCheckBox(KxTableView *table, int row)
{
    widgettest::clickCheckIndicator(table, table->model()->index(row, KXOnlineDevicesModel::CheckColumn));
}

// Clicks button i of the buttons column of a row (0 add, 1 network settings; an added row has only 1).
void clickActionButton(KxTableView *table, int row, int i)
{
    const QModelIndex index = table->model()->index(row, KXOnlineDevicesModel::ButtonsColumn);
    const int count = index.data(KXOnlineDevicesModel::AddedRole).toBool() ? 1 : 2;
    const QPoint at = KXOnlineDevicesDelegate::actionButtonRect(table->visualRect(index), i, count).center();
    QTest::mouseMove(table->viewport(), at);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace mgmtpagetest

using namespace mgmtpagetest;

// The device-management page as a person uses it, with the channel tree joined as start-up joins it:
// the LAN search tab finds the simulated world's devices, adds chosen ones (they log in and their
// channels appear in the tree) and changes a found device's network settings.
class TstDeviceManagementPage : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<kxTreeModel> m_tree;
    std::unique_ptr<widget_device_table> m_unused;
    std::unique_ptr<KXEquipmentmanagement> m_page;

    Widget_Device_Online *lan() { return m_page->lanSearchPage(); }
    KXOnlineDevicesModel *found() { return lan()->model(); }

    void showLanTab()
    {
        QTabBar *bar = m_page->tabWidget()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    }
    bool searched()
    {
        return QTest::qWaitFor([&] { return found()->rowCount() == kLanDevices.size(); }, 30000);
    }

private slots:
    void initTestCase()
    {
        // The program's own skin, so that the pictures of the docs folder show what a user sees.
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }
    void init()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        kxsim::WorldControl::instance().clearJournal();
        QVERIFY(startuptest::wireDevicesAndTree(m_devices, m_tree, m_unused));
        m_unused.reset();
        m_page.reset(new KXEquipmentmanagement(devtest::context()));
        m_page->resize(1129, 515);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup()
    {
        m_page.reset();
        m_devices.reset();
        m_tree.reset();
    }

    void lanTabSearchesOnceAndAddsTheCheckedDevices()
    {
        QCOMPARE(m_page->tabWidget()->currentIndex(), 0);
        QVERIFY(lan()->refreshOnShow);
        showLanTab();
        QVERIFY(searched());
        QVERIFY(!m_page->waitingDialog());
        QVERIFY(!lan()->refreshOnShow);
        // Not yet added, by name descending.
        QCOMPARE(names(found()), kLanDevices);
        QCOMPARE(devicedialog::find<QLabel>(lan(), "m_pTotalNumLab")->text(),
                 QString::number(kLanDevices.size()));
        // The picture of what the screen shows once the found rows are drawn.
        m_page->repaint();
        userstest::saveShot(m_page.get(), QStringLiteral("lan-search.png"));

        // Showing the tab again does not search again.
        QSignalSpy waits(lan(), &Widget_Device_Online::StartWaitForDialgRequest);
        m_page->tabWidget()->setCurrentIndex(0);
        showLanTab();
        QCOMPARE(waits.count(), 0);

        clickCheckBox(lan()->tableView(), rowOf(found(), "Lobby NVR"));
        clickCheckBox(lan()->tableView(), rowOf(found(), "Gate camera"));
        QCOMPARE(devicedialog::find<QLabel>(lan(), "m_pSelectNumLab")->text(), QStringLiteral("2"));
        bool asked = false;
        userstest::whenModal<Widget_Device_Online_Add>([&](Widget_Device_Online_Add *dialog) {
            asked = true;
            // No user: the dialog stays.
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pBtnAdd"));
            QVERIFY(dialog->isVisible());
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_user"),
                                QStringLiteral("admin"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_passwd"),
                                QStringLiteral("admin123"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pBtnAdd"));
        });
        userstest::click(devicedialog::find<QPushButton>(lan(), "m_pBtnAddDevice"));
        QVERIFY(asked);

        KXEquipmentModel &devices = *m_devices->model;
        QVERIFY(QTest::qWaitFor([&] { return devices.rowCount() == 2; }, 30000));
        const auto loggedIn = [&] {
            const QList<DeviceIteminfo *> &listed = m_devices->roster->devices();
            return std::all_of(listed.begin(), listed.end(),
                               [](const DeviceIteminfo *d) { return d->loggedIn; });
        };
        QVERIFY(QTest::qWaitFor(loggedIn, 30000));
        for (DeviceIteminfo *device : m_devices->roster->devices()) {
            QVERIFY(device->FactoryType == DeviceKind::Own);
            QCOMPARE(device->User, QStringLiteral("admin"));
            const int expected = device->Name == QLatin1String("Lobby NVR") ? 8 : 1;
            QVERIFY2(
                QTest::qWaitFor(
                    [&] { return m_tree->channelsOfDevice(quint64(device->ID)).size() == expected; }, 30000),
                qPrintable(device->Name));
        }
        // The two rows are marked added and leave the selection; a new search knows them as added.
        QVERIFY(
            found()->index(rowOf(found(), "Lobby NVR"), 0).data(KXOnlineDevicesModel::AddedRole).toBool());
        QCOMPARE(devicedialog::find<QLabel>(lan(), "m_pSelectNumLab")->text(), QStringLiteral("0"));
        userstest::click(devicedialog::find<QPushButton>(lan(), "m_pBtnRefresh"));
        QVERIFY(searched());
        QCOMPARE(names(found()).mid(0, 2), (QStringList{"Lobby NVR", "Gate camera"}));
        QVERIFY(found()->index(0, 0).data(KXOnlineDevicesModel::AddedRole).toBool());

        m_page->tabWidget()->setCurrentIndex(0);
        QVERIFY(QTest::qWaitFor([&] {
            return devices.index(0, KXEquipmentModel::StatusColumn)
                .data(KXEquipmentModel::OnlineRole)
                .toBool();
        }));
    }

    // The row under the mouse takes the edition's hover ground, and its texts stay readable there
    // (the skin's light text on the light yellow ground measured about 1.1 : 1).
    void aHoveredRowStaysReadable_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("default") << -1 << QColor(251, 251, 194);
        QTest::newRow("red") << int(EditionFlag::DarkRed) << QColor(255, 102, 102);
        QTest::newRow("white text") << int(EditionFlag::WhiteText) << QColor(65, 67, 69);
    }
    void aHoveredRowStaysReadable()
    {
        QFETCH(int, flag);
        QFETCH(QColor, ground);
        kxtest::EditionGuard edition;
        for (EditionFlag f : {EditionFlag::DarkRed, EditionFlag::WhiteText})
            Model_AppConfig::instance().setEditionFlag(f, int(f) == flag);
        showLanTab();
        QVERIFY(searched());
        auto *table = devicedialog::find<KxTableView>(lan(), "OnlineTableView");
        const int row = rowOf(found(), QStringLiteral("Reception AI NVR"));
        QVERIFY(row >= 0);
        const QRect name = table->visualRect(table->model()->index(row, KXOnlineDevicesModel::NameColumn));
        // The pointer's move is sent to this window alone and the table drawn before anything else
        // runs: the display's own pointer, which other programs move, plays no part.
        QMouseEvent move(QEvent::MouseMove, name.center(), table->viewport()->mapToGlobal(name.center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
        const QImage drawn = table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QStringList unreadable;
        for (int column = KXOnlineDevicesModel::NumberColumn; column <= KXOnlineDevicesModel::VersionColumn;
             ++column) {
            const QModelIndex index = table->model()->index(row, column);
            const readability::Colours colours =
                readability::dominantColours(drawn, table->visualRect(index).adjusted(2, 1, -2, -1));
            QVERIFY(colours.valid);
            // (Edge pixels of the glyphs that fall among the ground's shades move its mean a little.)
            QVERIFY2(readability::contrast(colours.background, ground) < 1.05,
                     qPrintable(colours.background.name() + QStringLiteral(" is not the hover ground ") +
                                ground.name()));
            const double measured = readability::contrast(colours.text, colours.background);
            if (measured < 4.5)
                unreadable << QStringLiteral("%1: %2 on %3, %4:1")
                                  .arg(index.data().toString(), colours.text.name(),
                                       colours.background.name())
                                  .arg(measured, 0, 'f', 1);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
    }

    // Choosing another protocol searches for it at once: no row of the other protocol stays, and
    // every protocol's name is shown whole in the box.
    void aProtocolChoiceReplacesTheList()
    {
        showLanTab();
        QVERIFY(searched());
        KXXPComboBox *kinds = devicedialog::find<KXXPComboBox>(lan(), "m_pComDevType");
        QStringList cut;
        for (int i = 0; i < kinds->count(); ++i) {
            QStyleOptionComboBox option;
            option.initFrom(kinds);
            option.currentText = kinds->itemText(i);
            option.editable = false;
            option.frame = true;
            option.subControls = QStyle::SC_All;
            const QRect field = kinds->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, kinds);
            if (kinds->fontMetrics().horizontalAdvance(kinds->itemText(i)) > field.width())
                cut << kinds->itemText(i);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        kinds->setFocus();
        QTest::keyClick(kinds, Qt::Key_End);
        QCOMPARE(kinds->currentData().toInt(), 3);
        QVERIFY(QTest::qWaitFor([&] { return !m_page->waitingDialog(); }, 30000));
        QStringList others;
        for (int row = 0; row < found()->rowCount(); ++row) {
            const QModelIndex index = found()->index(row, KXOnlineDevicesModel::NameColumn);
            if (index.data(KXOnlineDevicesModel::DeviceKindRole).toInt() != 3)
                others << index.data().toString();
        }
        QVERIFY2(others.isEmpty(), qPrintable(others.join(", ")));
        QCOMPARE(devicedialog::find<QLabel>(lan(), "m_pTotalNumLab")->text(),
                 QString::number(found()->rowCount()));
        // Back to the own protocol: its devices again.
        QTest::keyClick(kinds, Qt::Key_Home);
        QVERIFY(searched());
    }

    // A Dahua recorder found on the LAN shows its own name, MAC address and version.
    void aDahuaSearchShowsTheDevicesNameAndMac()
    {
        showLanTab();
        QVERIFY(searched());
        KXXPComboBox *kinds = devicedialog::find<KXXPComboBox>(lan(), "m_pComDevType");
        kinds->setFocus();
        int steps = 0;
        for (QTest::keyClick(kinds, Qt::Key_Home);
             kinds->currentData().toInt() != 2 && steps < kinds->count(); ++steps)
            QTest::keyClick(kinds, Qt::Key_Down);
        QCOMPARE(kinds->currentData().toInt(), 2);
        QVERIFY(QTest::qWaitFor([&] { return found()->rowCount() > 0 && !m_page->waitingDialog(); }, 30000));
        const int row = rowOf(found(), "Dahua NVR");
        QVERIFY(row >= 0);
        QCOMPARE(found()->index(row, KXOnlineDevicesModel::MacColumn).data().toString(),
                 QStringLiteral("00:4B:58:10:01:08"));
        QCOMPARE(found()->index(row, KXOnlineDevicesModel::VersionColumn).data().toString(),
                 QStringLiteral("4.0.1"));
        QCOMPARE(found()->index(row, KXOnlineDevicesModel::AddressColumn).data().toString(),
                 QStringLiteral("192.168.1.108"));
        QTest::keyClick(kinds, Qt::Key_Home);
        QVERIFY(searched());
    }

    // A search replaced by another protocol's search while the devices' answers to it are still on
    // their way: the devices answer the first search just as the protocol is changed, so its results
    // and its end are queued when the new search starts. None of them joins the new search's list,
    // and the first search's end does not end the new search's wait: when the wait ends, the list holds
    // what the new protocol found.
    void aReplacedSearchKeepsItsResults()
    {
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        wc.holdAnswers(kxsim::Call::LanSearch, 1);
        KXXPComboBox *kinds = devicedialog::find<KXXPComboBox>(lan(), "m_pComDevType");
        int released = -1;
        int chosen = -1;
        bool replaced = false;
        QStringList listedAtEnd;
        QObject context;
        connect(lan(), &Widget_Device_Online::StopWaitForDialgRequest, &context, [&] {
            if (replaced && listedAtEnd.isEmpty())
                listedAtEnd = names(found()) << QStringLiteral("<end>");
        });
        QTimer answer;
        connect(&answer, &QTimer::timeout, &context, [&] {
            if (!m_page->waitingDialog() || wc.heldAnswers(kxsim::Call::LanSearch) != 1)
                return;
            answer.stop();
            // In one go, as the event loop sees it: the answers arrive, then the protocol changes.
            released = wc.releaseAnswers(kxsim::Call::LanSearch);
            for (int steps = 0;
                 kinds->currentData().toInt() != int(DeviceKind::Dahua) && steps < kinds->count(); ++steps)
                QTest::keyClick(kinds, Qt::Key_Down);
            chosen = kinds->currentData().toInt();
            replaced = true;
        });
        answer.start(10);
        // Returns once the waiting dialog has ended.
        showLanTab();
        answer.stop();
        QCOMPARE(released, 1);
        QCOMPARE(chosen, int(DeviceKind::Dahua));
        QVERIFY(QTest::qWaitFor([&] { return !listedAtEnd.isEmpty() && !m_page->waitingDialog(); }, 30000));
        QCOMPARE(listedAtEnd, (QStringList{"Dahua NVR", "<end>"}));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(names(found()), QStringList{"Dahua NVR"});
        QCOMPARE(devicedialog::find<QLabel>(lan(), "m_pTotalNumLab")->text(), QStringLiteral("1"));
    }

    void networkChangeReachesTheDevice_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("searchEnded");
        QTest::newRow("right password") << "admin123" << true << false;
        QTest::newRow("wrong password") << "nope" << false << false;
        // The search ends 10 s after its last result; the list stays, and so does the way to change
        // a listed device.
        QTest::newRow("after the search ended") << "admin123" << true << true;
    }
    void networkChangeReachesTheDevice()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(bool, searchEnded);
        showLanTab();
        QVERIFY(searched());
        if (searchEnded)
            QVERIFY(QTest::qWaitFor([&] { return !lan()->searchRunning(); }, 20000));
        bool changed = false;
        bool stayedOpen = false;
        userstest::whenModal<widget_device_modify_new>([&](widget_device_modify_new *dialog) {
            // The device reports a fixed address: the address fields are open.
            QVERIFY(!devicedialog::find<QCheckBox>(dialog, "checkBox")->isChecked());
            QVERIFY(devicedialog::find<QLineEdit>(dialog, "IPAddressEdit")->isEnabled());
            QCOMPARE(devicedialog::find<QLineEdit>(dialog, "IPAddressEdit")->text(),
                     QStringLiteral("192.168.1.70"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "IPAddressEdit"),
                                QStringLiteral("192.168.1.71"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "UserNameEdit"),
                                QStringLiteral("admin"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "PassWordEdit"), password);
            userstest::click(devicedialog::find<QPushButton>(dialog, "OKButton"));
            changed = true;
            if (dialog->isVisible()) {
                stayedOpen = true;
                QTest::keyClick(dialog->window(), Qt::Key_Escape);
            }
        });
        clickActionButton(lan()->tableView(), rowOf(found(), "Shop DVR"), 1);
        QVERIFY(changed);
        QCOMPARE(stayedOpen, !accepted);
        const QVector<kxsim::JournalEntry> journal = kxsim::WorldControl::instance().journal("network");
        if (accepted) {
            QCOMPARE(journal.size(), 1);
            QCOMPARE(journal.first().device, QStringLiteral("dvr-shop"));
            QCOMPARE(journal.first().detail.value("change ip").toString(), QStringLiteral("192.168.1.71"));
            QCOMPARE(journal.first().detail.value("original ip").toString(), QStringLiteral("192.168.1.70"));
            // The list was searched again and shows the new address.
            QVERIFY(searched());
            QCOMPARE(found()
                         ->index(rowOf(found(), "Shop DVR"), KXOnlineDevicesModel::AddressColumn)
                         .data()
                         .toString(),
                     QStringLiteral("192.168.1.71"));
        } else {
            QVERIFY(journal.isEmpty());
            // The list and its record keep what the device still has.
            QCOMPARE(found()
                         ->index(rowOf(found(), "Shop DVR"), KXOnlineDevicesModel::AddressColumn)
                         .data()
                         .toString(),
                     QStringLiteral("192.168.1.70"));
            bool kept = false;
            for (const auto &record : lan()->foundRecords())
                kept = kept || (record->deviceName == "Shop DVR" && record->ip == "192.168.1.70" &&
                                record->networkMode == "static");
            QVERIFY(kept);
        }
    }

    // A recorder with newer firmware marks its row after the login; its upgrade button asks the
    // person with both versions, and Yes tells the device to upgrade.
    void newerFirmwareIsOffered()
    {
        // The client's session installs the dialogs through which a device asks the person.
        kxdevicedialogs::install(*Model_MsgHelper::instance());
        showLanTab();
        QVERIFY(searched());
        clickCheckBox(lan()->tableView(), rowOf(found(), "Lobby NVR"));
        userstest::whenModal<Widget_Device_Online_Add>([&](Widget_Device_Online_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_user"),
                                QStringLiteral("admin"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_passwd"),
                                QStringLiteral("admin123"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pBtnAdd"));
        });
        userstest::click(devicedialog::find<QPushButton>(lan(), "m_pBtnAddDevice"));
        KXEquipmentModel &devices = *m_devices->model;
        QVERIFY(
            QTest::qWaitFor([&] { return devices.rowCount() == 1 && devices.deviceAt(0)->loggedIn; }, 30000));
        m_page->tabWidget()->setCurrentIndex(0);
        // The quiet check after the login found the newer firmware: the row shows its upgrade button.
        const QModelIndex buttons = devices.index(0, KXEquipmentModel::ButtonsColumn);
        QVERIFY(QTest::qWaitFor([&] { return KXEquipmentDelegate::buttonCount(buttons) == 4; }, 30000));
        const auto commands = [] {
            QList<int> mains;
            for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("simple command"))
                mains << e.detail.value("main").toInt();
            return mains;
        };
        QVERIFY(!commands().contains(361));
        QStringList shown;
        bool asked = false;
        userstest::whenModal<KXDeviceUpdateWidget>([&](KXDeviceUpdateWidget *prompt) {
            asked = true;
            QCOMPARE(prompt->currentPage(), 0);
            for (QLabel *label : prompt->findChildren<QLabel *>())
                shown << label->text();
            userstest::saveShot(prompt->window(), QStringLiteral("firmware-prompt.png"));
            auto *yes = prompt->findChildren<QPushButton *>().value(0);
            for (QPushButton *b : prompt->findChildren<QPushButton *>())
                if (b->text() == textById(Text::Yes))
                    yes = b;
            userstest::click(yes);
            QCOMPARE(prompt->currentPage(), 2);
            QVERIFY(QTest::qWaitFor([&] { return commands().contains(361); }, 15000));
            QTest::keyClick(prompt->window(), Qt::Key_Escape);
        });
        devtest::clickRowButton(*m_page->addedDevicesPage(), 0, 3);
        QVERIFY(asked);
        const QString all = shown.join('\n');
        QVERIFY2(all.contains("V3.2.1") && all.contains("V3.3.0") && all.contains("KX-N8208"),
                 qPrintable(all));
    }

    // Two ONVIF devices behind one address and port (a gateway with several devices behind one port),
    // each answering the search with its own endpoint and device service address: the ONVIF search
    // lists both, both are added as two devices, and each logs in at its own service.
    void twinsBehindOnePortAreListedAndAddedApart()
    {
        // The gateway: every request's target noted, each answered with an error (the login's first
        // request is enough to show which service it asks).
        QTcpServer gateway;
        QVERIFY(gateway.listen(QHostAddress::LocalHost, 0));
        QSet<QByteArray> targets;
        connect(&gateway, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = gateway.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [&targets, s, buffer] {
                    buffer->append(s->readAll());
                    kxsoap::HttpMessage request;
                    while (kxsoap::readHttpMessage(*buffer, true, false, &request) ==
                           kxsoap::HttpRead::Done) {
                        targets.insert(request.target);
                        buffer->remove(0, request.consumed);
                        s->write(kxsoap::httpResponse(500, "text/plain", "not now"));
                    }
                });
            }
        });
        const auto serviceAddress = [&](int device) {
            return QStringLiteral("http://127.0.0.1:%1/onvif/dev%2/device_service")
                .arg(gateway.serverPort())
                .arg(device);
        };
        kxtest::TwinAnswerer answerer(serviceAddress);
        QVERIFY(answerer.bound());
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), answerer.port()}});
        struct Targets {
            ~Targets() { kxonvif::setProbeTargets({}); }
        } restore;

        showLanTab();
        QVERIFY(searched());
        KXXPComboBox *kinds = devicedialog::find<KXXPComboBox>(lan(), "m_pComDevType");
        kinds->setFocus();
        QTest::keyClick(kinds, Qt::Key_End);
        QCOMPARE(kinds->currentData().toInt(), 3);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rowOf(found(), "Twin1") >= 0 && rowOf(found(), "Twin2") >= 0 &&
                       !m_page->waitingDialog();
            },
            30000));
        clickCheckBox(lan()->tableView(), rowOf(found(), "Twin1"));
        clickCheckBox(lan()->tableView(), rowOf(found(), "Twin2"));
        QCOMPARE(devicedialog::find<QLabel>(lan(), "m_pSelectNumLab")->text(), QStringLiteral("2"));
        userstest::whenModal<Widget_Device_Online_Add>([&](Widget_Device_Online_Add *dialog) {
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_user"),
                                QStringLiteral("admin"));
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "lineEdit_passwd"),
                                QStringLiteral("pw"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pBtnAdd"));
        });
        userstest::click(devicedialog::find<QPushButton>(lan(), "m_pBtnAddDevice"));

        QVERIFY(QTest::qWaitFor([&] { return m_devices->roster->devices().size() == 2; }, 30000));
        QSet<QString> paths;
        for (const DeviceIteminfo *device : m_devices->roster->devices()) {
            QCOMPARE(int(device->FactoryType), int(DeviceKind::Onvif));
            QCOMPARE(device->Address, QStringLiteral("127.0.0.1"));
            QCOMPARE(int(device->Port), int(gateway.serverPort()));
            paths.insert(device->DeviceID);
        }
        QCOMPARE(paths, (QSet<QString>{"/onvif/dev1/device_service", "/onvif/dev2/device_service"}));
        // Each logs in at its own device service.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return targets.contains("/onvif/dev1/device_service") &&
                                targets.contains("/onvif/dev2/device_service");
                     },
                     30000),
                 QByteArrayList(targets.begin(), targets.end()).join(' ').constData());
        // Both rows are marked added.
        QVERIFY(found()->index(rowOf(found(), "Twin1"), 0).data(KXOnlineDevicesModel::AddedRole).toBool());
        QVERIFY(found()->index(rowOf(found(), "Twin2"), 0).data(KXOnlineDevicesModel::AddedRole).toBool());
    }
};

KX_TEST(TstDeviceManagementPage)
#include "tst_device_management_page.moc"
