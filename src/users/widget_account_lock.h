#pragma once

#include "shell/lock_strip.h"
#include "widgets/widget_dialog_base.h"

#include <QPoint>

class KXLog;
class QLabel;
class QLineEdit;
class QPushButton;

// The bar that stands in a window's title bar while the client is locked. The main window's bar
// takes the password and emits UnlockApp when it is right; failed attempts lock it for a while.
class Widget_Account_Lock : public Widget_DialogBase {
    Q_OBJECT
public:
    // An unlock is written to the log.
    explicit Widget_Account_Lock(KXLog &log, QWidget *parent = nullptr);

    // Whether the typed text unlocks the program (counted; a lock-out refuses even the right one).
    // The message to show goes to message when it does not.
    static bool checkPassword(const QString &typed, QString *message);

    void clearPassword();
    void hideLoginControls();
    QLineEdit *passwordEdit() const { return m_pEdtPassword; }
    QPushButton *loginButton() const { return m_pBtnLogin; }
    // The last message shown (the tool tip's text).
    QString lastMessage() const { return m_lastMessage; }

signals:
    void UnlockApp();
    void moveWindowRequest(QPoint offset);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void login();

private:
    void showTip(const QString &text);

    KXLog &m_log;

    QLabel *m_caption;
    QLineEdit *m_pEdtPassword;
    QPushButton *m_pBtnLogin;
    QPoint m_lastPos;
    bool m_dragging = false;
    QString m_lastMessage;
};

// The lock strip the shell shows in each window's title bar while the client is locked: the lock
// form above, filling the strip (the main window's unlocks, the others only show the picture).
class AccountLockStrip : public LockStrip {
    Q_OBJECT
public:
    AccountLockStrip(KXLog &log, QWidget *parent = nullptr);

    Widget_Account_Lock *form() const { return m_form; }
    void clearPassword() override;
    void hideLoginControls() override;

private:
    Widget_Account_Lock *m_form;
};
