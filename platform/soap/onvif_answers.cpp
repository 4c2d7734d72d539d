#include "onvif_answers.h"

#include <QHostAddress>

#include <cmath>

namespace kxsoap {

namespace {

bool fail(AnswerError *error, const QString &text)
{
    if (error)
        error->text = text;
    return false;
}

// Space-separated lists (scopes, addresses, types), bounded.
bool splitList(const QDomElement &e, QStringList *out)
{
    QString t;
    if (e.isNull())
        return true;
    if (!textOf(e, &t))
        return false;
    const QStringList parts = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() > kMaxListItems)
        return false;
    *out = parts;
    return true;
}

// SimpleItem Name/Value pairs of an event's Source or Data.
bool readItems(const QDomElement &parent, QVector<QPair<QString, QString>> *out)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("SimpleItem"))
            continue;
        const QString name = e.attribute(QStringLiteral("Name"));
        const QString value = e.attribute(QStringLiteral("Value"));
        if (out->size() >= kMaxListItems || name.size() > kMaxTextLength || value.size() > kMaxTextLength)
            return false;
        out->append({name, value});
    }
    return true;
}

bool readDateTime(const QDomElement &dt, QDateTime *out)
{
    int y, mo, d, h, mi, s;
    if (!intOf(path(dt, {"Date", "Year"}), 1970, 9999, &y) ||
        !intOf(path(dt, {"Date", "Month"}), 1, 12, &mo) || !intOf(path(dt, {"Date", "Day"}), 1, 31, &d) ||
        !intOf(path(dt, {"Time", "Hour"}), 0, 23, &h) || !intOf(path(dt, {"Time", "Minute"}), 0, 59, &mi) ||
        !intOf(path(dt, {"Time", "Second"}), 0, 60, &s))
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    *out = QDateTime(date, QTime(h, mi, qMin(s, 59)), Qt::UTC);
    return true;
}

}  // namespace

int prefixLengthOf(const QString &netmask)
{
    QHostAddress a;
    if (!a.setAddress(netmask) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;
    const quint32 m = a.toIPv4Address();
    int n = 0;
    while (n < 32 && (m & (0x80000000U >> n)))
        ++n;
    return netmaskOf(n) == a.toString() ? n : -1;
}

QString netmaskOf(int prefixLength)
{
    const quint32 m = prefixLength <= 0 ? 0U : 0xFFFFFFFFU << (32 - qMin(prefixLength, 32));
    return QHostAddress(m).toString();
}

QString EventMessage::value(const QString &name) const
{
    for (const auto &p : data)
        if (p.first == name)
            return p.second;
    for (const auto &p : source)
        if (p.first == name)
            return p.second;
    return QString();
}

bool answerPayload(const QByteArray &body, const char *response, QDomElement *payload, SoapMessage *keep,
                   AnswerError *error)
{
    *keep = readMessage(body);
    if (!keep->ok)
        return fail(error, keep->error);
    if (keep->isFault) {
        if (error)
            error->notAuthorized =
                keep->fault.subcode.contains(QLatin1String("NotAuthorized")) ||
                keep->fault.reason.contains(QLatin1String("not authorized"), Qt::CaseInsensitive);
        return fail(
            error,
            QStringLiteral("fault %1 %2: %3").arg(keep->fault.code, keep->fault.subcode, keep->fault.reason));
    }
    if (keep->payload.localName() != QLatin1String(response))
        return fail(error, QStringLiteral("unexpected answer %1").arg(keep->payload.localName().left(64)));
    *payload = keep->payload;
    return true;
}

bool parseEmptyAnswer(const QByteArray &body, const char *response, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    return answerPayload(body, response, &p, &m, error);
}

bool parseDeviceInformation(const QByteArray &body, DeviceInformation *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetDeviceInformationResponse", &p, &m, error))
        return false;
    DeviceInformation d;
    if (!textOf(child(p, "Manufacturer"), &d.manufacturer) || !textOf(child(p, "Model"), &d.model) ||
        !textOf(child(p, "FirmwareVersion"), &d.firmwareVersion) ||
        !textOf(child(p, "SerialNumber"), &d.serialNumber))
        return fail(error, QStringLiteral("device information incomplete"));
    d.hardwareId = textAt(p, {"HardwareId"});
    *out = d;
    return true;
}

bool parseCapabilities(const QByteArray &body, ServiceAddresses *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetCapabilitiesResponse", &p, &m, error))
        return false;
    const QDomElement caps = child(p, "Capabilities");
    ServiceAddresses s;
    s.device = textAt(caps, {"Device", "XAddr"});
    s.media = textAt(caps, {"Media", "XAddr"});
    s.ptz = textAt(caps, {"PTZ", "XAddr"});
    s.events = textAt(caps, {"Events", "XAddr"});
    s.imaging = textAt(caps, {"Imaging", "XAddr"});
    if (s.media.isEmpty())
        return fail(error, QStringLiteral("no media service"));
    *out = s;
    return true;
}

bool parseServices(const QByteArray &body, ServiceAddresses *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetServicesResponse", &p, &m, error))
        return false;
    ServiceAddresses s;
    int n = 0;
    for (QDomElement e = p.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("Service"))
            continue;
        if (++n > kMaxListItems * 2)
            return fail(error, QStringLiteral("too many services"));
        const QString ns = textAt(e, {"Namespace"});
        const QString addr = textAt(e, {"XAddr"});
        if (ns == QLatin1String("http://www.onvif.org/ver10/device/wsdl"))
            s.device = addr;
        else if (ns == QLatin1String("http://www.onvif.org/ver10/media/wsdl"))
            s.media = addr;
        else if (ns == QLatin1String("http://www.onvif.org/ver20/ptz/wsdl"))
            s.ptz = addr;
        else if (ns == QLatin1String("http://www.onvif.org/ver10/events/wsdl"))
            s.events = addr;
        else if (ns == QLatin1String("http://www.onvif.org/ver20/imaging/wsdl"))
            s.imaging = addr;
    }
    if (s.media.isEmpty())
        return fail(error, QStringLiteral("no media service"));
    *out = s;
    return true;
}

