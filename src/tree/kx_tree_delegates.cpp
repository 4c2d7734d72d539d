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

KXTreeCheckDelegate::KXTreeCheckDelegate(int checkRole, QObject *parent)
    : QStyledItemDelegate(parent), m_role(checkRole)
{
}

void KXTreeCheckDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant mark = index.data(m_role);
    if (mark.isValid() && !mark.isNull() && mark.toString() != kxTreeModel::kNoCheckBox) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(mark.toInt());
    }
}

bool KXTreeCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QVariant mark = index.data(m_role);
    if (!mark.isValid() || mark.toString() == kxTreeModel::kNoCheckBox)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &initialised, widget);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (event->type() != QEvent::MouseButtonRelease)
        toggle(model, index, mark.toInt());
    return true;
}

bool KXTreeCheckDelegate::editorEventOfCheckableRow(QEvent *event, QAbstractItemModel *model,
                                                    const QStyleOptionViewItem &option,
                                                    const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) ||
        !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant mark = index.data(m_role);
    if (!mark.isValid() || mark.toString() == kxTreeModel::kNoCheckBox)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return true;
    return KXTreeCheckDelegate::editorEvent(event, model, option, index);
}

void KXTreeCheckDelegate::toggle(QAbstractItemModel *model, const QModelIndex &index, int state)
{
    model->setData(index, state == 2 ? int(Qt::Unchecked) : int(Qt::Checked), m_role);
}

KXPlayBackModelDelege::KXPlayBackModelDelege(int mode, QObject *parent)
    : KXTreeCheckDelegate(mode == 1 ? kxTreeModel::PlaybackCheckRole : kxTreeModel::PicturePlaybackCheckRole,
                          parent)
{
}

void KXPlayBackModelDelege::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    paintWithoutFocus(this, painter, option, index);
}

bool KXPlayBackModelDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!index.isValid() || !(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) ||
        !index.data(checkRole()).isValid())
        return false;
    KXTreeCheckDelegate::editorEvent(event, model, option, index);
    return true;
}

void KXPlayBackModelDelege::toggle(QAbstractItemModel *model, const QModelIndex &index, int state)
{
    model->setData(index, state == 0 ? Qt::Checked : Qt::Unchecked, checkRole());
}
