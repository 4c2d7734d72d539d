// The device service of the simulated ONVIF camera: clock, identity, capabilities and services,
// scopes, users and the network settings.

#include "sim_onvif_service.h"

#include "onvif_answers.h"
#include "soap_xml.h"
#include "world_control.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QTextStream>

namespace kxsim {

using kxsoap::child;
using kxsoap::path;
using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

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
    return a.setAddress(text) && a.protocol() == QAbstractSocket::IPv4Protocol;
}

// A host name from a device identifier: letters, digits and hyphens.
QString hostNameOf(const QString &id)
{
    QString name;
    for (QChar c : id)
        name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    return QStringLiteral("sim-") + name.left(48);
}

}  // namespace

QString OnvifService::getSystemDateAndTime(const Call &)
{
    const QDateTime utc = QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSecs);
    return QStringLiteral(
               "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>%1"
               "</tt:DateTimeType><tt:DaylightSavings>%2</tt:DaylightSavings><tt:TimeZone><tt:TZ>%3"
               "</tt:TZ></tt:TimeZone>")
               .arg(m_ntp ? "NTP" : "Manual", m_daylightSavings ? "true" : "false", xmlText(m_timeZone)) +
           dateTimeXml("UTCDateTime", utc) + dateTimeXml("LocalDateTime", utc) +
           QStringLiteral("</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
}

QString OnvifService::setSystemDateAndTime(const Call &c)
{
    const QString type = textAt(c.payload, {"DateTimeType"});
    if (type != QLatin1String("NTP") && type != QLatin1String("Manual"))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("date-time type"));
    QJsonObject detail{{"type", type}};
    const QDomElement utc = child(c.payload, "UTCDateTime");
    if (type == QLatin1String("Manual") && !utc.isNull()) {
        // Reuse the answer reader for the date-time element by wrapping it as an answer.
        QString xml;
        QTextStream ts(&xml);
        utc.save(ts, 0);
        const QByteArray wrapped = kxsoap::envelope(
            QStringLiteral("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual"
                           "</tt:DateTimeType>") +
            xml + QStringLiteral("</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>"));
        kxsoap::DateTimeSettings dt;
        if (!kxsoap::parseSystemDateAndTime(wrapped, &dt, nullptr))
            return fault(QStringLiteral("ter:InvalidDateTime"), QStringLiteral("date-time out of range"));
        m_clockOffsetSecs = QDateTime::currentDateTimeUtc().secsTo(dt.utc);
        detail[QStringLiteral("utc")] = dt.utc.toString(Qt::ISODate);
    }
    m_ntp = type == QLatin1String("NTP");
    kxsoap::boolOf(child(c.payload, "DaylightSavings"), &m_daylightSavings);
    const QString tz = textAt(c.payload, {"TimeZone", "TZ"});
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

QString OnvifService::setNtp(const Call &c)
{
    const QDomElement manual = child(c.payload, "NTPManual");
    QString server = textAt(manual, {"DNSname"});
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
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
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
            "<tt:Media><tt:XAddr>%1%4</tt:XAddr><tt:StreamingCapabilities><tt:RTPMulticast>false"
            "</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP>"
            "</tt:StreamingCapabilities></tt:Media>")
            .arg(base(), QLatin1String(kDevicePath), QLatin1String(kEventsPath), QLatin1String(kMediaPath));
    if (hasPtz())
        xml +=
            QStringLiteral("<tt:PTZ><tt:XAddr>%1%2</tt:XAddr></tt:PTZ>").arg(base(), QLatin1String(kPtzPath));
    return xml + QStringLiteral("</tds:Capabilities></tds:GetCapabilitiesResponse>");
}

QString OnvifService::getServices(const Call &c)
{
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
        service("http://www.onvif.org/ver10/events/wsdl", kEventsPath, eventCapabilities(), 2, 60);
    if (hasPtz())
        xml += service("http://www.onvif.org/ver20/ptz/wsdl", kPtzPath, ptzCapabilities(), 2, 60);
    return xml + QStringLiteral("</tds:GetServicesResponse>");
}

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

