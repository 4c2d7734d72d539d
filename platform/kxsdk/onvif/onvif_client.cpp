/*
 * Turns ONVIF operations into SOAP requests over HTTP and parses the answers into the caller's
 * structures. Most operations use ask(), which joins call() for signing, transport and HTTP status
 * with checked() for the parser's verdict, so that one CallResult carries either kind of failure.
 * Below them, targetOf() and exchange() choose the host and retry at the device's own address,
 * sharing what they learn in a process-wide map under a mutex. Call readClock() before the signed
 * calls and readServices() before those to other services, since these use the clock offset and
 * the addresses stored there.
 */
#include "onvif_client.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QHash>
#include <QUrl>

#include <mutex>

namespace kxonvif {

using kxsoap::AnswerError;
using kxsoap::xmlText;

namespace {

// The token is escaped here, so callers pass it raw; escaping it beforehand would do so twice.
QString profileElement(const QString &profile)
{
    return QStringLiteral("<tptz:ProfileToken>%1</tptz:ProfileToken>").arg(xmlText(profile));
}

// Speeds are limited to -1..1 and written with three decimals: 1.7 becomes 1.000 and 0.25 becomes
// 0.250. QString::number ignores the locale, so the decimal sign is always a point, as XML needs.
QString number(double v)
{
    return QString::number(qBound(-1.0, v, 1.0), 'f', 3);
}

// Shared by call() and download(), so both give the same reason when clearPasswordAsked is set.
QString clearPasswordRefusal()
{
    return QStringLiteral(
        "the device asks for the password in clear (HTTP Basic without encryption); "
        "it was not sent");
}

}  // namespace

// Only the device service has an address at first; the others get theirs from readServices(). A
// devicePath that does not begin with a slash, an empty one included, gives way to the usual path.
OnvifClient::OnvifClient(const QString &host, int port, const QString &user, const QString &password,
                         const QByteArray &devicePath)
    : m_host(host), m_port(port), m_user(user), m_password(password)
{
    const QString path =
        devicePath.startsWith('/') ? QString::fromUtf8(devicePath) : QStringLiteral("/onvif/device_service");
    // QUrl puts scheme, host and port together, including the brackets an IPv6 host needs. The
    // path is appended as plain text, so QUrl leaves escapes in it alone.
    QUrl device;
    device.setScheme(QStringLiteral("http"));
    device.setHost(host);
    device.setPort(port);
    m_services.device = device.toString() + path;
}

namespace {

// Addresses a device named that could not be reached, with the one that answered instead (the
// device's own host and port): devices behind an address translation name their inside address.
// Shared by the copies of the clients, bounded.
struct DetourMap {
    std::mutex mutex;
    QHash<QString, QString> detours;  // "host:port" named -> "host:port" used
};

// C++ makes the creation of a function-local static thread-safe, but not the use of what it holds,
// so every access to the map still takes the mutex.
DetourMap &detours()
{
    static DetourMap map;
    return map;
}

// The path is left out of the key, so a detour learned through one service holds for all services
// at the same host and port.
QString authority(const HttpTarget &t)
{
    return QStringLiteral("%1:%2").arg(t.host).arg(t.port);
}

}  // namespace

// Sets target to the place to try first and fallback to the same path at the device's own host and
// port. If a device reached at A:8080 names B:80, target is B:80 and fallback A:8080. Once that
// detour is known both are A:8080, and exchange() has nothing left to retry.
bool OnvifClient::targetOf(const QString &address, HttpTarget *target, HttpTarget *fallback) const
{
    // Without an address of its own, a service is reached at the device's address.
    const QString given = address.isEmpty() ? m_services.device : address;
    if (!parseHttpUrl(given, target))
        return false;
    *fallback = *target;
    fallback->host = m_host;
    fallback->port = m_port;
    DetourMap &d = detours();
    std::lock_guard<std::mutex> lock(d.mutex);
    // The stored detour must equal this client's own fallback. Two devices can name the same
    // inside address, and a detour learned for one must not send the other's calls there. An
    // unknown key yields an empty string, which equals no authority.
    if (d.detours.value(authority(*target)) == authority(*fallback))
        *target = *fallback;
    return true;
}

// spec is taken by value, so the credentials and the cancel flag are filled in on a copy. Any HTTP
// answer, an error status included, counts as reached; only a failed transport leads to the second
// address.
HttpResult OnvifClient::exchange(const HttpTarget &target, const HttpTarget &fallback,
                                 HttpRequestSpec spec) const
{
    spec.user = m_user;
    spec.password = m_password;
    spec.cancel = m_cancel;
    HttpResult h = httpExchange(target, spec);
    // There is no second try when the first was answered, when both authorities are the same, or
    // when the caller has cancelled, since a retry would only prolong the wait.
    if (h.transportOk || authority(target) == authority(fallback) || (m_cancel && m_cancel->load()))
        return h;
    // The address the device named does not answer: its own address with the same path.
    HttpResult second = httpExchange(fallback, spec);
    if (second.transportOk) {
        DetourMap &d = detours();
        std::lock_guard<std::mutex> lock(d.mutex);
        // At 256 entries the map is emptied instead of trimmed. That costs no more than one failed
        // first attempt for each forgotten address before it is learned again.
        if (d.detours.size() >= 256)
            d.detours.clear();
        d.detours.insert(authority(target), authority(fallback));
    }
    return second;
}

// Sorts the outcome by transport and HTTP status alone; whether the body holds a fault is for the
// parser and checked() to find. The answer is written only when the result is ok.
CallResult OnvifClient::call(const QString &address, const QString &body, bool signedCall, QByteArray *answer,
                             const QString &extraHeader) const
{
    CallResult r;
    HttpTarget target, fallback;
    if (!targetOf(address, &target, &fallback)) {
        r.status = CallStatus::Refused;
        r.error = QStringLiteral("unusable service address");
        return r;
    }
    QString header = extraHeader;
    // Without a user name the request goes out unsigned, even when signing was asked for.
    if (signedCall && !m_user.isEmpty()) {
        // The generator fills whole 32-bit words, four of them here, so the nonce's length must
        // stay a multiple of four.
        QByteArray nonce(16, '\0');
        QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(nonce.data()),
                                             reinterpret_cast<quint32 *>(nonce.data() + nonce.size()));
        // The stamp is in the device's time, not ours: with an offset of 300, a request made at
        // 12:00:00 is stamped 12:05:00. Devices commonly refuse a stamp far from their own clock,
        // even when the password is right.
        header += kxsoap::securityHeader(m_user, m_password,
                                         QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSecs), nonce);
    }
    HttpRequestSpec spec;
    spec.body = kxsoap::envelope(body, header);
    const HttpResult h = exchange(target, fallback, spec);
    if (!h.transportOk) {
        r.status = CallStatus::Unreachable;
        r.error = h.error;
        return r;
    }
    // Tested before the content type, so that a refusal sent as an HTML page counts as a login
    // problem and not as a device that is still starting.
    if (h.status == 401 || h.status == 403) {
        r.status = CallStatus::NotAuthorized;
        r.clearPasswordAsked = h.clearPasswordAsked;
        r.error = h.clearPasswordAsked ? clearPasswordRefusal() : QStringLiteral("HTTP %1").arg(h.status);
        return r;
    }
    // An answer that is no SOAP message at all (a page of a web server, a camera still starting):
    // the device is there but not ready.
    if (h.status >= 300 && !h.contentType.contains("xml")) {
        // A SOAP fault usually arrives with an error status and an XML type. It does not end up
        // here but goes on to the parser, which reads the reason from it.
        r.status = CallStatus::NotReady;
        r.error = QStringLiteral("HTTP %1").arg(h.status);
        return r;
    }
    *answer = h.body;
    return r;
}

