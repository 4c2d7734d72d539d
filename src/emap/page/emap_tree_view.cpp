/*
 * Starts the drag of a channel out of the e-map tree and draws the tree's e-map icons. A left
 * press stores its position; a move far enough from it looks up the channel there, through the
 * proxy, and starts a drag whose data holds just the channel id. makeMimeData() and readMimeData()
 * are the two ends of that format and have to change together. The delegate works apart from the
 * drag and takes its icon from a role of its own.
 */
#include "emap/page/emap_tree_view.h"

#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "emap/kx_emaps_model.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

namespace emapdrag {

const char kMimeType[] = "DragChannel_emap";

QMimeData *makeMimeData(qint64 channelId)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed to the same value at both ends, so the layout does not follow
    // the Qt in use.
    out.setVersion(QDataStream::Qt_5_15);
    out << channelId;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), bytes);
    return mime;
}

qint64 readMimeData(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(kMimeType)))
        return -1;
    const QByteArray bytes = mime->data(QString::fromLatin1(kMimeType));
    // A streamed qint64 takes exactly 8 bytes; a shorter or longer block is refused before it is
    // read.
    if (bytes.size() != int(sizeof(qint64)))
        return -1;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    qint64 id = -1;
    in >> id;
    // Ids start above 0, so a stored 0 or a negative number also comes back as -1.
    return in.status() == QDataStream::Ok && id > 0 ? id : -1;
}

}  // namespace emapdrag

KXEmapTreeView::KXEmapTreeView(kxTreeModel *tree, QWidget *parent) : QTreeView(parent), m_treeModel(tree)
{
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->hide();
    setIconSize(QSize(21, 21));
}

void KXEmapTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QTreeView::mousePressEvent(event);
}

void KXEmapTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        kxTreeModel *tree = m_treeModel;
        // The row under the press is dragged, not the one under the pointer, which may have
        // reached a neighbour by the time the start distance is passed.
        const QModelIndex proxyIndex = indexAt(m_pressPos);
        const QModelIndex index = m_proxy ? m_proxy->mapToSource(proxyIndex) : proxyIndex;
        kxItemData *item = tree && index.isValid() ? tree->itemFromIndex(index) : nullptr;
        auto *channel = item && tree->itemTypeAt(index) == kxItemData::Channel
                            ? qobject_cast<kxChannelData *>(item)
                            : nullptr;
        KXEMapsModel *maps = Model_ServiceLocator::service<KXEMapsModel>();
        // Without an e-maps model there is nothing to ask, and the channel can be dragged.
        if (channel && !(maps && maps->isChannelOnCurrentMap(int(channel->m_nId)))) {
            auto *drag = new QDrag(this);
            drag->setMimeData(emapdrag::makeMimeData(qint64(channel->m_nId)));
            const QPixmap picture(pngResourcePath(channel->m_nDome ? QStringLiteral("emap/emap-hotspot_ball")
                                                                   : QStringLiteral("emap/emap-hotspot")));
            if (!picture.isNull())
                drag->setPixmap(picture.scaled(44, 44, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            // exec() runs its own event loop and returns once the drag is over. The drag owns the
            // mime data, and Qt deletes the drag object itself.
            drag->exec(Qt::MoveAction);
            // The drag has ended with its drop: the view's own drag must not start a second one,
            // which would hang on the pointer after the button is up.
            return;
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void KXEmapModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base class has already filled in the usual decoration; without an e-map icon that one
    // stays.
    const QVariant decoration = index.data(kxTreeModel::EmapIconRole);
    if (!decoration.isValid() || decoration.isNull())
        return;
    // The style draws an icon only with this flag, which the base class sets only for an item that
    // has an ordinary decoration.
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (decoration.userType()) {
        case QMetaType::QIcon:
            option->icon = qvariant_cast<QIcon>(decoration);
            break;
        case QMetaType::QPixmap:
            option->icon = QIcon(qvariant_cast<QPixmap>(decoration));
            break;
        case QMetaType::QImage:
            option->icon = QIcon(QPixmap::fromImage(qvariant_cast<QImage>(decoration)));
            break;
        case QMetaType::QColor: {
            QPixmap swatch(option->decorationSize);
            swatch.fill(qvariant_cast<QColor>(decoration));
            option->icon = QIcon(swatch);
            break;
        }
        default:
            return;
    }
    // An icon smaller than the space asked for shrinks that space, so the text moves up to it.
    option->decorationSize = option->icon.actualSize(option->decorationSize);
}
