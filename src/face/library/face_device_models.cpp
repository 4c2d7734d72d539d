#include "face/library/face_device_models.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/text_ids.h"
#include "device/device_iteminfo.h"
#include "face/library/kx_face_config_model.h"
#include "tree/tree_hooks.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace facelib {

QList<DeviceIteminfo *> faceDevices()
{
    QList<DeviceIteminfo *> list;
    QList<DeviceIteminfo *> all = TreeHooks::get()->devices();
    std::sort(all.begin(), all.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    for (DeviceIteminfo *device : all)
        if (device && device->SupportFaceOP)
            list << device;
    return list;
}

DeviceIteminfo *deviceById(qint64 id)
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices())
        if (device && device->ID == id)
            return device;
    return nullptr;
}

bool faceReady(const DeviceIteminfo *device)
{
    return device && device->loggedIn && device->faceParamSession != 0;
}

void paintOnlineIcon(QPainter *painter, const QRect &cell, bool online)
{
    const QPixmap icon(pngResourcePath(online ? QStringLiteral("Equipmentmanagement/Online")
                                              : QStringLiteral("Equipmentmanagement/Offline")));
    const QRect r(cell.x() + (cell.width() - 25) / 2, cell.y() + (cell.height() - 25) / 2, 25, 25);
    if (!icon.isNull()) {
        painter->drawPixmap(r, icon);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(online ? QColor(0x2e, 0xa0, 0x43) : QColor(0x9a, 0x9a, 0x9a));
    painter->drawEllipse(r.adjusted(7, 7, -7, -7));
    painter->restore();
}

}  // namespace facelib

// ---- both device tables ------------------------------------------------------------------------------

FaceDeviceTableModel::FaceDeviceTableModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headerList(headers)
{
}

int FaceDeviceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_deviceRows.size();
}

int FaceDeviceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerList.size();
}

QVariant FaceDeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return facelib::tableHeader(m_headerList, section, orientation, role);
}

// ---- apply-to-device table ---------------------------------------------------------------------------

KXApplyToDeviceModel::KXApplyToDeviceModel(QObject *parent)
    : FaceDeviceTableModel({textById(Text::No), textById(Text::DeviceName_1440), textById(Text::Status),
                            textById(Text::Result)},
                           parent)
{
}

QVariant KXApplyToDeviceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_deviceRows.size())
        return QVariant();
    const FaceDeviceRow &row = m_deviceRows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole) {
        if (index.column() == NameColumn)
            return row.name;
        if (index.column() == OnlineColumn)
            return row.online;
        if (index.column() == StatusColumn)
            return row.status;
    }
    if (role == CheckRole && index.column() == NoColumn)
        return m_checkedRows.contains(index.row());
    return QVariant();
}

bool KXApplyToDeviceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_deviceRows.size() || role != CheckRole)
        return false;
    if (value.toInt() == Qt::Checked) {
        if (!m_checkedRows.contains(index.row()))
            m_checkedRows.append(index.row());
    } else {
        m_checkedRows.removeAll(index.row());
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(headerState());
    return true;
}

Qt::ItemFlags KXApplyToDeviceModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == NoColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KXApplyToDeviceModel::reloadDevices(qint64 currentDeviceId)
{
    beginResetModel();
    m_deviceRows.clear();
    m_checkedRows.clear();
    for (DeviceIteminfo *device : facelib::faceDevices()) {
        FaceDeviceRow row;
        row.deviceId = device->ID;
        row.name = device->Name;
        row.online = facelib::faceReady(device) ? 1 : 0;
        if (device->ID == currentDeviceId)
            m_checkedRows << m_deviceRows.size();
        m_deviceRows << row;
    }
    endResetModel();
    emit checkStateToHeaderView(headerState());
}

void KXApplyToDeviceModel::clearCheckedRows()
{
    m_checkedRows.clear();
}

void KXApplyToDeviceModel::clearDeviceRows()
{
    beginResetModel();
    m_deviceRows.clear();
    m_checkedRows.clear();
    endResetModel();
}

int KXApplyToDeviceModel::rowOfDevice(qint64 deviceId) const
{
    for (int r = 0; r < m_deviceRows.size(); ++r)
        if (m_deviceRows.at(r).deviceId == deviceId)
            return r;
    return -1;
}

void KXApplyToDeviceModel::setStatus(int r, const QString &status)
{
    if (r < 0 || r >= m_deviceRows.size())
        return;
    m_deviceRows[r].status = status;
    emit dataChanged(index(r, StatusColumn), index(r, StatusColumn));
}

