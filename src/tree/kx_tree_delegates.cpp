#include "tree/kx_tree_delegates.h"

#include "tree/kx_tree_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

void paintWithoutFocus(const QStyledItemDelegate *delegate, QPainter *painter,
                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    delegate->QStyledItemDelegate::paint(painter, plain, index);
}

void KXPreviewModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    paintWithoutFocus(this, painter, option, index);
}

void KXPreviewModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->index = index;
    const QVariant value = index.data(kxTreeModel::PreviewIconRole);
    if (!value.isValid() || value.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
        case QMetaType::QIcon: {
            option->icon = qvariant_cast<QIcon>(value);
            const QIcon::Mode mode =
                !(option->state & QStyle::State_Enabled)
                    ? QIcon::Disabled
                    : (option->state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal);
            const QIcon::State state = option->state & QStyle::State_Open ? QIcon::On : QIcon::Off;
            const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
            option->decorationSize = QSize(qMin(option->decorationSize.width(), actual.width()),
                                           qMin(option->decorationSize.height(), actual.height()));
            break;
        }
        case QMetaType::QColor: {
            QPixmap pixmap(option->decorationSize);
            pixmap.fill(qvariant_cast<QColor>(value));
            option->icon = QIcon(pixmap);
            break;
        }
        case QMetaType::QImage: {
            const QImage image = qvariant_cast<QImage>(value);
            option->icon = QIcon(QPixmap::fromImage(image));
            option->decorationSize = image.size() / image.devicePixelRatio();
            break;
        }
        case QMetaType::QPixmap: {
            const QPixmap pixmap = qvariant_cast<QPixmap>(value);
            option->icon = QIcon(pixmap);
            option->decorationSize = pixmap.size() / pixmap.devicePixelRatio();
            break;
        }
        default:
            break;
    }
}

KXPlayBackModelDelege::KXPlayBackModelDelege(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_nMode(mode)
{
}

int KXPlayBackModelDelege::checkRole() const
{
    return m_nMode == 1 ? kxTreeModel::PlaybackCheckRole : kxTreeModel::PicturePlaybackCheckRole;
}

void KXPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    paintWithoutFocus(this, painter, option, index);
}

void KXPlayBackModelDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    option->index = index;
    const QVariant value = index.data(checkRole());
    if (value.isValid() && !value.isNull() && value.toString() != kxTreeModel::kNoCheckBox) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(value.toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool KXPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!index.isValid() || !(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    const QVariant value = index.data(checkRole());
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem initialised(option);
        initStyleOption(&initialised, index);
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &initialised, widget);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && box.contains(mouse->pos()) &&
            type != QEvent::MouseButtonRelease && value.toString() != kxTreeModel::kNoCheckBox)
            model->setData(index, value.toInt() == 0 ? Qt::Checked : Qt::Unchecked, checkRole());
    }
    return true;
}
