#include "sim_onvif_service.h"

#include "http_auth.h"
#include "soap_xml.h"
#include "world_control.h"
#include "ws_discovery.h"

#include <QDateTime>

#include <cstring>

namespace kxsim {

namespace {

constexpr int kTokenWindowSecs = 300;
constexpr qint64 kDigestNonceMs = 300 * 1000;
constexpr int kMaxDigestNonces = 1024;
constexpr int kMaxTokenNonces = 8192;

}  // namespace

OnvifService::OnvifService(const QString &deviceId, const OnvifEndpoints &endpoints)
    : m_deviceId(deviceId), m_endpoints(endpoints)
{
}

const QMap<QString, OnvifService::Handler> &OnvifService::handlers()
{
    static const QMap<QString, Handler> table{
        // Device service.
        {"GetSystemDateAndTime", &OnvifService::getSystemDateAndTime},
        {"SetSystemDateAndTime", &OnvifService::setSystemDateAndTime},
        {"GetNTP", &OnvifService::getNtp},
        {"SetNTP", &OnvifService::setNtp},
        {"GetDeviceInformation", &OnvifService::getDeviceInformation},
        {"GetCapabilities", &OnvifService::getCapabilities},
        {"GetServices", &OnvifService::getServices},
        {"GetServiceCapabilities", &OnvifService::getServiceCapabilities},
        {"GetWsdlUrl", &OnvifService::getWsdlUrl},
        {"GetScopes", &OnvifService::getScopes},
        {"SetScopes", &OnvifService::setScopes},
        {"AddScopes", &OnvifService::addScopes},
        {"RemoveScopes", &OnvifService::removeScopes},
        {"GetDiscoveryMode", &OnvifService::getDiscoveryMode},
        {"SetDiscoveryMode", &OnvifService::setDiscoveryMode},
        {"GetHostname", &OnvifService::getHostname},
        {"SetHostname", &OnvifService::setHostname},
        {"GetUsers", &OnvifService::getUsers},
        {"CreateUsers", &OnvifService::createUsers},
        {"SetUser", &OnvifService::setUser},
        {"DeleteUsers", &OnvifService::deleteUsers},
        {"GetNetworkInterfaces", &OnvifService::getNetworkInterfaces},
        {"SetNetworkInterfaces", &OnvifService::setNetworkInterfaces},
        {"GetDNS", &OnvifService::getDns},
        {"SetDNS", &OnvifService::setDns},
        {"GetNetworkDefaultGateway", &OnvifService::getGateway},
        {"SetNetworkDefaultGateway", &OnvifService::setGateway},
        {"GetNetworkProtocols", &OnvifService::getNetworkProtocols},
        {"SetNetworkProtocols", &OnvifService::setNetworkProtocols},
        {"SystemReboot", &OnvifService::systemReboot},
        {"SetSystemFactoryDefault", &OnvifService::factoryDefault},
        // Media service.
        {"GetProfiles", &OnvifService::getProfiles},
        {"GetProfile", &OnvifService::getProfile},
        {"GetVideoSources", &OnvifService::getVideoSources},
        {"GetVideoSourceConfigurations", &OnvifService::getVideoSourceConfigurations},
        {"GetVideoSourceConfiguration", &OnvifService::getVideoSourceConfiguration},
        {"GetVideoSourceConfigurationOptions", &OnvifService::getVideoSourceConfigurationOptions},
        {"GetVideoEncoderConfigurations", &OnvifService::getVideoEncoderConfigurations},
        {"GetVideoEncoderConfiguration", &OnvifService::getVideoEncoderConfiguration},
        {"GetVideoEncoderConfigurationOptions", &OnvifService::getVideoEncoderConfigurationOptions},
        {"GetStreamUri", &OnvifService::getStreamUri},
        {"GetSnapshotUri", &OnvifService::getSnapshotUri},
        {"CreateProfile", &OnvifService::createProfile},
        {"DeleteProfile", &OnvifService::deleteProfile},
        {"AddVideoSourceConfiguration", &OnvifService::addConfiguration<0>},
        {"AddVideoEncoderConfiguration", &OnvifService::addConfiguration<1>},
        {"AddPTZConfiguration", &OnvifService::addConfiguration<2>},
        {"RemoveVideoSourceConfiguration", &OnvifService::removeConfiguration<0>},
        {"RemoveVideoEncoderConfiguration", &OnvifService::removeConfiguration<1>},
        {"RemovePTZConfiguration", &OnvifService::removeConfiguration<2>},
        {"AddAudioSourceConfiguration", &OnvifService::addOtherConfiguration},
        {"AddAudioEncoderConfiguration", &OnvifService::addOtherConfiguration},
        {"AddVideoAnalyticsConfiguration", &OnvifService::addOtherConfiguration},
        {"AddMetadataConfiguration", &OnvifService::addOtherConfiguration},
        {"AddAudioOutputConfiguration", &OnvifService::addOtherConfiguration},
        {"AddAudioDecoderConfiguration", &OnvifService::addOtherConfiguration},
        {"RemoveAudioSourceConfiguration", &OnvifService::removeOtherConfiguration},
        {"RemoveAudioEncoderConfiguration", &OnvifService::removeOtherConfiguration},
        {"RemoveVideoAnalyticsConfiguration", &OnvifService::removeOtherConfiguration},
        {"RemoveMetadataConfiguration", &OnvifService::removeOtherConfiguration},
        {"RemoveAudioOutputConfiguration", &OnvifService::removeOtherConfiguration},
        {"RemoveAudioDecoderConfiguration", &OnvifService::removeOtherConfiguration},
        {"GetCompatibleVideoSourceConfigurations", &OnvifService::getCompatibleVideoSourceConfigurations},
        {"GetCompatibleVideoEncoderConfigurations", &OnvifService::getCompatibleVideoEncoderConfigurations},
        {"GetCompatibleAudioSourceConfigurations", &OnvifService::getCompatibleNone},
        {"GetCompatibleAudioEncoderConfigurations", &OnvifService::getCompatibleNone},
        {"GetCompatibleVideoAnalyticsConfigurations", &OnvifService::getCompatibleNone},
        {"GetCompatibleMetadataConfigurations", &OnvifService::getCompatibleNone},
        {"GetCompatibleAudioOutputConfigurations", &OnvifService::getCompatibleNone},
        {"GetCompatibleAudioDecoderConfigurations", &OnvifService::getCompatibleNone},
        {"GetGuaranteedNumberOfVideoEncoderInstances", &OnvifService::getGuaranteedEncoders},
        {"SetSynchronizationPoint", &OnvifService::setSynchronizationPoint},
        // PTZ service.
        {"GetNodes", &OnvifService::getNodes},
        {"GetNode", &OnvifService::getNode},
        {"GetConfigurations", &OnvifService::getConfigurations},
        {"GetConfiguration", &OnvifService::getConfiguration},
        {"GetConfigurationOptions", &OnvifService::getConfigurationOptions},
        {"GetCompatibleConfigurations", &OnvifService::getCompatiblePtzConfigurations},
        {"GetStatus", &OnvifService::onPtzChannel<&OnvifService::getStatus>},
        {"AbsoluteMove", &OnvifService::onPtzChannel<&OnvifService::absoluteMove>},
        {"RelativeMove", &OnvifService::onPtzChannel<&OnvifService::relativeMove>},
        {"ContinuousMove", &OnvifService::onPtzChannel<&OnvifService::continuousMove>},
        {"GotoHomePosition", &OnvifService::onPtzChannel<&OnvifService::gotoHomePosition>},
        {"SetHomePosition", &OnvifService::onPtzChannel<&OnvifService::setHomePosition>},
        {"Stop", &OnvifService::onPtzChannel<&OnvifService::ptzStop>},
        {"GetPresets", &OnvifService::onPtzChannel<&OnvifService::getPresets>},
        {"SetPreset", &OnvifService::onPtzChannel<&OnvifService::setPreset>},
        {"RemovePreset", &OnvifService::onPtzChannel<&OnvifService::removePreset>},
        {"GotoPreset", &OnvifService::onPtzChannel<&OnvifService::gotoPreset>},
        // Second media service: the address tells its names from the first's.
        {"media2:GetProfiles", &OnvifService::media2Profiles},
        {"media2:GetVideoSourceConfigurations", &OnvifService::media2SourceConfigurations},
        {"media2:GetVideoEncoderConfigurations", &OnvifService::media2EncoderConfigurations},
        {"media2:GetStreamUri", &OnvifService::media2StreamUri},
        {"media2:GetSnapshotUri", &OnvifService::media2SnapshotUri},
        // Imaging service: the address tells its names from the PTZ service's.
        {"imaging:GetImagingSettings", &OnvifService::getImagingSettings},
        {"imaging:SetImagingSettings", &OnvifService::setImagingSettings},
        {"imaging:GetOptions", &OnvifService::getImagingOptions},
        {"imaging:GetMoveOptions", &OnvifService::getMoveOptions},
        {"imaging:Move", &OnvifService::imagingMove},
        {"imaging:GetStatus", &OnvifService::imagingStatus},
        {"imaging:Stop", &OnvifService::imagingStop},
        // Event service.
        {"GetEventProperties", &OnvifService::getEventProperties},
        {"CreatePullPointSubscription", &OnvifService::createPullPoint},
        {"Subscribe", &OnvifService::subscribe},
        {"PullMessages", &OnvifService::pullMessages},
        {"Renew", &OnvifService::renew},
        {"Unsubscribe", &OnvifService::unsubscribe},
    };
    return table;
}

// The calls a client makes before it knows the device's clock or services.
bool OnvifService::needsNoAccount(const QString &operation)
{
    return operation == QLatin1String("GetSystemDateAndTime") ||
           operation == QLatin1String("GetCapabilities") || operation == QLatin1String("GetServices") ||
           operation == QLatin1String("GetServiceCapabilities") ||
           operation == QLatin1String("GetHostname") || operation == QLatin1String("GetWsdlUrl");
}

QString OnvifService::fault(const QString &subcode, const QString &reason, bool receiver)
{
    m_faultStatus = receiver ? 500 : 400;
    const QByteArray f = kxsoap::faultEnvelope(
        receiver ? QStringLiteral("s:Receiver") : QStringLiteral("s:Sender"), subcode, reason);
    return QString::fromUtf8(f);
}

QString OnvifService::noSuchProfile()
{
    return fault(QStringLiteral("ter:InvalidArgVal/ter:NoProfile"), QStringLiteral("no such profile"));
}

QString OnvifService::noSuchConfiguration()
{
    return fault(QStringLiteral("ter:InvalidArgVal/ter:NoConfig"), QStringLiteral("no such configuration"));
}

OnvifService::Reply OnvifService::handle(const kxsoap::HttpMessage &request)
{
    Reply r;
    const QByteArray authorization = request.header("authorization");
    if (request.target.startsWith(kSnapshotPath)) {
        if (request.method != "GET") {
            r.status = 405;
            r.contentType = "text/plain";
            r.body = "GET only";
            return r;
        }
        // A plain download: HTTP Digest is the only way to give the account.
        const Auth a = checkDigest(authorization, request.method, request.target);
        if (a != Auth::Granted)
            return challenge(a == Auth::Stale);
        r.contentType = "image/jpeg";
        r.body = snapshot(request.target, &r.status);
        if (r.status != 200)
            r.contentType = "text/plain";
        return r;
    }
    const kxsoap::SoapMessage m = kxsoap::readMessage(request.body);
    if (request.method != "POST" || !m.ok) {
        r.status = 400;
        r.body = kxsoap::faultEnvelope(QStringLiteral("s:Sender"), QStringLiteral("ter:InvalidArgVal"),
                                       QStringLiteral("not a SOAP request"));
        return r;
    }
    const QString op = m.payload.localName();
    auto it = handlers().constEnd();
    if (request.target.startsWith(kImagingPath))
        it = handlers().constFind(QStringLiteral("imaging:") + op);
    if (request.target.startsWith(kMedia2Path))
        it = handlers().constFind(QStringLiteral("media2:") + op);
    if (it == handlers().constEnd())
        it = handlers().constFind(op);
    m_faultStatus = 0;
    QString answer;
    if (it == handlers().constEnd()) {
        answer = fault(QStringLiteral("ter:ActionNotSupported"),
                       QStringLiteral("Optional Action Not Implemented"), true);
    } else if (!needsNoAccount(op)) {
        // HTTP Digest when the client sent it, else the WS-Security token; neither: the challenge.
        Auth a = Auth::Challenge;
        if (authorization.startsWith("Digest ") || authorization.startsWith("digest "))
            a = checkDigest(authorization, request.method, request.target);
        else if (!m.header.isNull() && !kxsoap::path(m.header, {"Security", "UsernameToken"}).isNull())
            a = checkToken(m.header);
        if (a == Auth::Challenge || a == Auth::Stale)
            return challenge(a == Auth::Stale);
        if (a == Auth::Refused)
            answer = fault(QStringLiteral("ter:NotAuthorized"), QStringLiteral("Sender not authorized"));
    }
    if (answer.isEmpty() && it != handlers().constEnd())
        answer = (this->*it.value())(Call{op, m.payload, request.target});
    if (m_faultStatus) {
        r.status = m_faultStatus;
        r.body = answer.toUtf8();
        return r;
    }
    if (op == QLatin1String("PullMessages") && answer.isEmpty()) {
        // Nothing yet: the answer waits for an event (see pullMessages()).
        int limit = 10;
        kxsoap::intOf(kxsoap::child(m.payload, "MessageLimit"), 1, 100, &limit);
        QString timeout = kxsoap::textAt(m.payload, {"Timeout"});
        int waitMs = 0;
        // "PT<n>S" or "PT<n>M": the common forms; others answer at once.
        if (timeout.startsWith(QLatin1String("PT")) && (timeout.endsWith('S') || timeout.endsWith('M'))) {
            bool ok = false;
            const double n = timeout.mid(2, timeout.size() - 3).toDouble(&ok);
            if (ok && n > 0)
                waitMs = int(qMin(60000.0, n * (timeout.endsWith('M') ? 60000 : 1000)));
        }
        r.pullSubscription = subscriptionOf(request.target);
        r.pullLimit = limit;
        bool found = false;
        answer = pullAnswer(r.pullSubscription, limit, &found);
        if (!found && waitMs > 0) {
            r.waitMs = waitMs;
            return r;
        }
    }
    r.body = kxsoap::envelope(answer);
    return r;
}

bool OnvifService::resumePull(const Reply &waiting, bool last, Reply *answer)
{
    bool found = false;
    const QString xml = pullAnswer(waiting.pullSubscription, waiting.pullLimit, &found);
    if (!found && !last)
        return false;
    *answer = Reply();
    if (xml.isEmpty()) {  // the subscription ended meanwhile
        answer->status = 400;
        answer->body = kxsoap::faultEnvelope(QStringLiteral("s:Sender"), QStringLiteral("ter:InvalidArgVal"),
                                             QStringLiteral("no such subscription"));
    } else {
        answer->body = kxsoap::envelope(xml);
    }
    return true;
}

// ---- accounts -----------------------------------------------------------------------------------

bool OnvifService::accountOk(const QString &user, QString *password) const
{
    bool ok = false;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        const Account *a = d.account(user);
        ok = a && a->enabled && a->loginAllowed;
        if (ok)
            *password = a->password;
    });
    return ok;
}

