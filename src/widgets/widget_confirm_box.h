/*
 * Declares a dialog body that asks one question and answers through the base's doneRequest; the
 * accessors lend out child widgets that Qt's parent chain deletes with the body.
 */
#pragma once

#include "widgets/widget_dialog_base.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The yes-or-cancel question: yes gives 0, cancel -1 (and the frame's close and Escape give -1).
class Widget_ConfirmBox : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_ConfirmBox(const QString &message, QWidget *parent = nullptr, bool showCheckBox = false,
                               const QString &checkBoxText = QString());

    QLabel *messageLabel() const { return m_msg; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void yesRequest();
    void cancelRequest();

private:
    // The base's context points at this member, so that pointer is good only while this body
    // lives.
    QString m_message;
    QLabel *m_msg;
    QCheckBox *m_checkBox;
    QPushButton *m_yes;
    QPushButton *m_cancel;
};
