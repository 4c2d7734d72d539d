#include "liveview/panes/preview_pic_stream.h"
#include "bounded_picture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

PreviewPicStream::PreviewPicStream(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PreviewPicStream"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    m_name = new QLabel(this);
    m_time = new QLabel(QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")), this);
    for (QLabel *label : {m_name, m_time}) {
        label->setStyleSheet(QStringLiteral("color: red"));
        label->adjustSize();
        label->move(0, 0);
        // The widget finds the label under the mouse itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_nameRect = m_name->geometry();
    m_timeRect = m_time->geometry();
}

void PreviewPicStream::setOsdLabelsVisible(bool visible)
{
    m_name->setVisible(visible);
    m_time->setVisible(visible);
}

void PreviewPicStream::setTimeFormat(int dateOrder, int clock)
{
    m_dateOrder = dateOrder;
    m_clock = clock;
}

QPoint PreviewPicStream::clampLabelPosition(QPoint point, int w, int h) const
{
    if (point.x() < 0)
        point.setX(0);
    if (point.y() < 0)
        point.setY(0);
    if (point.x() > width() - w)
        point.setX(width() - w);
    if (point.y() > height() - h)
        point.setY(height() - h);
    return point;
}

void PreviewPicStream::placeOsdLabels(const QString &name, const QPoint &namePos, const QPoint &timePos)
{
    m_name->setText(name);
    m_name->adjustSize();
    m_namePos = clampLabelPosition(namePos, m_name->width(), m_name->height());
    m_name->move(m_namePos);
    m_timePos = clampLabelPosition(timePos, m_time->width(), m_time->height());
    m_time->move(m_timePos);
    m_nameRect = QRect(m_namePos, m_name->size());
    m_timeRect = QRect(m_timePos, m_time->size());
}

void PreviewPicStream::setChannelName(const QString &name)
{
    m_name->setText(name);
    m_name->adjustSize();
    m_namePos = clampLabelPosition(m_name->pos(), m_name->width(), m_name->height());
    m_name->move(m_namePos);
    m_nameRect = QRect(m_namePos, m_name->size());
}

void PreviewPicStream::setLiveTime(const QDateTime &time)
{
    QString format;
    switch (m_dateOrder) {
        case 0:
            format = QStringLiteral("MM-dd-yyyy HH:mm:ss");
            break;
        case 1:
            format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
            break;
        case 2:
            format = QStringLiteral("dd-MM-yyyy HH:mm:ss");
            break;
        default:
            break;
    }
    if (m_clock == 1)
        format += QStringLiteral(" AP");
    m_time->setText(time.toString(format));
}

void PreviewPicStream::setOsdTime(const QDateTime &time)
{
    static const char *const kFormats[4][2] = {
        {"MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy hh:mm:ss ap"},
        {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd hh:mm:ss ap"},
        {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy hh:mm:ss ap"},
        {"yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd hh:mm:ss ap"},
    };
    if (m_dateOrder < 0 || m_dateOrder > 3 || m_clock < 0 || m_clock > 1)
        return;
    m_time->setText(time.toString(QLatin1String(kFormats[m_dateOrder][m_clock])));
}

bool PreviewPicStream::showLiveJpeg(const char *data, int length)
{
    if (!data || length <= 0)
        return false;
    const QImage decoded = kxmedia::decodePicture(data, length);
    if (decoded.isNull())
        return false;
    m_picture = decoded;
    update();
    return true;
}

void PreviewPicStream::setLiveImage(const QImage &image)
{
    m_picture = image;
    update();
}

void PreviewPicStream::moveDragged(const QPoint &mouse)
{
    QLabel *label = m_dragged == 0 ? m_name : m_time;
    const QPoint candidate = label->pos() + (mouse - m_lastMouse);
    if (candidate.x() < 0 || candidate.x() > width() - label->width() || candidate.y() < 0 ||
        candidate.y() > height() - label->height())
        return;
    label->move(candidate);
    if (m_dragged == 0) {
        m_namePos = candidate;
        m_nameRect = QRect(candidate, label->size());
    } else {
        m_timePos = candidate;
        m_timeRect = QRect(candidate, label->size());
    }
    m_lastMouse = mouse;
}

bool PreviewPicStream::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->pos();
        m_dragging = false;
        m_dragged = -1;
        m_lastMouse = at;
        if (m_nameRect.contains(at)) {
            m_dragged = 0;
            m_dragging = true;
        } else if (m_timeRect.contains(at)) {
            m_dragged = 1;
            m_dragging = true;
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove && m_dragging) {
        moveDragged(static_cast<QMouseEvent *>(event)->pos());
        return true;
    }
    return QWidget::event(event);
}

void PreviewPicStream::paintEvent(QPaintEvent *event)
{
    if (!m_picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(rect(), m_picture);
    }
    QWidget::paintEvent(event);
}
