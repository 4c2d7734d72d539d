#include "attendance/kx_attendance_table_delegate.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "attendance/kx_attendance_table_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

QColor KXAttendanceTableDelegate::statusColor(int status)
{
    switch (status) {
        case Normal:
            return QColor(67, 160, 71);
        case Late:
            return QColor(239, 143, 0);
        case LeaveEarly:
            return QColor(30, 136, 229);
        case LateAndLeaveEarly:
            return QColor(142, 68, 173);
        case Absence:
            return QColor(211, 47, 47);
        default:
            return QColor();
    }
}

QRect KXAttendanceTableDelegate::buttonRect(const QRect &cell)
{
    return cell.adjusted(4, 3, -4, -3);
}

void KXAttendanceTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const int column = index.column();
    if (column == kDetailColumn && index.data(Qt::DisplayRole).isNull() &&
        index.model()->data(index.siblingAtColumn(1)).isValid()) {
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = textById(Text::Details);
        button.state = QStyle::State_Enabled |
                       (m_pressedRow == index.row() ? QStyle::State_Sunken : QStyle::State_Raised);
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        return;
    }
    if (column >= 4 && column < m_dayColumnEnd) {
        QStyledItemDelegate::paint(painter, option, index);
        const int status = index.data(KXAttendanceTableModel::DayStatusRole).toInt();
        const QColor colour = statusColor(status);
        if (!colour.isValid())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const int side = std::min(option.rect.height(), option.rect.width()) - 8;
        QRect mark(0, 0, side, side);
        mark.moveCenter(option.rect.center());
        painter->setPen(Qt::NoPen);
        if (status == LateAndLeaveEarly) {
            // Both marks side by side: leaving early on the left, late on the right.
            const int half = std::max(4, side * 2 / 3);
            QRect left(0, 0, half, half);
            left.moveCenter(option.rect.center() - QPoint(half / 2 + 1, 0));
            QRect right(0, 0, half, half);
            right.moveCenter(option.rect.center() + QPoint(half / 2 + 1, 0));
            painter->setBrush(statusColor(LeaveEarly));
            painter->drawRoundedRect(left, 2, 2);
            painter->setBrush(statusColor(Late));
            painter->drawRoundedRect(right, 2, 2);
        } else {
            painter->setBrush(colour);
            if (status == Normal)
                painter->drawEllipse(mark);
            else
                painter->drawRoundedRect(mark, 3, 3);
        }
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool KXAttendanceTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.column() != kDetailColumn)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse || mouse->button() != Qt::LeftButton)
        return false;
    const bool inside = buttonRect(option.rect).contains(mouse->pos());
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedRow = inside ? index.row() : -1;
        // Not consumed: the view still makes the row current.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool clicked = inside && m_pressedRow == index.row();
        m_pressedRow = -1;
        if (clicked) {
            emit openDetail(index.row());
            return true;
        }
    }
    return false;
}
