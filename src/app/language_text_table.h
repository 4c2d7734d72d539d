#pragma once

#include <QString>
#include <QList>
#include <QMetaType>
#include <QStringList>

#include "app/text_ids.h"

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
// The text with that identifier, or "" for Text::NoText, out of range or before loading. Callers name
// the identifier with its constant (Text::Cancel): a bare number does not compile.
QString textById(Text::Id id);

namespace Text {
// The text `n` places after `first`, for a run the table keeps in order (months, week days, the
// security questions).
constexpr Id nth(Id first, int n)
{
    return Id(int(first) + n);
}
}  // namespace Text

// Text ids travel in test tables and queued signals.
Q_DECLARE_METATYPE(Text::Id)

// One offered language: the bit of "function-customize/LanguageCurrent", its three-letter code, its file
// under the installation folder and Qt's translation of the standard dialogs ("" when Qt has none).
struct LanguageChoice {
    uint bit;
    QString code;
    QString file;
    QString qtTranslation;
};

class Model_AppConfig;

// The language of a "function-customize/LanguageCurrent" value: an exact match of one bit, else English.
LanguageChoice languageChoice(uint value);
// The same, with the code and file the installation's edition uses for that language. An edition's own
// file may be missing from an installation; the caller then loads the file of languageChoice(value).
LanguageChoice languageChoice(uint value, const Model_AppConfig &edition);
// Every language the program knows, English first.
QList<LanguageChoice> languageChoices();