// A failed transport is returned unchanged, and so is the result of a parsed answer. Only an
// answer that arrived but was not accepted by its parser takes status and text from error.
CallResult OnvifClient::checked(const CallResult &transport, bool parsed, const AnswerError &error) const
{
    if (!transport.ok() || parsed)
        return transport;
    CallResult r;
    r.status = error.notAuthorized ? CallStatus::NotAuthorized : CallStatus::Refused;
    r.error = error.text;
    return r;
}

template <class Parse>
CallResult OnvifClient::ask(const QString &address, const QString &body, Parse parse,
                            const QString &extraHeader) const
{
    QByteArray answer;
    AnswerError e;
    const CallResult r = call(address, body, true, &answer, extraHeader);
    // The && keeps the parser away from an answer that never came. checked() takes e by reference
    // and so sees what the parser wrote, although the order in which arguments are evaluated is
    // not fixed; passing e by value would break this.
    return checked(r, r.ok() && parse(answer, &e), e);
}

CallResult OnvifClient::readClock(kxsoap::DateTimeSettings *out)
{
    QByteArray a;
    AnswerError e;
    // Sent unsigned, because the signature needs the very offset this call is there to find. ONVIF
    // lets a device answer this request without a login.
    CallResult r = call(m_services.device, QStringLiteral("<tds:GetSystemDateAndTime/>"), false, &a);
    r = checked(r, r.ok() && kxsoap::parseSystemDateAndTime(a, out, &e), e);
    // Seconds from our clock to the device's: 12:05:00 there and 12:00:00 here gives 300, and a
    // device that is behind gives a negative number. A failed read keeps the earlier offset.
    if (r.ok())
        m_clockOffsetSecs = QDateTime::currentDateTimeUtc().secsTo(out->utc);
    return r;
}

