/*
 * Checks typed addresses, ports and names in two stages: the limit functions restrict what a line
 * edit takes in, and the other public functions judge the finished text. isHostAddress picks one
 * of three forms by the characters it finds and leaves the rest to isIpv4, isHostName or
 * QHostAddress.
 */
#include "input_checks.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace inputcheck {

namespace {

constexpr int kMaxHostLength = 253;
constexpr int kMaxLabelLength = 63;

// Also true for empty text, so callers must refuse that themselves; isIpv4 does so by counting
// parts.
bool isDigitsAndDots(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

bool isHostName(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxHostLength)
        return false;
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    QString name = text;
    // One closing dot, as in "host.", is dropped; without this the split would give an empty last
    // label, which the pattern refuses, as it does in "a..b".
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &part : labels) {
        if (part.size() > kMaxLabelLength || !label.match(part).hasMatch())
            return false;
    }
    return true;
}

}  // namespace

bool isIpv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // Three digits at most keep toInt far from overflow; "1..2.3" has four parts but fails on
        // the empty one.
        if (part.isEmpty() || part.size() > 3 || !isDigitsAndDots(part))
            return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool isHostAddress(const QString &text)
{
    if (text.contains(QLatin1Char(':')))
        return QHostAddress(text).protocol() == QAbstractSocket::IPv6Protocol;
    if (isDigitsAndDots(text))
        return isIpv4(text);
    return isHostName(text);
}

int portValue(const QString &text, bool *ok)
{
    bool parsed = false;
    const QString trimmed = text.trimmed();
    int value = 0;
    // Five digits at most fit an int: "65536" parses and then fails the range test, while "+80"
    // fails on its sign.
    if (!trimmed.isEmpty() && trimmed.size() <= 5 && isDigitsAndDots(trimmed) &&
        !trimmed.contains(QLatin1Char('.')))
        value = trimmed.toInt(&parsed);
    const bool good = parsed && value >= 1 && value <= 65535;
    if (ok)
        *ok = good;
    return good ? value : 0;
}

bool isUsableName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void limitToAddress(QLineEdit *edit)
{
    if (!edit)
        return;
    // The pattern admits empty and half-typed text and also spaces, which isHostAddress refuses,
    // so passing the validator is not enough.
    static const QRegularExpression chars(QStringLiteral("[A-Za-z0-9.:\\- ]{0,253}"));
    edit->setValidator(new QRegularExpressionValidator(chars, edit));
    edit->setMaxLength(kMaxHostLength);
}

void limitToPort(QLineEdit *edit)
{
    if (!edit)
        return;
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,5}"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    edit->setMaxLength(5);
}

void limitName(QLineEdit *edit, int maxLength)
{
    if (edit)
        edit->setMaxLength(maxLength);
}

}  // namespace inputcheck
