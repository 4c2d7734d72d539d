#pragma once

// Network options of our ONVIF library (kxonvif.h). A device that the simulated world knows at
// the login address and port is served in-process; any other address is a real ONVIF device,
// reached over SOAP/HTTP with RTSP video.

#include <QString>
#include <QVector>

namespace kxonvif {

// RTSP transport of live video and snapshots: TCP interleaved (the default) or UDP.
enum class RtspTransport { Tcp, Udp };
void setRtspTransport(RtspTransport transport);
RtspTransport rtspTransport();

// Where LAN searches send WS-Discovery probes. Off by default: only a user's LAN search in the
// client turns the multicast probe on; tests probe given loopback ports by unicast.
struct ProbeTarget {
    QString address;
    int port = 0;
};
void setLanMulticastProbe(bool enabled);
void setProbeTargets(const QVector<ProbeTarget> &targets);

}  // namespace kxonvif
