/*
 * Paints and serves the row buttons without a widget per row: three parentless buttons lend the
 * style their look, and a style option carries place and state. editorEvent passes a mouse event
 * to the handler of its column, which records the pointer position and the pressed or hover flag
 * that paint reads later. The flags exist once per kind of button, not per row; the pointer
 * position decides which row shows them. Painting and hit testing must use the same rectangle
 * functions, or clicks would miss the drawn buttons.
 */
#include "kx_online_devices_delegate.h"

#include "app/resource_path.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

constexpr int kOnlineButtonSize = 25;
constexpr int kOnlineButtonSpacing = 5;

// The button has no parent, so the caller owns it.
SSPushButton *onlineSpriteButton(const QString &name)
{
    auto *button = new SSPushButton;
    button->setSpriteStyle(pngResourcePath(name), 3, 20, 6, 0);
    return button;
}

bool rowIsAdded(const QModelIndex &index)
{
    // A missing value converts to false, so such a row counts as not added.
    return index.data(KXOnlineDevicesModel::AddedRole).toBool();
}

bool rowOfOwnProtocol(const QModelIndex &index)
{
    // Kind 0 is our own protocol; a missing value also converts to 0 and passes as such.
    return index.data(KXOnlineDevicesModel::DeviceKindRole).toLongLong() == 0;
}

}  // namespace

KXOnlineDevicesDelegate::KXOnlineDevicesDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_p2pButton(onlineSpriteButton(QStringLiteral("Equipmentmanagement/P2P"))),
      m_addButton(onlineSpriteButton(QStringLiteral("playback/Zoom+Timeline"))),
      m_editButton(onlineSpriteButton(QStringLiteral("Equipmentmanagement/Edit")))
{
    m_p2pButton->setObjectName(QStringLiteral("TableP2Pbtn"));
}

KXOnlineDevicesDelegate::~KXOnlineDevicesDelegate()
{
    // A widget cannot be the child of a plain QObject, so the delegate has to delete its buttons
    // itself.
    delete m_p2pButton;
    delete m_addButton;
    delete m_editButton;
}

QRect KXOnlineDevicesDelegate::actionButtonRect(const QRect &cell, int i, int count)
{
    // Centres the whole group: two buttons in a cell 100 x 30 give x0 = (100 - 5 - 50) / 2 = 22
    // and y0 = 2, so they start at 22 and 52. In a cell too narrow for them x0 turns negative and
    // they stick out on both sides.
    const int x0 = (cell.width() - (count - 1) * kOnlineButtonSpacing - count * kOnlineButtonSize) / 2;
    const int y0 = (cell.height() - kOnlineButtonSize) / 2;
    return QRect(cell.left() + x0 + i * (kOnlineButtonSize + kOnlineButtonSpacing), cell.top() + y0,
                 kOnlineButtonSize, kOnlineButtonSize);
}

QRect KXOnlineDevicesDelegate::p2pButtonRect(const QRect &cell)
{
    return actionButtonRect(cell, 0, 1);
}

void KXOnlineDevicesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // An added row gets no indicator here. editorEvent runs this method too, so that the box it
    // tests is laid out like the painted one.
    if (index.column() == KXOnlineDevicesModel::CheckColumn && !rowIsAdded(index)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

void KXOnlineDevicesDelegate::drawButton(QPainter *painter, const QRect &rect, QStyle::State state,
                                         QStyle::State hover, QWidget *look) const
{
    QStyleOptionButton button;
    button.rect = rect;
    button.state = state;
    // hover is shared by all rows, so it counts only where the last pointer position lies. Both
    // the rectangle and the position are in the view's viewport coordinates.
    if (rect.contains(m_mousePos))
        button.state |= hover;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
}

void KXOnlineDevicesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem copy(option);
    // Keeps the style from drawing a focus frame around the cell.
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
    if (index.column() == KXOnlineDevicesModel::ButtonsColumn) {
        const bool added = rowIsAdded(index);
        const int count = added ? 1 : 2;
        // i moves on only when the add button is drawn: the settings button is then number 1 of 2,
        // and on an added row number 0 of 1, thus centred. handleActionButtonsEvent must number
        // them the same way.
        int i = 0;
        if (!added)
            drawButton(painter, actionButtonRect(option.rect, i++, count), QStyle::State_Enabled, m_addState,
                       m_addButton);
        // For a device of another protocol the button stays visible but is drawn without
        // State_Enabled.
        drawButton(painter, actionButtonRect(option.rect, i, count),
                   rowOfOwnProtocol(index) ? QStyle::State_Enabled : QStyle::State_Off, m_editState,
                   m_editButton);
    } else if (index.column() == KXOnlineDevicesModel::P2pColumn &&
               index.data(KXOnlineDevicesModel::HasP2pIdRole).toBool()) {
        drawButton(painter, p2pButtonRect(option.rect), QStyle::State_Enabled, m_p2pState, m_p2pButton);
    }
}

