// The device service of the simulated ONVIF camera: clock, identity, capabilities and services,
// scopes, users and the network settings.

#include "sim_onvif_service.h"

#include "onvif_answers.h"
#include "soap_xml.h"
#include "world_control.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace kxsim {

using kxsoap::child;
using kxsoap::path;
using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

// Applied twice: scopeItems holds one request to this count, and addScopes holds the merged list
// to it as well, since a short request can still overfill a long list.
constexpr int kMaxScopes = 32;
// Counted by QString::size, so in UTF-16 units, after the surrounding blanks are trimmed. An item
// of 256 is accepted, one of 257 refused.
constexpr int kMaxScopeChars = 256;
// Limits the users of one request in readUsers and, in createUsers, the total the device would
// hold afterwards.
constexpr int kMaxUsers = 32;
// One limit for both the user name and the password, though readUsers answers each with a fault
// subcode of its own.
constexpr int kMaxUserChars = 64;

// Builds one date-time element; the name is used for both the opening and the closing tag. The
// fields are written as plain numbers without leading zeros, so 09:05:00 becomes Hour 9, Minute 5,
// Second 0. The caller passes the time already shifted, as no zone conversion happens here.
QString dateTimeXml(const char *name, const QDateTime &t)
{
    return QStringLiteral(
               "<tt:%1><tt:Time><tt:Hour>%2</tt:Hour><tt:Minute>%3</tt:Minute><tt:Second>%4</tt:Second>"
               "</tt:Time><tt:Date><tt:Year>%5</tt:Year><tt:Month>%6</tt:Month><tt:Day>%7</tt:Day>"
               "</tt:Date></tt:%1>")
        .arg(QLatin1String(name))
        .arg(t.time().hour())
        .arg(t.time().minute())
        .arg(t.time().second())
        .arg(t.date().year())
        .arg(t.date().month())
        .arg(t.date().day());
}

bool validAddress(const QString &text)
{
    QHostAddress a;
    // setAddress alone would also take an IPv6 address, so the protocol is compared too. An empty
    // text fails to parse and is therefore refused; callers for which the address is optional must
    // test for empty first.
    return a.setAddress(text) && a.protocol() == QAbstractSocket::IPv4Protocol;
}

// A host name from a device identifier: letters, digits and hyphens.
QString hostNameOf(const QString &id)
{
    QString name;
    // The code limit of 128 is needed beside isLetterOrNumber, which is also true for letters
    // outside ASCII. Each character that fails becomes one hyphen, so "cam_1" gives "sim-cam-1".
    for (QChar c : id)
        name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    // Cutting at 48 keeps the result, with its four-character prefix, at 52 characters at most,
    // below the 63 that validHostName allows for a label.
    return QStringLiteral("sim-") + name.left(48);
}

// A host name as RFC 1123 allows it: labels of letters, digits and hyphens, not starting or ending
// with a hyphen, joined by dots.
bool validHostName(const QString &name)
{
    if (name.isEmpty() || name.size() > 253)
        return false;
    // split keeps empty parts, so a leading, trailing or doubled dot yields an empty label and the
    // name is refused: "cam..lan" splits into "cam", "" and "lan".
    for (const QString &label : name.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (QChar ch : label)
            if (!(ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('-'))))
                return false;
    }
    return true;
}

// Turns the two account flags back into a level name. This is the reverse of the mapping in
// createUsers, so a change to one must be matched in the other.
QString levelOf(const Account &a)
{
    // The admin flag has to be tested first, because an administrator is stored with params set as
    // well and would otherwise be reported as an Operator.
    return a.admin    ? QStringLiteral("Administrator")
           : a.params ? QStringLiteral("Operator")
                      : QStringLiteral("User");
}

// One user of CreateUsers or SetUser.
struct UserSpec {
    QString name;
    QString password;
    QString level;
};

// The users of a request; the fault subcode of the first one that cannot be, else empty.
QString readUsers(const QDomElement &payload, QVector<UserSpec> *users)
{
    // Reading stops at the first user that fails, which can leave earlier ones in the list. Both
    // callers return on a non-empty result before they use the list. An empty password passes
    // here, since SetUser takes it as "keep the old one"; createUsers refuses it by itself.
    for (QDomElement e = payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("User"))
            continue;
        UserSpec u{textAt(e, {"Username"}), textAt(e, {"Password"}), textAt(e, {"UserLevel"})};
        if (u.name.isEmpty())
            return QStringLiteral("ter:InvalidArgVal/ter:UsernameMissing");
        if (u.name.size() > kMaxUserChars)
            return QStringLiteral("ter:OperationProhibited/ter:UsernameTooLong");
        if (u.password.size() > kMaxUserChars)
            return QStringLiteral("ter:OperationProhibited/ter:PasswordTooLong");
        if (u.level != QLatin1String("Administrator") && u.level != QLatin1String("Operator") &&
            u.level != QLatin1String("User") && u.level != QLatin1String("Anonymous"))
            return QStringLiteral("ter:InvalidArgVal");
        // Tested before the append, so 32 users fit and the 33rd is refused.
        if (users->size() >= kMaxUsers)
            return QStringLiteral("ter:OperationProhibited/ter:TooManyUsers");
        users->append(u);
    }
    // A request without any User element would otherwise pass as a success that changes nothing.
    return users->isEmpty() ? QStringLiteral("ter:InvalidArgVal/ter:UsernameMissing") : QString();
}

}  // namespace

