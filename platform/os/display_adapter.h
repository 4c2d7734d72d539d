#pragma once

#include <QString>
#include <QVector>

// Probe for a display adapter with more than 6000 MiB of dedicated video memory; the start-up and
// the settings page offer hardware decoding only when it answers true.
bool hasLargeVideoMemoryAdapter();

namespace displayadapter {

// Dedicated video memory in bytes of every adapter the kernel's DRM class lists under root
// (normally "/sys/class/drm"), in card order; ok is false when the root cannot be read at all.
QVector<quint64> dedicatedVideoMemory(const QString &root, bool *ok);

// True when one of the adapters has more than 6000 MiB (6001 MiB or more, in whole MiB).
bool anyLargeAdapter(const QVector<quint64> &bytesPerAdapter);

// What the probe answers when the machine offers no adapter query: true by default (the
// program then trusts the configured decoder count), or what the settings say.
void setFallbackAnswer(bool answer);
bool fallbackAnswer();

// The folder the probe reads; tests point it at a fixture.
void setDrmRoot(const QString &root);

// One graphics adapter as the kernel describes it (the Windows adapter query has no Linux form; these
// come from the DRM class and the device nodes instead).
struct Adapter {
    QString card;                   // "card0"
    QString driver;                 // kernel driver, e.g. "i915", "amdgpu", "nouveau"
    QString vendorId;               // PCI vendor, e.g. "0x8086"
    QString deviceId;               // PCI device
    quint64 videoMemory = 0;        // dedicated memory in bytes, 0 when the driver does not say
    QString renderNode;             // the node a decoder opens ("/dev/dri/renderD128"), empty without one
    bool renderNodeUsable = false;  // the node exists and this user may read and write it
};

// Every adapter under the DRM root, in card order; its render node is looked for under devRoot
// (normally "/dev/dri").
QVector<Adapter> adapters(const QString &drmRoot, const QString &devRoot);

// The adapter hardware decoding would use: the first whose render node this user may open; null
// when there is none, so that decoding stays in software.
const Adapter *decodingAdapter(const QVector<Adapter> &list);

// The folder of the device nodes the probe looks at; tests point it at a fixture.
void setDevRoot(const QString &root);

// Whether a hardware decoder can be tried on this machine, and a line saying which adapter (for the
// log): true only when an adapter with a render node this user may open is there.
bool hardwareDecodingPossible(QString *which = nullptr);

}  // namespace displayadapter
