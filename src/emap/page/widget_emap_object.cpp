#include "emap/page/widget_emap_object.h"

#include "alarms/alarm_tablemodel.h"
#include "app/resource_path.h"
#include "emap/kx_emap.h"
#include "emap/page/kx_edit_emap_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kBlinkMs = 500;

// Alarm types shown by the shared intelligent-alarm label.
bool isIntelligent(int type)
{
    return type == 5 || type == 6 || type == 7 || type == 10 || type == 11 || type == 12;
}

}  // namespace

KXLabelForAlarm::KXLabelForAlarm(QWidget *parent) : QLabel(parent)
{
    m_timer.setInterval(kBlinkMs);
    connect(&m_timer, &QTimer::timeout, this, &KXLabelForAlarm::blink);
}

void KXLabelForAlarm::setBlinking(bool on)
{
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

QString KXLabelForAlarm::alarmIconPath(int type)
{
    switch (type) {
        case 0:
            return pngResourcePath(QStringLiteral("emap/emap-alarm-motion"));
        case 1:
            return pngResourcePath(QStringLiteral("emap/emap-alarm-io"));
        case 5:
            return pngResourcePath(QStringLiteral("model/PID"));
        case 6:
            return pngResourcePath(QStringLiteral("model/LCD"));
        case 7:
            return pngResourcePath(QStringLiteral("model/SOD"));
        case 8:
            return pngResourcePath(QStringLiteral("emap/emap-alarm-PIR"));
        case 9:
            return pngResourcePath(QStringLiteral("emap/emap-alarm-covered"));
        case 10:
            return pngResourcePath(QStringLiteral("model/PD"));
        case 11:
            return pngResourcePath(QStringLiteral("model/FD"));
        case 12:
            return pngResourcePath(QStringLiteral("model/CC"));
        default:
            return QString();
    }
}

void KXLabelForAlarm::blink()
{
    if (pixmap(Qt::ReturnByValue).isNull())
        setPixmap(QPixmap(alarmIconPath()));
    else
        setPixmap(QPixmap());
}

Widget_emap_Object::Widget_emap_Object(KXEmapObject *record, KXEditEmapWidget *canvas)
    : QWidget(canvas), m_record(record), m_canvas(canvas)
{
    setObjectName(QStringLiteral("Widget_emap_Object"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_iconArea = new QWidget(this);
    m_iconArea->setObjectName(QStringLiteral("m_Emapobject"));
    m_iconArea->setGeometry(0, 0, 60, 76);
    m_iconArea->setFixedSize(60, 76);
    auto makeLabel = [this](const char *name, const QRect &place, int type) {
        auto *label = new KXLabelForAlarm(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(place);
        label->alarmType = type;
        label->hide();
        return label;
    };
    m_motion = makeLabel("m_motion", QRect(60, 0, 24, 24), 0);
    m_inputIO = makeLabel("m_inputIO", QRect(60, 24, 24, 24), 1);
    m_covered = makeLabel("m_covered", QRect(60, 48, 24, 24), 9);
    m_PIR = makeLabel("m_PIR", QRect(84, 0, 24, 24), 8);
    m_intelligent = makeLabel("m_intelligent", QRect(84, 24, 40, 32), -1);
    m_intelligent->setMinimumSize(32, 32);
    m_intelligent->setMaximumSize(40, 36);
    for (KXLabelForAlarm *label : labels())
        label->setScaledContents(true);

    if (m_record && !m_record->ColorName.isEmpty()) {
        m_backgroundColor = QColor(m_record->Reserve4);
        m_textColor = QColor(m_record->ColorName);
    } else {
        m_backgroundColor = QColor(QStringLiteral("White"));
        m_textColor = QColor(QStringLiteral("Black"));
    }
    m_name = m_record ? m_record->Name : QString();
    m_iconArea->installEventFilter(this);
    refreshToolTip();
    fitHeight();
}

// The name goes under the icon and the alarm icons, as wide as the object, on two lines at most:
// the channels of one recorder differ only late in their names.
void Widget_emap_Object::fitHeight()
{
    setFixedSize(kWidth, kNameTop + 2 * fontMetrics().height() + 4);
}

QRect Widget_emap_Object::nameRect() const
{
    const QStringList lines = shownLines();
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    if (lines.isEmpty())
        return QRect();
    const int w = qMin(kWidth, widest + 6);
    return QRect((kWidth - w) / 2, kNameTop, w, lines.size() * metrics.height() + 4);
}

QStringList Widget_emap_Object::nameLines(const QString &name, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    const int room = width - 6;
    QString rest = name.trimmed();
    while (!rest.isEmpty() && lines.size() < 2) {
        if (lines.size() == 1 || metrics.horizontalAdvance(rest) <= room) {
            lines << metrics.elidedText(rest, Qt::ElideRight, room);
            break;
        }
        // The longest start that fits, broken after a space or an underscore where there is one.
        int fit = 1;
        while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= room)
            ++fit;
        int cut = fit;
        for (int i = fit; i > fit / 2; --i) {
            const QChar c = rest.at(i - 1);
            if (c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-')) {
                cut = i;
                break;
            }
        }
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

QStringList Widget_emap_Object::shownLines() const
{
    return nameLines(m_name, fontMetrics(), kWidth);
}

void Widget_emap_Object::paintEvent(QPaintEvent *)
{
    const QStringList lines = shownLines();
    if (lines.isEmpty())
        return;
    QPainter painter(this);
    const QRect strip = nameRect();
    painter.fillRect(strip, m_backgroundColor);
    painter.setPen(m_textColor);
    const int h = fontMetrics().height();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(0, kNameTop + 2 + i * h, kWidth, h), Qt::AlignHCenter | Qt::AlignVCenter,
                         lines.at(i));
}

void Widget_emap_Object::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

Widget_emap_Object::~Widget_emap_Object() = default;

QList<KXLabelForAlarm *> Widget_emap_Object::labels() const
{
    return {m_motion, m_inputIO, m_covered, m_PIR, m_intelligent};
}

void Widget_emap_Object::setSelected(bool selected)
{
    m_selected = selected;
    m_iconArea->update();
}

void Widget_emap_Object::setName(const QString &name)
{
    m_name = name;
    update();
}

void Widget_emap_Object::setTextColor(const QColor &colour)
{
    m_textColor = colour;
    m_iconArea->update();
    update();
}

void Widget_emap_Object::setBackgroundColor(const QColor &colour)
{
    m_backgroundColor = colour;
    update();
}

void Widget_emap_Object::setPicType(int type)
{
    if (m_record)
        m_record->picType = quint8(type);
    m_iconArea->update();
}

void Widget_emap_Object::refreshToolTip()
{
    m_iconArea->setToolTip(m_record ? m_record->Name : QString());
}

KXLabelForAlarm *Widget_emap_Object::alarmLabel(int type) const
{
    switch (type) {
        case 0:
            return m_motion;
        case 1:
            return m_inputIO;
        case 8:
            return m_PIR;
        case 9:
            return m_covered;
        default:
            return isIntelligent(type) ? m_intelligent : nullptr;
    }
}

void Widget_emap_Object::showAlarm(const alarm_modelitem *alarm)
{
    if (!alarm)
        return;
    const int type = alarm->alarmType;
    KXLabelForAlarm *label = alarmLabel(type);
    if (!label)
        return;
    if (isIntelligent(type))
        m_intelligent->alarmType = type;
    QPixmap picture;
    if (alarm->state != 0)
        picture = QPixmap(KXLabelForAlarm::alarmIconPath(type));
    label->setPixmap(picture);
    label->update();
    label->show();
    label->setBlinking(alarm->state != 0);
    update();
}

void Widget_emap_Object::hideAlarmLabels()
{
    for (KXLabelForAlarm *label : labels())
        label->hide();
    update();
}

void Widget_emap_Object::clearAlarms()
{
    for (KXLabelForAlarm *label : labels()) {
        label->setPixmap(QPixmap());
        label->update();
        label->hide();
        label->setBlinking(false);
    }
}

bool Widget_emap_Object::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_iconArea && event->type() == QEvent::Paint)
        paintIconArea();
    return QWidget::eventFilter(watched, event);
}

void Widget_emap_Object::paintIconArea()
{
    QPainter painter(m_iconArea);
    painter.setPen(m_textColor);
    const QRect area = m_iconArea->rect();
    if (m_selected) {
        for (const QPoint &corner :
             {QPoint(area.left() + 10, area.top()), QPoint(area.right() - 15, area.top()),
              QPoint(area.left() + 10, area.bottom() - 24), QPoint(area.right() - 15, area.bottom() - 24)})
            painter.drawRect(QRect(corner, QSize(5, 5)));
    }
    if (!m_record)
        return;
    QString icon;
    if (m_record->Type == KXEmapObject::ChannelSpot)
        icon = m_record->picType == 0 ? QStringLiteral("emap/emap-hotspot")
                                      : QStringLiteral("emap/emap-hotspot_ball");
    else if (m_record->Type == KXEmapObject::MapLink)
        icon = QStringLiteral("emap/emap-hot-region");
    if (!icon.isEmpty())
        painter.drawPixmap(QRect(8, 5, 44, 44), QPixmap(pngResourcePath(icon)));
}

void Widget_emap_Object::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_canvas && !m_canvas->isEditMode())
        clearAlarms();
    emit eMapObjectPress();
    event->accept();
}

void Widget_emap_Object::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    emit eMapObjectDBPress();
    event->accept();
}
