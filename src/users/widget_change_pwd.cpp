/*
 * Asks twice for a new password and reports the result through the single signal changePwd. OK
 * emits the text only when both fields agree and hold something, and Cancel emits an empty string,
 * so a receiver tells the two apart by isEmpty() alone. Nothing is hashed, stored or closed here;
 * a receiver that refuses the password answers through showTip, which writes to the same line as
 * the local check.
 */
#include "users/widget_change_pwd.h"

#include "app/language_text_table.h"
#include "users/users_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

widget_ChangePwd::widget_ChangePwd(QWidget *parent) : Widget_DialogBase(parent)
{
    resize(470, 428);
    auto *outer = new QHBoxLayout(this);
    outer->addSpacing(64);
    auto *v = new QVBoxLayout;
    v->setContentsMargins(0, 40, 0, 45);
    outer->addLayout(v, 1);
    outer->addSpacing(63);
    v->addWidget(usersform::label(this, Text::ChangePassword, "LabLogin"));
    QLabel *wizard = usersform::label(this, Text::TheDeviceStillUsesItsDefault);
    wizard->setWordWrap(true);
    v->addWidget(wizard);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(40);
    m_pEdtNewPwd = new QLineEdit(this);
    m_pEdtNewPwd->setObjectName(QStringLiteral("m_pEdtNewPwd"));
    m_pEdtNewPwd->setMinimumSize(200, 42);
    m_pEdtConPwd = new QLineEdit(this);
    m_pEdtConPwd->setObjectName(QStringLiteral("m_pEdtConPwd"));
    m_pEdtConPwd->setMinimumSize(200, 42);
    grid->addWidget(usersform::label(this, Text::NewPassword), 0, 0);
    grid->addWidget(m_pEdtNewPwd, 0, 1);
    grid->addWidget(usersform::label(this, Text::ConfirmPassword), 1, 0);
    grid->addWidget(m_pEdtConPwd, 1, 1);
    v->addLayout(grid);
    m_pLabTip = usersform::redTip(this, "m_pLabTip");
    v->addWidget(m_pLabTip);
    v->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    QPushButton *ok = usersform::tableButton(this, Text::OK_754, "m_pBtnOK");
    QPushButton *cancel = usersform::tableButton(this, Text::Cancel_28, "m_pBtnCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &widget_ChangePwd::onBtnOKClicked);
    connect(cancel, &QPushButton::clicked, this, &widget_ChangePwd::onBtnCancelClicked);
}

void widget_ChangePwd::onBtnOKClicked()
{
    const QString n = m_pEdtNewPwd->text();
    const QString c = m_pEdtConPwd->text();
    // Two empty fields are equal, so without the first test they would be emitted and read as a
    // cancel.
    if (!n.isEmpty() && n == c) {
        // The old complaint goes before the emit: a directly connected receiver may call showTip
        // during it, and clearing afterwards would wipe that message.
        m_pLabTip->clear();
        emit changePwd(n);
        return;
    }
    m_pLabTip->setText(textById(Text::ThePasswordsAreEmptyOrDo_943));
}

void widget_ChangePwd::showTip(const QString &text)
{
    m_pLabTip->setText(text);
}

void widget_ChangePwd::onBtnCancelClicked()
{
    emit changePwd(QString());
}
