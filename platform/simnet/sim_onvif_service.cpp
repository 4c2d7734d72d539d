/*
 * Answers the HTTP requests made to a simulated ONVIF camera: picture downloads and SOAP calls.
 * handle() picks a handler from one static table by address and operation name, checks the
 * account, runs the handler and wraps its text in an envelope. Handlers that fail leave a status
 * in m_faultStatus, which is cleared before each dispatch and read after it. A PullMessages with
 * nothing to deliver comes back as a Reply carrying a wait time, and that Reply is later handed to
 * resumePull() to be finished. The scope lists at the end are built from the device as the
 * simulated world holds it.
 */
#include "sim_onvif_service.h"

#include "http_auth.h"
#include "soap_xml.h"
#include "world_control.h"
#include "ws_discovery.h"

#include <QDateTime>

#include <cstring>

namespace kxsim {

OnvifService::OnvifService(const QString &deviceId, const OnvifEndpoints &endpoints)
    : OnvifCore(deviceId, endpoints)
{
}

// One table serves every instance: an entry holds no object, and handle() passes the service in
// when it calls the handler. Built on first use and constant afterwards, so iterators into it stay
// valid and can be compared with its constEnd().
const QMap<QString, OnvifService::Handler> &OnvifService::handlers()
{
    // Keys are bare operation names, or a name behind "media2:", "imaging:" or "events:" where the
    // address decides the meaning. A key listed twice would keep just the later entry. The number
    // given to addConfiguration and removeConfiguration selects the kind: 0 video source, 1 video
    // encoder, 2 PTZ, 3 audio source, 4 audio encoder; the Add and Remove entries of a kind must
    // use the same one. Operations on a PTZ channel go through onPtz, so they receive a channel
    // already resolved from the profile.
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
        {"GetAudioSources", &OnvifService::getAudioSources},
        {"GetAudioSourceConfigurations", &OnvifService::getAudioSourceConfigurations},
        {"GetAudioEncoderConfigurations", &OnvifService::getAudioEncoderConfigurations},
        {"GetAudioSourceConfiguration", &OnvifService::getAudioSourceConfiguration},
        {"GetAudioEncoderConfiguration", &OnvifService::getAudioEncoderConfiguration},
        {"GetAudioSourceConfigurationOptions", &OnvifService::getAudioSourceConfigurationOptions},
        {"GetAudioEncoderConfigurationOptions", &OnvifService::getAudioEncoderConfigurationOptions},
        {"SetAudioSourceConfiguration", &OnvifService::setAudioSourceConfiguration},
        {"SetAudioEncoderConfiguration", &OnvifService::setAudioEncoderConfiguration},
        {"GetVideoSourceConfigurations", &OnvifService::getVideoSourceConfigurations},
        {"GetVideoSourceConfiguration", &OnvifService::getVideoSourceConfiguration},
        {"GetVideoSourceConfigurationOptions", &OnvifService::getVideoSourceConfigurationOptions},
        {"GetVideoEncoderConfigurations", &OnvifService::getVideoEncoderConfigurations},
        {"GetVideoEncoderConfiguration", &OnvifService::getVideoEncoderConfiguration},
        {"GetVideoEncoderConfigurationOptions", &OnvifService::getVideoEncoderConfigurationOptions},
        {"GetStreamUri", &OnvifService::getStreamUri},
        {"GetSnapshotUri", &OnvifService::getSnapshotUri},
        {"CreateProfile", on(&OnvifService::m_profiles, &OnvifMadeProfiles::createProfile)},
        {"DeleteProfile", on(&OnvifService::m_profiles, &OnvifMadeProfiles::deleteProfile)},
        {"AddVideoSourceConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addConfiguration<0>)},
        {"AddVideoEncoderConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addConfiguration<1>)},
        {"AddPTZConfiguration", on(&OnvifService::m_profiles, &OnvifMadeProfiles::addConfiguration<2>)},
        {"RemoveVideoSourceConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeConfiguration<0>)},
        {"RemoveVideoEncoderConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeConfiguration<1>)},
        {"RemovePTZConfiguration", on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeConfiguration<2>)},
        {"AddAudioSourceConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addConfiguration<3>)},
        {"AddAudioEncoderConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addConfiguration<4>)},
        {"AddVideoAnalyticsConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addOtherConfiguration)},
        {"AddMetadataConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addOtherConfiguration)},
        {"AddAudioOutputConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addOtherConfiguration)},
        {"AddAudioDecoderConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::addOtherConfiguration)},
        {"RemoveAudioSourceConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeConfiguration<3>)},
        {"RemoveAudioEncoderConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeConfiguration<4>)},
        {"RemoveVideoAnalyticsConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeOtherConfiguration)},
        {"RemoveMetadataConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeOtherConfiguration)},
        {"RemoveAudioOutputConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeOtherConfiguration)},
        {"RemoveAudioDecoderConfiguration",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::removeOtherConfiguration)},
        {"GetCompatibleVideoSourceConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleVideoSourceConfigurations)},
        {"GetCompatibleVideoEncoderConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleVideoEncoderConfigurations)},
        {"GetCompatibleAudioSourceConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleAudioConfigurations)},
        {"GetCompatibleAudioEncoderConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleAudioConfigurations)},
        {"GetCompatibleVideoAnalyticsConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleNone)},
        {"GetCompatibleMetadataConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleNone)},
        {"GetCompatibleAudioOutputConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleNone)},
        {"GetCompatibleAudioDecoderConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatibleNone)},
        {"GetGuaranteedNumberOfVideoEncoderInstances",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getGuaranteedEncoders)},
        {"SetSynchronizationPoint",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::setSynchronizationPoint)},
        // PTZ service.
        {"GetNodes", on(&OnvifService::m_ptz, &OnvifPtzService::getNodes)},
        {"GetNode", on(&OnvifService::m_ptz, &OnvifPtzService::getNode)},
        {"GetConfigurations", on(&OnvifService::m_ptz, &OnvifPtzService::getConfigurations)},
        {"GetConfiguration", on(&OnvifService::m_ptz, &OnvifPtzService::getConfiguration)},
        {"GetConfigurationOptions", on(&OnvifService::m_ptz, &OnvifPtzService::getConfigurationOptions)},
        {"GetCompatibleConfigurations",
         on(&OnvifService::m_profiles, &OnvifMadeProfiles::getCompatiblePtzConfigurations)},
        {"GetStatus", onPtz<&OnvifPtzService::getStatus>()},
        {"AbsoluteMove", onPtz<&OnvifPtzService::absoluteMove>()},
        {"RelativeMove", onPtz<&OnvifPtzService::relativeMove>()},
        {"ContinuousMove", onPtz<&OnvifPtzService::continuousMove>()},
        {"GotoHomePosition", onPtz<&OnvifPtzService::gotoHomePosition>()},
        {"SetHomePosition", onPtz<&OnvifPtzService::setHomePosition>()},
        {"Stop", onPtz<&OnvifPtzService::ptzStop>()},
        {"GetPresets", onPtz<&OnvifPtzService::getPresets>()},
        {"SetPreset", onPtz<&OnvifPtzService::setPreset>()},
        {"RemovePreset", onPtz<&OnvifPtzService::removePreset>()},
        {"GotoPreset", onPtz<&OnvifPtzService::gotoPreset>()},
        // Second media service: the address tells its names from the first's.
        {"media2:GetProfiles", on(&OnvifService::m_media2, &OnvifMedia2Service::media2Profiles)},
        {"media2:GetVideoSourceConfigurations",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2SourceConfigurations)},
        {"media2:GetVideoEncoderConfigurations",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2EncoderConfigurations)},
        {"media2:GetStreamUri", on(&OnvifService::m_media2, &OnvifMedia2Service::media2StreamUri)},
        {"media2:GetSnapshotUri", on(&OnvifService::m_media2, &OnvifMedia2Service::media2SnapshotUri)},
        {"media2:GetVideoSourceConfigurationOptions",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2SourceConfigurationOptions)},
        {"media2:GetVideoEncoderConfigurationOptions",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2EncoderConfigurationOptions)},
        {"media2:GetAudioSourceConfigurations",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2AudioSourceConfigurations)},
        {"media2:GetAudioEncoderConfigurations",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2AudioEncoderConfigurations)},
        {"media2:GetAudioSourceConfigurationOptions",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2AudioSourceConfigurationOptions)},
        {"media2:GetAudioEncoderConfigurationOptions",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2AudioEncoderConfigurationOptions)},
        {"media2:SetAudioSourceConfiguration",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2SetAudioSourceConfiguration)},
        {"media2:SetAudioEncoderConfiguration",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2SetAudioEncoderConfiguration)},
        {"media2:CreateProfile", on(&OnvifService::m_media2, &OnvifMedia2Service::media2CreateProfile)},
        {"media2:DeleteProfile", on(&OnvifService::m_media2, &OnvifMedia2Service::media2DeleteProfile)},
        {"media2:AddConfiguration", on(&OnvifService::m_media2, &OnvifMedia2Service::media2AddConfiguration)},
        {"media2:RemoveConfiguration",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2RemoveConfiguration)},
        {"media2:SetSynchronizationPoint",
         on(&OnvifService::m_media2, &OnvifMedia2Service::media2SetSynchronizationPoint)},
        // Imaging service: the address tells its names from the PTZ service's.
        {"imaging:GetImagingSettings",
         on(&OnvifService::m_imaging, &OnvifImagingService::getImagingSettings)},
        {"imaging:SetImagingSettings",
         on(&OnvifService::m_imaging, &OnvifImagingService::setImagingSettings)},
        {"imaging:GetOptions", on(&OnvifService::m_imaging, &OnvifImagingService::getImagingOptions)},
        {"imaging:GetMoveOptions", on(&OnvifService::m_imaging, &OnvifImagingService::getMoveOptions)},
        {"imaging:Move", on(&OnvifService::m_imaging, &OnvifImagingService::imagingMove)},
        {"imaging:GetStatus", on(&OnvifService::m_imaging, &OnvifImagingService::imagingStatus)},
        {"imaging:Stop", on(&OnvifService::m_imaging, &OnvifImagingService::imagingStop)},
        {"imaging:GetPresets", on(&OnvifService::m_imaging, &OnvifImagingService::getPresets)},
        {"imaging:GetCurrentPreset", on(&OnvifService::m_imaging, &OnvifImagingService::getCurrentPreset)},
        // Event service.
        {"GetEventProperties", on(&OnvifService::m_events, &OnvifEventService::getEventProperties)},
        {"CreatePullPointSubscription", on(&OnvifService::m_events, &OnvifEventService::createPullPoint)},
        {"Subscribe", on(&OnvifService::m_events, &OnvifEventService::subscribe)},
        {"PullMessages", on(&OnvifService::m_events, &OnvifEventService::pullMessages)},
        {"Renew", on(&OnvifService::m_events, &OnvifEventService::renew)},
        {"Unsubscribe", on(&OnvifService::m_events, &OnvifEventService::unsubscribe)},
        // A pull point's own: the media service's call of that name is of a profile.
        {"events:SetSynchronizationPoint",
         on(&OnvifService::m_events, &OnvifEventService::setSynchronizationPoint)},
    };
    return table;
}

// The event service's calls, the only ones its address and its subscriptions' answer.
static bool isEventOperation(const QString &operation)
{
    // A new event operation needs its name here as well as in the table, or the event addresses
    // answer it as not supported. SetSynchronizationPoint is left out because its "events:" key is
    // found first; listing it would change nothing while that key exists.
    static const QStringList kOperations{QStringLiteral("GetEventProperties"),
                                         QStringLiteral("CreatePullPointSubscription"),
                                         QStringLiteral("Subscribe"),
                                         QStringLiteral("PullMessages"),
                                         QStringLiteral("Renew"),
                                         QStringLiteral("Unsubscribe")};
    return kOperations.contains(operation);
}

// The calls a client makes before it knows the device's clock or services.
bool OnvifService::needsNoAccount(const QString &operation)
{
    // The name is compared without its address prefix, so GetServiceCapabilities is open at the
    // media2, imaging and event addresses too. A name added here skips the whole account check in
    // handle().
    return operation == QLatin1String("GetSystemDateAndTime") ||
           operation == QLatin1String("GetCapabilities") || operation == QLatin1String("GetServices") ||
           operation == QLatin1String("GetServiceCapabilities") ||
           operation == QLatin1String("GetHostname") || operation == QLatin1String("GetWsdlUrl");
}

// Takes one request to a Reply in a fixed order: snapshot path, SOAP parsing, handler lookup,
// account check, handler, then the special case of an empty pull. Each stage can end the call
// early, so a handler runs only after the account was granted or for an operation that needs none.
OnvifService::Reply OnvifService::handle(const kxsoap::HttpMessage &request)
{
    Reply r;
    const QByteArray authorization = request.header("authorization");
    // Must come before the SOAP parsing: a picture request is a GET without an envelope and would
    // otherwise be answered with 400.
    if (request.target.startsWith(kSnapshotPath)) {
        if (request.method != "GET") {
            r.status = 405;
            r.contentType = "text/plain";
            r.body = "GET only";
            return r;
        }
        // A plain download: HTTP Digest is the only way to give the account.
        const Auth a = m_accounts.checkDigest(authorization, request.method, request.target);
        // A refused account is challenged again here, whereas a SOAP call gets a NotAuthorized
        // fault for it.
        if (a != Auth::Granted)
            return challenge(a == Auth::Stale);
        r.contentType = "image/jpeg";
        // snapshot() reports failure through the status pointer; the body is then a message
        // instead of a picture, which is why the content type is chosen again below.
        r.body = snapshot(request.target, &r.status);
        if (r.status != 200)
            r.contentType = "text/plain";
        return r;
    }
    const kxsoap::SoapMessage m = kxsoap::readMessage(request.body);
    if (request.method != "POST" || !m.ok) {
        r.status = 400;
        // Built directly and not through fault(), so the status is set by hand and m_faultStatus
        // plays no part.
        r.body = kxsoap::faultEnvelope(QStringLiteral("s:Sender"), QStringLiteral("ter:InvalidArgVal"),
                                       QStringLiteral("not a SOAP request"));
        return r;
    }
    // The local name drops the namespace prefix, so "tds:GetHostname" gives "GetHostname".
    // Services that share an operation name are therefore told apart by the request's address, not
    // by the namespace.
    const QString op = m.payload.localName();
    // constEnd() means "no handler yet" for all the lookups that follow and for the checks after
    // them.
    auto it = handlers().constEnd();
    const bool imaging = request.target.startsWith(kImagingPath);
    // GetPresets at the imaging address finds "imaging:GetPresets" and so reaches the imaging
    // service; the same call at another unprefixed address falls through to the bare key and
    // reaches the PTZ service.
    if (imaging)
        it = handlers().constFind(QStringLiteral("imaging:") + op);
    const bool media2 = request.target.startsWith(kMedia2Path);
    if (media2)
        it = handlers().constFind(QStringLiteral("media2:") + op);
    const bool events =
        request.target.startsWith(kSubscriptionPath) || request.target.startsWith(kEventsPath);
    // At an event address SetSynchronizationPoint is found by this key. PullMessages has no such
    // key, but passes isEventOperation() below and is found by its bare name. GetProfiles fails
    // both and ends as not supported.
    if (events)
        it = handlers().constFind(QStringLiteral("events:") + op);
    // The second media, the imaging and the event services' calls are their own: an answer of another
    // service of the same name would be in the other namespace with other elements (the PTZ presets
    // for the imaging presets). Only the capabilities are answered by address.
    if (it == handlers().constEnd() && ((!media2 && !imaging && (!events || isEventOperation(op))) ||
                                        op == QLatin1String("GetServiceCapabilities")))
        it = handlers().constFind(op);
    // Cleared for each call, since a status left by an earlier fault would turn this call's good
    // answer into a failure.
    m_faultStatus = 0;
    QString answer;
    if (it == handlers().constEnd()) {
        // An unknown operation is answered before any account check, so the client gets this fault
        // rather than a challenge.
        answer = fault(QStringLiteral("ter:ActionNotSupported"),
                       QStringLiteral("Optional Action Not Implemented"), true);
    } else if (!needsNoAccount(op)) {
        // HTTP Digest when the client sent it, else the WS-Security token; neither: the challenge.
        Auth a = Auth::Challenge;
        // A Digest header wins even when the message also carries a token. The token is checked
        // against the camera's own clock, not the host's: with m_clockOffsetSecs at 3600, a host
        // time of 12:00 UTC is judged as 13:00.
        if (authorization.startsWith("Digest ") || authorization.startsWith("digest "))
            a = m_accounts.checkDigest(authorization, request.method, request.target);
        else if (!m.header.isNull() && !kxsoap::path(m.header, {"Security", "UsernameToken"}).isNull())
            a = m_accounts.checkToken(m.header, QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSecs));
        // With no credentials at all the initial Challenge value stands and ends up here.
        // Challenge and Stale invite another try with a new nonce; Refused becomes a SOAP fault
        // instead.
        if (a == Auth::Challenge || a == Auth::Stale)
            return challenge(a == Auth::Stale);
        if (a == Auth::Refused)
            answer = fault(QStringLiteral("ter:NotAuthorized"), QStringLiteral("Sender not authorized"));
    }
    // A non-empty answer is already a fault from the steps above, and it keeps the handler from
    // running for a refused account.
    if (answer.isEmpty() && it != handlers().constEnd())
        answer = it.value()(*this, Call{op, m.payload, request.target});
    // A fault text goes out as it is, without the envelope() that wraps a normal answer at the
    // end.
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
            // Drops the leading "PT" and the unit letter: "PT5S" leaves "5" and gives 5000 ms.
            // "PT1M30S" leaves "1M30", which is no number, so the wait stays 0.
            const double n = timeout.mid(2, timeout.size() - 3).toDouble(&ok);
            // Capped at one minute while still a double, so a huge timeout cannot overflow the
            // int: "PT1.5M" is 90000 ms and becomes 60000.
            if (ok && n > 0)
                waitMs = int(qMin(60000.0, n * (timeout.endsWith('M') ? 60000 : 1000)));
        }
        // The subscription and limit travel in the Reply because resumePull() gets no request to
        // read them from again.
        r.pullSubscription = m_events.subscriptionOf(request.target);
        r.pullLimit = limit;
        bool found = false;
        answer = m_events.pullAnswer(r.pullSubscription, limit, &found);
        // Events at hand are sent at once whatever the timeout. With none and no wait, the answer
        // just fetched is sent as it stands.
        if (!found && waitMs > 0) {
            // The Reply leaves here without a body; a waitMs above 0 is what marks it as still to
            // be finished by resumePull().
            r.waitMs = waitMs;
            return r;
        }
    }
    r.body = kxsoap::envelope(answer);
    return r;
}

// Tries a waiting pull once more. Returns false and leaves *answer untouched while there is
// nothing to deliver, so the same waiting Reply can be tried repeatedly. With last set it answers
// in any case, events or not, and returns true.
bool OnvifService::resumePull(const Reply &waiting, bool last, Reply *answer)
{
    bool found = false;
    const QString xml = m_events.pullAnswer(waiting.pullSubscription, waiting.pullLimit, &found);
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

OnvifService::Reply OnvifService::challenge(bool stale)
{
    // The nonce has to come from m_accounts, which also checks the Digest header the client sends
    // back.
    const QByteArray nonce = m_accounts.newDigestNonce();
    journal(QStringLiteral("onvif challenge"), QJsonObject{{"stale", stale}});
    Reply r;
    r.status = 401;
    r.contentType = "text/plain";
    r.body = "authorization required";
    // stale=true tells the client that only its nonce was out of date, so it can repeat the
    // request with the same account and the new nonce. The realm enters the client's hash, so it
    // must match the one used for checking.
    r.headers.append({"WWW-Authenticate", QByteArray("Digest realm=\"") + kRealm +
                                              "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"' +
                                              (stale ? ", stale=true" : "")});
    return r;
}

// ---- shared helpers -----------------------------------------------------------------------------

QStringList OnvifService::scopesOf(const Device &d)
{
    QStringList scopes{QStringLiteral("onvif://www.onvif.org/type/video_encoder"),
                       QStringLiteral("onvif://www.onvif.org/type/Network_Video_Transmitter"),
                       QStringLiteral("onvif://www.onvif.org/Profile/Streaming"),
                       QStringLiteral("onvif://www.onvif.org/name/") + kxsoap::scopeText(d.name),
                       QStringLiteral("onvif://www.onvif.org/hardware/") + kxsoap::scopeText(d.model)};
    // One PTZ channel is enough: the scope goes in once, as the second entry, and the break stops
    // further channels from adding it again. The list has five entries without PTZ and six with
    // it.
    for (const Channel &c : d.channels)
        if (c.ptz) {
            scopes.insert(1, QStringLiteral("onvif://www.onvif.org/type/ptz"));
            break;
        }
    return scopes;
}

// The scopes derived from the device come first, then those in m_configurableScopes.
QStringList OnvifService::announcedScopes() const
{
    QStringList scopes;
    // The list is copied out inside the callback, so no reference to the device is kept beyond it.
    // Should the callback not run, scopes stays empty and only the configurable ones are returned.
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { scopes = scopesOf(d); });
    return scopes + m_configurableScopes;
}

}  // namespace kxsim
