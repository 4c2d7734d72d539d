#pragma once

#include "app/text_ids.h"

#include <QString>

class Model_AppConfig;
class QComboBox;

namespace kxshell {

// The row text id and three-letter code of a language bit value; a value that is not a single
// known bit gives no text and "ENU".
Text::Id languageRowText(uint bit);
QString languageCode(uint bit);
// Fills the list with one row per set bit of "function-customize/LanguageMask" (item data the bit
// value) and selects "function-customize/LanguageCurrent", or row 0.
void fillLanguageList(const Model_AppConfig &config, QComboBox *list);
// The row of "function-customize/LanguageDefault" among the mask's bits, or 0.
int defaultLanguageRow(const Model_AppConfig &config);
// The bit of the current row (0 when none) and its code.
uint selectedLanguage(const QComboBox *list, QString *code);

}  // namespace kxshell
