#pragma once

// The account checks of one simulated ONVIF camera (sim_onvif_accounts.cpp): HTTP Digest with the
// nonces its challenges handed out, and WS-Security UsernameTokens; refused logins are journalled.
// Handed the camera's shared part; used on the server thread only.

#include "sim_onvif_core.h"

#include <QByteArray>
#include <QDateTime>
#include <QDomElement>
#include <QHash>
#include <QQueue>
#include <QString>

namespace kxsim {

class OnvifAccounts {
public:
    explicit OnvifAccounts(OnvifCore &core) : m_core(core) {}

    // The result of looking at a request's credentials.
    enum class Auth { Granted, Challenge, Stale, Refused };
    Auth checkDigest(const QByteArray &authorization, const QByteArray &method, const QByteArray &target);
    // `now` is the camera's own clock, which a client may have set.
    Auth checkToken(const QDomElement &header, const QDateTime &now);
    // A nonce for a new HTTP Digest challenge (the oldest gives way when there are too many).
    QByteArray newDigestNonce();

private:
    bool accountOk(const QString &user, QString *password) const;
    void refusedLogin(const QString &user);

    OnvifCore &m_core;
    // HTTP Digest nonces handed out (nonce -> time given, highest nonce count used), and the
    // WS-Security nonces seen within the token window, oldest first: both bounded.
    struct DigestNonce {
        qint64 issuedMs = 0;
        quint32 lastCount = 0;
    };
    QHash<QByteArray, DigestNonce> m_digestNonces;
    QQueue<QByteArray> m_digestOrder;
    QHash<QByteArray, qint64> m_tokenNonces;
    QQueue<QByteArray> m_tokenOrder;
};

}  // namespace kxsim
