#include "users/device_secret_store.h"

#include "database/password_cipher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>

// GLib's headers use "signals" as a name; this file declares no Qt signals.
#undef signals
#include <libsecret/secret.h>

namespace devicesecret {

namespace {

// Marks a database row whose password is in the secret store (no cipher text contains '-').
const char kStoredElsewhere[] = "secret-store";
const char kServiceName[] = "org.freedesktop.secrets";

const SecretSchema *schema()
{
    static const SecretSchema s = {"org.kxvms.DeviceLogin",
                                   SECRET_SCHEMA_NONE,
                                   {{"address", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
                                    {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// Logs the failure (never a secret) and frees it; true when there was none.
bool succeeded(GError *error, const char *what)
{
    if (!error)
        return true;
    qWarning() << "secret store:" << what << error->message;
    g_error_free(error);
    return false;
}

}  // namespace

Backend probeBackend(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return Backend::Cipher;
    QDBusConnectionInterface *names = bus.interface();
    if (names->isServiceRegistered(QLatin1String(kServiceName)).value())
        return Backend::SecretService;
    const QStringList activatable = names->activatableServiceNames().value();
    return activatable.contains(QLatin1String(kServiceName)) ? Backend::SecretService : Backend::Cipher;
}

Backend backend()
{
    static const Backend chosen = probeBackend(QDBusConnection::sessionBus());
    return chosen;
}

QString storeForm(const QString &address, int port, const QString &user, const QString &password)
{
    if (password.isEmpty())
        return QString();
    if (backend() == Backend::SecretService) {
        const QByteArray a = address.toUtf8();
        const QByteArray u = user.toUtf8();
        const QByteArray p = password.toUtf8();
        const QByteArray label = "Device login " + a;
        GError *error = nullptr;
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(),
                                   nullptr, &error, "address", a.constData(), "port", port, "user",
                                   u.constData(), nullptr);
        if (succeeded(error, "store"))
            return QString::fromLatin1(kStoredElsewhere);
    }
    const QString cipher = encryptPassword(password);
    return cipher.isNull() ? QString() : cipher;
}

QString passwordFrom(const QString &address, int port, const QString &user, const QString &stored)
{
    if (stored != QLatin1String(kStoredElsewhere))
        return stored.isEmpty() ? QString() : decryptPassword(stored);
    if (backend() != Backend::SecretService)
        return QString();
    const QByteArray a = address.toUtf8();
    const QByteArray u = user.toUtf8();
    GError *error = nullptr;
    gchar *found = secret_password_lookup_sync(schema(), nullptr, &error, "address", a.constData(), "port",
                                               port, "user", u.constData(), nullptr);
    if (!succeeded(error, "lookup") || !found)
        return QString();
    const QString password = QString::fromUtf8(found);
    secret_password_free(found);
    return password;
}

void forget(const QString &address, int port, const QString &user)
{
    if (backend() != Backend::SecretService)
        return;
    const QByteArray a = address.toUtf8();
    const QByteArray u = user.toUtf8();
    GError *error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "address", a.constData(), "port", port, "user",
                               u.constData(), nullptr);
    succeeded(error, "clear");
}

}  // namespace devicesecret
