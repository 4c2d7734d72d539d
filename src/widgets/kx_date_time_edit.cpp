/*
 * Edits a date and time in a field whose right end opens a popup. A press there loads the field's
 * time and date into the popup and shows it. The half-hour list in the popup writes only into the
 * time field; the OK button joins the selected day with that time and emits the result, which the
 * editor stores and reports through dateChangeEvent. The popup also records when it was last
 * hidden, and the editor checks that moment before opening it again.
 */
#include "kx_date_time_edit.h"

#include "app/language_text_table.h"
#include "widgets/kx_calendar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
constexpr int kPopupWidth = 323;
constexpr int kPopupHeight = 238;
constexpr int kFrameHeight = 200;
}  // namespace

KxDateTimeEditPopup::KxDateTimeEditPopup(QWidget *parent)
    : QFrame(parent), m_hiddenAt(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("KxDateTimeEditPopup"));
    setWindowFlags(Qt::Popup);
    setFixedSize(kPopupWidth, kPopupHeight);

    m_calendar = new KxCalendar(this);
    m_title = new QLabel(textById(Text::Time), this);
    m_title->setFixedHeight(28);
    m_title->setObjectName(QStringLiteral("title"));
    m_hours = new QListWidget(this);
    m_hours->setFocusPolicy(Qt::NoFocus);
    const QTime midnight(0, 0);
    // Row i lies i * 1800 seconds after midnight: row 15 is 27000 seconds, shown as 07:30, and the
    // last row, 47, is 23:30.
    for (int i = 0; i < 48; ++i)
        m_hours->addItem(midnight.addSecs(i * 1800).toString(QStringLiteral("hh:mm")));
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_frame = new QFrame(this);
    m_frame->setFixedHeight(kFrameHeight);
    m_frame->setObjectName(QStringLiteral("frame"));
    // The half-hour list needs only the width of "00:00"; the calendar takes the rest.
    m_frame->setMaximumWidth(96);
    m_ok = new QPushButton(textById(Text::OK), this);
    m_ok->setFixedHeight(25);
    m_ok->setObjectName(QStringLiteral("tablebtn"));

    auto *frameColumn = new QVBoxLayout(m_frame);
    frameColumn->setContentsMargins(3, 1, 3, 3);
    frameColumn->setSpacing(0);
    frameColumn->addWidget(m_title);
    frameColumn->addWidget(m_hours);
    frameColumn->addWidget(m_time);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout();
    top->addWidget(m_calendar);
    top->addWidget(m_frame);
    main->addLayout(top);
    auto *bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    main->addLayout(bottom);

    connect(m_hours, &QListWidget::currentItemChanged, this, &KxDateTimeEditPopup::currentItemChanged);
    connect(m_ok, &QPushButton::clicked, this, &KxDateTimeEditPopup::yesResponse);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        const QSize popup = scaledSize(QSize(kPopupWidth, kPopupHeight), s);
        if (popup != QSize(kPopupWidth, kPopupHeight)) {
            setFixedSize(popup);
            m_frame->setFixedHeight(scaledFrameHeight(kFrameHeight, s));
        }
    }
}

QSize KxDateTimeEditPopup::scaledSize(const QSize &size, const QSize &screen)
{
    // A height of 2160 passes, while 1440 leaves a remainder of 360 and keeps the size. On
    // 3840x2160 the 323x238 popup becomes 323 * 3840 / 2243 = 552 wide and 238 * 2160 / 1318 = 390
    // high, fractions dropped.
    const int H = screen.height();
    if (H <= 1080 || H % 1080 != 0)
        return size;
    return QSize(size.width() * screen.width() / (size.width() + 1920),
                 size.height() * H / (size.height() + 1080));
}

int KxDateTimeEditPopup::scaledFrameHeight(int frameHeight, const QSize &screen)
{
    const int H = screen.height();
    if (H <= 1080 || H % 1080 != 0)
        return frameHeight;
    return frameHeight * H / (frameHeight + 1080);
}

