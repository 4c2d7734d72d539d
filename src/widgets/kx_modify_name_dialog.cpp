/*
 * Lets the user edit a name and reports the outcome through doneRequest: 1 for an accepted name,
 * -1 for cancel. The validator limits what can be typed, while okClicked() refuses an empty or
 * used name with a notice and emits nothing, so the user can correct it. Callers pass the used
 * names with setNames() first and read name() after acceptance.
 */
#include "kx_modify_name_dialog.h"

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QToolButton>
#include <QVBoxLayout>

KXModifyNameDialog::KXModifyNameDialog(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KXModifyNameDialog"));
    setFixedSize(300, 100);
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    // Expanding spacers on all four sides of cell (1, 1) keep the content centred in the fixed 300
    // by 100 dialog.
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto *column = new QVBoxLayout();
    column->setSpacing(20);
    auto *nameRow = new QHBoxLayout();
    m_pLabName = new QLabel(textById(Text::Name), this);
    m_pLabName->setObjectName(QStringLiteral("m_pLabName"));
    m_pLabName->setMinimumSize(80, 23);
    m_pEditName = new QLineEdit(this);
    m_pEditName->setObjectName(QStringLiteral("m_pEditName"));
    m_pEditName->setMinimumSize(160, 23);
    nameRow->addWidget(m_pLabName);
    nameRow->addWidget(m_pEditName);
    auto *buttonRow = new QHBoxLayout();
    buttonRow->setSpacing(10);
    buttonRow->addStretch(1);
    m_pBtnOK = new QToolButton(this);
    m_pBtnOK->setObjectName(QStringLiteral("m_pBtnOK"));
    m_pBtnOK->setMinimumSize(60, 25);
    m_pBtnOK->setText(textById(Text::OK_754));
    m_pBtnCancel = new QToolButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(60, 25);
    m_pBtnCancel->setText(textById(Text::Cancel_755));
    buttonRow->addWidget(m_pBtnOK);
    buttonRow->addWidget(m_pBtnCancel);
    column->addLayout(nameRow);
    column->addLayout(buttonRow);
    grid->addLayout(column, 1, 1);

    // An empty text counts as an intermediate state here, so the field can be cleared while
    // editing; okClicked() catches it. The validator acts on user input only, not on the setText()
    // in setNames().
    m_pEditName->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[A-Za-z0-9]+$"), Qt::CaseSensitive), this));
    connect(m_pBtnOK, &QToolButton::clicked, this, &KXModifyNameDialog::okClicked);
    connect(m_pBtnCancel, &QToolButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

// Replaces the list that okClicked() compares with. If names also holds current, confirming it
// unchanged is refused as already in use.
void KXModifyNameDialog::setNames(const QStringList &names, const QString &current)
{
    m_names = names;
    m_pEditName->setText(current);
}

QString KXModifyNameDialog::name() const
{
    return m_pEditName->text();
}

void KXModifyNameDialog::okClicked()
{
    const QString text = m_pEditName->text();
    if (text.isEmpty()) {
        Model_MsgHelper::instance()->showNotice(textById(Text::TheNameCannotBeEmpty), NoticeKind::Warning);
        return;
    }
    // Case matters: with "Cam1" in the list, "cam1" is accepted.
    if (m_names.contains(text, Qt::CaseSensitive)) {
        Model_MsgHelper::instance()->showNotice(textById(Text::ThisNameIsAlreadyInUse), NoticeKind::Warning);
        return;
    }
    emit doneRequest(1, nullptr);
}
