#include "face/library/kx_face_config_model.h"

#include "app/text_ids.h"
#include "app/language_text_table.h"
#include "face/requests/face_operate_obj.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

qint64 faceId(const QJsonObject &face)
{
    return FaceOperateObj::idValue(face.value(QStringLiteral("Id")));
}

}  // namespace

namespace facelib {

QVariant tableHeader(const QStringList &texts, int section, Qt::Orientation orientation, int role)
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < texts.size())
        return texts.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

void paintCheckCell(QPainter *painter, const QStyleOptionViewItem &option, bool checked, int row)
{
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    box.rect = KXFaceConfigDelegate::checkBoxRect(option);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
    QRect number = box.rect.translated(box.rect.width() + 5, 0);
    number.setWidth(50);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(number, Qt::AlignLeft | Qt::AlignVCenter, QString::number(row + 1));
    painter->restore();
}

void paintButtons(QPainter *painter, const QRect &cell, const QStringList &labels, const QPoint &mouse,
                  int mouseState)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < labels.size(); ++i) {
        const QRect r = KXFaceConfigDelegate::buttonRect(cell, i);
        // Hovered and pressed darken the blue: white labels keep 4.5:1 on each.
        QColor fill(0x33, 0x6e, 0xd3);
        if (r.contains(mouse))
            fill = mouseState == 1 ? QColor(0x0f, 0x4c, 0xb2) : QColor(0x1f, 0x5f, 0xc4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(r, 3, 3);
        painter->setPen(Qt::white);
        painter->drawText(r, Qt::AlignCenter, labels.at(i));
    }
    painter->restore();
}

}  // namespace facelib

KXFaceConfigModel::KXFaceConfigModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headerList << textById(Text::No) << textById(Text::Name) << textById(Text::IDCode)
                 << textById(Text::Phone) << textById(Text::Operation);
}

int KXFaceConfigModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_faceList.size();
}

int KXFaceConfigModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerList.size();
}

QVariant KXFaceConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_faceList.size())
        return QVariant();
    const QJsonObject &face = m_faceList.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case NameColumn:
                return face.value(QStringLiteral("Name")).toString();
            case IdCodeColumn:
                return face.value(QStringLiteral("IdCode")).toString();
            case PhoneColumn:
                return face.value(QStringLiteral("Phone")).toString();
            default:
                return QVariant();
        }
    }
    if (role == CheckRole && index.column() == NoColumn)
        return m_checkedFaces.contains(faceId(face));
    return QVariant();
}

bool KXFaceConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_faceList.size() || role != CheckRole)
        return false;
    const QJsonObject &face = m_faceList.at(index.row());
    const qint64 id = faceId(face);
    if (value.toInt() == Qt::Checked) {
        if (!m_checkedFaces.contains(id)) {
            m_checkedIds.append(id);
            m_checkedFaces.insert(id, face);
        }
    } else {
        m_checkedIds.removeAll(id);
        m_checkedFaces.remove(id);
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(headerState());
    return true;
}

QVariant KXFaceConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return facelib::tableHeader(m_headerList, section, orientation, role);
}

Qt::ItemFlags KXFaceConfigModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == NoColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KXFaceConfigModel::setFaceList(const QList<QJsonObject> &faces)
{
    beginResetModel();
    m_faceList = faces;
    endResetModel();
    emit checkStateToHeaderView(headerState());
}

QList<int> KXFaceConfigModel::checkedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_faceList.size(); ++row)
        if (m_checkedFaces.contains(faceId(m_faceList.at(row))))
            rows << row;
    return rows;
}

QList<QJsonObject> KXFaceConfigModel::checkedFaces() const
{
    QList<QJsonObject> faces;
    for (qint64 id : m_checkedIds)
        faces << m_checkedFaces.value(id);
    return faces;
}

void KXFaceConfigModel::clearFaceList()
{
    beginResetModel();
    m_faceList.clear();
    endResetModel();
}

void KXFaceConfigModel::clearCheckedRows()
{
    m_checkedIds.clear();
    m_checkedFaces.clear();
    if (!m_faceList.isEmpty())
        emit dataChanged(index(0, NoColumn), index(m_faceList.size() - 1, NoColumn));
}

int KXFaceConfigModel::headerState() const
{
    const int ticked = checkedRows().size();
    if (ticked == 0)
        return Qt::Unchecked;
    return ticked == m_faceList.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void KXFaceConfigModel::headerViewStateToTable(int state)
{
    beginResetModel();
    for (const QJsonObject &face : qAsConst(m_faceList)) {
        const qint64 id = faceId(face);
        if (state == Qt::Checked && !m_checkedFaces.contains(id)) {
            m_checkedIds.append(id);
            m_checkedFaces.insert(id, face);
        } else if (state != Qt::Checked) {
            m_checkedIds.removeAll(id);
            m_checkedFaces.remove(id);
        }
    }
    endResetModel();
}

// ---- delegate ----------------------------------------------------------------------------------------

KXFaceConfigDelegate::KXFaceConfigDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QRect KXFaceConfigDelegate::checkBoxRect(const QStyleOptionViewItem &option)
{
    QStyleOptionButton box;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    const QPoint centre(option.rect.x() + option.rect.width() / 4,
                        option.rect.y() + option.rect.height() / 2);
    return QRect(centre.x() - indicator.width() / 2, centre.y() - indicator.height() / 2, indicator.width(),
                 indicator.height());
}

QRect KXFaceConfigDelegate::buttonRect(const QRect &cell, int button)
{
    const int wide = cell.width() >= 2 * kLabelledWidth + kSpacing + 10 ? kLabelledWidth
                     : cell.width() > 4 * kButtonSize                   ? 2 * kButtonSize
                                                                        : kButtonSize;
    const int left = cell.x() + (cell.width() - kSpacing - 2 * wide) / 2;
    const int top = cell.y() + (cell.height() - kButtonSize) / 2;
    return QRect(left + button * (wide + kSpacing), top, wide, kButtonSize);
}

void KXFaceConfigDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() == KXFaceConfigModel::NoColumn)
        facelib::paintCheckCell(painter, opt, index.data(KXFaceConfigModel::CheckRole).toBool(), index.row());
    else if (index.column() == KXFaceConfigModel::OperationColumn)
        facelib::paintButtons(painter, opt.rect,
                              {textById(Text::EditFace).section(' ', 0, 0), textById(Text::Delete)},
                              m_mousePos, m_mouseState);
}

bool KXFaceConfigDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (index.column() == KXFaceConfigModel::NoColumn) {
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
            checkBoxRect(option).adjusted(-2, -2, 2, 2).contains(mouse->pos())) {
            const bool ticked = index.data(KXFaceConfigModel::CheckRole).toBool();
            model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, KXFaceConfigModel::CheckRole);
            return true;
        }
        return false;
    }
    if (index.column() != KXFaceConfigModel::OperationColumn)
        return false;
    m_mousePos = mouse->pos();
    m_mouseState = -1;
    bool result = true;
    for (int button = 0; button < 2; ++button) {
        const bool inside = buttonRect(option.rect, button).contains(mouse->pos());
        if (type == QEvent::MouseButtonPress) {
            result = false;
            if (inside && mouse->button() == Qt::LeftButton)
                m_mouseState = 1;
        } else if (type == QEvent::MouseButtonRelease && inside && mouse->button() == Qt::LeftButton) {
            if (button == 0)
                emit EditInfo(index.row());
            else
                emit DelInfo(index.row());
        } else if (type == QEvent::MouseMove && inside) {
            m_mouseState = 0;
        }
    }
    return result;
}