CallResult OnvifClient::readServices()
{
    QByteArray a;
    AnswerError e;
    kxsoap::ServiceAddresses s;
    CallResult r =
        call(m_services.device,
             QStringLiteral("<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>"),
             true, &a);
    r = checked(r, r.ok() && kxsoap::parseCapabilities(a, &s, &e), e);
    // Only a refusal leads to the second question. A device that is unreachable, not ready or
    // rejecting the login is not asked again, and its result is returned as it is.
    if (r.status == CallStatus::Refused) {
        r = call(m_services.device,
                 QStringLiteral("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability>"
                                "</tds:GetServices>"),
                 true, &a);
        r = checked(r, r.ok() && kxsoap::parseServices(a, &s, &e), e);
    }
    if (r.ok()) {
        // The addresses are replaced as a whole and only on success. The device address is carried
        // over when the answer lacks one, because later calls start from it. Other services may
        // stay empty and are then asked at the device's address, except imaging, which is refused.
        if (s.device.isEmpty())
            s.device = m_services.device;
        m_services = s;
    }
    return r;
}

CallResult OnvifClient::deviceInformation(kxsoap::DeviceInformation *out) const
{
    return ask(
        m_services.device, QStringLiteral("<tds:GetDeviceInformation/>"),
        [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseDeviceInformation(a, out, e); });
}

// Fills one structure from four requests in turn. When a later one fails for good, out already
// holds what the earlier ones read, so it counts only if the result is ok.
CallResult OnvifClient::network(kxsoap::NetworkSettings *out) const
{
    struct Read {
        const char *request;
        bool (*parse)(const QByteArray &, kxsoap::NetworkSettings *, AnswerError *);
        bool required;
    };
    static const Read reads[] = {
        {"<tds:GetNetworkInterfaces/>", &kxsoap::parseNetworkInterfaces, true},
        {"<tds:GetDNS/>", &kxsoap::parseDns, false},
        {"<tds:GetNetworkDefaultGateway/>", &kxsoap::parseGateway, false},
        {"<tds:GetNetworkProtocols/>", &kxsoap::parseNetworkProtocols, false},
    };
    for (const Read &read : reads) {
        QByteArray a;
        AnswerError e;
        CallResult r = call(m_services.device, QLatin1String(read.request), true, &a);
        r = checked(r, r.ok() && read.parse(a, out, &e), e);
        // The interfaces are required. For the other three a refusal is skipped, since a device
        // may lack the operation, but a failed transport or login ends the reading there too.
        if (!r.ok() && (read.required || r.status != CallStatus::Refused))
            return r;
    }
    return CallResult();
}

