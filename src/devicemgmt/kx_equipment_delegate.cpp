#include "kx_equipment_delegate.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "devicemgmt/device_editions.h"
#include "devicemgmt/kx_equipment_model.h"
#include "devicemgmt/widget_device_add.h"
#include "widgets/ss_tool_button.h"
#include "device/vendor_switch.h"
#include "widgets/plain_text.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

constexpr int kButtonSize = 25;
constexpr int kButtonSpacing = 5;

SSPushButton *spriteButton(const QString &name)
{
    auto *button = new SSPushButton;
    button->setSpriteStyle(pngResourcePath(name), 3, 20, 6, 0);
    return button;
}

}  // namespace

KXEquipmentDelegate::KXEquipmentDelegate(const Model_AppConfig &config, QObject *parent)
    : QStyledItemDelegate(parent),
      m_p2pButton(spriteButton(QStringLiteral("Equipmentmanagement/P2P"))),
      m_editButton(spriteButton(QStringLiteral("Equipmentmanagement/Edit"))),
      m_settingButton(spriteButton(QStringLiteral("Equipmentmanagement/Setting"))),
      m_deleteButton(spriteButton(QStringLiteral("Equipmentmanagement/delete"))),
      m_statusButton(new QPushButton),
      m_upgradeButton(spriteButton(QStringLiteral("Equipmentmanagement/Upgrade"))),
      m_offlineIcon(pngResourcePath(QStringLiteral("Equipmentmanagement/Offline"))),
      m_onlineIcon(pngResourcePath(QStringLiteral("Equipmentmanagement/Online")))
{
    m_p2pButton->setObjectName(QStringLiteral("TableP2Pbtn"));
    m_statusButton->setStyleSheet(QStringLiteral("background: transparent;"));
    hideModifyButton = !editionAllowsDeviceModify(config);
}

KXEquipmentDelegate::~KXEquipmentDelegate()
{
    delete m_p2pButton;
    delete m_editButton;
    delete m_settingButton;
    delete m_deleteButton;
    delete m_statusButton;
    delete m_upgradeButton;
}

QRect KXEquipmentDelegate::buttonRect(const QRect &cell, int i, int n)
{
    const int left = cell.left() + (cell.width() - (n - 1) * kButtonSpacing - n * kButtonSize) / 2;
    return QRect(left + i * (kButtonSize + kButtonSpacing), cell.top() + (cell.height() - kButtonSize) / 2,
                 kButtonSize, kButtonSize);
}

QRect KXEquipmentDelegate::centredRect(const QRect &cell)
{
    return buttonRect(cell, 0, 1);
}

int KXEquipmentDelegate::buttonCount(const QModelIndex &index)
{
    return index.data(KXEquipmentModel::UpgradeRole).toInt() != 0 ? 4 : 3;
}

bool KXEquipmentDelegate::isButtonActive(const QModelIndex &index, int i) const
{
    if (i == 0)
        return !hideModifyButton;
    if (i == 2)
        return true;
    const DeviceKind kind = DeviceKind(index.data(KXEquipmentModel::FactoryRole).toInt());
    return index.data(KXEquipmentModel::OnlineRole).toBool() && vendorCapabilities(kind).parameterPages;
}

QString KXEquipmentDelegate::statusText(const QModelIndex &index)
{
    const QJsonObject status = index.data(KXEquipmentModel::StatusRole).toJsonObject();
    const int code = status.value("m_nConnStatus").toInt();
    if (code == 2)
        return textById(Text::LoggedOut);
    // Logged in, but its live video asks for the password in clear.
    if (code == 1 && status.value("streamPasswordRefused").toBool())
        return textById(Text::TheDeviceAsksForThePassword);
    return deviceLoginStatusText(code, QString::number(status.value("loginlimitcount").toString().toInt()),
                                 QString::number(status.value("times").toString().toInt()));
}

void KXEquipmentDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == KXEquipmentModel::CheckColumn) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

void KXEquipmentDelegate::drawButton(QPainter *painter, const QRect &rect, bool active, QWidget *look) const
{
    QStyleOptionButton button;
    button.rect = rect;
    if (!active) {
        button.state = QStyle::State_Off;
    } else {
        button.state = QStyle::State_Enabled;
        if (rect.contains(m_mousePos) && m_pressState == 0)
            button.state |= QStyle::State_MouseOver;
        else if (rect.contains(m_mousePos) && m_pressState == 1)
            button.state |= QStyle::State_Sunken;
    }
    // The look's own style: its sprite sheet applies with or without an application style sheet.
    look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
}

void KXEquipmentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
    switch (index.column()) {
        case KXEquipmentModel::ButtonsColumn: {
            const int n = buttonCount(index);
            QWidget *looks[] = {m_editButton, m_settingButton, m_deleteButton, m_upgradeButton};
            if (n == 4) {
                const int state = index.data(KXEquipmentModel::UpgradeRole).toInt();
                m_upgradeButton->setSpriteStyle(
                    pngResourcePath(state == 1 ? QStringLiteral("Equipmentmanagement/Upgrade_on")
                                               : QStringLiteral("Equipmentmanagement/Upgrade")),
                    3, 20, 6, 0);
            }
            for (int i = 0; i < n; ++i) {
                if (i == 0 && hideModifyButton)
                    continue;
                drawButton(painter, buttonRect(option.rect, i, n), isButtonActive(index, i), looks[i]);
            }
            break;
        }
        case KXEquipmentModel::StatusColumn: {
            QStyleOptionButton button;
            button.rect = centredRect(option.rect);
            button.iconSize = QSize(kButtonSize, kButtonSize);
            const bool online = index.data(KXEquipmentModel::OnlineRole).toBool();
            button.icon = online ? m_onlineIcon : m_offlineIcon;
            button.state = online ? QStyle::State_Enabled : QStyle::State_Off;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_statusButton);
            break;
        }
        case KXEquipmentModel::P2pColumn:
            if (index.data(KXEquipmentModel::HasP2pIdRole).toBool())
                drawButton(painter, centredRect(option.rect), true, m_p2pButton);
            break;
        default:
            break;
    }
}

// Press, release and move over one button: sets the hover and pressed looks; released is set for a
// left-button release inside it after a press inside it. Answers whether the event was over it.
bool KXEquipmentDelegate::buttonEvent(QEvent *event, const QRect &rect, bool &released)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (!rect.contains(mouse->pos()))
        return false;
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressState = 1;
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        released = true;
    } else if (event->type() == QEvent::MouseMove) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_pressState = 0;
    }
    return true;
}

void KXEquipmentDelegate::emitButton(int i, int row)
{
    switch (i) {
        case 0:
            emit ModifyInfo(row);
            break;
        case 1:
            emit RemoteInfo(row);
            break;
        case 2:
            emit deleteInfo(row);
            break;
        default:
            emit upgradeDev(row);
            break;
    }
}

bool KXEquipmentDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!index.isValid() || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const bool mouse = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove;
    if (!mouse)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const int row = index.row();
    switch (index.column()) {
        case KXEquipmentModel::CheckColumn: {
            if (event->type() != QEvent::MouseButtonPress || me->button() != Qt::LeftButton)
                return false;
            QStyleOptionViewItem prepared(option);
            initStyleOption(&prepared, index);
            const QRect box = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                                    &prepared, prepared.widget);
            if (!box.contains(me->pos()))
                return false;
            model->setData(index, index.data(Qt::CheckStateRole).toInt() == 2 ? 0 : 2, Qt::CheckStateRole);
            return true;
        }
        case KXEquipmentModel::StatusColumn:
            if (event->type() != QEvent::MouseMove || !centredRect(option.rect).contains(me->pos()))
                return false;
            QApplication::setOverrideCursor(Qt::PointingHandCursor);
            QToolTip::showText(me->globalPos(), plaintext::toolTip(statusText(index)), nullptr, QRect(),
                               5000);
            return true;
        case KXEquipmentModel::P2pColumn: {
            if (!index.data(KXEquipmentModel::HasP2pIdRole).toBool())
                return false;
            m_mousePos = me->pos();
            m_pressState = -1;
            bool released = false;
            buttonEvent(event, centredRect(option.rect), released);
            if (released)
                emit getP2PID(row);
            return event->type() != QEvent::MouseButtonPress || !centredRect(option.rect).contains(me->pos());
        }
        case KXEquipmentModel::ButtonsColumn: {
            m_mousePos = me->pos();
            m_pressState = -1;
            const int n = buttonCount(index);
            for (int i = 0; i < n; ++i) {
                if (!isButtonActive(index, i))
                    continue;
                bool released = false;
                if (buttonEvent(event, buttonRect(option.rect, i, n), released) && released)
                    emitButton(i, row);
            }
            return event->type() != QEvent::MouseButtonPress;
        }
        default:
            return false;
    }
}
