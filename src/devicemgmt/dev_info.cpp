/*
 * Turns the JSON text of one search answer into a DEV_INFO_S record and decides whether two such
 * records mean the same device. Missing or mistyped fields become empty texts or zeros instead of
 * errors, and sameFoundDevice relies on this by treating an empty field as unknown.
 */
#include "dev_info.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The unsigned 64-bit value of "device type ull" as it stands in the text: a JSON number cannot be
// read through QJsonValue without passing a double, so the digits are taken from the text itself.
quint64 exactDeviceType(const QByteArray &json)
{
    // Twenty digits are enough for the largest 64-bit value, and the optional quotes admit the
    // decimal text form. Through a double, 9007199254740993 would come back as 9007199254740992.
    static const QRegularExpression pattern(
        QStringLiteral("\"device type ull\"\\s*:\\s*\"?([0-9]{1,20})\"?"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(json));
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const quint64 value = match.captured(1).toULongLong(&ok);
    // Twenty digits can still be too large: 99999999999999999999 fails the conversion and gives 0.
    return ok ? value : 0;
}

quint16 port16(const QJsonValue &value)
{
    // toInt gives 0 for a text or a fraction, and the range test turns 70000 or -1 into 0 instead
    // of letting the cast wrap.
    const int port = value.toInt();
    return (port >= 0 && port <= 65535) ? quint16(port) : 0;
}

// A text under the search's own key, else under the key the Dahua adapter reports it with.
QString textOf(const QJsonObject &o, const char *key, const char *dahuaKey)
{
    const QJsonValue own = o.value(QLatin1String(key));
    // An empty text under the first key still wins; the second key counts only when the first
    // holds no text.
    return own.isString() ? own.toString() : o.value(QLatin1String(dahuaKey)).toString();
}

}  // namespace

DEV_INFO_S DEV_INFO_S::fromSearchResult(const QByteArray &json)
{
    DEV_INFO_S info;
    // Input that is not a JSON object yields an empty object, so every field read from it keeps an
    // empty or zero value.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    info.ip = o.value("ip").toString();
    info.originalIp = o.value("original ip").toString();
    info.p2pId = o.value("p2p id").toString();
    info.macAddress = textOf(o, "mac addr", "MacAddr");
    info.dns1 = o.value("dns1").toString();
    info.dns2 = o.value("dns2").toString();
    info.deviceVersion = textOf(o, "device version", "DevVer");
    info.deviceName = textOf(o, "device name", "DeviceName");
    info.netmask = textOf(o, "netmask", "NetMask");
    info.gateway = o.value("gateway").toString();
    info.userName = o.value("user").toString();
    info.password = o.value("password").toString();
    info.networkMode = o.value("network mode").toString();
    info.mediaPort = port16(o.value("media port"));
    info.webPort = port16(o.value("web port"));
    info.channelCount = o.value("channel number").toInt();
    info.analogChannelCount = o.value("analogy channel number").toInt();
    info.deviceType = exactDeviceType(json);
    info.endpointReference = o.value("endpoint reference").toString();
    const QUrl service(o.value("service address").toString());
    // Only an http address supplies a path. The query stays attached and the escapes stay encoded,
    // as in "/onvif/device_service?x=1".
    if (service.isValid() && service.scheme() == QLatin1String("http"))
        info.servicePath =
            service.path(QUrl::FullyEncoded) +
            (service.hasQuery() ? QLatin1Char('?') + service.query(QUrl::FullyEncoded) : QString());
    return info;
}

// Empty fields are not compared, so the relation is not transitive: a record without an endpoint
// reference can match two records whose references differ.
bool sameFoundDevice(const DEV_INFO_S &a, const DEV_INFO_S &b)
{
    if (a.ip != b.ip)
        return false;
    if (!a.endpointReference.isEmpty() && !b.endpointReference.isEmpty() &&
        a.endpointReference != b.endpointReference)
        return false;
    if (!a.servicePath.isEmpty() && !b.servicePath.isEmpty() && a.servicePath != b.servicePath)
        return false;
    return a.mediaPort == b.mediaPort || (!a.macAddress.isEmpty() && a.macAddress == b.macAddress);
}
