#include "kx_equipment_head_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

KXEquipmentHeadView::KXEquipmentHeadView(int checkColumn, Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_checkColumn(checkColumn), m_headerCheckBox(new QCheckBox)
{
    m_headerCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

KXEquipmentHeadView::~KXEquipmentHeadView()
{
    delete m_headerCheckBox;
}

QRect KXEquipmentHeadView::checkBoxRect() const
{
    int x = 3;
    for (int section = 0; section < m_checkColumn; ++section)
        x += sectionSize(section);
    return QRect(x - offset(), 9, 13, 13);
}

void KXEquipmentHeadView::onCheckStateChangeToTable(int state)
{
    m_checkState = state;
    updateSection(m_checkColumn);
}

void KXEquipmentHeadView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != m_checkColumn) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    QStyleOptionButton option;
    option.rect = QRect(rect.x() + 3, 9, 13, 13);
    option.state = QStyle::State_Enabled;
    option.state |= m_checkState == 2 ? QStyle::State_On
                                      : (m_checkState == 1 ? QStyle::State_NoChange : QStyle::State_Off);
    style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_headerCheckBox);
    painter->restore();
}

void KXEquipmentHeadView::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) != m_checkColumn) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (checkBoxRect().contains(event->pos())) {
        m_checkState = m_checkState == 2 ? 0 : 2;
        updateSection(m_checkColumn);
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(m_checkState);
}
