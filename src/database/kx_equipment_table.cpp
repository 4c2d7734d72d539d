#include "database/kx_equipment_table.h"

#include "base/device_kind.h"
#include "database/password_cipher.h"
#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/database_texts.h"
#include "database/post_database_event.h"
#include "database/sql_values.h"
#include "device/events/kx_result_event.h"

#include <QPointer>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int kDeviceEvent = KxEventType::DeviceTable;

// The stored form of a credential: empty stays empty, anything else must fit the cipher's form.
bool storedCredential(const QString &plain, QString &stored)
{
    if (plain.isEmpty()) {
        stored = QString(QLatin1String(""));
        return true;
    }
    stored = encryptPassword(plain);
    return !stored.isEmpty();
}

// Deletes the rows whose column holds one of the IDs, a slice of IDs per statement, on the connection;
// true when every slice was deleted (and when there was nothing to delete). A slice that fails does not
// stop the others: what can go, goes, as with the caller's other tables.
bool deleteWhereIn(kxDataBase &connection, const QString &table, const QString &column,
                   const QList<qint64> &ids)
{
    return forEachIdSlice(ids, [&](const QString &marks, const QVariantList &values) {
        return connection.exec(SqlStatement(
            QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(table, column, marks), values));
    });
}

// Deletes rows of a table by ID on the connection; true when there was nothing to delete.
bool deleteRows(kxDataBase &connection, const QString &table, const QList<qint64> &ids)
{
    return deleteWhereIn(connection, table, QStringLiteral("ID"), ids);
}

// Deletes the users' rights rows of the channels on the connection; true when there were none.
bool deleteChannelRights(kxDataBase &connection, const QList<qint64> &channelIds)
{
    return deleteWhereIn(connection, QStringLiteral("TChannelRight"), QStringLiteral("GroupChannelID"),
                         channelIds);
}

// One device of addDevices inside its own savepoint: all of it is stored, or none of it.
bool addOneDevice(kxDataBase &connection, PendingDevice &pending)
{
    if (!connection.exec(QStringLiteral("SAVEPOINT add_device")))
        return false;
    KXDeviceRecord &device = pending.device;
    bool ok = true;
    if (pending.insertGroup) {
        const qint64 groupId = pending.insertGroup(connection);
        ok = groupId > 0;
        if (ok)
            device.groupId = groupId;
    }
    ok = ok && KXEquipmentTable::insertDevice(device, connection);
    if (ok && pending.insertChannels)
        ok = pending.insertChannels(connection, device);
    if (!ok) {
        connection.exec(QStringLiteral("ROLLBACK TO add_device"));
        device.id = 0;
    }
    connection.exec(QStringLiteral("RELEASE add_device"));
    return ok;
}

void readDevice(QSqlQuery *query, KXDeviceRecord &device)
{
    device.id = query->value(0).toLongLong();
    device.address = query->value(1).toString();
    device.idType = query->value(3).toInt();
    device.port = quint16(query->value(4).toUInt());
    device.user = decryptPassword(query->value(5).toString());
    device.password = decryptPassword(query->value(6).toString());
    device.channelNum = query->value(7).toUInt();
    device.name = query->value(8).toString();
    device.isVirtual = query->value(9).toInt() != 0;
    device.factoryType = DeviceKind(query->value(10).toInt());
    device.encode = query->value(11).toInt() != 0;
    device.equipmentType = query->value(13).toString();
    device.loginType = query->value(14).toInt();
    device.p2pId = query->value(15).toString();
    device.hasP2pId = !device.p2pId.isEmpty();
    device.groupId = query->value(16).toLongLong();
    device.supportFaceOp = query->value(17).toInt() != 0;
    device.analogNum = query->value(18).toUInt();
    device.agreementType = KXEquipmentTable::protocolName(device.factoryType);
}

}  // namespace

KXEquipmentTable::KXEquipmentTable(QObject *parent) : QObject(parent) {}

