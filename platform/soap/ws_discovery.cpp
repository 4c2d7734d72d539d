#include "ws_discovery.h"

#include "soap_xml.h"

#include <QUrl>
#include <QUuid>

namespace kxsoap {

namespace {

const char kDiscoveryNamespaces[] =
    " xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
    " xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
    " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\""
    " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\""
    " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"";

QByteArray discoveryEnvelope(const QString &header, const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope") +
            QLatin1String(kDiscoveryNamespaces) + QStringLiteral("><s:Header>") + header +
            QStringLiteral("</s:Header><s:Body>") + body + QStringLiteral("</s:Body></s:Envelope>"))
        .toUtf8();
}

}  // namespace

QByteArray probeMessage(const QString &messageId)
{
    return discoveryEnvelope(
        QStringLiteral(
            "<a:MessageID>%1</a:MessageID><a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
            "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action>")
            .arg(xmlText(messageId)),
        QStringLiteral("<d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe>"));
}

bool readProbe(const QByteArray &bytes, QString *messageId, QStringList *types)
{
    const SoapMessage m = readMessage(bytes);
    if (!m.ok || m.isFault || m.payload.localName() != QLatin1String("Probe"))
        return false;
    *messageId = textAt(m.header, {"MessageID"});
    const QString t = textAt(m.payload, {"Types"});
    *types = t.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(0, 16);
    return !messageId->isEmpty();
}

bool probeWantsDevice(const QStringList &types)
{
    if (types.isEmpty())
        return true;
    // The prefix is the prober's own; the local name tells the type.
    for (const QString &t : types) {
        const QString local = t.section(QLatin1Char(':'), -1);
        if (local == QLatin1String("NetworkVideoTransmitter") || local == QLatin1String("Device"))
            return true;
    }
    return false;
}

QByteArray probeMatchMessage(const QString &relatesTo, const QString &endpoint, const QStringList &scopes,
                             const QString &xaddr, const AppSequence &sequence)
{
    QStringList escaped;
    for (const QString &s : scopes)
        escaped << xmlText(s);
    return discoveryEnvelope(
        QStringLiteral("<a:MessageID>urn:uuid:%1</a:MessageID><a:RelatesTo>%2</a:RelatesTo>"
                       "<a:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:To>"
                       "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action>"
                       "<d:AppSequence InstanceId=\"%3\" MessageNumber=\"%4\"/>")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), xmlText(relatesTo))
            .arg(sequence.instanceId)
            .arg(sequence.messageNumber),
        QStringLiteral(
            "<d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address>%1</a:Address>"
            "</a:EndpointReference><d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types>"
            "<d:Scopes>%2</d:Scopes><d:XAddrs>%3</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion>"
            "</d:ProbeMatch></d:ProbeMatches>")
            .arg(xmlText(endpoint), escaped.join(QLatin1Char(' ')), xmlText(xaddr)));
}

QString scopeText(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace kxsoap
