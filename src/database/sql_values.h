#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A text value to bind: an empty text is stored as '' (as a quoted literal would be), never as NULL.
inline QVariant sqlText(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

// The most values bound to one statement that an ID list brings: SQLite refuses a statement with more
// bound values than its SQLITE_MAX_VARIABLE_NUMBER (999 before 3.32, 32766 since), so a list of the
// IDs of a site's devices or channels goes in slices well below either.
constexpr int kSqlIdsPerStatement = 500;

// Calls run with the "?,?,..." marks and the bound values of each slice of the IDs, in order, every
// slice even after one failed; true when every call succeeded (and when there are no IDs).
inline bool forEachIdSlice(const QList<qint64> &ids,
                           const std::function<bool(const QString &marks, const QVariantList &values)> &run)
{
    bool ok = true;
    for (int first = 0; first < ids.size(); first += kSqlIdsPerStatement) {
        const int count = qMin(kSqlIdsPerStatement, ids.size() - first);
        QStringList marks;
        QVariantList values;
        marks.reserve(count);
        values.reserve(count);
        for (int i = first; i < first + count; ++i) {
            marks << QStringLiteral("?");
            values << ids.at(i);
        }
        ok = run(marks.join(QLatin1Char(',')), values) && ok;
    }
    return ok;
}
