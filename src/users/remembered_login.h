#pragma once

#include <QString>

class KXUser;

// "Remember password" and automatic login keep a random token in the user's settings file and only
// a hash of it (bound to the account's current password hash) in the database: neither place holds
// the password, and a password change ends the remembered login.
namespace rememberedlogin {

// Issues a fresh token for the user and sets its LastLoginPwd to the token's proof.
void issue(KXUser *user);
// Forgets the user's token and clears LastLoginPwd.
void forget(KXUser *user);
// Whether the user's stored proof matches its kept token and its current password hash.
bool valid(const KXUser *user);

}  // namespace rememberedlogin
