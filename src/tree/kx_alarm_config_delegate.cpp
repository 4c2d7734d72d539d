#include "tree/kx_alarm_config_delegate.h"

#include "tree/kx_tree_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {
const char kNoCheckBox[] = "UnShowCheckBox";
}

KXAlarmConfigDelege::KXAlarmConfigDelege(int mode, QObject *parent)
    : QStyledItemDelegate(parent), m_mode(mode)
{
}

int KXAlarmConfigDelege::role() const
{
    return m_mode != 0 ? kxTreeModel::AlarmCopyCheckRole : kxTreeModel::RecordPlanCheckRole;
}

void KXAlarmConfigDelege::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const QVariant value = index.data(role());
    if (value.isValid() && !value.isNull() && value.toString() != QLatin1String(kNoCheckBox)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(value.toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
    if (value.isValid() && !value.isNull() && value.toString() != QLatin1String(kNoCheckBox)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(value.toInt());
    }
}

bool KXAlarmConfigDelege::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) ||
        !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(role());
    if (!value.isValid() || value.toString() == QLatin1String(kNoCheckBox))
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return true;
    QStyleOptionViewItem prepared(option);
    initStyleOption(&prepared, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, widget);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        return true;
    const int state = value.toInt();
    if (state == 0 || state == 1 || state == 2) {
        model->setData(index, state == 2 ? 0 : 2, role());
        if (m_mode != 0)
            emit UpDateConfigView();
        else
            emit UpDatascheduleView();
    }
    return true;
}
