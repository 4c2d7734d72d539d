#include "language_rows.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"

#include <QComboBox>

namespace kxshell {

namespace {
// Row text id by bit position 0..20. Bit 10 has no language of its own in the language table, so
// it is shown and coded like the unused bits (no text, "ENU") rather than as a second Polish row.
const Text::Id kRowTexts[21] = {
    Text::English, Text::Text326,        Text::Text351,  Text::Deutsch,    Text::Text353, Text::Italiano,
    Text::Text334, Text::Polski,         Text::FranAis,  Text::EspaOl,     Text::NoText,  Text::Text355,
    Text::TRkE,    Text::PortuguSBrasil, Text::PortuguS, Text::Nederlands, Text::Text327, Text::Text338,
    Text::Text345, Text::Magyar,         Text::Text346};

int bitPosition(uint bit)
{
    if (bit == 0 || (bit & (bit - 1)) != 0)
        return -1;
    int pos = 0;
    while ((bit >> pos) != 1u)
        ++pos;
    return pos;
}
}  // namespace

Text::Id languageRowText(uint bit)
{
    const int pos = bitPosition(bit);
    return pos >= 0 && pos < 21 ? kRowTexts[pos] : Text::NoText;
}

QString languageCode(uint bit)
{
    for (const LanguageChoice &choice : languageChoices()) {
        if (choice.bit == bit)
            return choice.code;
    }
    return QStringLiteral("ENU");
}

void fillLanguageList(const Model_AppConfig &config, QComboBox *list)
{
    const uint mask = config.readUIntSetting(AppSetting::LanguageMask);
    const uint current = config.readUIntSetting(AppSetting::LanguageCurrent);
    list->clear();
    int currentRow = 0;
    for (int pos = 0; pos < 32; ++pos) {
        const uint bit = 1u << pos;
        if (!(mask & bit))
            continue;
        if (bit == current)
            currentRow = list->count();
        list->addItem(textById(languageRowText(bit)), bit);
    }
    list->setCurrentIndex(list->count() > 0 ? currentRow : -1);
}

int defaultLanguageRow(const Model_AppConfig &config)
{
    const uint mask = config.readUIntSetting(AppSetting::LanguageMask);
    const uint def = config.readUIntSetting(AppSetting::LanguageDefault);
    const int pos = bitPosition(def);
    if (pos < 0 || !(mask & def))
        return 0;
    int row = 0;
    for (int p = 0; p < pos; ++p) {
        if (mask & (1u << p))
            ++row;
    }
    return row;
}

uint selectedLanguage(const QComboBox *list, QString *code)
{
    const uint bit = list->currentIndex() < 0 ? 0u : list->currentData().toUInt();
    if (code)
        *code = languageCode(bit);
    return bit;
}

}  // namespace kxshell
