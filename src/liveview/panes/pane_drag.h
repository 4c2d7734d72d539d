// A live pane dragged onto another pane: the drag carries the pane's serial number, never an
// address. A drop is taken only when QDropEvent::source() is a frame of this process (the source is
// set only for drags that started here).
#pragma once

#include <QByteArray>

class QDropEvent;
class QObject;

namespace PaneDrag {

constexpr const char kMimeType[] = "application/x-kx-live-pane";

QByteArray encode(quint64 serial);
// False for anything this process did not write (version, size, serial 0).
bool decode(const QByteArray &bytes, quint64 *serial);
// Whether a drag source is a pane frame of this process.
bool isPaneSource(const QObject *source);

}  // namespace PaneDrag