void KxDateTimeEditPopup::setDateOnly(bool dateOnly)
{
    // yesResponse reads this flag and then returns midnight, because the hidden time field still
    // holds a time.
    m_dateOnly = dateOnly;
    if (dateOnly) {
        m_time->hide();
        m_hours->hide();
        m_title->hide();
    }
}

void KxDateTimeEditPopup::currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (!current)
        return;
    // The rows carry no seconds, so those of the time field are kept: row 07:30 with 5 seconds in
    // the field gives "07:30:5", parsed as H:mm:s.
    const QString text = current->text() + QLatin1Char(':') + QString::number(m_time->time().second());
    const QTime t = QTime::fromString(text, QStringLiteral("H:mm:s"));
    if (t.isValid())
        m_time->setTime(t);
}

void KxDateTimeEditPopup::yesResponse()
{
    const QList<QDate> dates = m_calendar->selectedDates();
    // Without a selected day nothing is emitted, so the editor keeps its value.
    if (dates.isEmpty()) {
        hide();
        return;
    }
    const QString day = dates.first().toString(QStringLiteral("yyyy-M-d"));
    QDateTime chosen;
    if (m_dateOnly) {
        chosen = QDateTime(QDate::fromString(day, QStringLiteral("yyyy-M-d")), QTime(0, 0));
    } else {
        chosen = QDateTime::fromString(
            day + QLatin1Char(' ') + m_time->time().toString(QStringLiteral("HH:mm:ss")),
            QStringLiteral("yyyy-M-d HH:mm:ss"));
    }
    emit currentDateTimeChanged(chosen);
    hide();
}

void KxDateTimeEditPopup::hideEvent(QHideEvent *event)
{
    m_hiddenAt = QDateTime::currentDateTime();
    QFrame::hideEvent(event);
}

KxDateTimeEdit::KxDateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent), m_popup(new KxDateTimeEditPopup(nullptr))
{
    connect(m_popup, &KxDateTimeEditPopup::currentDateTimeChanged, this,
            &KxDateTimeEdit::currentDateTimeChanged);
}

KxDateTimeEdit::~KxDateTimeEdit()
{
    // The popup was created without a parent, so no Qt parent deletes it.
    delete m_popup;
}

void KxDateTimeEdit::setDateOnly(bool dateOnly)
{
    m_dateOnly = dateOnly;
    if (dateOnly)
        m_popup->setDateOnly(true);
}

void KxDateTimeEdit::currentDateTimeChanged(QDateTime datetime)
{
    // Stored before the signal, so a listener that reads the field finds the new value.
    setDateTime(datetime);
    emit dateChangeEvent(datetime);
}

QPoint KxDateTimeEdit::popupPosition(const QPoint &globalTopLeft, const QSize &editorSize,
                                     const QSize &screen)
{
    // The popup opens towards the middle of the screen. For a 200x30 editor on 1920x1080, (100,
    // 100) gives (300, 100), to its right with the tops level; (1500, 800) gives (1177, 592), to
    // its left with both bottoms at 830.
    int x = globalTopLeft.x();
    int y = globalTopLeft.y();
    if (y > screen.height() / 2)
        y += editorSize.height() - kPopupHeight;
    if (x > screen.width() / 2)
        x -= kPopupWidth;
    else
        x += editorSize.width();
    return QPoint(x, y);
}

void KxDateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    // Outside the rightmost strip the base class handles the press, which keeps section editing
    // working.
    if (event->pos().x() <= width() - 18) {
        QDateTimeEdit::mousePressEvent(event);
        return;
    }
    // A press outside a Qt::Popup window closes it, and the same press may then arrive here.
    // Ignoring presses up to 300 ms after the hide lets the opening strip also close the popup
    // instead of reopening it at once.
    if (m_popup->hiddenAt().msecsTo(QDateTime::currentDateTime()) <= 300)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    const QPoint at = popupPosition(mapToGlobal(QPoint(0, 0)), size(), screenSize);
    m_popup->setGeometry(at.x(), at.y(), kPopupWidth, kPopupHeight);
    m_popup->timeField()->setTime(time());
    m_popup->calendar()->setSelectedDate(date());
    m_popup->show();
}
