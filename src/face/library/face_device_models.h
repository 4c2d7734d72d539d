// The two device tables of the face library. The apply-to-device table lists every face-capable
// device with a tick box, its name, an online icon and the status of the last face request sent
// to it (the add and edit dialog and the deletion dialog choose their devices in it). The face
// database table lists the face-capable recorders with an import and a backup button. Rows carry
// the device's 64-bit identifier: a device is always found by it, never by its display name.
#pragma once

#include <QAbstractTableModel>
#include <QPoint>
#include <QPointer>
#include <QStyledItemDelegate>

class DeviceIteminfo;

// A face-capable device's row in either device table.
struct FaceDeviceRow {
    qint64 deviceId = 0;
    QString name;
    QString status;
    int online = 0;
};
using ApplyToDeviceRow = FaceDeviceRow;
using FaceDataBaseRow = FaceDeviceRow;

// What both device tables are: one row per face-capable device under a row of header texts.
class FaceDeviceTableModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    FaceDeviceRow row(int r) const { return m_deviceRows.value(r); }

protected:
    FaceDeviceTableModel(const QStringList &headers, QObject *parent);

    QList<FaceDeviceRow> m_deviceRows;
    QStringList m_headerList;
};

class KXApplyToDeviceModel : public FaceDeviceTableModel {
    Q_OBJECT
public:
    static constexpr int CheckRole = 1280;
    enum Column { NoColumn, NameColumn, OnlineColumn, StatusColumn };

    explicit KXApplyToDeviceModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rebuilds the rows from the configured devices; the row of the current device starts ticked.
    void reloadDevices(qint64 currentDeviceId);
    QList<int> checkedRows() const { return m_checkedRows; }
    void clearCheckedRows();
    void clearDeviceRows();
    int rowOfDevice(qint64 deviceId) const;
    void setStatus(int r, const QString &status);

signals:
    void checkStateToHeaderView(int state);

public slots:
    void headerViewStateToTable(int state);

private:
    int headerState() const;
    QList<int> m_checkedRows;
};

class KXApplyToDeviceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXApplyToDeviceDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

class KXFaceConfigDateBaseModel : public FaceDeviceTableModel {
    Q_OBJECT
public:
    enum Column { NoColumn, NameColumn, OnlineColumn, OperationColumn };

    explicit KXFaceConfigDateBaseModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Rebuilds the rows: the face-capable devices that are not IP cameras.
    void reloadDevices();
    void clearDeviceRows();
};

class KXFaceConfigDataBaseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit KXFaceConfigDataBaseDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void uploadData(int row);
    void downloadData(int row);

private:
    QPoint m_mousePos{-1, -1};
    int m_mouseState = -1;
};

namespace facelib {
// The configured face-capable devices in identifier order.
QList<DeviceIteminfo *> faceDevices();
DeviceIteminfo *deviceById(qint64 id);
// Logged in with an open face session.
bool faceReady(const DeviceIteminfo *device);
// Paints the online or offline icon centred in a cell.
void paintOnlineIcon(QPainter *painter, const QRect &cell, bool online);
}  // namespace facelib
