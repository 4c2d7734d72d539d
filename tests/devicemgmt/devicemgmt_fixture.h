// Fixture of the device-management tests: a fresh database with English texts (the users' fixture),
// the device roster registered as the process-wide one with a table model over it, and stored devices made to
// order.
#pragma once

#include "device_dialog_widgets.h"
#include "app_context_fixture.h"
#include "users_fixture.h"
#include "device_table_widgets.h"

#include "device/device_iteminfo.h"
#include "tree/kx_tree_model.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "widgets/kxxp_combo_box.h"

#include <QAbstractItemModelTester>
#include <QTableView>

namespace devtest {

// The context the device-management pages and dialogs of a test work with: the test's SQL worker and
// the tree it registered (none when it made none), as the client's start-up hands them over.
inline AppContext context()
{
    return kxtest::appContext(DataBaseWrap::instance(), kxTreeModel::instance());
}

// Waits for the table event of the given op.
class DeviceEvents : public QObject {
public:
    QList<int> ops;
    bool waitFor(int op, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return ops.contains(op); }, timeoutMs);
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == KxEventType::DeviceTable)
            ops << static_cast<QDataBaseEvent *>(event)->op;
    }
};

// What a person types into the add dialog.
struct Entry {
    QString name;
    bool byId;
    QString address;
    QString port;
    QString user;
    QString password;
};

// Fills the add dialog as a person does: types into the fields, picks the login type by keyboard.
inline void fill(Widget_Device_Add *dialog, const Entry &entry)
{
    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"), entry.name);
    if (entry.byId) {
        devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType")->setFocus();
        QTest::keyClick(devicedialog::find<KXXPComboBox>(dialog, "m_pLoginType"), Qt::Key_Down);
    }
    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pIpAddress"), entry.address);
    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pPort"), entry.port);
    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pUserName"), entry.user);
    userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_plinepassword"), entry.password);
}

// Clicks row button i (0 modify, 1 remote settings, 2 delete, 3 upgrade) of a row of the page.
inline void clickRowButton(widget_device_table &page, int row, int i)
{
    devicetable::clickRowButton(devicetable::tableView(&page), row, i);
}

struct Devices {
    Devices()
    {
        roster.reset(new DeviceRoster);
        model.reset(new KXEquipmentModel(roster.get()));
        tester.reset(new QAbstractItemModelTester(model.get(),
                                                  QAbstractItemModelTester::FailureReportingMode::QtTest));
        Model_ServiceLocator::registerService(roster.get());
    }
    ~Devices()
    {
        tester.reset();
        model.reset();
        roster.reset();
    }

    // Stores rows (each a VALUES tuple of Name, Address, Port, IsVirtualDevice, EquipmentType,
    // AgreementType, P2PID) and loads them into the model (refreshing its rows unless told not to).
    bool load(const QStringList &rows, bool refresh = true)
    {
        QStringList statements;
        for (const QString &row : rows)
            statements << QStringLiteral(
                              "INSERT INTO TDevice (Name, Address, Port, IsVirtualDevice, EquipmentType, "
                              "AgreementType, P2PID) VALUES (%1)")
                              .arg(row);
        if (!sqltest::execOnOwnConnection(db.path, statements))
            return false;
        DeviceEvents events;
        roster->loadDevices(&events);
        if (!events.waitFor(QDataBaseEvent::Select))
            return false;
        roster->createDeviceItems();
        if (refresh)
            model->refreshRows();
        return true;
    }
    QStringList names() const
    {
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, KXEquipmentModel::NameColumn).data().toString();
        return names;
    }
    int storedDevices() const
    {
        return sqltest::committedValue(db.path, QStringLiteral("SELECT COUNT(*) FROM TDevice")).toInt();
    }

    userstest::Database db;
    std::unique_ptr<DeviceRoster> roster;
    // The table's model over the roster, as the added-devices page has its own.
    std::unique_ptr<KXEquipmentModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

}  // namespace devtest
