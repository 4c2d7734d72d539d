// The dialog body that asks for the passphrase of a device list. For an export it asks twice and
// may be left empty (the list is then written without user names and passwords); for an import the
// given check runs on OK and a refusal keeps the dialog open with its reason shown.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class Widget_ListPassphrase : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_ListPassphrase(bool exporting, QWidget *parent = nullptr);

    QString passphrase() const;
    void focusPassphrase();
    // Runs on OK for an import: empty to accept, else the refusal to show.
    std::function<QString(const QString &)> check;
    QString lastRefusal() const { return m_lastRefusal; }

public slots:
    void confirm();

private:
    QLineEdit *m_pPassphrase;
    QLineEdit *m_pRepeat = nullptr;
    QLabel *m_pNote;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
    void refuse(const QString &text);

    const bool m_exporting;
    QString m_lastRefusal;
};

// Asks for the passphrase; false when cancelled.
bool askListPassphrase(bool exporting, QString &passphrase,
                       const std::function<QString(const QString &)> &check = nullptr);