bool parseProfiles(const QByteArray &body, QVector<MediaProfile> *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetProfilesResponse", &p, &m, error))
        return false;
    QVector<MediaProfile> list;
    for (QDomElement e = p.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("Profiles"))
            continue;
        if (list.size() >= kMaxProfiles)
            return fail(error, QStringLiteral("too many profiles"));
        MediaProfile pr;
        pr.token = e.attribute(QStringLiteral("token"));
        if (pr.token.isEmpty() || pr.token.size() > 64)
            return fail(error, QStringLiteral("profile without a usable token"));
        pr.name = textAt(e, {"Name"});
        const QDomElement enc = child(e, "VideoEncoderConfiguration");
        pr.encoding = textAt(enc, {"Encoding"});
        if (!enc.isNull() && (!intOf(path(enc, {"Resolution", "Width"}), 1, 16384, &pr.width) ||
                              !intOf(path(enc, {"Resolution", "Height"}), 1, 16384, &pr.height)))
            return fail(error, QStringLiteral("profile resolution out of range"));
        intOf(path(enc, {"RateControl", "FrameRateLimit"}), 1, 1000, &pr.fps);
        pr.ptzConfiguration = child(e, "PTZConfiguration").attribute(QStringLiteral("token")).left(64);
        const QDomElement source = child(e, "VideoSourceConfiguration");
        pr.videoSourceConfiguration = source.attribute(QStringLiteral("token")).left(64);
        pr.videoSource = textAt(source, {"SourceToken"}).left(64);
        const QDomElement audio = child(e, "AudioEncoderConfiguration");
        if (!audio.isNull()) {
            pr.audioEncoding = textAt(audio, {"Encoding"}).left(16);
            if (!intOf(child(audio, "SampleRate"), 1, 192, &pr.audioSampleRateKHz))
                pr.audioSampleRateKHz = 0;
        }
        list.append(pr);
    }
    if (list.isEmpty())
        return fail(error, QStringLiteral("no media profile"));
    *out = list;
    return true;
}

bool parseMediaUri(const QByteArray &body, const char *response, QString *uri, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, response, &p, &m, error))
        return false;
    QString u;
    if (!textOf(path(p, {"MediaUri", "Uri"}), &u) || u.isEmpty())
        return fail(error, QStringLiteral("no media address"));
    *uri = u;
    return true;
}

namespace {

// The four picture values of an imaging answer element, by their names in the schema.
struct ImagingField {
    const char *name;
    ImagingValue ImagingValues::*value;
};
const ImagingField kImagingFields[] = {{"Brightness", &ImagingValues::brightness},
                                       {"Contrast", &ImagingValues::contrast},
                                       {"ColorSaturation", &ImagingValues::saturation},
                                       {"Sharpness", &ImagingValues::sharpness}};

// A finite number of sane size; false for anything else.
bool numberOf(const QDomElement &e, double *out)
{
    bool ok = false;
    const double v = e.text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > 1e9)
        return false;
    *out = v;
    return true;
}

}  // namespace