QString OnvifService::getSystemDateAndTime(const Call &)
{
    // The simulated clock is the host clock plus a stored offset, so it goes on running after it
    // was set. With an offset of 3600, a host time of 11:10:00 is answered as 12:10:00.
    const QDateTime utc = QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSecs);
    return QStringLiteral(
               "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>%1"
               "</tt:DateTimeType><tt:DaylightSavings>%2</tt:DaylightSavings><tt:TimeZone><tt:TZ>%3"
               "</tt:TZ></tt:TimeZone>")
               .arg(m_ntp ? "NTP" : "Manual", m_daylightSavings ? "true" : "false", xmlText(m_timeZone)) +
           dateTimeXml("UTCDateTime", utc) + dateTimeXml("LocalDateTime", utc) +
           QStringLiteral("</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
}

// The type and the date are checked before the first member is changed, so a refused request
// leaves clock, mode and zone as they were. The journal entry comes last and reports the stored
// zone and daylight flag rather than the requested ones.
QString OnvifService::setSystemDateAndTime(const Call &c)
{
    const QString type = textAt(c.payload, {"DateTimeType"});
    if (type != QLatin1String("NTP") && type != QLatin1String("Manual"))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("date-time type"));
    QJsonObject detail{{"type", type}};
    const QDomElement utc = child(c.payload, "UTCDateTime");
    // The offset changes only for a Manual request that carries a time. Switching to NTP, or to
    // Manual without UTCDateTime, keeps the offset set before.
    if (type == QLatin1String("Manual") && !utc.isNull()) {
        // Reuse the answer reader for the date-time element by wrapping it as an answer.
        QString xml;
        QTextStream ts(&xml);
        utc.save(ts, 0);
        // The reader expects a whole answer, so the copied element is placed inside the same
        // elements that getSystemDateAndTime writes, with a fixed Manual type in front of it.
        const QByteArray wrapped = kxsoap::envelope(
            QStringLiteral("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual"
                           "</tt:DateTimeType>") +
            xml + QStringLiteral("</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"));
        kxsoap::DateTimeSettings dt;
        if (!kxsoap::parseSystemDateAndTime(wrapped, &dt, nullptr))
            return fault(QStringLiteral("ter:InvalidDateTime"), QStringLiteral("date-time out of range"));
        // Keeps the distance from the host clock instead of the time itself. Setting 12:00:00
        // while the host shows 11:00:00 stores 3600; a time in the past gives a negative offset.
        m_clockOffsetSecs = QDateTime::currentDateTimeUtc().secsTo(dt.utc);
        detail[QStringLiteral("utc")] = dt.utc.toString(Qt::ISODate);
    }
    m_ntp = type == QLatin1String("NTP");
    kxsoap::boolOf(child(c.payload, "DaylightSavings"), &m_daylightSavings);
    const QString tz = textAt(c.payload, {"TimeZone", "TZ"});
    // A request without a zone, or with an empty one, keeps the current zone. A longer text is cut
    // to 64 characters instead of being refused.
    if (!tz.isEmpty())
        m_timeZone = tz.left(64);
    detail[QStringLiteral("tz")] = m_timeZone;
    detail[QStringLiteral("daylight")] = m_daylightSavings;
    journal(QStringLiteral("time"), detail);
    return QStringLiteral("<tds:SetSystemDateAndTimeResponse/>");
}

QString OnvifService::getNtp(const Call &)
{
    return QStringLiteral(
               "<tds:GetNTPResponse><tds:NTPInformation><tt:FromDHCP>false</tt:FromDHCP><tt:NTPManual>"
               "<tt:Type>DNS</tt:Type><tt:DNSname>%1</tt:DNSname></tt:NTPManual></tds:NTPInformation>"
               "</tds:GetNTPResponse>")
        .arg(xmlText(m_ntpServer));
}

// Only the server is stored. Whether the clock reports NTP or Manual is decided in
// setSystemDateAndTime, so this call leaves m_ntp alone.
QString OnvifService::setNtp(const Call &c)
{
    const QDomElement manual = child(c.payload, "NTPManual");
    QString server = textAt(manual, {"DNSname"});
    // The DNS name wins when a request carries both; the IPv4 address is read only when the name
    // is empty. Either way the text ends up in the same member.
    if (server.isEmpty())
        server = textAt(manual, {"IPv4Address"});
    if (server.isEmpty() || server.size() > 63)
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("NTP server"));
    m_ntpServer = server;
    journal(QStringLiteral("ntp"), QJsonObject{{"server", server}});
    return QStringLiteral("<tds:SetNTPResponse/>");
}