// now is the state as read from the device and decides what is sent: only parts that differ make a
// request, and no difference gives an ok result without any traffic. It also supplies the
// interface token, which the values in want need not carry.
CallResult OnvifClient::setNetwork(const kxsoap::NetworkSettings &want,
                                   const kxsoap::NetworkSettings &now) const
{
    QStringList bodies;
    if (want.address != now.address || want.prefixLength != now.prefixLength || want.dhcp != now.dhcp)
        bodies << QStringLiteral(
                      "<tds:SetNetworkInterfaces><tds:InterfaceToken>%1</tds:InterfaceToken>"
                      "<tds:NetworkInterface><tt:Enabled>true</tt:Enabled><tt:IPv4><tt:Enabled>true"
                      "</tt:Enabled><tt:Manual><tt:Address>%2</tt:Address><tt:PrefixLength>%3"
                      "</tt:PrefixLength></tt:Manual><tt:DHCP>%4</tt:DHCP></tt:IPv4>"
                      "</tds:NetworkInterface></tds:SetNetworkInterfaces>")
                      .arg(xmlText(now.interfaceToken), xmlText(want.address))
                      .arg(want.prefixLength)
                      .arg(want.dhcp ? "true" : "false");
    // An empty gateway counts as not given, not as a wish to clear the one the device has.
    if (want.gateway != now.gateway && !want.gateway.isEmpty())
        bodies << QStringLiteral(
                      "<tds:SetNetworkDefaultGateway><tds:IPv4Address>%1</tds:IPv4Address>"
                      "</tds:SetNetworkDefaultGateway>")
                      .arg(xmlText(want.gateway));
    // value(0) yields an empty string for an empty list, so no length check is needed. The first
    // server decides whether the request is made; the request then carries the whole list.
    if (want.dns.value(0) != now.dns.value(0) && !want.dns.value(0).isEmpty()) {
        QString dns;
        for (const QString &a : want.dns)
            dns += QStringLiteral(
                       "<tds:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>%1</tt:IPv4Address>"
                       "</tds:DNSManual>")
                       .arg(xmlText(a));
        bodies << QStringLiteral("<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP>%1</tds:SetDNS>").arg(dns);
    }
    if (want.httpPort != now.httpPort)
        bodies << QStringLiteral(
                      "<tds:SetNetworkProtocols><tds:NetworkProtocols><tt:Name>HTTP</tt:Name><tt:Enabled>"
                      "true</tt:Enabled><tt:Port>%1</tt:Port></tds:NetworkProtocols>"
                      "</tds:SetNetworkProtocols>")
                      .arg(want.httpPort);
    for (const QString &body : bodies) {
        QByteArray a;
        AnswerError e;
        // Derives the expected answer from the request's first tag. In <tds:SetDNS> the prefix
        // takes 5 characters and the closing bracket is at 11, so mid(5, 6) gives SetDNS and the
        // name is SetDNSResponse. This needs a first tag with a three-letter prefix and no
        // attributes.
        const QString response = body.mid(5, body.indexOf(QLatin1Char('>')) - 5) + QStringLiteral("Response");
        CallResult r = call(m_services.device, body, true, &a);
        r = checked(r, r.ok() && kxsoap::parseEmptyAnswer(a, response.toLatin1().constData(), &e), e);
        // The first failure ends the sequence; changes the device has already confirmed stay in
        // effect.
        if (!r.ok())
            return r;
    }
    return CallResult();
}

CallResult OnvifClient::ntp(kxsoap::DateTimeSettings *out) const
{
    return ask(m_services.device, QStringLiteral("<tds:GetNTP/>"),
               [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseNtp(a, out, e); });
}

CallResult OnvifClient::setClock(const kxsoap::DateTimeSettings &want) const
{
    QString clock;
    // A date is sent only for manual time. With NTP, or with an invalid utc, clock stays empty and
    // nothing takes its place in the request.
    if (!want.ntp && want.utc.isValid()) {
        const QDateTime utc = want.utc.toUTC();
        clock = QStringLiteral(
                    "<tds:UTCDateTime><tt:Time><tt:Hour>%1</tt:Hour><tt:Minute>%2</tt:Minute><tt:Second>%3"
                    "</tt:Second></tt:Time><tt:Date><tt:Year>%4</tt:Year><tt:Month>%5</tt:Month><tt:Day>%6"
                    "</tt:Day></tt:Date></tds:UTCDateTime>")
                    .arg(utc.time().hour())
                    .arg(utc.time().minute())
                    .arg(utc.time().second())
                    .arg(utc.date().year())
                    .arg(utc.date().month())
                    .arg(utc.date().day());
    }
    // All four values go into one arg() call, which fills the markers in a single pass. A time
    // zone text with a percent sign and a digit in it is therefore not mistaken for a marker.
    const QString body =
        QStringLiteral(
            "<tds:SetSystemDateAndTime><tds:DateTimeType>%1</tds:DateTimeType><tds:DaylightSavings>%2"
            "</tds:DaylightSavings><tds:TimeZone><tt:TZ>%3</tt:TZ></tds:TimeZone>%4"
            "</tds:SetSystemDateAndTime>")
            .arg(want.ntp ? "NTP" : "Manual", want.daylightSavings ? "true" : "false", xmlText(want.timeZone),
                 clock);
    return ask(m_services.device, body, [&](const QByteArray &a, AnswerError *e) {
        return kxsoap::parseEmptyAnswer(a, "SetSystemDateAndTimeResponse", e);
    });
}

