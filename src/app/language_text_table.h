#pragma once

#include <QString>
#include <QStringList>

// The texts of the chosen language file; a text's identifier is its position in the file.
class LanguageTextTable {
public:
    // Reads every "string" element's text, in document order; a read error keeps what came before.
    void load(const QString &path);
    int count() const { return m_texts.size(); }
    QString text(int id) const { return id >= 0 && id < m_texts.size() ? m_texts.at(id) : QString(); }

private:
    QStringList m_texts;
};

// Creates the process-wide table (replacing an earlier one) and fills it from the file.
void loadLanguageTable(const QString &path);
// The text with that identifier, or "" when out of range or before loading.
QString textById(int id);
