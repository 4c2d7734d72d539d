#include "tree/kx_name_search.h"

kxNameSearch::kxNameSearch(const QRegExp &pattern)
    : m_pattern(pattern),
      m_part(pattern.pattern()),
      m_cs(pattern.caseSensitivity()),
      m_fixed(pattern.patternSyntax() == QRegExp::FixedString)
{
    m_length = m_part.size();
    m_folded = m_fixed && m_cs == Qt::CaseInsensitive && m_length > 0 && m_length <= kLongest;
    const ushort *p = m_part.utf16();
    for (int i = 0; m_folded && i < m_length; ++i) {
        // Elsewhere a character may fold to an ASCII one (the Kelvin sign to "k"), which QString's
        // folding knows.
        if (p[i] >= 0x80)
            m_folded = false;
        else
            m_lower[i] = (p[i] >= 'A' && p[i] <= 'Z') ? ushort(p[i] + 32) : p[i];
    }
}

bool kxNameSearch::matches(const QString &name) const
{
    if (!m_fixed)
        return m_pattern.indexIn(name, 0) != -1;
    const int length = name.size();
    if (!m_folded || m_length > length)
        return name.contains(m_part, m_cs);
    const ushort *t = name.utf16();
    for (int i = 0; i < length; ++i) {
        if (t[i] >= 0x80)
            return name.contains(m_part, m_cs);
    }
    const auto lower = [](ushort c) { return (c >= 'A' && c <= 'Z') ? ushort(c + 32) : c; };
    for (int at = 0; at + m_length <= length; ++at) {
        int i = 0;
        while (i < m_length && lower(t[at + i]) == m_lower[i])
            ++i;
        if (i == m_length)
            return true;
    }
    return false;
}
