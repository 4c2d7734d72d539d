// Device management and the channel tree joined as the start-up joins them: a temporary database
// with an administrator, the added-device model, the shared tree loaded from it, the wiring between
// them, and the device page shown.
#pragma once

#include "devicemgmt_fixture.h"

#include "app/model_service_locator.h"
#include "devicemgmt/widget_device_table.h"
#include "startup/device_tree_wiring.h"
#include "tree/kx_tree_model.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace startuptest {

// Fills the three; false when the tree did not load or the page did not show.
inline bool wireDevicesAndTree(std::unique_ptr<devtest::Devices> &devices, std::unique_ptr<kxTreeModel> &tree,
                               std::unique_ptr<widget_device_table> &page)
{
    devices.reset(new devtest::Devices);
    devices->db.addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0);
    tree.reset(new kxTreeModel);
    Model_ServiceLocator::registerService(tree.get());
    QSignalSpy loaded(tree.get(), &kxTreeModel::databaseLoaded);
    tree->loadFromDatabase();
    if (!loaded.wait(10000))
        return false;
    tree->rebuildTree();
    kxstartup::wireDevicesToTree(devices->roster.get(), tree.get());
    page.reset(new widget_device_table(devtest::context()));
    page->resize(1000, 400);
    page->show();
    return QTest::qWaitForWindowExposed(page.get());
}

}  // namespace startuptest
