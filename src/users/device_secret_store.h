#pragma once

#include <QString>

class QDBusConnection;

// Where a remembered device password is kept. Device passwords must go to the device as typed, so
// they stay reversible: in the desktop's secret store when a Secret Service answers on the session
// bus (the database then holds only a marker), else in the program's cipher form in the database.
// GUI thread; the secret store's calls block until it answers.
namespace devicesecret {

enum class Backend { SecretService, Cipher };

// Asks the bus now whether a Secret Service is registered or can be started on it.
Backend probeBackend(const QDBusConnection &bus);
// The answer of the first probe of the run.
Backend backend();

// The database's text for a remembered password (empty for an empty password or a failure).
QString storeForm(const QString &address, int port, const QString &user, const QString &password);
// The password of a database text written by storeForm (empty when it can not be read back).
QString passwordFrom(const QString &address, int port, const QString &user, const QString &stored);
// Drops what the secret store keeps for the login, if anything.
void forget(const QString &address, int port, const QString &user);

}  // namespace devicesecret