QString OnvifService::getDeviceInformation(const Call &)
{
    QString xml;
    // The answer is built inside the callback, where the device is at hand, and is carried out
    // through the captured string. If the callback did not run, that string would still be empty.
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // All four values go into one arg call, which fills the markers in a single pass. With
        // chained calls, a "%2" inside a model name would be taken for a marker by the next call.
        // A device without a model shows its name instead.
        xml = QStringLiteral(
                  "<tds:GetDeviceInformationResponse><tds:Manufacturer>Simulated</tds:Manufacturer>"
                  "<tds:Model>%1</tds:Model><tds:FirmwareVersion>%2</tds:FirmwareVersion>"
                  "<tds:SerialNumber>%3</tds:SerialNumber><tds:HardwareId>%4</tds:HardwareId>"
                  "</tds:GetDeviceInformationResponse>")
                  .arg(xmlText(d.model.isEmpty() ? d.name : d.model), xmlText(d.firmware), xmlText(d.serial),
                       xmlText(d.name));
    });
    return xml;
}

QString OnvifService::getCapabilities(const Call &)
{
    // Schema order: Analytics, Device, Events, Imaging, Media, PTZ; every required element.
    QString xml =
        QStringLiteral(
            "<tds:GetCapabilitiesResponse><tds:Capabilities>"
            "<tt:Device><tt:XAddr>%1%2</tt:XAddr><tt:System><tt:DiscoveryResolve>false"
            "</tt:DiscoveryResolve><tt:DiscoveryBye>false</tt:DiscoveryBye><tt:RemoteDiscovery>false"
            "</tt:RemoteDiscovery><tt:SystemBackup>false</tt:SystemBackup><tt:SystemLogging>false"
            "</tt:SystemLogging><tt:FirmwareUpgrade>false</tt:FirmwareUpgrade><tt:SupportedVersions>"
            "<tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tt:SupportedVersions></tt:System></tt:Device>"
            "<tt:Events><tt:XAddr>%1%3</tt:XAddr><tt:WSSubscriptionPolicySupport>false"
            "</tt:WSSubscriptionPolicySupport><tt:WSPullPointSupport>true</tt:WSPullPointSupport>"
            "<tt:WSPausableSubscriptionManagerInterfaceSupport>false"
            "</tt:WSPausableSubscriptionManagerInterfaceSupport></tt:Events>"
            "<tt:Imaging><tt:XAddr>%1%5</tt:XAddr></tt:Imaging>"
            "<tt:Media><tt:XAddr>%1%4</tt:XAddr><tt:StreamingCapabilities><tt:RTPMulticast>false"
            "</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP>"
            "</tt:StreamingCapabilities></tt:Media>")
            .arg(base(), QLatin1String(kDevicePath), QLatin1String(kEventsPath), QLatin1String(kMediaPath),
                 QLatin1String(kImagingPath));
    // PTZ is last in the schema order, so it can be appended conditionally while the Capabilities
    // element is still open; the closing tags follow in the return. getServices makes the same
    // hasPtz test, which keeps the two answers in agreement.
    if (hasPtz())
        xml +=
            QStringLiteral("<tt:PTZ><tt:XAddr>%1%2</tt:XAddr></tt:PTZ>").arg(base(), QLatin1String(kPtzPath));
    return xml + QStringLiteral("</tds:Capabilities></tds:GetCapabilitiesResponse>");
}

// Lists each service with its namespace, address and version, and embeds the capability elements
// that getServiceCapabilities also returns. Both take them from the same functions, so a client
// sees the same values by either route.
QString OnvifService::getServices(const Call &c)
{
    // Starts as false, so that the capabilities are an extra to be asked for.
    bool withCapabilities = false;
    kxsoap::boolOf(child(c.payload, "IncludeCapability"), &withCapabilities);
    // Namespace, XAddr, Capabilities (when asked), Version.
    auto service = [&](const char *ns, const char *path, const QString &caps, int major, int minor) {
        return QStringLiteral("<tds:Service><tds:Namespace>%1</tds:Namespace><tds:XAddr>%2%3</tds:XAddr>")
                   .arg(QLatin1String(ns), base(), QLatin1String(path)) +
               (withCapabilities
                    ? QStringLiteral("<tds:Capabilities>") + caps + QStringLiteral("</tds:Capabilities>")
                    : QString()) +
               QStringLiteral(
                   "<tds:Version><tt:Major>%1</tt:Major><tt:Minor>%2</tt:Minor></tds:Version></tds:Service>")
                   .arg(major)
                   .arg(minor);
    };
    QString xml =
        QStringLiteral("<tds:GetServicesResponse>") +
        service("http://www.onvif.org/ver10/device/wsdl", kDevicePath, deviceCapabilities(), 2, 60) +
        service("http://www.onvif.org/ver10/media/wsdl", kMediaPath, mediaCapabilities(), 2, 60) +
        service("http://www.onvif.org/ver10/events/wsdl", kEventsPath, m_events.eventCapabilities(), 2, 60) +
        service("http://www.onvif.org/ver20/imaging/wsdl", kImagingPath, m_imaging.imagingCapabilities(), 2,
                60) +
        service("http://www.onvif.org/ver20/media/wsdl", kMedia2Path, m_media2.media2Capabilities(), 2, 60);
    if (hasPtz())
        xml += service("http://www.onvif.org/ver20/ptz/wsdl", kPtzPath, m_ptz.ptzCapabilities(), 2, 60);
    return xml + QStringLiteral("</tds:GetServicesResponse>");
}

