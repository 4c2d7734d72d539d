#pragma once

#include "widgets/widget_dialog_base.h"

class QLabel;
class QLineEdit;

// The page on which a device's administrator password must be replaced before the device can be
// used: it hands the confirmed new password over (an empty text means cancelled).
class widget_ChangePwd : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit widget_ChangePwd(QWidget *parent = nullptr);
    // Shows why the device did not take the new password, in the page's error line.
    void showTip(const QString &text);

signals:
    void changePwd(QString pwd);

private slots:
    void onBtnOKClicked();
    void onBtnCancelClicked();

private:
    QLineEdit *m_pEdtNewPwd;
    QLineEdit *m_pEdtConPwd;
    QLabel *m_pLabTip;
};
