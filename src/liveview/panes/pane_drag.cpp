/*
 * Packs a pane's serial into nine bytes, a version byte and then the 64-bit number, and unpacks it
 * only if the checks pass.
 */
#include "liveview/panes/pane_drag.h"

#include "liveview/panes/video_pane_frame.h"

#include <QDataStream>

namespace PaneDrag {

namespace {
constexpr quint8 kVersion = 1;
}

QByteArray encode(quint64 serial)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kVersion << serial;
    return bytes;
}

bool decode(const QByteArray &bytes, quint64 *serial)
{
    QDataStream in(bytes);
    quint8 version = 0;
    quint64 value = 0;
    in >> version >> value;
    // Short input fails the status check and longer input fails atEnd(), so *serial is written
    // only for exactly nine bytes.
    if (in.status() != QDataStream::Ok || version != kVersion || !in.atEnd() || value == 0)
        return false;
    *serial = value;
    return true;
}

bool isPaneSource(const QObject *source)
{
    return qobject_cast<const PreviewVideoFrame *>(source) != nullptr;
}

}  // namespace PaneDrag