// Returns the bare Capabilities element without a response around it, because getServices puts it
// inside a Service entry and getServiceCapabilities inside its own response.
QString OnvifService::deviceCapabilities() const
{
    return QStringLiteral(
        "<tds:Capabilities><tds:Network IPFilter=\"false\" ZeroConfiguration=\"false\" IPVersion6=\"false\" "
        "DynDNS=\"false\" Dot11Configuration=\"false\" HostnameFromDHCP=\"false\" NTP=\"1\"/>"
        "<tds:Security TLS1.0=\"false\" TLS1.1=\"false\" TLS1.2=\"false\" OnboardKeyGeneration=\"false\" "
        "AccessPolicyConfig=\"false\" DefaultAccessPolicy=\"false\" Dot1X=\"false\" "
        "RemoteUserHandling=\"false\" "
        "X.509Token=\"false\" SAMLToken=\"false\" KerberosToken=\"false\" UsernameToken=\"true\" "
        "HttpDigest=\"true\" RELToken=\"false\"/>"
        "<tds:System DiscoveryResolve=\"false\" DiscoveryBye=\"false\" RemoteDiscovery=\"false\" "
        "SystemBackup=\"false\" SystemLogging=\"false\" FirmwareUpgrade=\"false\" "
        "HttpFirmwareUpgrade=\"false\" "
        "HttpSystemBackup=\"false\" HttpSystemLogging=\"false\" HttpSupportInformation=\"false\"/>"
        "</tds:Capabilities>");
}

// The wrapper's prefix must belong to the service asked, while the content comes from the object
// that handles that service. The tests run in order and the first match wins; a target that
// matches none of them is answered as the device service.
QString OnvifService::getServiceCapabilities(const Call &c)
{
    // One operation name in every service: the address tells which service is asked.
    if (c.target.startsWith(kMediaPath))
        return QStringLiteral("<trt:GetServiceCapabilitiesResponse>") + mediaCapabilities() +
               QStringLiteral("</trt:GetServiceCapabilitiesResponse>");
    if (c.target.startsWith(kPtzPath))
        return QStringLiteral("<tptz:GetServiceCapabilitiesResponse>") + m_ptz.ptzCapabilities() +
               QStringLiteral("</tptz:GetServiceCapabilitiesResponse>");
    if (c.target.startsWith(kMedia2Path))
        return QStringLiteral("<tr2:GetServiceCapabilitiesResponse>") + m_media2.media2Capabilities() +
               QStringLiteral("</tr2:GetServiceCapabilitiesResponse>");
    if (c.target.startsWith(kImagingPath))
        return QStringLiteral("<timg:GetServiceCapabilitiesResponse>") + m_imaging.imagingCapabilities() +
               QStringLiteral("</timg:GetServiceCapabilitiesResponse>");
    if (c.target.startsWith(kEventsPath))
        return QStringLiteral("<tev:GetServiceCapabilitiesResponse>") + m_events.eventCapabilities() +
               QStringLiteral("</tev:GetServiceCapabilitiesResponse>");
    return QStringLiteral("<tds:GetServiceCapabilitiesResponse>") + deviceCapabilities() +
           QStringLiteral("</tds:GetServiceCapabilitiesResponse>");
}

QString OnvifService::getWsdlUrl(const Call &)
{
    return QStringLiteral(
        "<tds:GetWsdlUrlResponse><tds:WsdlUrl>http://www.onvif.org/Documents/Specifications.aspx"
        "</tds:WsdlUrl></tds:GetWsdlUrlResponse>");
}

QString OnvifService::getScopes(const Call &)
{
    QString xml = QStringLiteral("<tds:GetScopesResponse>");
    // Appends one entry to the answer. The kind tells the client whether removeScopes would accept
    // the item: a Fixed one is refused there.
    auto scope = [&](const char *kind, const QString &item) {
        xml += QStringLiteral(
                   "<tds:Scopes><tt:ScopeDef>%1</tt:ScopeDef><tt:ScopeItem>%2</tt:ScopeItem>"
                   "</tds:Scopes>")
                   .arg(QLatin1String(kind), xmlText(item));
    };
    // Fixed scopes are worked out from the device on each call, while the configurable ones live
    // in this object. They are never stored together, so a change to the device shows up without
    // any update here.
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (const QString &s : scopesOf(d))
            scope("Fixed", s);
    });
    for (const QString &s : m_configurableScopes)
        scope("Configurable", s);
    return xml + QStringLiteral("</tds:GetScopesResponse>");
}

