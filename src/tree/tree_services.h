#pragma once

class QObject;

namespace treeservices {

// Account mode only: makes the tree model and the alarm distributor (parent: the locator), registers
// them with the service locator and installs the log facade's group names. With loadNow it also starts
// loading the groups and channels and builds the tree once both have arrived; without, the start-up
// chain drives the load (kxTreeModel::loadFromDatabase with its own receiver). Nothing in device-login
// mode.
void createSharedModels(QObject *locator, bool loadNow = true);

}  // namespace treeservices