void OnvifService::refusedLogin(const QString &user)
{
    journal(QStringLiteral("onvif auth"), QJsonObject{{"user", user}, {"accepted", false}});
}

OnvifService::Reply OnvifService::challenge(bool stale)
{
    const QByteArray nonce = kxsoap::newDigestNonce();
    while (m_digestOrder.size() >= kMaxDigestNonces)
        m_digestNonces.remove(m_digestOrder.dequeue());
    m_digestNonces.insert(nonce, DigestNonce{QDateTime::currentMSecsSinceEpoch(), 0});
    m_digestOrder.enqueue(nonce);
    journal(QStringLiteral("onvif challenge"), QJsonObject{{"stale", stale}});
    Reply r;
    r.status = 401;
    r.contentType = "text/plain";
    r.body = "authorization required";
    r.headers.append({"WWW-Authenticate", QByteArray("Digest realm=\"") + kRealm +
                                              "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"' +
                                              (stale ? ", stale=true" : "")});
    return r;
}

OnvifService::Auth OnvifService::checkDigest(const QByteArray &authorization, const QByteArray &method,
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
    if (p.value("realm") != kRealm || p.value("qop") != "auth" || !countOk || nc.size() != 8 ||
        p.value("uri") != target || p.value("cnonce").isEmpty() ||
        !(p.value("algorithm", "MD5").toUpper() == "MD5") || !accountOk(user, &password)) {
        refusedLogin(user);
        return Auth::Challenge;
    }
    const QByteArray expected = kxsoap::digestResponse("MD5", p.value("username"), kRealm, password.toUtf8(),
                                                       method, target, nonce, nc, p.value("cnonce"), "auth");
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

OnvifService::Auth OnvifService::checkToken(const QDomElement &header)
{
    kxsoap::UsernameToken token;
    if (!kxsoap::readUsernameToken(header, &token)) {
        refusedLogin(QString());
        return Auth::Refused;
    }
    QString password;
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSecs);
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

// ---- shared helpers -----------------------------------------------------------------------------

void OnvifService::journal(const QString &kind, const QJsonObject &detail)
{
    JournalEntry e;
    e.device = m_deviceId;
    e.kind = kind;
    e.detail = detail;
    WorldControl::instance().record(e);
}

QString OnvifService::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_endpoints.httpPort);
}

