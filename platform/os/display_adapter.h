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

}  // namespace displayadapter
