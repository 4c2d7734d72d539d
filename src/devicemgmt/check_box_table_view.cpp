/*
 * Shows the channel table: it follows the row under the mouse, draws and handles the small
 * controls inside the cells, and keeps the check-all box in step with the rows. Mouse events reach
 * the view, which tells kxDevTableModel the hovered row, and the delegate's editorEvent, which
 * stores the pointer state that paint reads back. The view sits on a sort proxy, so calls meant
 * for the table model go through sourceOf, and the row numbers handled here are proxy rows. The
 * delegate exists only once setTableModel has run.
 */
#include "check_box_table_view.h"

#include "app/resource_path.h"
#include "devicemgmt/kx_dev_table_model.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyleOptionButton>

namespace {

constexpr int kRowButtonSize = 20;

// Gives null when the view has no model, when the model is not a sort proxy, or when the proxy
// wraps another kind of model; the callers then do nothing.
kxDevTableModel *sourceOf(const QAbstractItemModel *model)
{
    auto *proxy = qobject_cast<const QSortFilterProxyModel *>(model);
    return proxy ? qobject_cast<kxDevTableModel *>(proxy->sourceModel()) : nullptr;
}

}  // namespace

TableView::TableView(QWidget *parent) : QTableView(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover row would
    // not follow a free pointer.
    setMouseTracking(true);
}

// A row of -1 means no row is hovered. The model gets the new value before the repaints are
// requested, so the cells are painted with the new state.
void TableView::setHoverRow(int row)
{
    kxDevTableModel *source = sourceOf(model());
    if (row == m_hoveredRow || !source)
        return;
    source->hoveredRow = row;
    const int old = m_hoveredRow;
    m_hoveredRow = row;
    // Repaints just the two rows concerned: going from row 2 to row 5 updates both, while going
    // from -1 to 5 updates row 5 alone.
    for (int column = model()->columnCount() - 1; column >= 0; --column) {
        if (old >= 0)
            update(model()->index(old, column));
        if (row >= 0)
            update(model()->index(row, column));
    }
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    // The header is a child of the view, so moving from the rows onto it gives the view itself no
    // leave event; the hover row is cleared by hand here.
    if (watched == horizontalHeader() && event->type() == QEvent::Enter)
        leaveEvent(event);
    return QTableView::eventFilter(watched, event);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    // The base class runs first because it sets the selection; a press on the empty area then
    // clears it.
    QTableView::mousePressEvent(event);
    if (!indexAt(event->pos()).isValid())
        clearSelection();
    else
        m_pressed = true;
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QTableView::mouseReleaseEvent(event);
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    // Over the empty area indexAt gives an invalid index, whose row is -1, and so the hover is
    // cleared there as well.
    setHoverRow(indexAt(event->pos()).row());
    QTableView::mouseMoveEvent(event);
}

void TableView::wheelEvent(QWheelEvent *event)
{
    setHoverRow(indexAt(event->position().toPoint()).row());
    QTableView::wheelEvent(event);
}

void TableView::leaveEvent(QEvent *event)
{
    setHoverRow(-1);
    m_pressed = false;
    QTableView::leaveEvent(event);
}

ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate(int checkColumn, QObject *parent)
    : QStyledItemDelegate(parent),
      m_checkColumn(checkColumn),
      m_offline(pngResourcePath(QStringLiteral("Equipmentmanagement/Offline"))),
      m_online(pngResourcePath(QStringLiteral("Equipmentmanagement/Online"))),
      m_recordEmpty(pngResourcePath(QStringLiteral("Equipmentmanagement/RecordEmpty"))),
      m_record(pngResourcePath(QStringLiteral("Equipmentmanagement/Record"))),
      m_drawButton(new QPushButton),
      m_editButton(new SSPushButton)
{
    m_drawButton->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editButton->setSpriteStyle(pngResourcePath(QStringLiteral("Equipmentmanagement/Edit")), 3, 20, 6, 0);
}

ModelTablePushbuttonDelegate::~ModelTablePushbuttonDelegate()
{
    delete m_drawButton;
    delete m_editButton;
}

// Centres a 20 by 20 square in the cell: a cell at (100, 40) of 60 by 30 gives a square at (120,
// 45). Both paint and editorEvent use it, so the drawn button and its clickable area stay the
// same.
QRect ModelTablePushbuttonDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - kRowButtonSize) / 2,
                 cell.top() + (cell.height() - kRowButtonSize) / 2, kRowButtonSize, kRowButtonSize);
}

void ModelTablePushbuttonDelegate::initStyleOption(QStyleOptionViewItem *option,
                                                   const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Both the base paint and the hit test in editorEvent rely on this flag: without it the style
    // would reserve no place for the box. Missing data reads as 0, which is unchecked.
    if (index.column() == m_checkColumn) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

void ModelTablePushbuttonDelegate::drawIcon(QPainter *painter, const QRect &cell, const QIcon &icon,
                                            bool on) const
{
    QStyleOptionButton button;
    button.rect = buttonRect(cell);
    button.iconSize = QSize(kRowButtonSize, kRowButtonSize);
    button.icon = icon;
    // State_Off leaves out the enabled flag, so an offline or idle icon is drawn as on a disabled
    // button.
    button.state = on ? QStyle::State_Enabled : QStyle::State_Off;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_drawButton);
}

void ModelTablePushbuttonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    // The base class paints background, selection and check box first; the icons and the edit
    // button go on top of them.
    QStyledItemDelegate::paint(painter, copy, index);
    switch (index.column()) {
        case kxDevTableModel::OnlineColumn: {
            const bool online = index.data(kxDevTableModel::OnlineRole).toBool();
            drawIcon(painter, option.rect, online ? m_online : m_offline, online);
            break;
        }
        case kxDevTableModel::StatusColumn: {
            const bool recording = index.data(kxDevTableModel::StatusRole).toInt() != 0;
            drawIcon(painter, option.rect, recording ? m_record : m_recordEmpty, recording);
            break;
        }
        case kxDevTableModel::EditColumn: {
            QStyleOptionButton button;
            button.rect = buttonRect(option.rect);
            button.state = QStyle::State_Enabled;
            // The position comes from editorEvent and uses the same coordinates as the cell
            // rectangle, so only the row holding the pointer can match. State 1 draws the button
            // pressed; -1 and 0 both draw it hovered.
            if (button.rect.contains(m_mousePos))
                button.state |= m_mouseState == 1 ? QStyle::State_Sunken : QStyle::State_MouseOver;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_editButton);
            break;
        }
        default:
            break;
    }
}

bool ModelTablePushbuttonDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!(option.state & QStyle::State_Enabled) || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    const QEvent::Type type = event->type();
    // Only these three types go on, which is what makes the cast to QMouseEvent below valid. The
    // second press of a double click has a type of its own and is ignored.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (index.column() == m_checkColumn) {
        if (!(model->flags(index) & Qt::ItemIsUserCheckable) || type != QEvent::MouseButtonPress ||
            mouse->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem prepared(option);
        initStyleOption(&prepared, index);
        QStyle *style = prepared.widget ? prepared.widget->style() : QApplication::style();
        const QRect box =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, prepared.widget);
        if (!box.contains(mouse->pos()))
            return false;
        // A partly checked row becomes checked, as an unchecked one does; only a fully checked row
        // is cleared.
        const int next = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model->setData(index, next, Qt::CheckStateRole);
        return true;
    }
    if (index.column() != kxDevTableModel::EditColumn)
        return false;
    m_mouseState = -1;
    m_mousePos = mouse->pos();
    const QRect button = buttonRect(option.rect);
    bool consumed = true;
    if (type == QEvent::MouseButtonPress) {
        // A press is never consumed, so the view still selects the row.
        consumed = false;
        if (mouse->button() == Qt::LeftButton && button.contains(m_mousePos))
            m_mouseState = 1;
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
               button.contains(m_mousePos)) {
        // Reports a row of the view's own model, that is, the row after sorting.
        emit ModifyChnRow(index.row());
    } else if (type == QEvent::MouseMove && button.contains(m_mousePos)) {
        m_mouseState = 0;
    }
    return consumed;
}

CheckBoxTableView::CheckBoxTableView(QWidget *parent) : TableView(parent)
{
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    m_header = new CheckBoxHeaderView(kxDevTableModel::kCheckColumn, this);
    setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    m_header->setSortIndicatorShown(true);
    // A QHeaderView created by hand is not clickable by default, and sectionClicked would not be
    // emitted.
    m_header->setSectionsClickable(true);
    m_header->setMouseTracking(true);
    m_header->installEventFilter(this);
    setSortingEnabled(true);
    connect(m_header, &KXEquipmentHeadView::checkStateChange, this, &CheckBoxTableView::checkStateChange);
    connect(m_header, &QHeaderView::sectionClicked, this, &CheckBoxTableView::sortByColumnRes);
}

void CheckBoxTableView::setTableModel(QSortFilterProxyModel *model, int checkColumn)
{
    setModel(model);
    if (kxDevTableModel *source = sourceOf(model))
        connect(source, &kxDevTableModel::dataChangeToheader, this, &CheckBoxTableView::headerCheckBoxChange);
    // setItemDelegate takes no ownership, so the view is made the parent. Until here rowDelegate()
    // returns null, and connections to the delegate's signals have to wait.
    m_delegate = new ModelTablePushbuttonDelegate(checkColumn, this);
    setItemDelegate(m_delegate);
}

void CheckBoxTableView::checkStateChange(int state)
{
    if (kxDevTableModel *source = sourceOf(model()))
        source->setAllChecked(state);
}

void CheckBoxTableView::headerCheckBoxChange(int state)
{
    // The comparison stops an echo: a state that came from the header and returns from the model
    // unchanged is not sent to the header again.
    if (m_header && state != m_header->checkState())
        m_header->onCheckStateChangeToTable(state);
}

void CheckBoxTableView::sortByColumnRes(int column)
{
    sortByColumn(column, m_header->sortIndicatorOrder());
}

void CheckBoxTableView::ShowCurrentChannel(QList<kxChannelData *> channels)
{
    if (kxDevTableModel *source = sourceOf(model()))
        source->setItems(channels);
}