CallResult OnvifClient::reboot() const
{
    return ask(m_services.device, QStringLiteral("<tds:SystemReboot/>"),
               [&](const QByteArray &a, AnswerError *e) {
                   return kxsoap::parseEmptyAnswer(a, "SystemRebootResponse", e);
               });
}

CallResult OnvifClient::factoryDefault() const
{
    // Soft is the milder of ONVIF's two resets; Hard resets the network settings as well, after
    // which the device may no longer answer at its address.
    return ask(m_services.device,
               QStringLiteral("<tds:SetSystemFactoryDefault><tds:FactoryDefault>Soft</tds:FactoryDefault>"
                              "</tds:SetSystemFactoryDefault>"),
               [&](const QByteArray &a, AnswerError *e) {
                   return kxsoap::parseEmptyAnswer(a, "SetSystemFactoryDefaultResponse", e);
               });
}

CallResult OnvifClient::profiles(QVector<kxsoap::MediaProfile> *out) const
{
    return ask(m_services.media, QStringLiteral("<trt:GetProfiles/>"),
               [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseProfiles(a, out, e); });
}

// With udp the media comes in RTP packets of its own; otherwise it is carried inside the RTSP
// connection.
CallResult OnvifClient::streamUri(const QString &profile, bool udp, QString *uri) const
{
    return ask(
        m_services.media,
        QStringLiteral("<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
                       "<tt:Protocol>%1</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>%2"
                       "</trt:ProfileToken></trt:GetStreamUri>")
            .arg(udp ? "UDP" : "RTSP", xmlText(profile)),
        [&](const QByteArray &a, AnswerError *e) {
            return kxsoap::parseMediaUri(a, "GetStreamUriResponse", uri, e);
        });
}

// The address can be handed to download(), where targetOf() applies the same detour as for a
// service when the device names its inside address.
CallResult OnvifClient::snapshotUri(const QString &profile, QString *uri) const
{
    return ask(
        m_services.media,
        QStringLiteral("<trt:GetSnapshotUri><trt:ProfileToken>%1</trt:ProfileToken></trt:GetSnapshotUri>")
            .arg(xmlText(profile)),
        [&](const QByteArray &a, AnswerError *e) {
            return kxsoap::parseMediaUri(a, "GetSnapshotUriResponse", uri, e);
        });
}

// No timeout is sent, so the movement goes on until stop() or a limit of the device's own ends it.
CallResult OnvifClient::continuousMove(const QString &profile, double pan, double tilt, double zoom) const
{
    return ask(m_services.ptz,
               QStringLiteral("<tptz:ContinuousMove>%1<tptz:Velocity><tt:PanTilt x=\"%2\" y=\"%3\"/>"
                              "<tt:Zoom x=\"%4\"/></tptz:Velocity></tptz:ContinuousMove>")
                   .arg(profileElement(profile), number(pan), number(tilt), number(zoom)),
               [&](const QByteArray &a, AnswerError *e) {
                   return kxsoap::parseEmptyAnswer(a, "ContinuousMoveResponse", e);
               });
}

// Pan, tilt and zoom are stopped together, because continuousMove() sets all of them in one
// request.
CallResult OnvifClient::stop(const QString &profile) const
{
    return ask(
        m_services.ptz,
        QStringLiteral("<tptz:Stop>%1<tptz:PanTilt>true</tptz:PanTilt><tptz:Zoom>true"
                       "</tptz:Zoom></tptz:Stop>")
            .arg(profileElement(profile)),
        [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseEmptyAnswer(a, "StopResponse", e); });
}