QString OnvifService::getServiceCapabilities(const Call &c)
{
    // One operation name in every service: the address tells which service is asked.
    if (c.target.startsWith(kMediaPath))
        return QStringLiteral("<trt:GetServiceCapabilitiesResponse>") + mediaCapabilities() +
               QStringLiteral("</trt:GetServiceCapabilitiesResponse>");
    if (c.target.startsWith(kPtzPath))
        return QStringLiteral("<tptz:GetServiceCapabilitiesResponse>") + ptzCapabilities() +
               QStringLiteral("</tptz:GetServiceCapabilitiesResponse>");
    if (c.target.startsWith(kEventsPath))
        return QStringLiteral("<tev:GetServiceCapabilitiesResponse>") + eventCapabilities() +
               QStringLiteral("</tev:GetServiceCapabilitiesResponse>");
    return QStringLiteral("<tds:GetServiceCapabilitiesResponse>") + deviceCapabilities() +
           QStringLiteral("</tds:GetServiceCapabilitiesResponse>");
}

QString OnvifService::getScopes(const Call &)
{
    QString xml = QStringLiteral("<tds:GetScopesResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (const QString &s : scopesOf(d))
            xml += QStringLiteral(
                       "<tds:Scopes><tt:ScopeDef>Fixed</tt:ScopeDef><tt:ScopeItem>%1</tt:ScopeItem>"
                       "</tds:Scopes>")
                       .arg(xmlText(s));
    });
    return xml + QStringLiteral("</tds:GetScopesResponse>");
}

QString OnvifService::getHostname(const Call &)
{
    return QStringLiteral(
               "<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP>"
               "<tt:Name>%1</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse>")
        .arg(xmlText(hostNameOf(m_deviceId)));
}

QString OnvifService::getUsers(const Call &)
{
    // Names and levels only: a camera never tells passwords.
    QString xml = QStringLiteral("<tds:GetUsersResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (const Account &a : d.accounts)
            xml +=
                QStringLiteral(
                    "<tds:User><tt:Username>%1</tt:Username><tt:UserLevel>%2</tt:UserLevel></tds:User>")
                    .arg(xmlText(a.user), a.admin ? QStringLiteral("Administrator") : QStringLiteral("User"));
    });
    return xml + QStringLiteral("</tds:GetUsersResponse>");
}

QString OnvifService::getNetworkInterfaces(const Call &)
{
    QString xml;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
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

QString OnvifService::setNetworkInterfaces(const Call &c)
{
    const QDomElement v4 = path(c.payload, {"NetworkInterface", "IPv4"});
    bool dhcp = false;
    const bool hasDhcp = kxsoap::boolOf(child(v4, "DHCP"), &dhcp);
    const QString address = textAt(v4, {"Manual", "Address"});
    int prefix = 24;
    const bool hasPrefix = kxsoap::intOf(path(v4, {"Manual", "PrefixLength"}), 0, 32, &prefix);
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
    if (!validAddress(gw))
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("gateway"));
    WorldControl::instance().modifyDevice(m_deviceId, [&](Device &d) { d.gateway = gw; });
    journal(QStringLiteral("network"), QJsonObject{{"gateway", gw}});
    return QStringLiteral("<tds:SetNetworkDefaultGatewayResponse/>");
}

QString OnvifService::getNetworkProtocols(const Call &)
{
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

QString OnvifService::setNetworkProtocols(const Call &c)
{
    QJsonObject detail;
    for (QDomElement e = c.payload.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        int port = 0;
        if (e.localName() != QLatin1String("NetworkProtocols"))
            continue;
        if (!kxsoap::intOf(child(e, "Port"), 1, 65535, &port))
            return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("port"));
        detail[textAt(e, {"Name"}).left(16)] = port;
    }
    if (detail.contains(QStringLiteral("HTTP")))
        WorldControl::instance().modifyDevice(m_deviceId,
                                              [&](Device &d) { d.webPort = detail.value("HTTP").toInt(); });
    journal(QStringLiteral("network"), detail);
    return QStringLiteral("<tds:SetNetworkProtocolsResponse/>");
}

QString OnvifService::systemReboot(const Call &)
{
    journal(QStringLiteral("reboot"), QJsonObject());
    return QStringLiteral(
        "<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message></tds:SystemRebootResponse>");
}

QString OnvifService::factoryDefault(const Call &c)
{
    journal(QStringLiteral("restore"), QJsonObject{{"type", textAt(c.payload, {"FactoryDefault"})}});
    return QStringLiteral("<tds:SetSystemFactoryDefaultResponse/>");
}

}  // namespace kxsim
