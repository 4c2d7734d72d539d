#include "remoteconfig/osd_picture_preview.h"
#include "bounded_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QLabel *osdLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 90); padding: 1px 3px;"));
    label->setCursor(Qt::SizeAllCursor);
    label->adjustSize();
    return label;
}

}  // namespace

OsdPicturePreview::OsdPicturePreview(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(375, 301);
    m_name = osdLabel(this);
    m_name->setObjectName(QStringLiteral("m_pLabOsdName"));
    m_time = osdLabel(this);
    m_time->setObjectName(QStringLiteral("m_pLabOsdTime"));
    m_name->installEventFilter(this);
    m_time->installEventFilter(this);
    setOsdTime(QDateTime::currentDateTime());
}

void OsdPicturePreview::setLiveImage(const QImage &image)
{
    m_image = image;
    update();
}

bool OsdPicturePreview::showLiveJpeg(const QByteArray &bytes)
{
    const QImage image = kxmedia::decodePicture(bytes);
    if (image.isNull())
        return false;
    setLiveImage(image);
    return true;
}

void OsdPicturePreview::keepInside(QLabel *label)
{
    const int x = qBound(0, label->x(), qMax(0, width() - label->width()));
    const int y = qBound(0, label->y(), qMax(0, height() - label->height()));
    label->move(x, y);
}

void OsdPicturePreview::centreLivePictureLabel(const QString &name, const QPoint &namePos,
                                               const QPoint &timePos)
{
    m_nameDragged = m_timeDragged = false;
    m_name->setText(name);
    m_name->adjustSize();
    m_name->move(namePos);
    keepInside(m_name);
    m_time->move(timePos);
    keepInside(m_time);
}

QString OsdPicturePreview::osdTimeFormat() const
{
    static const char *const dates[] = {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"};
    const QString date = QLatin1String(dates[qBound(0, m_dateMode, 3)]);
    return date + (m_timeMode == 1 ? QStringLiteral(" hh:mm:ss AP") : QStringLiteral(" HH:mm:ss"));
}

void OsdPicturePreview::setDateTimeFormat(int dateMode, int timeMode)
{
    m_dateMode = dateMode;
    m_timeMode = timeMode;
    setOsdTime(m_osdTime);
}

void OsdPicturePreview::setOsdTime(const QDateTime &time)
{
    m_osdTime = time;
    m_time->setText(time.toString(osdTimeFormat()));
    m_time->adjustSize();
    keepInside(m_time);
}

void OsdPicturePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
}

void OsdPicturePreview::resizeEvent(QResizeEvent *)
{
    keepInside(m_name);
    keepInside(m_time);
}

bool OsdPicturePreview::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label || (label != m_name && label != m_time))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = label;
                m_dragOffset = e->pos();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (m_dragging == label) {
                label->move(label->mapToParent(e->pos()) - m_dragOffset);
                keepInside(label);
                (label == m_name ? m_nameDragged : m_timeDragged) = true;
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_dragging == label) {
                m_dragging = nullptr;
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
