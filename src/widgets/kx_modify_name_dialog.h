#pragma once

#include "widgets/widget_dialog_base.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;

// Body of the rename dialog: letters and digits only, not empty, not a name already in use.
class KXModifyNameDialog : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit KXModifyNameDialog(QWidget *parent = nullptr);

    void setNames(const QStringList &names, const QString &current);
    QString name() const;

    QLineEdit *nameEdit() const { return m_pEditName; }
    QToolButton *okButton() const { return m_pBtnOK; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }

private:
    void okClicked();

    QLabel *m_pLabName;
    QLineEdit *m_pEditName;
    QToolButton *m_pBtnOK;
    QToolButton *m_pBtnCancel;
    QStringList m_names;
};
