/*
 * Drives the found-device table model, the search page's acceptance check, the table header's
 * check box and three dialogs, mostly comparing visible texts, emitted signals and records written
 * back. Devices come in as DEV_INFO_S values, either made by record() or parsed from a search
 * answer in JSON. The model and the page are tested apart: the page decides whether a found device
 * is new, while the model lists what it is given and marks the rows that match a stored device.
 * Around each test, init() and cleanup() build and drop a new device fixture, model and model
 * tester, and tests with a _data() partner run once per data row.
 */
#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "window_pixels.h"

#include "devicemgmt/dev_info.h"
#include "devicemgmt/device_roster.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/kx_equipment_head_view.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/widget_device_modify_new.h"
#include "devicemgmt/widget_device_online.h"
#include "devicemgmt/widget_device_online_add.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>

namespace onlinetest {

DEV_INFO_S record(const QString &name, const QString &ip, quint16 port = 9000, const QString &mac = QString(),
                  const QString &p2p = QString())
{
    DEV_INFO_S r;
    r.deviceName = name;
    r.ip = ip;
    r.mediaPort = port;
    // "none": an answer without a MAC, as ONVIF devices give.
    r.macAddress = mac == QLatin1String("none") ? QString() : mac.isEmpty() ? ip : mac;
    r.p2pId = p2p;
    return r;
}

}  // namespace onlinetest

using namespace onlinetest;

// The found-device table, its accept rules and its two small dialogs, without the network.
class TstOnlineDevices : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    // Declared after the fixture and before the tester, so that even implicit destruction would
    // take the tester first and the fixture last.
    std::unique_ptr<KXOnlineDevicesModel> m_model;
    // Watches the model during each test and turns a broken item-model rule, such as a wrong row
    // signal, into a test failure even where the test itself compares nothing.
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Collects the display text of one column from top to bottom, so a single comparison checks
    // row count, contents and order together.
    QStringList column(int c)
    {
        QStringList list;
        for (int row = 0; row < m_model->rowCount(); ++row)
            list << m_model->index(row, c).data().toString();
        return list;
    }

