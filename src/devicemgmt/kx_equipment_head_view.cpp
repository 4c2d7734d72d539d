#include "kx_equipment_head_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>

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

// The box goes over the painted sections (a style sheet's section background would cover it), drawn by
// hand in a middle grey with a green mark, so that it shows on light and dark skins alike.
void KXEquipmentHeadView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (m_checkColumn >= count() || isSectionHidden(m_checkColumn))
        return;
    QPainter painter(viewport());
    const QRect box = checkBoxRect().adjusted(0, 0, -1, -1);
    const QColor ink(0x3f, 0xb5, 0x5e);
    painter.setPen(QColor(0x8a, 0x90, 0x96));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (m_checkState == 2) {
        painter.setPen(QPen(ink, 2));
        painter.drawPolyline(QPolygon() << QPoint(box.left() + 3, box.center().y())
                                        << QPoint(box.center().x(), box.bottom() - 3)
                                        << QPoint(box.right() - 2, box.top() + 3));
    } else if (m_checkState == 1) {
        painter.fillRect(box.adjusted(3, 3, -2, -2), ink);
    }
}

void KXEquipmentHeadView::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) != m_checkColumn) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // Only a click on the box toggles, and the rows then take all or none: a click beside it must not
    // hand the "some" state to every row.
    if (!checkBoxRect().contains(event->pos())) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    m_checkState = m_checkState == 2 ? 0 : 2;
    updateSection(m_checkColumn);
    emit checkStateChange(m_checkState);
}
