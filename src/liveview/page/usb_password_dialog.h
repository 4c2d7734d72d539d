// Asks for the device's password before its USB function is switched: OK is accepted only when the
// typed text equals the device's stored login password. A device without a stored password accepts
// nothing (there is nothing to check against).
#pragma once

#include "widgets/widget_dialog_base.h"

class QLineEdit;

class CheckCurrentPassword : public Widget_DialogBase {
    Q_OBJECT
public:
    CheckCurrentPassword(QWidget *parent, const QString &expected);
    ~CheckCurrentPassword() override;

    QLineEdit *lineEdit() const { return m_edit; }

public slots:
    void OnBtnOkClicked();
    void OnBtnCancelClicked();

private:
    QString m_expected;
    QLineEdit *m_edit = nullptr;
};
