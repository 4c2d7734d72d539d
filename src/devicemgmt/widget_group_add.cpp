/*
 * Builds a small dialog body with one name field and two buttons, and runs it modally through
 * askGroupName. Both ways out are doneRequest signals: confirmName emits 1 once the name passes
 * its checks, and Cancel emits -1. askGroupName takes only 1 as acceptance and then reads the
 * field, so the caller's string changes only after a checked name.
 */
#include "widget_group_add.h"

#include "app/language_text_table.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/dialog_base.h"
#include "widgets/input_checks.h"
#include "widgets/plain_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

Widget_Group_Add::Widget_Group_Add(kxTreeModel *tree, QWidget *parent)
    : Widget_DialogBase(parent),
      m_tree(tree),
      m_plinedit(new QLineEdit),
      m_btnAdd(new QPushButton(textById(Text::Add))),
      m_btnCancel(new QPushButton(textById(Text::Cancel_755)))
{
    setObjectName(QStringLiteral("Widget_Group_Add"));
    resize(300, 120);
    setMinimumSize(300, 120);
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("layoutWidget"));
    form->setGeometry(70, 20, 160, 77);
    // The layout is installed on form, and adding the field and the buttons, which were created
    // without a parent, makes them children of form.
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    m_plinedit->setObjectName(QStringLiteral("m_plinedit"));
    column->addWidget(m_plinedit);
    column->addSpacerItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttons = new QHBoxLayout;
    // Both buttons share one object name, so only the accessible name tells them apart in a
    // lookup.
    m_btnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_btnAdd->setAccessibleName(QStringLiteral("m_btnAdd"));
    m_btnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_btnCancel->setAccessibleName(QStringLiteral("m_btnCancel"));
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnCancel);
    column->addLayout(buttons);
    connect(m_btnAdd, &QPushButton::clicked, this, &Widget_Group_Add::confirmName);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

void Widget_Group_Add::setNameAndButtonText(const QString &name, const QString &buttonText)
{
    m_plinedit->setText(name);
    m_btnAdd->setText(buttonText);
}

QString Widget_Group_Add::groupName() const
{
    return m_plinedit->text();
}

void Widget_Group_Add::focusName()
{
    m_plinedit->setFocus(Qt::OtherFocusReason);
}

void Widget_Group_Add::confirmName()
{
    // The text is used as typed, without trimming or case folding: with a group "Lab" present,
    // "lab" still counts as free.
    const QString name = m_plinedit->text();
    bool taken = false;
    // Without a tree there is nothing to compare with, and taken stays false.
    if (kxTreeModel *tree = m_tree) {
        for (const kxGroupData *group : tree->allGroups())
            taken = taken || group->name() == name;
    }
    // A name of only spaces or with control characters is refused like an empty one: it would show as
    // a blank row or break the lines of an exported list.
    if (!inputcheck::isUsableName(name))
        m_lastRefusal = textById(Text::EnterAGroupName);
    else if (taken)
        m_lastRefusal = textById(Text::AnotherGroupAlreadyHasThisName);
    else
        m_lastRefusal.clear();
    // m_lastRefusal doubles as the verdict: it is set or cleared on each attempt, and any text in
    // it keeps the dialog open.
    if (!m_lastRefusal.isEmpty()) {
        QToolTip::showText(m_plinedit->mapToGlobal(QPoint(0, 0)), plaintext::toolTip(m_lastRefusal),
                           m_plinedit);
        return;
    }
    emit doneRequest(1, nullptr);
}

bool askGroupName(QWidget *parent, kxTreeModel *tree, QString &name)
{
    Q_UNUSED(parent);
    auto *body = new Widget_Group_Add(tree);
    // The field starts with a ready name, which goes through the same checks: if a group already
    // has it, confirming it unchanged is refused.
    body->setNameAndButtonText(textById(Text::NewGroup), textById(Text::Add));
    Dialog_Base frame(body, textById(Text::AddGroup_516));
    frame.activateWindow();
    frame.raise();
    body->focusName();
    if (frame.exec() != 1)
        return false;
    // The name is read here while frame is still in scope; on the early return above, name keeps
    // its old value.
    name = body->groupName();
    return true;
}
