#include "channel_drag_mime.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QWidget>

namespace ChannelDrag {

namespace {
constexpr quint8 kVersion = 1;
constexpr int kMaxIds = 4096;
}  // namespace

QByteArray encodeTreeItems(const TreeItems &items)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << kVersion << qint32(items.kind) << qint32(items.ids.size());
    for (qint64 id : items.ids)
        out << id;
    return bytes;
}

bool decodeTreeItems(const QByteArray &bytes, TreeItems *items)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint8 version = 0;
    qint32 kind = 0;
    qint32 count = 0;
    in >> version >> kind >> count;
    if (in.status() != QDataStream::Ok || version != kVersion || kind < Root || kind > Channel || count < 0 ||
        count > kMaxIds)
        return false;
    TreeItems out;
    out.kind = kind;
    for (qint32 i = 0; i < count; ++i) {
        qint64 id = 0;
        in >> id;
        out.ids << id;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *items = out;
    return true;
}

QByteArray encodePane(quint64 serial)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kVersion << serial;
    return bytes;
}

bool decodePane(const QByteArray &bytes, quint64 *serial)
{
    QDataStream in(bytes);
    quint8 version = 0;
    quint64 value = 0;
    in >> version >> value;
    if (in.status() != QDataStream::Ok || version != kVersion || !in.atEnd() || value == 0)
        return false;
    *serial = value;
    return true;
}

QMimeData *treeItemsMimeData(const TreeItems &items)
{
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kTreeFormat), encodeTreeItems(items));
    return data;
}

bool fromOwnWidget(const QObject *source)
{
    return source && source->isWidgetType();
}

}  // namespace ChannelDrag
