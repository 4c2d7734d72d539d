#include "attendance/attendance_cards.h"
#include "widgets/style_look.h"
#include "bounded_picture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

kxAttendanceCompareWidget::kxAttendanceCompareWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("m_pComparePic"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(2, 2, 2, 2);
    m_grid->setSpacing(4);
    setMinimumHeight(265);
}

QCheckBox *kxAttendanceCompareWidget::cardBox(int i) const
{
    return i >= 0 && i < m_cards.size() ? m_cards.at(i).box : nullptr;
}

QFrame *kxAttendanceCompareWidget::card(int i) const
{
    return i >= 0 && i < m_cards.size() ? m_cards.at(i).frame : nullptr;
}

namespace {

void setLook(QWidget *tile, const char *name, bool on)
{
    stylelook::set(tile, name, on);
}

}  // namespace

bool kxAttendanceCompareWidget::eventFilter(QObject *watched, QEvent *event)
{
    auto *tile = qobject_cast<QFrame *>(watched);
    if (!tile || tile->objectName() != QLatin1String("attendanceCard"))
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                // The whole tile ticks the person, not only its box.
                for (const Card &c : qAsConst(m_cards))
                    if (c.frame == tile)
                        c.box->toggle();
                setLook(tile, "pressed", true);
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                setLook(tile, "pressed", false);
            break;
        case QEvent::Enter:
            setLook(tile, "hover", true);
            break;
        case QEvent::Leave:
            setLook(tile, "hover", false);
            break;
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}

void kxAttendanceCompareWidget::removeAll()
{
    for (Card &c : m_cards)
        delete c.frame;
    m_cards.clear();
}

void kxAttendanceCompareWidget::setFaces(const QList<QJsonObject> &records)
{
    removeAll();
    for (const QJsonObject &record : records) {
        Card card;
        card.record = record;
        card.frame = new QFrame(this);
        card.frame->setObjectName(QStringLiteral("attendanceCard"));
        card.frame->setFrameShape(QFrame::StyledPanel);
        card.frame->setProperty("hover", false);
        card.frame->setProperty("pressed", false);
        card.frame->installEventFilter(this);
        auto *column = new QVBoxLayout(card.frame);
        column->setContentsMargins(2, 2, 2, 2);
        column->setSpacing(1);
        auto *picture = new QLabel(card.frame);
        picture->setFixedSize(72, 90);
        picture->setScaledContents(true);
        picture->setPixmap(QPixmap::fromImage(
            kxmedia::decodeBase64Picture(record.value(QStringLiteral("Image1")).toString(),
                                         kxmedia::PictureLimits::fitting(picture->size()))));
        auto *name = new QLabel(record.value(QStringLiteral("Name")).toString(), card.frame);
        name->setAlignment(Qt::AlignCenter);
        card.box = new QCheckBox(QString::number(m_cards.size() + 1), card.frame);
        // The initial ticks are set before the box is wired, so they report nothing by themselves.
        card.box->setChecked(record.value(QStringLiteral("bSelOnUi")).toBool());
        connect(card.box, &QCheckBox::toggled, this, &kxAttendanceCompareWidget::reportState);
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addWidget(card.box);
        column->addWidget(name);
        m_cards << card;
    }
    relayout();
    reportState();
    emit addPicFinish();
}

void kxAttendanceCompareWidget::relayout()
{
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i).frame, i / 2, i % 2);
}

QList<QJsonObject> kxAttendanceCompareWidget::collectFaces(bool onlyChecked) const
{
    QList<QJsonObject> list;
    for (const Card &c : m_cards)
        if (!onlyChecked || c.box->isChecked())
            list << c.record;
    return list;
}

void kxAttendanceCompareWidget::setAllChecked(bool checked)
{
    for (Card &c : m_cards) {
        QSignalBlocker block(c.box);
        c.box->setChecked(checked);
    }
    reportState();
}

QList<QJsonObject> kxAttendanceCompareWidget::takeChecked()
{
    QList<QJsonObject> taken;
    for (int i = int(m_cards.size()) - 1; i >= 0; --i) {
        if (m_cards.at(i).box->isChecked()) {
            taken.prepend(m_cards.at(i).record);
            delete m_cards.at(i).frame;
            m_cards.removeAt(i);
        }
    }
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i).box->setText(QString::number(i + 1));
    relayout();
    reportState();
    return taken;
}

void kxAttendanceCompareWidget::reportState()
{
    int ticked = 0;
    for (const Card &c : m_cards)
        ticked += c.box->isChecked() ? 1 : 0;
    emit picSelReq(ticked == 0 ? 0 : (ticked == m_cards.size() ? 2 : 1));
}