private slots:
    // The order matters: the tester needs a finished model to attach to, and the model is created
    // while the device fixture is already in place.
    void init()
    {
        m_devices.reset(new devtest::Devices);
        m_model.reset(new KXOnlineDevicesModel(Model_AppConfig::instance()));
        m_tester.reset(new QAbstractItemModelTester(m_model.get(),
                                                    QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    // Takes things down in the reverse order of init(), so the tester never watches a deleted
    // model and the model never outlives the fixture.
    void cleanup()
    {
        m_tester.reset();
        m_model.reset();
        m_devices.reset();
    }

    // "order" holds Qt::SortOrder as a number, 0 for ascending and 1 for descending. "column" is
    // the one sorted by and "shown" the one read back; they differ for column 8, where the order
    // is checked through the names.
    void sortsByColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("expected");
        // Names by character codes (Z before a); addresses by their numbers; added rows last ascending.
        QTest::newRow("name ascending")
            << 1 << 0 << 1 << QStringList{"Zed", "alpha", "bravo", "bravo", "zulu"};
        QTest::newRow("name descending")
            << 1 << 1 << 1 << QStringList{"zulu", "bravo", "bravo", "alpha", "Zed"};
        QTest::newRow("address ascending")
            << 2 << 0 << 2
            << QStringList{"9.255.255.255", "10.0.0.2", "10.0.0.2", "192.168.1.9", "192.168.1.10"};
        QTest::newRow("address descending")
            << 2 << 1 << 2
            << QStringList{"192.168.1.10", "192.168.1.9", "10.0.0.2", "10.0.0.2", "9.255.255.255"};
        // Among rows with the same added state the name decides: the four new rows come as Zed,
        // bravo, bravo, zulu, then the added alpha. Descending reverses the whole list, names
        // included, not just the two groups.
        QTest::newRow("added ascending")
            << 8 << 0 << 1 << QStringList{"Zed", "bravo", "bravo", "zulu", "alpha"};
        QTest::newRow("added descending")
            << 8 << 1 << 1 << QStringList{"alpha", "zulu", "bravo", "bravo", "Zed"};
    }
    void sortsByColumn()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(int, shown);
        QFETCH(QStringList, expected);
        // "alpha" is already added (its address and port are stored).
        QVERIFY(m_devices->load({"'stored', '10.0.0.2', 9000, 0, 'IPC', 'Private protocol', ''"}));
        // The rows go in unsorted, so no expected order can come from insertion alone.
        m_model->addFoundDevice(record("bravo", "192.168.1.10"));
        m_model->addFoundDevice(record("alpha", "10.0.0.2"));
        m_model->addFoundDevice(record("Zed", "192.168.1.9"));
        m_model->addFoundDevice(record("zulu", "9.255.255.255"));
        // Shares its address with the stored device but uses port 8000 instead of 9000, so it
        // counts as new and sorts among the new rows. It also has the same address and MAC as
        // alpha, yet the model lists both: refusing repeats is the page's work, not the model's.
        m_model->addFoundDevice(record("bravo", "10.0.0.2", 8000));
        m_model->sort(column, Qt::SortOrder(order));
        // The fetched local variable "column" hides the method of that name, hence the explicit
        // this.
        QCOMPARE(this->column(shown), expected);
        QCOMPARE(m_model->sortColumn(), column);
    }

    void otherColumnsAndDisabledSortChangeNothing_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("enabled");
        // These are the columns that do not sort. A request for one of them must leave the
        // previous sort column and order in force rather than store a column the model cannot sort
        // by.
        for (int c : {0, 3, 4, 5, 6, 7, 9})
            QTest::newRow(qPrintable(QString("column %1").arg(c))) << c << true;
        // Column 1 does sort normally, so this row isolates the effect of sortEnabled.
        QTest::newRow("name while disabled") << 1 << false;
    }
    void otherColumnsAndDisabledSortChangeNothing()
    {
        QFETCH(int, column);
        QFETCH(bool, enabled);
        m_model->addFoundDevice(record("b", "1.1.1.2"));
        m_model->addFoundDevice(record("a", "1.1.1.1"));
        m_model->sortEnabled = enabled;
        m_model->sort(column, Qt::DescendingOrder);
        // The rows are still in insertion order although the sort column in force is 8, which
        // would put "a" first. Adding a device therefore does not sort by itself; sort() or
        // resort() does.
        QCOMPARE(this->column(1), (QStringList{"b", "a"}));
        QCOMPARE(m_model->sortColumn(), 8);
        QCOMPARE(m_model->sortOrder(), 0);
    }

    // The header state uses the Qt::CheckState numbers: 0 for no tick, 1 for some, 2 for all.
    // takeLast() looks at the newest emission only, so a step may emit more than once, but it must
    // have emitted at least once for the spy to hold something.
    void selectionStateAndCounts()
    {
        QSignalSpy header(m_model.get(), &KXOnlineDevicesModel::checkStateToHeaderView);
        QSignalSpy selected(m_model.get(), &KXOnlineDevicesModel::selectedCount);
        // Empty: nothing to choose, nothing ticked.
        m_model->resort();
        QCOMPARE(header.takeLast().at(0).toInt(), 0);
        m_model->clearDevices();
        QCOMPARE(header.takeLast().at(0).toInt(), 0);

        QVERIFY(
            m_devices->load({"'stored', '10.0.0.2', 9000, 0, 'IPC', 'Private protocol', 'KX8ADDED0001'"}));
        m_model->addFoundDevice(record("a", "10.0.0.1"));
        m_model->addFoundDevice(record("b", "10.0.0.3", 9000, QString(), "KX8ADDED0001"));
        m_model->addFoundDevice(record("c", "10.0.0.4"));
        // Sorting by the added state moves "b" from the second place to the last, giving a, c, b.
        // The row numbers used below depend on this call.
        m_model->resort();
        const QModelIndex added = m_model->index(2, KXOnlineDevicesModel::CheckColumn);
        QVERIFY(added.data(KXOnlineDevicesModel::AddedRole).toBool());
        // An added row gives no check state at all, not an unchecked one, so a view has no box to
        // draw for it.
        QVERIFY(!added.data(Qt::CheckStateRole).isValid());
        QVERIFY(m_model->setData(m_model->index(0, KXOnlineDevicesModel::CheckColumn), Qt::Checked,
                                 Qt::CheckStateRole));
        // One of the two rows that can be chosen is ticked, so the header reports "some" and the
        // count is 1.
        QCOMPARE(header.takeLast().at(0).toInt(), 1);
        QCOMPARE(selected.takeLast().at(0).toInt(), 1);
        // Check all: added rows are checked too, but never counted nor handed out.
        m_model->onCheckStateChange(Qt::Checked);
        QCOMPARE(selected.takeLast().at(0).toInt(), 2);
        QList<KXEquipment *> chosen;
        m_model->checkedDevices(chosen);
        QCOMPARE(chosen.size(), 2);
        QVERIFY(std::none_of(chosen.begin(), chosen.end(), [](const KXEquipment *d) { return d->added; }));
        m_model->updateSelectionState();
        // The header reports "all" with two rows counted out of three, because added rows take no
        // part in the comparison.
        QCOMPARE(header.takeLast().at(0).toInt(), 2);
        QCOMPARE(m_model->p2pIdAt(1), QString());
        QCOMPARE(m_model->p2pIdAt(2), QStringLiteral("KX8ADDED0001"));
        // Row 3 is one past the end: an index outside the list gives an empty identifier, so
        // callers need not check the range first.
        QCOMPARE(m_model->p2pIdAt(3), QString());
        QVERIFY(!m_model->index(0, 0).data(KXOnlineDevicesModel::HasP2pIdRole).toBool());
    }

    void acceptsOnlyNewDevices_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("p2p");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("keptP2p");
        QTest::newRow("same address and port") << "10.0.0.1" << 9000 << "m2"
                                               << "" << false << "";
        QTest::newRow("same address and MAC") << "10.0.0.1" << 8000 << "m1"
                                              << "" << false << "";
        QTest::newRow("same address, other port and MAC") << "10.0.0.1" << 8000 << "m2"
                                                          << "" << true << "";
        // Two empty MACs do not count as equal. If they did, every further port of a device that
        // reports no MAC would be taken for a repeat of the first.
        QTest::newRow("same address, other port, both without MAC") << "10.0.0.2" << 8000 << "none"
                                                                    << "" << true << "";
        QTest::newRow("same address and port, both without MAC") << "10.0.0.2" << 9000 << "none"
                                                                 << "" << false << "";
        // Address and MAC are both new here, so the identifier alone causes the refusal.
        QTest::newRow("same P2P identifier") << "10.0.0.9" << 9000 << "m9"
                                             << "KX8ABCDEF1" << false << "";
        QTest::newRow("other P2P identifier") << "10.0.0.9" << 9000 << "m9"
                                              << "KX8ABCDEF2" << true << "KX8ABCDEF2";
        // An identifier the page finds unusable is cleared, but the device is still accepted and
        // can be reached by its address.
        QTest::newRow("seven characters dropped") << "10.0.0.9" << 9000 << "m9"
                                                  << "KX8ABCD" << true << "";
        // Without its dash this would be KX8ABCDEF1, the identifier of the first device. The whole
        // value is dropped instead of being tidied up, so it cannot collide with that one.
        QTest::newRow("dash dropped, no conflict") << "10.0.0.9" << 9000 << "m9"
                                                   << "KX8-ABCDEF1" << true << "";
    }
    void acceptsOnlyNewDevices()
    {
        QFETCH(QString, ip);
        QFETCH(int, port);
        QFETCH(QString, mac);
        QFETCH(QString, p2p);
        QFETCH(bool, accepted);
        QFETCH(QString, keptP2p);
        Widget_Device_Online page(devtest::context());
        QVERIFY(page.acceptFoundDevice(
            std::make_unique<DEV_INFO_S>(record("first", "10.0.0.1", 9000, "m1", "KX8ABCDEF1"))));
        // An encoder answering without a MAC, as ONVIF devices do.
        QVERIFY(page.acceptFoundDevice(
            std::make_unique<DEV_INFO_S>(record("encoder", "10.0.0.2", 9000, "none", ""))));
        // The page takes ownership of the record and returns a plain pointer to the one it keeps,
        // or null when it refuses. The pointer is valid only while the page holds the record.
        const DEV_INFO_S *next =
            page.acceptFoundDevice(std::make_unique<DEV_INFO_S>(record("next", ip, quint16(port), mac, p2p)));
        QCOMPARE(next != nullptr, accepted);
        QCOMPARE(int(page.foundRecords().size()), accepted ? 3 : 2);
        if (next)
            QCOMPARE(next->p2pId, keptP2p);
    }

    // Two ONVIF devices behind one address and port (an encoder, a gateway) as the search reports
    // them: each with its endpoint reference and device service address. Both are listed, each is
    // added as itself (its service path kept for its login), and one added leaves the other new.
    void twinsBehindOnePortStayApart()
    {
        // arg() replaces every %1 at once, so a single number sets the name, the service path and
        // the endpoint reference. Address and port stay the same for both devices.
        const auto found = [](int n) {
            return QStringLiteral(R"({"ip":"10.0.0.7","media port":8080,"device name":"Twin%1",)"
                                  R"("service address":"http://10.0.0.7:8080/onvif/dev%1/device_service",)"
                                  R"("endpoint reference":"urn:uuid:twin-%1"})")
                .arg(n)
                .toUtf8();
        };
        const DEV_INFO_S first = DEV_INFO_S::fromSearchResult(found(1));
        const DEV_INFO_S second = DEV_INFO_S::fromSearchResult(found(2));
        QCOMPARE(first.servicePath, QStringLiteral("/onvif/dev1/device_service"));
        QCOMPARE(second.endpointReference, QStringLiteral("urn:uuid:twin-2"));
        // The same address and port would normally mean the same device, as in the table of
        // acceptance cases. Here the devices' own ONVIF details must outweigh that, while a second
        // parse of the same answer must still match.
        QVERIFY(!sameFoundDevice(first, second));
        QVERIFY(sameFoundDevice(first, DEV_INFO_S::fromSearchResult(found(1))));
        Widget_Device_Online page(devtest::context());
        QVERIFY(page.acceptFoundDevice(std::make_unique<DEV_INFO_S>(first)));
        QVERIFY(page.acceptFoundDevice(std::make_unique<DEV_INFO_S>(second)));
        // A device that answers the search twice is still listed once.
        QVERIFY(
            !page.acceptFoundDevice(std::make_unique<DEV_INFO_S>(DEV_INFO_S::fromSearchResult(found(2)))));
        QCOMPARE(int(page.foundRecords().size()), 2);

        // The first one added: only it counts as added.
        auto *added = new DeviceIteminfo(false, nullptr);
        added->Name = QStringLiteral("Twin1");
        added->Address = QStringLiteral("10.0.0.7");
        added->Port = 8080;
        added->FactoryType = DeviceKind::Onvif;
        // For an ONVIF device the service path goes into DeviceID. Twin1 and Twin2 have the same
        // address and port 8080, so this path is what lets the model mark one row and not the
        // other.
        added->DeviceID = first.servicePath;
        // The device joins the roster before the found rows are made, so the first row has
        // something to match. The pointer is used again below for the login, which relies on the
        // roster keeping the object alive.
        m_devices->roster->addDevice(added);
        m_model->addFoundDevice(first);
        m_model->addFoundDevice(second);
        QCOMPARE(m_model->rowList().size(), 2);
        QVERIFY(m_model->rowList().at(0)->added);
        QVERIFY(!m_model->rowList().at(1)->added);
        QCOMPARE(m_model->rowList().at(1)->servicePath, QStringLiteral("/onvif/dev2/device_service"));
        // Its login names its own device service.
        const QJsonObject login = QJsonDocument::fromJson(added->loginJson()).object();
        QCOMPARE(login.value("device service path").toString(), QStringLiteral("/onvif/dev1/device_service"));
        QCOMPARE(login.value("ip or id").toString(), QStringLiteral("10.0.0.7"));
    }

    // Only the distance between numbers is checked, never the first number itself, because other
    // tests in the same run may already have used some.
    void namelessDevicesAreNumberedForTheWholeRun()
    {
        Widget_Device_Online page(devtest::context());
        const DEV_INFO_S *a =
            page.acceptFoundDevice(std::make_unique<DEV_INFO_S>(record(QString(), "10.0.0.1")));
        const DEV_INFO_S *b =
            page.acceptFoundDevice(std::make_unique<DEV_INFO_S>(record(QString(), "10.0.0.2")));
        QVERIFY(a && b);
        // Skips the six letters of "Device", so "Device7" gives 7.
        const int n = a->deviceName.mid(6).toInt();
        QVERIFY(a->deviceName.startsWith("Device"));
        QCOMPARE(b->deviceName, QStringLiteral("Device%1").arg(n + 1));
        // A new page carries on with n + 2 instead of starting over, so the counter does not
        // belong to a page and names stay distinct from one page to the next.
        Widget_Device_Online later(devtest::context());
        const DEV_INFO_S *c =
            later.acceptFoundDevice(std::make_unique<DEV_INFO_S>(record(QString(), "10.0.0.3")));
        QCOMPARE(c->deviceName, QStringLiteral("Device%1").arg(n + 2));
    }

    // A click beside the header's box sorts or does nothing; it never hands "some" to every row.
    void headerTogglesOnlyOnItsBox()
    {
        QTableView table;
        auto *owned = new KXEquipmentHeadView(KXOnlineDevicesModel::CheckColumn, Qt::Horizontal, &table);
        KXEquipmentHeadView &header = *owned;
        table.setHorizontalHeader(owned);
        m_model->addFoundDevice(record("a", "10.0.0.1"));
        m_model->addFoundDevice(record("b", "10.0.0.2"));
        table.setModel(m_model.get());
        // The two connections form a loop: a click on the header sets the rows through the model,
        // and the model reports the resulting state back to the header. Both must exist before the
        // first row is ticked, or the header would miss state 1.
        connect(&header, &KXEquipmentHeadView::checkStateChange, m_model.get(),
                &KXOnlineDevicesModel::onCheckStateChange);
        connect(m_model.get(), &KXOnlineDevicesModel::checkStateToHeaderView, &header,
                &KXEquipmentHeadView::onCheckStateChangeToTable);
        table.resize(1100, 200);
        table.show();
        // Clicks are sent to pixel positions, so the header needs its real on-screen geometry
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        m_model->setData(m_model->index(0, KXOnlineDevicesModel::CheckColumn), Qt::Checked,
                         Qt::CheckStateRole);
        QCOMPARE(header.checkState(), 1);
        QSignalSpy toggles(&header, &KXEquipmentHeadView::checkStateChange);
        const QRect box = header.checkBoxRect();
        // Forty pixels to the right of the box's centre is beside the box but still on the header.
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, box.center() + QPoint(40, 0));
        QCOMPARE(toggles.count(), 0);
        // The ticked row stays 2 and the other stays 0. Had the header passed on its state 1, both
        // rows would have been given "some".
        QCOMPARE(m_model->index(0, KXOnlineDevicesModel::CheckColumn).data(Qt::CheckStateRole).toInt(), 2);
        QCOMPARE(m_model->index(1, KXOnlineDevicesModel::CheckColumn).data(Qt::CheckStateRole).toInt(), 0);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QCOMPARE(toggles.count(), 1);
        // From "some", a click on the box goes to 2, so the remaining rows are ticked rather than
        // the ticked one cleared.
        QCOMPARE(toggles.first().at(0).toInt(), 2);
        QCOMPARE(m_model->index(1, KXOnlineDevicesModel::CheckColumn).data(Qt::CheckStateRole).toInt(), 2);
    }

    // Over an empty list the header's box is drawn empty, also after a click on it: the screen
    // shows no green tick in the box.
    void headerBoxOverAnEmptyListStaysEmpty()
    {
        QTableView table;
        auto *owned = new KXEquipmentHeadView(KXOnlineDevicesModel::CheckColumn, Qt::Horizontal, &table);
        KXEquipmentHeadView &header = *owned;
        table.setHorizontalHeader(owned);
        table.setModel(m_model.get());
        connect(&header, &KXEquipmentHeadView::checkStateChange, m_model.get(),
                &KXOnlineDevicesModel::onCheckStateChange);
        connect(m_model.get(), &KXOnlineDevicesModel::checkStateToHeaderView, &header,
                &KXEquipmentHeadView::onCheckStateChangeToTable);
        table.resize(1100, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Looks for one pixel of exactly the tick's green inside the box. Cutting the box to the
        // image keeps pixelColor() within bounds if the header is partly outside the grabbed area.
        const auto tickSeen = [&] {
            const QImage seen = kxtest::windowPixels(header.viewport());
            const QRect box = header.checkBoxRect().intersected(seen.rect());
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (seen.pixelColor(x, y) == QColor(0x3f, 0xb5, 0x5e))
                        return true;
            return false;
        };
        m_model->resort();
        QCoreApplication::processEvents();
        // qWaitFor() returns as soon as the tick is seen, so the negated form means that no tick
        // appeared during the whole 300 ms, which also catches a late repaint.
        QVERIFY(!QTest::qWaitFor(tickSeen, 300));
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, header.checkBoxRect().center());
        QCOMPARE(header.checkState(), 0);
        QVERIFY(!QTest::qWaitFor(tickSeen, 300));
        // With a device to choose, the same click ticks the box on the screen.
        m_model->addFoundDevice(record("a", "10.0.0.1"));
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, header.checkBoxRect().center());
        QCOMPARE(header.checkState(), 2);
        // Five seconds is only an upper limit; the wait ends at the first repaint that shows the
        // tick. This part also proves that tickSeen can find a tick, without which the two
        // negative checks above would mean little.
        QVERIFY(QTest::qWaitFor(tickSeen, 5000));
    }

    void addDialogNeedsAUser()
    {
        // The dialog gets a pointer to this object and writes the login into it, so it is declared
        // first and outlives the dialog.
        KXEquipment target;
        Widget_Device_Online_Add dialog;
        dialog.setTargetDevice(&target);
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        userstest::click(devicedialog::find<QPushButton>(&dialog, "m_pBtnAdd"));
        // With the user name empty, the button emits nothing and the dialog stays open for input.
        QCOMPARE(done.count(), 0);
        userstest::typeInto(devicedialog::find<QLineEdit>(&dialog, "lineEdit_user"), QStringLiteral("admin"));
        userstest::click(devicedialog::find<QPushButton>(&dialog, "m_pBtnAdd"));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).toInt(), 1);
        QCOMPARE(target.userName, QStringLiteral("admin"));
        // An empty password is allowed; only the user name is required.
        QCOMPARE(target.password, QString());
    }

    void rangeFieldsTakeOnlyAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("address") << "192.168.1.20"
                                 << "192.168.1.20";
        QTest::newRow("unfinished stays") << "192.168.1."
                                          << "192.168.1.";
        // Keys are judged one by one: after "25" the 6 would make 256 and is refused, then
        // ".1.1.1" goes in, which leaves 25.1.1.1.
        QTest::newRow("256 refused") << "256.1.1.1"
                                     << "25.1.1.1";
        // After the "0" the 1 is refused, because a number may not go on after a leading zero, so
        // the field ends as 0.2.3.4.
        QTest::newRow("leading zero refused") << "01.2.3.4"
                                              << "0.2.3.4";
    }
    void rangeFieldsTakeOnlyAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Widget_Device_Online_NetFilter dialog;
        devicedialog::find<QLineEdit>(&dialog, "lineEdit_start")->setFocus();
        // The text is typed rather than set, because QLineEdit applies its validator to key input
        // and not to setText().
        QTest::keyClicks(devicedialog::find<QLineEdit>(&dialog, "lineEdit_start"), typed);
        QCOMPARE(dialog.startAddress(), shown);
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        userstest::click(devicedialog::find<QPushButton>(&dialog, "m_pBtnSearch"));
        // The end field is still empty, so the button must not start a search. Once it is filled,
        // the same button emits once.
        QCOMPARE(done.count(), 0);
        QTest::keyClicks(devicedialog::find<QLineEdit>(&dialog, "lineEdit_end"), QStringLiteral("10.0.0.1"));
        userstest::click(devicedialog::find<QPushButton>(&dialog, "m_pBtnSearch"));
        QCOMPARE(done.count(), 1);
    }

    // "field" is the text id of the field that the message must name. 0 means the row does not
    // check the message, not that none appears: "256 fails" is refused as well but has 0 here.
    void networkDialogChecksAddressAndPorts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("web");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<int>("field");
        QTest::newRow("fixed address") << "static"
                                       << "192.168.1.71"
                                       << "9000"
                                       << "80" << true << "192.168.1.1" << 0;
        QTest::newRow("leading zeros pass") << "static"
                                            << "010.1.1.1"
                                            << "9000"
                                            << "80" << true << "192.168.1.1" << 0;
        QTest::newRow("256 fails") << "static"
                                   << "256.1.1.1"
                                   << "9000"
                                   << "80" << false << "192.168.1.1" << 0;
        QTest::newRow("equal ports") << "static"
                                     << "192.168.1.71"
                                     << "80"
                                     << "80" << false << "192.168.1.1" << 0;
        QTest::newRow("empty ports read 0") << "static"
                                            << "192.168.1.71"
                                            << ""
                                            << "" << false << "192.168.1.1" << 0;
        QTest::newRow("dhcp keeps the address") << "dhcp"
                                                << ""
                                                << "9000"
                                                << "80" << true << "192.168.1.1" << 0;
        // A malformed value is told by its field; with DHCP the device fills mask and gateway.
        QTest::newRow("malformed gateway") << "static"
                                           << "192.168.1.71"
                                           << "9000"
                                           << "80" << false << "192.168.1" << int(Text::DefaultGateway);
        QTest::newRow("malformed address") << "static"
                                           << "192.168.1.256"
                                           << "9000"
                                           << "80" << false << "192.168.1.1" << int(Text::IPv4Address);
        // The same three-part gateway that stops a fixed address is let through here, since it is
        // not used under DHCP.
        QTest::newRow("dhcp leaves the gateway to the device") << "dhcp"
                                                               << ""
                                                               << "9000"
                                                               << "80" << true << "192.168.1" << 0;
    }
    void networkDialogChecksAddressAndPorts()
    {
        QFETCH(QString, mode);
        QFETCH(QString, ip);
        QFETCH(QString, media);
        QFETCH(QString, web);
        QFETCH(bool, sent);
        QFETCH(QString, gateway);
        QFETCH(int, field);
        DEV_INFO_S device = record("dvr", "192.168.1.70");
        device.networkMode = mode;
        device.netmask = QStringLiteral("255.255.255.0");
        device.gateway = gateway;
        device.password = QStringLiteral("old");
        widget_device_modify_new dialog(nullptr, &device, *Model_MsgHelper::instance());
        QCOMPARE(devicedialog::find<QCheckBox>(&dialog, "checkBox")->isChecked(), mode == "dhcp");
        QCOMPARE(devicedialog::find<QLineEdit>(&dialog, "IPAddressEdit")->isEnabled(), mode != "dhcp");
        QCOMPARE(devicedialog::find<QLineEdit>(&dialog, "PassWordEdit")->text(), QString());
        // Opening the dialog stores the current address in originalIp. The device's ip is
        // overwritten later, so this is what still tells the old address, 192.168.1.70.
        QCOMPARE(device.originalIp, QStringLiteral("192.168.1.70"));
        // An empty value leaves the prefilled address alone; in the DHCP rows the field is
        // disabled anyway.
        if (!ip.isEmpty())
            userstest::typeInto(devicedialog::find<QLineEdit>(&dialog, "IPAddressEdit"), ip);
        userstest::typeInto(devicedialog::find<QLineEdit>(&dialog, "ClientPortEdit"), media);
        userstest::typeInto(devicedialog::find<QLineEdit>(&dialog, "HTTPPortEdit"), web);
        QSignalSpy request(&dialog, &widget_device_modify_new::ModifyOnlineDevRequest);
        // The message helper is shared by all rows, so its popup could still show the text of an
        // earlier one. Putting "none" there first makes sure that the message read below comes
        // from this click.
        Model_MsgHelper::instance()->showMessage(QStringLiteral("none"));
        userstest::click(devicedialog::find<QPushButton>(&dialog, "OKButton"));
        QCOMPARE(request.count(), sent ? 1 : 0);
        if (field != 0)
            QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(),
                     textById(Text::T1MustBeAnAddressSuch).arg(textById(Text::Id(field))));
        if (sent) {
            // On success the dialog has already written the new values into the caller's device;
            // with no address typed, the old one must remain.
            QCOMPARE(device.ip, ip.isEmpty() ? QStringLiteral("192.168.1.70") : ip);
            QCOMPARE(device.mediaPort, quint16(media.toUInt()));
        }
    }
};

KX_TEST(TstOnlineDevices)
#include "tst_online_devices.moc"
