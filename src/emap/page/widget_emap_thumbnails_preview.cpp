#include "emap/page/widget_emap_thumbnails_preview.h"

#include "app/resource_path.h"
#include "emap/kx_emap.h"
#include "emap/kx_emap_table.h"
#include "emap/page/emap_picture.h"
#include "emap/page/widget_emap_object.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>

widget_emap_thumbnails_preview::widget_emap_thumbnails_preview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("widget_emap_thumbnails_preview"));
    setFixedSize(230, 180);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("emapHideShowBtn"));
    m_toggle->setFixedSize(15, 45);
    m_toggle->setIconSize(QSize(15, 44));
    m_toggle->setCheckable(true);
    m_toggle->setChecked(true);
    m_toggle->setIcon(QIcon(pngResourcePath(QStringLiteral("emap/collapse"))));
    layout->addWidget(m_toggle);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("m_Fullwidget"));
    m_area->setFixedSize(kAreaWidth, kAreaHeight);
    layout->addWidget(m_area);
    connect(m_toggle, &QToolButton::clicked, this, &widget_emap_thumbnails_preview::showPanel);
    m_area->installEventFilter(this);
}

void widget_emap_thumbnails_preview::setMap(KXEmap *map)
{
    m_map = map;
    m_selected = nullptr;
    m_view = QRectF(rect());
    m_picture = map ? QPixmap::fromImage(emappicture::load(map->Path)) : QPixmap();
}

void widget_emap_thumbnails_preview::setViewport(double w, double h, double dx, double dy)
{
    const double fw = m_area->width();
    const double fh = m_area->height();
    const double right = fw - 1;
    const double bottom = fh - 1;
    double x = m_view.x(), y = m_view.y(), vw = m_view.width(), vh = m_view.height();
    if (w > -1e-11 && w < 1e-11 && h > -1e-11 && h < 1e-11) {
        m_view = QRectF(0, 0, fw, fh);
    } else if (w > 1e-11 && h > 1e-11) {
        if (w != vw) {
            if (x + w > right) {
                x = right - w;
                if (x < 1e-11) {
                    x = 0;
                    w = fw;
                }
            }
            vw = w;
        }
        if (h != vh) {
            if (y + h > bottom) {
                y = bottom - h;
                if (y < 1e-9) {
                    y = 0;
                    h = fh;
                }
            }
            vh = h;
        }
        if (dx > 1e-9) {
            x = x + vw + dx > right ? (right - vw < 1e-7 ? 0.0 : right - vw) : x + dx;
        } else if (dx < -1e-9) {
            x = x + dx < 1e-8 ? 0 : x + dx;
        }
        if (dy > 1e-8) {
            y = y + vh + dy > bottom ? (bottom - vh < 1e-7 ? 0.0 : bottom - vh) : y + dy;
        } else if (dy < -1e-9) {
            y = y + dy < 0 ? 0 : y + dy;
        }
        m_view = QRectF(x, y, vw, vh);
    }
    emit updateEditEmapRequest();
    m_area->update();
}

void widget_emap_thumbnails_preview::refreshView()
{
    emit updateEditEmapRequest();
    m_area->update();
}

bool widget_emap_thumbnails_preview::storeObjectPosition(double ox, double oy, Widget_emap_Object *object)
{
    if (!object || !object->record())
        return false;
    if ((ox > -1e-14 && ox < 1e-14 && oy > -1e-14 && oy < 1e-14) || ox < -1e-14 || oy < -1e-14)
        return false;
    object->record()->CoordinateX = m_view.x() + ox;
    object->record()->CoordinateY = m_view.y() + oy;
    return KXEmapObjectTable().updateObject(object->record());
}

void widget_emap_thumbnails_preview::showPanel(bool)
{
    if (m_area->isVisible()) {
        m_area->hide();
        m_toggle->setIcon(QIcon(pngResourcePath(QStringLiteral("emap/expand"))));
    } else {
        m_area->show();
        m_area->update();
        m_toggle->setIcon(QIcon(pngResourcePath(QStringLiteral("emap/collapse"))));
    }
}

void widget_emap_thumbnails_preview::paintArea()
{
    QPainter painter(m_area);
    painter.drawPixmap(m_area->rect(), m_picture);
    QPen pen(Qt::black, 5);
    painter.setPen(pen);
    QColor fill(137, 52, 242);
    fill.setAlpha(76);
    painter.setBrush(fill);
    painter.drawRect(m_view);
    painter.setBrush(Qt::NoBrush);
    const QRect r = m_area->rect();
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
}

bool widget_emap_thumbnails_preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_area)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Paint:
            paintArea();
            return true;
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_view.contains(mouse->pos())) {
                m_drag = mouse->pos();
                event->accept();
            }
            if (m_view == QRectF(rect())) {
                m_drag = QPoint(0, 0);
                event->ignore();
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() != Qt::NoButton && m_view.contains(mouse->pos())) {
                const double fw = m_area->width(), fh = m_area->height();
                double dx = mouse->pos().x() - m_drag.x();
                double dy = mouse->pos().y() - m_drag.y();
                if ((dx > 0 && m_view.x() + dx + m_view.width() > fw) || (dx < 0 && m_view.x() + dx < 0))
                    dx = 0;
                if ((dy > 0 && m_view.y() + dy + m_view.height() > fh) || (dy < 0 && m_view.y() + dy < 0))
                    dy = 0;
                m_view.translate(dx, dy);
                m_area->update();
                emit updateEditEmapRequest();
                m_drag = mouse->pos();
                event->accept();
            }
            if (m_view == QRectF(rect())) {
                m_drag = QPoint(0, 0);
                event->ignore();
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}