QString KXEquipmentTable::protocolName(DeviceKind factoryType)
{
    // The protocol names follow each other in the text table, our own first.
    const int kind = int(factoryType);
    const bool named = kind >= int(DeviceKind::Hikvision) && kind < kDeviceKindCount;
    return databaseText(584 + (named ? kind : int(DeviceKind::Own)));
}

namespace {

// The columns a device row is written with, and their bound values, in the order of the
// statements. An insert sets the group; an update keeps it and sets the device identifier.
struct DeviceColumns {
    QStringList names;
    QVariantList values;

    void add(const char *name, const QVariant &value)
    {
        names << QLatin1String(name);
        values << value;
    }
};

bool deviceColumns(const KXDeviceRecord &device, bool update, DeviceColumns &out)
{
    QString user, password;
    if (!storedCredential(device.user, user) || !storedCredential(device.password, password))
        return false;
    out.add("Name", sqlText(device.name));
    out.add("Address", sqlText(device.address));
    if (update)
        out.add("DeviceID", sqlText(device.deviceId));
    out.add("IDType", device.idType);
    out.add("Port", device.port);
    out.add("User", user);
    out.add("Password", password);
    out.add("ChannelNum", device.channelNum);
    out.add("IsVirtualDevice", device.isVirtual ? 1 : 0);
    out.add("FactoryType", int(device.factoryType));
    out.add("encode", device.encode ? 1 : 0);
    out.add("AgreementType", sqlText(device.agreementType));
    out.add("EquipmentType", sqlText(device.equipmentType));
    out.add("LoginType", device.loginType);
    // Without a P2P identifier the column keeps its default (insert) or its stored value (update).
    if (!device.p2pId.isEmpty())
        out.add("P2PID", device.p2pId);
    if (!update)
        out.add("GroupID", device.groupId);
    out.add("SupportFaceOP", device.supportFaceOp ? 1 : 0);
    out.add("AnalogNum", device.analogNum);
    return true;
}

}  // namespace

SqlStatement KXEquipmentTable::insertSql(const KXDeviceRecord &device)
{
    DeviceColumns columns;
    if (!deviceColumns(device, false, columns))
        return SqlStatement();
    QString marks = QStringLiteral("?, ").repeated(columns.names.size());
    marks.chop(2);
    return SqlStatement(QStringLiteral("INSERT INTO TDevice(%1) VALUES(%2)")
                            .arg(columns.names.join(QStringLiteral(", ")), marks),
                        columns.values);
}

SqlStatement KXEquipmentTable::updateSql(KXDeviceRecord &device)
{
    device.agreementType = protocolName(device.factoryType);
    DeviceColumns columns;
    if (!deviceColumns(device, true, columns))
        return SqlStatement();
    columns.values << device.id;
    return SqlStatement(QStringLiteral("UPDATE TDevice SET %1 = ? WHERE ID = ?")
                            .arg(columns.names.join(QStringLiteral(" = ?, "))),
                        columns.values);
}

bool KXEquipmentTable::insertDevice(KXDeviceRecord &device, kxDataBase &connection)
{
    const SqlStatement insert = insertSql(device);
    if (insert.text.isEmpty() || !connection.exec(insert))
        return false;
    device.id = connection.query().lastInsertId().toLongLong();
    return device.id > 0;
}