bool parseImagingSettings(const QByteArray &body, ImagingValues *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetImagingSettingsResponse", &p, &m, error))
        return false;
    const QDomElement settings = child(p, "ImagingSettings");
    if (settings.isNull())
        return fail(error, QStringLiteral("no imaging settings"));
    for (const ImagingField &f : kImagingFields) {
        const QDomElement e = child(settings, f.name);
        ImagingValue &v = out->*f.value;
        v.present = !e.isNull();
        if (v.present && !numberOf(e, &v.value))
            return fail(error, QStringLiteral("imaging value %1").arg(QLatin1String(f.name)));
    }
    return true;
}

bool parseImagingOptions(const QByteArray &body, ImagingValues *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetOptionsResponse", &p, &m, error))
        return false;
    const QDomElement options = child(p, "ImagingOptions");
    if (options.isNull())
        return fail(error, QStringLiteral("no imaging options"));
    for (const ImagingField &f : kImagingFields) {
        const QDomElement e = child(options, f.name);
        ImagingValue &v = out->*f.value;
        double min = 0, max = 0;
        if (e.isNull() || !numberOf(child(e, "Min"), &min) || !numberOf(child(e, "Max"), &max) ||
            !(max > min)) {
            v.present = false;  // no usable range: not offered
            continue;
        }
        v.min = min;
        v.max = max;
    }
    return true;
}

bool parsePresets(const QByteArray &body, QVector<PtzPreset> *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetPresetsResponse", &p, &m, error))
        return false;
    QVector<PtzPreset> list;
    for (QDomElement e = p.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("Preset"))
            continue;
        if (list.size() >= kMaxPresets)
            return fail(error, QStringLiteral("too many presets"));
        PtzPreset pr;
        pr.token = e.attribute(QStringLiteral("token"));
        if (pr.token.isEmpty() || pr.token.size() > 64)
            return fail(error, QStringLiteral("preset without a usable token"));
        pr.name = textAt(e, {"Name"});
        list.append(pr);
    }
    *out = list;
    return true;
}

bool parseSetPreset(const QByteArray &body, QString *token, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "SetPresetResponse", &p, &m, error))
        return false;
    QString t;
    if (!textOf(child(p, "PresetToken"), &t) || t.isEmpty() || t.size() > 64)
        return fail(error, QStringLiteral("no preset token"));
    *token = t;
    return true;
}

bool parseNetworkInterfaces(const QByteArray &body, NetworkSettings *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetNetworkInterfacesResponse", &p, &m, error))
        return false;
    const QDomElement ni = child(p, "NetworkInterfaces");
    const QDomElement v4 = child(ni, "IPv4");
    const QDomElement cfg = child(v4, "Config");
    NetworkSettings n = *out;
    n.interfaceToken = ni.attribute(QStringLiteral("token")).left(64);
    n.mac = textAt(ni, {"Info", "HwAddress"});
    if (n.interfaceToken.isEmpty() || !boolOf(child(cfg, "DHCP"), &n.dhcp))
        return fail(error, QStringLiteral("network interface incomplete"));
    QDomElement addr = child(cfg, "Manual");
    if (n.dhcp && !child(cfg, "FromDHCP").isNull())
        addr = child(cfg, "FromDHCP");
    if (!textOf(child(addr, "Address"), &n.address) ||
        !intOf(child(addr, "PrefixLength"), 0, 32, &n.prefixLength))
        return fail(error, QStringLiteral("network address incomplete"));
    *out = n;
    return true;
}

bool parseDns(const QByteArray &body, NetworkSettings *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetDNSResponse", &p, &m, error))
        return false;
    const QDomElement info = child(p, "DNSInformation");
    bool fromDhcp = false;
    boolOf(child(info, "FromDHCP"), &fromDhcp);
    QStringList dns;
    for (QDomElement e = info.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("DNSManual") && e.localName() != QLatin1String("DNSFromDHCP"))
            continue;
        QString a;
        if (dns.size() >= kMaxDns || !textOf(child(e, "IPv4Address"), &a))
            return fail(error, QStringLiteral("DNS list unusable"));
        dns << a;
    }
    out->dns = dns;
    out->dnsFromDhcp = fromDhcp;
    return true;
}

bool parseGateway(const QByteArray &body, NetworkSettings *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetNetworkDefaultGatewayResponse", &p, &m, error))
        return false;
    out->gateway = textAt(p, {"NetworkGateway", "IPv4Address"});
    return true;
}

