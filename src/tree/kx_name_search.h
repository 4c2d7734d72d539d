#pragma once

#include <QRegExp>
#include <QString>

// A page's search of item names, prepared once for a whole pass over the tree: a fixed string that
// is plain ASCII is folded to lower case once, not again for every name.
class kxNameSearch {
public:
    kxNameSearch() = default;
    explicit kxNameSearch(const QRegExp &pattern);

    const QRegExp &pattern() const { return m_pattern; }
    // A fixed string anywhere in the name, as QString::contains answers; any other pattern as
    // QRegExp::indexIn from position 0 answers.
    bool matches(const QString &name) const;

private:
    static constexpr int kLongest = 64;

    QRegExp m_pattern;
    QString m_part;
    Qt::CaseSensitivity m_cs = Qt::CaseSensitive;
    bool m_fixed = false;
    // Whether the part is plain ASCII, searched without regard to case and at most kLongest long:
    // then it is kept folded in m_lower.
    bool m_folded = false;
    int m_length = 0;
    ushort m_lower[kLongest] = {};
};
