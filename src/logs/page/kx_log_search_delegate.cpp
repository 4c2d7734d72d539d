#include "logs/page/kx_log_search_delegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {

const QString kNoCheckBox = QStringLiteral("UnShowCheckBox");

}  // namespace

void KXLogSearchDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    option->index = index;
    const QVariant mark = index.data(kCheckRole);
    if (mark.isValid() && !mark.isNull() && mark.toString() != kNoCheckBox) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(mark.toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool KXLogSearchDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) ||
        !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant mark = index.data(kCheckRole);
    if (!mark.isValid())
        return false;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return true;
    QStyleOptionViewItem initialised(option);
    initStyleOption(&initialised, index);
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &initialised, widget);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;
    bool isNumber = false;
    const int value = mark.toInt(&isNumber);
    if (isNumber && (value == 0 || value == 1))
        model->setData(index, int(Qt::Checked), kCheckRole);
    else if (isNumber && value == 2)
        model->setData(index, int(Qt::Unchecked), kCheckRole);
    return true;
}
