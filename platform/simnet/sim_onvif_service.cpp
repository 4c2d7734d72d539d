#include "sim_onvif_service.h"

#include "onvif_answers.h"
#include "soap_xml.h"
#include "still_picture.h"
#include "world_control.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QJsonObject>
#include <QTextStream>

#include <cstring>

namespace kxsim {

using kxsoap::child;
using kxsoap::path;
using kxsoap::textAt;
using kxsoap::xmlText;

namespace {

constexpr int kTokenWindowSecs = 300;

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

}  // namespace

OnvifService::OnvifService(const QString &deviceId, const OnvifEndpoints &endpoints)
    : m_deviceId(deviceId), m_endpoints(endpoints)
{
}

const QMap<QString, OnvifService::Handler> &OnvifService::handlers()
{
    static const QMap<QString, Handler> table{
        {"GetSystemDateAndTime", &OnvifService::getSystemDateAndTime},
        {"SetSystemDateAndTime", &OnvifService::setSystemDateAndTime},
        {"GetNTP", &OnvifService::getNtp},
        {"SetNTP", &OnvifService::setNtp},
        {"GetDeviceInformation", &OnvifService::getDeviceInformation},
        {"GetCapabilities", &OnvifService::getCapabilities},
        {"GetServices", &OnvifService::getServices},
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
        {"GetProfiles", &OnvifService::getProfiles},
        {"GetStreamUri", &OnvifService::getStreamUri},
        {"GetSnapshotUri", &OnvifService::getSnapshotUri},
        {"ContinuousMove", &OnvifService::continuousMove},
        {"Stop", &OnvifService::ptzStop},
        {"GetPresets", &OnvifService::getPresets},
        {"SetPreset", &OnvifService::setPreset},
        {"RemovePreset", &OnvifService::removePreset},
        {"GotoPreset", &OnvifService::gotoPreset},
        {"CreatePullPointSubscription", &OnvifService::createPullPoint},
        {"PullMessages", &OnvifService::pullMessages},
        {"Renew", &OnvifService::renew},
        {"Unsubscribe", &OnvifService::unsubscribe},
    };
    return table;
}

bool OnvifService::needsNoAccount(const QString &operation)
{
    return operation == QLatin1String("GetSystemDateAndTime") ||
           operation == QLatin1String("GetCapabilities") || operation == QLatin1String("GetServices");
}

QString OnvifService::fault(const QString &subcode, const QString &reason)
{
    m_faultStatus = subcode.contains(QLatin1String("NotAuthorized")) ? 400 : 500;
    const QByteArray f = kxsoap::faultEnvelope(QStringLiteral("s:Sender"), subcode, reason);
    return QString::fromUtf8(f);
}

OnvifService::Reply OnvifService::handle(const QByteArray &method, const QByteArray &target,
                                         const QByteArray &body)
{
    Reply r;
    if (method == "GET" && target.startsWith(kSnapshotPath)) {
        r.contentType = "image/jpeg";
        r.body = snapshot(target, &r.status);
        return r;
    }
    const kxsoap::SoapMessage m = kxsoap::readMessage(body);
    if (method != "POST" || !m.ok) {
        r.status = 400;
        r.body = kxsoap::faultEnvelope(QStringLiteral("s:Sender"), QString(), QStringLiteral("bad request"));
        return r;
    }
    const QString op = m.payload.localName();
    const auto it = handlers().constFind(op);
    m_faultStatus = 0;
    QString answer;
    if (it == handlers().constEnd())
        answer = fault(QStringLiteral("ter:ActionNotSupported"), QStringLiteral("operation not supported"));
    else if (!needsNoAccount(op) && !authorised(m.header))
        answer = fault(QStringLiteral("ter:NotAuthorized"), QStringLiteral("Sender not authorized"));
    else
        answer = (this->*it.value())(Call{op, m.payload, target});
    if (m_faultStatus) {
        r.status = m_faultStatus;
        r.body = answer.toUtf8();
    } else {
        r.body = kxsoap::envelope(answer);
    }
    return r;
}

bool OnvifService::authorised(const QDomElement &header)
{
    kxsoap::UsernameToken token;
    if (!kxsoap::readUsernameToken(header, &token))
        return false;
    bool ok = false;
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(m_clockOffsetSecs);
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        const Account *a = d.account(token.user);
        ok = a && a->enabled && a->loginAllowed &&
             kxsoap::tokenValid(token, a->password, now, kTokenWindowSecs);
    });
    JournalEntry e;
    e.device = m_deviceId;
    e.kind = QStringLiteral("onvif auth");
    e.detail = QJsonObject{{"user", token.user}, {"accepted", ok}};
    if (!ok)
        WorldControl::instance().record(e);
    return ok;
}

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
    // Profiles are "ch<N>_main" and "ch<N>_sub".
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