void KXEquipmentTable::addDevices(const PendingDevices &devices, QObject *receiver)
{
    QPointer<QObject> target(receiver);
    auto work = [devices, target](QSqlQuery *, bool) {
        int flag = 1;
        {
            DataBaseTransaction transaction;
            for (PendingDevice &pending : *devices) {
                if (!addOneDevice(transaction.dataBase(), pending))
                    flag = 0;
            }
            // Reported once committed: the receiver reads the new rows as soon as the event comes,
            // and a commit that failed stored none of them.
            if (transaction.isBegun() && !transaction.finish()) {
                flag = 0;
                for (PendingDevice &pending : *devices)
                    pending.device.id = 0;
            }
        }
        postDatabaseEvent(kDeviceEvent, 4, flag, target.data());
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(work);
}

void KXEquipmentTable::loadDevices(const std::shared_ptr<QList<KXDeviceRecord>> &devices, QObject *receiver)
{
    QPointer<QObject> target(receiver);
    auto reader = [devices, target](QSqlQuery *query, bool ok) {
        while (ok && query->next()) {
            KXDeviceRecord device;
            readDevice(query, device);
            devices->append(device);
        }
        postDatabaseEvent(kDeviceEvent, 3, ok ? 1 : 0, target.data());
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance()) {
        wrap->postSql(
            QStringLiteral("SELECT ID, Address, DeviceID, IDType, Port, User, Password, ChannelNum, Name, "
                           "IsVirtualDevice, FactoryType, encode, AgreementType, EquipmentType, LoginType, "
                           "P2PID, GroupID, SupportFaceOP,AnalogNum FROM TDevice"),
            reader);
    }
}

void KXEquipmentTable::updateDeviceAsync(const KXDeviceRecord &device, QObject *receiver)
{
    KXDeviceRecord copy = device;
    const SqlStatement update = updateSql(copy);
    QPointer<QObject> target(receiver);
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (update.text.isEmpty() || !wrap) {
        postDatabaseEvent(kDeviceEvent, 1, 0, receiver);
        return;
    }
    wrap->postSql(update, [target](QSqlQuery *, bool ok) {
        postDatabaseEvent(kDeviceEvent, 1, ok ? 1 : 0, target.data());
    });
}

bool KXEquipmentTable::updateDevice(KXDeviceRecord &device)
{
    const SqlStatement update = updateSql(device);
    DataBaseWrap *wrap = DataBaseWrap::instance();
    if (update.text.isEmpty() || !wrap)
        return false;
    bool result = false;
    wrap->sendSql(update, [&result](QSqlQuery *, bool ok) { result = ok; });
    return result;
}

void KXEquipmentTable::deleteDevice(qint64 deviceId, const QList<qint64> &groupIds,
                                    const QList<qint64> &channelIds, QObject *receiver)
{
    deleteDevices(groupIds, {deviceId}, channelIds, receiver);
}

void KXEquipmentTable::deleteDevices(const QList<qint64> &groupIds, const QList<qint64> &deviceIds,
                                     const QList<qint64> &channelIds, QObject *receiver)
{
    QPointer<QObject> target(receiver);
    auto work = [groupIds, deviceIds, channelIds, target](QSqlQuery *, bool) {
        bool ok = true;
        {
            DataBaseTransaction transaction;
            kxDataBase &connection = transaction.dataBase();
            // Statements waiting for the batch (log rows of these devices, say) run first.
            if (kxDataBase *stored = kxDataBase::current())
                stored->execQueued();
            ok = deleteRows(connection, QStringLiteral("TGroupChannel"), channelIds) && ok;
            // The channels' rights rows go with them.
            ok = deleteChannelRights(connection, channelIds) && ok;
            ok = deleteRows(connection, QStringLiteral("TGroup"), groupIds) && ok;
            ok = deleteRows(connection, QStringLiteral("TDevice"), deviceIds) && ok;
        }
        // Reported once the transaction has ended, so the rows are gone when the event arrives.
        postDatabaseEvent(kDeviceEvent, 2, ok ? 1 : 0, target.data());
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(work);
}

void KXEquipmentTable::upgradeSchema(QSqlQuery *query)
{
    if (!query)
        return;
    if (!query->exec(QStringLiteral("SELECT AnalogNum FROM TDevice")) &&
        query->exec(QStringLiteral("ALTER TABLE TDevice ADD AnalogNum INTEGER"))) {
        query->exec(QStringLiteral("UPDATE TDevice SET AnalogNum = 0"));
    }
}
