#pragma once

class QObject;

namespace treeservices {

// Account mode only: makes the tree model and the alarm distributor (parent: the locator), registers
// them with the service locator, installs the log facade's group names and starts loading the groups
// and channels; the tree is built once both have arrived. Nothing in device-login mode.
void createSharedModels(QObject *locator);

}  // namespace treeservices
