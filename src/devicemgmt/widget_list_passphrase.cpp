/*
 * Asks for a passphrase in a modal dialog, with a second field when exporting and an optional
 * check when importing. OK and Enter in the first field lead to confirm, which either shows a
 * reason through refuse and stays open, or emits doneRequest(1). askListPassphrase installs the
 * check before the dialog runs and copies the text out only when exec returns 1.
 */
#include "devicemgmt/widget_list_passphrase.h"

#include "app/language_text_table.h"
#include "widgets/dialog_base.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Widget_ListPassphrase::Widget_ListPassphrase(bool exporting, QWidget *parent)
    : Widget_DialogBase(parent),
      m_pPassphrase(new QLineEdit),
      m_pNote(new QLabel),
      m_btnOk(new QPushButton(textById(Text::OK))),
      m_btnCancel(new QPushButton(textById(Text::Cancel_755))),
      m_exporting(exporting)
{
    setObjectName(QStringLiteral("Widget_ListPassphrase"));
    // The export form is taller because it holds the repeat field and starts with a note.
    setMinimumSize(380, exporting ? 250 : 200);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);
    auto *title = new QLabel(
        textById(exporting ? Text::PassphraseForTheUserNamesAnd : Text::EnterThePassphraseTheDeviceList));
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    m_pPassphrase->setObjectName(QStringLiteral("m_pPassphrase"));
    m_pPassphrase->setEchoMode(QLineEdit::Password);
    // The repeat field below has the same limit; if the two differed, a long passphrase pasted
    // into both would be cut at different lengths and could never match.
    m_pPassphrase->setMaxLength(256);
    column->addWidget(m_pPassphrase);
    if (exporting) {
        // This field exists only for an export; for an import m_pRepeat stays null, so any use of
        // it has to test m_exporting first.
        m_pRepeat = new QLineEdit;
        m_pRepeat->setObjectName(QStringLiteral("m_pRepeat"));
        m_pRepeat->setEchoMode(QLineEdit::Password);
        m_pRepeat->setMaxLength(256);
        m_pRepeat->setPlaceholderText(textById(Text::RepeatThePassphrase));
        column->addWidget(m_pRepeat);
    }
    m_pNote->setObjectName(QStringLiteral("m_pNote"));
    m_pNote->setWordWrap(true);
    // Room for a reason of two lines, so the dialog does not cut it.
    m_pNote->setMinimumHeight(2 * m_pNote->fontMetrics().lineSpacing() + 4);
    m_pNote->setTextFormat(Qt::PlainText);
    // An import starts with a blank note, which refuse fills when the check rejects the
    // passphrase. In an export a refusal replaces this hint.
    if (exporting)
        m_pNote->setText(textById(Text::LeaveItEmptyToExportThe));
    column->addWidget(m_pNote);
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnOk->setObjectName(QStringLiteral("tablebtn"));
    m_btnOk->setAccessibleName(QStringLiteral("m_btnOk"));
    m_btnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_btnCancel->setAccessibleName(QStringLiteral("m_btnCancel"));
    m_btnOk->setDefault(true);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    column->addLayout(buttons);
    connect(m_btnOk, &QPushButton::clicked, this, &Widget_ListPassphrase::confirm);
    connect(m_pPassphrase, &QLineEdit::returnPressed, this, &Widget_ListPassphrase::confirm);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

QString Widget_ListPassphrase::passphrase() const
{
    return m_pPassphrase->text();
}

void Widget_ListPassphrase::focusPassphrase()
{
    m_pPassphrase->setFocus(Qt::OtherFocusReason);
}

void Widget_ListPassphrase::refuse(const QString &text)
{
    m_lastRefusal = text;
    m_pNote->setText(text);
    // A light red: on the dialog's dark ground the darker one read at 3.4:1.
    m_pNote->setStyleSheet(QStringLiteral("color: #ff7070;"));
    // With the rejected text selected and focused, the next key typed replaces it.
    m_pPassphrase->selectAll();
    m_pPassphrase->setFocus(Qt::OtherFocusReason);
}

void Widget_ListPassphrase::confirm()
{
    // Testing m_exporting first keeps the null m_pRepeat of an import from being read. Two empty
    // fields are equal, so an empty passphrase passes for an export.
    if (m_exporting && m_pRepeat->text() != m_pPassphrase->text())
        return refuse(textById(Text::ThePassphrasesDiffer));
    // An empty std::function tests as false, so an import without a check accepts whatever was
    // typed, including nothing.
    if (!m_exporting && check) {
        const QString refusal = check(passphrase());
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    // An earlier refusal is dropped, so lastRefusal does not report it after a successful attempt.
    m_lastRefusal.clear();
    emit doneRequest(1, nullptr);
}

bool askListPassphrase(bool exporting, QString &passphrase,
                       const std::function<QString(const QString &)> &check)
{
    auto *body = new Widget_ListPassphrase(exporting);
    // The check has to be in place before exec, since confirm calls it while the dialog is
    // running.
    body->check = check;
    Dialog_Base frame(body, textById(Text::DeviceListPassphrase));
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    body->focusPassphrase();
    // Any result other than 1, such as the -1 of Cancel, leaves the caller's passphrase untouched.
    if (frame.exec() != 1)
        return false;
    passphrase = body->passphrase();
    return true;
}
