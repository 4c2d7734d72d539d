#pragma once

#include "base/device_kind.h"
#include "database/kx_data_base.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// The stored fields of one configured device, a row of TDevice. User and password are plain here;
// the table keeps them in the enciphered form.
struct KXDeviceRecord {
    qint64 id = 0;
    QString name;
    QString address;
    QString deviceId;
    int idType = 0;
    quint16 port = 0;
    QString user;
    QString password;
    quint32 channelNum = 0;
    bool isVirtual = false;
    // Stored as its number.
    DeviceKind factoryType = DeviceKind::Own;
    bool encode = false;
    // The protocol name shown for the kind; replaced on load and before each update.
    QString agreementType;
    QString equipmentType;
    int loginType = 0;
    QString p2pId;
    bool hasP2pId = false;
    // The device's own TGroup row.
    qint64 groupId = 0;
    bool supportFaceOp = false;
    quint32 analogNum = 0;
};

// A device to add with its group and channels. The group and channel rows belong to the tree's
// tables, so the caller hands their inserts in; they run on the SQL thread inside the add.
struct PendingDevice {
    KXDeviceRecord device;
    // Inserts the device's group row; the new ID, or 0 when it failed.
    std::function<qint64(kxDataBase &)> insertGroup;
    // Inserts the channels (and their linkage and rights rows) once the device has its ID and group;
    // false when any of them failed. May be empty for a device without channels.
    std::function<bool(kxDataBase &, const KXDeviceRecord &)> insertChannels;
};
using PendingDevices = std::shared_ptr<QVector<PendingDevice>>;

// Statements on TDevice. Results of the asynchronous operations come back as QDataBaseEvent 1030
// (op 1 update, 2 delete, 3 load, 4 insert). Every value is bound; a user name or password too long
// for the stored form is refused, never stored empty.
class KXEquipmentTable : public QObject {
    Q_OBJECT
public:
    explicit KXEquipmentTable(QObject *parent = nullptr);

    // The protocol name shown for a device kind (texts 584 to 587).
    static QString protocolName(DeviceKind factoryType);
    // The INSERT of a new device, or an empty statement when its credentials can not be stored.
    static SqlStatement insertSql(const KXDeviceRecord &device);
    // The UPDATE of a stored device (sets its protocol name first); empty when the credentials can
    // not be stored. GroupID is never updated; P2PID only when the device has one.
    static SqlStatement updateSql(KXDeviceRecord &device);

    // Runs the INSERT on the SQL thread's connection, inside the caller's transaction; sets the ID.
    static bool insertDevice(KXDeviceRecord &device, kxDataBase &connection);
    // Adds every device with its group and channels in one transaction. A device whose group, row or
    // channels fail leaves nothing behind (each device has its own savepoint) and keeps ID 0. The
    // caller must not touch the list until the event (op 4; value 0 when any device failed).
    void addDevices(const PendingDevices &devices, QObject *receiver);
    // Fills the list (handed over until the event, op 3) with one record per row.
    void loadDevices(const std::shared_ptr<QList<KXDeviceRecord>> &devices, QObject *receiver);
    // Posts the UPDATE; op 1 with its success.
    void updateDeviceAsync(const KXDeviceRecord &device, QObject *receiver);
    // Runs the UPDATE and waits; not on the SQL thread.
    bool updateDevice(KXDeviceRecord &device);
    // Deletes the channels, groups and the device row in one transaction after the queued statements;
    // op 2 reports, after all of it ran, whether every delete succeeded.
    void deleteDevice(qint64 deviceId, const QList<qint64> &groupIds, const QList<qint64> &channelIds,
                      QObject *receiver);
    void deleteDevices(const QList<qint64> &groupIds, const QList<qint64> &deviceIds,
                       const QList<qint64> &channelIds, QObject *receiver);
    // Adds AnalogNum to a database of an older version.
    static void upgradeSchema(QSqlQuery *query);
};
