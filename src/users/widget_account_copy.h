#pragma once

#include "widgets/widget_dialog_base.h"

#include <QList>

class KXUser;
class QTableWidget;

// Picks the users that receive the rights shown in the account dialog; ends with 0 on Save.
class Widget_Account_Copy : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_Account_Copy(QWidget *parent = nullptr);

    void setUsers(const QList<KXUser *> &users);
    QList<KXUser *> selected() const { return m_selected; }
    QTableWidget *table() const { return m_table; }

    // The user being edited; never listed.
    KXUser *m_pUser = nullptr;

public slots:
    void OnBtnCancel();
    void OnBtnSave();

private:
    QList<KXUser *> m_users;
    QList<KXUser *> m_selected;
    QTableWidget *m_table;
};
