/*
 * Ties a remembered login to two halves: a random token in the settings and, in the user's
 * LastLoginPwd, a hash over that token and the stored password form. issue() writes both, forget()
 * removes both, and valid() recomputes the hash and compares.
 */
#include "users/remembered_login.h"

#include "app/model_app_config.h"
#include "database/kx_user.h"
#include "users/user_secret.h"

#include <QSettings>

namespace rememberedlogin {

namespace {

// Marks a LastLoginPwd made by proof(); valid() treats a value without it as the older form.
const char kProofTag[] = "rt1$";

QString settingKey(const KXUser *user)
{
    return QStringLiteral("Login/RememberToken_%1").arg(user->ID);
}

QString proof(const QString &token, const QString &passwordForm)
{
    return QLatin1String(kProofTag) + usersecret::sha256Hex(token + QLatin1Char('|') + passwordForm);
}

}  // namespace

void issue(KXUser *user)
{
    if (!user)
        return;
    const QString token = usersecret::randomToken();
    Model_AppConfig::settings().setValue(settingKey(user), token);
    Model_AppConfig::sync();
    // Computed from the current Password, so a new password must be set before issue() is called,
    // or the proof will not match.
    user->LastLoginPwd = proof(token, user->Password);
}

void forget(KXUser *user)
{
    if (!user)
        return;
    Model_AppConfig::settings().remove(settingKey(user));
    user->LastLoginPwd = QStringLiteral("");
}

bool valid(const KXUser *user)
{
    if (!user || user->Password.isEmpty() || user->LastLoginPwd.isEmpty())
        return false;
    if (!user->LastLoginPwd.startsWith(QLatin1String(kProofTag))) {
        // An older database remembered the cipher form itself; good once, while the password is
        // the one it was remembered with.
        return usersecret::isLegacyCipherForm(user->Password) && user->LastLoginPwd == user->Password;
    }
    // A token missing from the settings reads as empty and ends the remembered login.
    const QString token = Model_AppConfig::settings().value(settingKey(user)).toString();
    if (token.isEmpty())
        return false;
    return usersecret::constantTimeEquals(proof(token, user->Password).toLatin1(),
                                          user->LastLoginPwd.toLatin1());
}

}  // namespace rememberedlogin
