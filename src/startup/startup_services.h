// The objects the client creates after the login and registers with the service locator.
#pragma once

class QObject;

namespace kxstartup {

// Creates, once each, the shared models of the session mode (account mode also the added-device and
// e-map models), the state icons and the start-up loader, registers them with the service locator
// (children of parent) and installs the loader as the shell's start-up loader.
void createSharedModels(QObject *parent);

}  // namespace kxstartup
