#pragma once

#include "widgets/widget_dialog_base.h"

class KXXPComboBox;
class Model_MsgHelper;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class Widget_CipherStrength;
class kxLineEdit;

// The two-step progress mark at the top of the first-run wizard's pages.
class Widget_Register_Wizard : public QWidget {
public:
    explicit Widget_Register_Wizard(QWidget *parent = nullptr) : QWidget(parent) {}
    void setStep(int step)
    {
        m_step = step;
        update();
    }
    int step() const { return m_step; }
    // Where the name of a step (0 the password, 1 the questions) is drawn.
    QRect captionRect(int step) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step = -1;
};

// The first-run wizard: the administrator's password, then two security questions. It stores the
// questions itself; start-up stores the administrator from password() and passwordLength().
class Widget_SuperUser_register : public Widget_DialogBase {
    Q_OBJECT
public:
    // A refused password or answer is told by the notices.
    explicit Widget_SuperUser_register(Model_MsgHelper &notices, QWidget *parent = nullptr);

    bool isLoginLaterChecked() const;
    // The accepted password's stored form (a salted hash); empty until Next accepted one.
    QString password() const { return m_password; }
    int passwordLength() const { return m_passwordLength; }
    // The accepted password as typed, for the log-in-at-once path of start-up only.
    QString typedPassword() const { return m_typed; }

    QStackedWidget *stack() const { return m_stack; }

private slots:
    void onBtnNextClicked();
    void onBtnFinishClicked();

private:
    QWidget *buildPasswordPage();
    QWidget *buildQuestionPage();

    Model_MsgHelper &m_notices;
    QString m_password;
    QString m_typed;
    int m_passwordLength = 0;
    QStackedWidget *m_stack;
    kxLineEdit *m_pEdtPwd = nullptr;
    kxLineEdit *m_pEdtPwdConfirm = nullptr;
    Widget_CipherStrength *m_strength = nullptr;
    QCheckBox *m_pChkLoginLater = nullptr;
    QLabel *m_pLabSta1 = nullptr;
    QPushButton *m_pBtnNext = nullptr;
    KXXPComboBox *m_pComQ1 = nullptr;
    KXXPComboBox *m_pComQ2 = nullptr;
    kxLineEdit *m_pEdtAnswer1 = nullptr;
    kxLineEdit *m_pEdtAnswer2 = nullptr;
    QLabel *m_pLabSta2 = nullptr;
    QPushButton *m_pBtnFinish = nullptr;
};
