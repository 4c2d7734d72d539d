#include "face/widgets/kx_face_alarm_config_model.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/text_ids.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
const QString kHiddenBox = QStringLiteral("UnShowCheckBox");
}

kxFaceAlarmConfigmodel::kxFaceAlarmConfigmodel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers << textById(Text::Group_722) << textById(Text::On);
}

kxFaceAlarmConfigmodel::~kxFaceAlarmConfigmodel() = default;

void kxFaceAlarmConfigmodel::setGroups(const QJsonObject &faceAlarm, kxChannelData *channel)
{
    if (channel) {
        m_channel = channel;
        m_channelNumber = int(channel->m_nChNo);
    }
    beginResetModel();
    m_rows.clear();
    for (const QJsonValue &group : faceAlarm.value(QStringLiteral("Group")).toArray())
        m_rows << std::make_shared<QJsonObject>(group.toObject());
    m_modified = false;
    endResetModel();
}

QJsonArray kxFaceAlarmConfigmodel::groups() const
{
    QJsonArray list;
    for (const auto &row : m_rows)
        list.append(*row);
    return list;
}

int kxFaceAlarmConfigmodel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int kxFaceAlarmConfigmodel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

int kxFaceAlarmConfigmodel::channelBit(const QJsonArray &flags, int channel)
{
    if (channel < 0 || channel / 8 >= flags.size())
        return 0;
    return (flags.at(channel / 8).toInt() >> (channel % 8)) & 1;
}

QJsonArray kxFaceAlarmConfigmodel::withChannelBit(QJsonArray flags, int channel, bool on)
{
    if (channel < 0)
        return flags;
    // A channel past the end of the array gets its byte: the array grows with empty bytes.
    while (flags.size() <= channel / 8)
        flags.append(0);
    int element = flags.at(channel / 8).toInt();
    if (on)
        element |= 1 << (channel % 8);
    else
        element &= ~(1 << (channel % 8));
    flags.replace(channel / 8, element);
    return flags;
}

QVariant kxFaceAlarmConfigmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QJsonObject &row = *m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && index.column() == NameColumn)
        return row.value(QStringLiteral("Name")).toString();
    if (role == SwitchRole)
        return channelBit(row.value(QStringLiteral("ChnFlags")).toArray(), m_channelNumber);
    return QVariant();
}

Qt::ItemFlags kxFaceAlarmConfigmodel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant kxFaceAlarmConfigmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

bool kxFaceAlarmConfigmodel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != SwitchRole || !index.isValid() || index.row() >= m_rows.size() || m_channelNumber < 0)
        return false;
    const int v = value.toInt();
    QJsonObject &row = *m_rows[index.row()];
    const QJsonArray flags = row.value(QStringLiteral("ChnFlags")).toArray();
    // Bit 0 set switches on, 0 off; any other value leaves the bit as it is.
    if ((v & 1) || v == 0) {
        const QJsonArray next = withChannelBit(flags, m_channelNumber, v & 1);
        if (next != flags) {
            row.insert(QStringLiteral("ChnFlags"), next);
            m_modified = true;
        }
    }
    emit dataChanged(index, index);
    return true;
}

// ---- switch delegate ----------------------------------------------------------------------------

kxFaceAlarmDelegate::kxFaceAlarmDelegate(QObject *parent, QWidget *view)
    : QStyledItemDelegate(parent),
      m_view(view),
      m_button(new QPushButton),
      m_on(pngResourcePath(QStringLiteral("common/switch_on"))),
      m_off(pngResourcePath(QStringLiteral("common/switch_off")))
{
}

QRect kxFaceAlarmDelegate::switchRect(const QRect &cell)
{
    return QRect(cell.x() + (cell.width() - kSwitchWidth) / 2, cell.y() + (cell.height() - kSwitchHeight) / 2,
                 kSwitchWidth, kSwitchHeight);
}

void kxFaceAlarmDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != kxFaceAlarmConfigmodel::SwitchColumn)
        return;
    const bool on = index.data(kxFaceAlarmConfigmodel::SwitchRole).toInt() != 0;
    QStyleOptionButton button;
    button.rect = switchRect(option.rect);
    button.iconSize = QSize(kSwitchWidth, kSwitchHeight);
    button.icon = on ? m_on : m_off;
    button.state = QStyle::State_Enabled | (on ? QStyle::State_None : QStyle::State_Off);
    button.features = QStyleOptionButton::Flat;
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter, m_button.get());
}

bool kxFaceAlarmDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!model || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    QApplication::restoreOverrideCursor();
    if (index.column() == kxFaceAlarmConfigmodel::SwitchColumn &&
        event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && switchRect(option.rect).contains(mouse->pos())) {
            const int now = index.data(kxFaceAlarmConfigmodel::SwitchRole).toInt();
            model->setData(index, now ? 0 : 1, kxFaceAlarmConfigmodel::SwitchRole);
        }
    }
    return false;
}

// ---- check-role delegates -----------------------------------------------------------------------

KXFaceCheckRoleDelegate::KXFaceCheckRoleDelegate(int checkRole, QObject *parent)
    : QStyledItemDelegate(parent), m_role(checkRole)
{
}

void KXFaceCheckRoleDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.isValid() || !option)
        return;
    option->index = index;
    // The box shows this delegate's role, not the model's own check state.
    const QVariant value = index.data(m_role);
    if (value.isValid() && !value.isNull() && value.toString() != kHiddenBox) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(value.toInt());
    } else {
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
}

void KXFaceCheckRoleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

bool KXFaceCheckRoleDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Qt::ItemFlags itemFlags = model ? model->flags(index) : Qt::NoItemFlags;
    if (!(itemFlags & Qt::ItemIsUserCheckable) || !(itemFlags & Qt::ItemIsEnabled) ||
        !(option.state & QStyle::State_Enabled))
        return false;
    const QVariant value = index.data(m_role);
    if (!value.isValid())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return true;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->pos()))
        return false;
    if (type != QEvent::MouseButtonRelease && value.toString() != kHiddenBox) {
        const int state = value.toInt();
        if (state == 0 || state == 1)
            model->setData(index, 2, m_role);
        else if (state == 2)
            model->setData(index, 0, m_role);
    }
    return true;
}