// The current values and their options come in two answers that fill the same local structure. out
// is written only when both succeeded, so the caller does not get values without their options.
CallResult OnvifClient::imaging(const QString &videoSource, kxsoap::ImagingValues *out) const
{
    // An empty address would otherwise be taken by targetOf() for the device service, which would
    // then receive an imaging request.
    if (m_services.imaging.isEmpty())
        return CallResult{CallStatus::Refused, QStringLiteral("no imaging service")};
    const QString source =
        QStringLiteral("<timg:VideoSourceToken>%1</timg:VideoSourceToken>").arg(xmlText(videoSource));
    kxsoap::ImagingValues values;
    CallResult r =
        ask(m_services.imaging,
            QStringLiteral("<timg:GetImagingSettings>%1</timg:GetImagingSettings>").arg(source),
            [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseImagingSettings(a, &values, e); });
    if (!r.ok())
        return r;
    r = ask(m_services.imaging, QStringLiteral("<timg:GetOptions>%1</timg:GetOptions>").arg(source),
            [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseImagingOptions(a, &values, e); });
    if (r.ok())
        *out = values;
    return r;
}

CallResult OnvifClient::setImaging(const QString &videoSource, const kxsoap::ImagingValues &want) const
{
    if (m_services.imaging.isEmpty())
        return CallResult{CallStatus::Refused, QStringLiteral("no imaging service")};
    // Brightness, ColorSaturation, Contrast, Sharpness: the order of the schema's settings.
    QString settings;
    const std::pair<const char *, const kxsoap::ImagingValue *> fields[] = {
        {"Brightness", &want.brightness},
        {"ColorSaturation", &want.saturation},
        {"Contrast", &want.contrast},
        {"Sharpness", &want.sharpness}};
    // A value not marked present is left out, so the request says nothing about it. Eight
    // significant digits are written: 50.19607843 goes out as 50.196078.
    for (const auto &f : fields)
        if (f.second->present)
            settings += QStringLiteral("<tt:%1>%2</tt:%1>")
                            .arg(QLatin1String(f.first), QString::number(f.second->value, 'g', 8));
    return ask(m_services.imaging,
               QStringLiteral("<timg:SetImagingSettings><timg:VideoSourceToken>%1</timg:VideoSourceToken>"
                              "<timg:ImagingSettings>%2</timg:ImagingSettings><timg:ForcePersistence>true"
                              "</timg:ForcePersistence></timg:SetImagingSettings>")
                   .arg(xmlText(videoSource), settings),
               [&](const QByteArray &a, AnswerError *e) {
                   return kxsoap::parseEmptyAnswer(a, "SetImagingSettingsResponse", e);
               });
}

CallResult OnvifClient::presets(const QString &profile, QVector<kxsoap::PtzPreset> *out) const
{
    return ask(m_services.ptz,
               QStringLiteral("<tptz:GetPresets>%1</tptz:GetPresets>").arg(profileElement(profile)),
               [&](const QByteArray &a, AnswerError *e) { return kxsoap::parsePresets(a, out, e); });
}

// With an empty token the device creates a new preset and its token comes back through newToken;
// with a token the preset of that name is stored anew at the present position.
CallResult OnvifClient::setPreset(const QString &profile, const QString &name, const QString &token,
                                  QString *newToken) const
{
    QByteArray a;
    AnswerError e;
    QString body = QStringLiteral("<tptz:SetPreset>") + profileElement(profile) +
                   QStringLiteral("<tptz:PresetName>%1</tptz:PresetName>").arg(xmlText(name));
    if (!token.isEmpty())
        body += QStringLiteral("<tptz:PresetToken>%1</tptz:PresetToken>").arg(xmlText(token));
    const CallResult r = call(m_services.ptz, body + QStringLiteral("</tptz:SetPreset>"), true, &a);
    return checked(r, r.ok() && kxsoap::parseSetPreset(a, newToken, &e), e);
}

CallResult OnvifClient::removePreset(const QString &profile, const QString &token) const
{
    return presetCall("RemovePreset", profile, token);
}

CallResult OnvifClient::gotoPreset(const QString &profile, const QString &token) const
{
    return presetCall("GotoPreset", profile, token);
}