// Shared reader of SetScopes, AddScopes and RemoveScopes. On failure it fills error with the
// finished fault answer and returns an empty list. Callers must test error and not the list,
// because a request without items is valid and also gives an empty list.
QStringList OnvifService::scopeItems(const Call &c, QString *error)
{
    QStringList items;
    // Each child element counts as one scope whatever its name, since the operations name their
    // elements differently. An added child of another meaning would have to be skipped here.
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString item = e.text().trimmed();
        if (item.isEmpty() || item.size() > kMaxScopeChars) {
            *error = fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("scope item"));
            return {};
        }
        if (items.size() >= kMaxScopes) {
            *error = fault(QStringLiteral("ter:OperationProhibited/ter:TooManyScopes"),
                           QStringLiteral("too many scopes"));
            return {};
        }
        items << item;
    }
    return items;
}

// Replaces the whole configurable list, so a request without items clears it. The fixed scopes are
// not part of that list and stay.
QString OnvifService::setScopes(const Call &c)
{
    QString error;
    const QStringList items = scopeItems(c, &error);
    if (!error.isEmpty())
        return error;
    setConfigurableScopes(items);
    return QStringLiteral("<tds:SetScopesResponse/>");
}

QString OnvifService::addScopes(const Call &c)
{
    QString error;
    const QStringList items = scopeItems(c, &error);
    if (!error.isEmpty())
        return error;
    // Works on a copy, so a refusal further down leaves the stored list untouched.
    QStringList scopes = m_configurableScopes;
    // The test runs against the growing copy, so it drops items the camera already has as well as
    // repeats within the request.
    for (const QString &s : items)
        if (!scopes.contains(s))
            scopes << s;
    // Checked after merging, because known items take no extra room. With 30 scopes stored, a
    // request of five with two known ones comes to 33 and is refused; with three known ones it
    // comes to 32 and passes.
    if (scopes.size() > kMaxScopes)
        return fault(QStringLiteral("ter:OperationProhibited/ter:TooManyScopes"),
                     QStringLiteral("too many scopes"));
    setConfigurableScopes(scopes);
    return QStringLiteral("<tds:AddScopesResponse/>");
}

QString OnvifService::removeScopes(const Call &c)
{
    QString error;
    const QStringList items = scopeItems(c, &error);
    if (!error.isEmpty())
        return error;
    QStringList fixed;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { fixed = scopesOf(d); });
    // All or nothing: a fixed scope or one the camera does not have refuses the whole call.
    for (const QString &s : items) {
        if (fixed.contains(s))
            return fault(QStringLiteral("ter:OperationProhibited/ter:FixedScope"),
                         QStringLiteral("a fixed scope cannot be removed"));
        if (!m_configurableScopes.contains(s))
            return fault(QStringLiteral("ter:InvalidArgVal/ter:NoScope"), QStringLiteral("no such scope"));
    }
    QStringList scopes = m_configurableScopes;
    QString xml = QStringLiteral("<tds:RemoveScopesResponse>");
    for (const QString &s : items) {
        // Harmless for an item that a repeat has already removed; the answer still echoes it once
        // for each mention in the request.
        scopes.removeAll(s);
        xml += QStringLiteral("<tds:ScopeItem>%1</tds:ScopeItem>").arg(xmlText(s));
    }
    setConfigurableScopes(scopes);
    return xml + QStringLiteral("</tds:RemoveScopesResponse>");
}

// The common last step of the three scope operations, which keeps the stored list and the journal
// in step. The entry holds the complete new list, not the difference. Callers check their limits
// beforehand, as nothing is checked here.
void OnvifService::setConfigurableScopes(const QStringList &scopes)
{
    m_configurableScopes = scopes;
    journal(QStringLiteral("scopes"), QJsonObject{{"configurable", QJsonArray::fromStringList(scopes)}});
}

QString OnvifService::getDiscoveryMode(const Call &)
{
    return QStringLiteral(
               "<tds:GetDiscoveryModeResponse><tds:DiscoveryMode>%1</tds:DiscoveryMode>"
               "</tds:GetDiscoveryModeResponse>")
        .arg(m_discoverable ? "Discoverable" : "NonDiscoverable");
}

QString OnvifService::setDiscoveryMode(const Call &c)
{
    const QString mode = textAt(c.payload, {"DiscoveryMode"});
    // The comparison is exact, including case, so "discoverable" is refused. The fault leaves the
    // current mode in place.
    if (mode != QLatin1String("Discoverable") && mode != QLatin1String("NonDiscoverable"))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("discovery mode"));
    m_discoverable = mode == QLatin1String("Discoverable");
    journal(QStringLiteral("discovery mode"), QJsonObject{{"mode", mode}});
    return QStringLiteral("<tds:SetDiscoveryModeResponse/>");
}

