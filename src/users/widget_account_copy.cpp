/*
 * Lets the user tick accounts in a two-column table, a check box beside a name, and hands back the
 * ones ticked. setUsers() fills the table and keeps the pointers; OnBtnSave() turns the ticked
 * names back into those pointers, to be read through selected() once doneRequest has reported 0.
 * The dialog does not own the users, so they must outlive it.
 */
#include "users/widget_account_copy.h"

#include "app/language_text_table.h"
#include "database/kx_user.h"
#include "users/users_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Widget_Account_Copy::Widget_Account_Copy(QWidget *parent) : Widget_DialogBase(parent)
{
    resize(241, 352);
    auto *v = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(2);
    v->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = usersform::tableButton(this, Text::Cancel_755, "m_pBtnCancel");
    QPushButton *save = usersform::tableButton(this, Text::Save, "m_pBtnSave");
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &Widget_Account_Copy::OnBtnCancel);
    connect(save, &QPushButton::clicked, this, &Widget_Account_Copy::OnBtnSave);
}

// Set m_pUser before this call, since the filter reads it here; with a null m_pUser nobody is left
// out.
void Widget_Account_Copy::setUsers(const QList<KXUser *> &users)
{
    m_users = users;
    m_table->horizontalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setColumnCount(2);
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, m_table->width() - 20);
    m_table->setRowCount(0);
    for (KXUser *u : users) {
        if (m_pUser && u->Name == m_pUser->Name)
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto *box = new QTableWidgetItem;
        box->setCheckState(Qt::Unchecked);
        m_table->setItem(row, 0, box);
        m_table->setItem(row, 1, new QTableWidgetItem(u->Name));
    }
}

void Widget_Account_Copy::OnBtnCancel()
{
    emit doneRequest(-1, nullptr);
}

void Widget_Account_Copy::OnBtnSave()
{
    // Cleared first so that a second save does not add to the earlier choice. Nothing ticked still
    // ends with 0, with an empty selection.
    m_selected.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *box = m_table->item(row, 0);
        if (!box || box->checkState() != Qt::Checked)
            continue;
        const QString name = m_table->item(row, 1)->text();
        // The rows carry no pointer, so the name is the key: two users of one name would both be
        // taken.
        for (KXUser *u : qAsConst(m_users)) {
            if (u->Name == name)
                m_selected.append(u);
        }
    }
    emit doneRequest(0, nullptr);
}