bool parseNetworkProtocols(const QByteArray &body, NetworkSettings *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetNetworkProtocolsResponse", &p, &m, error))
        return false;
    int n = 0;
    for (QDomElement e = p.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("NetworkProtocols"))
            continue;
        if (++n > kMaxListItems)
            return fail(error, QStringLiteral("too many protocols"));
        const QString name = textAt(e, {"Name"});
        int port = 0;
        if (!intOf(child(e, "Port"), 1, 65535, &port))
            return fail(error, QStringLiteral("protocol port out of range"));
        if (name == QLatin1String("HTTP"))
            out->httpPort = port;
        else if (name == QLatin1String("RTSP"))
            out->rtspPort = port;
    }
    return true;
}

bool parseSystemDateAndTime(const QByteArray &body, DateTimeSettings *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetSystemDateAndTimeResponse", &p, &m, error))
        return false;
    const QDomElement sdt = child(p, "SystemDateAndTime");
    DateTimeSettings d = *out;
    const QString type = textAt(sdt, {"DateTimeType"});
    if (type != QLatin1String("NTP") && type != QLatin1String("Manual"))
        return fail(error, QStringLiteral("unknown date-time type"));
    d.ntp = type == QLatin1String("NTP");
    boolOf(child(sdt, "DaylightSavings"), &d.daylightSavings);
    d.timeZone = textAt(sdt, {"TimeZone", "TZ"});
    if (!readDateTime(child(sdt, "UTCDateTime"), &d.utc))
        return fail(error, QStringLiteral("device clock unreadable"));
    *out = d;
    return true;
}

bool parseNtp(const QByteArray &body, DateTimeSettings *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "GetNTPResponse", &p, &m, error))
        return false;
    const QDomElement info = child(p, "NTPInformation");
    for (QDomElement e = info.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("NTPManual") && e.localName() != QLatin1String("NTPFromDHCP"))
            continue;
        QString server = textAt(e, {"DNSname"});
        if (server.isEmpty())
            server = textAt(e, {"IPv4Address"});
        out->ntpServer = server.left(63);
        break;
    }
    return true;
}

bool parseSubscription(const QByteArray &body, QString *address, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "CreatePullPointSubscriptionResponse", &p, &m, error))
        return false;
    QString a;
    if (!textOf(path(p, {"SubscriptionReference", "Address"}), &a) || a.isEmpty())
        return fail(error, QStringLiteral("no subscription address"));
    *address = a;
    return true;
}

bool parsePullMessages(const QByteArray &body, QVector<EventMessage> *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "PullMessagesResponse", &p, &m, error))
        return false;
    QVector<EventMessage> list;
    for (QDomElement e = p.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("NotificationMessage"))
            continue;
        if (list.size() >= kMaxEvents)
            return fail(error, QStringLiteral("too many event messages"));
        EventMessage ev;
        ev.topic = textAt(e, {"Topic"});
        const QDomElement msg = path(e, {"Message", "Message"});
        ev.utcTime = QDateTime::fromString(msg.attribute(QStringLiteral("UtcTime")), Qt::ISODate);
        ev.operation = msg.attribute(QStringLiteral("PropertyOperation")).left(32);
        if (!readItems(child(msg, "Source"), &ev.source) || !readItems(child(msg, "Data"), &ev.data))
            return fail(error, QStringLiteral("event items unusable"));
        list.append(ev);
    }
    *out = list;
    return true;
}

bool parseProbeMatches(const QByteArray &body, QVector<ProbeMatch> *out, AnswerError *error)
{
    SoapMessage m;
    QDomElement p;
    if (!answerPayload(body, "ProbeMatches", &p, &m, error))
        return false;
    QVector<ProbeMatch> list;
    for (QDomElement e = p.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() != QLatin1String("ProbeMatch"))
            continue;
        if (list.size() >= kMaxMatches)
            return fail(error, QStringLiteral("too many matches"));
        ProbeMatch pm;
        pm.endpoint = textAt(e, {"EndpointReference", "Address"});
        if (!splitList(child(e, "Types"), &pm.types) || !splitList(child(e, "Scopes"), &pm.scopes) ||
            !splitList(child(e, "XAddrs"), &pm.xaddrs))
            return fail(error, QStringLiteral("match lists unusable"));
        if (pm.xaddrs.isEmpty())
            continue;  // nothing to connect to
        list.append(pm);
    }
    *out = list;
    return true;
}

}  // namespace kxsoap