QString OnvifService::getHostname(const Call &)
{
    // An empty m_hostname means that no name was set, and a name derived from the device
    // identifier is answered instead.
    return QStringLiteral(
               "<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP>"
               "<tt:Name>%1</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse>")
        .arg(xmlText(m_hostname.isEmpty() ? hostNameOf(m_deviceId) : m_hostname));
}

QString OnvifService::setHostname(const Call &c)
{
    const QString name = textAt(c.payload, {"Name"});
    // An empty name is refused too, so this call cannot bring back the derived name that
    // getHostname falls back to.
    if (!validHostName(name))
        return fault(QStringLiteral("ter:InvalidArgVal/ter:InvalidHostname"), QStringLiteral("host name"));
    m_hostname = name;
    journal(QStringLiteral("hostname"), QJsonObject{{"name", name}});
    return QStringLiteral("<tds:SetHostnameResponse/>");
}

QString OnvifService::getUsers(const Call &)
{
    // Names and levels only: a camera never tells passwords.
    QString xml = QStringLiteral("<tds:GetUsersResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (const Account &a : d.accounts)
            xml += QStringLiteral(
                       "<tds:User><tt:Username>%1</tt:Username><tt:UserLevel>%2</tt:UserLevel></tds:User>")
                       .arg(xmlText(a.user), levelOf(a));
    });
    return xml + QStringLiteral("</tds:GetUsersResponse>");
}

// Adds all users of a request or none: every check finishes before the device is modified. The
// first reason found is kept, in this order: total count, clash with an existing account, clash
// within the request, then level and password.
QString OnvifService::createUsers(const Call &c)
{
    QVector<UserSpec> users;
    const QString error = readUsers(c.payload, &users);
    if (!error.isEmpty())
        return fault(error, QStringLiteral("user"));
    QString refusal;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // Counts the accounts already there together with the new ones, so 30 accounts and three
        // new users make 33 and are refused.
        if (d.accounts.size() + users.size() > kMaxUsers)
            refusal = QStringLiteral("ter:OperationProhibited/ter:TooManyUsers");
        for (int i = 0; i < users.size() && refusal.isEmpty(); ++i)
            if (d.account(users[i].name))
                refusal = QStringLiteral("ter:OperationProhibited/ter:UsernameClash");
        // Compares each user with the ones before it. The device check above cannot see such a
        // repeat, because neither of the two exists there yet.
        for (int i = 0; i < users.size() && refusal.isEmpty(); ++i)
            for (int j = 0; j < i; ++j)
                if (users[j].name == users[i].name)
                    refusal = QStringLiteral("ter:OperationProhibited/ter:UsernameClash");
    });
    // These two checks belong to creation only. readUsers lets both cases through, because SetUser
    // shares it.
    for (const UserSpec &u : users) {
        if (refusal.isEmpty() && u.level == QLatin1String("Anonymous"))
            refusal = QStringLiteral("ter:OperationProhibited/ter:AnonymousNotAllowed");
        if (refusal.isEmpty() && u.password.isEmpty())
            refusal = QStringLiteral("ter:OperationProhibited/ter:PasswordTooWeak");
    }
    if (!refusal.isEmpty())
        return fault(refusal, QStringLiteral("user"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) {
        for (const UserSpec &u : users) {
            Account a;
            a.user = u.name;
            a.password = u.password;
            a.admin = u.level == QLatin1String("Administrator");
            // Administrator sets both flags, Operator only params, User neither. Testing for "not
            // User" is enough because Anonymous was refused above.
            a.params = u.level != QLatin1String("User");
            d.accounts.append(a);
        }
    });
    // The journal gets the name and the level, but not the password.
    for (const UserSpec &u : users)
        journal(QStringLiteral("users"), QJsonObject{{"created", u.name}, {"level", u.level}});
    return QStringLiteral("<tds:CreateUsersResponse/>");
}

// Changes existing accounts and creates none. As in createUsers, the whole request is checked
// first, so one unknown user or one forbidden demotion leaves every account as it was.
QString OnvifService::setUser(const Call &c)
{
    QVector<UserSpec> users;
    const QString error = readUsers(c.payload, &users);
    if (!error.isEmpty())
        return fault(error, QStringLiteral("user"));
    QString refusal;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // Counts the administrators up front, so that the demotions of one request are added up
        // instead of being judged one by one.
        int admins = 0;
        for (const Account &a : d.accounts)
            admins += a.admin ? 1 : 0;
        for (const UserSpec &u : users) {
            const Account *a = d.account(u.name);
            if (!a)
                refusal = QStringLiteral("ter:InvalidArgVal/ter:UsernameMissing");
            else if (a->admin && u.level != QLatin1String("Administrator") && --admins < 1)
                refusal = QStringLiteral("ter:OperationProhibited/ter:FixedUser");
        }
    });
    if (!refusal.isEmpty())
        return fault(refusal, QStringLiteral("user"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) {
        for (const UserSpec &u : users)
            for (Account &a : d.accounts)
                if (a.user == u.name) {
                    // An empty or absent password means no change, which lets a client alter the
                    // level without knowing the password.
                    if (!u.password.isEmpty())
                        a.password = u.password;
                    a.admin = u.level == QLatin1String("Administrator");
                    a.params = u.level != QLatin1String("User");
                }
    });
    for (const UserSpec &u : users)
        journal(QStringLiteral("users"), QJsonObject{{"changed", u.name}, {"level", u.level}});
    return QStringLiteral("<tds:SetUserResponse/>");
}

