// The LAN search tab of the device-management page: searches the local network with a chosen protocol
// (or an address range of our own protocol), lists the found devices, hands the chosen ones to the
// added-devices tab, changes a found device's network settings and shows its P2P identifier. Results
// arrive as event 1001 on the GUI thread; a search ends with its end event or after more than 10 s
// without one.
#pragma once

#include "app/app_context.h"
#include "base/device_kind.h"
#include "devicemgmt/dev_info.h"

#include <QList>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class KXEquipment;
class KXEquipmentHeadView;
class KXOnlineDevicesDelegate;
class KXOnlineDevicesModel;
class KXXPComboBox;
class KxTableView;
class QLabel;
class QPushButton;
class kxDevSearch;

class Widget_Device_Online : public QWidget {
    Q_OBJECT
public:
    explicit Widget_Device_Online(const AppContext &context, QWidget *parent = nullptr);
    ~Widget_Device_Online() override;

    // The first showing of the tab searches once (the management page clears this then).
    bool refreshOnShow = true;

    QList<KXEquipment *> selectedDevices() const { return m_selectedForAdding; }
    QPoint tableCentre() const;
    void markSelectedAdded();
    // The kept records of the searches since the last clearing, in arrival order.
    const std::vector<std::unique_ptr<DEV_INFO_S>> &foundRecords() const { return m_foundRecords; }
    bool searchRunning() const { return m_deviceSearch != nullptr; }
    // Keeps the record (identifier cleaned, a nameless device numbered) and answers it, or answers
    // null for a duplicate of a kept one.
    DEV_INFO_S *acceptFoundDevice(std::unique_ptr<DEV_INFO_S> record);
    void startSearch();
    void searchRange(const QString &start, const QString &stop);

    KxTableView *tableView() const { return m_table; }
    KXOnlineDevicesModel *model() const { return m_model; }
    KXOnlineDevicesDelegate *delegate() const { return m_delegate; }
    KXEquipmentHeadView *header() const { return m_header; }

signals:
    void AddOnlineDeviceRequest();
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    // The network change of a found device was refused by the device or could not be sent.
    void networkChangeFailed();

public slots:
    void refresh();
    void OnBtnFilterSearchClicked();
    void OnBtnAddDeviceClicked();
    void AddDeviceRespone(int row);
    void EidtedDevInfoRespone(int row);
    void GetP2PIDInfoRespone(int row);
    void ModifyOnlineDevRespone(DEV_INFO_S *record);
    void sortByColumnRes(int column);

protected:
    // The found devices, which the device layer's search thread posts (event 1001).
    void customEvent(QEvent *event) override;

private:
    AppContext m_context;
    KXXPComboBox *m_pComDevType;
    QPushButton *m_pBtnRefresh;
    QPushButton *m_pBtnFlilterSearch;
    QPushButton *m_pBtnAddDevice;
    QLabel *m_pTotalNumLab;
    QLabel *m_pSelectNumLab;
    void onSearchTick();
    void finishSearch();
    void showWaiting();
    void clearFoundRecords();
    void clearList();
    // Starts a search unless ONVIF is chosen while the added-device model runs its own ONVIF search,
    // whose end starts this one.
    void startSearchUnlessOnvifBusy();
    DeviceKind chosenKind() const;

    int m_oemIndex = 0;
    QStringList m_oemNames;
    QTimer m_searchTimer;
    QTime m_lastEventTime;
    QList<KXEquipment *> m_selectedForAdding;
    std::vector<std::unique_ptr<DEV_INFO_S>> m_foundRecords;
    kxDevSearch *m_deviceSearch = nullptr;
    // The protocol of the running search: its results are of that kind whatever the box shows now.
    DeviceKind m_searchKind = DeviceKind::Own;
    // The record being changed as it was, put back when the device refuses the change.
    DEV_INFO_S m_recordBeforeChange;
    KxTableView *m_table;
    KXOnlineDevicesModel *m_model;
    KXOnlineDevicesDelegate *m_delegate;
    KXEquipmentHeadView *m_header;
};
