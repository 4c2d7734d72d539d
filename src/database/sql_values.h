#pragma once

#include <QString>
#include <QVariant>

// A text value to bind: an empty text is stored as '' (as a quoted literal would be), never as NULL.
inline QVariant sqlText(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}
