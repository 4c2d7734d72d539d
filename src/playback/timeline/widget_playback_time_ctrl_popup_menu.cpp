/*
 * Lets the operator choose which record kinds one time-line row draws and reports the choice as a
 * filter code. popupFor stores the window index and loads the boxes from the row's present filter.
 * Each click then passes through stateChangedResponse, which keeps the all box in step with the
 * two kind boxes, and confirm reads the all box first to build RecTypeChanged. Code that sets the
 * boxes cuts their signals beforehand and restores them afterwards, so the response runs for the
 * operator's changes alone.
 */
#include "playback/timeline/widget_playback_time_ctrl_popup_menu.h"

#include "app/language_text_table.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

KxCheckBox::KxCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    // The two-argument stateChanged declared in this class hides the inherited one, so the base
    // signal has to be named through QCheckBox.
    connect(this, qOverload<int>(&QCheckBox::stateChanged), this, &KxCheckBox::stateChangedResponse);
}

void KxCheckBox::stateChangedResponse(int state)
{
    emit stateChanged(this, state);
}

KxToolButton::KxToolButton(QWidget *parent) : QToolButton(parent) {}

void KxToolButton::clickResponse()
{
    // No mouse event reaches this slot, so the cursor's present position stands in for the press
    // point.
    m_clickedAt = QCursor::pos();
    emit clicked(this);
}

void KxToolButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Stored before the signal goes out, because a directly connected slot may read clickedAt()
    // while it runs.
    m_clickedAt = event->globalPos();
    emit clicked(this);
}

Widget_Playback_TimeCtrl_Popup_Menu::Widget_Playback_TimeCtrl_Popup_Menu(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("Widget_Playback_TimeCtrl_Popup_Menu"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(165, 135);
    m_all = new KxCheckBox(textById(Text::All), this);
    m_all->setObjectName(QStringLiteral("m_pCheckAll"));
    m_boxA = new KxCheckBox(textById(Text::UrgentAlarms), this);
    m_boxA->setObjectName(QStringLiteral("m_pCheckAlarm"));
    m_boxB = new KxCheckBox(textById(Text::Continuous), this);
    m_boxB->setObjectName(QStringLiteral("m_pCheckContinuous"));
    // The confirm button reads as what it does; the text table's entry the form names says "Delete".
    m_confirm = new QPushButton(textById(Text::OK), this);
    m_confirm->setObjectName(QStringLiteral("m_pBtnConfirm"));
    // Wide enough for the words inside the skin's button padding.
    m_confirm->setFixedSize(64, 20);
    m_cancel = new QPushButton(textById(Text::Cancel_28), this);
    m_cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_cancel->setFixedSize(64, 20);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 20, 14, 20);
    layout->addWidget(m_all);
    layout->addWidget(m_boxA);
    layout->addWidget(m_boxB);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connectBoxes(true);
    connect(m_confirm, &QPushButton::clicked, this, &Widget_Playback_TimeCtrl_Popup_Menu::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_Playback_TimeCtrl_Popup_Menu::cancel);
}

// Calls must alternate between off and on: connecting twice in a row would deliver each change
// twice.
void Widget_Playback_TimeCtrl_Popup_Menu::connectBoxes(bool on)
{
    for (KxCheckBox *box : {m_all, m_boxA, m_boxB}) {
        if (on)
            connect(box, qOverload<KxCheckBox *, int>(&KxCheckBox::stateChanged), this,
                    &Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse);
        else
            disconnect(box, qOverload<KxCheckBox *, int>(&KxCheckBox::stateChanged), this,
                       &Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse);
    }
}

void Widget_Playback_TimeCtrl_Popup_Menu::popupFor(int windowIndex, int filter, const QPoint &bottomLeft)
{
    m_windowIndex = windowIndex;
    connectBoxes(false);
    m_all->setTristate(false);
    switch (filter) {
        case AllTypes:
            m_all->setCheckState(Qt::Checked);
            m_boxA->setChecked(true);
            m_boxB->setChecked(true);
            break;
        case AlarmOnly:
        case ContinuousOnly:
            m_all->setTristate(true);
            m_all->setCheckState(Qt::PartiallyChecked);
            m_boxA->setChecked(filter == AlarmOnly);
            m_boxB->setChecked(filter == ContinuousOnly);
            break;
        // NoTypes and any unknown code clear all three boxes.
        default:
            m_all->setCheckState(Qt::Unchecked);
            m_boxA->setChecked(false);
            m_boxB->setChecked(false);
            break;
    }
    connectBoxes(true);
    // The fixed size makes height() valid before the first show. With a bottom-left y of 500 and a
    // height of 135, the top lands at 365.
    setGeometry(bottomLeft.x(), bottomLeft.y() - height(), width(), height());
    show();
}

void Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse(KxCheckBox *sender, int state)
{
    // Without this, checking the all box would re-enter here after m_boxA was set but before
    // m_boxB, see one box checked, and turn the all box back to partial.
    connectBoxes(false);
    if (sender == m_all) {
        if (state == Qt::PartiallyChecked) {
            m_all->setTristate(true);
        } else {
            m_all->setTristate(false);
            // The state is 0 or 2 here, so the kind boxes never become partial. Clicking a partial
            // all box moves it to 2 and checks both.
            m_boxA->setCheckState(Qt::CheckState(state));
            m_boxB->setCheckState(Qt::CheckState(state));
        }
    } else if (sender == m_boxA || sender == m_boxB) {
        const bool a = m_boxA->isChecked();
        const bool b = m_boxB->isChecked();
        if (a && b) {
            m_all->setTristate(false);
            m_all->setCheckState(Qt::Checked);
        } else if (a || b) {
            // Unchecking the alarm box while both are checked gives a false and b true, so the all
            // box turns partial.
            m_all->setTristate(true);
            m_all->setCheckState(Qt::PartiallyChecked);
        } else {
            m_all->setTristate(false);
            m_all->setCheckState(Qt::Unchecked);
        }
    }
    connectBoxes(true);
}

void Widget_Playback_TimeCtrl_Popup_Menu::confirm()
{
    switch (m_all->checkState()) {
        case Qt::Unchecked:
            emit RecTypeChanged(m_windowIndex, NoTypes);
            break;
        case Qt::PartiallyChecked:
            // Partial stands for exactly one checked kind, so testing m_boxB alone decides between
            // 1 and 2.
            emit RecTypeChanged(m_windowIndex, m_boxB->isChecked() ? ContinuousOnly : AlarmOnly);
            break;
        case Qt::Checked:
            emit RecTypeChanged(m_windowIndex, AllTypes);
            break;
    }
}

void Widget_Playback_TimeCtrl_Popup_Menu::cancel()
{
    // Nothing is emitted, so the row keeps its filter; the next popupFor overwrites the abandoned
    // choices.
    hide();
}