// ---- device service -----------------------------------------------------------------------------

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
    return QStringLiteral(
               "<tds:GetCapabilitiesResponse><tds:Capabilities>"
               "<tt:Device><tt:XAddr>%1%2</tt:XAddr></tt:Device>"
               "<tt:Events><tt:XAddr>%1%3</tt:XAddr><tt:WSPullPointSupport>true</tt:WSPullPointSupport>"
               "</tt:Events><tt:Media><tt:XAddr>%1%4</tt:XAddr></tt:Media>"
               "<tt:PTZ><tt:XAddr>%1%5</tt:XAddr></tt:PTZ></tds:Capabilities></tds:GetCapabilitiesResponse>")
        .arg(base(), QLatin1String(kDevicePath), QLatin1String(kEventsPath), QLatin1String(kMediaPath),
             QLatin1String(kPtzPath));
}

QString OnvifService::getServices(const Call &)
{
    auto service = [&](const char *ns, const char *path) {
        return QStringLiteral(
                   "<tds:Service><tds:Namespace>%1</tds:Namespace><tds:XAddr>%2%3</tds:XAddr>"
                   "<tds:Version><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tds:Version></tds:Service>")
            .arg(QLatin1String(ns), base(), QLatin1String(path));
    };
    return QStringLiteral("<tds:GetServicesResponse>") +
           service("http://www.onvif.org/ver10/device/wsdl", kDevicePath) +
           service("http://www.onvif.org/ver10/media/wsdl", kMediaPath) +
           service("http://www.onvif.org/ver20/ptz/wsdl", kPtzPath) +
           service("http://www.onvif.org/ver10/events/wsdl", kEventsPath) +
           QStringLiteral("</tds:GetServicesResponse>");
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

// ---- media service ------------------------------------------------------------------------------

QString OnvifService::getProfiles(const Call &)
{
    QString xml = QStringLiteral("<trt:GetProfilesResponse>");
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        for (int ch = 0; ch < d.channels.size(); ++ch) {
            const Channel &c = d.channels[ch];
            for (int sub = 0; sub < 2; ++sub) {
                const StreamSpec &s = sub ? c.sub : c.main;
                xml += QStringLiteral(
                           "<trt:Profiles token=\"ch%1_%2\" fixed=\"true\"><tt:Name>%3</tt:Name>"
                           "<tt:VideoSourceConfiguration token=\"vs%1\"><tt:Name>%4</tt:Name>"
                           "<tt:SourceToken>vs%1</tt:SourceToken></tt:VideoSourceConfiguration>"
                           "<tt:VideoEncoderConfiguration token=\"ve%1_%2\"><tt:Name>ve</tt:Name>"
                           "<tt:Encoding>%5</tt:Encoding><tt:Resolution><tt:Width>%6</tt:Width>"
                           "<tt:Height>%7</tt:Height></tt:Resolution><tt:RateControl><tt:FrameRateLimit>"
                           "%8</tt:FrameRateLimit><tt:BitrateLimit>%9</tt:BitrateLimit></tt:RateControl>"
                           "</tt:VideoEncoderConfiguration>")
                           .arg(ch)
                           .arg(sub ? "sub" : "main")
                           .arg(xmlText(c.name + (sub ? " sub" : " main")), xmlText(c.name))
                           .arg(s.codec == kxmedia::Codec::H265 ? "H265" : "H264")
                           .arg(s.width)
                           .arg(s.height)
                           .arg(s.fps)
                           .arg(s.kbps);
                if (c.ptz)
                    xml += QStringLiteral(
                               "<tt:PTZConfiguration token=\"ptz%1\"><tt:Name>ptz</tt:Name>"
                               "<tt:NodeToken>node%1</tt:NodeToken></tt:PTZConfiguration>")
                               .arg(ch);
                xml += QStringLiteral("</trt:Profiles>");
            }
        }
    });
    return xml + QStringLiteral("</trt:GetProfilesResponse>");
}

QString OnvifService::getStreamUri(const Call &c)
{
    bool sub = false;
    const int ch = channelOfProfile(textAt(c.payload, {"ProfileToken"}), &sub);
    if (ch < 0)
        return fault(QStringLiteral("ter:InvalidArgVal/ter:NoProfile"), QStringLiteral("no such profile"));
    return QStringLiteral(
               "<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>rtsp://127.0.0.1:%1/ch%2/%3</tt:Uri>"
               "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false"
               "</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout></trt:MediaUri>"
               "</trt:GetStreamUriResponse>")
        .arg(m_endpoints.rtspPort)
        .arg(ch)
        .arg(sub ? "sub" : "main");
}