QString OnvifService::deleteUsers(const Call &c)
{
    QStringList names;
    // Names are trimmed as they are read, so they are compared without surrounding blanks.
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String("Username"))
            names << e.text().trimmed();
    QString refusal = names.isEmpty() ? QStringLiteral("ter:InvalidArgVal/ter:UsernameMissing") : QString();
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        int admins = 0;
        // Counts the administrators that would be left after the deletion, not those there now.
        for (const Account &a : d.accounts)
            admins += a.admin && !names.contains(a.user) ? 1 : 0;
        // An unknown name refuses the whole request, even when the other names exist. This reason
        // takes precedence, since the administrator test below runs only while refusal is empty.
        for (const QString &n : names)
            if (!d.account(n))
                refusal = QStringLiteral("ter:InvalidArgVal/ter:UsernameMissing");
        // The camera keeps one administrator: without it nobody could manage it any more.
        if (refusal.isEmpty() && admins == 0)
            refusal = QStringLiteral("ter:OperationProhibited/ter:FixedUser");
    });
    if (!refusal.isEmpty())
        return fault(refusal, QStringLiteral("user"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) {
        // Runs from the end, because removeAt shifts the later entries down; going forward, the
        // entry after a removed one would be skipped. A name given twice does no harm, as the test
        // is mere membership in the list.
        for (int i = d.accounts.size() - 1; i >= 0; --i)
            if (names.contains(d.accounts[i].user))
                d.accounts.removeAt(i);
    });
    for (const QString &n : names)
        journal(QStringLiteral("users"), QJsonObject{{"deleted", n}});
    return QStringLiteral("<tds:DeleteUsersResponse/>");
}

QString OnvifService::getNetworkInterfaces(const Call &)
{
    QString xml;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        // Mode 0 is the one read as DHCP; every other value is answered as a manual address.
        // setNetworkInterfaces writes 0 or 2 to match.
        const bool dhcp = d.networkMode == 0;
        xml = QStringLiteral(
                  "<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true"
                  "</tt:Enabled><tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>%1</tt:HwAddress>"
                  "<tt:MTU>1500</tt:MTU></tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config>"
                  "<tt:Manual><tt:Address>%2</tt:Address><tt:PrefixLength>%3</tt:PrefixLength>"
                  "</tt:Manual><tt:DHCP>%4</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces>"
                  "</tds:GetNetworkInterfacesResponse>")
                  .arg(xmlText(d.mac), xmlText(d.address))
                  .arg(qMax(0, kxsoap::prefixLengthOf(d.netmask)))
                  .arg(dhcp ? "true" : "false");
    });
    return xml;
}

// Address and DHCP can be changed independently: the address with its prefix is written only if
// given, and the mode only if the request has a readable DHCP element. The values are checked
// before the device is touched.
QString OnvifService::setNetworkInterfaces(const Call &c)
{
    const QDomElement v4 = path(c.payload, {"NetworkInterface", "IPv4"});
    bool dhcp = false;
    const bool hasDhcp = kxsoap::boolOf(child(v4, "DHCP"), &dhcp);
    const QString address = textAt(v4, {"Manual", "Address"});
    // This starting value never reaches the device, because an address without a valid prefix is
    // refused below and the netmask is written only together with an address.
    int prefix = 24;
    const bool hasPrefix = kxsoap::intOf(path(v4, {"Manual", "PrefixLength"}), 0, 32, &prefix);
    // An absent address is fine and leaves the current one in place. A given address must be IPv4
    // and come with a prefix from 0 to 32; a prefix of 24 is then stored as 255.255.255.0.
    if ((!address.isEmpty() && !validAddress(address)) || (!address.isEmpty() && !hasPrefix))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("IPv4 address"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) {
        if (!address.isEmpty()) {
            d.address = address;
            d.netmask = kxsoap::netmaskOf(prefix);
        }
        if (hasDhcp)
            d.networkMode = dhcp ? 0 : 2;
    });
    journal(QStringLiteral("network"),
            QJsonObject{{"change ip", address}, {"netmask", kxsoap::netmaskOf(prefix)}, {"dhcp", dhcp}});
    return QStringLiteral(
        "<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded>"
        "</tds:SetNetworkInterfacesResponse>");
}

