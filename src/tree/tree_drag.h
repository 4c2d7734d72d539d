#pragma once

#include <QList>
#include <QString>

class QDropEvent;
class QMimeData;
class QMouseEvent;
class QObject;
class QPixmap;
class QPoint;
class QWidget;

// What a drag out of a tree view carries: the IDs of the dragged item and of the channels it stands
// for, never an address. A drop side accepts it only when QDropEvent::source() is a registered view of
// this process (a drag from another program has no source).
namespace treedrag {

// Bytes of a QDataStream (Qt 5.15, big-endian): quint32 magic 0x4B585449, qint32 version 1, qint32
// tree level (2 or 3), qint32 item type, quint64 item ID, quint32 count (at most kMaxChannels), then
// count quint64 channel IDs (TGroupChannel.ID).
extern const char kMimeType[];
constexpr int kMaxChannels = 65536;

struct Payload {
    int level = 0;
    int itemType = 0;
    quint64 itemId = 0;
    QList<quint64> channelIds;
};

QMimeData *makeMimeData(const Payload &payload);
// False for missing, short, oversized or foreign data.
bool readMimeData(const QMimeData *mime, Payload *payload);

// Views that may start such drags register themselves; they leave the register when destroyed.
void registerSource(QWidget *view);
bool isOwnSource(const QObject *source);
// The payload of a drop that comes from one of our own views; false for anything else.
bool readDrop(const QDropEvent *event, Payload *payload);

// True while the left button is held and the pointer has moved the drag distance from the press.
bool dragStarted(const QMouseEvent *event, const QPoint &pressPos);
// Runs a move drag of the data (taken over) from the view, showing the picture when it has one.
void execDrag(QWidget *source, QMimeData *mime, const QPixmap &picture);

}  // namespace treedrag
