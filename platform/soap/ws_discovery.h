#pragma once

// WS-Discovery (2005/04) messages of ONVIF devices: the probe a client sends and the matches a
// device answers. Reading the matches is parseProbeMatches (onvif_answers.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kxsoap {

constexpr int kDiscoveryPort = 3702;
constexpr char kDiscoveryMulticast[] = "239.255.255.250";

// A probe for network video transmitters.
QByteArray probeMessage(const QString &messageId);
// Reads a probe; false for anything else. `types` are the probed types (empty: any).
bool readProbe(const QByteArray &bytes, QString *messageId, QStringList *types);
// Whether a probe of these types (empty: any) asks for an ONVIF device: a network video
// transmitter or a device of the device service.
bool probeWantsDevice(const QStringList &types);
// The message order of a device: the instance changes at each start, the number with each message.
struct AppSequence {
    quint32 instanceId = 1;
    quint32 messageNumber = 1;
};
// One device's answer to a probe.
QByteArray probeMatchMessage(const QString &relatesTo, const QString &endpoint, const QStringList &scopes,
                             const QString &xaddr, const AppSequence &sequence = AppSequence());
// A scope text with the characters scopes may not hold escaped ("Front door" -> "Front%20door").
QString scopeText(const QString &text);

}  // namespace kxsoap
