/*
 * Keeps the process-wide search options and turns UDP probe answers into fixed-size device
 * records. The search reads none of these globals: currentProbeTargets returns a snapshot of them,
 * in the form discoverDevices takes as its argument. Each datagram is parsed into matches, and
 * foundDeviceOf makes a record of a match only when it has a usable HTTP address. The RTSP
 * transport choice is just stored here and plays no part in the search.
 */
#include "onvif_discovery.h"

#include "kxonvif_net.h"
#include "onvif_http.h"
#include "ws_discovery.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSet>
#include <QUdpSocket>
#include <QUrl>
#include <QUuid>

#include <cstring>
#include <mutex>

namespace kxonvif {

namespace {

// Guards g_multicast and g_targets; g_transport is atomic and is used without it.
std::mutex g_optionsMutex;
bool g_multicast = false;
QVector<ProbeTarget> g_targets;
std::atomic<int> g_transport{int(RtspTransport::Tcp)};

// Cuts at width - 1 bytes of UTF-8, so a 16-byte field takes at most 15 and the zero fill leaves
// the terminator. `width` must be at least 1.
void copyText(char *to, size_t width, const QString &text)
{
    const QByteArray b = text.toUtf8().left(int(width) - 1);
    std::memset(to, 0, width);
    std::memcpy(to, b.constData(), size_t(b.size()));
}

// The first scope with the prefix wins, percent-decoded: a rest of "Front%20Door" gives "Front
// Door". Without one the result is empty, and the record's field stays all zero.
QString scopeValue(const QStringList &scopes, const QString &prefix)
{
    for (const QString &s : scopes)
        if (s.startsWith(prefix))
            return QUrl::fromPercentEncoding(s.mid(prefix.size()).toUtf8());
    return QString();
}

}  // namespace

void setRtspTransport(RtspTransport transport)
{
    g_transport = int(transport);
}

RtspTransport rtspTransport()
{
    return RtspTransport(g_transport.load());
}

void setLanMulticastProbe(bool enabled)
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    g_multicast = enabled;
}

void setProbeTargets(const QVector<ProbeTarget> &targets)
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    g_targets = targets;
}

QVector<ProbeTarget> currentProbeTargets()
{
    std::lock_guard<std::mutex> lock(g_optionsMutex);
    QVector<ProbeTarget> t = g_targets;
    // The group is added to the copy, so repeated calls never pile it up in g_targets.
    if (g_multicast)
        t.append(ProbeTarget{QLatin1String(kxsoap::kDiscoveryMulticast), kxsoap::kDiscoveryPort});
    return t;
}

// On false `out` is left untouched. An empty target.host means that no address parsed, as
// parseHttpUrl writes its target only on success.
bool foundDeviceOf(const kxsoap::ProbeMatch &match, KXOnvifFoundDevice *out)
{
    HttpTarget target;
    QString address;
    for (const QString &x : match.xaddrs)
        if (parseHttpUrl(x, &target)) {
            address = x;
            break;
        }
    // An address that does not fit its field whole would name another device.
    if (target.host.isEmpty() || address.toUtf8().size() >= int(sizeof out->serviceAddress) ||
        match.endpoint.toUtf8().size() >= int(sizeof out->endpointReference))
        return false;
    std::memset(out, 0, sizeof *out);
    KXNetFoundDevice &d = out->device;
    copyText(d.ip, sizeof d.ip, target.host);
    d.mediaPort = uint32_t(target.port);
    d.webPort = uint32_t(target.port);
    d.networkMode = 2;
    copyText(d.deviceType, sizeof d.deviceType,
             scopeValue(match.scopes, QStringLiteral("onvif://www.onvif.org/hardware/")));
    copyText(d.deviceName, sizeof d.deviceName,
             scopeValue(match.scopes, QStringLiteral("onvif://www.onvif.org/name/")));
    d.channelNumber = 1;
    copyText(out->serviceAddress, sizeof out->serviceAddress, address);
    copyText(out->endpointReference, sizeof out->endpointReference, match.endpoint);
    return true;
}

QVector<KXOnvifFoundDevice> discoverDevices(const QVector<ProbeTarget> &targets, int waitMs,
                                            const std::atomic<bool> *cancel)
{
    QVector<KXOnvifFoundDevice> found;
    if (targets.isEmpty())
        return found;
    QUdpSocket socket;
    // Port 0 lets the system pick a free port, which the answers come back to.
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return found;
    const QString id = QStringLiteral("uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray probe = kxsoap::probeMessage(id);
    for (const ProbeTarget &t : targets)
        socket.writeDatagram(probe, QHostAddress(t.address), quint16(t.port));
    QSet<QString> seen;
    QElapsedTimer clock;
    clock.start();
    // Bounded in time and in the number of answers read.
    for (int read = 0; read < 256 && clock.elapsed() < waitMs && !(cancel && *cancel);) {
        if (!socket.waitForReadyRead(50))
            continue;
        while (socket.hasPendingDatagrams() && read < 256) {
            ++read;
            const QNetworkDatagram dg = socket.receiveDatagram(65536);
            QVector<kxsoap::ProbeMatch> matches;
            if (!kxsoap::parseProbeMatches(dg.data(), &matches, nullptr))
                continue;
            for (const kxsoap::ProbeMatch &m : matches) {
                KXOnvifFoundDevice d;
                // value(0) gives an empty string when the match lists no address. A key is
                // remembered only once its record is made, so a rejected match does not block a
                // later one.
                const QString key = m.endpoint + QLatin1Char('|') + m.xaddrs.value(0);
                if (seen.contains(key) || !foundDeviceOf(m, &d))
                    continue;
                seen.insert(key);
                found.append(d);
            }
        }
    }
    return found;
}

}  // namespace kxonvif
