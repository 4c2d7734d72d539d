/*
 * Builds a small question panel and turns the user's answer into the base's doneRequest signal.
 * The OK button and the Return and Enter keys give 0, the cancel button gives -1, and the result
 * object is null in both cases. The state of the check box does not travel with the signal, so
 * whoever needs it reads it through checkBox().
 */
#include "widget_confirm_box.h"

#include "app/language_text_table.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The base is constructed before m_message exists, so it first gets a null context; the body sets
// the real address once the copy is there.
Widget_ConfirmBox::Widget_ConfirmBox(const QString &message, QWidget *parent, bool showCheckBox,
                                     const QString &checkBoxText)
    : Widget_DialogBase(nullptr, parent), m_message(message)
{
    // The message is the context the base keeps for heirs; it points at our own copy.
    context = &m_message;
    setObjectName(QStringLiteral("Mydialogwidget"));
    setFixedSize(330, 120);

    auto *body = new QVBoxLayout(this);
    body->setObjectName(QStringLiteral("verticalLayout"));
    body->setContentsMargins(20, 20, 20, 15);
    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("m_pMsg"));
    QFont font(QStringLiteral("Arial Unicode MS"));
    font.setPointSize(11);
    m_msg->setFont(font);
    m_msg->setAlignment(Qt::AlignCenter);
    m_msg->setWordWrap(true);
    // The stretch of 1 gives the label the spare height, including the row of a hidden check box.
    body->addWidget(m_msg, 1);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    body->addWidget(m_checkBox);
    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addItem(new QSpacerItem(60, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_yes = new QPushButton(this);
    m_yes->setObjectName(QStringLiteral("tablebtn"));
    m_yes->setMinimumWidth(75);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("tablebtn"));
    m_cancel->setMinimumWidth(75);
    row->addWidget(m_yes);
    row->addWidget(m_cancel);
    body->addLayout(row);

    m_msg->setText(message);
    connect(m_yes, &QPushButton::clicked, this, &Widget_ConfirmBox::yesRequest);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_ConfirmBox::cancelRequest);
    m_yes->setText(textById(Text::OK));
    m_cancel->setText(textById(Text::Cancel));
    // The box is built in either case, so checkBox() does not return null; when it is hidden,
    // checkBoxText is ignored.
    if (showCheckBox) {
        m_checkBox->setText(checkBoxText);
        m_checkBox->show();
    } else {
        m_checkBox->hide();
    }
}

void Widget_ConfirmBox::yesRequest()
{
    emit doneRequest(0, nullptr);
}

void Widget_ConfirmBox::cancelRequest()
{
    emit doneRequest(-1, nullptr);
}

void Widget_ConfirmBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit doneRequest(0, nullptr);
    // Left unaccepted so the frame sees the key too (Escape there means cancel).
    event->ignore();
}
