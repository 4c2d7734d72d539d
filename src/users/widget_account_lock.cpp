/*
 * Checks the password typed into the lock bar and reports a right one through UnlockApp. login(),
 * reached by the button or the Return key, passes the text to checkPassword(), which asks the
 * shared throttle first and then compares with the device's session password or the current user's
 * stored secret. A refusal becomes a tool tip; a success is signalled and then logged. Mouse drags
 * become move offsets, and AccountLockStrip wraps the form and passes its unlock signal on.
 */
#include "users/widget_account_lock.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "database/kx_user.h"
#include "logs/kx_log.h"
#include "users/device_login_state.h"
#include "users/login_throttle.h"
#include "users/user_secret.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace {
// One key for the whole client, so failed attempts add up whoever is logged in.
const QString kUnlockKey = QStringLiteral("unlock");
// A static inside a function is built at its first use, so the store exists even for a caller that
// runs during static initialisation.
QString &sessionPasswordStore()
{
    static QString p;
    return p;
}
}  // namespace

void devicelogin::setSessionPassword(const QString &password)
{
    sessionPasswordStore() = password;
}

QString devicelogin::sessionPassword()
{
    return sessionPasswordStore();
}

Widget_Account_Lock::Widget_Account_Lock(KXLog &log, QWidget *parent) : Widget_DialogBase(parent), m_log(log)
{
    resize(316, 43);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->addStretch(1);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("m_pLabPic"));
    picture->setPixmap(QPixmap(pngResourcePath(QStringLiteral("login/Password"), true)));
    row->addWidget(picture);
    m_caption = new QLabel(textById(Text::Password), this);
    m_caption->setObjectName(QStringLiteral("label_2"));
    row->addWidget(m_caption);
    m_pEdtPassword = new QLineEdit(this);
    m_pEdtPassword->setObjectName(QStringLiteral("lineedit"));
    m_pEdtPassword->setEchoMode(QLineEdit::Password);
    m_pEdtPassword->setMinimumSize(120, 25);
    m_pEdtPassword->setMaximumHeight(25);
    row->addWidget(m_pEdtPassword);
    m_pBtnLogin = new QPushButton(textById(Text::Unlock), this);
    m_pBtnLogin->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnLogin->setMinimumWidth(70);
    row->addWidget(m_pBtnLogin);
    row->addStretch(1);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &Widget_Account_Lock::login);
}

void Widget_Account_Lock::clearPassword()
{
    m_pEdtPassword->clear();
}

void Widget_Account_Lock::hideLoginControls()
{
    m_caption->hide();
    m_pEdtPassword->hide();
    m_pBtnLogin->hide();
}

void Widget_Account_Lock::showTip(const QString &text)
{
    m_lastMessage = text;
    QToolTip::showText(m_pEdtPassword->mapToGlobal(QPoint(0, 0)), text, m_pEdtPassword);
}

// message must not be null: it is written without a check on both ways of refusal and left alone
// on success.
bool Widget_Account_Lock::checkPassword(const QString &typed, QString *message)
{
    LoginThrottle &throttle = LoginThrottle::unlock();
    const qint64 wait = throttle.remainingLockMs(kUnlockKey);
    // Returning here records no failure, so attempts during a lock-out do not add to the count.
    // The wait is rounded up so the text never says 0 seconds: 1 ms gives (1 + 999) / 1000 = 1,
    // and 1001 ms gives 2.
    if (wait > 0) {
        *message = textById(Text::TooManyFailedAttemptsTryAgain).arg((wait + 999) / 1000);
        return false;
    }
    // Stays false when there is neither a device login nor a current user, and that counts as a
    // failed attempt too.
    bool right = false;
    if (deviceLoginMode() != 0) {
        // The password the device was logged in with, as typed; a device without a password is
        // unlocked with an empty field, as it was logged in with one.
        const QString expected = devicelogin::sessionPassword();
        right = usersecret::constantTimeEquals(typed.toUtf8(), expected.toUtf8());
    } else if (const KXUser *user = Model_ServiceLocator::currentUser()) {
        right = usersecret::verifySecret(typed, user->Password);
    }
    if (!right) {
        throttle.recordFailure(kUnlockKey);
        *message = textById(Text::WrongPassword);
        return false;
    }
    throttle.recordSuccess(kUnlockKey);
    return true;
}

void Widget_Account_Lock::login()
{
    QString message;
    if (!checkPassword(m_pEdtPassword->text(), &message)) {
        showTip(message);
        return;
    }
    m_lastMessage.clear();
    emit UnlockApp();
    m_log.logUnlockScreen();
}

// QLineEdit leaves Return unaccepted, so a press in the password field arrives here by way of the
// parent chain.
void Widget_Account_Lock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        login();
    event->ignore();
}

void Widget_Account_Lock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastPos = event->globalPos();
        m_dragging = true;
    }
    event->ignore();
}

void Widget_Account_Lock::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // The offset is the step since the last event, not since the press: a press at x 100
        // followed by moves to 104 and 107 sends 4 and then 3. Screen coordinates are needed
        // because the form moves along with its window.
        emit moveWindowRequest(event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
    event->ignore();
}

void Widget_Account_Lock::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}

AccountLockStrip::AccountLockStrip(KXLog &log, QWidget *parent)
    : LockStrip(parent, OwnForm()), m_form(new Widget_Account_Lock(log, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    // Both pointers refer to widgets inside the form, which is a child of the strip and lives as
    // long as it does.
    m_password = m_form->passwordEdit();
    m_unlock = m_form->loginButton();
    // The form's mouse events go on to the strip, which moves the window.
    connect(m_form, &Widget_Account_Lock::UnlockApp, this, &LockStrip::UnlockApp);
}

void AccountLockStrip::clearPassword()
{
    m_form->clearPassword();
}

void AccountLockStrip::hideLoginControls()
{
    m_form->hideLoginControls();
}