// The operation's name is both the request element and, with Response added, the expected answer:
// GotoPreset is checked against GotoPresetResponse. It goes into the XML unescaped, so it must be
// a fixed element name and not outside text.
CallResult OnvifClient::presetCall(const char *operation, const QString &profile, const QString &token) const
{
    // Kept in a variable of its own because the lambda captures it by reference and reads its
    // bytes while ask() is running.
    const QByteArray response = QByteArray(operation) + "Response";
    return ask(m_services.ptz,
               QStringLiteral("<tptz:%1>%2<tptz:PresetToken>%3</tptz:PresetToken></tptz:%1>")
                   .arg(QLatin1String(operation), profileElement(profile), xmlText(token)),
               [&](const QByteArray &a, AnswerError *e) {
                   return kxsoap::parseEmptyAnswer(a, response.constData(), e);
               });
}

// address receives the subscription's own address, which pull() and unsubscribe() expect in place
// of the event service's. The lifetime asked for is 60 seconds, so an abandoned subscription can
// lapse on the device.
CallResult OnvifClient::subscribe(QString *address) const
{
    return ask(m_services.events,
               QStringLiteral("<tev:CreatePullPointSubscription><tev:InitialTerminationTime>PT60S"
                              "</tev:InitialTerminationTime></tev:CreatePullPointSubscription>"),
               [&](const QByteArray &a, AnswerError *e) { return kxsoap::parseSubscription(a, address, e); });
}

CallResult OnvifClient::pull(const QString &address, QVector<kxsoap::EventMessage> *out) const
{
    QByteArray a;
    AnswerError e;
    // Devices route pull requests by the addressing header.
    const QString to = QStringLiteral(
                           "<wsa:To>%1</wsa:To><wsa:Action>http://www.onvif.org/ver10/events/wsdl/"
                           "PullPointSubscription/PullMessagesRequest</wsa:Action>")
                           .arg(xmlText(address));
    // The device may hold the request for up to one second when it has nothing to report, and is
    // asked for at most 32 messages, so a caller that wants a steady flow has to pull repeatedly.
    const CallResult r =
        call(address,
             QStringLiteral("<tev:PullMessages><tev:Timeout>PT1S</tev:Timeout><tev:MessageLimit>32"
                            "</tev:MessageLimit></tev:PullMessages>"),
             true, &a, to);
    return checked(r, r.ok() && kxsoap::parsePullMessages(a, out, &e), e);
}

CallResult OnvifClient::unsubscribe(const QString &address) const
{
    // The device tells subscriptions apart by address, so the To header goes along here as it does
    // in pull().
    return ask(
        address, QStringLiteral("<wsnt:Unsubscribe/>"),
        [&](const QByteArray &a, AnswerError *e) {
            return kxsoap::parseEmptyAnswer(a, "UnsubscribeResponse", e);
        },
        QStringLiteral("<wsa:To>%1</wsa:To>").arg(xmlText(address)));
}

// A plain GET that shares host selection, retry and credentials with the SOAP calls. body and
// contentType are written only for status 200 and otherwise keep what the caller had in them.
CallResult OnvifClient::download(const QString &url, QByteArray *body, QByteArray *contentType) const
{
    CallResult r;
    HttpTarget target, fallback;
    // An empty url is turned away first, since targetOf() would take it for the device's own
    // address and the service page would be fetched in place of a picture.
    if (url.isEmpty() || !targetOf(url, &target, &fallback)) {
        r.status = CallStatus::Refused;
        r.error = QStringLiteral("unusable address");
        return r;
    }
    HttpRequestSpec spec;
    spec.method = "GET";
    const HttpResult h = exchange(target, fallback, spec);
    if (!h.transportOk) {
        r.status = CallStatus::Unreachable;
        r.error = h.error;
    } else if (h.status != 200) {
        r.status = h.status == 401 ? CallStatus::NotAuthorized : CallStatus::Refused;
        r.clearPasswordAsked = h.clearPasswordAsked;
        r.error = h.clearPasswordAsked ? clearPasswordRefusal() : QStringLiteral("HTTP %1").arg(h.status);
    } else {
        *body = h.body;
        *contentType = h.contentType;
    }
    return r;
}

}  // namespace kxonvif
