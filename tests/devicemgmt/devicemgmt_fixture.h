// Fixture of the device-management tests: a fresh database with English texts (the users' fixture),
// the added-device model registered as the process-wide one, and stored devices made to order.
#pragma once

#include "users_fixture.h"

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "devicemgmt/kx_equipment_model.h"

#include <QAbstractItemModelTester>

namespace devtest {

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

struct Devices {
    Devices()
    {
        model.reset(new KXEquipmentModel);
        tester.reset(new QAbstractItemModelTester(model.get(),
                                                  QAbstractItemModelTester::FailureReportingMode::QtTest));
        Model_ServiceLocator::registerService(model.get());
    }
    ~Devices()
    {
        tester.reset();
        model.reset();
    }

    // Stores rows (each a VALUES tuple of Name, Address, Port, IsVirtualDevice, EquipmentType,
    // AgreementType, P2PID) and loads them into the model.
    bool load(const QStringList &rows)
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
        model->loadDevices(&events);
        if (!events.waitFor(QDataBaseEvent::Select))
            return false;
        model->createDeviceItems();
        model->refreshRows(0);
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
    std::unique_ptr<KXEquipmentModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

}  // namespace devtest
