// The account checks of the simulated ONVIF camera: HTTP Digest against the nonces it handed out
// (a nonce count not above the last one is a replay) and WS-Security tokens within their time window
// (a nonce seen within it is a replay). Both nonce stores are bounded.

#include "sim_onvif_accounts.h"

#include "http_auth.h"
#include "sim_onvif_service.h"
#include "soap_xml.h"
#include "world_control.h"

#include <QDateTime>

namespace kxsim {

namespace {

constexpr int kTokenWindowSecs = 300;
constexpr qint64 kDigestNonceMs = 300 * 1000;
constexpr int kMaxDigestNonces = 1024;
constexpr int kMaxTokenNonces = 8192;

}  // namespace

QByteArray OnvifAccounts::newDigestNonce()
{
    const QByteArray nonce = kxsoap::newDigestNonce();
    while (m_digestOrder.size() >= kMaxDigestNonces)
        m_digestNonces.remove(m_digestOrder.dequeue());
    m_digestNonces.insert(nonce, DigestNonce{QDateTime::currentMSecsSinceEpoch(), 0});
    m_digestOrder.enqueue(nonce);
    return nonce;
}

bool OnvifAccounts::accountOk(const QString &user, QString *password) const
{
    bool ok = false;
    WorldControl::instance().withDevice(m_core.m_deviceId, [&](const Device &d) {
        const Account *a = d.account(user);
        ok = a && a->enabled && a->loginAllowed;
        if (ok)
            *password = a->password;
    });
    return ok;
}

void OnvifAccounts::refusedLogin(const QString &user)
{
    m_core.journal(QStringLiteral("onvif auth"), QJsonObject{{"user", user}, {"accepted", false}});
}

OnvifAccounts::Auth OnvifAccounts::checkDigest(const QByteArray &authorization, const QByteArray &method,
                                               const QByteArray &target)
{
    QByteArray scheme;
    QMap<QByteArray, QByteArray> p;
    if (authorization.isEmpty() || !kxsoap::parseAuthParams(authorization, &scheme, &p) || scheme != "digest")
        return Auth::Challenge;
    const QString user = QString::fromUtf8(p.value("username"));
    const QByteArray nonce = p.value("nonce");
    const QByteArray nc = p.value("nc");
    QString password;
    bool countOk = false;
    const quint32 count = nc.toUInt(&countOk, 16);
    // Only what our challenge offers: this realm, qop "auth", MD5 (or none named), the request's own path.
    if (p.value("realm") != OnvifService::kRealm || p.value("qop") != "auth" || !countOk || nc.size() != 8 ||
        p.value("uri") != target || p.value("cnonce").isEmpty() ||
        !(p.value("algorithm", "MD5").toUpper() == "MD5") || !accountOk(user, &password)) {
        refusedLogin(user);
        return Auth::Challenge;
    }
    const QByteArray expected =
        kxsoap::digestResponse("MD5", p.value("username"), OnvifService::kRealm, password.toUtf8(), method,
                               target, nonce, nc, p.value("cnonce"), "auth");
    if (expected != p.value("response").toLower()) {
        refusedLogin(user);
        return Auth::Challenge;
    }
    auto it = m_digestNonces.find(nonce);
    if (it == m_digestNonces.end() || QDateTime::currentMSecsSinceEpoch() - it->issuedMs > kDigestNonceMs)
        return Auth::Stale;  // the account is right, the nonce is not ours (any more)
    // A nonce count not above the last one is a replayed request.
    if (count <= it->lastCount) {
        refusedLogin(user);
        return Auth::Challenge;
    }
    it->lastCount = count;
    return Auth::Granted;
}

OnvifAccounts::Auth OnvifAccounts::checkToken(const QDomElement &header, const QDateTime &now)
{
    kxsoap::UsernameToken token;
    if (!kxsoap::readUsernameToken(header, &token)) {
        refusedLogin(QString());
        return Auth::Refused;
    }
    QString password;
    if (!accountOk(token.user, &password) || !kxsoap::tokenValid(token, password, now, kTokenWindowSecs)) {
        refusedLogin(token.user);
        return Auth::Refused;
    }
    if (token.nonce.isEmpty())
        return Auth::Granted;  // a text password without a nonce: nothing to replay against
    // A nonce seen within the window is a replayed message.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    while (!m_tokenOrder.isEmpty() &&
           (m_tokenOrder.size() >= kMaxTokenNonces ||
            nowMs - m_tokenNonces.value(m_tokenOrder.head()) > 2 * kTokenWindowSecs * 1000))
        m_tokenNonces.remove(m_tokenOrder.dequeue());
    if (m_tokenNonces.contains(token.nonce)) {
        refusedLogin(token.user);
        return Auth::Refused;
    }
    m_tokenNonces.insert(token.nonce, nowMs);
    m_tokenOrder.enqueue(token.nonce);
    return Auth::Granted;
}

}  // namespace kxsim
