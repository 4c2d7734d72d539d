/*
 * Paints view items through the stock styled delegate with two changes: a copy of the option loses
 * its focus state, and the icon comes from kDecorationRole. QStyledItemDelegate::paint() calls the
 * virtual initStyleOption(), so the icon is chosen while the base class is painting.
 */
#include "kx_item_delegate.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

void KxItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

void KxItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->version < 4)
        return;
    option->index = index;
    const QVariant value = index.data(kDecorationRole);
    // Without a value in this role the item keeps the decoration that the base call took from
    // Qt::DecorationRole.
    if (!value.isValid() || value.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
        case QMetaType::QPixmap: {
            const QPixmap pixmap = qvariant_cast<QPixmap>(value);
            option->icon = QIcon(pixmap);
            option->decorationSize = pixmap.size();
            break;
        }
        case QMetaType::QColor: {
            // A colour has no size of its own, so the swatch takes the decorationSize already in
            // the option.
            QPixmap pixmap(option->decorationSize);
            pixmap.fill(qvariant_cast<QColor>(value));
            option->icon = QIcon(pixmap);
            break;
        }
        case QMetaType::QIcon: {
            option->icon = qvariant_cast<QIcon>(value);
            QIcon::Mode mode = QIcon::Normal;
            if (!(option->state & QStyle::State_Enabled))
                mode = QIcon::Disabled;
            else if (option->state & QStyle::State_Selected)
                mode = QIcon::Selected;
            const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
            // actualSize() may return less than was asked but not more, so a small icon is not
            // given a larger box.
            option->decorationSize = option->icon.actualSize(option->decorationSize, mode, state);
            break;
        }
        case QMetaType::QImage: {
            const QImage image = qvariant_cast<QImage>(value);
            option->icon = QIcon(QPixmap::fromImage(image));
            option->decorationSize = image.size();
            break;
        }
        default:
            break;
    }
}