int KXApplyToDeviceModel::headerState() const
{
    if (m_checkedRows.isEmpty())
        return Qt::Unchecked;
    return m_checkedRows.size() == m_deviceRows.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void KXApplyToDeviceModel::headerViewStateToTable(int state)
{
    beginResetModel();
    m_checkedRows.clear();
    if (state == Qt::Checked)
        for (int r = 0; r < m_deviceRows.size(); ++r)
            m_checkedRows << r;
    endResetModel();
}

KXApplyToDeviceDelegate::KXApplyToDeviceDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void KXApplyToDeviceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() == KXApplyToDeviceModel::OnlineColumn)
        opt.text.clear();
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() == KXApplyToDeviceModel::NoColumn)
        facelib::paintCheckCell(painter, opt, index.data(KXApplyToDeviceModel::CheckRole).toBool(),
                                index.row());
    else if (index.column() == KXApplyToDeviceModel::OnlineColumn)
        facelib::paintOnlineIcon(painter, opt.rect, index.data().toInt() != 0);
}

bool KXApplyToDeviceDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.column() != KXApplyToDeviceModel::NoColumn || !(model->flags(index) & Qt::ItemIsEnabled) ||
        event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton ||
        !KXFaceConfigDelegate::checkBoxRect(option).adjusted(-2, -2, 2, 2).contains(mouse->pos()))
        return false;
    const bool ticked = index.data(KXApplyToDeviceModel::CheckRole).toBool();
    model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, KXApplyToDeviceModel::CheckRole);
    return true;
}

// ---- face database table -----------------------------------------------------------------------------

KXFaceConfigDateBaseModel::KXFaceConfigDateBaseModel(QObject *parent)
    : FaceDeviceTableModel(
          {textById(Text::No), textById(Text::Device), textById(Text::Status), textById(Text::Operation)},
          parent)
{
}

QVariant KXFaceConfigDateBaseModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_deviceRows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const FaceDeviceRow &row = m_deviceRows.at(index.row());
    switch (index.column()) {
        case NoColumn:
            return index.row() + 1;
        case NameColumn:
            return row.name;
        case OnlineColumn:
            return row.online;
        default:
            return QVariant();
    }
}

void KXFaceConfigDateBaseModel::reloadDevices()
{
    beginResetModel();
    m_deviceRows.clear();
    for (DeviceIteminfo *device : facelib::faceDevices()) {
        if (device->isIPC())
            continue;
        m_deviceRows << FaceDeviceRow{device->ID, device->Name, QString(),
                                      facelib::faceReady(device) ? 1 : 0};
    }
    endResetModel();
}

void KXFaceConfigDateBaseModel::clearDeviceRows()
{
    beginResetModel();
    m_deviceRows.clear();
    endResetModel();
}

KXFaceConfigDataBaseDelegate::KXFaceConfigDataBaseDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void KXFaceConfigDataBaseDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() == KXFaceConfigDateBaseModel::OnlineColumn)
        opt.text.clear();
    QStyledItemDelegate::paint(painter, opt, index);
    if (index.column() == KXFaceConfigDateBaseModel::OnlineColumn)
        facelib::paintOnlineIcon(painter, opt.rect, index.data().toInt() != 0);
    else if (index.column() == KXFaceConfigDateBaseModel::OperationColumn)
        facelib::paintButtons(painter, opt.rect, {textById(Text::Import), textById(Text::Backup_1375)},
                              m_mousePos, m_mouseState);
}

bool KXFaceConfigDataBaseDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto type = event->type();
    if (index.column() != KXFaceConfigDateBaseModel::OperationColumn ||
        !(model->flags(index) & Qt::ItemIsEnabled) ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    m_mousePos = mouse->pos();
    m_mouseState = -1;
    bool result = true;
    for (int button = 0; button < 2; ++button) {
        const bool inside = KXFaceConfigDelegate::buttonRect(option.rect, button).contains(mouse->pos());
        if (type == QEvent::MouseButtonPress) {
            result = false;
            if (inside && mouse->button() == Qt::LeftButton)
                m_mouseState = 1;
        } else if (type == QEvent::MouseButtonRelease && inside && mouse->button() == Qt::LeftButton) {
            if (button == 0)
                emit uploadData(index.row());
            else
                emit downloadData(index.row());
        } else if (type == QEvent::MouseMove && inside) {
            QToolTip::showText(mouse->globalPos(), textById(button == 0 ? Text::Import : Text::Backup_1375),
                               nullptr, QRect(), 5000);
            m_mouseState = 0;
        }
    }
    return result;
}
