#include "kx_line_edit.h"

#include <QRegularExpression>

namespace {
const QRegularExpression &refusedCharacters()
{
    static const QRegularExpression re(QStringLiteral("[:;'\"&+\\s]"));
    return re;
}
}  // namespace

kxLineEdit::kxLineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &kxLineEdit::filterText);
}

QString kxLineEdit::filtered(const QString &text)
{
    QString t = text;
    while (!t.isEmpty() && (t.contains(refusedCharacters()) || t.size() > kMaxLength))
        t.chop(1);
    return t;
}

void kxLineEdit::filterText(const QString &text)
{
    if (text.contains(refusedCharacters()) || text.size() > kMaxLength) {
        // Cut once here; setting the text runs this filter again on the shorter text. A paste
        // of a long text would recurse once per removed character, so cut to the final text at
        // once: the result is the same as removing the last character repeatedly.
        setText(filtered(text));
        return;
    }
    emit pwdChanged(text);
}
