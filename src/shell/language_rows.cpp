#include "language_rows.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"

#include <QComboBox>

namespace kxshell {

namespace {
// Row text id by bit position 0..20. Bit 10 has no language of its own in the language table, so
// it is shown and coded like the unused bits (text 0, "ENU") rather than as a second Polish row.
const int kRowTexts[21] = {330, 326, 351, 333, 353, 354, 334, 339, 332, 341, 0,
                           355, 350, 356, 340, 349, 327, 338, 345, 336, 346};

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

int languageRowText(uint bit)
{
    const int pos = bitPosition(bit);
    return pos >= 0 && pos < 21 ? kRowTexts[pos] : 0;
}

QString languageCode(uint bit)
{
    for (const LanguageChoice &choice : languageChoices()) {
        if (choice.bit == bit)
            return choice.code;
    }
    return QStringLiteral("ENU");
}

void fillLanguageList(QComboBox *list)
{
    const Model_AppConfig &config = Model_AppConfig::instance();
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

int defaultLanguageRow()
{
    const Model_AppConfig &config = Model_AppConfig::instance();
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
