/*
 * Builds the bar from an icon, a text label and a close button, and turns mouse input into two
 * signals: closeRequest from the button, ViewAlarm from a left press elsewhere on the bar.
 */
#include "alarms/urgent/dialog_alarm_bar.h"

#include "app/resource_path.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

Dialog_AlarmBar::Dialog_AlarmBar(QWidget *parent)
    : QFrame(parent),
      m_layout(new QHBoxLayout(this)),
      m_textLabel(new QLabel(this)),
      m_closeButton(new QToolButton(this)),
      m_iconLabel(new QLabel(this))
{
    connect(m_closeButton, &QToolButton::clicked, this, &Dialog_AlarmBar::closeRequest);
    setFixedSize(kWidth, kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(m_iconLabel);
    m_layout->addStretch(1);
    m_layout->addWidget(m_closeButton);
    m_layout->setContentsMargins(0, 0, 10, 8);
    // The fixed width keeps the label centred whatever setText() puts in it, since only a resize
    // moves it.
    m_textLabel->setFixedWidth(200);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_closeButton->setObjectName(QStringLiteral("toolbutton"));
    m_closeButton->setIcon(QIcon(pngResourcePath(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
    m_iconLabel->setPixmap(QPixmap(pngResourcePath(QStringLiteral("common/CustomDialog/urgentAlarm"))));
    // The bar's own sheet below has no selector and so reaches its children too; this keeps the
    // icon free of the red fill.
    m_iconLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    // A red dark enough for the white caption to read (4.5:1 at least); the skin's lighter alarm red
    // left it at 4:1.
    setStyleSheet(QStringLiteral("background: #c62828;color: white;"));
}

void Dialog_AlarmBar::setText(const QString &text)
{
    m_textLabel->setText(text);
}

QString Dialog_AlarmBar::text() const
{
    return m_textLabel->text();
}

void Dialog_AlarmBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        qDebug() << "show Alarm info";
        emit ViewAlarm();
    }
    // Ignoring the event hands the press on to the parent widget, for the left button as well.
    event->ignore();
}

void Dialog_AlarmBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // With the bar at 252 and the label at 200, x is (252 - 200) / 2 = 26.
    m_textLabel->move((width() - m_textLabel->width()) / 2, (height() - m_textLabel->height()) / 2);
}
