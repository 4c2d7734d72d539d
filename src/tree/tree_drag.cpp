/*
 * Packs a dragged tree item and its channel IDs into a private mime format, and unpacks them again
 * on the drop side. A view registers once as a source, calls dragStarted on mouse moves and then
 * execDrag; a drop target calls readDrop, which checks the source before it reads any bytes. The
 * register holds guarded pointers and is shared by the whole process.
 */
#include "tree/tree_drag.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace treedrag {

const char kMimeType[] = "application/x-kxclient-tree-items";

namespace {

constexpr quint32 kMagic = 0x4B585449;
constexpr qint32 kVersion = 1;

// Guarded pointers: a view that is gone reads as null and never matches a later object at its address.
QList<QPointer<QObject>> &sources()
{
    static QList<QPointer<QObject>> views;
    return views;
}

}  // namespace

QMimeData *makeMimeData(const Payload &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // A longer list is cut to the limit, because readMimeData refuses a larger count: of 70000 IDs
    // the first 65536 travel.
    const int count = qMin(payload.channelIds.size(), kMaxChannels);
    out << kMagic << kVersion << qint32(payload.level) << qint32(payload.itemType) << payload.itemId
        << quint32(count);
    for (int i = 0; i < count; ++i)
        out << payload.channelIds.at(i);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), bytes);
    return mime;
}

bool readMimeData(const QMimeData *mime, Payload *payload)
{
    if (!mime || !payload || !mime->hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    const QByteArray bytes = mime->data(QString::fromLatin1(kMimeType));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    qint32 version = 0;
    qint32 level = 0;
    qint32 type = 0;
    quint64 id = 0;
    quint32 count = 0;
    in >> magic >> version >> level >> type >> id >> count;
    // The header takes 28 bytes (five 4-byte fields and the 8-byte item ID) and each channel 8, so
    // 3 channels need at least 52. Checking this first keeps a false count from driving the loop.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count > kMaxChannels ||
        quint64(bytes.size()) < 28 + quint64(count) * 8)
        return false;
    // Filled apart from the caller's payload, which stays unchanged when reading fails.
    Payload read;
    read.level = level;
    read.itemType = type;
    read.itemId = id;
    for (quint32 i = 0; i < count; ++i) {
        quint64 channel = 0;
        in >> channel;
        read.channelIds << channel;
    }
    if (in.status() != QDataStream::Ok)
        return false;
    *payload = read;
    return true;
}

void registerSource(QWidget *view)
{
    // Entries of destroyed views read as null and are dropped at each registration.
    sources().removeAll(QPointer<QObject>());
    if (view && !isOwnSource(view))
        sources().append(view);
}

bool isOwnSource(const QObject *source)
{
    // Without this check a null source would match the entry of a destroyed view.
    if (!source)
        return false;
    for (const QPointer<QObject> &view : qAsConst(sources())) {
        if (view.data() == source)
            return true;
    }
    return false;
}

bool readDrop(const QDropEvent *event, Payload *payload)
{
    return event && isOwnSource(event->source()) && readMimeData(event->mimeData(), payload);
}

bool dragStarted(const QMouseEvent *event, const QPoint &pressPos)
{
    // With a start distance of 10, a move of 6 across and 5 down counts as 11 and starts the drag.
    return (event->buttons() & Qt::LeftButton) &&
           (event->pos() - pressPos).manhattanLength() >= QApplication::startDragDistance();
}

void execDrag(QWidget *source, QMimeData *mime, const QPixmap &picture)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    if (!picture.isNull())
        drag->setPixmap(picture);
    drag->exec(Qt::MoveAction);
}

}  // namespace treedrag
