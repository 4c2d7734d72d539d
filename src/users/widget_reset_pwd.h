#pragma once

#include "users/kx_user_pwd_table.h"
#include "widgets/widget_dialog_base.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Widget_CipherStrength;
class kxLineEdit;

// The super user's password reset: the two security questions first, then the new password.
// Wrong answers are counted and locked out for a growing time.
class Widget_ResetPwd : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_ResetPwd(QWidget *parent = nullptr);
    QStackedWidget *stack() const { return m_stack; }

private slots:
    void onBtnNextClicked();
    void onBtnCancelClicked();
    void onBtnFinishClicked();

private:
    QWidget *buildQuestionPage();
    QWidget *buildPasswordPage();

    QList<KXUserPwdSecurity> m_questions;
    QStackedWidget *m_stack;
    QLineEdit *m_pEdtQ1 = nullptr;
    QLineEdit *m_pEdtQ2 = nullptr;
    QLineEdit *m_pEdtAnswer1 = nullptr;
    QLineEdit *m_pEdtAnswer2 = nullptr;
    QLabel *m_Labsta1 = nullptr;
    kxLineEdit *m_pEdtPwd = nullptr;
    kxLineEdit *m_pEdtPwdConfirm = nullptr;
    Widget_CipherStrength *m_pStrengthwidget = nullptr;
    QLabel *m_Labsta2 = nullptr;
};
