/*
 * Joins three tab pages by signals, with this widget standing between them. Found devices pass
 * from the LAN page to the added-devices page through AddOnlineDeviceRespone, while a
 * channel-table change goes straight from the added-devices page to the groups page. The wait
 * requests of the three pages end in one start slot and one stop slot, which share
 * m_waitingDialog. The start slot blocks in a nested event loop, so the stop has to arrive while
 * that loop runs.
 */
#include "kx_equipment_management.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "devicemgmt/widget_device_group.h"
#include "devicemgmt/widget_device_online.h"
#include "devicemgmt/widget_device_table.h"
#include "shell/page_registry.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/waiting_dialog.h"

#include <QGridLayout>
#include <QTabWidget>

KXEquipmentmanagement::KXEquipmentmanagement(const AppContext &context, QWidget *parent)
    : QWidget(parent),
      m_tabWidget(new QTabWidget(this)),
      m_addedDevicesPage(new widget_device_table(context, this)),
      m_lanSearchPage(new Widget_Device_Online(context, this)),
      m_groupsPage(new widget_device_group(context, this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KXEquipmentmanagement"));
    resize(1129, 515);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setMinimumSize(1000, 380);
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    m_tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{width:200}"));
    grid->addWidget(m_tabWidget, 0, 0);

    // The editions with a ground of their own show it over the skin's; the others take the skin's.
    const Model_AppConfig &config = context.config();
    // WhiteText is tested first, so an edition with both flags gets the darker ground, 119.
    if (config.editionFlag(EditionFlag::WhiteText)) {
        KXStyleSheet::showEditionGround(this, QColor(119, 119, 119));
    } else if (config.editionFlag(EditionFlag::LightTheme)) {
        KXStyleSheet::showEditionGround(this, QColor(185, 185, 185));
    } else {
        // A child widget does not fill its background by itself; without this the palette colour
        // below would not show.
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, QColor(245, 247, 248));
        setPalette(look);
    }

    // The order of the addTab calls fixes the indexes 0, 1 and 2; TabWidgetCurIndexChanged counts
    // on the LAN page being 1.
    m_tabWidget->addTab(m_addedDevicesPage, textById(Text::AddedDevices));
    m_tabWidget->addTab(m_lanSearchPage, textById(Text::OnlineDevices));
    m_tabWidget->addTab(m_groupsPage, textById(Text::GroupManagement));
    m_tabWidget->setCurrentIndex(0);

    // Connected after the tabs are in, so the currentChanged sent by the first addTab does not
    // reach the slot.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &KXEquipmentmanagement::TabWidgetCurIndexChanged);
    connect(m_lanSearchPage, &Widget_Device_Online::AddOnlineDeviceRequest, this,
            &KXEquipmentmanagement::AddOnlineDeviceRespone);
    connect(m_lanSearchPage, &Widget_Device_Online::StopWaitForDialgRequest, this,
            &KXEquipmentmanagement::stopWaitForDialg);
    connect(m_lanSearchPage, &Widget_Device_Online::StartWaitForDialgRequest, this,
            &KXEquipmentmanagement::startWaitForDialg);
    connect(m_addedDevicesPage, &widget_device_table::StopWaitForDialgRequest, this,
            &KXEquipmentmanagement::stopWaitForDialg);
    connect(m_addedDevicesPage, &widget_device_table::StartWaitForDialgRequest, this,
            &KXEquipmentmanagement::startWaitForDialg);
    connect(m_groupsPage, &widget_device_group::StopWaitForDialgRequest, this,
            &KXEquipmentmanagement::stopWaitForDialg);
    connect(m_groupsPage, &widget_device_group::StartWaitForDialgRequest, this,
            &KXEquipmentmanagement::startWaitForDialg);
    connect(m_addedDevicesPage, &widget_device_table::UpdataChannelTable, m_groupsPage,
            &widget_device_group::updatachnTable);
}

KXEquipmentmanagement::~KXEquipmentmanagement()
{
    stopWaitForDialg();
}

void KXEquipmentmanagement::TabWidgetCurIndexChanged(int index)
{
    // A one-shot flag: coming back to the tab does not search again unless the flag has been set
    // anew. It is cleared before refresh(), so a tab change during the refresh cannot start a
    // second one.
    if (index != 1 || !m_lanSearchPage->refreshOnShow)
        return;
    m_lanSearchPage->refreshOnShow = false;
    m_lanSearchPage->refresh();
}

void KXEquipmentmanagement::AddOnlineDeviceRespone()
{
    m_addedDevicesPage->addFoundDevices(m_lanSearchPage->selectedDevices(), m_lanSearchPage->tableCentre());
    m_lanSearchPage->markSelectedAdded();
}

// One dialog for all tabs; the call returns when a stop request has ended it.
void KXEquipmentmanagement::startWaitForDialg(int x, int y)
{
    // Starts are not counted: a second start while the dialog is up is dropped, and a single stop
    // then ends the wait for all pages.
    if (m_waitingDialog)
        return;
    auto *dialog = new WaitingDialog(this, 1);
    // Stored before exec(), which blocks; stopWaitForDialg could not find the dialog otherwise.
    m_waitingDialog = dialog;
    // x and y name the dialog's centre: with x = 600 and a width of 200 the left edge goes to 500.
    dialog->move(x - dialog->width() / 2, y - dialog->height() / 2);
    dialog->startMovie();
    dialog->activateWindow();
    // Nothing may touch the dialog after this call, since it may be due for deletion or gone by
    // then.
    dialog->exec();
}

void KXEquipmentmanagement::stopWaitForDialg()
{
    if (!m_waitingDialog)
        return;
    WaitingDialog *dialog = m_waitingDialog;
    // Cleared first, so a stop that comes in during the steps below returns at once.
    m_waitingDialog.clear();
    dialog->stopMovie();
    dialog->done(0);
    dialog->setParent(nullptr);
    // Deleted later, not here, because the dialog's exec() is still on the call stack; done() only
    // tells it to return. Without a parent the dialog also outlives this widget when the
    // destructor makes the call.
    dialog->deleteLater();
}

QWidget *createDeviceManagementPage(const AppContext &context, QWidget *parent)
{
    return new KXEquipmentmanagement(context, parent);
}

KX_REGISTER_PAGE_FACTORY(6, createDeviceManagementPage)