bool KXOnlineDevicesDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Each pointing-hand cursor a move set is undone by the next event.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (!index.isValid() || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    const QEvent::Type type = event->type();
    // Lets only mouse events through, which the casts to QMouseEvent below depend on. Key events
    // end here, so the keyboard does not toggle the check box.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    switch (index.column()) {
        case KXOnlineDevicesModel::CheckColumn: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Presses and moves are left to the view, and an added row cannot be checked at all.
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                mouse->button() != Qt::LeftButton || rowIsAdded(index))
                return false;
            // The option handed in lacks the check indicator and the cell's data; the style needs
            // both to say where the box is.
            QStyleOptionViewItem prepared(option);
            initStyleOption(&prepared, index);
            QStyle *style = prepared.widget ? prepared.widget->style() : QApplication::style();
            const QRect box =
                style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, prepared.widget);
            if (!box.contains(mouse->pos()))
                return false;
            // Whatever is not fully checked becomes checked, a partial state included.
            model->setData(
                index, index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                Qt::CheckStateRole);
            return true;
        }
        case KXOnlineDevicesModel::P2pColumn:
            return handleP2PButtonEvent(event, option, index);
        case KXOnlineDevicesModel::ButtonsColumn:
            return handleActionButtonsEvent(event, option, index);
        default:
            return false;
    }
}

bool KXOnlineDevicesDelegate::handleP2PButtonEvent(QEvent *event, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index)
{
    if (!index.data(KXOnlineDevicesModel::HasP2pIdRole).toBool())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QRect rect = p2pButtonRect(option.rect);
    m_mousePos = mouse->pos();
    // Cleared on each event, so the pressed look ends with the release and the hover look once the
    // pointer moves off the button within the cell.
    m_p2pState = QStyle::State_None;
    if (rect.contains(m_mousePos)) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_p2pState |= QStyle::State_Sunken;
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            // The click counts on release inside the button; dragging off before letting go sends
            // nothing.
            emit GetP2PIDInfoRequest(index.row());
        } else if (event->type() == QEvent::MouseMove) {
            m_p2pState |= QStyle::State_MouseOver;
            // editorEvent takes this cursor back at its next call, so repeated moves do not pile
            // up override cursors.
            QApplication::setOverrideCursor(Qt::PointingHandCursor);
        }
    }
    return true;
}

bool KXOnlineDevicesDelegate::handleActionButtonsEvent(QEvent *event, const QStyleOptionViewItem &option,
                                                       const QModelIndex &index)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool added = rowIsAdded(index);
    const int count = added ? 1 : 2;
    m_mousePos = mouse->pos();
    m_addState = QStyle::State_None;
    m_editState = QStyle::State_None;
    for (int i = 0; i < count; ++i) {
        const bool addButton = !added && i == 0;
        // Stops at the settings button of a device of another protocol. On a new row the add
        // button, i = 0, has been served by then and still works; on an added row the loop ends at
        // once.
        if (!addButton && !rowOfOwnProtocol(index))
            return false;
        // The 5 pixel gap keeps the rectangles apart, so at most one button takes the event.
        if (actionButtonRect(option.rect, i, count).contains(m_mousePos))
            handleButtonMouse(event, addButton ? m_addState : m_editState, addButton, index.row());
    }
    return true;
}

// state refers to m_addState or m_editState. The caller has just cleared both, so what is set here
// lasts until the next mouse event in a button cell.
void KXOnlineDevicesDelegate::handleButtonMouse(QEvent *event, QStyle::State &state, bool addButton, int row)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        state |= QStyle::State_Sunken;
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        if (addButton)
            emit AddDeviceRequest(row);
        else
            emit EidtedDevInfoRequest(row);
    } else if (event->type() == QEvent::MouseMove) {
        state |= QStyle::State_MouseOver;
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    }
}
