// The device-management page: the added devices, the LAN search and the groups as three tabs. It
// searches the LAN the first time that tab is shown, hands the devices chosen there to the added-devices
// tab, and shows one waiting dialog for all three tabs.
#pragma once

#include "app/app_context.h"
#include "widgets/waiting_dialog.h"

#include <QPointer>
#include <QWidget>

class QTabWidget;
class Widget_Device_Online;
class widget_device_group;
class widget_device_table;

class KXEquipmentmanagement : public QWidget {
    Q_OBJECT
public:
    explicit KXEquipmentmanagement(const AppContext &context, QWidget *parent = nullptr);
    ~KXEquipmentmanagement() override;

    QTabWidget *tabWidget() const { return m_tabWidget; }
    widget_device_table *addedDevicesPage() const { return m_addedDevicesPage; }
    Widget_Device_Online *lanSearchPage() const { return m_lanSearchPage; }
    widget_device_group *groupsPage() const { return m_groupsPage; }
    WaitingDialog *waitingDialog() const { return m_waitingDialog; }

public slots:
    void TabWidgetCurIndexChanged(int index);
    void AddOnlineDeviceRespone();
    void stopWaitForDialg();
    void startWaitForDialg(int x, int y);

private:
    QTabWidget *m_tabWidget;
    // Guarded: the dialog deletes itself when something other than stopWaitForDialg closes it.
    QPointer<WaitingDialog> m_waitingDialog;
    widget_device_table *m_addedDevicesPage;
    Widget_Device_Online *m_lanSearchPage;
    widget_device_group *m_groupsPage;
};
