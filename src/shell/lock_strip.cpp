#include "lock_strip.h"

#include "app/language_text_table.h"
#include "shell/shell_hooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace kxshell {

ShellHooks &hooks()
{
    static ShellHooks h;
    return h;
}

bool &restartFlag()
{
    static bool flag = false;
    return flag;
}

}  // namespace kxshell

LockStrip::LockStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LockStrip"));
    m_picture = new QLabel(textById(Text::Lock), this);
    m_picture->setObjectName(QStringLiteral("lockPicture"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("lockPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedWidth(180);
    m_unlock = new QPushButton(textById(Text::Unlock), this);
    m_unlock->setObjectName(QStringLiteral("lockUnlockButton"));
    m_message = new QLabel(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(200, 0, 20, 0);
    row->addWidget(m_picture);
    row->addStretch();
    row->addWidget(m_message);
    row->addWidget(m_password);
    row->addWidget(m_unlock);
    connect(m_unlock, &QPushButton::clicked, this, &LockStrip::tryUnlock);
    connect(m_password, &QLineEdit::returnPressed, this, &LockStrip::tryUnlock);
}

LockStrip::LockStrip(QWidget *parent, OwnForm) : QWidget(parent), m_ownForm(true)
{
    setObjectName(QStringLiteral("LockStrip"));
}

void LockStrip::clearPassword()
{
    if (m_password)
        m_password->clear();
    if (m_message)
        m_message->clear();
}

void LockStrip::hideLoginControls()
{
    for (QWidget *w : {static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_unlock),
                       static_cast<QWidget *>(m_message)}) {
        if (w)
            w->hide();
    }
}

void LockStrip::tryUnlock()
{
    const QString typed = m_password->text();
    // Only the accounts' own check unlocks: without it (nothing installed the users area) the
    // program stays locked, whoever is logged in or not.
    QString message;
    const bool ok =
        kxshell::hooks().checkUnlockPassword && kxshell::hooks().checkUnlockPassword(typed, &message);
    if (!ok) {
        // The check's own reason (a lock-out names its wait); a plain refusal otherwise.
        m_message->setText(message.isEmpty() ? textById(Text::WrongPassword) : message);
        m_password->clear();
        return;
    }
    clearPassword();
    emit UnlockApp();
}

void LockStrip::mousePressEvent(QMouseEvent *event)
{
    m_lastPos = event->globalPos();
}

void LockStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        emit moveWindowRequest(event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
}

void LockStrip::paintEvent(QPaintEvent *)
{
    // A strip with its own form draws its own ground.
    if (!m_ownForm)
        QPainter(this).fillRect(rect(), QColor(0x2b, 0x1f, 0x1f));
}
