/*
 * Turns a visitor's snapshots into table rows and puts a clickable play button into the last
 * column. loadSnapshots() converts the device's JSON once into typed rows, and data() then only
 * formats what is stored. The play column has no text from the model: the delegate paints the
 * button there and handles its mouse events itself. Painting and hit testing share buttonRect(),
 * and the pressed row links a press with its release. playVideo() carries a row number, which
 * row() turns back into the visit.
 */
#include "attendance/kx_repeat_visitors_table_model.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/text_ids.h"
#include "face/requests/face_operate_obj.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QToolTip>

// The header texts are read once here, so they stay as they were when the model was made.
KXRepeatVisitorsTableModel::KXRepeatVisitorsTableModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_headers{textById(Text::No), textById(Text::ChannelName_808), textById(Text::BeginTime),
                textById(Text::EndTime_77), textById(Text::InstantPlayback)}
{
}

int KXRepeatVisitorsTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KXRepeatVisitorsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant KXRepeatVisitorsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return {};
}

QVariant KXRepeatVisitorsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const VisitRow &r = m_rows.at(index.row());
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    switch (index.column()) {
        case 0:
            return index.row() + 1;
        case 1:
            return r.channelLabel;
        case 2:
            return r.start.toString(format);
        case 3:
            return r.end.toString(format);
        default:
            return {};
    }
}

void KXRepeatVisitorsTableModel::loadSnapshots(const QList<QJsonObject> &snapshots)
{
    // The reset makes views drop their indexes before the rows change. Pointers obtained from
    // row() end here too.
    beginResetModel();
    m_rows.clear();
    for (const QJsonObject &s : snapshots) {
        VisitRow r;
        r.uuid = FaceOperateObj::idValue(s.value(QStringLiteral("UUId")));
        r.channel = s.value(QStringLiteral("Chn")).toInt();
        // Channels count from 0 on the device and from 1 on screen: Chn 0 shows as "Ch1".
        r.channelLabel = QStringLiteral("Ch%1").arg(r.channel + 1);
        // Going through QVariant keeps 64 bits and also reads seconds sent as text; toInt() would
        // give 0 for values beyond the int range.
        r.start = QDateTime::fromSecsSinceEpoch(s.value(QStringLiteral("StartTime")).toVariant().toLongLong(),
                                                Qt::UTC);
        r.end = QDateTime::fromSecsSinceEpoch(s.value(QStringLiteral("EndTime")).toVariant().toLongLong(),
                                              Qt::UTC);
        m_rows << r;
    }
    endResetModel();
}

void KXRepeatVisitorsTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int KXRepeatVisitorsTableModel::rowOf(qint64 uuid) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).uuid == uuid)
            return i;
    return -1;
}

KXRepeatVisitorsTableModel *repeatVisitorsTableModel()
{
    // The application object owns the model, and the QPointer turns null when that deletes it, so
    // no dangling pointer is handed out.
    static QPointer<KXRepeatVisitorsTableModel> model;
    if (!model) {
        model = new KXRepeatVisitorsTableModel(qApp);
    }
    return model;
}

QRect KXRepeatVisitorsTableDelegate::buttonRect(const QRect &cell)
{
    // A cell 30 high gets a button of 25, one 20 high a button of 18, which leaves a margin inside
    // the row.
    const int side = std::min(25, cell.height() - 2);
    return QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
}

void KXRepeatVisitorsTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    // Without the focus state the base class draws no focus frame around the cell.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != KXRepeatVisitorsTableModel::kPlayColumn)
        return;
    const QRect r = buttonRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool down = m_pressedRow == index.row();
    painter->setPen(Qt::NoPen);
    painter->setBrush(down ? QColor(0x1f, 0x6f, 0xb5) : QColor(0x2e, 0x8b, 0xe0));
    painter->drawEllipse(r);
    painter->setBrush(Qt::white);
    const QPointF c = r.center();
    // The triangle scales with the button: at width 25, s is 6.25, so the tip lies 6.25 right of
    // the centre and the back edge 4.375 left of it.
    const qreal s = r.width() / 4.0;
    const QPointF triangle[3] = {
        {c.x() - s * 0.7, c.y() - s}, {c.x() - s * 0.7, c.y() + s}, {c.x() + s, c.y()}};
    painter->drawPolygon(triangle, 3);
    painter->restore();
}

bool KXRepeatVisitorsTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.column() != KXRepeatVisitorsTableModel::kPlayColumn)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool inside = buttonRect(option.rect).contains(mouse->pos());
    if (type == QEvent::MouseMove) {
        if (inside)
            QToolTip::showText(mouse->globalPos(), textById(Text::InstantPlayback), nullptr, QRect(), 5000);
        return false;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // A press beside the button stores -1, so sliding onto the button before the release plays
        // nothing. Returning false leaves the press unconsumed.
        m_pressedRow = inside ? index.row() : -1;
        return false;
    }
    const bool play = inside && m_pressedRow == index.row();
    // Cleared before the signal goes out, so a slot that causes a repaint sees the button
    // released.
    m_pressedRow = -1;
    if (play)
        emit playVideo(index.row());
    return play;
}