int OnvifService::channelOfProfile(const QString &token, bool *sub) const
{
    // A profile a client made streams what its encoder configuration names.
    for (const MadeProfile &p : m_madeProfiles)
        if (p.token == token) {
            if (sub)
                *sub = p.encoderSub;
            return p.encoderChannel;
        }
    // The camera's own profiles are "ch<N>_main" and "ch<N>_sub".
    const QStringList parts = token.split(QLatin1Char('_'));
    if (parts.size() != 2 || !parts[0].startsWith(QLatin1String("ch")))
        return -1;
    bool ok = false;
    const int ch = parts[0].mid(2).toInt(&ok);
    int channels = 0;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { channels = d.channels.size(); });
    if (!ok || ch < 0 || ch >= channels ||
        (parts[1] != QLatin1String("main") && parts[1] != QLatin1String("sub")))
        return -1;
    if (sub)
        *sub = parts[1] == QLatin1String("sub");
    return ch;
}

bool OnvifService::hasPtz() const
{
    return !ptzChannels().isEmpty();
}

QStringList OnvifService::scopesOf(const Device &d)
{
    QStringList scopes{QStringLiteral("onvif://www.onvif.org/type/video_encoder"),
                       QStringLiteral("onvif://www.onvif.org/type/Network_Video_Transmitter"),
                       QStringLiteral("onvif://www.onvif.org/Profile/Streaming"),
                       QStringLiteral("onvif://www.onvif.org/name/") + kxsoap::scopeText(d.name),
                       QStringLiteral("onvif://www.onvif.org/hardware/") + kxsoap::scopeText(d.model)};
    for (const Channel &c : d.channels)
        if (c.ptz) {
            scopes.insert(1, QStringLiteral("onvif://www.onvif.org/type/ptz"));
            break;
        }
    return scopes;
}

QStringList OnvifService::announcedScopes() const
{
    QStringList scopes;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { scopes = scopesOf(d); });
    return scopes + m_configurableScopes;
}

}  // namespace kxsim