QString OnvifService::getDns(const Call &)
{
    QString xml;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        xml = QStringLiteral("<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP>");
        // Unset servers are left out, so a device with no DNS servers answers with an empty list
        // instead of empty address elements.
        for (const QString &a : {d.dns1, d.dns2})
            if (!a.isEmpty())
                xml += QStringLiteral(
                           "<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>%1</tt:IPv4Address>"
                           "</tt:DNSManual>")
                           .arg(xmlText(a));
        xml += QStringLiteral("</tds:DNSInformation></tds:GetDNSResponse>");
    });
    return xml;
}

// Replaces both servers at once. Every listed address is checked, even beyond the second, and a
// single bad one refuses the request before the device is changed.
QString OnvifService::setDns(const Call &c)
{
    QStringList dns;
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String("DNSManual"))
            dns << textAt(e, {"IPv4Address"});
    for (const QString &a : dns)
        if (!validAddress(a))
            return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("DNS address"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) {
        // value gives an empty string past the end of the list. A request with one server
        // therefore clears the second, one with none clears both, and a third or later server is
        // not stored.
        d.dns1 = dns.value(0);
        d.dns2 = dns.value(1);
    });
    journal(QStringLiteral("network"), QJsonObject{{"dns1", dns.value(0)}, {"dns2", dns.value(1)}});
    return QStringLiteral("<tds:SetDNSResponse/>");
}

QString OnvifService::getGateway(const Call &)
{
    QString gw;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { gw = d.gateway; });
    return QStringLiteral(
               "<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>%1"
               "</tt:IPv4Address></tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>")
        .arg(xmlText(gw));
}

QString OnvifService::setGateway(const Call &c)
{
    const QString gw = textAt(c.payload, {"IPv4Address"});
    // An empty text does not parse as an address, so a request without a gateway is refused and
    // cannot clear the stored one.
    if (!validAddress(gw))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("gateway"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) { d.gateway = gw; });
    journal(QStringLiteral("network"), QJsonObject{{"gateway", gw}});
    return QStringLiteral("<tds:SetNetworkDefaultGatewayResponse/>");
}

QString OnvifService::getNetworkProtocols(const Call &)
{
    // Stands only if the callback does not run; otherwise the device's own web port replaces it.
    int web = 80;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) { web = d.webPort; });
    return QStringLiteral(
               "<tds:GetNetworkProtocolsResponse><tds:NetworkProtocols><tt:Name>HTTP</tt:Name>"
               "<tt:Enabled>true</tt:Enabled><tt:Port>%1</tt:Port></tds:NetworkProtocols>"
               "<tds:NetworkProtocols><tt:Name>RTSP</tt:Name><tt:Enabled>true</tt:Enabled><tt:Port>%2"
               "</tt:Port></tds:NetworkProtocols></tds:GetNetworkProtocolsResponse>")
        .arg(web)
        .arg(m_endpoints.rtspPort);
}

// Collects the ports by protocol name first and touches the device after the loop, so a bad port
// in a later entry still leaves everything unchanged.
QString OnvifService::setNetworkProtocols(const Call &c)
{
    QJsonObject detail;
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        int port = 0;
        if (e.localName() != QLatin1String("NetworkProtocols"))
            continue;
        // Ports from 1 to 65535 pass. An entry without a readable port is refused as well, even if
        // it names a known protocol.
        if (!kxsoap::intOf(child(e, "Port"), 1, 65535, &port))
            return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("port"));
        // The name is the key, so the last port wins when a protocol is listed twice. Cutting it
        // to 16 characters keeps an overlong name from filling the journal.
        detail[textAt(e, {"Name"}).left(16)] = port;
    }
    // The key must be exactly "HTTP" in capitals. Without it the device is not modified, and a
    // request with other names ends in the journal entry alone.
    if (detail.contains(QStringLiteral("HTTP")))
        WorldControl::instance().modifyDevice(m_deviceId,
                                              [&](Device &d) { d.webPort = detail.value("HTTP").toInt(); });
    journal(QStringLiteral("network"), detail);
    return QStringLiteral("<tds:SetNetworkProtocolsResponse/>");
}

// Changes no member and no device field here: the reboot is visible as a journal entry, and the
// answer is sent at once.
QString OnvifService::systemReboot(const Call &)
{
    journal(QStringLiteral("reboot"), QJsonObject());
    return QStringLiteral(
        "<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message></tds:SystemRebootResponse>");
}

// Passes the requested kind of reset to the journal as it was given, without checking it. Scopes,
// users and network settings are not altered in this method.
QString OnvifService::factoryDefault(const Call &c)
{
    journal(QStringLiteral("restore"), QJsonObject{{"type", textAt(c.payload, {"FactoryDefault"})}});
    return QStringLiteral("<tds:SetSystemFactoryDefaultResponse/>");
}

}  // namespace kxsim
