// The objects the client creates after the login and registers with the service locator.
#pragma once

class QObject;
class Model_MsgHelper;
class kxAccountTableModel;
class kxTreeModel;
struct MainWindowServices;

namespace kxstartup {

// Creates, once each, the shared models of the session mode (account mode also the added-device and
// e-map models), the state icons and the start-up loader, registers them with the service locator
// (children of parent). A user switch of the accounts asks first while live video plays. Returns the
// session's device tree (null in device-login mode), which tells its refusals through notices.
kxTreeModel *createSharedModels(QObject *parent, kxAccountTableModel *accounts, Model_MsgHelper &notices);
// What the session's main window calls of the areas above the shell (after createSharedModels):
// devices, alarms, web configuration, the start-up chain and, in account mode, local recording.
MainWindowServices mainWindowServices();

}  // namespace kxstartup