QString OnvifService::getSnapshotUri(const Call &c)
{
    const int ch = channelOfProfile(textAt(c.payload, {"ProfileToken"}));
    if (ch < 0)
        return fault(QStringLiteral("ter:InvalidArgVal/ter:NoProfile"), QStringLiteral("no such profile"));
    return QStringLiteral(
               "<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>%1%2%3.jpg</tt:Uri>"
               "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false"
               "</tt:InvalidAfterReboot><tt:Timeout>PT0S</tt:Timeout></trt:MediaUri>"
               "</trt:GetSnapshotUriResponse>")
        .arg(base(), QLatin1String(kSnapshotPath))
        .arg(ch);
}

QByteArray OnvifService::snapshot(const QByteArray &target, int *status)
{
    bool ok = false;
    const int ch = target.mid(int(strlen(kSnapshotPath))).split('.').value(0).toInt(&ok);
    QString label;
    WorldControl::instance().withDevice(m_deviceId, [&](const Device &d) {
        if (ok && ch >= 0 && ch < d.channels.size() && d.channels[ch].online)
            label = d.name + QLatin1Char(' ') + d.channels[ch].name;
    });
    if (label.isEmpty()) {
        *status = 404;
        return QByteArray();
    }
    const QImage img = kxmedia::stillPicture(label, QColor(40, 90, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    journal(QStringLiteral("snapshot"), QJsonObject{{"channel", ch}});
    return jpeg;
}

// ---- PTZ service --------------------------------------------------------------------------------

QString OnvifService::continuousMove(const Call &c)
{
    const QString profile = textAt(c.payload, {"ProfileToken"});
    const int ch = channelOfProfile(profile);
    bool ptz = false;
    WorldControl::instance().withDevice(m_deviceId,
                                        [&](const Device &d) { ptz = ch >= 0 && d.channels[ch].ptz; });
    if (!ptz)
        return fault(QStringLiteral("ter:InvalidArgVal/ter:NoPTZProfile"),
                     QStringLiteral("no PTZ on this profile"));
    const QDomElement v = child(c.payload, "Velocity");
    const QDomElement pt = child(v, "PanTilt");
    const QDomElement zoom = child(v, "Zoom");
    journal(QStringLiteral("ptz"), QJsonObject{{"operation", "ContinuousMove"},
                                               {"channel", ch},
                                               {"pan", pt.attribute("x", "0").toDouble()},
                                               {"tilt", pt.attribute("y", "0").toDouble()},
                                               {"zoom", zoom.attribute("x", "0").toDouble()}});
    return QStringLiteral("<tptz:ContinuousMoveResponse/>");
}

QString OnvifService::ptzStop(const Call &c)
{
    const int ch = channelOfProfile(textAt(c.payload, {"ProfileToken"}));
    if (ch < 0)
        return fault(QStringLiteral("ter:InvalidArgVal/ter:NoProfile"), QStringLiteral("no such profile"));
    journal(QStringLiteral("ptz"), QJsonObject{{"operation", "Stop"}, {"channel", ch}});
    return QStringLiteral("<tptz:StopResponse/>");
}

QString OnvifService::getPresets(const Call &)
{
    QString xml = QStringLiteral("<tptz:GetPresetsResponse>");
    for (auto it = m_presets.constBegin(); it != m_presets.constEnd(); ++it)
        xml += QStringLiteral("<tptz:Preset token=\"%1\"><tt:Name>%2</tt:Name></tptz:Preset>")
                   .arg(xmlText(it.key()), xmlText(it.value()));
    return xml + QStringLiteral("</tptz:GetPresetsResponse>");
}

QString OnvifService::setPreset(const Call &c)
{
    QString token = textAt(c.payload, {"PresetToken"});
    const QString name = textAt(c.payload, {"PresetName"}).left(64);
    if (token.isEmpty())
        token = QString::number(m_nextPreset++);
    if (token.size() > 64 || (m_presets.size() >= 255 && !m_presets.contains(token)))
        return fault(QStringLiteral("ter:InvalidArgVal/ter:TooManyPresets"), QStringLiteral("preset limit"));
    m_presets[token] = name.isEmpty() ? QStringLiteral("Preset %1").arg(token) : name;
    journal(QStringLiteral("ptz"), QJsonObject{{"operation", "SetPreset"}, {"token", token}, {"name", name}});
    return QStringLiteral(
               "<tptz:SetPresetResponse><tptz:PresetToken>%1</tptz:PresetToken></tptz:SetPresetResponse>")
        .arg(xmlText(token));
}

QString OnvifService::removePreset(const Call &c)
{
    const QString token = textAt(c.payload, {"PresetToken"});
    if (!m_presets.remove(token))
        return fault(QStringLiteral("ter:InvalidArgVal/ter:NoToken"), QStringLiteral("no such preset"));
    journal(QStringLiteral("ptz"), QJsonObject{{"operation", "RemovePreset"}, {"token", token}});
    return QStringLiteral("<tptz:RemovePresetResponse/>");
}

QString OnvifService::gotoPreset(const Call &c)
{
    const QString token = textAt(c.payload, {"PresetToken"});
    if (!m_presets.contains(token))
        return fault(QStringLiteral("ter:InvalidArgVal/ter:NoToken"), QStringLiteral("no such preset"));
    journal(QStringLiteral("ptz"), QJsonObject{{"operation", "GotoPreset"}, {"token", token}});
    return QStringLiteral("<tptz:GotoPresetResponse/>");
}

// ---- event service ------------------------------------------------------------------------------

QString OnvifService::createPullPoint(const Call &)
{
    if (m_subscriptions.size() >= 16)
        m_subscriptions.erase(m_subscriptions.begin());  // the oldest gives way
    const int id = m_nextSubscription++;
    m_subscriptions[id] = WorldControl::instance().lastEventSeq(m_deviceId);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QStringLiteral(
               "<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference><wsa:Address>%1%2%3"
               "</wsa:Address></tev:SubscriptionReference><wsnt:CurrentTime>%4</wsnt:CurrentTime>"
               "<wsnt:TerminationTime>%5</wsnt:TerminationTime></tev:CreatePullPointSubscriptionResponse>")
        .arg(base(), QLatin1String(kSubscriptionPath))
        .arg(id)
        .arg(now.toString(Qt::ISODate), now.addSecs(60).toString(Qt::ISODate));
}

QString OnvifService::pullMessages(const Call &c)
{
    const int id = c.target.mid(int(strlen(kSubscriptionPath))).toInt();
    auto it = m_subscriptions.find(id);
    if (!c.target.startsWith(kSubscriptionPath) || it == m_subscriptions.end())
        return fault(QStringLiteral("ter:InvalidArgVal"), QStringLiteral("no such subscription"));
    int limit = 10;
    kxsoap::intOf(child(c.payload, "MessageLimit"), 1, 100, &limit);
    const QVector<DeviceEvent> events = WorldControl::instance().eventsSince(m_deviceId, it.value());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString xml = QStringLiteral(
                      "<tev:PullMessagesResponse><tev:CurrentTime>%1</tev:CurrentTime>"
                      "<tev:TerminationTime>%2</tev:TerminationTime>")
                      .arg(now.toString(Qt::ISODate), now.addSecs(60).toString(Qt::ISODate));
    int n = 0;
    for (const DeviceEvent &e : events) {
        if (n >= limit)
            break;
        it.value() = e.seq;
        if (e.kind != DeviceEvent::Alarm || e.alarm != AlarmKind::Motion)
            continue;
        ++n;
        xml += QStringLiteral(
                   "<wsnt:NotificationMessage><wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/"
                   "topicExpression/ConcreteSet\">tns1:RuleEngine/CellMotionDetector/Motion</wsnt:Topic>"
                   "<wsnt:Message><tt:Message UtcTime=\"%1\" PropertyOperation=\"Changed\"><tt:Source>"
                   "<tt:SimpleItem Name=\"VideoSourceConfigurationToken\" Value=\"vs%2\"/>"
                   "<tt:SimpleItem Name=\"Rule\" Value=\"MotionRule\"/></tt:Source><tt:Data>"
                   "<tt:SimpleItem Name=\"IsMotion\" Value=\"%3\"/></tt:Data></tt:Message></wsnt:Message>"
                   "</wsnt:NotificationMessage>")
                   .arg(QDateTime::fromMSecsSinceEpoch(e.timeMs, Qt::UTC).toString(Qt::ISODate))
                   .arg(e.channel)
                   .arg(e.on ? "true" : "false");
    }
    return xml + QStringLiteral("</tev:PullMessagesResponse>");
}

QString OnvifService::renew(const Call &)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QStringLiteral(
               "<wsnt:RenewResponse><wsnt:TerminationTime>%1</wsnt:TerminationTime><wsnt:CurrentTime>%2"
               "</wsnt:CurrentTime></wsnt:RenewResponse>")
        .arg(now.addSecs(60).toString(Qt::ISODate), now.toString(Qt::ISODate));
}

QString OnvifService::unsubscribe(const Call &c)
{
    m_subscriptions.remove(c.target.mid(int(strlen(kSubscriptionPath))).toInt());
    return QStringLiteral("<wsnt:UnsubscribeResponse/>");
}

}  // namespace kxsim
