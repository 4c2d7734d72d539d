/*
 * Draws the attendance table's icons over the standard cell background and turns mouse events on
 * the details button into a hover or pressed look and the openDetail signal. paint reads a day's
 * status from the model through DayStatusRole, and takes the pointer position and button state
 * that editorEvent left in m_mousePos and m_mouseState. Both get the button's place from
 * buttonRect, so the drawn area and the clickable area stay the same.
 */
#include "attendance/kx_attendance_table_delegate.h"

#include "app/resource_path.h"
#include "attendance/kx_attendance_table_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

// Width in pixels of one look in the details strip. paint multiplies it by the look's number, so
// the pressed look, number 2, starts at x = 96.
constexpr int kSpriteFrame = 48;

QPixmap loadIcon(const char *name)
{
    return QPixmap(pngResourcePath(QLatin1String(name)));
}

}  // namespace

KXAttendanceTableDelegate::KXAttendanceTableDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_detailSprite(loadIcon("faceID/attendance_detail")),
      m_normalIcon(loadIcon("faceID/attendance_normal")),
      m_lateIcon(loadIcon("faceID/attendance_late")),
      m_leaveEarlyIcon(loadIcon("faceID/attendance_leaveearly")),
      m_absenceIcon(loadIcon("faceID/attendance_absence"))
{
}

// A status outside the five cases gives an invalid QColor, which a caller can tell by isValid().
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

// The halves are whole numbers: a 100 x 40 cell at (0, 0) puts the square at x = 37, y = 7. In a
// cell smaller than 25 the offset turns negative and the square reaches beyond the cell's edges.
QRect KXAttendanceTableDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - kIconSize) / 2, cell.top() + (cell.height() - kIconSize) / 2,
                 kIconSize, kIconSize);
}

QPixmap KXAttendanceTableDelegate::statusIcon(int status)
{
    switch (status) {
        case Normal:
            return loadIcon("faceID/attendance_normal");
        case Late:
            return loadIcon("faceID/attendance_late");
        case LeaveEarly:
            return loadIcon("faceID/attendance_leaveearly");
        case Absence:
            return loadIcon("faceID/attendance_absence");
        case LateAndLeaveEarly: {
            // 45 x 25 pixels. The second icon starts 20 to the right, the same step as between the
            // two icons in paint, so icons 25 wide overlap by 5 with the late one on top.
            QPixmap both(kIconSize + 4 * kIconSpacing, kIconSize);
            both.fill(Qt::transparent);
            QPainter p(&both);
            p.drawPixmap(0, 0, loadIcon("faceID/attendance_leaveearly"));
            p.drawPixmap(4 * kIconSpacing, 0, loadIcon("faceID/attendance_late"));
            return both;
        }
        default:
            return {};
    }
}

// Uses the icons loaded once by the constructor, since paint runs for every cell drawn, whereas
// statusIcon loads them on each call. A day both late and left early gives null here, so paint
// must deal with it before calling.
QPixmap KXAttendanceTableDelegate::statusPixmap(int status) const
{
    switch (status) {
        case Normal:
            return m_normalIcon;
        case Late:
            return m_lateIcon;
        case LeaveEarly:
            return m_leaveEarlyIcon;
        case Absence:
            return m_absenceIcon;
        default:
            return {};
    }
}

void KXAttendanceTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // Background and selection, never a focus frame.
    QStyleOptionViewItem cell(option);
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);

    const int column = index.column();
    const QRect place = buttonRect(option.rect);
    if (column == kDetailColumn) {
        int frame = 0;
        // m_mouseState is one value for the whole table; the position test limits the changed look
        // to the button under the pointer.
        if (place.contains(m_mousePos))
            frame = m_mouseState == 0 ? 1 : (m_mouseState == 1 ? 2 : 0);
        if (!m_detailSprite.isNull())
            painter->drawPixmap(place, m_detailSprite,
                                QRect(frame * kSpriteFrame, 0, kSpriteFrame, m_detailSprite.height()));
        return;
    }
    // With 3 dates m_dayColumnEnd has to be 7, which lets columns 4 to 6 through and leaves the
    // count columns with their text alone. It must be set again when the number of dates changes.
    if (column > kDetailColumn && column < m_dayColumnEnd) {
        const int status = index.data(KXAttendanceTableModel::DayStatusRole).toInt();
        if (status == LateAndLeaveEarly) {
            // Leaving early on the left, late on the right.
            painter->drawPixmap(place.translated(-2 * kIconSpacing, 0), m_leaveEarlyIcon);
            painter->drawPixmap(place.translated(2 * kIconSpacing, 0), m_lateIcon);
            return;
        }
        const QPixmap icon = statusPixmap(status);
        if (!icon.isNull())
            painter->drawPixmap(place, icon);
    }
}

bool KXAttendanceTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || index.column() != kDetailColumn)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    m_mousePos = mouse->pos();
    // Each mouse event in this column starts from "none", so a release or a move off the button
    // drops the look; the cases below set it again only while the pointer is inside.
    m_mouseState = -1;
    const bool inside = buttonRect(option.rect).contains(mouse->pos());
    bool result = true;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Not consumed: the view still makes the row current.
            result = false;
            if (mouse->button() == Qt::LeftButton && inside)
                m_mouseState = 1;
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton && inside)
                emit openDetail(index.row());
            break;
        case QEvent::MouseMove:
            // Moves with no button held arrive only if the view has mouse tracking switched on.
            if (inside)
                m_mouseState = 0;
            break;
        default:
            break;
    }
    return result;
}
