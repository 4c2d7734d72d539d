#pragma once

#include "users/device_channel_source.h"

class KXDevForCMSLogins;
class KXLog;
class Model_MsgHelper;
class QObject;
class kxAccountTableModel;
class QWidget;

// The process-wide objects of the user area and the start-up steps the client's main calls.
namespace usersservices {

// Starts the simulated world's identifier-exchange service on 127.0.0.1 and lets the device login
// use it (once; createSingletons does it).
void startWorldExchangeService(QObject *parent);
// Starts the web servers of the simulated world's devices (web API, camera firmware upload) and
// points the device web clients at them (once; createSingletons does it).
void startWorldWebService(QObject *parent);

// Creates the account model (writing its rows to the log) and the remembered device logins (once),
// then loads the users so the most recently logged-in one is current. Returns the account model.
kxAccountTableModel *createSingletons(QObject *parent, KXLog *log);
KXDevForCMSLogins *devForCMSLogins();

// Start-up before the main window: the first-run wizard when there is no super user (and the
// installation offers accounts), then the login dialog unless the wizard logged in or automatic
// login holds. False means the process should end (exit code 0). The wizard's administrator and the
// login go to the accounts; a refusal is told by the notices.
bool runStartupLogin(kxAccountTableModel &accounts, Model_MsgHelper &notices, QWidget *parent = nullptr);

// Installs the rights' channel source over the device items (replacing the one before); the
// start-up names the account-mode channels and their devices.
void installChannelSource(DeviceChannelSource::AccountMode accountMode = {});

// Fills the shell's slots: the unlock check (which logs the unlock) and the switch-user dialog.
void installShellHooks();

}  // namespace usersservices
